/*
 * Waits for the window's first paint, then for a delay, and hands the work to a worker thread. The
 * fonts and the toolkit's description are gathered on the window's thread beforehand, and a
 * recording's result comes back there as finished().
 */
#include "recorder.h"

#include "fingerprint.h"
#include "recording.h"
#include "selection.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tarnwick::fontcache {

Recorder::Recorder(QWidget& window, std::chrono::milliseconds delay)
    : QObject(&window)
    , window_(window)
    , delay_(delay) {
    window.installEventFilter(this);
}

Recorder::~Recorder() {
    if (worker_.joinable())
        worker_.join();
}

bool Recorder::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Paint) {
        // One paint is enough: without this, later ones would set more timers, and start() would
        // assign over a thread still joinable, which ends the program.
        window_.removeEventFilter(this);
        QTimer::singleShot(delay_, this, &Recorder::start);
    }
    return false;
}

void Recorder::start() {
    if (!canRecord()) {
        worker_ = std::thread(tidyCacheFolder);
        return;
    }
    // Qt's fonts are the window thread's: the fonts to record are read, and
    // loaded, here; the rest is the worker's.
    std::vector<FontRequest> fonts = fontsInUse(window_);
    worker_ = std::thread([this, fonts = std::move(fonts), toolkit = toolkitDescription()] {
        const bool recorded = recordSelection(fonts, toolkit);
        QMetaObject::invokeMethod(
            this, [this, recorded] { Q_EMIT finished(recorded); }, Qt::QueuedConnection);
    });
}

} // namespace tarnwick::fontcache
