// The lifetime table: what a host may do to the module's objects at any
// moment, each row run as a host would run it, through the exports and the
// notification interface. The plain build frees with a scribbling allocator
// (tests/common/scribblingallocator.cpp), so a destroyed object read again
// crashes the test; the *_asan build finds the same under AddressSanitizer.

#include "button/kcastartupgrace.h"
#include "common/actinghost.h"
#include "common/buttonwindow.h"
#include "common/scribblingallocator.h"
#include "common/statecodenames.h"
#include "common/testmain.h"
#include "platform/hostplatform.h"

#include "frame/virededurerozu.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QHelpEvent>
#include <QThread>
#include <QToolButton>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

using namespace zizuredarazar;
using namespace vdrtest;

namespace {

// How a row makes the host reach its call.
enum class Reach {
    Push,        // a state pushed through the notification interface
    ToolTip,     // the tool tip asked for
    Paint,       // the button painted
    Click,       // a left click
    Space,       // the Space key
    PressAction, // the accessible press action, as a screen reader gives it
    Build,       // the factory building the window's button
    Toast,       // a push that loses the connection, once the startup grace is over
    Reshow,      // the button's font changed, as a new scale or theme changes it
    SpaceLevel,  // the toolbar's space level changes, the button's text changed
    Shrink,      // the toolbar narrowed: it asks its buttons to shrink, the text changed
    Expand,      // the narrowed toolbar widened again: it asks them to expand, the text changed
    EnableEvent, // the host's enable-state event
};

// The host's own clock for the startup grace: a row that needs the grace over
// moves it on.
qint64 startupClock = 0;
qint64 readStartupClock() {
    return startupClock;
}

// A host's slot on the button's text-hidden notice: it reaches the acting
// host as a call of its own, so a row can act inside it.
class TextHiddenSlot : public QObject {
    Q_OBJECT
public:
    explicit TextHiddenSlot(CallJournal* j)
        : journal(j) {}
public slots:
    void textHiddenStateChanged(bool hidden) {
        journal->reached(QStringLiteral("Host::textHiddenStateChanged %1").arg(hidden));
    }

private:
    CallJournal* journal;
};

// A toolbar width no button of the module fits in with its text.
constexpr int kNarrow = 30;

const char kClickEvent[] = "nuo_cooperationarea_sync_clickonbtn2022";

IKCANotifyReceiverProxy* receiver() {
    return getNotifyReceiverObj();
}

QJsonObject report(const QString& path) {
    QJsonObject out;
    getStateMgrInfo(path, out);
    return out;
}

int majorState(const QString& path) {
    return report(path)
        .value(QLatin1String("cloudState"))
        .toObject()
        .value(QLatin1String("majorState"))
        .toInt();
}

QJsonObject cloud(int major, int minor = Minor::None, int assist = Assist::Established) {
    return {{QStringLiteral("assistState"), assist},
            {QStringLiteral("majorState"), major},
            {QStringLiteral("minorState"), minor}};
}

QJsonObject cloudState(int major, int minor = Minor::None) {
    return {{QStringLiteral("cloudState"), cloud(major, minor)}};
}

void describe(ButtonWindow& w, const QString& path, const QJsonObject& state = {}) {
    receiver()->updateStateMgrInfo(
        w.button, path,
        {{QStringLiteral("filePath"), path}, {QStringLiteral("fileId"), QStringLiteral("f-1")}},
        state, {});
}

void runOnWorker(std::function<void()> work) {
    std::unique_ptr<QThread> thread(QThread::create(std::move(work)));
    thread->start();
    thread->wait();
}

void click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

void toolTip(QWidget* button) {
    QHelpEvent e(QEvent::ToolTip, QPoint(3, 3), button->mapToGlobal(QPoint(3, 3)));
    QCoreApplication::sendEvent(button, &e);
}

void pressAction(QWidget* button) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
    QVERIFY(face && face->actionInterface());
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// The click events reported, each as its button's major state.
QStringList clicksReported() {
    QStringList majors;
    for (const hostplatform::DcEvent& e : hostplatform::dcJournal()) {
        if (e.name == QLatin1String(kClickEvent))
            majors << e.params.value(QStringLiteral("majorstate"));
    }
    return majors;
}

} // namespace

