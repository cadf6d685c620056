// Prints the window's design as the page maker reads it
// (window/web/maker/design.cpp): for the tests that find each control of the
// list in the real window.
#include <cstdio>

extern "C" const char* design();

int main() {
    std::puts(design());
}
