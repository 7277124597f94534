/*
 * Drives the module through its exported functions and reads the effects back from journals.
 * startModule() comes first, then applySwitches() chooses the features, a ClickedFile registers a
 * button and pushes its state, and click() dispatches the action. The journals are shared and keep
 * growing, so clearJournals() belongs between push and click when only the click's own traces are
 * to be counted.
 */
#pragma once

// The host side of a click: the recording control objects handed to the module
// through its exports, a file whose state arrives through the notification
// interface, and the switches and settings a click reads.

#include "common/recordingcontrols.h"
#include "common/statecodenames.h"
#include "frame/featureswitches.h"
#include "frame/kcaoptcontrol.h"
#include "frame/settings.h"
#include "frame/virededurerozu.h"
#include "host/krtkcc.h"
#include "host/kvexcloudsettings.h"
#include "platform/hostplatform.h"
#include "state/kcastaterelateditem.h"

#include <QJsonObject>
#include <QWidget>

namespace vdrtest {

const char kLogTag[] = "virededurerozu";
const char kClickEvent[] = "nuo_cooperationarea_sync_clickonbtn2022";
const char kEscapeModeKey[] =
    "vexsuite/common/cloud/collaboration/escapemode/isSupportCollabEscapeMode";

// An invalid QVariant removes the key, so a test can also put a setting back to unset.
inline void writeUserSetting(const QString& key, const QVariant& value) {
    krt::KVEXCloudSettings settings(QSettings::UserScope);
    if (value.isValid())
        settings.setValue(QStringLiteral("usercenter/zizuredarazar/") + key, value);
    else
        settings.remove(QStringLiteral("usercenter/zizuredarazar/") + key);
    // Written out before the reset, so that a later read finds the new value.
    settings.sync();
    zizuredarazar::resetSettingsForTesting();
}

// Starts the module as a host does and hands it the recording controls.
inline void startModule(RecordingHost& host) {
    // The resources directory and the log setting are in place before the module is initialised;
    // the control objects follow once it is running.
    hostplatform::setValue(QStringLiteral("dirs.resources"), QStringLiteral(VDR_RESOURCES_DIR));
    writeUserSetting(QStringLiteral("zizuredarAzarLog"), true);
    initZizuredarAzar();
    setPanelControl(&host.panel);
    setActionControl(&host.action);
    setCloudDataContorl(&host.cloud);
}

struct ClickSwitches {
    bool newStyle = false;
    bool conflictPrompt = false;
    bool shareV2 = false;
};

// Plain route (no "Trellis"); the conflict prompt comes from the configs store
// of the enterprise edition.
inline void applySwitches(const ClickSwitches& s) {
    hostplatform::setValue(QStringLiteral("kcmc.support.Trellis"), false);
    hostplatform::setValue(QStringLiteral("kcmc.support.CloudStyle2024V2"), s.newStyle);
    hostplatform::setValue(QStringLiteral("kcmc.support.enable_cloud_style2024V2"), s.newStyle);
    hostplatform::setValue(QStringLiteral("kcmc.values.CloudSwitch.winEnterprise"), true);
    hostplatform::setValue(QStringLiteral("configs.Support/enableConflictPrompt"),
                           s.conflictPrompt);
    hostplatform::setValue(QStringLiteral("product.isSupportShareAndCooperationV2"), s.shareV2);
    // Comes last, after all the values above are stored, so that no switch is read half-way
    // through the change.
    zizuredarazar::resetFeatureSwitchesForTesting();
}

inline void writeEscapeMode(bool on) {
    krt::kcc::flushWrite(QLatin1String(kEscapeModeKey), on, nullptr, {}, krt::kcc::WriteOptions());
}

// cloudStateObject(2, 6, 0) is the state that log lines and test rows write as 2|6|0.
inline QJsonObject cloudStateObject(int assist, int major, int minor) {
    return {{QStringLiteral("assistState"), assist},
            {QStringLiteral("majorState"), major},
            {QStringLiteral("minorState"), minor}};
}

// The defaults describe a file that is unlocked, not new and not modified, so a caller names only
// what differs. All three sections are present in the result even then.
inline QJsonObject stateObject(int assist, int major, int minor, int lockType = 0,
                               bool isNew = false, bool isDirty = false,
                               const QString& lockUserId = QString()) {
    return {{QStringLiteral("cloudState"), cloudStateObject(assist, major, minor)},
            {QStringLiteral("lockInfo"), QJsonObject{{QStringLiteral("lockType"), lockType},
                                                     {QStringLiteral("lockUserId"), lockUserId}}},
            {QStringLiteral("modifyInfo"),
             QJsonObject{{QStringLiteral("isNew"), isNew}, {QStringLiteral("isDirty"), isDirty}}}};
}

// One document window's button, played by a plain widget, and its file.
struct ClickedFile {
    explicit ClickedFile(const QString& filePath)
        : path(filePath) {}
    // Drops the file's record, so that the next test using the same path starts without a state.
    ~ClickedFile() { getNotifyReceiverObj()->removeStateMgrInfo(path); }

    // The path goes into the item info on each push, because the item is listed under its file by
    // that field. With the default empty state the push carries only the item's description.
    void push(QJsonObject itemInfo, const QJsonObject& state = {}) {
        itemInfo.insert(QStringLiteral("filePath"), path);
        getNotifyReceiverObj()->updateStateMgrInfo(&button, path, itemInfo, state, {});
    }
    void click(const QJsonObject& params = {}) {
        zizuredarazar::KCAOptControl::instance()->dispatchAction(1, item, params);
    }

    QString path;
    QWidget button;
    // Declared after the button, which has to exist first: it becomes the item's parent and
    // deletes it, so there is no delete here.
    zizuredarazar::KCAStateRelatedItem* item = new zizuredarazar::KCAStateRelatedItem(&button);
};

inline QList<hostplatform::DcEvent> clickEvents() {
    QList<hostplatform::DcEvent> found;
    for (const hostplatform::DcEvent& e : hostplatform::dcJournal()) {
        if (e.name == QLatin1String(kClickEvent))
            found << e;
    }
    return found;
}

// The module's log lines written by one function, without the "[where]" prefix.
inline QStringList logLinesOf(const QString& where) {
    // The closing bracket is part of the match, so a function whose name merely begins with
    // `where` is not counted.
    const QString prefix = QLatin1Char('[') + where + QLatin1Char(']');
    QStringList lines;
    for (const hostplatform::LogLine& l : hostplatform::logJournal()) {
        if (l.tag == QLatin1String(kLogTag) && l.text.startsWith(prefix))
            lines << l.text.mid(prefix.size());
    }
    return lines;
}

inline void clearJournals(RecordingHost& host) {
    host.journal.clear();
    hostplatform::clearDcJournal();
    hostplatform::clearLogJournal();
}

} // namespace vdrtest
