#include "kcastartupgrace.h"

#include <QElapsedTimer>

namespace zizuredarazar {

namespace {

constexpr qint64 GracePeriodMs = 10000;

struct StartupGrace {
    StartupClock clock = nullptr;
    qint64 startedAt = 0;
    bool started = false;
    bool startupGracePassed = false;
};

StartupGrace& grace() {
    static StartupGrace g;
    return g;
}

qint64 monotonicNow() {
    static const QElapsedTimer reference = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return reference.elapsed();
}

qint64 now(const StartupGrace& g) {
    return g.clock ? g.clock() : monotonicNow();
}

} // namespace

void restartStartupTimer() {
    StartupGrace& g = grace();
    g.startedAt = now(g);
    g.started = true;
}

bool startupGraceRunning() {
    StartupGrace& g = grace();
    if (g.startupGracePassed)
        return false;
    // A timer that was never started has no meaningful elapsed time: no
    // button has been shown yet, so the period has not even begun.
    if (!g.started || now(g) - g.startedAt <= GracePeriodMs)
        return true;
    g.startupGracePassed = true;
    return false;
}

void setStartupClockForTesting(StartupClock clock) {
    grace().clock = clock;
}

void resetStartupGraceForTesting() {
    const StartupClock clock = grace().clock;
    grace() = StartupGrace();
    grace().clock = clock;
}

} // namespace zizuredarazar
