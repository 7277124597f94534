// The connection toast with its start-up grace period and host checks, and the
// error telemetry, both as the state handler raises them and on their own.

#include "buttonfixture.h"
#include "common/testmain.h"

#include "button/kcastartupgrace.h"
#include "frame/kcauihandler.h"
#include "host/klitetoastwidget.h"
#include "host/kmainwindow.h"

#include <QToolButton>

using namespace zizuredarazar;
using namespace vdrtest;

// Puts a KCAFileStateButton into a real main window, drives it with a hand-set clock and chosen
// cloud states, and checks which changes bring up a toast and which write an error event. init()
// builds a new window before each test or data row and cleanup() destroys it, while the clock,
// grace period, host profile and journal are process-wide and so are reset in init(). States enter
// through showState() and the button's state handler; results are read back from the window's
// toast children and the host's event journal. Tests that need a toast must first move the clock
// beyond the grace period.
Q_DECLARE_METATYPE(KCAStateInfo)

namespace {

// Milliseconds, moved only by the tests. It lives at namespace scope because the clock hook takes
// a plain function, which cannot capture test state.
qint64 fakeNow = 0;
qint64 fakeClock() {
    return fakeNow;
}

const QString errorEvent = QStringLiteral("nuo_cooperationarea_sync_error_show");

// Filters by name, so events of other kinds in the journal don't disturb the counts the tests
// compare. The order of the journal is kept.
QList<hostplatform::DcEvent> errorEvents() {
    QList<hostplatform::DcEvent> events;
    for (const hostplatform::DcEvent& e : hostplatform::dcJournal()) {
        if (e.name == errorEvent)
            events << e;
    }
    return events;
}

} // namespace

class TestFileStateButtonPrompts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void gracePeriod_data();
    void gracePeriod();
    void graceEndsForGood();
    void noButtonShownKeepsGrace();
    void transitions_data();
    void transitions();
    void suppression_data();
    void suppression();
    void toastLooksAndSits_data();
    void toastLooksAndSits();
    void toastDeletesItselfWhenClosed();
    void toastStaysInsideANarrowedWindow();
    void errorTelemetry_data();
    void errorTelemetry();
    void noDataCollectionNoEvent();

private:
    // A toast is a child object of the main window even though it is a window of its own, so this
    // search finds it. A toast that has been destroyed drops out, so call it afresh after each
    // step instead of keeping the list.
    QList<KLiteToastWidget*> toasts() const { return window->findChildren<KLiteToastWidget*>(); }
    void showState(const KCAStateInfo& state);
    // Twice the 10 s period that gracePeriod() pins down, so a toast is no longer held back by
    // start-up. It only moves the clock; a button must have been shown before.
    void passGrace() { fakeNow += 20000; }

    KMainWindow* window = nullptr;
    KCAFileStateButton* button = nullptr;
};

// Runs once, before the first init(), so that no button is ever shown under the real clock.
void TestFileStateButtonPrompts::initTestCase() {
    setStartupClockForTesting(&fakeClock);
}

