#include "kcastartupgrace.h"

#include <QElapsedTimer>

namespace zizuredarazar {

namespace {

constexpr qint64 GracePeriodMs = 10000;

struct StartupGrace {
    QElapsedTimer startupTimer;
    bool startupGracePassed = false;
    qint64 fakeElapsed = -1;
};

StartupGrace& grace() {
    static StartupGrace g;
    return g;
}

qint64 elapsedSinceStart(const StartupGrace& g) {
    return g.fakeElapsed >= 0 ? g.fakeElapsed : g.startupTimer.elapsed();
}

} // namespace

void restartStartupTimer() {
    grace().startupTimer.start();
}

bool startupGraceRunning() {
    StartupGrace& g = grace();
    if (g.startupGracePassed)
        return false;
    // A timer that was never started has no meaningful elapsed time; no
    // button has been shown yet, so the period has not even begun.
    if (!g.startupTimer.isValid() || elapsedSinceStart(g) <= GracePeriodMs)
        return true;
    g.startupGracePassed = true;
    return false;
}

void fakeStartupElapsedForTesting(qint64 elapsedMs) {
    grace().fakeElapsed = elapsedMs;
}

void resetStartupGraceForTesting() {
    grace() = StartupGrace();
}

} // namespace zizuredarazar
