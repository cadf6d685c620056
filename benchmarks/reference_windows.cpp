// The windows that Tarnwick's start-up is measured against. Built plain, it
// is the floor: a bare Qt Widgets window of the same client size and
// background as Tarnwick's, centred the same way, and nothing else. Built
// with WITH_TEXT, it also shows a label, an entry box and a button in the
// default font: the floor for a window that shows any text.
#include "form1_design.h"

#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#ifdef WITH_TEXT
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#endif

int main(int argc, char* argv[]) {
    using namespace tarnwick::form1;
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    constexpr int kDpi = 96;
    window.setFixedSize(clientBounds(kDpi).width, clientBounds(kDpi).height);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window,
                     QColor(kFormBackground.red, kFormBackground.green, kFormBackground.blue));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
#ifdef WITH_TEXT
    // The program's prompt, entry box and Check, where its table puts them.
    auto place = [](QWidget* control, const Row& row) {
        const PixelBounds at = pixelBounds(row, kDpi);
        control->setGeometry(at.left, at.top, at.width, at.height);
    };
    auto text = [](std::u16string_view units) {
        return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
    };
    (new QLabel(text(tarnwick::texts::kEnglish.prompt), &window))
        ->move(pixelBounds(Label2, kDpi).left, pixelBounds(Label2, kDpi).top);
    place(new QLineEdit(&window), Text1);
    place(new QPushButton(text(tarnwick::texts::kEnglish.check), &window), Command1);
#endif
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
