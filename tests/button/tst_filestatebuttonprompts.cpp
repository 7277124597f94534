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

Q_DECLARE_METATYPE(KCAStateInfo)

namespace {

qint64 fakeNow = 0;
qint64 fakeClock() {
    return fakeNow;
}

const QString errorEvent = QStringLiteral("nuo_cooperationarea_sync_error_show");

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
    QList<KLiteToastWidget*> toasts() const { return window->findChildren<KLiteToastWidget*>(); }
    void showState(const KCAStateInfo& state);
    void passGrace() { fakeNow += 20000; }

    KMainWindow* window = nullptr;
    KCAFileStateButton* button = nullptr;
};

void TestFileStateButtonPrompts::initTestCase() {
    setStartupClockForTesting(&fakeClock);
}

void TestFileStateButtonPrompts::init() {
    hostplatform::setProfile(QJsonObject{{QStringLiteral("dpiScale"), 1.0}});
    hostplatform::clearDcJournal();
    applySwitches(Switches());
    KCAUiHandler::instance()->setPanelControl(nullptr);
    resetStartupGraceForTesting();
    fakeNow = 100000;

    window = new KMainWindow;
    window->setGeometry(100, 100, 800, 600);
    auto* central = new QWidget(window);
    window->setCentralWidget(central);
    button = new KCAFileStateButton(central, 1);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestFileStateButtonPrompts::cleanup() {
    delete window;
    window = nullptr;
    button = nullptr;
}

void TestFileStateButtonPrompts::showState(const KCAStateInfo& state) {
    button->stateRelatedItem()->notifyStateChanged(state, fileItem(QStringLiteral("c:\\a.docx")),
                                                   QJsonObject());
}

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
    resetStartupGraceForTesting();
    fakeNow += 1000000;
    QVERIFY(!button->showConnectionToast());
    QVERIFY(startupGraceRunning());
}

void TestFileStateButtonPrompts::transitions_data() {
    QTest::addColumn<KCAStateInfo>("from");
    QTest::addColumn<KCAStateInfo>("to");
    QTest::addColumn<bool>("toast");
    QTest::addColumn<QString>("errorType"); // empty: no event

    QTest::newRow("synced to network exception") << cloudState(2, 6, 0) << cloudState(2, 1, 101)
                                                 << true << QStringLiteral("network_exception");
    QTest::newRow("synced to access error") << cloudState(2, 6, 0) << cloudState(2, 2, 203) << true
                                            << QStringLiteral("connection_failed");
    QTest::newRow("synced to lost assistance") << cloudState(2, 6, 0) << cloudState(3, 6, 0)
                                               << false << QStringLiteral("connection_failed");
    QTest::newRow("synced to lost assistance, failed update")
        << cloudState(2, 6, 0) << cloudState(3, 19, 0) << true
        << QStringLiteral("connection_failed");
    // Offline is shown before the lost assistance, and is a state cut off
    // from the cloud like the failures: the toast still comes.
    QTest::newRow("synced to lost assistance, offline")
        << cloudState(2, 6, 0) << cloudState(3, 21, 0) << true
        << QStringLiteral("connection_failed");
    QTest::newRow("synced to failed update")
        << cloudState(2, 6, 0) << cloudState(2, 19, 0) << false << QStringLiteral("update_failed");
    QTest::newRow("offline to connection error") << cloudState(2, 21, 0) << cloudState(2, 1, 100)
                                                 << false << QStringLiteral("connection_failed");
    QTest::newRow("connection error to lost assistance")
        << cloudState(2, 1, 100) << cloudState(3, 6, 0) << false << QStringLiteral("");
    QTest::newRow("offline to lost assistance") << cloudState(2, 21, 0) << cloudState(3, 6, 0)
                                                << false << QStringLiteral("connection_failed");
    QTest::newRow("one connection error to another")
        << cloudState(2, 1, 101) << cloudState(2, 1, 100) << false << QStringLiteral("");
    QTest::newRow("lost assistance to connection error")
        << cloudState(3, 6, 0) << cloudState(2, 1, 100) << false << QStringLiteral("");
    QTest::newRow("failed update to network error")
        << cloudState(2, 20, 0) << cloudState(2, 2, 200) << false << QStringLiteral("");
    QTest::newRow("error back to synced")
        << cloudState(2, 1, 100) << cloudState(2, 6, 0) << false << QStringLiteral("");
    QTest::newRow("upload to download: same text")
        << cloudState(2, 13, 0) << cloudState(2, 14, 0) << false << QStringLiteral("");
    QTest::newRow("upload to connection error") << cloudState(2, 13, 0) << cloudState(2, 1, 100)
                                                << true << QStringLiteral("connection_failed");
}

