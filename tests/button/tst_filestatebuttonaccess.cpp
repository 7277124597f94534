// What a keyboard or screen-reader user gets from the button: activation by
// Space and by the accessible press action exactly as by a left click, its
// place in the tab order and its focus frame.

#include "buttonfixture.h"
#include "common/accessibilityrecorder.h"
#include "common/recordingcontrols.h"
#include "common/testmain.h"

#include "frame/kcaoptcontrol.h"
#include "frame/kcauihandler.h"
#include "host/kmainwindow.h"
#include "host/krbquicktoolbar.h"
#include "host/ktoolbutton.h"
#include "state/kcastatemgr.h"

#include <QAccessible>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace zizuredarazar;
using namespace vdrtest;

namespace {

const QString filePath = QStringLiteral("c:\\docs\\a.docx");
const char ClickEvent[] = "nuo_cooperationarea_sync_clickonbtn2022";

enum class Activation { Mouse, Space, Return, PressAction };

// A button view that deletes the button when it is told of the click.
class DeletingButtonView : public RecordingButtonView {
public:
    using RecordingButtonView::RecordingButtonView;
    void notify(const QString& name, const QJsonObject& data) override {
        RecordingButtonView::notify(name, data);
        if (name == QLatin1String("btnClicked"))
            delete button.data();
    }
    QPointer<QWidget> button;
};

class DeletingPanelControl : public RecordingPanelControl {
public:
    explicit DeletingPanelControl(CallJournal* j)
        : RecordingPanelControl(j)
        , deleting(j) {}
    IKCAButtonView* buttonView(QPointer<QWidget> button) override {
        RecordingPanelControl::buttonView(button);
        return &deleting;
    }
    DeletingButtonView deleting;
};

KToolButton* hostButton(QWidget* parent, const QString& text) {
    auto* b = new KToolButton(parent);
    b->setText(text);
    b->setButtonStyle(3);
    b->setAutoRaise(true);
    return b;
}

int clickEventCount() {
    int count = 0;
    for (const hostplatform::DcEvent& e : hostplatform::dcJournal())
        count += e.name == QLatin1String(ClickEvent) ? 1 : 0;
    return count;
}

} // namespace

Q_DECLARE_METATYPE(Activation)

class TestFileStateButtonAccess : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void activationDispatchesAsLeftClick_data();
    void activationDispatchesAsLeftClick();
    void guardsHoldForEveryActivation_data();
    void guardsHoldForEveryActivation();
    void hostMayDeleteButtonOnActivation_data();
    void hostMayDeleteButtonOnActivation();

    void tabReachesButtonAfterToolbarItemBeforeIt();
    void focusPolicyIsTheHostButtons();
    void keyboardFocusDrawsStyleFrame();

private:
    void build();
    void showAndActivate();
    void push(const QJsonObject& cloudState);
    void activate(Activation how);

    RecordingHost* host = nullptr;
    KMainWindow* window = nullptr;
    KRbQuickToolbar* toolbar = nullptr;
    QList<KToolButton*> hostButtons;
    QPlainTextEdit* document = nullptr;
    QPointer<KCAFileStateButton> button;
};

void TestFileStateButtonAccess::initTestCase() {
    KCAOptControl::instance()->init();
    KCAStateMgr::instance()->init();
}

void TestFileStateButtonAccess::init() {
    hostplatform::setProfile(QJsonObject{{"dpiScale", 1.0}});
    hostplatform::clearDcJournal();
    applySwitches(Switches());
    applyDisplayTypeSetting(1);
    host = new RecordingHost;
    host->panel.recordButtonView = false;
    KCAUiHandler::instance()->setPanelControl(&host->panel);
    KCAOptControl::instance()->setActionControl(&host->action);
    KCAStateMgr::instance()->setCloudDataControl(&host->cloud);
}

void TestFileStateButtonAccess::cleanup() {
    KCAUiHandler::instance()->setPanelControl(&host->panel);
    delete window;
    window = nullptr;
    hostButtons.clear();
    KCAUiHandler::instance()->setPanelControl(nullptr);
    KCAOptControl::instance()->setActionControl(nullptr);
    KCAStateMgr::instance()->setCloudDataControl(nullptr);
    delete host;
    host = nullptr;
}

