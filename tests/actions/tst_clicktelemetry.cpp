/*
 * Checks the parameters that a click on a file-state button sends with its telemetry event. A test
 * sets the host values and switches it needs, pushes item info and a state into a ClickedFile,
 * clicks it and reads the one event that must follow. The state-name rows look at btnstatus and
 * errorcode and are numbered by precedence, so where two conditions overlap the lower number wins.
 * The parameter rows compare the complete set for a fixed state, and the last case clicks one file
 * three times while a setting changes. Host, switches and settings are shared, so they are reset
 * around each row.
 */
#include "clickfixture.h"
#include "common/testmain.h"

using namespace vdrtest;

namespace {

const QString kPath = QStringLiteral("C:/Docs/Plan.xlsx");

// The expected "name=value" parameters of a row, written as plain text.
QStringList paramList(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts)
        list << QString::fromLatin1(text);
    return list;
}

// "key=value" lines, sorted, so a difference shows which parameter is wrong.
QStringList sortedParams(const QHash<QString, QString>& params) {
    QStringList lines;
    // QHash has no defined iteration order, so without the sort two equal sets could compare as
    // different lists.
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        lines << it.key() + QLatin1Char('=') + it.value();
    lines.sort();
    return lines;
}

} // namespace

class ClickTelemetryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void stateNames_data();
    void stateNames();
    void parameterMap_data();
    void parameterMap();
    void escapeModeReadAtEveryClick();

private:
    QHash<QString, QString> clickAndTakeParams(ClickedFile& file);

    RecordingHost host;
    // The name the process started with. parameterMap replaces it, because the filetype parameter
    // is expected to follow it, and cleanup puts it back.
    QString applicationName;
};

void ClickTelemetryTest::initTestCase() {
    startModule(host);
    applicationName = QCoreApplication::applicationName();
}

// Qt Test runs this before each data row, not just once per test function. A row therefore starts
// with default switches, escape mode off, nobody logged in and the file not locked, whatever the
// row before it set. The journals are cleared last so that the resets themselves leave no trace in
// them.
void ClickTelemetryTest::init() {
    applySwitches({});
    writeEscapeMode(false);
    hostplatform::setValue(QStringLiteral("user.logined"), false);
    hostplatform::setValue(QStringLiteral("user.userId"), QString());
    host.cloud.locked = false;
    clearJournals(host);
}

void ClickTelemetryTest::cleanup() {
    QCoreApplication::setApplicationName(applicationName);
    // An invalid QVariant means "not stored", as in the displayType column, so the next row does
    // not inherit a display type.
    writeUserSetting(QStringLiteral("fileStateBtnDisplayType"), QVariant());
}

// Returns the parameters of this click alone: the event journal is emptied first, so events of
// earlier clicks on the same file are not counted.
QHash<QString, QString> ClickTelemetryTest::clickAndTakeParams(ClickedFile& file) {
    hostplatform::clearDcJournal();
    file.click();
    const QList<hostplatform::DcEvent> events = clickEvents();
    // QCOMPARE cannot be used here, since on failure it returns without a value. The empty hash
    // makes the caller fail instead: its lookups give empty strings where a text is expected, and
    // the warning tells the real reason.
    if (events.size() != 1) {
        qWarning("expected one click event, got %d", int(events.size()));
        return {};
    }
    return events.first().params;
}

