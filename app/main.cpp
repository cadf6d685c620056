#include "build_settings.h"
#include "font_selection.h"
#include "form1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(tarnwick::kProductName));
    QApplication::setApplicationVersion(QString::fromUtf8(tarnwick::kProductVersion));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(tarnwick::kApplicationId));
    tarnwick::useFontSelection();

    tarnwick::Form1 form;
    form.show();
    tarnwick::recordFontSelectionOnceDrawn(form);
    return app.exec();
}
