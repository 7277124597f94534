#include "kcadisplaymapping.h"

#include "frame/featureswitches.h"

#include <initializer_list>

namespace zizuredarazar {

namespace {

bool isOneOf(int value, std::initializer_list<int> values) {
    for (int v : values) {
        if (v == value)
            return true;
    }
    return false;
}

} // namespace

KCADisplayMapping::Switches KCADisplayMapping::Switches::current() {
    Switches s;
    s.syncAssist = isSyncAssistEnabled();
    s.shareV2 = isSupportShareAndCooperationV2();
    s.style2024 = isCloudStyle2024();
    return s;
}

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
        return Choice{DisplayInfo{type, text}, compact && syncAssist, false};
    };
    auto queryRule = [&]() {
        if (switches.shareV2 && item.fileId.isEmpty())
            return show(DisplayType::NotUploaded, tr("Not Upload"), true);
        return show(DisplayType::Querying, tr("Is Querying"), true);
    };
    const bool lockable = isOneOf(M, {3, 5, 6});

    if (state.modifyInfo.isNew)
        return show(DisplayType::NotUploaded, tr("Not Upload"), true);
    if (!item.historyId.isEmpty())
        return show(DisplayType::HistoryVersion, tr("History Version"), false);
    if (lockable && L == 2)
        return syncAssist ? show(DisplayType::Locked, tr("Is Locked"), false)
                          : show(DisplayType::Collaborating, tr("Is Collaborating"), false);
    if (lockable && isOneOf(L, {1, 3, 4}))
        return show(DisplayType::Locked, tr("Is Locked"), false);
    if (M == 21)
        return show(DisplayType::Offline, tr("Document Offline"), false);
    if (A == 3)
        return show(DisplayType::Error, tr("Connection failure"), false);
    if (A == 0 || A == 1)
        return queryRule();
    if (M == 6 && m == 600 && !state.modifyInfo.isDirty)
        return show(DisplayType::SpaceFull, tr("cloudspace full"), false);

    switch (M) {
    case 1:
        return show(DisplayType::Error,
                    m == 101 ? tr("NetworK Exception") : tr("Connection failure"), false);
    case 2:
        if (m == 200)
            return show(DisplayType::Error, tr("Connection failure"), false);
        if (m == 201 || m == 202)
            return show(DisplayType::Error, tr("Access Failed"), false);
        // An unlisted minor state is a failure to connect, as its telemetry
        // says: a button with an empty text has no name to be read out.
        return show(DisplayType::Error, tr("Connection failure"), false);
    case 3:
        return show(DisplayType::NotUploaded, tr("Not Upload"), true);
    case 4:
        return queryRule();
    case 5:
        if (m == 500)
            return show(DisplayType::NeedsUpdate, tr("To Upload"), false);
        return show(DisplayType::Querying, tr("Connecting"), true);
    case 6: {
        if (state.modifyInfo.isDirty)
            return show(DisplayType::NeedsUpdate, tr("Is Modified"), false);
        Choice synced = show(DisplayType::Synced, QString(), true);
        synced.showsUpdateTime = true;
        return synced;
    }
    case 7:
        return show(DisplayType::NeedsUpdate, tr("Has New Version"), false);
    case 10:
        return show(DisplayType::Conflict, tr("Is In Conflict"), false);
    case 13:
    case 15:
    case 17:
        return show(DisplayType::Uploading, tr("Updating"), false);
    case 14:
    case 16:
    case 18:
        return show(DisplayType::Downloading, tr("Updating"), false);
    case 19:
    case 20:
        return show(DisplayType::Error, tr("Update Failed"), false);
    default:
        return show(DisplayType::None, QString(), false);
    }
}

DisplayInfo KCADisplayMapping::placeholder(const Switches& switches) {
    if (switches.shareV2)
        return DisplayInfo{DisplayType::NotUploaded, tr("Not Upload")};
    return DisplayInfo{DisplayType::Querying, tr("Is Querying")};
}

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
    if (switches.syncAssist)
        path.replace(QStringLiteral(".svg"), QStringLiteral("_2023.svg"), Qt::CaseSensitive);
    return path;
}

} // namespace zizuredarazar