void ClickTelemetryTest::stateNames_data() {
    QTest::addColumn<QJsonObject>("state");
    QTest::addColumn<QString>("historyId");
    QTest::addColumn<bool>("logined");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("btnstatus");
    QTest::addColumn<QString>("errorcode");

    // Serves as both "no history id" and "no user id".
    const QString none;
    const QString me = QStringLiteral("u-1001");
    // clang-format off
    QTest::newRow("1 history whatever the state")
        << stateObject(Assist::Disconnected, Major::UpdateFailedUploading, Minor::PermissionDenied, Lock::LockedByPc)
        << "h-1" << false << none
        << "history" << "query_exceptions_service_other";
    // From here on the rows differ in few arguments, so a failing row can be read against its
    // neighbour. Keep the numbers in step with the precedence when a row is added.
    QTest::newRow("2 conflict")
        << stateObject(Assist::Established, Major::Conflict, Minor::None)
        << none << false << none
        << "clash" << "errorcode_null";
    QTest::newRow("3 newer version wins over a lock")
        << stateObject(Assist::Established, Major::NewerVersion, Minor::None, Lock::LockedByPc)
        << none << false << none
        << "update" << "errorcode_null";
    // Connecting with ReadyToUpload gives "readytosync" in row 9, so this pair shows that
    // co-editing is decided first.
    QTest::newRow("4 co-edited")
        << stateObject(Assist::Established, Major::Connecting, Minor::ReadyToUpload, Lock::CoEdited)
        << none << false << none
        << "cooperateing" << "errorcode_null";
    // The lock's owner U-1001 and the logged-in user u-1001 must match without regard to case. The
    // lock then counts as the user's own, held on another device, and wins over the "unsync" that
    // NotUploaded gives in row 17.
    QTest::newRow("5 own lock in other letter case")
        << stateObject(Assist::Established, Major::NotUploaded, Minor::NotUploadedPlain, Lock::LockedByPc, false, false, QStringLiteral("U-1001"))
        << none << true << me
        << "lockedbyotherdevice" << "errorcode_null";
    QTest::newRow("5 own lock from a mobile")
        << stateObject(Assist::Established, Major::Synced, Minor::None, Lock::LockedByNonPc, false, false, me)
        << none << true << me
        << "lockedbyotherdevice" << "errorcode_null";
    // The ids are equal, yet the lock is not taken as the user's own: user.logined must be true as
    // well, and a stored user id is not enough.
    QTest::newRow("5 own id but no one logged in")
        << stateObject(Assist::Established, Major::NotUploaded, Minor::NotUploadedPlain, Lock::LockedByPc, false, false, me)
        << none << false << me
        << "lockedbypc" << "errorcode_null";
    QTest::newRow("5 own co-editing is co-editing")
        << stateObject(Assist::Established, Major::Synced, Minor::None, Lock::CoEdited, false, false, me)
        << none << true << me
        << "cooperateing" << "errorcode_null";
    QTest::newRow("6 locked by another user's PC")
        << stateObject(Assist::Established, Major::Synced, Minor::None, Lock::LockedByPc, false, false, QStringLiteral("u-2"))
        << none << true << me
        << "lockedbypc" << "errorcode_null";
    // Minor state 501 gives "connecting" in row 20 when there is no lock, so here the lock has to
    // win.
    QTest::newRow("7 locked by a mobile")
        << stateObject(Assist::Established, Major::Connecting, 501, Lock::LockedOther)
        << none << false << none
        << "lockedbymobile" << "errorcode_null";
    // The same kind of lock gives "lockedbyotherdevice" in row 5, where the owner is the logged-in
    // user. Without that match it has no name of its own, and the major state decides.
    QTest::newRow("7 lock outside 3, 5, 6 is ignored")
        << stateObject(Assist::Established, Major::Offline, Minor::None, Lock::LockedByNonPc)
        << none << false << none
        << "invalid" << "errorcode_null";
    // The two flags after the lock mean new and modified, in that order; rows 16 to 19 combine
    // them.
    QTest::newRow("8 modified")
        << stateObject(Assist::Established, Major::Synced, Minor::None, Lock::None, false, true)
        << none << false << none
        << "modified" << "errorcode_null";
    QTest::newRow("8 modified wins over space full")
        << stateObject(Assist::Established, Major::Synced, Minor::CloudSpaceFull, Lock::None, false, true)
        << none << false << none << "modified" << "errorcode_null";
    QTest::newRow("9 ready to upload")
        << stateObject(Assist::Established, Major::Connecting, Minor::ReadyToUpload)
        << none << false << none
        << "readytosync" << "errorcode_null";
    QTest::newRow("10 uploading")
        << stateObject(Assist::Established, Major::Uploading, Minor::None)
        << none << false << none
        << "update_uploading" << "errorcode_null";
    QTest::newRow("10 uploading, second kind")
        << stateObject(Assist::Established, Major::UploadingOther, Minor::None)
        << none << false << none
        << "update_uploading" << "errorcode_null";
    QTest::newRow("11 download waiting")
        << stateObject(Assist::Established, Major::DownloadWaiting, Minor::None)
        << none << false << none
        << "update_loading_waiting" << "errorcode_null";
    QTest::newRow("11 download waiting, second kind")
        << stateObject(Assist::Established, Major::DownloadWaitingOther, Minor::None)
        << none << false << none
        << "update_loading_waiting" << "errorcode_null";
    QTest::newRow("12 upload waiting")
        << stateObject(Assist::Established, Major::UploadWaiting, Minor::None)
        << none << false << none
        << "update_uploading_waiting" << "errorcode_null";
    QTest::newRow("13 downloading")
        << stateObject(Assist::Established, Major::Downloading, Minor::None)
        << none << false << none
        << "update_loading" << "errorcode_null";
    // Both rows numbered 14 share a btnstatus, and the minor state picks the errorcode. The space
    // in the expected text is part of the value.
    QTest::newRow("14 update failed up, permission")
        << stateObject(Assist::Established, Major::UpdateFailedUploading, Minor::PermissionDenied)
        << none << false << none
        << "update_failed_up" << "access_failed_permission denied";
    QTest::newRow("14 update failed up, no file")
        << stateObject(Assist::Established, Major::UpdateFailedUploading, Minor::FileNotInCloud)
        << none << false << none
        << "update_failed_up" << "access_failed_file_notexist";
    QTest::newRow("15 space full")
        << stateObject(Assist::Established, Major::Synced, Minor::CloudSpaceFull)
        << none << false << none
        << "cloudspace full" << "errorcode_null";
    // With no major state the new flag gives "unsaved_non", as in row 19; a synchronised file
    // keeps "sync" because its major state is looked at earlier.
    QTest::newRow("16 synchronised, even when new")
        << stateObject(Assist::Established, Major::Synced, Minor::None, Lock::None, true)
        << none << false << none
        << "sync" << "errorcode_null";
    QTest::newRow("17 not uploaded, even when new and dirty")
        << stateObject(Assist::Established, Major::NotUploaded, Minor::NotUploadedPlain, Lock::None, true, true)
        << none << false << none << "unsync" << "errorcode_null";
    // Needs Major::None: with NotUploaded the same two flags give "unsync" in row 17.
    QTest::newRow("18 new and edited")
        << stateObject(Assist::Established, Major::None, Minor::None, Lock::None, true, true)
        << none << false << none
        << "unsaved_edited" << "errorcode_null";
    QTest::newRow("19 new wins over nothing known")
        << stateObject(Assist::Unknown, Major::None, Minor::None, Lock::None, true)
        << none << false << none
        << "unsaved_non" << "errorcode_null";
    QTest::newRow("20 connecting")
        << stateObject(Assist::Established, Major::Connecting, 501)
        << none << false << none
        << "connecting" << "errorcode_null";
    QTest::newRow("21 querying")
        << stateObject(Assist::Established, Major::Querying, Minor::None)
        << none << false << none
        << "query" << "errorcode_null";
    // The two parameters are derived separately. Assist::Querying sets btnstatus to "query", yet
    // errorcode still comes from the network failure and its minor state.
    QTest::newRow("22 assist 1 wins over a network failure")
        << stateObject(Assist::Querying, Major::NetworkFailure, Minor::NetworkException)
        << none << false << none
        << "query" << "network_anomaly";
    // An empty state object is reported like a query in progress, not as "invalid".
    QTest::newRow("22 no state yet") << QJsonObject() << none << false << none
        << "query" << "errorcode_null";
    // Major and minor state equal those of the second row 24, which gives "network_anomaly". The
    // disconnected assist state alone changes both results, and row 1 gets its errorcode the same
    // way despite its PermissionDenied.
    QTest::newRow("23 query failed, network")
        << stateObject(Assist::Disconnected, Major::NetworkFailure, Minor::NetworkException)
        << none << false << none
        << "query_exceptions" << "query_exceptions_service_other";
    QTest::newRow("24 network failure 100")
        << stateObject(Assist::Established, Major::NetworkFailure, Minor::NetworkConnectionFailure)
        << none << false << none
        << "network_exceptions" << "query_exceptions_service_other";
    QTest::newRow("24 network exception 101")
        << stateObject(Assist::Established, Major::NetworkFailure, Minor::NetworkException)
        << none << false << none
        << "network_exceptions" << "network_anomaly";
    QTest::newRow("25 access, no file")
        << stateObject(Assist::Established, Major::AccessFailure, Minor::FileNotInCloud)
        << none << false << none
        << "access_exceptions" << "access_failed_file_notexist";
    QTest::newRow("25 update failed, permission")
        << stateObject(Assist::Established, Major::UpdateFailed, Minor::PermissionDenied)
        << none << false << none
        << "access_exceptions" << "access_failed_permission denied";
    // This minor state has no errorcode of its own, so the access failure shows in btnstatus only.
    QTest::newRow("25 access, connection")
        << stateObject(Assist::Established, Major::AccessFailure, Minor::AccessConnectionFailure)
        << none << false << none
        << "access_exceptions" << "errorcode_null";
    QTest::newRow("26 offline")
        << stateObject(Assist::Established, Major::Offline, Minor::None)
        << none << false << none
        << "invalid" << "errorcode_null";
    // FileNotInCloud gives "access_failed_file_notexist" in rows 14 and 25, where the major state
    // is a failure. Under major state 8 it must not count, which keeps errorcode at
    // "errorcode_null".
    QTest::newRow("26 meaningless major state, minor 201")
        << stateObject(Assist::Established, 8, Minor::FileNotInCloud)
        << none << false << none
        << "invalid" << "errorcode_null";
    // clang-format on
}

