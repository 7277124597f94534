/*
 * Checks what one click on the state button makes the module ask of its host, given the file's
 * state, the feature switches and the host's answers. Each test pushes a state through the
 * notification interface, clears the journals, clicks, and compares the recorded control calls as
 * an ordered list. Telemetry events and log lines are checked beside them, since they can report a
 * different state from the one shown. The host object is shared by all tests, and init() restores
 * it before each run. The last test reads the log file itself instead of the journals.
 */
#include "clickfixture.h"
#include "common/testmain.h"

#include <QDir>
#include <QFile>

#include <algorithm>

using namespace vdrtest;

namespace {

const QString kPath = QStringLiteral("C:/Docs/Report.DOCX");
// The form in which the module keeps and reports a path. kPath has capitals on purpose, so a
// comparison with this constant fails if the path is passed on as it was given.
const QString kStoredPath = QDir::toNativeSeparators(kPath.toLower());
const char kDoAction[] = "zizuredarazar::KCAFileStateBtnActionHandler::doAction";
const char kReplace[] =
    "zizuredarazar::KCAFileStateBtnActionHandler::_replaceByCloudStateBeforeChecking";

// Journal lines of the recording controls.
QString viewAsked() {
    return QStringLiteral("PanelControl::buttonView");
}
QString btnClicked() {
    return QStringLiteral("ButtonView::notify btnClicked {}");
}
// Panel type 1 is told apart by its contentType, and the number after M is the major state handed
// to the view: content("TypeVersion", 6) ends in M6.
QString content(const char* name, int major) {
    return QStringLiteral("ButtonView::showPanel 1 {\"contentType\":\"%1\"} M%2")
        .arg(QLatin1String(name))
        .arg(major);
}
// For panels opened with empty data: panel(5, 7) gives "ButtonView::showPanel 5 {} M7".
QString panel(int type, int major) {
    return QStringLiteral("ButtonView::showPanel %1 {} M%2").arg(type).arg(major);
}
QString fileClicked(const char* button = "button") {
    return QStringLiteral("ActionControl::onFileClicked %1 %2")
        .arg(QLatin1String(button), kStoredPath);
}
QString versionClicked() {
    return QStringLiteral("PanelControl::versionClicked %1 0").arg(kStoredPath);
}
QString useVersionPanel() {
    return QStringLiteral("CloudDataControl::useVersionPanel");
}

// What every handled click starts with: the guard's view, then the announcement.
QStringList handled(const QStringList& calls) {
    // A further viewAsked() in a row's own list is the panel's separate request for the view.
    // handled({}) therefore means that the click was announced and nothing else followed.
    return QStringList{viewAsked(), btnClicked()} + calls;
}

} // namespace

class ClickActionsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void clickRules_data();
    void clickRules();
    void queryReplacement_data();
    void queryReplacement();
    void incompleteHostEndsClickSilently_data();
    void incompleteHostEndsClickSilently();
    void missingViewForPanelStillReports();
    void clickAfterRemovalActsOnWhatTheButtonShows();
    void outsideTextCannotForgeLogLines_data();
    void outsideTextCannotForgeLogLines();

private:
    RecordingHost host;
};

// Runs once for the class; the module stays started across all the tests.
void ClickActionsTest::initTestCase() {
    startModule(host);
}

// Qt Test calls this before each data row, not just before each test function, so a row that takes
// a control away or withholds the view does not affect the next one.
void ClickActionsTest::init() {
    setPanelControl(&host.panel);
    setActionControl(&host.action);
    setCloudDataContorl(&host.cloud);
    host.panel.giveView = true;
    host.cloud.versionPanel = false;
    // Cleared so that a panel check cannot pass on the item left by an earlier row.
    host.panel.view.lastItem = {};
    applySwitches({});
    // Last, so that nothing done while restoring the host counts towards the test.
    clearJournals(host);
}

