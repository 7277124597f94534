#pragma once

namespace zizuredarazar {

// The log enabled flag: "zizuredarAzarLog" as read at the first call of the
// process, never refreshed.
bool logEnabledForProcess();

} // namespace zizuredarazar
