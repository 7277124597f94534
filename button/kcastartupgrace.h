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

// Test seams: read the time (milliseconds, monotonic) from this function
// instead of the system's monotonic clock (null restores it), and forget the
// timer and the flag.
using StartupClock = qint64 (*)();
void setStartupClockForTesting(StartupClock clock);
void resetStartupGraceForTesting();

} // namespace zizuredarazar
