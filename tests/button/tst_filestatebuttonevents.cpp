// The button's events: tooltips through the host view, the host's enable and
// swallowed events, main-window geometry asking the toolbar to refresh, and
// the click handed to the click actions.

#include "buttonfixture.h"
#include "common/buttonwindow.h"
#include "common/recordingcontrols.h"
#include "common/testmain.h"

#include "frame/kcaoptcontrol.h"
#include "frame/kcauihandler.h"
#include "host/kgeometrychangeevent.h"
#include "host/kmainwindow.h"
#include "host/krbquicktoolbar.h"
#include "state/kcastatemgr.h"

#include <QSignalSpy>
#include <QToolTip>

using namespace zizuredarazar;
using namespace vdrtest;

namespace {

const QString filePath = QStringLiteral("c:\\docs\\a.docx");

// Sees the events that go on to the tool button's own handling: Qt hands an
// event of a user type that arrives there to customEvent.
class PassedOnSeeingButton : public KCAFileStateButton {
public:
    using KCAFileStateButton::KCAFileStateButton;
    // The types in order of arrival. An empty list means the button kept the event to itself.
    QList<int> passedOn;

protected:
    // Qt calls this for types from QEvent::User (1000) upward, which 0x8002 to 0x8005 are. It
    // records and does nothing more.
    void customEvent(QEvent* e) override { passedOn << int(e->type()); }
};

} // namespace

// The shared instances are brought up once in initTestCase(), while host, window and button are
// made anew for each test, so no state of a button carries over to the next one.
class TestFileStateButtonEvents : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void toolTipGoesToHostView_data();
    void toolTipGoesToHostView();
    void hostEnableEvent_data();
    void hostEnableEvent();
    void swallowedHostEvents_data();
    void swallowedHostEvents();
    void relayoutRefresh_data();
    void relayoutRefresh();
    void everyQualifyingEventQueuesOneRefresh();
    void filterActsOnMainWindowOnly();
    void clickSendsStateBeforeChecking_data();
    void clickSendsStateBeforeChecking();
    void neverShownButtonIsNotClickable();

private:
    // Sends a cloud state for `filePath` to the button by way of KCAStateMgr.
    void push(const QJsonObject& cloudState);
    QStringList logLinesOf(const QString& where) const;

    // Owned here and deleted by cleanup(), after the window that works with it.
    RecordingHost* host = nullptr;
    std::unique_ptr<ButtonWindow> shown;
    // This and the two pointers below belong to `shown` and must not be used once it is reset.
    KMainWindow* window = nullptr;
    KRbQuickToolbar* toolbar = nullptr;
    KCAFileStateButton* button = nullptr;
};

void TestFileStateButtonEvents::initTestCase() {
    KCAOptControl::instance()->init();
    KCAStateMgr::instance()->init();
}

// The journals and platform values are shared by the whole process, so they are set back before
// the window is made; otherwise entries of an earlier test could be counted in this one.
void TestFileStateButtonEvents::init() {
    hostplatform::setProfile(QJsonObject{{QStringLiteral("dpiScale"), 1.0}});
    hostplatform::clearDcJournal();
    hostplatform::clearLogJournal();
    applySwitches(Switches());
    host = new RecordingHost;
    host->panel.recordButtonView = false;
    shown = std::make_unique<ButtonWindow>(host);
    window = shown->window;
    toolbar = shown->toolbar;
    // Gives null if the window's button is of another type; the check then stops the test before
    // anything uses the pointer.
    button = qobject_cast<KCAFileStateButton*>(shown->button.data());
    QVERIFY(button);
}

void TestFileStateButtonEvents::cleanup() {
    // A test may have taken the panel control away.
    setControls(host);
    // The window goes before the host: until then its button may still call the controls, which
    // belong to the host.
    shown.reset();
    window = nullptr;
    delete host;
    host = nullptr;
}