// A document window as a host builds it: its own toolbar items and the
// document first, the module's button last.
void TestFileStateButtonAccess::build() {
    window = new KMainWindow;
    window->setGeometry(50, 50, 600, 240);
    auto* central = new QWidget(window);
    auto* column = new QVBoxLayout(central);
    toolbar = new KRbQuickToolbar(central);
    for (const char* text : {"Save", "Undo"}) {
        hostButtons << hostButton(toolbar, QString::fromLatin1(text));
        toolbar->addButton(hostButtons.last());
    }
    document = new QPlainTextEdit(central);
    column->addWidget(toolbar);
    column->addWidget(document);
    window->setCentralWidget(central);
    button = new KCAFileStateButton(toolbar, 1);
    toolbar->addButton(button);
    button->bindQuickToolBar(0);
}

void TestFileStateButtonAccess::showAndActivate() {
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Without a window manager (Xvfb) nobody activates the window but us.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void TestFileStateButtonAccess::push(const QJsonObject& cloudState) {
    const QJsonObject itemInfo{{"filePath", filePath}, {"fileId", "f1"}};
    const QJsonObject state{{"cloudState", cloudState}};
    QVERIFY(QMetaObject::invokeMethod(KCAStateMgr::instance(), "onUpdateStateMgrInfo",
                                      Q_ARG(QObject*, button.data()), Q_ARG(QString, filePath),
                                      Q_ARG(QJsonObject, itemInfo), Q_ARG(QJsonObject, state),
                                      Q_ARG(QJsonObject, QJsonObject())));
}

void TestFileStateButtonAccess::activate(Activation how) {
    switch (how) {
    case Activation::Mouse:
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    case Activation::Space:
        QTest::keyClick(button, Qt::Key_Space);
        return;
    case Activation::Return:
        QTest::keyClick(button, Qt::Key_Return);
        return;
    case Activation::PressAction: {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
        QVERIFY(iface && iface->actionInterface());
        // A disabled button offers no action; asking for it anyway must not get through.
        QCOMPARE(iface->actionInterface()->actionNames().contains(
                     QAccessibleActionInterface::pressAction()),
                 button->isEnabled());
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        return;
    }
    }
}

void TestFileStateButtonAccess::activationDispatchesAsLeftClick_data() {
    QTest::addColumn<Activation>("how");
    QTest::addColumn<int>("dispatches");
    QTest::newRow("left click") << Activation::Mouse << 1;
    QTest::newRow("Space") << Activation::Space << 1;
    QTest::newRow("accessible press") << Activation::PressAction << 1;
    // Qt's tool buttons, the host's too, take no Enter: it stays the window's.
    QTest::newRow("Return") << Activation::Return << 0;
}

// The same host calls, the same click telemetry, once.
void TestFileStateButtonAccess::activationDispatchesAsLeftClick() {
    QFETCH(Activation, how);
    QFETCH(int, dispatches);
    build();
    showAndActivate();
    push(QJsonObject{{"assistState", 2}, {"majorState", 6}, {"minorState", 0}});
    host->journal.clear();
    hostplatform::clearDcJournal();

    activate(how);

    QStringList expected;
    for (int i = 0; i < dispatches; ++i)
        expected << "ButtonView::notify btnClicked {}"
                 << "ButtonView::showPanel 1 {\"contentType\":\"TypeVersion\"} M6"
                 << "CloudDataControl::isLocked f1";
    QCOMPARE(host->journal.calls, expected);
    QCOMPARE(clickEventCount(), dispatches);
}

void TestFileStateButtonAccess::guardsHoldForEveryActivation_data() {
    QTest::addColumn<Activation>("how");
    QTest::addColumn<QString>("guard");
    for (const auto& [name, how] :
         {std::pair{"left click", Activation::Mouse}, std::pair{"Space", Activation::Space},
          std::pair{"accessible press", Activation::PressAction}}) {
        QTest::addRow("%s, host loading", name) << how << QString("loading");
        QTest::addRow("%s, never shown", name) << how << QString("never shown");
    }
}

// A host in a blocking flow (loading a document) disables the button; a button
// never shown has no click at all. Neither path may get round that.
void TestFileStateButtonAccess::guardsHoldForEveryActivation() {
    QFETCH(Activation, how);
    QFETCH(QString, guard);
    build();
    if (guard == QLatin1String("loading")) {
        showAndActivate();
        hostplatform::setValue(QStringLiteral("application.blockingFlowCount"), 1);
        QEvent hostEnable(QEvent::Type(0x8002));
        QCoreApplication::sendEvent(button, &hostEnable);
        QVERIFY(!button->isEnabled());
    }
    push(QJsonObject{{"assistState", 2}, {"majorState", 6}, {"minorState", 0}});
    host->journal.clear();
    hostplatform::clearDcJournal();

    activate(how);

    QCOMPARE(host->journal.calls, QStringList());
    QCOMPARE(clickEventCount(), 0);
}

void TestFileStateButtonAccess::hostMayDeleteButtonOnActivation_data() {
    QTest::addColumn<Activation>("how");
    QTest::newRow("Space") << Activation::Space;
    QTest::newRow("accessible press") << Activation::PressAction;
    QTest::newRow("left click") << Activation::Mouse;
}

void TestFileStateButtonAccess::hostMayDeleteButtonOnActivation() {
    QFETCH(Activation, how);
    DeletingPanelControl panel(&host->journal);
    KCAUiHandler::instance()->setPanelControl(&panel);
    build();
    showAndActivate();
    push(QJsonObject{{"assistState", 2}, {"majorState", 6}, {"minorState", 0}});
    panel.deleting.button = button.data();
    host->journal.clear();

    activate(how);

    QVERIFY(!button);
    QCOMPARE(host->journal.calls.count("ButtonView::notify btnClicked {}"), 1);
}

// From the toolbar's first host button, Tab goes through the toolbar in its
// order, the module's button included, and then on to the document.
void TestFileStateButtonAccess::tabReachesButtonAfterToolbarItemBeforeIt() {
    build();
    showAndActivate();
    hostButtons.first()->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), hostButtons.first());

    QList<QWidget*> reached;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget();
    }
    QCOMPARE(reached, (QList<QWidget*>{hostButtons.at(1), button.data(), document}));

    QTest::keyClick(document, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), button.data());
}

