// What a keyboard or screen-reader user gets from the button: activation by
// Space and by the accessible press action exactly as by a left click, its
// place in the tab order and its focus frame.

#include "buttonfixture.h"
#include "common/accessibilityrecorder.h"
#include "common/recordingcontrols.h"
#include "common/testmain.h"

#include "button/kcaaccessibleannouncer.h"
#include "button/kcastartupgrace.h"
#include "frame/kcaoptcontrol.h"
#include "frame/kcauihandler.h"
#include "host/klitetoastwidget.h"
#include "host/kmainwindow.h"
#include "host/krbquicktoolbar.h"
#include "host/ktoolbutton.h"
#include "state/kcastatemgr.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>

using namespace zizuredarazar;
using namespace vdrtest;

namespace {

// clickEventCount() compares journal entries with this exact text. If it drifts from the name the
// button logs, the rows that expect no click would still pass and only those that expect one would
// fail.
const char ClickEvent[] = "nuo_cooperationarea_sync_clickonbtn2022";

// The ways activate() can drive the button. Return is the odd one: it is here to prove that it
// dispatches nothing.
enum class Activation { Mouse, Space, Return, PressAction };

// The parent owns the result. These buttons are the yardstick for the module's button: the tab
// tests walk through them and focusPolicyIsTheHostButtons() compares policies with one of them.
KToolButton* hostButton(QWidget* parent, const QString& text) {
    auto* b = new KToolButton(parent);
    b->setText(text);
    b->setButtonStyle(3);
    b->setAutoRaise(true);
    return b;
}

// The first line of the description in every state. Detail, where there is some, follows after a
// newline, so a state without detail is expected to give exactly this text.
const QString Described = QStringLiteral("Cloud state of this document");
// Named in full so that expected dates and times do not depend on the locale of the machine that
// runs the tests.
const QLocale English(QLocale::English, QLocale::UnitedStates);

const QString ToastText =
    QStringLiteral("Unable to connect to the server, please check the network first.");

// The time the start-up grace sees through fakeClock(). Tests move it by hand and so never wait
// for the grace in real time.
qint64 fakeNow = 0;
qint64 fakeClock() {
    return fakeNow;
}

// Words the update-time line of the description its own way.
class UpdateLineTranslator : public QTranslator {
public:
    // A null string tells Qt that this translator has nothing for the text, so every other text
    // falls through to the next translator or to its source wording.
    QString translate(const char*, const char* sourceText, const char*, int) const override {
        return qstrcmp(sourceText, "Last cloud update: %1 at %2") == 0
                   ? QStringLiteral("Cloud copy of %1, %2")
                   : QString();
    }
    // A QTranslator with no catalogue loaded counts as empty, and installTranslator() then sends
    // no LanguageChange event. This one has a text to offer without a file, so it must say so.
    bool isEmpty() const override { return false; }
};

// Searches depth first in child order and returns the first match below iface; iface itself is not
// tested. A null iface, or a null child on the way down, ends that branch and gives null.
QAccessibleInterface* findRole(QAccessibleInterface* iface, QAccessible::Role role) {
    for (int i = 0; iface && i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (child && child->role() == role)
            return child;
        if (QAccessibleInterface* deeper = findRole(child, role))
            return deeper;
    }
    return nullptr;
}

// Counts from the last clearDcJournal(), so a test clears the journal just before the step it
// measures.
int clickEventCount() {
    int count = 0;
    for (const hostplatform::DcEvent& e : hostplatform::dcJournal())
        count += e.name == QLatin1String(ClickEvent) ? 1 : 0;
    return count;
}

} // namespace

// Lets Activation travel through the test data table and QFETCH. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Activation)

class TestFileStateButtonAccess : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init() and cleanup() around each data row, not just around each test function,
    // so rows share no window, host or file path.
    void init();
    void cleanup();

    void activationDispatchesAsLeftClick_data();
    void activationDispatchesAsLeftClick();
    void guardsHoldForEveryActivation_data();
    void guardsHoldForEveryActivation();

    void tabReachesButtonAfterToolbarItemBeforeIt();
    void tabPlaceInOtherContainers_data();
    void tabPlaceInOtherContainers();
    void focusPolicyIsTheHostButtons();
    void keyboardFocusDrawsStyleFrame();

    void descriptionCarriesStateDetail_data();
    void descriptionCarriesStateDetail();
    void descriptionTimeIsSpeakable_data();
    void descriptionTimeIsSpeakable();
    void descriptionFollowsStateOnce();
    void descriptionTimeFollowsValueLocaleAndWording();
    void ownToolTipIsDescription();
    void noStateLeavesButtonWithoutName();

    void focusedChangeIsAnnouncedOnce();
    void announcementNeedsTheFocus();
    void toastSaysTheChangeThatRaisedIt();
    void toastIsAnnouncedNotification();
    void toastCloseControlIsReachableAndNamed();