Q_DECLARE_METATYPE(Reach)

class TestLifetime : public QObject {
    Q_OBJECT

private slots:
    // Before anything else in this process.
    void initTestCase() { exportsCalledOutOfOrder(); }
    void init();
    void cleanup();

    void closedWithPushesQueued_data();
    void closedWithPushesQueued();
    void newButtonAtTheClosedOnesAddress();
    void deletedInsideHostCall_data();
    void deletedInsideHostCall();
    void otherWindowClosedInsideObserver();
    void controlsChangedInsideHostCall_data();
    void controlsChangedInsideHostCall();
    void controlsNullBetweenCalls();
    void uninitWhileWorkersPush();

private:
    void exportsCalledOutOfOrder();
    // Puts the window's button into the state the row needs and shows it.
    void prepare(ButtonWindow& w, const QString& path, int major, int minor, bool dirty);
    // Makes the host reach the row's call.
    void trigger(ButtonWindow& w, Reach reach, const QString& path);
    // Another text on the button, one it has not been sized for: its width
    // must be worked out anew, and the host is told of it.
    static void changeText(ButtonWindow& w, const QString& text = QStringLiteral("W"));
    // The module still works: a new window hears of its file.
    void moduleStillServes();

    std::unique_ptr<ActingHost> host;
};

// Every export works in any order, and one that needs what init makes does
// nothing without it.
void TestLifetime::exportsCalledOutOfOrder() {
    ActingHost early;
    QCOMPARE(getNotifyReceiverObj(), nullptr);
    QJsonObject out{{QStringLiteral("host"), 1}};
    QVERIFY(getStateMgrInfo(QStringLiteral("/early/a.docx"), out));
    QCOMPARE(out.value(QLatin1String("host")).toInt(), 1);
    uninitZizuredarAzar();
    setControls(&early);
    {
        ButtonWindow before; // a button built before init is adopted by it
        QVERIFY(before.button);
        setPanelControl(nullptr);
        QVERIFY(initZizuredarAzar());
        describe(before, QStringLiteral("/early/a.docx"), cloudState(Major::Conflict));
        QCOMPARE(majorState(QStringLiteral("/early/a.docx")), int(Major::Conflict));
        QCOMPARE(before.text(), QStringLiteral("Is In Conflict"));
        click(before.button);
        toolTip(before.button);
    }
    QVERIFY(initZizuredarAzar());
    uninitZizuredarAzar();
    uninitZizuredarAzar();
    QVERIFY(initZizuredarAzar());
    QVERIFY(getNotifyReceiverObj());
    setControls(nullptr);
    QCOMPARE(early.journal.count(QStringLiteral("PanelControl::createStateObserver")), 1);
}

void TestLifetime::init() {
    hostplatform::setProfile(QJsonObject{{QStringLiteral("dpiScale"), 1.0}});
    resetStartupGraceForTesting();
    setStartupClockForTesting(readStartupClock);
    host = std::make_unique<ActingHost>();
    QVERIFY(initZizuredarAzar());
    setControls(host.get());
}

void TestLifetime::cleanup() {
    hostplatform::actInside(QString(), nullptr);
    setControls(nullptr);
    host.reset();
}

void TestLifetime::moduleStillServes() {
    ButtonWindow fresh;
    describe(fresh, QStringLiteral("/still/serves.docx"), cloudState(Major::Conflict));
    QCOMPARE(fresh.text(), QStringLiteral("Is In Conflict"));
}

void TestLifetime::closedWithPushesQueued_data() {
    QTest::addColumn<bool>("wholeWindow");
    QTest::newRow("button closed") << false;
    QTest::newRow("window closed") << true;
}

