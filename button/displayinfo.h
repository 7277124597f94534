#pragma once

#include <QString>

namespace zizuredarazar {

// What the file-state button shows for a state. The numbers select icons and
// overlays and appear in the log, so they never change.
namespace DisplayType {
enum Value : int {
    None = 0,
    Querying = 1,
    NotUploaded = 2,
    Conflict = 3,
    Error = 4,
    Synced = 5,
    Uploading = 6,
    Downloading = 7,
    NeedsUpdate = 8,
    HistoryVersion = 100,
    Collaborating = 101,
    Locked = 102,
    Offline = 103,
    SpaceFull = 104,
};
} // namespace DisplayType

struct DisplayInfo {
    int type = DisplayType::None;
    QString text; // already translated
};

} // namespace zizuredarazar