// The number that opens a row's name is the rank of the rule it covers. Where a state fits two
// rules the lower number wins, which the "wins over" rows check: a newer version with a PC lock
// fits 3 and 4, and is handled by 3.
void ClickActionsTest::clickRules_data() {
    QTest::addColumn<QJsonObject>("state"); // empty: no state has arrived for the file
    QTest::addColumn<QString>("historyId");
    QTest::addColumn<bool>("newStyle");
    QTest::addColumn<bool>("conflictPrompt");
    QTest::addColumn<bool>("versionPanel");
    QTest::addColumn<QStringList>("calls");

    const QString noHistory;
    // clang-format off
    QTest::newRow("1 history wins over conflict, lock and new")
        << stateObject(Assist::Established, Major::Conflict, Minor::None, Lock::LockedByPc, true, true)
        << "h-7" << true << false << true
        << handled({viewAsked(), content("TypeVersion", Major::Conflict)});
    // The prompt is on, so without the history id this state would show TypeQuerying.
    QTest::newRow("1 history wins over a query")
        << stateObject(Assist::Querying, Major::Querying, Minor::None)
        << "h-7" << false << true << false
        << handled({viewAsked(), content("TypeVersion", Major::Querying)});
    // Being new also comes before the newer version: with the version panel on, rule 3 would have
    // opened panel 3 here.
    QTest::newRow("2 new, new style")
        << stateObject(Assist::Established, Major::NewerVersion, Minor::None, Lock::None, true)
        << noHistory << true << false << true
        << handled({viewAsked(), panel(5, Major::NewerVersion)});
    // With the new style off the same rule opens no panel and passes the click to the host's
    // action control.
    QTest::newRow("2 new, old style")
        << stateObject(Assist::Established, Major::NotUploaded, Minor::NotUploadedPlain, Lock::None, true)
        << noHistory << false << false << false
        << handled({fileClicked()});
    // The host hears of the version click first and is then asked whether it uses the version
    // panel. Its answer picks the ending: panel 3 here, onFileClicked in the next row.
    QTest::newRow("3 newer version, version panel")
        << stateObject(Assist::Established, Major::NewerVersion, Minor::None)
        << noHistory << false << false << true
        << handled({versionClicked(), useVersionPanel(), viewAsked(), panel(3, Major::NewerVersion)});
    QTest::newRow("3 conflict, no version panel")
        << stateObject(Assist::Established, Major::Conflict, Minor::None)
        << noHistory << true << false << false
        << handled({versionClicked(), useVersionPanel(), fileClicked()});
    // The lock alone would have shown TypeLock.
    QTest::newRow("3 newer version wins over a lock")
        << stateObject(Assist::Established, Major::NewerVersion, Minor::None, Lock::LockedByPc)
        << noHistory << false << false << false
        << handled({versionClicked(), useVersionPanel(), fileClicked()});
    // Without the lock this state would reach onNotUploadedClicked by rule 11.
    QTest::newRow("4 not uploaded, mobile lock")
        << stateObject(Assist::Established, Major::NotUploaded, Minor::NotUploadedPlain, Lock::LockedByNonPc)
        << noHistory << false << false << false
        << handled({viewAsked(), content("TypeLock", Major::NotUploaded)});
    // Connecting with minor state 501 does nothing by itself, as a later row shows; the lock is
    // what brings up the panel.
    QTest::newRow("4 connecting, lock 4")
        << stateObject(Assist::Established, Major::Connecting, 501, Lock::LockedOther)
        << noHistory << false << false << false
        << handled({viewAsked(), content("TypeLock", Major::Connecting)});
    QTest::newRow("4 co-edited wins over modified")
        << stateObject(Assist::Established, Major::Synced, Minor::None, Lock::CoEdited, false, true)
        << noHistory << true << false << false
        << handled({viewAsked(), content("TypeLock", Major::Synced)});
    // The lock is ignored and the click goes on to the synchronised rule, so a lock type outside
    // the handled ones does not block the button.
    QTest::newRow("4 unknown lock type is no lock")
        << stateObject(Assist::Established, Major::Synced, Minor::None, 5)
        << noHistory << false << false << false
        << handled({viewAsked(), content("TypeVersion", Major::Synced)});
    // The modified flag decides, not the major state: without it Synced shows TypeVersion.
    QTest::newRow("5 modified, new style")
        << stateObject(Assist::Established, Major::Synced, Minor::None, Lock::None, false, true)
        << noHistory << true << false << false
        << handled({viewAsked(), panel(6, Major::Synced)});
    // The space-full minor state would lead to rule 10, but unsaved changes are dealt with first.
    QTest::newRow("5 modified wins over space full, old style")
        << stateObject(Assist::Established, Major::Synced, Minor::CloudSpaceFull, Lock::None, false, true)
        << noHistory << false << false << false
        << handled({QStringLiteral("ActionControl::onModifiedClicked")});
    // The minor state makes the difference: the same major state with 501 leads to no action.
    QTest::newRow("6 ready to upload")
        << stateObject(Assist::Established, Major::Connecting, Minor::ReadyToUpload)
        << noHistory << true << true << false
        << handled({fileClicked()});
    // The prompt is on, which shows that a connecting file is not taken for a querying one.
    QTest::newRow("5 connecting falls through to nothing")
        << stateObject(Assist::Established, Major::Connecting, 501)
        << noHistory << false << true << false
        << handled({});
    // A running transfer and a waiting one, in the next row, share the content of the synchronised
    // state; only the major state passed along tells the view which it is.
    QTest::newRow("7 uploading")
        << stateObject(Assist::Established, Major::Uploading, Minor::None)
        << noHistory << false << false << false
        << handled({viewAsked(), content("TypeVersion", Major::Uploading)});
    QTest::newRow("7 download waiting, second kind")
        << stateObject(Assist::Established, Major::DownloadWaitingOther, Minor::None)
        << noHistory << false << false << false
        << handled({viewAsked(), content("TypeVersion", Major::DownloadWaitingOther)});
    // This failure and the failed update below both end in TypeError, whatever their minor states.
    QTest::newRow("8 network failure")
        << stateObject(Assist::Established, Major::NetworkFailure, Minor::NetworkConnectionFailure)
        << noHistory << false << false << false
        << handled({viewAsked(), content("TypeError", Major::NetworkFailure)});
    QTest::newRow("8 update failed")
        << stateObject(Assist::Established, Major::UpdateFailed, Minor::PermissionDenied)
        << noHistory << false << false << false
        << handled({viewAsked(), content("TypeError", Major::UpdateFailed)});
    // The assist state alone is enough for the error, even though the major state says Synced.
    QTest::newRow("9 query failed wins over synchronised")
        << stateObject(Assist::Disconnected, Major::Synced, Minor::None)
        << noHistory << false << false << false
        << handled({viewAsked(), content("TypeError", Major::Synced)});
    QTest::newRow("10 space full")
        << stateObject(Assist::Established, Major::Synced, Minor::CloudSpaceFull)
        << noHistory << false << false << false
        << handled({viewAsked(), content("TypeSyncedByOverSpaceFullMac", Major::Synced)});
    // The new style is on here and off in the row for lock type 5, with the same content, so the
    // switch does not matter to this rule.
    QTest::newRow("10 synchronised")
        << stateObject(Assist::Established, Major::Synced, Minor::None)
        << noHistory << true << false << false
        << handled({viewAsked(), content("TypeVersion", Major::Synced)});
    // The same panel as for a new document, although the new flag is not set.
    QTest::newRow("11 not uploaded, new style")
        << stateObject(Assist::Established, Major::NotUploaded, 301)
        << noHistory << true << false << false
        << handled({viewAsked(), panel(5, Major::NotUploaded)});
    // In the old style the minor state selects the callback: the plain value goes to
    // onNotUploadedClicked, while 301 in the next row goes to onNotUploadedOtherClicked.
    QTest::newRow("11 not uploaded 300, old style")
        << stateObject(Assist::Established, Major::NotUploaded, Minor::NotUploadedPlain)
        << noHistory << false << false << false
        << handled({QStringLiteral("ActionControl::onNotUploadedClicked true")});
    QTest::newRow("11 not uploaded other, old style")
        << stateObject(Assist::Established, Major::NotUploaded, 301)
        << noHistory << false << false << false
        << handled({QStringLiteral("ActionControl::onNotUploadedOtherClicked")});
    // The conflict prompt switch decides whether a query has anything to show; with it off, in the
    // next row, the click ends after the announcement.
    QTest::newRow("12 querying, prompt on")
        << stateObject(Assist::Established, Major::Querying, Minor::None)
        << noHistory << false << true << false
        << handled({viewAsked(), content("TypeQuerying", Major::Querying)});
    QTest::newRow("12 querying, prompt off")
        << stateObject(Assist::Established, Major::Querying, Minor::None)
        << noHistory << false << false << false
        << handled({});
    // Querying can come from the assist state as well as from the major one. Offline alone would
    // have gone to onFileClicked.
    QTest::newRow("12 assist 1 wins over offline")
        << stateObject(Assist::Querying, Major::Offline, Minor::None)
        << noHistory << false << true << false
        << handled({viewAsked(), content("TypeQuerying", Major::Offline)});
    // A file without a state is handled as a query, and the view is given the default major state.
    QTest::newRow("12 no state yet, prompt on")
        << QJsonObject() << noHistory << false << true << false
        << handled({viewAsked(), content("TypeQuerying", Major::None)});
    QTest::newRow("12 no state yet, prompt off")
        << QJsonObject() << noHistory << true << false << true
        << handled({});
    // The prompt is on and must not matter, as neither part of this state is a query.
    QTest::newRow("13 offline")
        << stateObject(Assist::Established, Major::Offline, Minor::None)
        << noHistory << false << true << false
        << handled({fileClicked()});
    // All switches are on, so nothing but the unmatched major state can be the reason that no
    // action follows.
    QTest::newRow("14 meaningless major state")
        << stateObject(Assist::Established, 8, Minor::None) << noHistory << true << true << true
        << handled({});
    // clang-format on
}