void TestFileStateButtonEvents::push(const QJsonObject& cloudState) {
    const QJsonObject itemInfo{{QStringLiteral("filePath"), filePath},
                               {QStringLiteral("fileId"), QStringLiteral("f1")}};
    const QJsonObject state{{QStringLiteral("cloudState"), cloudState}};
    // The slot is called by name, so the argument types must match its signature exactly; a
    // mismatch shows up at run time as a false result. A failed check returns from this helper,
    // not from the test that called it.
    QVERIFY(QMetaObject::invokeMethod(KCAStateMgr::instance(), "onUpdateStateMgrInfo",
                                      Q_ARG(QObject*, button), Q_ARG(QString, filePath),
                                      Q_ARG(QJsonObject, itemInfo), Q_ARG(QJsonObject, state),
                                      Q_ARG(QJsonObject, QJsonObject())));
}

// Gives the texts logged under one function name, without the name. For "A::b" the line
// "[A::b]done" loses 4 + 2 characters, the name and its two brackets, and "done" is left.
QStringList TestFileStateButtonEvents::logLinesOf(const QString& where) const {
    QStringList lines;
    for (const hostplatform::LogLine& line : hostplatform::logJournal()) {
        // The closing bracket is part of the prefix, so a longer name that merely begins with
        // `where` does not match.
        if (line.text.startsWith(QLatin1Char('[') + where + QLatin1Char(']')))
            lines << line.text.mid(where.size() + 2);
    }
    return lines;
}

void TestFileStateButtonEvents::toolTipGoesToHostView_data() {
    QTest::addColumn<bool>("shareV2");
    QTest::addColumn<double>("dpiScale");
    QTest::addColumn<bool>("panelControl");

    QTest::newRow("bottom-left corner") << false << 1.0 << true;
    QTest::newRow("half a width further right") << true << 1.0 << true;
    // The scale matters to the horizontal shift alone; the vertical place is the same in all rows
    // with a panel control.
    QTest::newRow("half a scaled width further right") << true << 1.5 << true;
    QTest::newRow("no panel control") << true << 1.0 << false;
}

void TestFileStateButtonEvents::toolTipGoesToHostView() {
    QFETCH(bool, shareV2);
    QFETCH(double, dpiScale);
    QFETCH(bool, panelControl);
    applySwitches(Switches{false, shareV2, false});
    window->show();
    // The expected point comes from mapToGlobal(), so the window has to be on screen at its place
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    hostplatform::setValue(QStringLiteral("dpiScale"), dpiScale);
    // Gives Qt something to show. With an empty tooltip the check for a visible one would pass
    // even if the event had reached Qt's own handling.
    button->setToolTip(QStringLiteral("Qt's own tooltip"));
    if (!panelControl)
        KCAUiHandler::instance()->setPanelControl(nullptr);
    // Cleared last, so the calls made while showing the window and changing the controls are not
    // counted.
    host->journal.clear();

    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    QVERIFY(QCoreApplication::sendEvent(button, &help));

    QVERIFY(!QToolTip::isVisible());
    // Without a panel control the tooltip is dropped: the host hears nothing, and Qt's own does
    // not step in.
    if (!panelControl) {
        QVERIFY(host->journal.calls.isEmpty());
        return;
    }
    // The last pixel row inside the button, hence the height less one.
    QPoint expected = button->mapToGlobal(QPoint(0, button->height() - 1));
    // The width is halved as an integer first, then scaled and cut: a width of 27 at 1.5 gives 13,
    // then 19.5, then 19. Scaling before halving would give 20.
    if (shareV2)
        expected += QPoint(int((button->width() / 2) * dpiScale), 0);
    QCOMPARE(
        host->journal.calls,
        QStringList{
            QStringLiteral("ButtonView::showToolTip %1,%2").arg(expected.x()).arg(expected.y())});
}