private:
    void build();
    void showAndActivate();
    KLiteToastWidget* raiseConnectionToast();
    void push(const QJsonObject& cloudState);
    void pushState(const QJsonObject& itemInfo, const QJsonObject& state);
    void activate(Activation how);
    void focusButton();
    QList<AccessibleEventRecord> announcements(const AccessibilityRecorder& recorder) const;

    // The state manager keeps a file's record between tests: each test has its own file.
    QString filePath;
    // Counts up over the whole run and is never reset: the first row gets a1.docx, the next
    // a2.docx.
    int files = 0;
    // Made in init() and deleted in cleanup(), after the window and after the singletons have let
    // go of it.
    RecordingHost* host = nullptr;
    KMainWindow* window = nullptr;
    KRbQuickToolbar* toolbar = nullptr;
    // Borrowed pointers: the buttons belong to their toolbar or row, so cleanup() only empties the
    // list once the window is gone.
    QList<KToolButton*> hostButtons;
    QPlainTextEdit* document = nullptr;
    // The button dies with the window, and the guarded pointer turns null by itself, which is why
    // cleanup() does not reset it.
    QPointer<KCAFileStateButton> button;
};

// The singletons live for the whole run and are initialised once. What differs from test to test,
// the host's controls and the clock's value, is set in init().
void TestFileStateButtonAccess::initTestCase() {
    setStartupClockForTesting(&fakeClock);
    KCAOptControl::instance()->init();
    KCAStateMgr::instance()->init();
}

void TestFileStateButtonAccess::init() {
    filePath = QStringLiteral("c:\\docs\\a%1.docx").arg(++files);
    hostplatform::setProfile(QJsonObject{{QStringLiteral("dpiScale"), 1.0}});
    hostplatform::clearDcJournal();
    applySwitches(Switches());
    applyDisplayTypeSetting(1);
    resetStartupGraceForTesting();
    // Puts back the clock that raiseConnectionToast() moves on, so each test starts its grace from
    // the same moment.
    fakeNow = 100000;
    host = new RecordingHost;
    host->panel.recordButtonView = false;
    // From here the three singletons hold pointers into this row's host; cleanup() has to take
    // them back before it deletes the host.
    KCAUiHandler::instance()->setPanelControl(&host->panel);
    KCAOptControl::instance()->setActionControl(&host->action);
    KCAStateMgr::instance()->setCloudDataControl(&host->cloud);
}

// The order matters: the window goes first, while the host is still attached, so that calls made
// as the button is destroyed meet a live object. Then the singletons are detached, and only then
// is the host deleted.
void TestFileStateButtonAccess::cleanup() {
    KCAUiHandler::instance()->setPanelControl(&host->panel);
    // Takes the toolbar or row, the host's buttons, the document and the module's button along, as
    // Qt children.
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
    // The window has no parent, so cleanup() is what deletes it.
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
    // Made after the document on purpose. Qt's default tab chain follows creation, which alone
    // would give Save, Undo, document, button; tabReachesButtonAfterToolbarItemBeforeIt() expects
    // the button ahead of the document.
    button = new KCAFileStateButton(toolbar, 1);
    toolbar->addButton(button);
    button->bindQuickToolBar(0);
}

// Needed by every test that looks at focus: QApplication::focusWidget() is null until one of the
// application's windows is active. The wait for exposure comes first, so that there is a window on
// screen to activate.
void TestFileStateButtonAccess::showAndActivate() {
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Without a window manager (Xvfb) nobody activates the window but us.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Sends a cloud state with no lock and no extra item fields, which is enough for most tests.
void TestFileStateButtonAccess::push(const QJsonObject& cloudState) {
    pushState(QJsonObject(), QJsonObject{{QStringLiteral("cloudState"), cloudState}});
}

// Feeds the state manager the way its caller does, through the slot itself. The call is direct, so
// the new state has been handled on return and tests read the button straight after it.
void TestFileStateButtonAccess::pushState(const QJsonObject& extraItemInfo,
                                          const QJsonObject& state) {
    QJsonObject itemInfo{{QStringLiteral("filePath"), filePath},
                         {QStringLiteral("fileId"), QStringLiteral("f1")}};
    // insert() replaces a key that is already there, so a test can override filePath or fileId as
    // well as add fields such as errMsg.
    for (auto it = extraItemInfo.begin(); it != extraItemInfo.end(); ++it)
        itemInfo.insert(it.key(), it.value());
    // The slot is found by name and argument types at run time. A changed signature still compiles
    // here, but invokeMethod() then returns false and the check fails.
    QVERIFY(QMetaObject::invokeMethod(KCAStateMgr::instance(), "onUpdateStateMgrInfo",
                                      Q_ARG(QObject*, button.data()), Q_ARG(QString, filePath),
                                      Q_ARG(QJsonObject, itemInfo), Q_ARG(QJsonObject, state),
                                      Q_ARG(QJsonObject, QJsonObject())));
}

// QTest hands mouse and key events straight to the widget it is given, so the button needs no
// focus for Space or Return to arrive.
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

// The count multiplies the expected host calls: 1 means one full set of calls and one telemetry
// event, 0 means neither.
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
    push(cloudStateJson(Assist::Established, Major::Synced, Minor::None));
    // Empties both journals after the push, so that what is compared below comes from the
    // activation alone.
    host->journal.clear();
    hostplatform::clearDcJournal();

    activate(how);

    // One dispatch is these three calls in this order. The whole list is compared, so an extra
    // call, a repeat or another order fails as well; with 0 dispatches the list stays empty.
    QStringList expected;
    for (int i = 0; i < dispatches; ++i)
        expected << QStringLiteral("ButtonView::notify btnClicked {}")
                 << QStringLiteral("ButtonView::showPanel 1 {\"contentType\":\"TypeVersion\"} M6")
                 << QStringLiteral("CloudDataControl::isLocked f1");
    QCOMPARE(host->journal.calls, expected);
    QCOMPARE(clickEventCount(), dispatches);
}