// Workers name the button in queued pushes; the host closes it before the GUI
// loop delivers them. The states still merge, a window opened afterwards
// starts from scratch, and nothing of the closed button is read.
void TestLifetime::closedWithPushesQueued() {
    QFETCH(bool, wholeWindow);
    const QString path = QStringLiteral("/queued/closed.docx");
    auto w = std::make_unique<ButtonWindow>();
    describe(*w, path, cloudState(Major::Synced));
    QPointer<QWidget> related = w->button;
    runOnWorker([related, path] {
        for (int i = 0; i < 50; ++i) {
            receiver()->updateStateMgrInfo(
                related.data(), path,
                {{QStringLiteral("filePath"), path},
                 {QStringLiteral("fileId"), QStringLiteral("gone")}},
                cloudState(i % 2 ? Major::DownloadWaiting : Major::Uploading), {});
            receiver()->updateCloudState(
                path, cloud(i % 2 ? Major::Downloading : Major::NewerVersion), {});
        }
    });
    if (wholeWindow)
        w.reset();
    else
        delete w->button.data();
    QTRY_COMPARE(majorState(path), int(Major::Downloading));
    moduleStillServes();
}

// As above, and a new button is built at once in the same window; the
// allocator hands it the closed button's address, as it does in a host (the
// plain build forces it, and the row fails if it did not happen). The
// queued pushes that named the closed button must not describe the new one.
void TestLifetime::newButtonAtTheClosedOnesAddress() {
    const QString oldPath = QStringLiteral("/reused/closed.docx");
    const QString newPath = QStringLiteral("/reused/new.docx");
    ButtonWindow w;
    QWidget* toolbar = w.toolbar;
    describe(w, oldPath, cloudState(Major::Synced));
    QWidget* closed = w.button.data();
    runOnWorker([closed, oldPath] {
        for (int i = 0; i < 20; ++i) {
            receiver()->updateStateMgrInfo(closed, oldPath,
                                           {{QStringLiteral("filePath"), oldPath},
                                            {QStringLiteral("fileId"), QStringLiteral("closed")}},
                                           cloudState(Major::Conflict), {});
        }
    });
    std::vector<QPointer<QWidget>> tries;
    QWidget* reused = nullptr;
    {
        // Whatever the button's size, and whatever of its size was freed with
        // it or is made while a button is built, one of a few new buttons kept
        // alive side by side gets its address.
        scribblingallocator::ReuseScope reuse;
        delete closed;
        for (int i = 0; i < 16 && !reused; ++i) {
            QWidget* candidate = initZizuredarAzarButton(toolbar, 1, 0);
            if (candidate == closed)
                reused = candidate;
            else
                tries.emplace_back(candidate);
        }
    }
    for (const QPointer<QWidget>& other : tries)
        delete other.data();
    if (!scribblingallocator::forcesReuse() && !reused)
        QSKIP(
            "AddressSanitizer's quarantine keeps the address from reuse; the plain build runs it");
    QCOMPARE(static_cast<void*>(reused), static_cast<void*>(closed));
    auto* button = qobject_cast<QToolButton*>(reused);
    const QString before = button->text();

    QTRY_COMPARE(majorState(oldPath), int(Major::Conflict));
    QCoreApplication::processEvents();
    QCOMPARE(button->text(), before);
    receiver()->updateCloudState(oldPath, cloud(Major::NewerVersion), {});
    QCOMPARE(button->text(), before);
    receiver()->updateStateMgrInfo(reused, newPath, {{QStringLiteral("filePath"), newPath}},
                                   cloudState(Major::Conflict), {});
    QCOMPARE(button->text(), QStringLiteral("Is In Conflict"));
}

