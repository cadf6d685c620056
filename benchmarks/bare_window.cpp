// The floor for start-up: a bare Qt Widgets window of the same client size
// and background as Tarnwick's, centred the same way, and nothing else.
#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setFixedSize(422, 300);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(217, 253, 208));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