// Three activations under two guards give six rows. Return is left out: it dispatches nothing even
// on a free button, so it would prove nothing here.
void TestFileStateButtonAccess::guardsHoldForEveryActivation_data() {
    QTest::addColumn<Activation>("how");
    QTest::addColumn<QString>("guard");
    for (const auto& [name, how] :
         {std::pair{"left click", Activation::Mouse}, std::pair{"Space", Activation::Space},
          std::pair{"accessible press", Activation::PressAction}}) {
        QTest::addRow("%s, host loading", name) << how << QStringLiteral("loading");
        QTest::addRow("%s, never shown", name) << how << QStringLiteral("never shown");
    }
}

// A host in a blocking flow (loading a document) disables the button; a button
// never shown has no click at all. Neither path may get round that.
void TestFileStateButtonAccess::guardsHoldForEveryActivation() {
    QFETCH(Activation, how);
    QFETCH(QString, guard);
    build();
    // The other guard, "never shown", is simply the built window on which show() is not called.
    if (guard == QLatin1String("loading")) {
        showAndActivate();
        hostplatform::setValue(QStringLiteral("application.blockingFlowCount"), 1);
        QEvent hostEnable(QEvent::Type(0x8002));
        // sendEvent() delivers at once, so the next line can confirm that the button is disabled.
        // Without that check an empty journal would not show that this guard was at work.
        QCoreApplication::sendEvent(button, &hostEnable);
        QVERIFY(!button->isEnabled());
    }
    // The same state with which activationDispatchesAsLeftClick() sees three host calls, pushed
    // once the guard is in place. An empty journal is therefore due to the guard and not to a
    // state without an action.
    push(cloudStateJson(Assist::Established, Major::Synced, Minor::None));
    host->journal.clear();
    hostplatform::clearDcJournal();

    activate(how);

    QCOMPARE(host->journal.calls, QStringList());
    QCOMPARE(clickEventCount(), 0);
}

// From the toolbar's first host button, Tab goes through the toolbar in its
// order, the module's button included, and then on to the document.
void TestFileStateButtonAccess::tabReachesButtonAfterToolbarItemBeforeIt() {
    build();
    showAndActivate();
    hostButtons.first()->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), hostButtons.first());

    QList<QWidget*> reached;
    // Three steps lead to Undo, the module's button and the document. The walk has to end there: a
    // QPlainTextEdit keeps Tab for itself by default and would take a fourth as text.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget();
    }
    QCOMPARE(reached, (QList<QWidget*>{hostButtons.at(1), button.data(), document}));

    // Shift+Tab checks the chain in the other direction, so a button linked in only one way is
    // noticed.
    QTest::keyClick(document, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), button.data());
}

// Being first is something only insertWidget() can arrange, so there is no row for a first button
// without a layout.
void TestFileStateButtonAccess::tabPlaceInOtherContainers_data() {
    QTest::addColumn<bool>("withLayout");
    QTest::addColumn<bool>("first");
    QTest::newRow("layout, after the host's items") << true << false;
    QTest::newRow("layout, first item") << true << true;
    QTest::newRow("no layout, after the host's items") << false << false;
}

// A host may put the button in a row of its own making: Tab still meets it
// between the items around it, before the document.
void TestFileStateButtonAccess::tabPlaceInOtherContainers() {
    QFETCH(bool, withLayout);
    QFETCH(bool, first);
    window = new KMainWindow;
    window->setGeometry(50, 50, 600, 240);
    auto* central = new QWidget(window);
    auto* column = new QVBoxLayout(central);
    auto* row = new QWidget(central);
    auto* rowLayout = withLayout ? new QHBoxLayout(row) : nullptr;
    for (const char* text : {"Save", "Undo"}) {
        hostButtons << hostButton(row, QString::fromLatin1(text));
        // Counts the button just added, so Save lands at x = 60 and Undo at x = 120. This holds
        // only in the row without a layout; a layout places its items itself.
        hostButtons.last()->move(hostButtons.size() * 60, 0);
        if (rowLayout)
            rowLayout->addWidget(hostButtons.last());
    }
    document = new QPlainTextEdit(central);
    column->addWidget(row);
    column->addWidget(document);
    window->setCentralWidget(central);
    button = new KCAFileStateButton(row, 1);
    if (rowLayout)
        rowLayout->insertWidget(first ? 0 : rowLayout->count(), button);
    button->bindQuickToolBar(0);
    showAndActivate();

    // Starts at whatever stands first in the row, so that three Tabs cover all four widgets. The
    // start is put in the list too, which makes four entries to compare.
    QWidget* start = first ? static_cast<QWidget*>(button) : hostButtons.first();
    start->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), start);
    QList<QWidget*> reached{start};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget();
    }
    const QList<QWidget*> expected =
        first ? QList<QWidget*>{button, hostButtons.at(0), hostButtons.at(1), document}
              : QList<QWidget*>{hostButtons.at(0), hostButtons.at(1), button, document};
    QCOMPARE(reached, expected);
}

