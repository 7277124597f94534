// The lifetime table: what a host may do to the module's objects at any
// moment, each row run as a host would run it, through the exports and the
// notification interface. The plain build frees with a scribbling allocator
// (tests/common/scribblingallocator.cpp), so a destroyed object read again
// crashes the test; the *_asan build finds the same under AddressSanitizer.

#include "common/perbuttonviews.h"
#include "common/scribblingallocator.h"
#include "common/testmain.h"
#include "platform/hostplatform.h"

#include "frame/virededurerozu.h"
#include "host/ikcaactioncontrol.h"
#include "host/ikcabuttonview.h"
#include "host/ikcaclouddatacontrol.h"
#include "host/ikcapanelcontrol.h"
#include "host/ikcastateobserver.h"

#include <kmainwindow.h>
#include <krbquicktoolbar.h>

#include <QHelpEvent>
#include <QThread>
#include <QToolButton>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

using namespace zizuredarazar;

namespace {

// All five host objects in one, each call named "Object::operation". When a
// call's name is the one armed ("name#n": its n-th call), the host runs its
// action there, inside the call, as a host that deletes a button or swaps a
// control in a callback. With viewPerButton it keeps one view object per
// button and frees it when the button is released, as hosts do; otherwise it
// is every button's view itself.
class ActingHost : public IKCAPanelControl,
                   public IKCAStateObserver,
                   public IKCAButtonView,
                   public IKCAActionControl,
                   public IKCACloudDataControl {
public:
    IKCAStateObserver* createStateObserver(int, QPointer<QWidget>) override {
        hit("PanelControl::createStateObserver");
        return this;
    }
    void releaseButton(QPointer<QWidget> button) override {
        hit("PanelControl::releaseButton");
        views.release(button);
    }
    IKCAButtonView* buttonView(QPointer<QWidget> button) override {
        IKCAButtonView* view = viewPerButton ? views.viewFor(button) : this;
        hit("PanelControl::buttonView");
        return view;
    }
    void versionClicked(const KCAStateRelatedItemInfo&, int) override {
        hit("PanelControl::versionClicked");
    }
    bool isPanelShown(int, const QString&) override {
        hit("PanelControl::isPanelShown");
        return panelShown;
    }
    void stateChanged(const KCAStateInfo&, const KCAStateRelatedItemInfo&,
                      const QJsonObject&) override {
        hit("StateObserver::stateChanged");
    }
    void showPanel(int, const KCAStateInfo&, const KCAStateRelatedItemInfo&,
                   const QJsonObject&) override {
        hit("ButtonView::showPanel");
    }
    void showToolTip(const QPoint&) override { hit("ButtonView::showToolTip"); }
    void notify(const QString& name, const QJsonObject&) override {
        hit("ButtonView::notify " + name);
    }
    void onFileClicked(QPointer<QWidget>, const KCAStateRelatedItemInfo&) override {
        hit("ActionControl::onFileClicked");
    }
    void onModifiedClicked() override { hit("ActionControl::onModifiedClicked"); }
    void onNotUploadedClicked(bool) override { hit("ActionControl::onNotUploadedClicked"); }
    void onNotUploadedOtherClicked() override { hit("ActionControl::onNotUploadedOtherClicked"); }
    bool useVersionPanel() override {
        hit("CloudDataControl::useVersionPanel");
        return versionPanel;
    }
    bool isLocked(const QString&) override {
        hit("CloudDataControl::isLocked");
        return false;
    }

    void arm(const QString& call, std::function<void()> what) {
        armed = call.section('#', 0, 0);
        armedOccurrence = call.contains('#') ? call.section('#', 1).toInt() : 1;
        action = std::move(what);
        fired = false;
        seen = 0;
    }
    void hit(const QString& call) {
        calls << call;
        if (call != armed || fired || ++seen < armedOccurrence)
            return;
        fired = true;
        action();
    }

    QStringList calls;
    QString armed;
    int armedOccurrence = 1;
    int seen = 0;
    std::function<void()> action;
    bool fired = false;
    bool viewPerButton = false;
    vdrtest::PerButtonViews views{[this](const QString& call) { hit(call); }};
    bool versionPanel = false;
    bool panelShown = false;
};

IKCANotifyReceiverProxy* receiver() {
    return getNotifyReceiverObj();
}

QJsonObject report(const QString& path) {
    QJsonObject out;
    getStateMgrInfo(path, out);
    return out;
}

int majorState(const QString& path) {
    return report(path).value("cloudState").toObject().value("majorState").toInt();
}

QJsonObject cloud(int major, int minor = 0, int assist = 2) {
    return {{"assistState", assist}, {"majorState", major}, {"minorState", minor}};
}

void runOnWorker(std::function<void()> work) {
    std::unique_ptr<QThread> thread(QThread::create(std::move(work)));
    thread->start();
    thread->wait();
}

// A document window as a host builds it: a main window, its quick toolbar,
// the module's button in it.
struct Window {
    Window() {
        window = new KMainWindow;
        window->setGeometry(40, 40, 480, 120);
        auto* toolbar = new KRbQuickToolbar(window);
        window->setCentralWidget(toolbar);
        button = initZizuredarAzarButton(toolbar, 1, 0);
        if (button)
            toolbar->addButton(qobject_cast<QToolButton*>(button.data()));
        window->show();
    }
    ~Window() { delete window.data(); }
    void describe(const QString& path, const QJsonObject& state = {}) {
        receiver()->updateStateMgrInfo(button, path, {{"filePath", path}, {"fileId", "f-1"}}, state,
                                       {});
    }
    QString text() const {
        auto* b = qobject_cast<QToolButton*>(button.data());
        return b ? b->text() : QString();
    }
    QPointer<KMainWindow> window;
    QPointer<QWidget> button;
};

void click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

void toolTip(QWidget* button) {
    QHelpEvent e(QEvent::ToolTip, QPoint(3, 3), button->mapToGlobal(QPoint(3, 3)));
    QCoreApplication::sendEvent(button, &e);
}

} // namespace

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
    void deletedInsideViewOfDisplayNotice_data();
    void deletedInsideViewOfDisplayNotice();
    void otherWindowClosedInsideObserver();
    void controlsChangedInsideHostCall_data();
    void controlsChangedInsideHostCall();
    void controlsNullBetweenCalls();
    void uninitWhileWorkersPush();