void ClickTelemetryTest::stateNames() {
    QFETCH(QJsonObject, state);
    QFETCH(QString, historyId);
    QFETCH(bool, logined);
    QFETCH(QString, userId);
    QFETCH(QString, btnstatus);
    QFETCH(QString, errorcode);

    // Set before the push, so the login is in place whether it is read when the state arrives or
    // at the click.
    hostplatform::setValue(QStringLiteral("user.logined"), logined);
    hostplatform::setValue(QStringLiteral("user.userId"), userId);
    ClickedFile file(kPath);
    QJsonObject itemInfo;
    // Without a history id the key is left out altogether, so those rows cover a missing key and
    // not an empty one.
    if (!historyId.isEmpty())
        itemInfo.insert(QStringLiteral("historyId"), historyId);
    file.push(itemInfo, state);

    const QHash<QString, QString> params = clickAndTakeParams(file);

    QCOMPARE(params.value(QStringLiteral("btnstatus")), btnstatus);
    QCOMPARE(params.value(QStringLiteral("errorcode")), errorcode);
}

// Each row lists the complete set apart from the five state parameters, which parameterMap adds
// because its pushed state never changes. A parameter that should be absent, such as phase, is
// checked simply by not being listed.
void ClickTelemetryTest::parameterMap_data() {
    QTest::addColumn<QJsonObject>("itemInfo");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("escapeMode");
    QTest::addColumn<bool>("shareV2");
    QTest::addColumn<QVariant>("displayType"); // invalid: not stored
    QTest::addColumn<QString>("appName");
    QTest::addColumn<QStringList>("expected"); // besides the state's own parameters

    const QJsonObject plain{{QStringLiteral("fileId"), QStringLiteral("f-1")},
                            {QStringLiteral("groupType"), QStringLiteral("team")},
                            {QStringLiteral("errCode"), 0}};
    // isOpenCollaboration is what turns status from cooperation_off into cooperation_on.
    QJsonObject shared = plain;
    shared.insert(QStringLiteral("isOpenCollaboration"), true);
    // With no file id there is nothing to ask the host about, so lockstatus is "invalid" even
    // though the first row has the host report a lock.
    const QJsonObject noFileId{{QStringLiteral("groupType"), QStringLiteral("personal")},
                               {QStringLiteral("errCode"), 42}};
    const QString app = QStringLiteral("hostoffice");

    // clang-format off
    QTest::newRow("no file id: lock status invalid")
        << noFileId << true << false << false << QVariant() << app
        << paramList({"btntype=1", "error=42", "filetype=hostoffice", "grouptype=personal",
                       "lockstatus=invalid", "status=cooperation_off"});
    QTest::newRow("not locked")
        << plain << false << false << false << QVariant() << app
        << paramList({"btntype=1", "error=0", "filetype=hostoffice", "grouptype=team",
                       "lockstatus=0", "status=cooperation_off"});
    QTest::newRow("locked")
        << plain << true << false << false << QVariant() << app
        << paramList({"btntype=1", "error=0", "filetype=hostoffice", "grouptype=team",
                       "lockstatus=1", "status=cooperation_off"});
    // The host says locked, but lockstatus reads 0 because co-editing and escape mode are both on.
    // The next two rows each take one of them away, and lockstatus goes back to 1.
    QTest::newRow("locked, co-editing in escape mode reads unlocked")
        << shared << true << true << true << QVariant() << app
        << paramList({"btntype=1", "error=0", "filetype=hostoffice", "grouptype=team",
                       "lockstatus=0", "phase=client_cloud_switch_display", "status=cooperation_on"});
    QTest::newRow("locked, co-editing without escape mode")
        << shared << true << false << true << QVariant() << app
        << paramList({"btntype=1", "error=0", "filetype=hostoffice", "grouptype=team",
                       "lockstatus=1", "phase=client_cloud_switch", "status=cooperation_on"});
    QTest::newRow("locked, escape mode without co-editing")
        << plain << true << true << true << QVariant() << app
        << paramList({"btntype=1", "error=0", "filetype=hostoffice", "grouptype=team",
                       "lockstatus=1", "phase=client_cloud_switch_display", "status=cooperation_off"});
    // phase depends on the shareV2 switch: off, the parameter is missing; on, escape mode chooses
    // between client_cloud_switch_display and client_cloud_switch.
    QTest::newRow("escape mode, switch off: no phase")
        << shared << false << true << false << QVariant() << app
        << paramList({"btntype=1", "error=0", "filetype=hostoffice", "grouptype=team",
                       "lockstatus=0", "status=cooperation_on"});
    QTest::newRow("icon-only display type")
        << plain << false << false << false << QVariant(0) << QStringLiteral("hostsheet")
        << paramList({"btntype=0", "error=0", "filetype=hostsheet", "grouptype=team",
                       "lockstatus=0", "status=cooperation_off"});
    // btntype is not a copy of the stored value: 0 gives 0, while 2 gives 1, the same as when
    // nothing is stored.
    QTest::newRow("display type stored as 2")
        << plain << false << false << false << QVariant(2) << app
        << paramList({"btntype=1", "error=0", "filetype=hostoffice", "grouptype=team",
                       "lockstatus=0", "status=cooperation_off"});
    // clang-format on
}