void TestFileStateButtonAccess::focusPolicyIsTheHostButtons() {
    build();
    showAndActivate();
    QCOMPARE(button->focusPolicy(), hostButtons.first()->focusPolicy());
    // Equal policies alone would also hold if neither button took Tab, so the Tab bit is checked
    // by itself.
    QVERIFY(button->focusPolicy() & Qt::TabFocus);
}

// Reached by Tab, the button shows the frame the style draws for keyboard
// focus (here Fusion's outline round the button); it goes with the focus.
void TestFileStateButtonAccess::keyboardFocusDrawsStyleFrame() {
    build();
    showAndActivate();
    // Pushed before the first picture, so that the pictures with and without focus show the same
    // state and differ in the focus alone.
    push(cloudStateJson(Assist::Established, Major::NewerVersion, Minor::None));
    document->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), document);
    const QImage unfocused = button->grab().toImage();

    // The focus arrives through a real Tab key press, since styles may draw the frame only for
    // focus that was moved by keyboard.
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
    // Each compared pixel has to differ, so a partial or broken outline fails too; the message
    // tells how many pixels stayed the same.
    QVERIFY2(unchanged == 0, qPrintable(QStringLiteral("%1 edge pixels unchanged").arg(unchanged)));

    QTest::keyClick(button, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), document);
    // Compares the whole picture, not just the edges: losing the focus must leave no trace of the
    // frame anywhere.
    QCOMPARE(button->grab().toImage(), unfocused);
}

void TestFileStateButtonAccess::descriptionCarriesStateDetail_data() {
    QTest::addColumn<QJsonObject>("itemInfo");
    QTest::addColumn<QJsonObject>("state");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    const QDateTime when = QDateTime::currentDateTime().addSecs(-60);
    const QString seconds = QString::number(when.toSecsSinceEpoch());
    // The name has the time as hh:mm and the description has the full date with h:mm AP. At five
    // past two in the afternoon that is "14:05 Update" against "2:05 PM".
    QTest::newRow("synced, with its time")
        << QJsonObject{{QStringLiteral("newCloudVersionTime"), seconds}}
        << QJsonObject{{QStringLiteral("cloudState"),
                        cloudStateJson(Assist::Established, Major::Synced, Minor::None)}}
        << QStringLiteral("%1 Update").arg(when.toString(QStringLiteral("hh:mm")))
        << Described + QStringLiteral("\nLast cloud update: %1 at %2")
                           .arg(English.toString(when.date(), QStringLiteral("dddd, MMMM d, yyyy")),
                                English.toString(when.time(), QStringLiteral("h:mm AP")));
    // This value stands for no known time: the name falls back to "Updated" and the description
    // gets no time line at all.
    QTest::newRow("synced, time unknown")
        << QJsonObject{{QStringLiteral("newCloudVersionTime"), QStringLiteral("4294967295")}}
        << QJsonObject{{QStringLiteral("cloudState"),
                        cloudStateJson(Assist::Established, Major::Synced, Minor::None)}}
        << QStringLiteral("Updated") << Described;
    // The cloud state is Synced, yet the name is "Is Locked": the lock takes precedence. Holder
    // and device each get a line of their own.
    QTest::newRow("locked: holder and device")
        << QJsonObject()
        << QJsonObject{{QStringLiteral("cloudState"),
                        cloudStateJson(Assist::Established, Major::Synced, Minor::None)},
                       {QStringLiteral("lockInfo"),
                        QJsonObject{{QStringLiteral("lockType"), 1},
                                    {QStringLiteral("lockUserId"), QStringLiteral("alice")},
                                    {QStringLiteral("lockDevName"), QStringLiteral("ALICE-PC")}}}}
        << QStringLiteral("Is Locked")
        << Described + QStringLiteral("\nUser: alice\nDevice: ALICE-PC");
    // Without a holder the "User:" line is dropped, not left blank. The letter outside Latin-1 has
    // to come through unchanged.
    QTest::newRow("co-edited: only the device known")
        << QJsonObject()
        << QJsonObject{{QStringLiteral("cloudState"),
                        cloudStateJson(Assist::Established, Major::Connecting, Minor::None)},
                       {QStringLiteral("lockInfo"),
                        QJsonObject{{QStringLiteral("lockType"), 2},
                                    {QStringLiteral("lockDevName"), QStringLiteral("Tablet İ")}}}}
        << QStringLiteral("Is Collaborating") << Described + QStringLiteral("\nDevice: Tablet İ");
    QTest::newRow("failure with message and code")
        << QJsonObject{{QStringLiteral("errMsg"), QStringLiteral("The cloud space is read-only")},
                       {QStringLiteral("errCode"), 507}}
        << QJsonObject{{QStringLiteral("cloudState"),
                        cloudStateJson(Assist::Established, Major::UpdateFailedUploading,
                                       Minor::None)}}
        << QStringLiteral("Update Failed")
        << Described + QStringLiteral("\nFailure: The cloud space is read-only\nError code 507");
    // The failure fields do arrive here, but with a state that is no error, so neither may reach
    // the description.
    QTest::newRow("no failure detail outside an error")
        << QJsonObject{{QStringLiteral("errMsg"), QStringLiteral("stale")},
                       {QStringLiteral("errCode"), 3}}
        << QJsonObject{{QStringLiteral("cloudState"),
                        cloudStateJson(Assist::Established, Major::NewerVersion, Minor::None)}}
        << QStringLiteral("Has New Version") << Described;
}