void TestLifetime::deletedInsideHostCall_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<Reach>("reach");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<bool>("versionPanel");
    // The host hands one view to every button, null included, and never
    // frees it; else one view per button, freed with its release.
    QTest::addColumn<bool>("sharedView");
    // The host calls that follow the deleting one, exactly. Empty: not
    // checked beyond the release rule (a deletion is always followed by the
    // release, so no row can mean "nothing follows").
    QTest::addColumn<QStringList>("afterwards");
    // A click the host was told of is reported, however the host cut it short.
    QTest::addColumn<bool>("reported");

    const QString path = QStringLiteral("/deleted/inside.docx");
    const QString release = QStringLiteral("PanelControl::releaseButton");
    const QString viewAsked = QStringLiteral("PanelControl::buttonView");
    const QString isLocked = QStringLiteral("CloudDataControl::isLocked f-1");
    const QString fileClickedNull = QStringLiteral("ActionControl::onFileClicked null ") + path;
    const QStringList unchecked;
    const auto row = [](const char* name, const char* call, Reach reach, int major) -> QTestData& {
        return QTest::newRow(name) << QString::fromLatin1(call) << reach << major;
    };
    // clang-format off
    row("state observer", "StateObserver::stateChanged", Reach::Push, Major::Synced)
        << int(Minor::None) << false << false << false << unchecked << false;
    row("display notice", "ButtonView::notify displayStateChanged", Reach::Push, Major::Synced)
        << int(Minor::None) << false << false << false << unchecked << false;
    row("button view for the tool tip", "PanelControl::buttonView", Reach::ToolTip, Major::Synced)
        << int(Minor::None) << false << false << false << unchecked << false;
    row("tool tip", "ButtonView::showToolTip", Reach::ToolTip, Major::Synced)
        << int(Minor::None) << false << false << false << unchecked << false;
    row("isPanelShown while painting", "PanelControl::isPanelShown", Reach::Paint, Major::Synced)
        << int(Minor::None) << false << false << false << unchecked << false;
    row("factory: display notice while binding", "ButtonView::notify displayStateChanged",
        Reach::Build, Major::None)
        << int(Minor::None) << false << false << false << QStringList{release} << false;
    row("factory: button view for the display notice", "PanelControl::buttonView", Reach::Build,
        Major::None)
        << int(Minor::None) << false << false << false << unchecked << false;
    row("push: button view for the display notice", "PanelControl::buttonView", Reach::Push,
        Major::Synced)
        << int(Minor::None) << false << false << false << unchecked << false;
    row("click: button view for the click", "PanelControl::buttonView", Reach::Click, Major::Synced)
        << int(Minor::None) << false << false << false << QStringList{release} << false;
    row("click: versionClicked", "PanelControl::versionClicked", Reach::Click, Major::NewerVersion)
        << int(Minor::None) << false << false << false << unchecked << true;
    row("click: useVersionPanel", "CloudDataControl::useVersionPanel", Reach::Click,
        Major::NewerVersion)
        << int(Minor::None) << false << true << false << unchecked << true;
    row("click: version panel", "ButtonView::showPanel", Reach::Click, Major::NewerVersion)
        << int(Minor::None) << false << true << false << unchecked << true;
    row("click: content panel", "ButtonView::showPanel", Reach::Click, Major::Synced)
        << int(Minor::None) << false << false << false << unchecked << true;
    row("click: button view for the content panel", "PanelControl::buttonView#2", Reach::Click,
        Major::Synced)
        << int(Minor::None) << false << false << false << unchecked << true;
    row("click: onFileClicked", "ActionControl::onFileClicked", Reach::Click, Major::NewerVersion)
        << int(Minor::None) << false << false << false << unchecked << true;
    row("click: onModifiedClicked", "ActionControl::onModifiedClicked", Reach::Click,
        Major::Synced)
        << int(Minor::None) << true << false << false << unchecked << true;
    row("click: onNotUploadedClicked", "ActionControl::onNotUploadedClicked", Reach::Click,
        Major::NotUploaded)
        << int(Minor::NotUploadedPlain) << false << false << false << unchecked << true;
    row("click: onNotUploadedOtherClicked", "ActionControl::onNotUploadedOtherClicked",
        Reach::Click, Major::NotUploaded)
        << int(Minor::None) << false << false << false << unchecked << true;
    row("click: btnClicked notice", "ButtonView::notify btnClicked", Reach::Click, Major::Synced)
        << int(Minor::None) << false << false << false
        << QStringList{release, viewAsked, isLocked} << true;
    row("click: btnClicked notice, then the file click", "ButtonView::notify btnClicked",
        Reach::Click, Major::Offline)
        << int(Minor::None) << false << false << false
        << QStringList{release, fileClickedNull, isLocked} << true;
    row("click: btnClicked notice, then the content panel", "ButtonView::notify btnClicked",
        Reach::Click, Major::Synced)
        << int(Minor::None) << false << false << true
        << QStringList{release, viewAsked,
                       QStringLiteral("ButtonView::showPanel 1 {\"contentType\":\"TypeVersion\"} M6"),
                       isLocked} << true;
    row("click: btnClicked notice, then the version comparison", "ButtonView::notify btnClicked",
        Reach::Click, Major::NewerVersion)
        << int(Minor::None) << false << false << false
        << QStringList{release, QStringLiteral("PanelControl::versionClicked ") + path + QStringLiteral(" 0"),
                       QStringLiteral("CloudDataControl::useVersionPanel"), fileClickedNull, isLocked} << true;
    row("click: isLocked for telemetry", "CloudDataControl::isLocked", Reach::Click, Major::Synced)
        << int(Minor::None) << false << false << false << unchecked << true;
    row("Space: btnClicked notice", "ButtonView::notify btnClicked", Reach::Space, Major::Synced)
        << int(Minor::None) << false << false << false
        << QStringList{release, viewAsked, isLocked} << true;
    row("accessible press: btnClicked notice", "ButtonView::notify btnClicked",
        Reach::PressAction, Major::Synced)
        << int(Minor::None) << false << false << false
        << QStringList{release, viewAsked, isLocked} << true;
    row("factory: display notice after binding", "ButtonView::notify displayStateChanged#2",
        Reach::Build, Major::None)
        << int(Minor::None) << false << false << false << unchecked << false;
    row("toast: isPromptSuppressed", "NuoliteCommon::isPromptSuppressed", Reach::Toast,
        Major::Synced)
        << int(Minor::None) << false << false << false << unchecked << false;
    row("toast: findMainWindow", "KApplication::findMainWindow", Reach::Toast, Major::Synced)
        << int(Minor::None) << false << false << false << unchecked << false;
    row("toast: isOperable", "KMainWindow::isOperable", Reach::Toast, Major::Synced)
        << int(Minor::None) << false << false << false << unchecked << false;
    row("push: the state's icon", "KDrawHelper::loadIcon", Reach::Push, Major::Synced)
        << int(Minor::None) << false << false << false << unchecked << false;
    row("re-show: the state's icon", "KDrawHelper::loadIcon", Reach::Reshow, Major::Conflict)
        << int(Minor::None) << false << false << false << unchecked << false;
    row("re-show: display notice", "ButtonView::notify displayStateChanged", Reach::Reshow,
        Major::Conflict)
        << int(Minor::None) << false << false << false << unchecked << false;
    row("space level: display notice of the new width", "ButtonView::notify displayStateChanged",
        Reach::SpaceLevel, Major::Conflict)
        << int(Minor::None) << false << false << false << unchecked << false;
    row("space level: button view for the display notice", "PanelControl::buttonView",
        Reach::SpaceLevel, Major::Conflict)
        << int(Minor::None) << false << false << false << unchecked << false;
    row("space level: text-hidden notice", "Host::textHiddenStateChanged", Reach::SpaceLevel,
        Major::Conflict)
        << int(Minor::None) << false << false << false << unchecked << false;
    row("shrinking: display notice of the new width", "ButtonView::notify displayStateChanged",
        Reach::Shrink, Major::Conflict)
        << int(Minor::None) << false << false << false << unchecked << false;
    row("expanding: display notice of the new width", "ButtonView::notify displayStateChanged",
        Reach::Expand, Major::Conflict)
        << int(Minor::None) << false << false << false << unchecked << false;
    row("enable-state event: blockingFlowCount", "CoreApplication::blockingFlowCount",
        Reach::EnableEvent, Major::Synced)
        << int(Minor::None) << false << false << false << unchecked << false;
    // clang-format on
}