void ClickActionsTest::clickRules() {
    QFETCH(QJsonObject, state);
    QFETCH(QString, historyId);
    QFETCH(bool, newStyle);
    QFETCH(bool, conflictPrompt);
    QFETCH(bool, versionPanel);
    QFETCH(QStringList, calls);

    applySwitches({newStyle, conflictPrompt});
    host.cloud.versionPanel = versionPanel;
    ClickedFile file(kPath);
    QJsonObject itemInfo;
    // Without a history id the key is left out of the item info instead of being sent with an
    // empty value.
    if (!historyId.isEmpty())
        itemInfo.insert(QStringLiteral("historyId"), historyId);
    file.push(itemInfo, state);
    // The push writes a log line of its own; clearing here leaves the click's traces alone in the
    // journals.
    clearJournals(host);

    file.click();

    // The whole list is compared in order, so an extra, missing or reordered call fails the row.
    QCOMPARE(host.journal.calls, calls);
    const bool panelShown = std::any_of(calls.begin(), calls.end(), [](const QString& c) {
        return c.startsWith(QLatin1String("ButtonView::showPanel"));
    });
    // Rows that open no panel hand no item to the view, so there is nothing to compare.
    if (panelShown) {
        QCOMPARE(host.panel.view.lastItem.filePath, kStoredPath);
        QCOMPARE(host.panel.view.lastItem.historyId, historyId);
    }
    // These hold for the rows that lead to no action too: a handled click is reported once and
    // logged once.
    QCOMPARE(clickEvents().size(), 1);
    QCOMPARE(logLinesOf(QLatin1String(kDoAction)).size(), 1);
}

