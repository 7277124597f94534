// What the file-state button shows for each state: the mapping, the handler's
// memory of the shown file, the update-time text, the icons and the log line.

#include "buttononparent.h"
#include "common/accessibilityrecorder.h"
#include "common/testmain.h"

#include "button/kcaupdatetimerefresher.h"
#include "frame/kcauihandler.h"
#include "host/kdrawhelper.h"

#include <QAccessible>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QTranslator>
#include <QVBoxLayout>

using namespace zizuredarazar;
using namespace vdrtest;

// Qt Test suite that pushes cloud states into a file-state button and compares what comes out:
// text, icon, width, timers, log and accessible name. Most tests go through show(), which notifies
// the button's own state item, so the handler's memory of the file takes part; makeDisplayInfo()
// calls the mapping directly and leaves that memory out. Tests about time install a clock function
// that reads the file-level variables, which must therefore be set before a state is pushed. Tests
// about skins or translations set the resource directory first and then bracket the push with the
// UI handler's init and uninit.
Q_DECLARE_METATYPE(KCAStateInfo)

namespace {

// One pushed state, as plain numbers so that a row can write it as {a, 2, 10, 0}. The order of the
// fields is the order of that initialiser: path, assist, major, minor.
struct Step {
    QString path;
    int assist;
    int major;
    int minor;
};

// The clock the update-time texts read: pinned, or the system's shifted.
QDateTime pinnedNow;
// A plain function has no captures, so the moment it returns lives in the file variable. Assigning
// pinnedNow moves the clock at once, without installing it again.
QDateTime pinnedClock() {
    return pinnedNow;
}
// Stands at shiftStart until shiftRunning is started, then runs with the
// system's clock: however slow the set-up, it ends before the boundary.
QDateTime shiftStart;
// An invalid timer is the sign that the clock still stands. It outlives a single test, so each
// test that uses a shifted clock invalidates it before its set-up.
QElapsedTimer shiftRunning;
// With shiftStart at 23:59:59.600 the clock reads midnight 400 ms after shiftRunning was started.
QDateTime shiftedClock() {
    return shiftRunning.isValid() ? shiftStart.addMSecs(shiftRunning.elapsed()) : shiftStart;
}
// As shiftedClock, but the moment it reaches the first midnight it leaps to
// 300 ms before the next one.
QDateTime dayLeapingClock() {
    const QDateTime t = shiftedClock();
    // Taken from shiftStart and not from t, so that it stays one fixed moment; derived from t it
    // would move on a day after the leap and the comparison below would flip back.
    const QDateTime firstMidnight = shiftStart.date().addDays(1).startOfDay();
    // Reaching day+1 00:00:00.000 gives day+2 00:00 less 300 ms, which is day+1 23:59:59.700. From
    // there the clock runs on at normal speed and passes the second midnight 300 ms later.
    return t < firstMidnight ? t : t.addDays(1).addMSecs(-300);
}

// Whole seconds in decimal, the form in which updateTimeText and newCloudVersionTime take a time;
// milliseconds are lost.
QString secondsOf(const QDateTime& t) {
    return QString::number(t.toSecsSinceEpoch());
}

// Literal expectations such as "07-04 Update" for ten days ago are counted from this date, so
// changing it means changing those rows too. Noon leaves room for earlier and later times on the
// same day.
const QDateTime Noon(QDate(2026, 7, 14), QTime(12, 0));

// Whether the button, laid out now with sync assist on, hides its text for
// the state it mapped last: the compaction the mapping chose, which shows
// only with sync assist. The switches in force come back afterwards.
bool hidesTextForMappedState(KCAFileStateButton* b, const Switches& inForce) {
    // Only the sync assist switch is forced on; the other two stay as the caller has them, so they
    // cannot be what alters the layout.
    applySwitches(Switches{true, inForce.shareV2, inForce.style2024});
    b->applyLength(false);
    // Compaction is all three properties together. A button that is narrow but still shows text,
    // or shows the icon alone at full width, counts as not hidden.
    const bool hidden = b->buttonStyle() == 1 && b->maximumWidth() == 24 &&
                        b->toolButtonStyle() == Qt::ToolButtonIconOnly;
    // Put back before returning, because the caller goes on to map another state under its own
    // switches. The button itself keeps the layout made here, so any look or size must be compared
    // before this helper is called.
    applySwitches(inForce);
    return hidden;
}

// Both sides of a comparison get the same format without alpha, so images differ only where
// visible pixels differ.
QImage lookOf(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Lets QFETCH carry a list of steps. It stands outside the unnamed namespace because the macro
// specialises a Qt template, which has to happen at global scope, and after Step is defined.
Q_DECLARE_METATYPE(QList<Step>)

class TestFileStateButtonDisplay : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void makeDisplayInfo_data();
    void makeDisplayInfo();
    void handlerMemory_data();
    void handlerMemory();
    void typeNoneLeavesDisplayUntouched();
    void emptyPathIsIgnored();
    void logLineNamesPreviousState();
    void updateTimeText_data();
    void updateTimeText();
    void updateTimeWordingChangesAtItsBoundary_data();
    void updateTimeWordingChangesAtItsBoundary();
    void pushedAgainTimeIsWordedForItsMoment();
    void updateTimeUsesNumerusForms_data();
    void updateTimeUsesNumerusForms();
    void updateTimeTextFollowsTheClock();
    void updateTimeTextPassesTwoBoundariesInARow();
    void germanTextShowsWhatInforms_data();
    void germanTextShowsWhatInforms();
    void englishTextShowsWhole_data();
    void englishTextShowsWhole();
    void iconPath_data();
    void iconPath();
    void skinIconIsSetOnTheButton_data();
    void skinIconIsSetOnTheButton();
    void repeatedStateKeepsTheLayout();
    void fallbackPixmapWhenSkinLacksIcon();
    void renderSvgPixmapOfMissingFileIsNull();
    void stateChangeIsAnnounced();

private:
    // The path is a separate argument because it decides whether the handler sees the shown file
    // or another one; extraItem carries whatever else a test needs, such as the update time.
    void show(const QString& path, const KCAStateInfo& state,
              const KCAStateRelatedItemInfo& extraItem = KCAStateRelatedItemInfo());
    // Shared by the German and the English test. An empty informs demands that the whole text
    // fits; otherwise only that part of it has to.
    void checkTextShowsAtCap(const QString& locale, const QFont& font, const KCAStateInfo& state,
                             int daysAgo, const QString& informs);

    // Declared before the two references below, which bind to its members.
    ButtonOnParent fixture;
    // A reference to the fixture's pointer, not a copy of it, so that whatever setUp stores there
    // for the next test is what the tests see.
    QWidget*& parent = fixture.parent;
    KCAFileStateButton*& button = fixture.button;
};

// Qt Test calls this before each test function and, for data-driven ones, before each row. A row
// therefore starts with a button that remembers no file and no state from the row before it.
void TestFileStateButtonDisplay::init() {
    ButtonOnParent::Options options;
    options.host = ButtonOnParent::Host::None;
    fixture.setUp(options);
}

// Runs after a failed test as well. A failing QCOMPARE returns from the test function at once, so
// restoring the clock here and not at the end of each test keeps a pinned time from leaking into
// the next one.
void TestFileStateButtonDisplay::cleanup() {
    KCAUpdateTimeRefresher::setClockForTesting(nullptr);
    fixture.tearDown();
}

void TestFileStateButtonDisplay::show(const QString& path, const KCAStateInfo& state,
                                      const KCAStateRelatedItemInfo& extraItem) {
    KCAStateRelatedItemInfo item = extraItem;
    // Overwrites any path in extraItem: the path argument is the one that counts.
    item.filePath = path;
    // Goes through the state item that belongs to the button, so the handler's filtering applies:
    // a query for the shown file, for instance, reaches the handler but leaves the text alone.
    button->stateRelatedItem()->notifyStateChanged(state, item, QJsonObject());
}

// Each row name starts with the number of the rule it is about, and the rules are ordered by
// precedence. Rows named "over" set two conditions at once to prove which one wins. The compact
// column tells whether the mapping chose to hide the text, which makeDisplayInfo() measures on the
// button after the mapping.
void TestFileStateButtonDisplay::makeDisplayInfo_data() {
    QTest::addColumn<bool>("syncAssist");
    QTest::addColumn<bool>("shareV2");
    QTest::addColumn<KCAStateInfo>("state");
    QTest::addColumn<QString>("historyId");
    QTest::addColumn<QString>("fileId");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("compact");

    // A null string stands for an item without a history id or without a file id.
    const QString none;
    const QString id = QStringLiteral("f1");
    const QString hist = QStringLiteral("h7");
    // The return type is spelled out because plain deduction would drop the reference, and
    // QTestData cannot be copied.
    auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };

    // rule 1: a new document outranks everything, a history version included
    row("1 new, sync off") << false << false
                           << cloudState(Assist::Established, Major::Synced, Minor::None,
                                         Lock::LockedByNonPc, true)
                           << hist << id << int(DisplayType::NotUploaded)
                           << QStringLiteral("Not Upload") << false;
    // Same state as the row above with only the switch changed, so the difference in the last
    // column comes from sync assist alone.
    row("1 new, sync on") << true << false
                          << cloudState(Assist::Established, Major::Synced, Minor::None,
                                        Lock::LockedByNonPc, true)
                          << hist << id << int(DisplayType::NotUploaded)
                          << QStringLiteral("Not Upload") << true;
    // rule 2: a history version outranks locks, offline and errors
    row("2 history over lock") << false << false
                               << cloudState(Assist::Established, Major::Synced, Minor::None,
                                             Lock::LockedByNonPc)
                               << hist << id << int(DisplayType::HistoryVersion)
                               << QStringLiteral("History Version") << false;
    // Sync assist is on, yet the text stays: a history version is not one of the compacted
    // displays.
    row("2 history over offline") << true << false
                                  << cloudState(Assist::Disconnected, Major::Offline, Minor::None)
                                  << hist << id << int(DisplayType::HistoryVersion)
                                  << QStringLiteral("History Version") << false;
    // rule 3: co-editing
    row("3 M3 L2 sync off") << false << false
                            << cloudState(Assist::Established, Major::NotUploaded, Minor::None,
                                          Lock::CoEdited)
                            << none << id << int(DisplayType::Collaborating)
                            << QStringLiteral("Is Collaborating") << false;
    // The last argument marks the file as modified. Without the co-edit lock this state would read
    // "Is Modified", as the row "14 M6 dirty" shows.
    row("3 M6 L2 dirty sync off") << false << false
                                  << cloudState(Assist::Established, Major::Synced, Minor::None,
                                                Lock::CoEdited, false, true)
                                  << none << id << int(DisplayType::Collaborating)
                                  << QStringLiteral("Is Collaborating") << false;
    // A co-edit lock that is not shown as collaboration is not dropped; it falls through to the
    // lock rule and reads as a plain lock.
    row("3 M5 L2 sync on") << true << false
                           << cloudState(Assist::Established, Major::Connecting, Minor::None,
                                         Lock::CoEdited)
                           << none << id << int(DisplayType::Locked) << QStringLiteral("Is Locked")
                           << false;
    // rule 4: locks
    row("4 M5 L1") << false << false
                   << cloudState(Assist::Established, Major::Connecting, Minor::ReadyToUpload,
                                 Lock::LockedByNonPc)
                   << none << id << int(DisplayType::Locked) << QStringLiteral("Is Locked")
                   << false;
    // The lock outranks the synced display, which would be compact with sync assist on. The locked
    // text stays visible.
    row("4 M6 L3") << true << false
                   << cloudState(Assist::Established, Major::Synced, Minor::None, Lock::LockedByPc)
                   << none << id << int(DisplayType::Locked) << QStringLiteral("Is Locked")
                   << false;
    row("4 M3 L4") << false << false
                   << cloudState(Assist::Established, Major::NotUploaded, Minor::None,
                                 Lock::LockedOther)
                   << none << id << int(DisplayType::Locked) << QStringLiteral("Is Locked")
                   << false;
    // Locks are looked at for major states 3, 5 and 6 only. Here the major state is a conflict, so
    // the conflict shows although the lock is set.
    row("4 lock outside 3/5/6 does not count")
        << false << false
        << cloudState(Assist::Established, Major::Conflict, Minor::None, Lock::LockedByNonPc)
        << none << id << int(DisplayType::Conflict) << QStringLiteral("Is In Conflict") << false;
    // rule 5: offline, before the assist error
    row("5 offline") << false << false
                     << cloudState(Assist::Established, Major::Offline, Minor::None) << none << id
                     << int(DisplayType::Offline) << QStringLiteral("Document Offline") << false;
    // A disconnected assist alone gives the connection failure of rule 6. With an offline major
    // state the offline text has to win.
    row("5 offline over A3") << false << false
                             << cloudState(Assist::Disconnected, Major::Offline, Minor::None)
                             << none << id << int(DisplayType::Offline)
                             << QStringLiteral("Document Offline") << false;
    // rule 6: lost assistance
    row("6 A3") << true << false
                << cloudState(Assist::Disconnected, Major::UpdateFailedUploading, Minor::None)
                << none << id << int(DisplayType::Error) << QStringLiteral("Connection failure")
                << false;
    // rule 7: no assistance yet: the query rule
    row("7 A0 querying, sync on") << true << false
                                  << cloudState(Assist::Unknown, Major::Synced, Minor::None) << none
                                  << id << int(DisplayType::Querying)
                                  << QStringLiteral("Is Querying") << true;
    // The major state says conflict, but while assistance is still being queried it is not shown;
    // the query is.
    row("7 A1 querying, sync off")
        << false << false << cloudState(Assist::Querying, Major::Conflict, Minor::None) << none
        << id << int(DisplayType::Querying) << QStringLiteral("Is Querying") << false;
    // With share v2 a missing file id turns the query into "Not Upload"; the next row adds the id
    // and gets the query back. The same split returns in rule 12.
    row("7 A0 share v2 without file id")
        << false << true << cloudState(Assist::Unknown, Major::Synced, Minor::None) << none << none
        << int(DisplayType::NotUploaded) << QStringLiteral("Not Upload") << false;
    row("7 A0 share v2 with file id")
        << true << true << cloudState(Assist::Unknown, Major::Synced, Minor::None) << none << id
        << int(DisplayType::Querying) << QStringLiteral("Is Querying") << true;
    // rule 8: space full, unless modified
    row("8 space full") << true << false
                        << cloudState(Assist::Established, Major::Synced, Minor::CloudSpaceFull)
                        << none << id << int(DisplayType::SpaceFull)
                        << QStringLiteral("cloudspace full") << false;
    // A modified file hides the space warning: the same minor state with the modified flag set
    // ends in rule 14's text.
    row("8 space full but dirty") << false << false
                                  << cloudState(Assist::Established, Major::Synced,
                                                Minor::CloudSpaceFull, Lock::None, false, true)
                                  << none << id << int(DisplayType::NeedsUpdate)
                                  << QStringLiteral("Is Modified") << false;
    // rule 9
    row("9 M1 m101") << false << false
                     << cloudState(Assist::Established, Major::NetworkFailure,
                                   Minor::NetworkException)
                     << none << id << int(DisplayType::Error) << QStringLiteral("NetworK Exception")
                     << false;
    // Rules 9 and 10 choose the text by minor state while the type stays Error, so the text column
    // is what separates these rows.
    row("9 M1 m100") << false << false
                     << cloudState(Assist::Established, Major::NetworkFailure,
                                   Minor::NetworkConnectionFailure)
                     << none << id << int(DisplayType::Error)
                     << QStringLiteral("Connection failure") << false;
    // rule 10
    row("10 M2 m200") << false << false
                      << cloudState(Assist::Established, Major::AccessFailure,
                                    Minor::AccessConnectionFailure)
                      << none << id << int(DisplayType::Error)
                      << QStringLiteral("Connection failure") << false;
    row("10 M2 m201") << false << false
                      << cloudState(Assist::Established, Major::AccessFailure,
                                    Minor::FileNotInCloud)
                      << none << id << int(DisplayType::Error) << QStringLiteral("Access Failed")
                      << false;
    // Shares its text with the file missing from the cloud: two minor states, one message.
    row("10 M2 m202") << true << false
                      << cloudState(Assist::Established, Major::AccessFailure,
                                    Minor::PermissionDenied)
                      << none << id << int(DisplayType::Error) << QStringLiteral("Access Failed")
                      << false;
    // An unlisted minor state reads as the connection failure its telemetry reports.
    row("10 M2 m203 falls back") << false << false
                                 << cloudState(Assist::Established, Major::AccessFailure, 203)
                                 << none << id << int(DisplayType::Error)
                                 << QStringLiteral("Connection failure") << false;
    // rule 11
    row("11 M3, sync off") << false << false
                           << cloudState(Assist::Established, Major::NotUploaded,
                                         Minor::NotUploadedPlain)
                           << none << id << int(DisplayType::NotUploaded)
                           << QStringLiteral("Not Upload") << false;
    // Rule 11 is compact under the same condition as rule 1, since both end in the not-uploaded
    // display.
    row("11 M3, sync on") << true << false
                          << cloudState(Assist::Established, Major::NotUploaded,
                                        Minor::NotUploadedPlain)
                          << none << id << int(DisplayType::NotUploaded)
                          << QStringLiteral("Not Upload") << true;
    // rule 12: being queried
    row("12 M4, sync on") << true << false
                          << cloudState(Assist::Established, Major::Querying, Minor::None) << none
                          << id << int(DisplayType::Querying) << QStringLiteral("Is Querying")
                          << true;
    // Major state 4 with assistance established follows the same query rule as assist 0 and 1,
    // including the missing file id under share v2.
    row("12 M4 share v2 without file id")
        << false << true << cloudState(Assist::Established, Major::Querying, Minor::None) << none
        << none << int(DisplayType::NotUploaded) << QStringLiteral("Not Upload") << false;
    // rule 13
    row("13 M5 m500") << true << false
                      << cloudState(Assist::Established, Major::Connecting, Minor::ReadyToUpload)
                      << none << id << int(DisplayType::NeedsUpdate) << QStringLiteral("To Upload")
                      << false;
    // Any minor state other than ready-to-upload is meant to read as connecting; 501 stands in for
    // those. The type is Querying, so it is compacted like a query although the text differs.
    row("13 M5 connecting, sync on")
        << true << false << cloudState(Assist::Established, Major::Connecting, 501) << none << id
        << int(DisplayType::Querying) << QStringLiteral("Connecting") << true;
    row("13 M5 connecting, sync off")
        << false << false << cloudState(Assist::Established, Major::Connecting, 501) << none << id
        << int(DisplayType::Querying) << QStringLiteral("Connecting") << false;
    // rule 14
    row("14 M6 dirty") << true << false
                       << cloudState(Assist::Established, Major::Synced, Minor::None, Lock::None,
                                     false, true)
                       << none << id << int(DisplayType::NeedsUpdate)
                       << QStringLiteral("Is Modified") << false;
    // This row and the next differ in the switch alone: the synced text is hidden with sync assist
    // and shown without it. No update time is set, so the text has no time in it.
    row("14 M6 synced, sync on") << true << false
                                 << cloudState(Assist::Established, Major::Synced, Minor::None)
                                 << none << id << int(DisplayType::Synced)
                                 << QStringLiteral("Updated") << true;
    row("14 M6 synced, sync off") << false << false
                                  << cloudState(Assist::Established, Major::Synced, Minor::None)
                                  << none << id << int(DisplayType::Synced)
                                  << QStringLiteral("Updated") << false;
    // rules 15 to 19
    row("15 M7") << true << false
                 << cloudState(Assist::Established, Major::NewerVersion, Minor::None) << none << id
                 << int(DisplayType::NeedsUpdate) << QStringLiteral("Has New Version") << false;
    row("16 M10") << true << false << cloudState(Assist::Established, Major::Conflict, Minor::None)
                  << none << id << int(DisplayType::Conflict) << QStringLiteral("Is In Conflict")
                  << false;
    // The three uploading major states share one display, as do the three downloading ones below.
    // Their texts are equal too, so only the type tells the two directions apart.
    row("17 M13") << false << false
                  << cloudState(Assist::Established, Major::Uploading, Minor::None) << none << id
                  << int(DisplayType::Uploading) << QStringLiteral("Updating") << false;
    row("17 M15") << false << false
                  << cloudState(Assist::Established, Major::UploadWaiting, Minor::None) << none
                  << id << int(DisplayType::Uploading) << QStringLiteral("Updating") << false;
    row("17 M17") << true << false
                  << cloudState(Assist::Established, Major::UploadingOther, Minor::None) << none
                  << id << int(DisplayType::Uploading) << QStringLiteral("Updating") << false;
    row("18 M14") << false << false
                  << cloudState(Assist::Established, Major::DownloadWaiting, Minor::None) << none
                  << id << int(DisplayType::Downloading) << QStringLiteral("Updating") << false;
    row("18 M16") << false << false
                  << cloudState(Assist::Established, Major::Downloading, Minor::None) << none << id
                  << int(DisplayType::Downloading) << QStringLiteral("Updating") << false;
    row("18 M18") << true << false
                  << cloudState(Assist::Established, Major::DownloadWaitingOther, Minor::None)
                  << none << id << int(DisplayType::Downloading) << QStringLiteral("Updating")
                  << false;
    // Both failed updates map to the Error type with a text of their own, unlike the connection
    // failures above.
    row("19 M19") << false << false
                  << cloudState(Assist::Established, Major::UpdateFailedUploading, Minor::None)
                  << none << id << int(DisplayType::Error) << QStringLiteral("Update Failed")
                  << false;
    row("19 M20") << true << false
                  << cloudState(Assist::Established, Major::UpdateFailed, Minor::None) << none << id
                  << int(DisplayType::Error) << QStringLiteral("Update Failed") << false;
    // rule 20: nothing to show
    for (int major : {0, 8, 9, 11, 12, 22, 99}) {
        // Sync assist is on and the expected compaction is still false. As makeDisplayInfo() maps
        // a compact state first, these rows also prove that a state with nothing to show clears an
        // earlier compaction.
        QTest::addRow("20 M%d", major)
            << true << false << cloudState(Assist::Established, major, Minor::None) << none << id
            << int(DisplayType::None) << QStringLiteral("") << false;
    }
}

