/*
 * Gives Qt the program's identity, then shows one form and returns the event loop's exit code.
 */
#include "build_settings.h"
#include "desktop_language.h"
#include "form1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(tarnwick::kProductName));
    QApplication::setApplicationVersion(QString::fromUtf8(tarnwick::kProductVersion));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(tarnwick::kApplicationId));

    // Declared after app, so it is destroyed first, while QApplication still exists.
    tarnwick::Form1 form(tarnwick::useDesktopLanguage());
    form.show();
    return app.exec();
}