void TestFileStateButtonPrompts::transitions() {
    QFETCH(KCAStateInfo, from);
    QFETCH(KCAStateInfo, to);
    QFETCH(bool, toast);
    QFETCH(QString, errorType);
    passGrace();
    showState(from);
    QVERIFY(toasts().isEmpty());
    hostplatform::clearDcJournal();

    showState(to);

    QCOMPARE(toasts().size(), toast ? 1 : 0);
    const QList<hostplatform::DcEvent> events = errorEvents();
    QCOMPARE(events.size(), errorType.isEmpty() ? 0 : 1);
    if (!errorType.isEmpty()) {
        QCOMPARE(events.first().params.value(QStringLiteral("errortype")), errorType);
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
    QWidget outside;
    KCAFileStateButton* prompting = button;
    if (!inMainWindow)
        prompting = new KCAFileStateButton(&outside, 1);
    passGrace();

    // Also through the state handler: the display changes whether or not a toast shows.
    prompting->stateRelatedItem()->notifyStateChanged(
        cloudState(2, 6, 0), fileItem(QStringLiteral("c:\\a.docx")), QJsonObject());
    prompting->stateRelatedItem()->notifyStateChanged(
        cloudState(2, 1, 101), fileItem(QStringLiteral("c:\\a.docx")), QJsonObject());

    QCOMPARE(prompting->text(), QStringLiteral("NetworK Exception"));
    QCOMPARE(toasts().size(), shown ? 1 : 0);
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
    const QPoint expected =
        window->mapToGlobal(QPoint(window->width() / 2 - toast->width() / 2, int(110 * dpiScale)));
    QCOMPARE(toast->pos(), expected);
}

void TestFileStateButtonPrompts::toastDeletesItselfWhenClosed() {
    passGrace();
    QVERIFY(button->showConnectionToast());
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
    auto windowRect = [this] { return QRect(window->mapToGlobal(QPoint(0, 0)), window->size()); };
    QVERIFY(windowRect().contains(toast->frameGeometry()));

    window->resize(300, window->height());
    QTRY_VERIFY_WITH_TIMEOUT(toast && windowRect().contains(toast->frameGeometry()), 2000);
    QCOMPARE(toast->text(),
             QStringLiteral("Unable to connect to the server, please check the network first."));
}

void TestFileStateButtonPrompts::errorTelemetry_data() {
    QTest::addColumn<KCAStateInfo>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("errorType");

    QTest::newRow("assist state wins")
        << cloudState(3, 19, 7) << QStringLiteral("Connection failure")
        << QStringLiteral("connection_failed");
    QTest::newRow("network exception")
        << cloudState(2, 1, 101) << QStringLiteral("NetworK Exception")
        << QStringLiteral("network_exception");
    QTest::newRow("other connection error")
        << cloudState(2, 1, 102) << QStringLiteral("Connection failure")
        << QStringLiteral("connection_failed");
    QTest::newRow("access failed 201") << cloudState(2, 2, 201) << QStringLiteral("Access Failed")
                                       << QStringLiteral("access_failed");
    QTest::newRow("access failed 202") << cloudState(2, 2, 202) << QStringLiteral("Access Failed")
                                       << QStringLiteral("access_failed");
    QTest::newRow("access, other minor")
        << cloudState(2, 2, 203) << QStringLiteral("Connection failure")
        << QStringLiteral("connection_failed");
    QTest::newRow("update failed 19") << cloudState(2, 19, 0) << QStringLiteral("Update Failed")
                                      << QStringLiteral("update_failed");
    QTest::newRow("update failed 20") << cloudState(2, 20, 1) << QStringLiteral("Update Failed")
                                      << QStringLiteral("update_failed");
    QTest::newRow("no error") << cloudState(2, 6, 0) << QStringLiteral("Updated")
                              << QStringLiteral("");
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
    QCOMPARE(e.params, expected);
    QCOMPARE(e.appId, 0u);
    QCOMPARE(e.flags, 0u);
    QCOMPARE(e.probability, 1);
    QVERIFY(e.immediately);
}

void TestFileStateButtonPrompts::noDataCollectionNoEvent() {
    hostplatform::setValue(QStringLiteral("application.dcInfo"), false);
    passGrace();
    showState(cloudState(2, 6, 0));
    showState(cloudState(2, 19, 0));
    button->reportErrorShown(cloudState(2, 19, 0),
                             DisplayInfo{DisplayType::Error, QStringLiteral("Update Failed")});
    QCOMPARE(button->text(), QStringLiteral("Update Failed"));
    QVERIFY(hostplatform::dcJournal().isEmpty());
}

VDR_TEST_MAIN(TestFileStateButtonPrompts)
#include "tst_filestatebuttonprompts.moc"