// The description says what the button is about and what its name leaves
// out, and never the name again: a screen reader reads both in a row.
void TestFileStateButtonAccess::descriptionCarriesStateDetail() {
    QFETCH(QJsonObject, itemInfo);
    QFETCH(QJsonObject, state);
    QFETCH(QString, name);
    QFETCH(QString, description);
    // A default-constructed QLocale copies the current default, which is how the old one is kept
    // for restoring.
    const QLocale before;
    QLocale::setDefault(English);
    build();
    showAndActivate();

    pushState(itemInfo, state);
    // Restored before the checks, because a failing QCOMPARE returns from the function at once and
    // would leave the English default to later tests.
    QLocale::setDefault(before);

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), description);
    // The expected text stands in for the real one, which the line above has just found equal to
    // it.
    QVERIFY(!description.contains(name));
}

// The locale decides the order of the date and whether the clock has 12 or 24 hours. The word "at"
// stays English in the German row too, since it belongs to the translatable sentence and not to
// the locale.
void TestFileStateButtonAccess::descriptionTimeIsSpeakable_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("line");
    QTest::newRow("en_US") << English << QStringLiteral("Friday, December 25, 2026 at 11:05 AM");
    QTest::newRow("C") << QLocale::c() << QStringLiteral("Friday, 25 December 2026 at 11:05");
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany)
                           << QStringLiteral("Freitag, 25. Dezember 2026 at 11:05");
}

// The time of the last update as a voice reads it well: weekday and month in
// words, no seconds (short forms are read "Dec" and digit by digit).
void TestFileStateButtonAccess::descriptionTimeIsSpeakable() {
    QFETCH(QLocale, locale);
    QFETCH(QString, line);
    const QLocale before;
    QLocale::setDefault(locale);
    build();
    showAndActivate();
    // Built in local time and turned into epoch seconds; read back in the same time zone it is
    // 11:05 again, wherever the test runs.
    const QDateTime when(QDate(2026, 12, 25), QTime(11, 5, 0));
    pushState(QJsonObject{{QStringLiteral("newCloudVersionTime"),
                           QString::number(when.toSecsSinceEpoch())}},
              QJsonObject{{QStringLiteral("cloudState"),
                           cloudStateJson(Assist::Established, Major::Synced, Minor::None)}});
    QLocale::setDefault(before);
    QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Description),
             Described + QStringLiteral("\nLast cloud update: ") + line);
}