// A click may carry the state the file had before the current query. If the shown state is a query
// and that object is complete, the rules run on the earlier state: 2|4|0 with 2|6|0 supplied
// behaves as synchronised.
void ClickActionsTest::queryReplacement_data() {
    QTest::addColumn<QJsonObject>("state");
    QTest::addColumn<QJsonValue>("before"); // undefined: the key is left out
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("reportedState"); // assist|major|minor of the telemetry
    QTest::addColumn<QStringList>("replaceLog");

    // clang-format off
    QTest::newRow("query acts on the earlier synchronised state")
        << stateObject(Assist::Established, Major::Querying, Minor::None)
        << QJsonValue(cloudStateObject(Assist::Established, Major::Synced, Minor::None))
        << handled({viewAsked(), content("TypeVersion", Major::Synced)})
        << "2|6|0" << QStringList{QStringLiteral("has replace, cloudState=2|6|0")};
    // The replacement goes through all the rules, not just those that open a panel: 2|10|0 is
    // handled as a conflict.
    QTest::newRow("query acts on an earlier conflict")
        << stateObject(Assist::Established, Major::Querying, Minor::None)
        << QJsonValue(cloudStateObject(Assist::Established, Major::Conflict, Minor::None))
        << handled({versionClicked(), useVersionPanel(), fileClicked()})
        << "2|10|0" << QStringList{QStringLiteral("has replace, cloudState=2|10|0")};
    // Only the presence of the three keys is required, not their type. The string "2" reads as 0,
    // giving 0|6|600, and the minor state 600 then selects the space-full content.
    QTest::newRow("values that are not numbers count as 0")
        << stateObject(Assist::Established, Major::Querying, Minor::None)
        << QJsonValue(QJsonObject{{QStringLiteral("assistState"), QStringLiteral("2")},
                                  {QStringLiteral("majorState"), 6},
                                  {QStringLiteral("minorState"), 600}})
        << handled({viewAsked(), content("TypeSyncedByOverSpaceFullMac", Major::Synced)})
        << "0|6|600" << QStringList{QStringLiteral("has replace, cloudState=0|6|600")};
    // Replacement is all or nothing: with one key missing the two others are not used either, and
    // the query state 2|4|0 stays.
    QTest::newRow("object without minorState replaces nothing")
        << stateObject(Assist::Established, Major::Querying, Minor::None)
        << QJsonValue(QJsonObject{{QStringLiteral("assistState"), 2}, {QStringLiteral("majorState"), 6}})
        << handled({viewAsked(), content("TypeQuerying", Major::Querying)})
        << "2|4|0" << QStringList();
    // The text looks like the logged form of a state but is not parsed.
    QTest::newRow("value that is no object replaces nothing")
        << stateObject(Assist::Established, Major::Querying, Minor::None)
        << QJsonValue(QStringLiteral("2|6|0"))
        << handled({viewAsked(), content("TypeQuerying", Major::Querying)})
        << "2|4|0" << QStringList();
    // An undefined value tells the test to leave the parameter out.
    QTest::newRow("no earlier state given")
        << stateObject(Assist::Established, Major::Querying, Minor::None)
        << QJsonValue(QJsonValue::Undefined)
        << handled({viewAsked(), content("TypeQuerying", Major::Querying)})
        << "2|4|0" << QStringList();
    // The given state would have led to onNotUploadedClicked; the synchronised file ignores it.
    QTest::newRow("only a query state is replaced")
        << stateObject(Assist::Established, Major::Synced, Minor::None)
        << QJsonValue(cloudStateObject(Assist::Established, Major::NotUploaded, Minor::NotUploadedPlain))
        << handled({viewAsked(), content("TypeVersion", Major::Synced)})
        << "2|6|0" << QStringList();
    // clang-format on
}

