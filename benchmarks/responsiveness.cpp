// How quickly the window answers, measured inside the program on the
// offscreen platform: from a Check click being delivered until the result
// line holds the new sentence and has repainted, and from a typed digit until
// the entry box has repainted with it. Prints medians in microseconds.
#include "form1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kEvents = 300;

// Notes when a widget has painted.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

double medianMicroseconds(std::vector<qint64> nanoseconds) {
    std::sort(nanoseconds.begin(), nanoseconds.end());
    return static_cast<double>(nanoseconds[nanoseconds.size() / 2]) / 1000.0;
}

template <typename Action> double measure(PaintWatch& watch, Action action) {
    std::vector<qint64> samples;
    for (int i = 0; i < kEvents; ++i) {
        QApplication::processEvents();
        watch.painted = false;
        QElapsedTimer timer;
        timer.start();
        action(i);
        while (!watch.painted)
            QApplication::processEvents();
        samples.push_back(timer.nsecsElapsed());
    }
    return medianMicroseconds(samples);
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tarnwick::Form1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;

    auto* entry = form.findChild<QLineEdit*>(QStringLiteral("Text1"));
    auto* resultLine = form.findChild<QLabel*>(QStringLiteral("Label1"));
    auto* check = form.findChild<QPushButton*>(QStringLiteral("Command1"));

    PaintWatch resultPainted(resultLine);
    const QString entries[] = {QStringLiteral("123456782"), QStringLiteral("123456789")};
    const double click = measure(resultPainted, [&](int i) {
        entry->setText(entries[i % 2]);
        QApplication::processEvents();
        resultPainted.painted = false;
        QTest::mouseClick(check, Qt::LeftButton);
    });

    PaintWatch entryPainted(entry);
    const double key = measure(entryPainted, [&](int i) {
        if (i % 9 == 0) {
            entry->clear();
            QApplication::processEvents();
            entryPainted.painted = false;
        }
        QTest::keyClick(entry, static_cast<char>('0' + i % 10));
    });

    std::printf("Check click to sentence painted: %8.1f us (median of %d)\n", click, kEvents);
    std::printf("typed digit to entry painted:    %8.1f us (median of %d)\n", key, kEvents);
    return 0;
}
