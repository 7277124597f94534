#pragma once

// The numeric codes of a file's state as the host sends them, and of what the
// button shows for it. The numbers travel in the notification JSON, the state
// report, the telemetry and the log, so they never change; only their names
// are ours.

namespace zizuredarazar {

// KCACloudState::assistState: whether the file's cloud state is established.
namespace AssistState {
enum Value : int {
    Unknown = 0,      // nothing known yet (a new record); treated like Querying
    Querying = 1,     // the cloud state of the file is being queried
    Established = 2,  // established, as is any value not named here
    Disconnected = 3, // the query failed: no connection to the cloud service
};
} // namespace AssistState

// KCACloudState::majorState: the main state of the file.
namespace MajorState {
enum Value : int {
    None = 0,                   // the default of a new record; no meaning
    NetworkFailure = 1,         // network failure
    AccessFailure = 2,          // access failure
    NotUploaded = 3,            // the document is not in the cloud
    Querying = 4,               // the cloud state is being queried
    Connecting = 5,             // connecting, or waiting to be uploaded
    Synced = 6,                 // synchronised; modified since when isDirty is set
    NewerVersion = 7,           // a newer version exists in the cloud
    Conflict = 10,              // local and cloud versions are in conflict
    Uploading = 13,             // upload in progress
    DownloadWaiting = 14,       // download waiting
    UploadWaiting = 15,         // upload waiting
    Downloading = 16,           // download in progress
    UploadingOther = 17,        // upload in progress, a second kind treated like Uploading
    DownloadWaitingOther = 18,  // download waiting, a second kind treated like DownloadWaiting
    UpdateFailedUploading = 19, // the update failed while uploading
    UpdateFailed = 20,          // the update failed
    Offline = 21,               // the document is offline
};
} // namespace MajorState

// KCACloudState::minorState: details that refine some major states.
namespace MinorState {
enum Value : int {
    None = 0,                       // no detail (the default of a new record)
    NetworkConnectionFailure = 100, // with NetworkFailure: connection failure
    NetworkException = 101,         // with NetworkFailure: network exception
    AccessConnectionFailure = 200,  // with AccessFailure: connection failure
    FileNotInCloud = 201,   // with AccessFailure and the update failures: no such file in the cloud
    PermissionDenied = 202, // with AccessFailure and the update failures: permission denied
    NotUploadedPlain = 300, // with NotUploaded: the case the click actions treat apart
    ReadyToUpload = 500,    // with Connecting: waiting to be uploaded; any other: connecting
    CloudSpaceFull = 600,   // with Synced: the cloud space is full
};
} // namespace MinorState

// KCALockInfo::lockType, consulted only while the major state is NotUploaded,
// Connecting or Synced.
namespace LockType {
enum Value : int {
    None = 0,          // not locked, not co-edited
    LockedByNonPc = 1, // locked by a client that is not a PC
    CoEdited = 2,      // co-edited by several users
    LockedByPc = 3,    // locked by a PC client
    LockedOther = 4,   // locked, treated like LockedByNonPc
};
} // namespace LockType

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

// True when value equals one of values: isOneOf(M, MajorState::NotUploaded, MajorState::Synced).
template <typename... Values>
constexpr bool isOneOf(int value, Values... values) {
    return ((value == static_cast<int>(values)) || ...);
}

} // namespace zizuredarazar
