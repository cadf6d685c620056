/*
 * Starts the Windows program through runForm1, whose result is the exit code.
 */
#include "form1.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    return tarnwick::runForm1(instance, showCommand);
}