void TestFileStateButtonDisplay::makeDisplayInfo() {
    QFETCH(bool, syncAssist);
    QFETCH(bool, shareV2);
    QFETCH(KCAStateInfo, state);
    QFETCH(QString, historyId);
    QFETCH(QString, fileId);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(bool, compact);

    // Style 2024 is off in each row, as it has no column here; iconPath() covers what it changes.
    const Switches switches{syncAssist, shareV2, false};
    applySwitches(switches);
    applyDisplayTypeSetting(1);
    KCAStateRelatedItemInfo item = fileItem(QStringLiteral("c:\\docs\\a.docx"), fileId);
    // The history id is set by hand because fileItem is given only the path and the file id here.
    item.historyId = historyId;

    // A compact state first, so that a row without compaction shows it is cleared.
    button->makeDisplayInfo(cloudState(Assist::Established, Major::NotUploaded, Minor::None),
                            fileItem(item.filePath));
    // A file that is not uploaded is compacted only when mapped with sync assist on, so the
    // expected value is the row's own switch. This also proves that the helper reads the choice
    // made at mapping time, not the switch it forces on for the layout.
    QCOMPARE(hidesTextForMappedState(button, switches), syncAssist);

    // Called directly on the button, past the handler, so the item mapped just before cannot
    // filter this one out.
    const DisplayInfo info = button->makeDisplayInfo(state, item);
    QCOMPARE(info.type, type);
    QCOMPARE(info.text, text);
    // Compaction is not compared through the returned info but as an effect on the button, hence
    // the layout pass in the helper.
    QCOMPARE(hidesTextForMappedState(button, switches), compact);
}

// The columns describe the button after the last step. "before" is the assist, major and minor
// state the handler keeps; hasBefore tells whether a query is running over a state that is still
// displayed, in which case a click has to report that state.
void TestFileStateButtonDisplay::handlerMemory_data() {
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("filePath");
    QTest::addColumn<bool>("hasBefore");
    QTest::addColumn<QList<int>>("before");

    const QString a = QStringLiteral("c:\\a.docx");
    const QString b = QStringLiteral("c:\\b.docx");

    QTest::newRow("first state is shown and adopted")
        << QList<Step>{{a, 2, 10, 0}} << QStringLiteral("Is In Conflict") << a << false
        << QList<int>{2, 10, 0};
    // The query carries minor state 7, yet the kept state stays 2, 10, 0. A query that overwrote
    // it would leave 2, 4, 7.
    QTest::newRow("query for the shown file keeps the display")
        << QList<Step>{{a, 2, 10, 0}, {a, 2, 4, 7}} << QStringLiteral("Is In Conflict") << a << true
        << QList<int>{2, 10, 0};
    // The end of the query also ends the reporting of an earlier state: hasBefore is false again
    // and the kept state is the new 2, 7, 0.
    QTest::newRow("after the query the next state shows normally")
        << QList<Step>{{a, 2, 10, 0}, {a, 2, 4, 0}, {a, 2, 7, 0}}
        << QStringLiteral("Has New Version") << a << false << QList<int>{2, 7, 0};
    // A query is held back only for the file on display. For another path there is nothing worth
    // keeping, so it shows and replaces both path and state.
    QTest::newRow("query for another path is shown and adopted")
        << QList<Step>{{a, 2, 10, 0}, {b, 2, 4, 0}} << QStringLiteral("Is Querying") << b << false
        << QList<int>{2, 4, 0};
    // Here display and memory part: the text still says conflict while the kept state is already
    // 0, 6, 3.
    QTest::newRow("assist 0 for the shown file only remembers")
        << QList<Step>{{a, 2, 10, 0}, {a, 2, 4, 0}, {a, 0, 6, 3}}
        << QStringLiteral("Is In Conflict") << a << false << QList<int>{0, 6, 3};
    // The exception to the row above: with major state 0 as well, the state goes through to the
    // display and reads as a query.
    QTest::newRow("assist 0 with major 0 for the shown file is shown")
        << QList<Step>{{a, 2, 10, 0}, {a, 0, 0, 0}} << QStringLiteral("Is Querying") << a << false
        << QList<int>{0, 0, 0};
    // The path differs in letter case only, and that is enough to count as another file, so the
    // query is displayed instead of held back.
    QTest::newRow("path comparison is exact")
        << QList<Step>{{a, 2, 10, 0}, {QStringLiteral("C:\\A.docx"), 2, 4, 0}}
        << QStringLiteral("Is Querying") << QStringLiteral("C:\\A.docx") << false
        << QList<int>{2, 4, 0};
}

void TestFileStateButtonDisplay::handlerMemory() {
    QFETCH(QList<Step>, steps);
    QFETCH(QString, text);
    QFETCH(QString, filePath);
    QFETCH(bool, hasBefore);
    QFETCH(QList<int>, before);

    for (const Step& s : steps)
        show(s.path, cloudState(s.assist, s.major, s.minor));

    QCOMPARE(button->text(), text);
    // Checked apart from the text, because a state can be remembered without being displayed.
    QCOMPARE(pathAskedAbout(button), filePath);

    // A click reports the state from before the query while one runs.
    const QJsonObject json = button->stateBeforeCheckingJson();
    // An empty object is the answer when no query is running, so emptiness is tested before the
    // content.
    QCOMPARE(!json.isEmpty(), hasBefore);
    if (hasBefore) {
        // The object sits in its own parentheses, since the preprocessor would otherwise take the
        // commas inside the braces for macro arguments.
        QCOMPARE(json, (QJsonObject{{QStringLiteral("assistState"), before[0]},
                                    {QStringLiteral("majorState"), before[1]},
                                    {QStringLiteral("minorState"), before[2]}}));
    } else {
        QVERIFY(json.isEmpty());
    }
    // Compared in each row, with or without a running query. During a query the kept state and the
    // one reported to a click are the same.
    QCOMPARE(keptState(button), before);
}