void TestFileStateButtonEvents::hostEnableEvent_data() {
    QTest::addColumn<bool>("core");
    QTest::addColumn<int>("blockingFlows");
    QTest::addColumn<bool>("commandLocked");
    QTest::addColumn<bool>("enabledBefore");
    QTest::addColumn<bool>("enabledAfter");

    // The button is enabled when no flow blocks and the commands are not locked; the next two rows
    // break one condition each.
    QTest::newRow("free host enables") << true << 0 << false << false << true;
    QTest::newRow("blocking flow disables") << true << 1 << false << true << false;
    QTest::newRow("locked commands disable") << true << 0 << true << true << false;
    QTest::newRow("no core interface keeps disabled") << false << 0 << false << false << false;
    // Without the core interface the other two values do not count: three blocking flows and
    // locked commands still leave the button as it was.
    QTest::newRow("no core interface keeps enabled") << false << 3 << true << true << true;
}

void TestFileStateButtonEvents::hostEnableEvent() {
    QFETCH(bool, core);
    QFETCH(int, blockingFlows);
    QFETCH(bool, commandLocked);
    QFETCH(bool, enabledBefore);
    QFETCH(bool, enabledAfter);
    hostplatform::setValue(QStringLiteral("application.coreApplication"), core);
    hostplatform::setValue(QStringLiteral("application.blockingFlowCount"), blockingFlows);
    hostplatform::setValue(QStringLiteral("application.commandLocked"), commandLocked);
    button->setEnabled(enabledBefore);

    // The event carries no data, so the button has to read the host's state itself when it
    // arrives.
    QEvent e(QEvent::Type(0x8002));
    QVERIFY(QCoreApplication::sendEvent(button, &e));
    QCOMPARE(button->isEnabled(), enabledAfter);
}

void TestFileStateButtonEvents::swallowedHostEvents_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("passedOn");
    QTest::newRow("0x8004") << 0x8004 << false;
    QTest::newRow("0x8005") << 0x8005 << false;
    QTest::newRow("0x8002") << 0x8002 << false;
    // Any other host event goes on to the tool button.
    QTest::newRow("0x8003") << 0x8003 << true;
}

void TestFileStateButtonEvents::swallowedHostEvents() {
    QFETCH(int, type);
    QFETCH(bool, passedOn);
    // A button of its own type, since the one in the window has no customEvent() to look into. It
    // lives on the stack and leaves the toolbar when the test ends.
    PassedOnSeeingButton seeing(toolbar, 1);
    QEvent e(static_cast<QEvent::Type>(type));
    // True for swallowed and passed-on events alike, as Qt reports a user event as handled; only
    // `passedOn` tells them apart.
    QVERIFY(QCoreApplication::sendEvent(&seeing, &e));
    QCOMPARE(seeing.passedOn, passedOn ? QList<int>{type} : QList<int>());
}

void TestFileStateButtonEvents::relayoutRefresh_data() {
    QTest::addColumn<int>("spaceLevel");
    QTest::addColumn<int>("windowState");
    QTest::addColumn<bool>("keepsLayout");
    QTest::addColumn<bool>("relayoutOnResize");
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("refreshes");

    const int normal = Qt::WindowNoState;
    const int maximized = Qt::WindowMaximized;
    const int minimized = Qt::WindowMinimized;
    // Returns the row by reference, so the values can be streamed straight into it.
    auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };

    row("maximised, resize") << 2 << maximized << false << true << QStringLiteral("resize") << 1;
    // Together with the row below: levels 0 and 1 ask for no refresh, neither on a resize nor on a
    // state change, though the window would otherwise qualify.
    row("space level 1") << 1 << maximized << false << true << QStringLiteral("resize") << 0;
    row("space level 0") << 0 << maximized << false << true << QStringLiteral("state") << 0;
    row("maximised, state change")
        << 2 << maximized << false << true << QStringLiteral("state") << 1;
    row("resize not wanted by the host")
        << 2 << maximized << false << false << QStringLiteral("resize") << 0;
    // The host's refusal covers its own layout event too, not just resizes.
    row("host layout not wanted by the host")
        << 2 << maximized << false << false << QStringLiteral("host-layout") << 0;
    // The new frame is one pixel taller here, while the next row just moves it. The size decides,
    // not the position.
    row("geometry of another size")
        << 2 << maximized << false << true << QStringLiteral("geometry-size") << 1;
    row("geometry of the same size")
        << 2 << maximized << false << true << QStringLiteral("geometry-move") << 0;
    row("other event") << 2 << maximized << false << true << QStringLiteral("move") << 0;
    row("normal, resize") << 2 << normal << false << true << QStringLiteral("resize") << 1;
    // A normal window that keeps its layout ignores a resize, yet the host's layout event in the
    // next row still asks for a refresh.
    row("normal keeping its layout, resize")
        << 2 << normal << true << true << QStringLiteral("resize") << 0;
    row("normal keeping its layout, host layout")
        << 2 << normal << true << true << QStringLiteral("host-layout") << 1;
    row("minimised, resize") << 2 << minimized << false << true << QStringLiteral("resize") << 0;
    row("minimised, state change")
        << 2 << minimized << false << true << QStringLiteral("state") << 0;
    // The one event of those tried here that counts while the window is minimised.
    row("minimised, host layout") << 2 << minimized << false << true
                                  << QStringLiteral("host-layout") << 1;
}

