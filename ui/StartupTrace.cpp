/*
 * Prints how long each phase of the start took to stderr when ORVANTA_STARTUP_TRACE is set to
 * anything but empty or "0". One function-local clock begins at the first mark and remembers the
 * previous mark, so each line carries both the total and the step time. A one-shot event filter on
 * the window turns its first paint into the last mark, "shown".
 */
#include "ui/StartupTrace.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace orvanta::ui::startup {

namespace {

struct Clock {
    QElapsedTimer since;
    qint64 last = 0;
    Clock() { since.start(); }
};

Clock& clock() {
    static Clock c;
    return c;
}

class FirstPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // Handed on once the paint is over and flushed: the next turn of the event loop.
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                mark("shown");
                deleteLater();
            });
        }
        return false;
    }
};

}  // namespace

bool tracing() {
    // The variable is read once, on the first call; changing it later in the process has no
    // effect.
    static const bool on = [] {
        const QByteArray v = qgetenv("ORVANTA_STARTUP_TRACE");
        return !v.isEmpty() && v != "0";
    }();
    return on;
}

void mark(const char* phase) {
    if (!tracing()) return;
    Clock& c = clock();
    const qint64 now = c.since.nsecsElapsed();
    std::fprintf(stderr, "startup %9.1f ms  + %7.1f  %s\n", now / 1e6, (now - c.last) / 1e6, phase);
    std::fflush(stderr);
    c.last = now;
}

void markWhenShown(QWidget& window) {
    if (!tracing()) return;
    window.installEventFilter(new FirstPaint(&window));
}

}  // namespace orvanta::ui::startup