// The update-time line is formatted once per time, not once per push: a new
// time, a new default locale and a new translation are each seen at the next
// push that keeps the time.
void TestFileStateButtonAccess::descriptionTimeFollowsValueLocaleAndWording() {
    build();
    showAndActivate();
    const QDateTime first = QDateTime::currentDateTime().addDays(-3);
    // Two hours earlier, so the time of day differs between the two even when the date does not.
    const QDateTime second = first.addSecs(-7200);
    // The pushes below alternate between this state and the next one, so each of them is a change
    // for the button even when it keeps the time.
    const QJsonObject synced{{QStringLiteral("cloudState"),
                              cloudStateJson(Assist::Established, Major::Synced, Minor::None)}};
    const QJsonObject newer{
        {QStringLiteral("cloudState"),
         cloudStateJson(Assist::Established, Major::NewerVersion, Minor::None)}};
    auto timeOf = [](const QDateTime& when) {
        return QJsonObject{
            {QStringLiteral("newCloudVersionTime"), QString::number(when.toSecsSinceEpoch())}};
    };
    // Drops the first line, which is the fixed text, and returns whatever follows it.
    auto timeLine = [this]() {
        return QAccessible::queryAccessibleInterface(button)
            ->text(QAccessible::Description)
            .section(QLatin1Char('\n'), 1);
    };
    const QLocale german(QLocale::German, QLocale::Germany);
    // Builds the expected wording independently of the button. It knows two clock forms, 24 hours
    // for German and AM/PM for anything else, so another locale in this test would need a case of
    // its own.
    auto spokenForm = [german](const QLocale& locale, const QDateTime& when) {
        return locale.toString(when.date(), QLocale::LongFormat) + QStringLiteral(" at ") +
               locale.toString(when.time(), locale == german ? QStringLiteral("HH:mm")
                                                             : QStringLiteral("h:mm AP"));
    };
    const QLocale before;
    QLocale::setDefault(English);

    pushState(timeOf(first), synced);
    QCOMPARE(timeLine(), QStringLiteral("Last cloud update: %1").arg(spokenForm(English, first)));
    pushState(timeOf(second), newer);
    QCOMPARE(timeLine(), QStringLiteral("Last cloud update: %1").arg(spokenForm(English, second)));

    // Makes sure the two locales really word this time differently; otherwise a stale English line
    // would pass for the German one.
    QVERIFY(spokenForm(german, second) != spokenForm(English, second));
    QLocale::setDefault(german);
    pushState(timeOf(second), synced);
    const QString germanLine = timeLine();
    QLocale::setDefault(English);
    QCOMPARE(germanLine, QStringLiteral("Last cloud update: %1").arg(spokenForm(german, second)));

    UpdateLineTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // The time is the same once more and the locale is English again, so a line kept from either
    // earlier push of this time would lack the translator's wording.
    pushState(timeOf(second), newer);
    const QString translatedLine = timeLine();
    QCoreApplication::removeTranslator(&translator);
    QLocale::setDefault(before);
    QCOMPARE(translatedLine, QStringLiteral("Cloud copy of %1, %2")
                                 .arg(English.toString(second.date(), QLocale::LongFormat),
                                      English.toString(second.time(), QStringLiteral("h:mm AP"))));
}

// Each change of the detail is announced once, with the name change of the
// same push; a push that changes nothing announces nothing.
void TestFileStateButtonAccess::descriptionFollowsStateOnce() {
    build();
    showAndActivate();
    QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Description),
             Described);
    // Created after the window is up, so events from showing it are not counted.
    AccessibilityRecorder recorder;
    const QJsonObject locked{
        {QStringLiteral("cloudState"),
         cloudStateJson(Assist::Established, Major::Synced, Minor::None)},
        {QStringLiteral("lockInfo"),
         QJsonObject{{QStringLiteral("lockType"), 1},
                     {QStringLiteral("lockUserId"), QStringLiteral("alice")}}}};

    pushState(QJsonObject(), locked);
    QCOMPARE(recorder.events(button, QAccessible::DescriptionChanged).size(), 1);
    QCOMPARE(recorder.namesAnnounced(button), QStringList{QStringLiteral("Is Locked")});

    recorder.clear();
    // The same state word for word: neither the name nor the description has changed, so nothing
    // may be announced.
    pushState(QJsonObject(), locked);
    QCOMPARE(recorder.events(button, QAccessible::DescriptionChanged).size(), 0);

    // The holder changes, the text does not: the description alone is news.
    pushState(QJsonObject(),
              QJsonObject{{QStringLiteral("lockInfo"),
                           QJsonObject{{QStringLiteral("lockUserId"), QStringLiteral("bob")}}}});
    // The recorder was last cleared before the repeated push, and that one added nothing, so this
    // single event belongs to the change of holder.
    QCOMPARE(recorder.events(button, QAccessible::DescriptionChanged).size(), 1);
    QCOMPARE(recorder.namesAnnounced(button), QStringList());
    // The last push named only the new holder. The lock type and cloud state from before stay in
    // force, which is why the name was not announced again.
    QCOMPARE(button->accessibleDescription(), Described + QStringLiteral("\nUser: bob"));
}

void TestFileStateButtonAccess::ownToolTipIsDescription() {
    build();
    showAndActivate();
    push(cloudStateJson(Assist::Established, Major::NewerVersion, Minor::None));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);

    // A tooltip set on the button from outside takes the place of the whole description.
    button->setToolTip(QStringLiteral("A newer version is in the cloud"));
    QCOMPARE(iface->text(QAccessible::Description),
             QStringLiteral("A newer version is in the cloud"));
    // A new state must not overwrite that tooltip. Only clearing it, below, brings the button's
    // own description back.
    push(cloudStateJson(Assist::Established, Major::Conflict, Minor::None));
    QCOMPARE(iface->text(QAccessible::Description),
             QStringLiteral("A newer version is in the cloud"));

    button->setToolTip(QString());
    QCOMPARE(iface->text(QAccessible::Description), Described);
}