private:
    void exportsCalledOutOfOrder();
    // Puts the window's button into the state the row needs and shows it.
    void prepare(Window& w, const QString& path, int major, int minor, bool dirty);
    // Makes the host reach the call a row names.
    void trigger(Window& w, const QString& call, const QString& path);
    // The module still works: a new window hears of its file.
    void moduleStillServes();

    std::unique_ptr<ActingHost> host;
};

// Every export works in any order, and one that needs what init makes does
// nothing without it.
void TestLifetime::exportsCalledOutOfOrder() {
    ActingHost early;
    QCOMPARE(getNotifyReceiverObj(), nullptr);
    QJsonObject out{{"host", 1}};
    QVERIFY(getStateMgrInfo("/early/a.docx", out));
    QCOMPARE(out.value("host").toInt(), 1);
    uninitZizuredarAzar();
    setPanelControl(&early);
    setActionControl(&early);
    setCloudDataContorl(&early);
    {
        Window before; // a button built before init is adopted by it
        QVERIFY(before.button);
        setPanelControl(nullptr);
        QVERIFY(initZizuredarAzar());
        before.describe("/early/a.docx", {{"cloudState", cloud(10)}});
        QCOMPARE(majorState("/early/a.docx"), 10);
        QCOMPARE(before.text(), QStringLiteral("Is In Conflict"));
        click(before.button);
        toolTip(before.button);
    }
    QVERIFY(initZizuredarAzar());
    uninitZizuredarAzar();
    uninitZizuredarAzar();
    QVERIFY(initZizuredarAzar());
    QVERIFY(getNotifyReceiverObj());
    setActionControl(nullptr);
    setCloudDataContorl(nullptr);
    QVERIFY(early.calls.contains("PanelControl::createStateObserver"));
}

void TestLifetime::init() {
    hostplatform::setProfile(QJsonObject{{"dpiScale", 1.0}});
    host = std::make_unique<ActingHost>();
    QVERIFY(initZizuredarAzar());
    setPanelControl(host.get());
    setActionControl(host.get());
    setCloudDataContorl(host.get());
}

void TestLifetime::cleanup() {
    setPanelControl(nullptr);
    setActionControl(nullptr);
    setCloudDataContorl(nullptr);
    host.reset();
}

void TestLifetime::moduleStillServes() {
    Window fresh;
    fresh.describe("/still/serves.docx", {{"cloudState", cloud(10)}});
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
    const QString path = "/queued/closed.docx";
    auto w = std::make_unique<Window>();
    w->describe(path, {{"cloudState", cloud(6)}});
    QPointer<QWidget> related = w->button;
    runOnWorker([related, path] {
        for (int i = 0; i < 50; ++i) {
            receiver()->updateStateMgrInfo(related.data(), path,
                                           {{"filePath", path}, {"fileId", "gone"}},
                                           {{"cloudState", cloud(13 + i % 2)}}, {});
            receiver()->updateCloudState(path, cloud(i % 2 ? 16 : 7), {});
        }
    });
    if (wholeWindow)
        w.reset();
    else
        delete w->button.data();
    QTRY_COMPARE(majorState(path), 16);
    moduleStillServes();
}