// A state that maps to nothing must leave the display as it was, down to the pixels and the log,
// while the handler still remembers it. The test starts from an upload, because that display has
// the most to lose: text, icon and a running animation.
void TestFileStateButtonDisplay::typeNoneLeavesDisplayUntouched() {
    hostplatform::setValue(QStringLiteral("dirs.resources"), QStringLiteral(VDR_RESOURCES_DIR));
    const QString a = QStringLiteral("c:\\a.docx");
    show(a, cloudState(Assist::Established, Major::Uploading, Minor::None));
    KCADynamicWidget* arrow = arrowOf(button);
    QVERIFY(arrow);
    QVERIFY(arrow->isAnimating());
    const QString text = button->text();
    // The key changes when another icon is set. As the icon is null here the key alone proves
    // little, which is why the painted look is compared as well.
    const qint64 iconKey = button->icon().cacheKey();
    // The skin is not loaded: the painted icon is the resource's.
    QVERIFY(button->icon().isNull());
    const QImage look = lookOf(button);
    const QSize maximum = button->maximumSize();
    const int style = button->buttonStyle();
    applyUserSetting(QStringLiteral("zizuredarAzarLog"), true);
    // The first state may have written its own line. With the journal emptied after it, an empty
    // journal at the end speaks for the second state alone.
    hostplatform::clearLogJournal();

    // Major state 8 is one of those rule 20 maps to no display; minor state 5 is there to be
    // recognised in the kept state.
    show(a, cloudState(Assist::Established, 8, 5));

    QCOMPARE(button->text(), text);
    QCOMPARE(button->icon().cacheKey(), iconKey);
    QCOMPARE(lookOf(button), look);
    QCOMPARE(button->maximumSize(), maximum);
    QCOMPARE(button->buttonStyle(), style);
    // The window is not shown in this test, so isVisible would be false in any case; isVisibleTo
    // tells whether the arrow would show along with the button.
    QVERIFY(arrow->isVisibleTo(button));
    QVERIFY(arrow->isAnimating());
    QVERIFY(hostplatform::logJournal().isEmpty());
    // Has to come after the look and size comparisons, because the helper lays the button out
    // again.
    QVERIFY(!hidesTextForMappedState(button, Switches()));
    // The memory of the file moves on all the same.
    QCOMPARE(pathAskedAbout(button), a);
    QCOMPARE(keptState(button), (QList<int>{2, 8, 5}));
}

void TestFileStateButtonDisplay::emptyPathIsIgnored() {
    show(QStringLiteral("c:\\a.docx"),
         cloudState(Assist::Established, Major::Conflict, Minor::None));
    // A state without a path belongs to no file. Both the text and the kept major state must stay
    // those of the conflict pushed before.
    show(QString(), cloudState(Assist::Established, Major::NewerVersion, Minor::None));
    QCOMPARE(button->text(), QStringLiteral("Is In Conflict"));
    // Index 1 is the major state, and 10 is the conflict; the ignored push would have left the
    // newer version's number. value() returns 0 for a short list instead of asserting.
    QCOMPARE(keptState(button).value(1), 10);
}

// Each line pairs the new display with the state that was kept before it, so it must be written
// before the handler adopts the new one.
void TestFileStateButtonDisplay::logLineNamesPreviousState() {
    // Switched on before the first push, whose line is expected too.
    applyUserSetting(QStringLiteral("zizuredarAzarLog"), true);
    const QString a = QStringLiteral("c:\\a.docx");
    show(a, cloudState(Assist::Established, Major::Conflict, 1));
    show(a, cloudState(Assist::Established, Major::NetworkFailure, Minor::NetworkException));

    QStringList lines;
    for (const hostplatform::LogLine& line : hostplatform::logJournal()) {
        // Other parts may log as well; only the lines naming the button count, but those are
        // compared in full, so an extra one fails the test.
        if (line.text.contains(QLatin1String("KCAFileStateButton")))
            lines << line.tag + QLatin1Char(' ') + line.text;
    }
    const QString where =
        QStringLiteral("virededurerozu [zizuredarazar::KCAFileStateButton::handleStateChanged]");
    // The first line carries zeros because a new button has kept no state yet. The second shows
    // the network exception next to 2, 10, 1, which is the conflict of the first push.
    QCOMPARE(lines,
             (QStringList{
                 where + QStringLiteral("filePath=c:\\a.docx, displayInfo=3|Is In Conflict "
                                        "assistState=0 majorState=0 minorState=0"),
                 where + QStringLiteral("filePath=c:\\a.docx, displayInfo=4|NetworK Exception "
                                        "assistState=2 majorState=10 minorState=1"),
             }));
}

// The wording goes by calendar day: today gives the time, other days the date, 30 days and more
// the number of months or years. What cannot be read as a time falls back to the plain "Updated".
void TestFileStateButtonDisplay::updateTimeText_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("text");

    const QDateTime now = Noon;
    // Formatted here and not written out, because the local date of this second depends on the
    // time zone the test runs in.
    const QString lastSecond =
        QDateTime::fromSecsSinceEpoch(4294967294).toString(QStringLiteral("MM-dd")) +
        QStringLiteral(" Update");
    // Ten past midnight, close enough to the day's start that 20 minutes earlier is yesterday.
    const QDateTime justAfterMidnight(now.date(), QTime(0, 10));

    QTest::newRow("zero") << now << QStringLiteral("0") << QStringLiteral("Updated");
    QTest::newRow("empty") << now << QStringLiteral("") << QStringLiteral("Updated");
    // The largest 32-bit value counts as no time, while the one just below it, in a later row, is
    // an ordinary date.
    QTest::newRow("invalid date-time")
        << now << QStringLiteral("4294967295") << QStringLiteral("Updated");
    // What is not seconds since the epoch is no time: never "56 years ago".
    QTest::newRow("double zero") << now << QStringLiteral("00") << QStringLiteral("Updated");
    QTest::newRow("not a number") << now << QStringLiteral("abc") << QStringLiteral("Updated");
    QTest::newRow("negative") << now << QStringLiteral("-5") << QStringLiteral("Updated");
    QTest::newRow("beyond 32 bits")
        << now << QStringLiteral("99999999999") << QStringLiteral("Updated");
    // A time in milliseconds is far beyond 32 bits and is refused, not converted.
    QTest::newRow("milliseconds") << now << QStringLiteral("1766485320000")
                                  << QStringLiteral("Updated");
    QTest::newRow("the last second of 32 bits")
        << now << QStringLiteral("4294967294") << lastSecond;
    QTest::newRow("earlier today")
        << now << secondsOf(QDateTime(now.date(), QTime(8, 5))) << QStringLiteral("08:05 Update");
    // A time ahead of the clock but on the same day still reads as a time of day.
    QTest::newRow("later today") << now << secondsOf(QDateTime(now.date(), QTime(23, 59)))
                                 << QStringLiteral("23:59 Update");
    // 00:10 less 20 minutes is 23:50 on the 13th. A rule based on elapsed hours would show the
    // time; the calendar day makes it a date.
    QTest::newRow("yesterday, 20 minutes earlier")
        << justAfterMidnight << secondsOf(justAfterMidnight.addSecs(-20 * 60))
        << QStringLiteral("07-13 Update");
    // The mirror case: 23:55 plus 10 minutes is 00:05 on the 15th, so it reads as a date although
    // it is minutes away.
    QTest::newRow("tomorrow, 10 minutes later")
        << QDateTime(now.date(), QTime(23, 55))
        << secondsOf(QDateTime(now.date(), QTime(23, 55)).addSecs(10 * 60))
        << QStringLiteral("07-15 Update");
    QTest::newRow("three days ahead")
        << now << secondsOf(now.addDays(3)) << QStringLiteral("07-17 Update");
    // Future times are not counted in months or years: two years ahead shows month and day,
    // without the year.
    QTest::newRow("two years ahead")
        << now << secondsOf(now.addYears(2)) << QStringLiteral("07-14 Update");
    QTest::newRow("10 days ago") << now << secondsOf(now.addDays(-10))
                                 << QStringLiteral("07-04 Update");
    // The last day that still reads as a date; from the 30th day on the months begin.
    QTest::newRow("29 days ago") << now << secondsOf(now.addDays(-29))
                                 << QStringLiteral("06-15 Update");
    // Without a catalogue the source texts show, numbers and all.
    QTest::newRow("45 days ago") << now << secondsOf(now.addDays(-45))
                                 << QStringLiteral("1 months ago  Update");
    // 400 days hold one full year of 365 days, so the count is 1. The doubled blank belongs to the
    // source text.
    QTest::newRow("400 days ago") << now << secondsOf(now.addDays(-400))
                                  << QStringLiteral("1 years ago  Update");
}

void TestFileStateButtonDisplay::updateTimeText() {
    QFETCH(QDateTime, now);
    QFETCH(QString, time);
    QFETCH(QString, text);
    // Before both the direct call and the push, since the text is worded when it is asked for.
    pinnedNow = now;
    KCAUpdateTimeRefresher::setClockForTesting(pinnedClock);
    // The static function is checked first, so that a failure further down points at the way from
    // the item to the button and not at the wording.
    QCOMPARE(KCAFileStateButton::updateTimeText(time), text);

    // The synchronised state shows the same text.
    KCAStateRelatedItemInfo item;
    item.newCloudVersionTime = time;
    show(QStringLiteral("c:\\a.docx"), cloudState(Assist::Established, Major::Synced, Minor::None),
         item);
    QCOMPARE(button->text(), text);
}