// Every state the mapping shows gives the button a text, and so a name:
// all assist states, the major states and their listed minor states and one
// unlisted, with every lock type and modify flag.
void TestFileStateButtonAccess::noStateLeavesButtonWithoutName() {
    build();
    showAndActivate();
    // With 4 assist states, 24 major states, 5 lock types and 4 flag pairs these ten minor states
    // make 19,200 combinations. They go straight through makeDisplayInfo(), with no push for each.
    const QList<int> minors{0, 101, 200, 201, 202, 203, 300, 500, 600, 999};
    QStringList nameless;
    for (int a = 0; a <= 3; ++a)
        for (int m = 0; m <= 23; ++m)
            for (int minor : minors)
                for (int lock = 0; lock <= 4; ++lock)
                    for (int flags = 0; flags < 4; ++flags) {
                        // The two bits of flags are independent: bit 0 is the last argument here,
                        // bit 1 clears the file id below. Values 0 to 3 thus cover all four pairs.
                        KCAStateInfo state = cloudState(a, m, minor, lock, false, flags & 1);
                        KCAStateRelatedItemInfo item = fileItem(filePath);
                        if (flags & 2)
                            item.fileId.clear();
                        const DisplayInfo info = button->makeDisplayInfo(state, item);
                        // A display type of None shows nothing, so an empty text is right there
                        // and is not reported.
                        if (info.type != DisplayType::None && info.text.isEmpty())
                            nameless << QStringLiteral("%1|%2|%3 L%4")
                                            .arg(a)
                                            .arg(m)
                                            .arg(minor)
                                            .arg(lock);
                    }
    // The label leaves the flags out, so one bad state can be listed up to four times. Duplicates
    // go first, so that the five entries in the message are five different states.
    nameless.removeDuplicates();
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.mid(0, 5).join(QStringLiteral(", "))));

    // One state also takes the whole way, from the push to the accessible name, since the loop
    // above stops at the display text.
    push(cloudStateJson(Assist::Established, Major::AccessFailure, 203));
    QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
             QStringLiteral("Connection failure"));
}

// Works only once showAndActivate() has made the window active; before that the focus widget stays
// null and the check times out.
void TestFileStateButtonAccess::focusButton() {
    button->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), button.data());
}

// The notifications the button's announcer has made appear.
QList<AccessibleEventRecord>
TestFileStateButtonAccess::announcements(const AccessibilityRecorder& recorder) const {
    // Looks among direct children only. If there is no announcer the list is empty, which reads
    // the same as an announcer that has said nothing.
    auto* announcer =
        button->findChild<KCAAccessibleAnnouncer*>(QString(), Qt::FindDirectChildrenOnly);
    return announcer ? recorder.events(announcer, QAccessible::ObjectShow)
                     : QList<AccessibleEventRecord>();
}

// Qt's own name change reaches a screen reader as an object, not a text: the
// change under the user's focus is told once more, as a notification that
// appears in the button, named and described as the button now is. Changes
// of one turn are told once, with the last; a push that changes nothing, or a
// transfer that goes on, tells nothing.
void TestFileStateButtonAccess::focusedChangeIsAnnouncedOnce() {
    build();
    showAndActivate();
    push(cloudStateJson(Assist::Established, Major::NewerVersion, Minor::None));
    focusButton();
    // Lets any notice from the set-up push go out before the recorder starts, so that it is not
    // counted below.
    QCoreApplication::processEvents();
    AccessibilityRecorder recorder;

    push(cloudStateJson(Assist::Established, Major::Conflict, Minor::None));
    // Nothing is told during the push itself: the notice waits for the event loop, which is what
    // allows several changes of one turn to be merged into one.
    QCOMPARE(announcements(recorder).size(), 0);
    QCoreApplication::processEvents();
    QList<AccessibleEventRecord> told = announcements(recorder);
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().name, QStringLiteral("Is In Conflict"));
    QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(told.first().object);
    QVERIFY(notice);
    QCOMPARE(notice->role(), QAccessible::Notification);
    QVERIFY(!notice->state().invisible);
    QCOMPARE(notice->text(QAccessible::Description), Described);
    QCOMPARE(notice->parent()->object(), button.data());

    recorder.clear();
    // Both pushes happen before events are processed, so "Updating" is never told and only the
    // last state is.
    push(cloudStateJson(Assist::Established, Major::Uploading, Minor::None));
    push(cloudStateJson(Assist::Established, Major::Synced, Minor::None));
    QCoreApplication::processEvents();
    told = announcements(recorder);
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().name, QStringLiteral("Updated"));

    recorder.clear();
    push(cloudStateJson(Assist::Established, Major::Uploading, Minor::None));
    QCoreApplication::processEvents();
    // The step from uploading to waiting for a download, and its repeat, come a turn later but
    // keep the name "Updating". Three pushes over two turns therefore give one notice.
    push(cloudStateJson(Assist::Established, Major::DownloadWaiting, Minor::None));
    push(cloudStateJson(Assist::Established, Major::DownloadWaiting, Minor::None));
    QCoreApplication::processEvents();
    told = announcements(recorder);
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().name, QStringLiteral("Updating"));
}