void TestFileStateButtonEvents::relayoutRefresh() {
    QFETCH(int, spaceLevel);
    QFETCH(int, windowState);
    QFETCH(bool, keepsLayout);
    QFETCH(bool, relayoutOnResize);
    QFETCH(QString, event);
    QFETCH(int, refreshes);
    hostplatform::setValue(QStringLiteral("application.keepsLayoutInNormalWindow"), keepsLayout);
    hostplatform::setValue(QStringLiteral("application.relayoutOnResize"), relayoutOnResize);
    // Changing the state can itself send a state event and so queue a refresh. The events are
    // therefore run before the spies are attached, and the counts start at zero.
    window->setWindowState(Qt::WindowStates(windowState));
    emit toolbar->spaceLevelChanged(spaceLevel);
    QCoreApplication::processEvents();
    QSignalSpy requested(button, &KCAFileStateButton::quickToolBarRefreshRequested);
    // Counts what the toolbar does, beside what the button asks for, so a request that reaches
    // nobody fails the row.
    QSignalSpy refreshed(toolbar, &KRbQuickToolbar::contentRefreshed);

    const QRect frame(10, 10, 600, 200);
    // Sent and not posted, so the event stays owned here and is freed at the end of the test.
    QScopedPointer<QEvent> e;
    if (event == QLatin1String("resize"))
        e.reset(new QResizeEvent(QSize(601, 200), QSize(600, 200)));
    else if (event == QLatin1String("state"))
        e.reset(new QWindowStateChangeEvent(Qt::WindowNoState));
    else if (event == QLatin1String("geometry-size"))
        e.reset(new KGeometryChangeEvent(frame, frame.adjusted(0, 0, 0, 1)));
    else if (event == QLatin1String("geometry-move"))
        e.reset(new KGeometryChangeEvent(frame, frame.translated(5, 5)));
    else if (event == QLatin1String("host-layout"))
        e.reset(new QEvent(QEvent::Type(0x801D)));
    else
        e.reset(new QMoveEvent(QPoint(1, 1), QPoint(0, 0)));
    QCoreApplication::sendEvent(window, e.data());

    // Queued: nothing before the main window is done with the event.
    QCOMPARE(requested.count(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(requested.count(), refreshes);
    QCOMPARE(refreshed.count(), refreshes);
}

void TestFileStateButtonEvents::everyQualifyingEventQueuesOneRefresh() {
    window->setWindowState(Qt::WindowMaximized);
    emit toolbar->spaceLevelChanged(2);
    QCoreApplication::processEvents();
    QSignalSpy requested(button, &KCAFileStateButton::quickToolBarRefreshRequested);

    // The first event has equal old and new sizes, 600 by 200, and still counts: for a plain
    // resize the sizes are not compared, unlike for the geometry event.
    for (int i = 0; i < 3; ++i) {
        QResizeEvent e(QSize(600 + i, 200), QSize(600, 200));
        QCoreApplication::sendEvent(window, &e);
    }
    QCoreApplication::processEvents();
    // Three events give three requests; those waiting in the queue are not merged into one.
    QCOMPARE(requested.count(), 3);
}

void TestFileStateButtonEvents::filterActsOnMainWindowOnly() {
    window->setWindowState(Qt::WindowMaximized);
    emit toolbar->spaceLevelChanged(2);
    QCoreApplication::processEvents();
    QSignalSpy requested(button, &KCAFileStateButton::quickToolBarRefreshRequested);
    QWindowStateChangeEvent e(Qt::WindowNoState);

    // The filter passes every event on, and acts only for a main window.
    QVERIFY(!button->eventFilter(toolbar, &e));
    QVERIFY(!button->eventFilter(window, &e));
    QCoreApplication::processEvents();
    QCOMPARE(requested.count(), 1);
}

void TestFileStateButtonEvents::clickSendsStateBeforeChecking_data() {
    QTest::addColumn<QList<int>>("majorStates");
    // An empty list means that the replacement logged nothing at all.
    QTest::addColumn<QStringList>("replaced"); // log of the click action's replacement
    QTest::addColumn<QString>("reportedMajor");

    QTest::newRow("no query") << QList<int>{6} << QStringList() << QStringLiteral("6");
    // The pushes run from left to right. With 6 and then 4, the click falls back on the synced
    // state before it, logged as 2|6|0, and 6 is what gets reported.
    QTest::newRow("query after synced")
        << QList<int>{6, 4} << QStringList{QStringLiteral("has replace, cloudState=2|6|0")}
        << QStringLiteral("6");
    // There is no earlier state to fall back on, so the query itself is reported.
    QTest::newRow("query as the first state")
        << QList<int>{4} << QStringList() << QStringLiteral("4");
    // The last state is no query, so nothing is replaced, although a query came before it.
    QTest::newRow("state after a query")
        << QList<int>{6, 4, 10} << QStringList() << QStringLiteral("10");
}

void TestFileStateButtonEvents::clickSendsStateBeforeChecking() {
    QFETCH(QList<int>, majorStates);
    QFETCH(QStringList, replaced);
    QFETCH(QString, reportedMajor);
    applyUserSetting(QStringLiteral("zizuredarAzarLog"), true);
    // The button has to have been shown, or the click is not handed on, as
    // neverShownButtonIsNotClickable() shows.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    for (int major : majorStates)
        push(cloudStateJson(Assist::Established, major, Minor::None));
    // Drops what the pushes left in the host's journal and the log, so what is checked below comes
    // from the click.
    host->journal.clear();
    hostplatform::clearLogJournal();

    QTest::mouseClick(button, Qt::LeftButton);

    QVERIFY(host->journal.calls.contains(QStringLiteral("ButtonView::notify btnClicked {}")));
    QCOMPARE(
        logLinesOf(QStringLiteral(
            "zizuredarazar::KCAFileStateBtnActionHandler::_replaceByCloudStateBeforeChecking")),
        replaced);
    QList<hostplatform::DcEvent> clicks;
    // This journal was last cleared in init(), so the click is picked out by its event name;
    // exactly one entry means it was not reported twice.
    for (const hostplatform::DcEvent& e : hostplatform::dcJournal()) {
        if (e.name == QLatin1String("nuo_cooperationarea_sync_clickonbtn2022"))
            clicks << e;
    }
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.first().params.value(QStringLiteral("majorstate")), reportedMajor);
}

void TestFileStateButtonEvents::neverShownButtonIsNotClickable() {
    push(cloudStateJson(Assist::Established, Major::Synced, Minor::None));
    host->journal.clear();
    // Emits the signal directly, past all mouse handling, so the refusal has to come from the code
    // behind the signal.
    emit button->LButtonClicked();
    QVERIFY(!host->journal.calls.contains(QStringLiteral("ButtonView::notify btnClicked {}")));

    // Showing the window is enough: the click is accepted at once, with no wait for exposure and
    // no events run in between.
    window->show();
    emit button->LButtonClicked();
    QVERIFY(host->journal.calls.contains(QStringLiteral("ButtonView::notify btnClicked {}")));
}

VDR_TEST_MAIN(TestFileStateButtonEvents)
#include "tst_filestatebuttonevents.moc"
