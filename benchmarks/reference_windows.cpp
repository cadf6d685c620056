// The windows that Tarnwick's start-up is measured against. Built plain, it
// is the floor: a bare Qt Widgets window of the same client size and
// background as Tarnwick's, centred the same way, and nothing else. Built
// with WITH_TEXT, it also shows a label, an entry box and a button in the
// default font: the floor for a window that shows any text.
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
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setFixedSize(422, 300);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(217, 253, 208));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
#ifdef WITH_TEXT
    (new QLabel(QStringLiteral("Enter 9 digits SIN"), &window))->move(56, 16);
    (new QLineEdit(&window))->setGeometry(56, 64, 153, 41);
    (new QPushButton(QStringLiteral("Check"), &window))->setGeometry(232, 64, 113, 41);
#endif
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