void ClickActionsTest::queryReplacement() {
    QFETCH(QJsonObject, state);
    QFETCH(QJsonValue, before);
    QFETCH(QStringList, calls);
    QFETCH(QString, reportedState);
    QFETCH(QStringList, replaceLog);

    // Old style with the prompt on, so a query that was not replaced shows up as a TypeQuerying
    // panel instead of as no action at all.
    applySwitches({false, true});
    ClickedFile file(kPath);
    file.push({}, state);
    clearJournals(host);
    QJsonObject params;
    if (!before.isUndefined())
        params.insert(QStringLiteral("cloudStateBeforeChecking"), before);

    file.click(params);

    QCOMPARE(host.journal.calls, calls);
    const QJsonObject cloud = state.value(QLatin1String("cloudState")).toObject();
    const QString shownState = QStringLiteral("%1|%2|%3")
                                   .arg(cloud.value(QLatin1String("assistState")).toInt())
                                   .arg(cloud.value(QLatin1String("majorState")).toInt())
                                   .arg(cloud.value(QLatin1String("minorState")).toInt());
    // This line has the state as it was pushed, even when the click acts on another: in the first
    // row the log says 2|4|0 while the telemetry below says 2|6|0.
    QCOMPARE(
        logLinesOf(QLatin1String(kDoAction)),
        QStringList{QStringLiteral("filePath=%1, cloudState=%2").arg(kStoredPath, shownState)});
    QCOMPARE(logLinesOf(QLatin1String(kReplace)), replaceLog);
    const QList<hostplatform::DcEvent> events = clickEvents();
    QCOMPARE(events.size(), 1);
    const QHash<QString, QString>& p = events.first().params;
    QCOMPARE(
        QStringList({p.value(QStringLiteral("assiststate")), p.value(QStringLiteral("majorstate")),
                     p.value(QStringLiteral("minorstate"))})
            .join(QLatin1Char('|')),
        reportedState);
    // The state manager's own record keeps the query state.
    QJsonObject report;
    // The replacement serves the one click only; written back to the record, it would hide the
    // query that is still going on.
    QVERIFY(getStateMgrInfo(kPath, report));
    QCOMPARE(report.value(QLatin1String("cloudState")).toObject(), cloud);
}

