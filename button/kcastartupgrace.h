#pragma once

#include <QtGlobal>

namespace zizuredarazar {

// The module-wide start-up grace period of the connection toast: it runs for
// 10 000 ms after a file-state button was last shown for the first time, and
// once a toast is attempted after it, it is over for the rest of the process.
// GUI thread only.

void restartStartupTimer();

// The grace test of a toast attempt: true while the period runs (also when no
// button was ever shown); the first call that finds it over ends it for good.
bool startupGraceRunning();

// Test seams: make the timer report this many milliseconds since its last
// start (a negative value returns to the real clock), and forget everything.
void fakeStartupElapsedForTesting(qint64 elapsedMs);
void resetStartupGraceForTesting();

} // namespace zizuredarazar
