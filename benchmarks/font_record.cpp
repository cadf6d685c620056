// What recording the font selection costs, on the offscreen platform: from the
// window's first paint to the record written, and the longest the window's
// event loop waited meanwhile (the recording runs on a thread of its own).
//   font_record LABEL
// Run with a cache folder of its own; with a record there that holds, it
// records nothing and says so.
#include "font_selection.h"
#include "form1.h"
#include "recorder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// Starts a clock at the window's first paint, when the recorder starts.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget& window) { window.installEventFilter(this); }
    QElapsedTimer since;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !since.isValid())
            since.start();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const char* label = argc > 1 ? argv[1] : "recording";
    if (tarnwick::useFontSelection()) {
        std::printf("%s: a recorded selection holds; nothing to record\n", label);
        return 0;
    }
    tarnwick::Form1 form;
    auto* recorder = new tarnwick::fontcache::Recorder(form, std::chrono::milliseconds(0));
    const FirstPaint firstPaint(form);
    QElapsedTimer sinceTurn;
    qint64 longestGapNs = 0;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        if (!firstPaint.since.isValid())
            return;
        if (sinceTurn.isValid())
            longestGapNs = std::max(longestGapNs, sinceTurn.nsecsElapsed());
        sinceTurn.start();
    });
    QObject::connect(recorder, &tarnwick::fontcache::Recorder::finished, [&](bool recorded) {
        std::printf("%s: %s in %.1f ms after the first paint; the window's longest wait "
                    "meanwhile %.2f ms\n",
                    label, recorded ? "recorded" : "not recorded",
                    static_cast<double>(firstPaint.since.nsecsElapsed()) / 1e6,
                    static_cast<double>(longestGapNs) / 1e6);
        QApplication::quit();
    });
    form.show();
    turn.start();
    return app.exec();
}
