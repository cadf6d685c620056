// When and where a selection is recorded: a while after the window first
// drew, so that it never holds up the first frame, and on a thread of its
// own, so that the window takes keys and repaints throughout. With a
// selection in use, the cache folder is tidied then instead.
#pragma once

#include <QObject>

#include <chrono>
#include <thread>

class QWidget;

namespace tarnwick::fontcache {

class Recorder : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDelay{2000};

    // A child of `window`, gone with it; it records `delay` after the
    // window's first paint.
    explicit Recorder(QWidget& window, std::chrono::milliseconds delay = kDelay);
    // Waits for a recording under way, so that the program never ends with a
    // record half written.
    ~Recorder() override;

Q_SIGNALS:
    // On the window's thread, once the recording is over (never for a tidying).
    void finished(bool recorded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();

    QWidget& window_;
    std::chrono::milliseconds delay_;
    std::thread worker_;
};

} // namespace tarnwick::fontcache
