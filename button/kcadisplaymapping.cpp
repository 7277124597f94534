/*
 * Turns a file's state into what the button shows, through an ordered list of rules in which the
 * first match wins. The early returns in choose cover conditions that override the major state;
 * the switch then settles the rest by major and minor state. iconPath separately maps the
 * resulting type to a resource path. The caller passes the same Switches to both, so that text and
 * icon agree.
 */
#include "kcadisplaymapping.h"

#include "frame/featureswitches.h"
#include "state/kcastatecodes.h"

namespace zizuredarazar {

// A snapshot: one value serves a whole decision, even if a switch changes in between.
KCADisplayMapping::Switches KCADisplayMapping::Switches::current() {
    Switches s;
    s.syncAssist = isSyncAssistEnabled();
    s.shareV2 = isSupportShareAndCooperationV2();
    s.style2024 = isCloudStyle2024();
    return s;
}

// The order of the rules is part of the result. Moving one changes what a file matching several of
// them shows: a new document that is also locked shows as not uploaded, because isNew is tested
// before the lock.
KCADisplayMapping::Choice KCADisplayMapping::choose(const KCAStateInfo& state,
                                                    const KCAStateRelatedItemInfo& item,
                                                    const Switches& switches) {
    const int A = state.cloudState.assistState;
    const int M = state.cloudState.majorState;
    const int m = state.cloudState.minorState;
    const int L = state.lockInfo.lockType;
    const bool syncAssist = switches.syncAssist;

    // A compact state shows its icon only, and only with sync assist.
    auto show = [syncAssist](int type, const QString& text, bool compact) {
        // Without sync assist the compact wish is dropped here, so the rules below can pass true
        // regardless of the switch.
        return Choice{DisplayInfo{type, text}, compact && syncAssist, false};
    };
    // Shared by the assist states and the Querying major state. With shareV2 on, an item without a
    // file id shows as not uploaded instead of as being queried.
    auto queryRule = [&]() {
        if (switches.shareV2 && item.fileId.isEmpty())
            return show(DisplayType::NotUploaded, tr("Not Upload"), true);
        return show(DisplayType::Querying, tr("Is Querying"), true);
    };
    // Locks count in these three major states only. A locked file in Conflict, for one, passes
    // both lock rules and shows the conflict.
    const bool lockable =
        isOneOf(M, MajorState::NotUploaded, MajorState::Connecting, MajorState::Synced);

    if (state.modifyInfo.isNew)
        return show(DisplayType::NotUploaded, tr("Not Upload"), true);
    if (!item.historyId.isEmpty())
        return show(DisplayType::HistoryVersion, tr("History Version"), false);
    // The same lock type reads as locked with sync assist and as collaborating without it.
    if (lockable && L == LockType::CoEdited)
        return syncAssist ? show(DisplayType::Locked, tr("Is Locked"), false)
                          : show(DisplayType::Collaborating, tr("Is Collaborating"), false);
    if (lockable &&
        isOneOf(L, LockType::LockedByNonPc, LockType::LockedByPc, LockType::LockedOther))
        return show(DisplayType::Locked, tr("Is Locked"), false);
    if (M == MajorState::Offline)
        return show(DisplayType::Offline, tr("Document Offline"), false);
    if (A == AssistState::Disconnected)
        return show(DisplayType::Error, tr("Connection failure"), false);
    // Tested before the major state, so even a Conflict shows as querying while the assist state
    // is unknown.
    if (isOneOf(A, AssistState::Unknown, AssistState::Querying))
        return queryRule();
    // Local changes outrank a full cloud space: a dirty file skips this rule and ends as "Is
    // Modified" in the Synced case below.
    if (M == MajorState::Synced && m == MinorState::CloudSpaceFull && !state.modifyInfo.isDirty)
        return show(DisplayType::SpaceFull, tr("cloudspace full"), false);

    // Reached only when no rule above has matched; lock, history and offline are already settled.
    switch (M) {
    case MajorState::NetworkFailure:
        return show(DisplayType::Error,
                    m == MinorState::NetworkException ? tr("NetworK Exception")
                                                      : tr("Connection failure"),
                    false);
    case MajorState::AccessFailure:
        if (m == MinorState::AccessConnectionFailure)
            return show(DisplayType::Error, tr("Connection failure"), false);
        if (isOneOf(m, MinorState::FileNotInCloud, MinorState::PermissionDenied))
            return show(DisplayType::Error, tr("Access Failed"), false);
        // An unlisted minor state is a failure to connect, as its telemetry
        // says: a button with an empty text has no name to be read out.
        return show(DisplayType::Error, tr("Connection failure"), false);
    case MajorState::NotUploaded:
        return show(DisplayType::NotUploaded, tr("Not Upload"), true);
    case MajorState::Querying:
        return queryRule();
    // Ready to upload means there is something to send, so the text stays visible; any other minor
    // state is a passing one that may shrink to its icon.
    case MajorState::Connecting:
        if (m == MinorState::ReadyToUpload)
            return show(DisplayType::NeedsUpdate, tr("To Upload"), false);
        return show(DisplayType::Querying, tr("Connecting"), true);
    case MajorState::Synced: {
        if (state.modifyInfo.isDirty)
            return show(DisplayType::NeedsUpdate, tr("Is Modified"), false);
        // The text stays empty and the flag asks the caller to fill in the update time.
        Choice synced = show(DisplayType::Synced, QString(), true);
        synced.showsUpdateTime = true;
        return synced;
    }
    case MajorState::NewerVersion:
        return show(DisplayType::NeedsUpdate, tr("Has New Version"), false);
    case MajorState::Conflict:
        return show(DisplayType::Conflict, tr("Is In Conflict"), false);
    case MajorState::Uploading:
    case MajorState::UploadWaiting:
    case MajorState::UploadingOther:
        return show(DisplayType::Uploading, tr("Updating"), false);
    case MajorState::DownloadWaiting:
    case MajorState::Downloading:
    case MajorState::DownloadWaitingOther:
        return show(DisplayType::Downloading, tr("Updating"), false);
    case MajorState::UpdateFailedUploading:
    case MajorState::UpdateFailed:
        return show(DisplayType::Error, tr("Update Failed"), false);
    // The type None tells the caller to leave the button as it is: handleStateChanged returns on
    // it before touching text or icon.
    default:
        return show(DisplayType::None, QString(), false);
    }
}

// Gives the same type and text as queryRule does for an item without a file id, so a first
// Querying state for such an item causes no flicker.
DisplayInfo KCADisplayMapping::placeholder(const Switches& switches) {
    if (switches.shareV2)
        return DisplayInfo{DisplayType::NotUploaded, tr("Not Upload")};
    return DisplayInfo{DisplayType::Querying, tr("Is Querying")};
}

// Never returns an empty path: an unlisted type, None included, gets the icon of a file not
// uploaded.
QString KCADisplayMapping::iconPath(int type, const Switches& switches) {
    const QString folder = QStringLiteral(":icons_svg/16x16/");
    QString name;
    switch (type) {
    case DisplayType::Querying:
        name = QStringLiteral("cloud_sync_kca_query");
        break;
    case DisplayType::Conflict:
        name = QStringLiteral("cloud_sync_kca_conflict");
        break;
    case DisplayType::Error:
        name = QStringLiteral("cloud_sync_kca_error");
        break;
    case DisplayType::Synced:
        name = QStringLiteral("cloud_sync_kca_ready");
        break;
    case DisplayType::Uploading:
    case DisplayType::Downloading:
        name = QStringLiteral("cloud_sync_kca_base");
        break;
    case DisplayType::NeedsUpdate:
        // The 2024 icons return at once, since the _2023 suffix added at the end must not reach
        // their names.
        if (switches.style2024)
            return folder + QStringLiteral("cloud_sync_kca_update_2024.svg");
        name = QStringLiteral("cloud_sync_kca_update");
        break;
    case DisplayType::HistoryVersion:
        name = QStringLiteral("cloud_sync_kca_history");
        break;
    case DisplayType::Collaborating:
        name = QStringLiteral("cloud_sync_kca_collab");
        break;
    case DisplayType::Locked:
        name = QStringLiteral("cloud_sync_kca_lock");
        break;
    case DisplayType::Offline:
        name = QStringLiteral("cloud_sync_kca_offline");
        break;
    case DisplayType::SpaceFull:
        name = QStringLiteral("cloud_sync_kca_update_overspacefullmac");
        break;
    case DisplayType::NotUploaded:
    default:
        if (switches.style2024)
            return folder + QStringLiteral("cloud_sync_kca_not_uploaded.svg");
        name = QStringLiteral("cloud_sync_kca_local");
        break;
    }
    QString path = folder + name + QStringLiteral(".svg");
    // The folder holds "_svg" but no ".svg", so only the extension matches: with sync assist,
    // Synced gives ":icons_svg/16x16/cloud_sync_kca_ready_2023.svg".
    if (switches.syncAssist)
        path.replace(QStringLiteral(".svg"), QStringLiteral("_2023.svg"), Qt::CaseSensitive);
    return path;
}

} // namespace zizuredarazar