// The days sit on both sides of the changes in wording: 0 and 1, 29 and 30, 59 and 60, 364 and
// 365. Negative values are times ahead of the clock, so "-3 days ago" is three days in the future.
void TestFileStateButtonDisplay::updateTimeWordingChangesAtItsBoundary_data() {
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QDateTime>("now");
    const QDateTime now = Noon;
    for (int days : {-400, -3, -1, 0, 1, 29, 30, 31, 59, 60, 200, 359, 360, 364, 365, 700, 800}) {
        QTest::addRow("%d days ago", days) << now.addDays(-days) << now;
        // The same times seen a minute before midnight, where a refresh computed as a number of
        // whole days from now would come almost a day late.
        QTest::addRow("%d days ago, a minute to midnight", days)
            << now.addDays(-days) << QDateTime(now.date(), QTime(23, 59));
    }
}

// The refresh is due exactly when the text would read otherwise: the wording
// holds until a millisecond before and has changed at that moment.
void TestFileStateButtonDisplay::updateTimeWordingChangesAtItsBoundary() {
    QFETCH(QDateTime, when);
    QFETCH(QDateTime, now);
    const QString time = secondsOf(when);
    // Moves the pinned clock and words the time in one step, so the calls below can compare any
    // two moments.
    auto textAt = [&time](const QDateTime& t) {
        pinnedNow = t;
        return KCAFileStateButton::updateTimeText(time);
    };
    KCAUpdateTimeRefresher::setClockForTesting(pinnedClock);
    const QDateTime due = KCAUpdateTimeRefresher::nextWordingChange(when, now);
    // A due moment at or before now would have the refresh timer fire again straight away.
    QVERIFY(due > now);
    // This and the next check fix the moment to the millisecond. For a time at noon today, due is
    // midnight: 23:59:59.999 still reads "12:00 Update" and 00:00 reads "07-14 Update". A due
    // moment that is too late fails here, one that is too early fails below.
    QCOMPARE(textAt(due.addMSecs(-1)), textAt(now));
    QVERIFY2(textAt(due) != textAt(now),
             qPrintable(textAt(now) + QStringLiteral(" at ") + due.toString()));
}

// A time pushed again is worded for the moment of the push, whether or not the
// refresher woke in between (a suspended machine, a clock set by hand), and in
// the translation of that moment.
void TestFileStateButtonDisplay::pushedAgainTimeIsWordedForItsMoment() {
    // Translates the single text this test needs. For others it returns a null string, which Qt
    // takes as "not translated", so they keep their source text.
    class UpdateTranslator : public QTranslator {
    public:
        QString translate(const char*, const char* sourceText, const char*, int) const override {
            return qstrcmp(sourceText, "%1 Update") == 0 ? QStringLiteral("Synced %1") : QString();
        }
        // No file is loaded, so the base class would report an empty translator, and
        // installTranslator would return false for it without announcing a language change.
        bool isEmpty() const override { return false; }
    };
    KCAUpdateTimeRefresher::setClockForTesting(pinnedClock);
    KCAStateRelatedItemInfo item;
    item.newCloudVersionTime = secondsOf(Noon.addSecs(-3600));
    // Pushes a conflict before the synchronised state, so the time goes off the display and comes
    // back with exactly the same item. A text kept from the last time it was shown would come back
    // stale.
    auto pushSyncedAt = [&](const QDateTime& at) {
        pinnedNow = at;
        show(QStringLiteral("c:\\a.docx"),
             cloudState(Assist::Established, Major::Conflict, Minor::None), item);
        show(QStringLiteral("c:\\a.docx"),
             cloudState(Assist::Established, Major::Synced, Minor::None), item);
        return button->text();
    };

    QCOMPARE(pushSyncedAt(Noon), QStringLiteral("11:00 Update"));
    // 12:00 plus 11 hours 59 minutes is 23:59, the last minute in which the text is still a time
    // of day.
    QCOMPARE(pushSyncedAt(Noon.addSecs(11 * 3600 + 59 * 60)), QStringLiteral("11:00 Update"));
    QCOMPARE(pushSyncedAt(Noon.addDays(1)), QStringLiteral("07-14 Update"));
    QCOMPARE(pushSyncedAt(Noon.addDays(45)), QStringLiteral("1 months ago  Update"));
    // The clock goes backwards here, from 45 days later to the first day, and the text has to
    // follow it back to the time of day.
    QCOMPARE(pushSyncedAt(Noon), QStringLiteral("11:00 Update"));

    UpdateTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // Kept in a variable so that the translator is gone before the comparison can leave the
    // function.
    const QString translated = pushSyncedAt(Noon);
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(translated, QStringLiteral("Synced 11:00"));
    // The wording returns to the source text, so the translated one was not kept either.
    QCOMPARE(pushSyncedAt(Noon), QStringLiteral("11:00 Update"));
}

// The counts are whole months of 30 days and whole years of 365: 45 days make 1 month, 75 make 2,
// 340 make 11, 400 make 1 year and 1100 make 3. Each language has a row for one and a row for
// several, as the plural form is the point.
void TestFileStateButtonDisplay::updateTimeUsesNumerusForms_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<QString>("text");
    QTest::newRow("en, 1 month") << "en_US" << 45 << QStringLiteral("Saved 1 month ago");
    QTest::newRow("en, 2 months") << "en_US" << 75 << QStringLiteral("Saved 2 months ago");
    QTest::newRow("en, 1 year") << "en_US" << 400 << QStringLiteral("Saved 1 year ago");
    QTest::newRow("en, 2 years") << "en_US" << 800 << QStringLiteral("Saved 2 years ago");
    QTest::newRow("de, 1 month") << "de_DE" << 45 << QStringLiteral("vor 1 Monat aktualisiert");
    QTest::newRow("de, 11 months")
        << "de_DE" << 340 << QStringLiteral("vor 11 Monaten aktualisiert");
    QTest::newRow("de, 1 year") << "de_DE" << 400 << QStringLiteral("vor 1 Jahr aktualisiert");
    QTest::newRow("de, 3 years") << "de_DE" << 1100 << QStringLiteral("vor 3 Jahren aktualisiert");
}

void TestFileStateButtonDisplay::updateTimeUsesNumerusForms() {
    QFETCH(QString, locale);
    QFETCH(int, daysAgo);
    QFETCH(QString, text);
    hostplatform::setValue(QStringLiteral("dirs.resources"), QStringLiteral(VDR_RESOURCES_DIR));
    hostplatform::setValue(QStringLiteral("locale"), locale);
    // The resource directory and the locale have to be set by now, because the texts expected
    // below come from the catalogue of that locale.
    QVERIFY(KCAUiHandler::instance()->init());
    pinnedNow = Noon;
    KCAUpdateTimeRefresher::setClockForTesting(pinnedClock);
    KCAStateRelatedItemInfo item;
    item.newCloudVersionTime = secondsOf(Noon.addDays(-daysAgo));
    show(QStringLiteral("c:\\a.docx"), cloudState(Assist::Established, Major::Synced, Minor::None),
         item);
    // The text is saved and the handler uninitialised before the comparison, which returns on
    // failure and would leave the locale's texts loaded for the next row.
    const QString shown = button->text();
    KCAUiHandler::instance()->uninit();
    QCOMPARE(shown, text);
}

