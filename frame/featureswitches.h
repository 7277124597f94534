#pragma once

#include <QString>

namespace zizuredarazar {

// The switch route shared by the two style switches: the configuration centre
// when the host says "Trellis", else the host runtime's answer for the key.
bool cloudSwitch(int groupId, const QString& key, bool defaultValue);

// Cached for the process on first call (safe against concurrent first calls).
bool isCloudStyle2024V2(); // gate "CloudStyle2024V2" re-read on every call
bool isCloudStyle2024();
bool isConflictPromptEnabled();
bool isSupportShareAndCooperationV2();
bool isSyncAssistEnabled();

// Test seam: forget every cached switch so the next call asks the host again.
void resetFeatureSwitchesForTesting();

} // namespace zizuredarazar