// The calls column shows how far the checks get. Without an item, a widget or a panel control the
// click ends before a view is requested; in the other rows it ends after that request. btnClicked
// appears in none of them, so an incomplete host is not even told of the click.
void ClickActionsTest::incompleteHostEndsClickSilently_data() {
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("null item") << "item" << QStringList();
    QTest::newRow("item of an object that is no widget") << "widget" << QStringList();
    QTest::newRow("no panel control") << "panelControl" << QStringList();
    QTest::newRow("no button view") << "view" << QStringList{viewAsked()};
    QTest::newRow("no action control") << "actionControl" << QStringList{viewAsked()};
    QTest::newRow("no cloud data control") << "cloudDataControl" << QStringList{viewAsked()};
}

void ClickActionsTest::incompleteHostEndsClickSilently() {
    QFETCH(QString, missing);
    QFETCH(QStringList, calls);

    // A state whose click would show a panel and post telemetry.
    ClickedFile file(kPath);
    file.push({{QStringLiteral("fileId"), QStringLiteral("f-1")}},
              stateObject(Assist::Established, Major::Synced, Minor::None));
    QObject notAWidget;
    // Owned by notAWidget. Its relatedWidget() is null because the related object is not of a
    // widget type.
    auto* itemOfObject = new zizuredarazar::KCAStateRelatedItem(&notAWidget);
    // Gives this item a file as well, so that the missing widget is the only thing that can end
    // its click.
    getNotifyReceiverObj()->updateStateMgrInfo(&notAWidget, kPath,
                                               {{QStringLiteral("filePath"), kPath}}, {}, {});
    if (missing == QLatin1String("panelControl"))
        setPanelControl(nullptr);
    if (missing == QLatin1String("view"))
        host.panel.giveView = false;
    if (missing == QLatin1String("actionControl"))
        setActionControl(nullptr);
    if (missing == QLatin1String("cloudDataControl"))
        setCloudDataContorl(nullptr);
    clearJournals(host);

    zizuredarazar::KCAStateRelatedItem* item = file.item;
    if (missing == QLatin1String("item"))
        item = nullptr;
    if (missing == QLatin1String("widget"))
        item = itemOfObject;
    // Called directly because ClickedFile::click() can pass only the file's own item, and two of
    // the rows need another or none.
    zizuredarazar::KCAOptControl::instance()->dispatchAction(1, item, {});

    QCOMPARE(host.journal.calls, calls);
    QVERIFY(clickEvents().isEmpty());
    QVERIFY(logLinesOf(QLatin1String(kDoAction)).isEmpty());
}

void ClickActionsTest::missingViewForPanelStillReports() {
    // The host gives the view for the guard and the announcement, not for the panel.
    struct FirstViewOnly : RecordingPanelControl {
        using RecordingPanelControl::RecordingPanelControl;
        zizuredarazar::IKCAButtonView* buttonView(QPointer<QWidget> button) override {
            // The base class records the request and answers it before giveView is turned off, so
            // the first caller receives the view and later ones do not.
            zizuredarazar::IKCAButtonView* given = RecordingPanelControl::buttonView(button);
            giveView = false;
            return given;
        }
    } panels(&host.journal);
    setPanelControl(&panels);
    ClickedFile file(kPath);
    file.push({}, stateObject(Assist::Established, Major::Synced, Minor::CloudSpaceFull));
    clearJournals(host);

    file.click();

    // The second request is recorded but no showPanel follows it. The click has been announced by
    // then, so it is still reported.
    QCOMPARE(host.journal.calls, handled({viewAsked()}));
    const QList<hostplatform::DcEvent> events = clickEvents();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first().params.value(QStringLiteral("btnstatus")),
             QStringLiteral("cloudspace full"));
}