// As above, and a new button is built at once in the same window; the
// allocator hands it the closed button's address, as it does in a host (the
// plain build forces it, and the row fails if it did not happen). The
// queued pushes that named the closed button must not describe the new one.
void TestLifetime::newButtonAtTheClosedOnesAddress() {
    const QString oldPath = "/reused/closed.docx";
    const QString newPath = "/reused/new.docx";
    Window w;
    QWidget* toolbar = w.button->parentWidget();
    w.describe(oldPath, {{"cloudState", cloud(6)}});
    QWidget* closed = w.button.data();
    runOnWorker([closed, oldPath] {
        for (int i = 0; i < 20; ++i) {
            receiver()->updateStateMgrInfo(closed, oldPath,
                                           {{"filePath", oldPath}, {"fileId", "closed"}},
                                           {{"cloudState", cloud(10)}}, {});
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

    QTRY_COMPARE(majorState(oldPath), 10);
    QCoreApplication::processEvents();
    QCOMPARE(button->text(), before);
    receiver()->updateCloudState(oldPath, cloud(7), {});
    QCOMPARE(button->text(), before);
    receiver()->updateStateMgrInfo(reused, newPath, {{"filePath", newPath}},
                                   {{"cloudState", cloud(10)}}, {});
    QCOMPARE(button->text(), QStringLiteral("Is In Conflict"));
}

void TestLifetime::deletedInsideHostCall_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<bool>("versionPanel");

    QTest::newRow("state observer") << "StateObserver::stateChanged" << 6 << 0 << false << false;
    QTest::newRow("display notice")
        << "ButtonView::notify displayStateChanged" << 6 << 0 << false << false;
    QTest::newRow("button view for the tool tip")
        << "PanelControl::buttonView" << 6 << 0 << false << false;
    QTest::newRow("tool tip") << "ButtonView::showToolTip" << 6 << 0 << false << false;
    QTest::newRow("isPanelShown while painting")
        << "PanelControl::isPanelShown" << 6 << 0 << false << false;
    QTest::newRow("click: versionClicked")
        << "PanelControl::versionClicked" << 7 << 0 << false << false;
    QTest::newRow("click: useVersionPanel")
        << "CloudDataControl::useVersionPanel" << 7 << 0 << false << true;
    QTest::newRow("click: version panel") << "ButtonView::showPanel" << 7 << 0 << false << true;
    QTest::newRow("click: content panel") << "ButtonView::showPanel" << 6 << 0 << false << false;
    QTest::newRow("click: button view for the click")
        << "PanelControl::buttonView#1" << 6 << 0 << false << false;
    QTest::newRow("click: button view for the content panel")
        << "PanelControl::buttonView#2" << 6 << 0 << false << false;
    QTest::newRow("click: onFileClicked")
        << "ActionControl::onFileClicked" << 7 << 0 << false << false;
    QTest::newRow("click: onModifiedClicked")
        << "ActionControl::onModifiedClicked" << 6 << 0 << true << false;
    QTest::newRow("click: onNotUploadedClicked")
        << "ActionControl::onNotUploadedClicked" << 3 << 300 << false << false;
    QTest::newRow("click: onNotUploadedOtherClicked")
        << "ActionControl::onNotUploadedOtherClicked" << 3 << 0 << false << false;
    QTest::newRow("click: btnClicked notice")
        << "ButtonView::notify btnClicked" << 6 << 0 << false << false;
    QTest::newRow("click: isLocked for telemetry")
        << "CloudDataControl::isLocked" << 6 << 0 << false << false;
}

void TestLifetime::prepare(Window& w, const QString& path, int major, int minor, bool dirty) {
    w.describe(path, {{"cloudState", cloud(major, minor)},
                      {"modifyInfo", QJsonObject{{"isDirty", dirty}}}});
    QVERIFY(QTest::qWaitForWindowExposed(w.window));
    QCoreApplication::processEvents();
}

void TestLifetime::trigger(Window& w, const QString& call, const QString& path) {
    if (call == "StateObserver::stateChanged" || call == "ButtonView::notify displayStateChanged") {
        receiver()->updateCloudState(path, cloud(21), {});
    } else if (call == "PanelControl::buttonView" || call == "ButtonView::showToolTip") {
        toolTip(w.button);
    } else if (call == "PanelControl::isPanelShown") {
        w.button->repaint();
        QTRY_VERIFY(host->fired);
    } else {
        click(w.button);
    }
}

// The host deletes the button inside one of its calls: the module touches
// nothing of it afterwards, the host's call sequence stops there, and the
// module goes on serving other windows.
void TestLifetime::deletedInsideHostCall() {
    QFETCH(QString, call);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(bool, dirty);
    QFETCH(bool, versionPanel);
    host->versionPanel = versionPanel;
    host->viewPerButton = true;
    const QString path = "/deleted/inside.docx";
    Window w;
    prepare(w, path, major, minor, dirty);
    QPointer<QWidget> button = w.button;
    host->arm(call, [button] { delete button.data(); });
    host->calls.clear();

    trigger(w, call, path);
    QCoreApplication::processEvents();
    w.window->repaint();

    QVERIFY2(host->fired, qPrintable(host->calls.join(", ")));
    QVERIFY(!button);
    QCOMPARE(host->calls.count("PanelControl::releaseButton"), 1);
    QCOMPARE(host->views.liveViews(), 0);
    // A host frees a button's view when it releases the button: a view handed
    // out before is never used after that; only one asked for anew may be.
    const QStringList afterRelease =
        host->calls.mid(host->calls.indexOf("PanelControl::releaseButton") + 1);
    bool viewAskedAnew = false;
    for (const QString& later : afterRelease) {
        viewAskedAnew = viewAskedAnew || later == "PanelControl::buttonView";
        QVERIFY2(viewAskedAnew || !later.startsWith("ButtonView::"),
                 qPrintable(afterRelease.join(", ")));
    }
    moduleStillServes();
}

void TestLifetime::deletedInsideViewOfDisplayNotice_data() {
    QTest::addColumn<bool>("whileMade");
    QTest::newRow("a push") << false;
    QTest::newRow("the factory") << true;
}

// The host deletes the button when asked for its view to tell of a new width,
// after a push or while the factory binds the button to its toolbar: the
// notice goes to no view (the host freed it with the button), and the factory
// hands back null.
void TestLifetime::deletedInsideViewOfDisplayNotice() {
    QFETCH(bool, whileMade);
    host->viewPerButton = true;
    const QString path = "/deleted/notice-view.docx";
    const auto deleteButtons = [] {
        const QList<QPointer<QWidget>> buttons = [] {
            QList<QPointer<QWidget>> found;
            for (QWidget* widget : QApplication::allWidgets()) {
                if (widget->inherits("zizuredarazar::KCAFileStateButton"))
                    found << widget;
            }
            return found;
        }();
        for (const QPointer<QWidget>& button : buttons)
            delete button.data();
    };
    std::unique_ptr<Window> w;
    if (!whileMade) {
        w = std::make_unique<Window>();
        prepare(*w, path, 6, 0, false);
    }
    host->arm("PanelControl::buttonView", deleteButtons);
    host->calls.clear();

    if (whileMade)
        w = std::make_unique<Window>();
    else
        receiver()->updateCloudState(path, cloud(21), {});
    QCoreApplication::processEvents();

    QVERIFY2(host->fired, qPrintable(host->calls.join(", ")));
    QVERIFY(!w->button);
    QCOMPARE(host->calls.count("PanelControl::releaseButton"), 1);
    QCOMPARE(host->views.liveViews(), 0);
    const QStringList afterRelease =
        host->calls.mid(host->calls.indexOf("PanelControl::releaseButton") + 1);
    for (const QString& later : afterRelease)
        QVERIFY2(!later.startsWith("ButtonView::"), qPrintable(afterRelease.join(", ")));
    w.reset();
    moduleStillServes();
}

// Two windows show one file; while the first button's observer hears of a
// change, the host closes the second window. The walk over the file's buttons
// skips the closed one, and every later push reaches the first alone.
void TestLifetime::otherWindowClosedInsideObserver() {
    const QString path = "/sibling/closed.docx";
    Window first;
    auto second = std::make_unique<Window>();
    first.describe(path, {{"cloudState", cloud(6)}});
    second->describe(path);
    QPointer<QWidget> secondButton = second->button;
    host->arm("StateObserver::stateChanged", [&second] { second.reset(); });
    host->calls.clear();

    receiver()->updateCloudState(path, cloud(10), {});
    receiver()->updateCloudState(path, cloud(7), {});

    QVERIFY(host->fired);
    QVERIFY(!secondButton);
    QCOMPARE(host->calls.count("StateObserver::stateChanged"), 2);
    QCOMPARE(first.text(), QStringLiteral("Has New Version"));
}

void TestLifetime::controlsChangedInsideHostCall_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("change");
    const QStringList calls{
        "StateObserver::stateChanged",  "ButtonView::notify displayStateChanged",
        "PanelControl::isPanelShown",   "ButtonView::showToolTip",
        "PanelControl::versionClicked", "CloudDataControl::useVersionPanel"};
    for (const QString& call : calls) {
        for (const char* change : {"panel replaced", "all null"})
            QTest::newRow(qPrintable(call + ", " + change)) << call << QString(change);
    }
}

// Inside one of its calls the host replaces its controls, or takes them all
// away, and frees the old ones: the module never calls a freed control again.
void TestLifetime::controlsChangedInsideHostCall() {
    QFETCH(QString, call);
    QFETCH(QString, change);
    const QString path = "/changed/inside.docx";
    auto replacement = std::make_unique<ActingHost>();
    Window w;
    const bool clickRow = call.startsWith("PanelControl::versionClicked") ||
                          call.startsWith("CloudDataControl::useVersionPanel");
    prepare(w, path, clickRow ? 7 : 6, 0, false);
    ActingHost* old = host.get();
    host->arm(call, [&, old] {
        ActingHost* next = change == "all null" ? nullptr : replacement.get();
        setPanelControl(next);
        setActionControl(next);
        setCloudDataContorl(next);
        old->calls << "freed";
    });
    host->calls.clear();

    trigger(w, call, path);
    QCoreApplication::processEvents();
    receiver()->updateCloudState(path, cloud(10), {});
    click(w.button);
    toolTip(w.button);
    w.button->repaint();
    QCoreApplication::processEvents();

    QVERIFY2(host->fired, qPrintable(host->calls.join(", ")));
    const QStringList afterFree = host->calls.mid(host->calls.indexOf("freed") + 1);
    // The call that changed the controls may finish, nothing after it comes here.
    QVERIFY2(afterFree.isEmpty(), qPrintable(afterFree.join(", ")));
    if (change == "panel replaced") {
        QVERIFY(replacement->calls.contains("StateObserver::stateChanged"));
        QVERIFY(replacement->calls.contains("PanelControl::isPanelShown"));
    }
    delete w.window.data(); // while the replacement lives
    setPanelControl(nullptr);
}

// A control set to null between calls makes each step that needs it do
// nothing; handed back, it is used again.
void TestLifetime::controlsNullBetweenCalls() {
    const QString path = "/null/between.docx";
    Window w;
    prepare(w, path, 7, 0, false);
    setPanelControl(nullptr);
    setActionControl(nullptr);
    setCloudDataContorl(nullptr);
    host->calls.clear();
    receiver()->updateCloudState(path, cloud(10), {});
    click(w.button);
    toolTip(w.button);
    w.button->repaint();
    QCoreApplication::processEvents();
    QCOMPARE(host->calls, QStringList());
    QCOMPARE(w.text(), QStringLiteral("Is In Conflict"));

    setPanelControl(host.get());
    setActionControl(host.get());
    setCloudDataContorl(host.get());
    receiver()->updateCloudState(path, cloud(7), {});
    click(w.button);
    QVERIFY(host->calls.contains("StateObserver::stateChanged"));
    QVERIFY(host->calls.contains("ActionControl::onFileClicked"));
}

// Workers push while the host uninitialises and initialises the module again
// on the GUI thread; pushes after the uninit still count. Every record ends
// at its last push and the button shows its file's last state.
void TestLifetime::uninitWhileWorkersPush() {
    const QString shared = "/uninit/shared.docx";
    Window w;
    w.describe(shared, {{"cloudState", cloud(6)}});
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
                receiver()->updateLockInfo(shared, {}, {{"lockUserId", QString::number(t)}}, {});
            }
            receiver()->updateCloudState(own, cloud(10), {});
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
    receiver()->updateCloudState(shared, cloud(10), {});
    for (int t = 0; t < 4; ++t)
        QTRY_COMPARE(majorState(QStringLiteral("/uninit/%1.docx").arg(t)), 10);
    QCOMPARE(majorState(shared), 10);
    QCOMPARE(w.text(), QStringLiteral("Is In Conflict"));
    QVERIFY(initZizuredarAzar());
}

VDR_TEST_MAIN(TestLifetime)
#include "tst_lifetime.moc"