// The text moves on with the clock, through one timer for all buttons: at
// midnight "10:42" becomes the date, on the 30th day the date becomes
// "1 months ago", and each button then looks as one given its state anew.
void TestFileStateButtonDisplay::updateTimeTextFollowsTheClock() {
    // Ten days ahead of the real date, so a text worded by the system's clock instead of the
    // installed one would show a date where "10:42" is expected.
    const QDate day = QDate::currentDate().addDays(10);
    // 400 ms before midnight on the clock the texts read.
    shiftStart = QDateTime(day, QTime(23, 59, 59, 600));
    // Another test may have left the timer running; the clock has to stand still during the
    // set-up.
    shiftRunning.invalidate();
    KCAUpdateTimeRefresher::setClockForTesting(shiftedClock);

    // An update time with the text it has just before midnight and the one it has after.
    struct Shown {
        QDateTime when;
        QString before;
        QString after;
    };
    // One time for each way midnight can act: today becomes a date, the 29th day becomes the 30th
    // and so a month, tomorrow becomes today, and a date of three days ago stays as it is.
    const QList<Shown> times = {
        {QDateTime(day, QTime(10, 42)), QStringLiteral("10:42 Update"),
         day.toString(QStringLiteral("MM-dd")) + QStringLiteral(" Update")},
        {QDateTime(day.addDays(-29), QTime(9, 0)),
         day.addDays(-29).toString(QStringLiteral("MM-dd")) + QStringLiteral(" Update"),
         QStringLiteral("1 months ago  Update")},
        {QDateTime(day.addDays(1), QTime(8, 0)),
         day.addDays(1).toString(QStringLiteral("MM-dd")) + QStringLiteral(" Update"),
         QStringLiteral("08:00 Update")},
        {QDateTime(day.addDays(-3), QTime(8, 0)),
         day.addDays(-3).toString(QStringLiteral("MM-dd")) + QStringLiteral(" Update"),
         day.addDays(-3).toString(QStringLiteral("MM-dd")) + QStringLiteral(" Update")},
    };
    auto* layout = new QVBoxLayout(parent);
    // Guarded pointers, as the buttons are deleted one by one at the end while the parent owns
    // them as well.
    QList<QPointer<KCAFileStateButton>> buttons;
    for (const Shown& shown : times) {
        auto* b = new KCAFileStateButton(parent, 1);
        layout->addWidget(b);
        KCAStateRelatedItemInfo item = fileItem(QStringLiteral("c:\\a.docx"));
        item.newCloudVersionTime = secondsOf(shown.when);
        b->stateRelatedItem()->notifyStateChanged(
            cloudState(Assist::Established, Major::Synced, Minor::None), item, QJsonObject());
        // The clock has not been started yet, so this holds however long the loop takes.
        QCOMPARE(b->text(), shown.before);
        buttons << b;
    }
    parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent));

    // One timer, due at the first boundary; the buttons hold none.
    const QTimer* timer = KCAUpdateTimeRefresher::instance()->timerForTesting();
    QVERIFY(timer->isActive());
    // The clock stands 400 ms before midnight, so a timer set for that boundary has no more than
    // this left. The wider limit still tells it apart from one set for a later day.
    QVERIFY2(timer->remainingTime() < 1000, qPrintable(QString::number(timer->remainingTime())));
    for (const auto& b : qAsConst(buttons))
        QVERIFY(b->findChildren<QTimer*>().isEmpty());

    // From here on midnight is 400 ms away. Started only once the window is exposed and the timer
    // checked, so a slow set-up cannot run into the boundary.
    shiftRunning.start();
    // QTRY_COMPARE keeps the event loop going while it waits, which the refresh timer needs in
    // order to fire.
    for (int i = 0; i < times.size(); ++i)
        QTRY_COMPARE(buttons.at(i)->text(), times.at(i).after);

    // As a button that is given its state after midnight.
    for (int i = 0; i < times.size(); ++i) {
        auto* fresh = new KCAFileStateButton(parent, 1);
        KCAStateRelatedItemInfo item = fileItem(QStringLiteral("c:\\a.docx"));
        item.newCloudVersionTime = secondsOf(times.at(i).when);
        fresh->stateRelatedItem()->notifyStateChanged(
            cloudState(Assist::Established, Major::Synced, Minor::None), item, QJsonObject());
        // The new button is not in the layout, so it takes the size of the one it is compared
        // with; otherwise the pixels could not match.
        fresh->resize(buttons.at(i)->size());
        fresh->show();
        QCOMPARE(fresh->text(), buttons.at(i)->text());
        QCOMPARE(fresh->accessibleDescription(), buttons.at(i)->accessibleDescription());
        QCOMPARE(fresh->maximumWidth(), buttons.at(i)->maximumWidth());
        // Pixels catch what the text does not tell, such as a shortened text left over from the
        // old wording.
        QCOMPARE(fresh->grab().toImage(), buttons.at(i)->grab().toImage());
        // A fresh button shows a time as well. Left alive, it would keep the shared timer running
        // and fail the last check.
        delete fresh;
    }

    // Another state stops the refresh of that button; gone buttons are forgotten.
    buttons.at(0)->stateRelatedItem()->notifyStateChanged(
        cloudState(Assist::Established, Major::Conflict, Minor::None),
        fileItem(QStringLiteral("c:\\a.docx")), QJsonObject());
    delete buttons.at(1);
    delete buttons.at(2);
    delete buttons.at(3);
    // One button has moved to a conflict and three are deleted; the fixture's own button was given
    // no time in this test. With nothing left to refresh, the timer has to stop.
    QVERIFY(!timer->isActive());
}

// After one boundary the timer is due at the next: a time of tomorrow reads
// as a date, then at midnight as a time of today, then at the next midnight
// as a date again.
void TestFileStateButtonDisplay::updateTimeTextPassesTwoBoundariesInARow() {
    // As above, a date away from the real one, so that only the installed clock can give the
    // expected texts.
    const QDate day = QDate::currentDate().addDays(10);
    shiftStart = QDateTime(day, QTime(23, 59, 59, 600));
    shiftRunning.invalidate();
    // Puts two midnights about 300 ms apart, so the test meets both without waiting a day.
    KCAUpdateTimeRefresher::setClockForTesting(dayLeapingClock);
    const QDateTime when(day.addDays(1), QTime(8, 0));
    KCAStateRelatedItemInfo item = fileItem(QStringLiteral("c:\\a.docx"));
    item.newCloudVersionTime = secondsOf(when);
    button->stateRelatedItem()->notifyStateChanged(
        cloudState(Assist::Established, Major::Synced, Minor::None), item, QJsonObject());
    // On the first day the time is tomorrow's and reads as a date.
    QCOMPARE(button->text(), when.toString(QStringLiteral("MM-dd")) + QStringLiteral(" Update"));

    shiftRunning.start();
    // This text lasts only for the roughly 300 ms between the two midnights. The macro polls at
    // short intervals and sees it.
    QTRY_COMPARE(button->text(), QStringLiteral("08:00 Update"));
    // The same text as at the start. It proves a second change only because the check before it
    // has already seen another text in between.
    QTRY_COMPARE(button->text(),
                 when.toString(QStringLiteral("MM-dd")) + QStringLiteral(" Update"));
    // Still running after two boundaries: a date has a further change ahead of it, when it turns
    // into months.
    QVERIFY(KCAUpdateTimeRefresher::instance()->timerForTesting()->isActive());
}

// Each state of the button has a row without an update time, where the whole text must fit. The
// last three carry a time and name the part that has to be visible.
void TestFileStateButtonDisplay::germanTextShowsWhatInforms_data() {
    QTest::addColumn<KCAStateInfo>("state");
    QTest::addColumn<int>("daysAgo");     // of the update time; -1: none
    QTest::addColumn<QString>("informs"); // what must show; empty: the whole text

    QTest::newRow("querying") << cloudState(Assist::Querying, Major::Querying, Minor::None) << -1
                              << QString();
    QTest::newRow("connecting") << cloudState(Assist::Established, Major::Connecting, Minor::None)
                                << -1 << QString();
    QTest::newRow("not uploaded") << cloudState(Assist::Established, Major::NotUploaded,
                                                Minor::None)
                                  << -1 << QString();
    QTest::newRow("conflict") << cloudState(Assist::Established, Major::Conflict, Minor::None) << -1
                              << QString();
    QTest::newRow("connection failure")
        << cloudState(Assist::Disconnected, Major::Synced, Minor::None) << -1 << QString();
    QTest::newRow("network exception")
        << cloudState(Assist::Established, Major::NetworkFailure, Minor::NetworkException) << -1
        << QString();
    QTest::newRow("access failed")
        << cloudState(Assist::Established, Major::AccessFailure, Minor::FileNotInCloud) << -1
        << QString();
    QTest::newRow("update failed")
        << cloudState(Assist::Established, Major::UpdateFailedUploading, Minor::None) << -1
        << QString();
    QTest::newRow("updated") << cloudState(Assist::Established, Major::Synced, Minor::None) << -1
                             << QString();
    QTest::newRow("updating") << cloudState(Assist::Established, Major::Uploading, Minor::None)
                              << -1 << QString();
    QTest::newRow("to upload") << cloudState(Assist::Established, Major::Connecting,
                                             Minor::ReadyToUpload)
                               << -1 << QString();
    QTest::newRow("modified") << cloudState(Assist::Established, Major::Synced, Minor::None,
                                            Lock::None, false, true)
                              << -1 << QString();
    QTest::newRow("new version") << cloudState(Assist::Established, Major::NewerVersion,
                                               Minor::None)
                                 << -1 << QString();
    QTest::newRow("collaborating")
        << cloudState(Assist::Established, Major::Synced, Minor::None, Lock::CoEdited) << -1
        << QString();
    QTest::newRow("locked") << cloudState(Assist::Established, Major::Synced, Minor::None,
                                          Lock::LockedByNonPc)
                            << -1 << QString();
    QTest::newRow("offline") << cloudState(Assist::Established, Major::Offline, Minor::None) << -1
                             << QString();
    QTest::newRow("space full") << cloudState(Assist::Established, Major::Synced,
                                              Minor::CloudSpaceFull)
                                << -1 << QString();
    // 0 days ago is today, and checkTextShowsAtCap sets the time to 10:42, hence the expected
    // part.
    QTest::newRow("update time today")
        << cloudState(Assist::Established, Major::Synced, Minor::None) << 0
        << QStringLiteral("10:42");
    QTest::newRow("update date") << cloudState(Assist::Established, Major::Synced, Minor::None) << 3
                                 << QStringLiteral("07-11");
    // The full text is "vor 1 Monat aktualisiert"; only its beginning has to fit, and the last
    // word may be cut.
    QTest::newRow("months ago") << cloudState(Assist::Established, Major::Synced, Minor::None) << 45
                                << QStringLiteral("vor 1 Monat");
}

// German words are longer than the room the button has: each state text is
// worded so that it shows whole at a 12-pixel font, and where a text cannot,
// what informs comes first and shows. The tool tip (the host's view reads the
// text) and the accessible name keep the whole text.
void TestFileStateButtonDisplay::germanTextShowsWhatInforms() {
    QFETCH(KCAStateInfo, state);
    QFETCH(int, daysAgo);
    QFETCH(QString, informs);
    QFont font = parent->font();
    // Set in pixels, so that the width of the text does not depend on the screen's resolution.
    font.setPixelSize(12);
    checkTextShowsAtCap(QStringLiteral("de_DE"), font, state, daysAgo, informs);
}