void TestFileStateButtonAccess::focusPolicyIsTheHostButtons() {
    build();
    showAndActivate();
    QCOMPARE(button->focusPolicy(), hostButtons.first()->focusPolicy());
    QVERIFY(button->focusPolicy() & Qt::TabFocus);
}

// Reached by Tab, the button shows the frame the style draws for keyboard
// focus (here Fusion's outline round the button); it goes with the focus.
void TestFileStateButtonAccess::keyboardFocusDrawsStyleFrame() {
    build();
    showAndActivate();
    push(QJsonObject{{"assistState", 2}, {"majorState", 7}, {"minorState", 0}});
    document->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), document);
    const QImage unfocused = button->grab().toImage();

    hostButtons.at(1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(hostButtons.at(1), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), button.data());
    const QImage focused = button->grab().toImage();

    QCOMPARE(focused.size(), unfocused.size());
    // The outline runs along the top and bottom edges, one pixel in.
    const QRect frame = QRect(QPoint(0, 0), focused.size()).adjusted(1, 1, -2, -2);
    int unchanged = 0;
    for (int x = frame.left() + 2; x <= frame.right() - 2; ++x) {
        for (int y : {frame.top(), frame.bottom()})
            unchanged += focused.pixel(x, y) == unfocused.pixel(x, y) ? 1 : 0;
    }
    QVERIFY2(unchanged == 0, qPrintable(QStringLiteral("%1 edge pixels unchanged").arg(unchanged)));

    QTest::keyClick(button, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), document);
    QCOMPARE(button->grab().toImage(), unfocused);
}

VDR_TEST_MAIN(TestFileStateButtonAccess)
#include "tst_filestatebuttonaccess.moc"
