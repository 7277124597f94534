#pragma once

namespace zizuredarazar {

// "usercenter"/"zizuredarazar"/"zizuredarAzarLog" of the cloud settings; not cached.
bool zizuredarAzarLogEnabled();
// 1 unless "fileStateBtnDisplayType" is stored as 0; cached for the process.
int fileStateBtnDisplayType();

// Test seam: forget the cached display-type flag and log flag.
void resetSettingsForTesting();

} // namespace zizuredarazar