// The host removed the file's state; the button still shows the newer
// version it was last told of. The click asks the host what that state asks
// for and reports that state.
void ClickActionsTest::clickAfterRemovalActsOnWhatTheButtonShows() {
    ClickedFile file(kPath);
    file.push({}, stateObject(Assist::Established, Major::NewerVersion, Minor::None));
    // Removal leaves the item itself registered, with the state it was last told, and that is what
    // the click falls back on.
    getNotifyReceiverObj()->removeStateMgrInfo(kPath);
    clearJournals(host);

    file.click();

    // init() set versionPanel to false, so the newer version ends in onFileClicked, just as it
    // would with the record still there.
    QCOMPARE(host.journal.calls, handled({versionClicked(), useVersionPanel(), fileClicked()}));
    const QList<hostplatform::DcEvent> events = clickEvents();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first().params.value(QStringLiteral("btnstatus")), QStringLiteral("update"));
    QCOMPARE(events.first().params.value(QStringLiteral("majorstate")), QStringLiteral("7"));
    QCOMPARE(logLinesOf(QLatin1String(kDoAction)),
             QStringList(QStringLiteral("filePath=%1, cloudState=2|7|0").arg(kStoredPath)));
}

void ClickActionsTest::outsideTextCannotForgeLogLines_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("longest"); // bytes a line may take

    // Written unchanged, the line break would start a second line that looks like an entry of the
    // module's own.
    QTest::newRow("a forged line in the path")
        << QStringLiteral(
               "C:/Docs/a.docx\n2025-01-01T00:00:00.000 [zizuredarazar::Injected]filePath=evil")
        << 400;
    QTest::newRow("CR, NUL and ESC in the path")
        << QStringLiteral("C:/Docs/a\r") + QChar(0) + QStringLiteral("\x1b[2J.docx") << 400;
    // The limit leaves 4096 bytes for the path and 400 for the rest of the line, so a line holding
    // the full megabyte fails.
    QTest::newRow("a 1 MB path") << QStringLiteral("C:/Docs/") +
                                        QString(1024 * 1024, QLatin1Char('x')) +
                                        QStringLiteral(".docx")
                                 << 4096 + 400;
}

// A push and a click write one log line each, whatever the host's path
// holds, and no line carries a control character or runs on past the limit.
void ClickActionsTest::outsideTextCannotForgeLogLines() {
    QFETCH(QString, path);
    QFETCH(int, longest);
    QFile log(QDir(hostplatform::dataDir()).filePath(QStringLiteral("logs/virededurerozu.log")));
    // The file outlives a single row, so only what is written from this offset on is examined; a
    // file not created yet starts at 0.
    const qint64 start = log.exists() ? log.size() : 0;
    {
        // The inner block ends the file's life before the log is read, so a line written by the
        // removal in its destructor would be counted too.
        ClickedFile file(path);
        // The text goes in as the file id as well as the path, so both ways into the log line are
        // covered.
        file.push({{QStringLiteral("fileId"), path}},
                  stateObject(Assist::Established, Major::Synced, Minor::None));
        file.click();
    }

    QCOMPARE(logLinesOf(QStringLiteral("zizuredarazar::KCAStateMgr::onUpdateStateMgrInfo")).size(),
             1);
    QCOMPARE(logLinesOf(QLatin1String(kDoAction)).size(), 1);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.seek(start));
    QList<QByteArray> lines = log.readAll().split('\n');
    // Splitting "a\nb\n" gives "a", "b" and an empty piece. That empty piece shows that the last
    // line was finished, and it is taken off before counting.
    QVERIFY(lines.takeLast().isEmpty());
    // One line for the push and one for the click; a line break let through from the path would
    // make it more.
    QCOMPARE(lines.size(), 2);
    for (const QByteArray& line : lines) {
        QVERIFY2(line.size() <= longest, qPrintable(QString::number(line.size())));
        // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 text, would
        // be negative and fail the lower bound.
        for (const char c : line)
            QVERIFY2(uchar(c) >= 0x20 && uchar(c) != 0x7f, line.left(200).constData());
    }
}

VDR_TEST_MAIN(ClickActionsTest)
#include "tst_clickactions.moc"