void TestLifetime::prepare(ButtonWindow& w, const QString& path, int major, int minor, bool dirty) {
    describe(w, path,
             {{QStringLiteral("cloudState"), cloud(major, minor)},
              {QStringLiteral("modifyInfo"), QJsonObject{{QStringLiteral("isDirty"), dirty}}}});
    QVERIFY(w.show());
    QCoreApplication::processEvents();
}

void TestLifetime::trigger(ButtonWindow& w, Reach reach, const QString& path) {
    switch (reach) {
    case Reach::Push:
        receiver()->updateCloudState(path, cloud(Major::Offline), {});
        return;
    case Reach::ToolTip:
        toolTip(w.button);
        return;
    case Reach::Paint:
        w.button->repaint();
        QTRY_VERIFY(host->fired());
        return;
    case Reach::Click:
        click(w.button);
        return;
    case Reach::Space:
        QTest::keyClick(w.button, Qt::Key_Space);
        return;
    case Reach::PressAction:
        pressAction(w.button);
        return;
    case Reach::Build:
        QCOMPARE(w.makeButton(), nullptr);
        return;
    case Reach::Toast:
        startupClock += 60000;
        receiver()->updateCloudState(path, cloud(Major::NetworkFailure), {});
        return;
    case Reach::Reshow: {
        QFont smaller = w.button->font();
        smaller.setPointSizeF(smaller.pointSizeF() / 2);
        w.button->setFont(smaller);
        return;
    }
    case Reach::SpaceLevel:
        changeText(w);
        emit w.toolbar->spaceLevelChanged(1);
        return;
    case Reach::Shrink:
        changeText(w);
        w.toolbar->resize(kNarrow, w.toolbar->height());
        return;
    case Reach::Expand:
        // Wider than the short text it was sized for in the narrow toolbar.
        changeText(w, QString(40, QLatin1Char('W')));
        w.toolbar->resize(w.window->width(), w.toolbar->height());
        return;
    case Reach::EnableEvent: {
        QEvent enableState(QEvent::Type(0x8002));
        QCoreApplication::sendEvent(w.button, &enableState);
        return;
    }
    }
}