void TestFileStateButtonDisplay::englishTextShowsWhole_data() {
    QTest::addColumn<KCAStateInfo>("state");
    QTest::addColumn<int>("daysAgo"); // of the update time; -1: none
    QTest::addColumn<QString>("text");

    QTest::newRow("querying") << cloudState(Assist::Querying, Major::Querying, Minor::None) << -1
                              << QStringLiteral("Querying");
    QTest::newRow("connecting") << cloudState(Assist::Established, Major::Connecting, Minor::None)
                                << -1 << QStringLiteral("Connecting");
    QTest::newRow("not uploaded") << cloudState(Assist::Established, Major::NotUploaded,
                                                Minor::None)
                                  << -1 << QStringLiteral("Not in cloud");
    QTest::newRow("conflict") << cloudState(Assist::Established, Major::Conflict, Minor::None) << -1
                              << QStringLiteral("In conflict");
    QTest::newRow("connection failure")
        << cloudState(Assist::Disconnected, Major::Synced, Minor::None) << -1
        << QStringLiteral("Unreachable");
    QTest::newRow("network exception")
        << cloudState(Assist::Established, Major::NetworkFailure, Minor::NetworkException) << -1
        << QStringLiteral("No network");
    QTest::newRow("access failed")
        << cloudState(Assist::Established, Major::AccessFailure, Minor::FileNotInCloud) << -1
        << QStringLiteral("No access");
    QTest::newRow("update failed")
        << cloudState(Assist::Established, Major::UpdateFailedUploading, Minor::None) << -1
        << QStringLiteral("Sync failed");
    QTest::newRow("updated") << cloudState(Assist::Established, Major::Synced, Minor::None) << -1
                             << QStringLiteral("Saved");
    QTest::newRow("updating") << cloudState(Assist::Established, Major::Uploading, Minor::None)
                              << -1 << QStringLiteral("Updating");
    QTest::newRow("to upload") << cloudState(Assist::Established, Major::Connecting,
                                             Minor::ReadyToUpload)
                               << -1 << QStringLiteral("To upload");
    QTest::newRow("modified") << cloudState(Assist::Established, Major::Synced, Minor::None,
                                            Lock::None, false, true)
                              << -1 << QStringLiteral("Modified");
    QTest::newRow("new version") << cloudState(Assist::Established, Major::NewerVersion,
                                               Minor::None)
                                 << -1 << QStringLiteral("New version");
    // The state itself is an ordinary synchronised one; -2 makes checkTextShowsAtCap set a history
    // id, which is what turns it into an old version.
    QTest::newRow("history version") << cloudState(Assist::Established, Major::Synced, Minor::None)
                                     << -2 << QStringLiteral("Old version");
    QTest::newRow("collaborating")
        << cloudState(Assist::Established, Major::Synced, Minor::None, Lock::CoEdited) << -1
        << QStringLiteral("Co-editing");
    QTest::newRow("locked") << cloudState(Assist::Established, Major::Synced, Minor::None,
                                          Lock::LockedByNonPc)
                            << -1 << QStringLiteral("Locked");
    QTest::newRow("offline") << cloudState(Assist::Established, Major::Offline, Minor::None) << -1
                             << QStringLiteral("Offline");
    QTest::newRow("space full") << cloudState(Assist::Established, Major::Synced,
                                              Minor::CloudSpaceFull)
                                << -1 << QStringLiteral("Cloud full");
    QTest::newRow("update time today")
        << cloudState(Assist::Established, Major::Synced, Minor::None) << 0
        << QStringLiteral("Saved 10:42");
    QTest::newRow("update date") << cloudState(Assist::Established, Major::Synced, Minor::None) << 3
                                 << QStringLiteral("Saved 07-11");
}

// At the platform's usual font every English state shows whole in the room
// the button is capped to, the way a button without the cap draws it.
void TestFileStateButtonDisplay::englishTextShowsWhole() {
    QFETCH(KCAStateInfo, state);
    QFETCH(int, daysAgo);
    QFETCH(QString, text);
    // The empty last argument demands that the whole text fits, for the rows with a time as well,
    // unlike the German ones.
    checkTextShowsAtCap(QStringLiteral("en_US"), QFont(QStringLiteral("DejaVu Sans"), 10), state,
                        daysAgo, QString());
    // A failed check in checkTextShowsAtCap returns only from that method, not from this one.
    // Without the condition one fault would be reported twice.
    if (!QTest::currentTestFailed())
        QCOMPARE(button->text(), text);
}

// Draws the state capped and uncapped and compares where the text (or the
// part that informs) lies; daysAgo -2 shows a history version.
void TestFileStateButtonDisplay::checkTextShowsAtCap(const QString& locale, const QFont& font,
                                                     const KCAStateInfo& state, int daysAgo,
                                                     const QString& informs) {
    hostplatform::setValue(QStringLiteral("dirs.resources"), QStringLiteral(VDR_RESOURCES_DIR));
    hostplatform::setValue(QStringLiteral("locale"), locale);
    // The locale is set above, before init, and the states are pushed below while the texts are
    // still loaded.
    QVERIFY(KCAUiHandler::instance()->init());
    pinnedNow = Noon;
    KCAUpdateTimeRefresher::setClockForTesting(pinnedClock);
    // Set on the parent so that both buttons inherit it, the one made further down included.
    parent->setFont(font);
    KCAStateRelatedItemInfo item = fileItem(QStringLiteral("c:\\a.docx"));
    // Zero is a valid value and means today. The negative markers leave the time unset.
    if (daysAgo >= 0)
        item.newCloudVersionTime =
            secondsOf(QDateTime(Noon.date().addDays(-daysAgo), QTime(10, 42)));
    if (daysAgo == -2)
        item.historyId = QStringLiteral("h-7");
    // The reference: same parent, font and state, but later freed of the width limit, so it draws
    // the text in full.
    auto* wide = new KCAFileStateButton(parent, 1);
    for (KCAFileStateButton* b : {button, wide}) {
        b->show();
        b->stateRelatedItem()->notifyStateChanged(state, item, QJsonObject());
    }
    // Both buttons have their texts by now. Ending the handler here, ahead of the checks, means
    // that a failing one does not leave it initialised.
    KCAUiHandler::instance()->uninit();
    const QString text = button->text();
    QVERIFY(!text.isEmpty());
    QVERIFY2(text != QCoreApplication::translate("zizuredarazar::KCAFileStateButton", "Updated") ||
                 daysAgo < 0,
             "no update-time text");
    // As wide as the button allows itself to be, which is the most room its text can get.
    button->resize(button->maximumWidth(), 24);
    wide->setMaximumWidth(600);
    wide->resize(600, 24);

    // Where the text lies in the whole text, drawn after the icon area.
    const QFontMetrics metrics(button->font());
    // The icon area of 24 pixels and a gap of 4, so the text starts at 28.
    const int textLeft = 24 + 4;
    int from = textLeft;
    int to = textLeft + metrics.horizontalAdvance(text);
    if (!informs.isEmpty()) {
        const int at = text.indexOf(informs);
        QVERIFY2(at >= 0, qPrintable(text));
        // The width of what stands before the informing part. In "vor 1 Monat aktualisiert" the
        // part starts at index 0, so from stays 28 and to is 28 plus the width of "vor 1 Monat".
        from = textLeft + metrics.horizontalAdvance(text.left(at));
        to = textLeft + metrics.horizontalAdvance(text.left(at + informs.size()));
    }
    // Checked before the pixels: past the button's edge there is nothing to compare, and the
    // message tells by how much the text is too long.
    QVERIFY2(to <= button->width(),
             qPrintable(QStringLiteral("\"%1\" ends at %2 in a button %3 wide")
                            .arg(text)
                            .arg(to)
                            .arg(button->width())));
    const QRect area(from, 0, to - from, 24);
    // Equal pixels over this area mean that the limited button neither shortened nor shifted the
    // text there. Differences to the right of it are allowed.
    QCOMPARE(button->grab(area).toImage(), wide->grab(area).toImage());

    QCOMPARE(button->text(), wide->text());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    QVERIFY(accessible);
    // The accessible name has to be the whole text, even where the drawn one is cut.
    QCOMPARE(accessible->text(QAccessible::Name), text);
}

void TestFileStateButtonDisplay::iconPath_data() {
    QTest::addColumn<bool>("syncAssist");
    QTest::addColumn<bool>("style2024");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("path");

    const QString dir = QStringLiteral(":icons_svg/16x16/cloud_sync_kca_");
    // A type whose icon has one base name. Sync assist adds a suffix to it, and style 2024 leaves
    // it alone.
    struct Plain {
        int type;
        QString name;
    };
    for (const Plain& p :
         {Plain{DisplayType::Querying, QStringLiteral("query")},
          Plain{DisplayType::Conflict, QStringLiteral("conflict")},
          Plain{DisplayType::Error, QStringLiteral("error")},
          Plain{DisplayType::Synced, QStringLiteral("ready")},
          Plain{DisplayType::Uploading, QStringLiteral("base")},
          Plain{DisplayType::Downloading, QStringLiteral("base")},
          Plain{DisplayType::HistoryVersion, QStringLiteral("history")},
          Plain{DisplayType::Collaborating, QStringLiteral("collab")},
          Plain{DisplayType::Locked, QStringLiteral("lock")},
          Plain{DisplayType::Offline, QStringLiteral("offline")},
          Plain{DisplayType::SpaceFull, QStringLiteral("update_overspacefullmac")}}) {
        // Three rows for each type: the plain name, the "_2023" name with sync assist, and the
        // plain name again with style 2024 alone.
        QTest::addRow("%d classic", p.type)
            << false << false << p.type << dir + p.name + QStringLiteral(".svg");
        QTest::addRow("%d sync assist", p.type)
            << true << false << p.type << dir + p.name + QStringLiteral("_2023.svg");
        QTest::addRow("%d 2024 style", p.type)
            << false << true << p.type << dir + p.name + QStringLiteral(".svg");
    }
    // Types 2 and 8 are written out one by one because style 2024 gives them artwork of their own.
    QTest::newRow("2 classic") << false << false << int(DisplayType::NotUploaded)
                               << dir + QStringLiteral("local.svg");
    QTest::newRow("2 sync assist")
        << true << false << int(DisplayType::NotUploaded) << dir + QStringLiteral("local_2023.svg");
    QTest::newRow("2 2024 style") << false << true << int(DisplayType::NotUploaded)
                                  << dir + QStringLiteral("not_uploaded.svg");
    // With both switches on, style 2024 wins, and its icon takes no "_2023" suffix.
    QTest::newRow("2 2024 style and sync assist") << true << true << int(DisplayType::NotUploaded)
                                                  << dir + QStringLiteral("not_uploaded.svg");
    QTest::newRow("8 classic") << false << false << int(DisplayType::NeedsUpdate)
                               << dir + QStringLiteral("update.svg");
    QTest::newRow("8 sync assist") << true << false << int(DisplayType::NeedsUpdate)
                                   << dir + QStringLiteral("update_2023.svg");
    // Here the 2024 artwork replaces the suffix instead of the base name, and again it wins over
    // sync assist.
    QTest::newRow("8 2024 style and sync assist")
        << true << true << int(DisplayType::NeedsUpdate) << dir + QStringLiteral("update_2024.svg");
    QTest::newRow("0 takes type 2's icon")
        << true << false << int(DisplayType::None) << dir + QStringLiteral("local_2023.svg");
}