void ClickTelemetryTest::parameterMap() {
    QFETCH(QJsonObject, itemInfo);
    QFETCH(bool, locked);
    QFETCH(bool, escapeMode);
    QFETCH(bool, shareV2);
    QFETCH(QVariant, displayType);
    QFETCH(QString, appName);
    QFETCH(QStringList, expected);

    applySwitches({false, false, shareV2});
    writeEscapeMode(escapeMode);
    writeUserSetting(QStringLiteral("fileStateBtnDisplayType"), displayType);
    QCoreApplication::setApplicationName(appName);
    host.cloud.locked = locked;
    ClickedFile file(kPath);
    file.push(itemInfo, stateObject(Assist::Established, Major::Synced, Minor::None));
    // Cleared after the push, so that the isLocked calls counted below belong to the click.
    host.journal.clear();

    const QHash<QString, QString> params = clickAndTakeParams(file);

    // Established, Synced and None arrive as 2, 6 and 0. The list has to be sorted again after
    // this, since sortedParams returns its lines in sorted order.
    expected << paramList({"assiststate=2", "btnstatus=sync", "errorcode=errorcode_null",
                           "majorstate=6", "minorstate=0"});
    expected.sort();
    QCOMPARE(sortedParams(params), expected);
    const QString fileId = itemInfo.value(QLatin1String("fileId")).toString();
    const QStringList lockQueries =
        host.journal.calls.filter(QStringLiteral("CloudDataControl::isLocked"));
    // One click must ask the host about the lock exactly once, with the item's file id, and not at
    // all when there is none.
    QCOMPARE(lockQueries,
             fileId.isEmpty()
                 ? QStringList()
                 : QStringList{QStringLiteral("CloudDataControl::isLocked ") + fileId});
}