void TestLifetime::changeText(ButtonWindow& w, const QString& text) {
    w.toolButton()->setText(text);
}

// The host deletes the button inside one of its calls: the module touches
// nothing of it afterwards, the host's call sequence stops there, a click
// the host was told of is still reported, and the module goes on serving
// other windows.
void TestLifetime::deletedInsideHostCall() {
    QFETCH(QString, call);
    QFETCH(Reach, reach);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(bool, dirty);
    QFETCH(bool, versionPanel);
    QFETCH(bool, sharedView);
    QFETCH(QStringList, afterwards);
    QFETCH(bool, reported);
    host->cloud.versionPanel = versionPanel;
    host->panel.viewPerButton = !sharedView;
    const QString path = QStringLiteral("/deleted/inside.docx");
    const bool built = reach == Reach::Build;
    ButtonWindow w(nullptr, built ? ButtonWindow::Button::NotYet : ButtonWindow::Button::Made);
    if (built)
        QVERIFY(w.show());
    else
        prepare(w, path, major, minor, dirty);
    if (reach == Reach::Expand) {
        // Narrowed, the toolbar has the button shrink and give up its text;
        // asked for its preferred size again, the button shows a short text
        // in the narrow toolbar, ready to expand.
        w.toolbar->resize(kNarrow, w.toolbar->height());
        changeText(w);
        QVERIFY(QMetaObject::invokeMethod(w.button, "onRequestAdjustToSizeHint"));
        QCoreApplication::processEvents();
    }
    TextHiddenSlot textHiddenSlot(&host->journal);
    if (w.button)
        QObject::connect(w.button, SIGNAL(textHiddenStateChanged(bool)), &textHiddenSlot,
                         SLOT(textHiddenStateChanged(bool)));
    // The button the host last heard of: the window's, or the one the
    // factory is building. The call is one of the controls' or, for the
    // host's application and its libraries, one of the stand-in's.
    bool acted = false;
    const auto deleteButton = [this, &acted] {
        acted = true;
        delete host->panel.lastButton.data();
    };
    host->arm(call, deleteButton);
    hostplatform::actInside(call, deleteButton);
    QPointer<QWidget> button = w.button;
    host->journal.clear();
    hostplatform::clearDcJournal();

    trigger(w, reach, path);
    QCoreApplication::processEvents();
    w.window->repaint();

    const QStringList& calls = host->journal.calls;
    QVERIFY2(acted, qPrintable(calls.join(QStringLiteral(", "))));
    QVERIFY(!button && !w.button);
    QVERIFY(w.toolbar->findChildren<QToolButton*>().isEmpty());
    QCOMPARE(host->journal.count(QStringLiteral("PanelControl::releaseButton")), 1);
    QCOMPARE(host->panel.liveViews(), 0);
    // A host frees a button's view when it releases the button: a view handed
    // out before is never used after that; only one asked for anew may be.
    const QStringList afterRelease =
        calls.mid(host->journal.indexOf(QStringLiteral("PanelControl::releaseButton")) + 1);
    bool viewAskedAnew = sharedView;
    for (const QString& later : afterRelease) {
        viewAskedAnew =
            viewAskedAnew || CallJournal::isCall(later, QStringLiteral("PanelControl::buttonView"));
        QVERIFY2(viewAskedAnew || !later.startsWith(QLatin1String("ButtonView::")),
                 qPrintable(afterRelease.join(QStringLiteral(", "))));
    }
    if (!afterwards.isEmpty()) {
        int deleting = -1;
        for (int i = 0; i < calls.size() && deleting < 0; ++i) {
            if (CallJournal::isCall(calls.at(i), call.section(QLatin1Char('#'), 0, 0)))
                deleting = i;
        }
        QCOMPARE(calls.mid(deleting + 1), afterwards);
    }
    QCOMPARE(clicksReported(), reported ? QStringList{QString::number(major)} : QStringList());
    moduleStillServes();
}