void TestFileStateButtonDisplay::iconPath() {
    QFETCH(bool, syncAssist);
    QFETCH(bool, style2024);
    QFETCH(int, type);
    QFETCH(QString, path);
    applySwitches(Switches{syncAssist, false, style2024});
    QCOMPARE(KCAFileStateButton::iconPathForType(type), path);
    // A path can match the table and still name artwork that was not built into the resources, so
    // its existence is checked too.
    QVERIFY2(QFile::exists(path), qPrintable(path));
}

// The skin icon column is the file name from iconPath_data() without directory and extension. The
// rows cover a plain name, the sync assist suffix and both 2024 variants.
void TestFileStateButtonDisplay::skinIconIsSetOnTheButton_data() {
    QTest::addColumn<bool>("syncAssist");
    QTest::addColumn<bool>("style2024");
    QTest::addColumn<KCAStateInfo>("state");
    QTest::addColumn<QString>("skinIcon");

    QTest::newRow("classic") << false << false
                             << cloudState(Assist::Established, Major::Conflict, Minor::None)
                             << QStringLiteral("cloud_sync_kca_conflict");
    QTest::newRow("sync assist") << true << false
                                 << cloudState(Assist::Established, Major::Synced, Minor::None)
                                 << QStringLiteral("cloud_sync_kca_ready_2023");
    QTest::newRow("2024 style, not uploaded")
        << false << true << cloudState(Assist::Established, Major::NotUploaded, Minor::None)
        << QStringLiteral("cloud_sync_kca_not_uploaded");
    QTest::newRow("2024 style and sync assist, modified")
        << true << true
        << cloudState(Assist::Established, Major::Synced, Minor::None, Lock::None, false, true)
        << QStringLiteral("cloud_sync_kca_update_2024");
}

void TestFileStateButtonDisplay::skinIconIsSetOnTheButton() {
    QFETCH(bool, syncAssist);
    QFETCH(bool, style2024);
    QFETCH(KCAStateInfo, state);
    QFETCH(QString, skinIcon);
    // Before the push, because the switches decide which icon name the state asks for.
    applySwitches(Switches{syncAssist, false, style2024});
    hostplatform::setValue(QStringLiteral("dirs.resources"), QStringLiteral(VDR_RESOURCES_DIR));
    QVERIFY(KCAUiHandler::instance()->init());

    show(QStringLiteral("c:\\a.docx"), state);

    // The skin is asked by the base name of the state's icon path.
    const QIcon expected = KDrawHelper::loadIcon(skinIcon, button, -1);
    KCAUiHandler::instance()->uninit();
    // Without this, a skin that lacks the icon would give two empty images, and the comparison
    // below would pass.
    QVERIFY(!expected.isNull());
    // The skin's icon is on the button, so no fallback is painted in its place.
    QVERIFY(!button->icon().isNull());
    // QIcon has no comparison of its own, so both are rendered at 16 by 16 and compared as images.
    QCOMPARE(button->icon().pixmap(QSize(16, 16)).toImage(),
             expected.pixmap(QSize(16, 16)).toImage());
}

namespace {
// Counts the layout requests a widget receives.
class LayoutRequestCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::LayoutRequest)
            ++count;
        // Lets the event through: the parent still lays itself out, and the counter only watches.
        return false;
    }
};
} // namespace

// Pushing the same state twice must not cost a new layout or a new icon. The third push, with
// another state, proves that the counter and the icon key would have noticed one.
void TestFileStateButtonDisplay::repeatedStateKeepsTheLayout() {
    hostplatform::setValue(QStringLiteral("dirs.resources"), QStringLiteral(VDR_RESOURCES_DIR));
    QVERIFY(KCAUiHandler::instance()->init());
    auto* layout = new QHBoxLayout(parent);
    // Inside a layout, a change in the button's size needs reaches the parent as a LayoutRequest
    // event, which is what the counter sees.
    layout->addWidget(button);
    parent->show();
    show(QStringLiteral("c:\\a.docx"),
         cloudState(Assist::Established, Major::Conflict, Minor::None));
    // Layout requests are posted, not sent at once. Those of the first state are worked off here,
    // before the counter goes on.
    QCoreApplication::processEvents();
    const qint64 iconKey = button->icon().cacheKey();
    LayoutRequestCounter counter;
    parent->installEventFilter(&counter);

    show(QStringLiteral("c:\\a.docx"),
         cloudState(Assist::Established, Major::Conflict, Minor::None));
    QCoreApplication::processEvents();
    // Read after the event loop has run, for the same reason: a request posted by the second push
    // would only arrive there.
    QCOMPARE(counter.count, 0);
    QCOMPARE(button->icon().cacheKey(), iconKey);

    // Another icon is put on and the row is laid out again.
    show(QStringLiteral("c:\\a.docx"),
         cloudState(Assist::Established, Major::NewerVersion, Minor::None));
    QCoreApplication::processEvents();
    QVERIFY(counter.count > 0);
    QVERIFY(button->icon().cacheKey() != iconKey);
    parent->removeEventFilter(&counter);
    KCAUiHandler::instance()->uninit();
}

void TestFileStateButtonDisplay::fallbackPixmapWhenSkinLacksIcon() {
    // No sub-package registered: the skin has none of the module's icons.
    show(QStringLiteral("c:\\a.docx"),
         cloudState(Assist::Established, Major::Conflict, Minor::None));
    // The button does not store the fallback as its icon; it paints it. That is why the rest of
    // the test compares pixels.
    QVERIFY(button->icon().isNull());

    // The resource artwork itself, at the icon size, painted as a button with
    // that icon paints it.
    const QPixmap expected = KCAFileStateButton::renderSvgPixmap(
        QStringLiteral(":icons_svg/16x16/cloud_sync_kca_conflict.svg"), QSize(16, 16));
    QCOMPARE(expected.size(), QSize(16, 16));
    // Carries the expected pixmap as a real icon and copies each property that affects the
    // drawing, so only the source of the icon differs between the two.
    auto* twin = new KCAFileStateButton(parent, 1);
    twin->setIcon(QIcon(expected));
    twin->setText(button->text());
    twin->setButtonStyle(button->buttonStyle());
    twin->setToolButtonStyle(button->toolButtonStyle());
    twin->resize(button->size());
    QCOMPARE(lookOf(button), lookOf(twin));
    // Not a button without any icon.
    twin->setIcon(QIcon());
    // The cross-check: with its icon taken away the twin must look different. Otherwise the
    // equality above would also hold if neither button had painted an icon.
    QVERIFY(lookOf(button) != lookOf(twin));
}

void TestFileStateButtonDisplay::renderSvgPixmapOfMissingFileIsNull() {
    // A missing file gives a null pixmap and not a blank one of the requested size, so a caller
    // can tell that there is nothing to draw.
    QVERIFY(KCAFileStateButton::renderSvgPixmap(QStringLiteral(":icons_svg/16x16/none.svg"),
                                                QSize(16, 16))
                .isNull());
    const QPixmap scaled = KCAFileStateButton::renderSvgPixmap(
        QStringLiteral(":icons_svg/16x16/cloud_sync_kca_ready.svg"), QSize(32, 32));
    // The size is the one asked for, here twice that of the 16 by 16 artwork, not the artwork's
    // own.
    QCOMPARE(scaled.size(), QSize(32, 32));
}

void TestFileStateButtonDisplay::stateChangeIsAnnounced() {
    AccessibilityRecorder recorder;
    parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent));
    // Showing the window can cause announcements of its own; clearing after it is exposed leaves
    // only those of the state change.
    recorder.clear();
    show(QStringLiteral("c:\\a.docx"),
         cloudState(Assist::Established, Major::Conflict, Minor::None));
    // Looks for the new text among the names announced for this button, so further announcements
    // do not matter.
    QVERIFY(recorder.namesAnnounced(button).contains(QStringLiteral("Is In Conflict")));
}

// The generated moc file is included below because the test class, with its Q_OBJECT, is defined
// in this source file and not in a header.
VDR_TEST_MAIN(TestFileStateButtonDisplay)
#include "tst_filestatebuttondisplay.moc"