// A change away from the user's focus is not told: the screen reader is
// elsewhere and would speak over what the user is doing.
void TestFileStateButtonAccess::announcementNeedsTheFocus() {
    build();
    showAndActivate();
    push(cloudStateJson(Assist::Established, Major::NewerVersion, Minor::None));
    document->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), document);
    AccessibilityRecorder recorder;

    push(cloudStateJson(Assist::Established, Major::Conflict, Minor::None));
    QCoreApplication::processEvents();
    QCOMPARE(announcements(recorder).size(), 0);
    // The button still reports its new name as usual; it is only the extra notice that is held
    // back.
    QCOMPARE(recorder.namesAnnounced(button), QStringList{QStringLiteral("Is In Conflict")});
}

// The toast is spoken last and would cut a notice told before it short: it
// carries the change that raised it, and the change is not told on its own.
void TestFileStateButtonAccess::toastSaysTheChangeThatRaisedIt() {
    build();
    showAndActivate();
    push(cloudStateJson(Assist::Established, Major::NewerVersion, Minor::None));
    focusButton();
    QCoreApplication::processEvents();
    AccessibilityRecorder recorder;

    KLiteToastWidget* toast = raiseConnectionToast();
    QVERIFY(toast);
    QCoreApplication::processEvents();

    // Events have been processed by now, so a separate notice would have come out. Its absence
    // means that the toast has taken the change over.
    QCOMPARE(announcements(recorder).size(), 0);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(toast);
    QCOMPARE(iface->text(QAccessible::Name), ToastText);
    // The toast's description is the button's new name, a newline and the button's description.
    // The Synced state that raiseConnectionToast() pushes first does not appear.
    QCOMPARE(iface->text(QAccessible::Description),
             QStringLiteral("Connection failure\n") + Described);
}

// The connection is lost after the start-up grace: the road a user meets.
KLiteToastWidget* TestFileStateButtonAccess::raiseConnectionToast() {
    // Starts from a working connection, so that the failure below is a loss. The clock then goes
    // from 100000 to 120000, past the grace, before that failure is pushed.
    push(cloudStateJson(Assist::Established, Major::Synced, Minor::None));
    fakeNow += 20000;
    push(cloudStateJson(Assist::Established, Major::NetworkFailure, Minor::None));
    const QList<KLiteToastWidget*> toasts = window->findChildren<KLiteToastWidget*>();
    // Anything but exactly one toast gives null, so the callers' check catches a missing toast and
    // a doubled one alike.
    return toasts.size() == 1 ? toasts.first() : nullptr;
}

// The toast is a notification named by its message, among the application's
// windows, and it is announced as it appears: shown, then as an alert.
void TestFileStateButtonAccess::toastIsAnnouncedNotification() {
    build();
    showAndActivate();
    // Has to exist before the toast is raised: the events below are read straight afterwards, with
    // no turn of the event loop between.
    AccessibilityRecorder recorder;

    KLiteToastWidget* toast = raiseConnectionToast();

    QVERIFY(toast);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(toast);
    QCOMPARE(iface->role(), QAccessible::Notification);
    QCOMPARE(iface->text(QAccessible::Name), ToastText);
    QVERIFY(!iface->state().invisible);
    QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
    // The toast has to be listed directly under the application, where a screen reader looks for
    // windows, although as an object it is found below the main window.
    QVERIFY(app->indexOfChild(iface) >= 0);

    const QList<AccessibleEventRecord> shown = recorder.events(toast, QAccessible::ObjectShow);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().name, ToastText);
    const QList<AccessibleEventRecord> alerts = recorder.events(toast, QAccessible::Alert);
    QCOMPARE(alerts.size(), 1);
    QCOMPARE(alerts.first().name, ToastText);
}

void TestFileStateButtonAccess::toastCloseControlIsReachableAndNamed() {
    build();
    showAndActivate();
    // Guarded, because pressing the close control destroys the toast and the last check waits for
    // the pointer to turn null.
    QPointer<KLiteToastWidget> toast = raiseConnectionToast();
    QVERIFY(toast);

    // Finds the control by its role, as an assistive tool would; the comparison below then ties it
    // to the toast's own close button.
    QAccessibleInterface* close =
        findRole(QAccessible::queryAccessibleInterface(toast), QAccessible::PushButton);
    QVERIFY(close);
    QCOMPARE(close->object(), toast->closeButton());
    QCOMPARE(close->text(QAccessible::Name), QStringLiteral("Close"));
    QVERIFY(!close->state().invisible);
    QVERIFY(close->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));

    close->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Waits, since the toast need not be gone when the action returns. A toast that was merely
    // hidden would keep the pointer set and fail.
    QTRY_VERIFY(!toast);
}

// The test class has Q_OBJECT in a source file, not a header, so its moc output has to be included
// below, after the class is known.
VDR_TEST_MAIN(TestFileStateButtonAccess)
#include "tst_filestatebuttonaccess.moc"