void ClickTelemetryTest::escapeModeReadAtEveryClick() {
    applySwitches({false, false, true});
    // The lock has to be on: an unlocked file would give lockstatus 0 at all three clicks and hide
    // the effect of escape mode.
    host.cloud.locked = true;
    ClickedFile file(kPath);
    file.push({{QStringLiteral("fileId"), QStringLiteral("f-9")},
               {QStringLiteral("isOpenCollaboration"), true}},
              stateObject(Assist::Established, Major::Synced, Minor::None));

    // The state is pushed once and not again between the clicks, so a change in the parameters can
    // come only from the setting being read at the click. Expected are lockstatus 1, 0, 1, and the
    // third click shows that nothing sticks once escape mode is off.
    const QHash<QString, QString> before = clickAndTakeParams(file);
    writeEscapeMode(true);
    const QHash<QString, QString> during = clickAndTakeParams(file);
    writeEscapeMode(false);
    const QHash<QString, QString> after = clickAndTakeParams(file);

    QCOMPARE(before.value(QStringLiteral("lockstatus")), QStringLiteral("1"));
    QCOMPARE(before.value(QStringLiteral("phase")), QStringLiteral("client_cloud_switch"));
    QCOMPARE(during.value(QStringLiteral("lockstatus")), QStringLiteral("0"));
    QCOMPARE(during.value(QStringLiteral("phase")), QStringLiteral("client_cloud_switch_display"));
    QCOMPARE(after.value(QStringLiteral("lockstatus")), QStringLiteral("1"));
    QCOMPARE(after.value(QStringLiteral("phase")), QStringLiteral("client_cloud_switch"));
}

VDR_TEST_MAIN(ClickTelemetryTest)
#include "tst_clicktelemetry.moc"