// The order matters: the grace period is reset and the clock set before the window is shown,
// because showing the button starts the period. Each test therefore begins with a period started
// at 100000.
void TestFileStateButtonPrompts::init() {
    hostplatform::setProfile(QJsonObject{{QStringLiteral("dpiScale"), 1.0}});
    hostplatform::clearDcJournal();
    applySwitches(Switches());
    // The handler is a singleton that outlives the window, so what an earlier test left there is
    // cleared.
    KCAUiHandler::instance()->setPanelControl(nullptr);
    resetStartupGraceForTesting();
    fakeNow = 100000;

    window = new KMainWindow;
    window->setGeometry(100, 100, 800, 600);
    auto* central = new QWidget(window);
    window->setCentralWidget(central);
    // Created before window->show(), so the button becomes visible together with the window and
    // its first show falls at the clock value set above.
    button = new KCAFileStateButton(central, 1);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

// Deleting the window also deletes its children: the central widget, the buttons in it and toasts
// still open. The pointers are cleared so that none dangles until the next init().
void TestFileStateButtonPrompts::cleanup() {
    delete window;
    window = nullptr;
    button = nullptr;
}

// Takes the same path as a real change, through the button's state handler. The file stays the
// same on every call, so two calls in a row differ in the state alone.
void TestFileStateButtonPrompts::showState(const KCAStateInfo& state) {
    button->stateRelatedItem()->notifyStateChanged(state, fileItem(QStringLiteral("c:\\a.docx")),
                                                   QJsonObject());
}

// The limit is exclusive and counts from the latest first show of a button within the period. With
// a second show at 9000, an attempt at 12000 is only 3000 ms later and fails; one at 19001 is
// 10001 ms later and succeeds. Exactly 10000 ms is still too early.
void TestFileStateButtonPrompts::gracePeriod_data() {
    QTest::addColumn<qint64>("secondShowAfter"); // -1: no second button
    QTest::addColumn<qint64>("attemptAfter");
    QTest::addColumn<bool>("shown");

    QTest::newRow("5 s after the first show") << qint64(-1) << qint64(5000) << false;
    QTest::newRow("10 s after the first show") << qint64(-1) << qint64(10000) << false;
    QTest::newRow("12 s after the first show") << qint64(-1) << qint64(12000) << true;
    QTest::newRow("a later first show restarts the period")
        << qint64(9000) << qint64(12000) << false;
    QTest::newRow("10 s after the later show") << qint64(9000) << qint64(19001) << true;
}

void TestFileStateButtonPrompts::gracePeriod() {
    QFETCH(qint64, secondShowAfter);
    QFETCH(qint64, attemptAfter);
    QFETCH(bool, shown);
    // Both offsets count from here, the moment init() showed the first button. The second button
    // has to be shown before the clock moves on to the attempt, or its show would be recorded at
    // the wrong time.
    const qint64 firstShow = fakeNow;
    if (secondShowAfter >= 0) {
        fakeNow = firstShow + secondShowAfter;
        auto* second = new KCAFileStateButton(window->centralWidget(), 1);
        second->show();
    }
    fakeNow = firstShow + attemptAfter;

    QCOMPARE(button->showConnectionToast(), shown);
    QCOMPARE(toasts().size(), shown ? 1 : 0);
}

// The first attempt, at 5000 ms, is refused and leaves the period running. The second, at 12000
// ms, succeeds and ends it, so a button first shown at that same moment can prompt at once, with
// no 10 s wait of its own.
void TestFileStateButtonPrompts::graceEndsForGood() {
    fakeNow += 5000;
    QVERIFY(!button->showConnectionToast());
    QVERIFY(startupGraceRunning());

    fakeNow += 7000;
    QVERIFY(button->showConnectionToast());
    // A window shown now does not bring the period back.
    auto* second = new KCAFileStateButton(window->centralWidget(), 1);
    second->show();
    QVERIFY(second->showConnectionToast());
    QCOMPARE(toasts().size(), 2);
}

void TestFileStateButtonPrompts::noButtonShownKeepsGrace() {
    // Forgets the show that init() caused. The button is already visible and gets no new first
    // show, so the period has no starting point and doesn't run out even after 1000000 ms.
    resetStartupGraceForTesting();
    fakeNow += 1000000;
    QVERIFY(!button->showConnectionToast());
    QVERIFY(startupGraceRunning());
}

// Two separate rules are tabled. An event is due when an error follows a state that is not an
// error; going from one error to another gives none. A toast is due when the button goes from a
// working state to one cut off from the cloud, so an error can be reported without a toast.
void TestFileStateButtonPrompts::transitions_data() {
    // A column of this type works only because KCAStateInfo is declared as a metatype at the top;
    // QFETCH reads it back from a QVariant.
    QTest::addColumn<KCAStateInfo>("from");
    QTest::addColumn<KCAStateInfo>("to");
    QTest::addColumn<bool>("toast");
    QTest::addColumn<QString>("errorType"); // empty: no event

    QTest::newRow("synced to network exception")
        << cloudState(Assist::Established, Major::Synced, Minor::None)
        << cloudState(Assist::Established, Major::NetworkFailure, Minor::NetworkException) << true
        << QStringLiteral("network_exception");
    QTest::newRow("synced to access error")
        << cloudState(Assist::Established, Major::Synced, Minor::None)
        << cloudState(Assist::Established, Major::AccessFailure, 203) << true
        << QStringLiteral("connection_failed");
    // Losing the assistance while the major state is still Synced is an error to report, but not
    // enough for a toast. The next two rows change only the major state, and the toast comes.
    QTest::newRow("synced to lost assistance")
        << cloudState(Assist::Established, Major::Synced, Minor::None)
        << cloudState(Assist::Disconnected, Major::Synced, Minor::None) << false
        << QStringLiteral("connection_failed");
    QTest::newRow("synced to lost assistance, failed update")
        << cloudState(Assist::Established, Major::Synced, Minor::None)
        << cloudState(Assist::Disconnected, Major::UpdateFailedUploading, Minor::None) << true
        << QStringLiteral("connection_failed");
    // Offline is shown before the lost assistance, and is a state cut off
    // from the cloud like the failures: the toast still comes.
    QTest::newRow("synced to lost assistance, offline")
        << cloudState(Assist::Established, Major::Synced, Minor::None)
        << cloudState(Assist::Disconnected, Major::Offline, Minor::None) << true
        << QStringLiteral("connection_failed");
    QTest::newRow("synced to failed update")
        << cloudState(Assist::Established, Major::Synced, Minor::None)
        << cloudState(Assist::Established, Major::UpdateFailedUploading, Minor::None) << false
        << QStringLiteral("update_failed");
    // Offline already counts as cut off, so no toast follows, but it is not an error, so the
    // failure after it is the first one to report.
    QTest::newRow("offline to connection error")
        << cloudState(Assist::Established, Major::Offline, Minor::None)
        << cloudState(Assist::Established, Major::NetworkFailure, Minor::NetworkConnectionFailure)
        << false << QStringLiteral("connection_failed");
    QTest::newRow("connection error to lost assistance")
        << cloudState(Assist::Established, Major::NetworkFailure, Minor::NetworkConnectionFailure)
        << cloudState(Assist::Disconnected, Major::Synced, Minor::None) << false
        << QStringLiteral("");
    QTest::newRow("offline to lost assistance")
        << cloudState(Assist::Established, Major::Offline, Minor::None)
        << cloudState(Assist::Disconnected, Major::Synced, Minor::None) << false
        << QStringLiteral("connection_failed");
    QTest::newRow("one connection error to another")
        << cloudState(Assist::Established, Major::NetworkFailure, Minor::NetworkException)
        << cloudState(Assist::Established, Major::NetworkFailure, Minor::NetworkConnectionFailure)
        << false << QStringLiteral("");
    QTest::newRow("lost assistance to connection error")
        << cloudState(Assist::Disconnected, Major::Synced, Minor::None)
        << cloudState(Assist::Established, Major::NetworkFailure, Minor::NetworkConnectionFailure)
        << false << QStringLiteral("");
    // The error type would change from update_failed to connection_failed, yet no second event is
    // sent: what counts is that an error was already showing.
    QTest::newRow("failed update to network error")
        << cloudState(Assist::Established, Major::UpdateFailed, Minor::None)
        << cloudState(Assist::Established, Major::AccessFailure, Minor::AccessConnectionFailure)
        << false << QStringLiteral("");
    QTest::newRow("error back to synced")
        << cloudState(Assist::Established, Major::NetworkFailure, Minor::NetworkConnectionFailure)
        << cloudState(Assist::Established, Major::Synced, Minor::None) << false
        << QStringLiteral("");
    QTest::newRow("upload to download: same text")
        << cloudState(Assist::Established, Major::Uploading, Minor::None)
        << cloudState(Assist::Established, Major::DownloadWaiting, Minor::None) << false
        << QStringLiteral("");
    QTest::newRow("upload to connection error")
        << cloudState(Assist::Established, Major::Uploading, Minor::None)
        << cloudState(Assist::Established, Major::NetworkFailure, Minor::NetworkConnectionFailure)
        << true << QStringLiteral("connection_failed");
}

void TestFileStateButtonPrompts::transitions() {
    QFETCH(KCAStateInfo, from);
    QFETCH(KCAStateInfo, to);
    QFETCH(bool, toast);
    QFETCH(QString, errorType);
    passGrace();
    showState(from);
    // The starting state brings up no toast, even in rows where it is itself a failure. Without
    // this check such a toast would be counted as the result of the second state.
    QVERIFY(toasts().isEmpty());
    // A starting state that is an error may write its own event; only what the second state causes
    // is to be counted.
    hostplatform::clearDcJournal();

    showState(to);

    QCOMPARE(toasts().size(), toast ? 1 : 0);
    const QList<hostplatform::DcEvent> events = errorEvents();
    QCOMPARE(events.size(), errorType.isEmpty() ? 0 : 1);
    if (!errorType.isEmpty()) {
        QCOMPARE(events.first().params.value(QStringLiteral("errortype")), errorType);
        // The message reported is the text the user sees on the button, so the display must be
        // updated by the time the event is compared.
        QCOMPARE(events.first().params.value(QStringLiteral("errormsg")), button->text());
    }
}

void TestFileStateButtonPrompts::suppression_data() {
    QTest::addColumn<QJsonObject>("profile");
    QTest::addColumn<bool>("operable");
    QTest::addColumn<bool>("inMainWindow");
    QTest::addColumn<bool>("shown");

    const QJsonObject none;
    QTest::newRow("nothing in the way") << none << true << true << true;
    QTest::newRow("host asks for silence")
        << QJsonObject{{QStringLiteral("nuolite"),
                        QJsonObject{{QStringLiteral("promptSuppressed"), true}}}}
        << true << true << false;
    // The silence flag is set here too, but it is reached through the common interface. With that
    // interface absent the flag has no effect and the toast shows.
    QTest::newRow("no common interface")
        << QJsonObject{{QStringLiteral("nuolite"),
                        QJsonObject{{QStringLiteral("common"), false},
                                    {QStringLiteral("promptSuppressed"), true}}}}
        << true << true << true;
    QTest::newRow("main window not operable") << none << false << true << false;
    QTest::newRow("no main window") << none << true << false << false;
}

void TestFileStateButtonPrompts::suppression() {
    QFETCH(QJsonObject, profile);
    QFETCH(bool, operable);
    QFETCH(bool, inMainWindow);
    QFETCH(bool, shown);
    for (auto it = profile.constBegin(); it != profile.constEnd(); ++it)
        hostplatform::setValue(it.key(), it.value());
    window->setOperable(operable);
    // A plain widget with no main window above it. It is declared before the button that it owns
    // and, being on the stack, takes that button with it at the end.
    QWidget outside;
    KCAFileStateButton* prompting = button;
    if (!inMainWindow)
        prompting = new KCAFileStateButton(&outside, 1);
    passGrace();

    // Also through the state handler: the display changes whether or not a toast shows.
    prompting->stateRelatedItem()->notifyStateChanged(
        cloudState(Assist::Established, Major::Synced, Minor::None),
        fileItem(QStringLiteral("c:\\a.docx")), QJsonObject());
    prompting->stateRelatedItem()->notifyStateChanged(
        cloudState(Assist::Established, Major::NetworkFailure, Minor::NetworkException),
        fileItem(QStringLiteral("c:\\a.docx")), QJsonObject());

    QCOMPARE(prompting->text(), QStringLiteral("NetworK Exception"));
    QCOMPARE(toasts().size(), shown ? 1 : 0);
    // Asked last because a successful call opens another toast, which would spoil the count above.
    // The direct call must give the same answer as the state handler did.
    QCOMPARE(prompting->showConnectionToast(), shown);
}

void TestFileStateButtonPrompts::toastLooksAndSits_data() {
    QTest::addColumn<double>("dpiScale");
    QTest::newRow("1x") << 1.0;
    QTest::newRow("1.5x") << 1.5;
}

void TestFileStateButtonPrompts::toastLooksAndSits() {
    QFETCH(double, dpiScale);
    hostplatform::setValue(QStringLiteral("dpiScale"), dpiScale);
    passGrace();
    QVERIFY(button->showConnectionToast());

    QCOMPARE(toasts().size(), 1);
    KLiteToastWidget* toast = toasts().first();
    QCOMPARE(toast->text(),
             QStringLiteral("Unable to connect to the server, please check the network first."));
    QCOMPARE(int(toast->messageType()), 3);
    QCOMPARE(int(toast->iconType()), 2);
    QCOMPARE(toast->showUpDuration(), 100);
    QCOMPARE(toast->showStayDuration(), 3000);
    QVERIFY(toast->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(toast->closeButton() && toast->closeButton()->isVisibleTo(toast));
    QVERIFY(toast->isWindow());
    QVERIFY(toast->isVisible());
    // The toast's position is in screen coordinates, hence the mapping. Each width is halved on
    // its own in whole pixels: a window of 800 and a toast of 301 give 400 - 150 = 250, not 249.
    // The distance from the top grows with the scale, 110 at 1x and 165 at 1.5x.
    const QPoint expected =
        window->mapToGlobal(QPoint(window->width() / 2 - toast->width() / 2, int(110 * dpiScale)));
    QCOMPARE(toast->pos(), expected);
}

void TestFileStateButtonPrompts::toastDeletesItselfWhenClosed() {
    passGrace();
    QVERIFY(button->showConnectionToast());
    // The QPointer turns null when the toast is destroyed. Deletion on close is deferred to the
    // event loop, so the check has to wait for it and can't follow the click directly.
    QPointer<KLiteToastWidget> toast = toasts().first();
    toast->closeButton()->click();
    QTRY_VERIFY(!toast);
}

// The user narrows the window while the notice shows: it wraps to the room
// left and stays inside the window, never hanging past its edge.
void TestFileStateButtonPrompts::toastStaysInsideANarrowedWindow() {
    passGrace();
    QVERIFY(button->showConnectionToast());
    // The toast closes itself after three seconds: ask before that.
    QPointer<KLiteToastWidget> toast = toasts().first();
    // Worked out anew on each call, because the window's size changes between the checks and the
    // retry below must compare with the current one.
    auto windowRect = [this] { return QRect(window->mapToGlobal(QPoint(0, 0)), window->size()); };
    QVERIFY(windowRect().contains(toast->frameGeometry()));

    window->resize(300, window->height());
    // The limit of 2000 ms stays under the toast's 3000 ms stay; the default of 5000 would outlast
    // it. The pointer is tested first, so a toast that has already gone fails the check instead of
    // being dereferenced.
    QTRY_VERIFY_WITH_TIMEOUT(toast && windowRect().contains(toast->frameGeometry()), 2000);
    QCOMPARE(toast->text(),
             QStringLiteral("Unable to connect to the server, please check the network first."));
}

// Calls the report directly, without a state change. The type comes from the state, assistance
// first: a lost assistance gives connection_failed even with a failed update beneath it. Of the
// access failures only 201 and 202 are access_failed; 203 counts as a connection failure.
void TestFileStateButtonPrompts::errorTelemetry_data() {
    QTest::addColumn<KCAStateInfo>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("errorType");

    QTest::newRow("assist state wins")
        << cloudState(Assist::Disconnected, Major::UpdateFailedUploading, 7)
        << QStringLiteral("Connection failure") << QStringLiteral("connection_failed");
    QTest::newRow("network exception")
        << cloudState(Assist::Established, Major::NetworkFailure, Minor::NetworkException)
        << QStringLiteral("NetworK Exception") << QStringLiteral("network_exception");
    QTest::newRow("other connection error")
        << cloudState(Assist::Established, Major::NetworkFailure, 102)
        << QStringLiteral("Connection failure") << QStringLiteral("connection_failed");
    QTest::newRow("access failed 201")
        << cloudState(Assist::Established, Major::AccessFailure, Minor::FileNotInCloud)
        << QStringLiteral("Access Failed") << QStringLiteral("access_failed");
    QTest::newRow("access failed 202")
        << cloudState(Assist::Established, Major::AccessFailure, Minor::PermissionDenied)
        << QStringLiteral("Access Failed") << QStringLiteral("access_failed");
    QTest::newRow("access, other minor")
        << cloudState(Assist::Established, Major::AccessFailure, 203)
        << QStringLiteral("Connection failure") << QStringLiteral("connection_failed");
    QTest::newRow("update failed 19")
        << cloudState(Assist::Established, Major::UpdateFailedUploading, Minor::None)
        << QStringLiteral("Update Failed") << QStringLiteral("update_failed");
    QTest::newRow("update failed 20")
        << cloudState(Assist::Established, Major::UpdateFailed, 1)
        << QStringLiteral("Update Failed") << QStringLiteral("update_failed");
    // Deciding whether there is anything to report is left to the caller: for a healthy state the
    // event is still sent, with an empty type. In transitions() the same kind of state produces no
    // event at all.
    QTest::newRow("no error") << cloudState(Assist::Established, Major::Synced, Minor::None)
                              << QStringLiteral("Updated") << QStringLiteral("");
}

void TestFileStateButtonPrompts::errorTelemetry() {
    QFETCH(KCAStateInfo, state);
    QFETCH(QString, text);
    QFETCH(QString, errorType);

    button->reportErrorShown(state, DisplayInfo{DisplayType::Error, text});

    const QList<hostplatform::DcEvent> events = errorEvents();
    QCOMPARE(events.size(), 1);
    const hostplatform::DcEvent& e = events.first();
    const QHash<QString, QString> expected{
        {QStringLiteral("stateinfomajor"), QString::number(state.cloudState.majorState)},
        {QStringLiteral("stateinfominor"), QString::number(state.cloudState.minorState)},
        {QStringLiteral("stateinfoassist"), QString::number(state.cloudState.assistState)},
        {QStringLiteral("errormsg"), text},
        {QStringLiteral("errortype"), errorType},
    };
    // Compares the whole map, so an extra or missing parameter fails as well as a wrong value. The
    // state numbers are sent as decimal strings.
    QCOMPARE(e.params, expected);
    QCOMPARE(e.appId, 0u);
    QCOMPARE(e.flags, 0u);
    QCOMPARE(e.probability, 1);
    QVERIFY(e.immediately);
}

// Tries both ways to an event, through the state handler and by the direct call, with data
// collection off. The button's text must still change, as the display doesn't depend on that
// setting.
void TestFileStateButtonPrompts::noDataCollectionNoEvent() {
    hostplatform::setValue(QStringLiteral("application.dcInfo"), false);
    passGrace();
    showState(cloudState(Assist::Established, Major::Synced, Minor::None));
    showState(cloudState(Assist::Established, Major::UpdateFailedUploading, Minor::None));
    button->reportErrorShown(
        cloudState(Assist::Established, Major::UpdateFailedUploading, Minor::None),
        DisplayInfo{DisplayType::Error, QStringLiteral("Update Failed")});
    QCOMPARE(button->text(), QStringLiteral("Update Failed"));
    // Looks at the entire journal and not just at errorEvents(), so an event of any other name
    // would fail too.
    QVERIFY(hostplatform::dcJournal().isEmpty());
}

VDR_TEST_MAIN(TestFileStateButtonPrompts)
#include "tst_filestatebuttonprompts.moc"