// Two windows show one file; while the first button's observer hears of a
// change, the host closes the second window. The walk over the file's buttons
// skips the closed one, and every later push reaches the first alone.
void TestLifetime::otherWindowClosedInsideObserver() {
    const QString path = QStringLiteral("/sibling/closed.docx");
    ButtonWindow first;
    auto second = std::make_unique<ButtonWindow>();
    describe(first, path, cloudState(Major::Synced));
    describe(*second, path);
    QPointer<QWidget> secondButton = second->button;
    host->arm(QStringLiteral("StateObserver::stateChanged"), [&second] { second.reset(); });
    host->journal.clear();

    receiver()->updateCloudState(path, cloud(Major::Conflict), {});
    receiver()->updateCloudState(path, cloud(Major::NewerVersion), {});

    QVERIFY(host->fired());
    QVERIFY(!secondButton);
    QCOMPARE(host->journal.count(QStringLiteral("StateObserver::stateChanged")), 2);
    QCOMPARE(first.text(), QStringLiteral("Has New Version"));
}

void TestLifetime::controlsChangedInsideHostCall_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<Reach>("reach");
    QTest::addColumn<bool>("allNull");
    const QList<QPair<QString, Reach>> calls{
        {QStringLiteral("StateObserver::stateChanged"), Reach::Push},
        {QStringLiteral("ButtonView::notify displayStateChanged"), Reach::Push},
        {QStringLiteral("PanelControl::isPanelShown"), Reach::Paint},
        {QStringLiteral("ButtonView::showToolTip"), Reach::ToolTip},
        {QStringLiteral("PanelControl::versionClicked"), Reach::Click},
        {QStringLiteral("CloudDataControl::useVersionPanel"), Reach::Click}};
    for (const auto& call : calls) {
        for (const bool allNull : {false, true}) {
            const QString change =
                allNull ? QStringLiteral("all null") : QStringLiteral("panel replaced");
            QTest::newRow(qPrintable(call.first + QStringLiteral(", ") + change))
                << call.first << call.second << allNull;
        }
    }
}

