#include "form1.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    tarnwick::Form1 form;
    if (!form.create(instance))
        return 1;
    form.show(showCommand);
    return form.run();
}
