/*
 * Starts the Qt program: sets the application's identity and font selection, shows the form and
 * runs the event loop.
 */
#include "build_settings.h"
#include "desktop_language.h"
#include "font_selection.h"
#include "form1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(tarnwick::kProductName));
    QApplication::setApplicationVersion(QString::fromUtf8(tarnwick::kProductVersion));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(tarnwick::kApplicationId));
    tarnwick::useFontSelection();

    // Declared after app, so the form is destroyed before the QApplication.
    tarnwick::Form1 form(tarnwick::useDesktopLanguage());
    form.show();
    tarnwick::recordFontSelectionOnceDrawn(form);
    return app.exec();
}