// Inside one of its calls the host replaces its controls, or takes them all
// away, and frees the old ones: the module never calls a freed control again.
void TestLifetime::controlsChangedInsideHostCall() {
    QFETCH(QString, call);
    QFETCH(Reach, reach);
    QFETCH(bool, allNull);
    const QString path = QStringLiteral("/changed/inside.docx");
    auto replacement = std::make_unique<ActingHost>();
    ButtonWindow w;
    prepare(w, path, reach == Reach::Click ? Major::NewerVersion : Major::Synced, Minor::None,
            false);
    ActingHost* old = host.get();
    host->arm(call, [&, old] {
        setControls(allNull ? nullptr : replacement.get());
        old->journal.calls << QStringLiteral("freed");
    });
    host->journal.clear();

    trigger(w, reach, path);
    QCoreApplication::processEvents();
    receiver()->updateCloudState(path, cloud(Major::Conflict), {});
    click(w.button);
    toolTip(w.button);
    w.button->repaint();
    QCoreApplication::processEvents();

    const QStringList& calls = host->journal.calls;
    QVERIFY2(host->fired(), qPrintable(calls.join(QStringLiteral(", "))));
    const QStringList afterFree = calls.mid(calls.indexOf(QStringLiteral("freed")) + 1);
    // The call that changed the controls may finish, nothing after it comes here.
    QVERIFY2(afterFree.isEmpty(), qPrintable(afterFree.join(QStringLiteral(", "))));
    if (!allNull) {
        QVERIFY(replacement->journal.count(QStringLiteral("StateObserver::stateChanged")) > 0);
        QVERIFY(replacement->journal.count(QStringLiteral("PanelControl::isPanelShown")) > 0);
    }
    delete w.window.data(); // while the replacement lives
    setPanelControl(nullptr);
}

// A control set to null between calls makes each step that needs it do
// nothing; handed back, it is used again.
void TestLifetime::controlsNullBetweenCalls() {
    const QString path = QStringLiteral("/null/between.docx");
    ButtonWindow w;
    prepare(w, path, Major::NewerVersion, Minor::None, false);
    setControls(nullptr);
    host->journal.clear();
    receiver()->updateCloudState(path, cloud(Major::Conflict), {});
    click(w.button);
    toolTip(w.button);
    w.button->repaint();
    QCoreApplication::processEvents();
    QCOMPARE(host->journal.calls, QStringList());
    QCOMPARE(w.text(), QStringLiteral("Is In Conflict"));

    setControls(host.get());
    receiver()->updateCloudState(path, cloud(Major::NewerVersion), {});
    click(w.button);
    QVERIFY(host->journal.count(QStringLiteral("StateObserver::stateChanged")) > 0);
    QVERIFY(host->journal.count(QStringLiteral("ActionControl::onFileClicked")) > 0);
}

// Workers push while the host uninitialises and initialises the module again
// on the GUI thread; pushes after the uninit still count. Every record ends
// at its last push and the button shows its file's last state.
void TestLifetime::uninitWhileWorkersPush() {
    const QString shared = QStringLiteral("/uninit/shared.docx");
    ButtonWindow w;
    describe(w, shared, cloudState(Major::Synced));
    std::atomic<bool> go{false};
    std::vector<std::unique_ptr<QThread>> workers;
    constexpr int kPushes = 400;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back(QThread::create([t, &go, shared] {
            while (!go.load())
                QThread::yieldCurrentThread();
            const QString own = QStringLiteral("/uninit/%1.docx").arg(t);
            for (int i = 1; i <= kPushes; ++i) {
                receiver()->updateCloudState(own, cloud(i), {});
                receiver()->updateLockInfo(
                    shared, {}, {{QStringLiteral("lockUserId"), QString::number(t)}}, {});
            }
            receiver()->updateCloudState(own, cloud(Major::Conflict), {});
        }));
        workers.back()->start();
    }
    go = true;
    for (int round = 0; round < 20; ++round) {
        uninitZizuredarAzar();
        QCoreApplication::processEvents();
        QVERIFY(initZizuredarAzar());
        QCoreApplication::processEvents();
    }
    uninitZizuredarAzar();
    for (auto& worker : workers)
        worker->wait();
    receiver()->updateCloudState(shared, cloud(Major::Conflict), {});
    for (int t = 0; t < 4; ++t)
        QTRY_COMPARE(majorState(QStringLiteral("/uninit/%1.docx").arg(t)), int(Major::Conflict));
    QCOMPARE(majorState(shared), int(Major::Conflict));
    QCOMPARE(w.text(), QStringLiteral("Is In Conflict"));
    QVERIFY(initZizuredarAzar());
}

VDR_TEST_MAIN(TestLifetime)
#include "tst_lifetime.moc"
