// The button's Qt interface, construction and destruction with the host's
// observer and button service, and the delayed initialisation on first show.

#include "buttononparent.h"
#include "common/recordingcontrols.h"
#include "common/testmain.h"

#include "frame/kcauihandler.h"
#include "host/kmainwindow.h"
#include "host/krbquicktoolbar.h"

#include <QMetaMethod>
#include <QSignalSpy>

using namespace zizuredarazar;
using namespace vdrtest;

namespace {

// Notes the button's text at the moment the host observer hears of a change.
class TextSeeingObserver : public IKCAStateObserver {
public:
    // Reads the button's text inside the call, so each line tells whether the button had already
    // taken over the new state. Major state 10 with the text "Is In Conflict" and one extra key
    // gives 10 Is In Conflict {"k":1}; without a live button the text part is "-".
    void stateChanged(const KCAStateInfo& state, const KCAStateRelatedItemInfo&,
                      const QJsonObject& extra) override {
        seen << QStringLiteral("%1 %2 %3")
                    .arg(state.cloudState.majorState)
                    .arg(button ? button->text() : QStringLiteral("-"), compactJson(extra));
    }
    // Filled in by the test after the button is built, since the observer has to exist before the
    // constructor asks for one. A QPointer turns null when the button dies, so a late call would
    // not read a dead object.
    QPointer<QToolButton> button;
    QStringList seen;
};

// The panel fake, also writing its release into the host journal, where the
// button service writes: the two can then be ordered.
class OrderingPanelControl : public RecordingPanelControl {
public:
    using RecordingPanelControl::RecordingPanelControl;
    // The base call is made for its record in the fake's journal. Whatever it returns is dropped,
    // and the caller gets the test's own observer instead, which is null unless the test has set
    // one.
    IKCAStateObserver* createStateObserver(int buttonType, QPointer<QWidget> button) override {
        RecordingPanelControl::createStateObserver(buttonType, button);
        return observerToGive;
    }
    // Writes to two journals: the fake's own through the base class, and the host's, which the
    // button service shares. The address is taken from the guarded pointer, so the entry carries
    // the button's address only if the release comes before the widget's destruction has cleared
    // that pointer.
    void releaseButton(QPointer<QWidget> button) override {
        RecordingPanelControl::releaseButton(button);
        hostplatform::recordCall(QStringLiteral("PanelControl::releaseButton %1")
                                     .arg(hostplatform::addressText(button.data())));
    }
    IKCAStateObserver* observerToGive = nullptr;
};

// Records the value of "_initializing_" and the button's text each time the
// property changes.
class InitialisingWatcher : public QObject {
public:
    // Qt sends this event from within setProperty, once the new value is stored, so property()
    // reads the new value and the text is the one of that very moment. False is returned so that
    // the event still reaches the button. The cast needs the filter to sit on a QToolButton.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::DynamicPropertyChange &&
            static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName() == "_initializing_") {
            seen << QStringLiteral("%1 '%2'").arg(watched->property("_initializing_").toString(),
                                                  static_cast<QToolButton*>(watched)->text());
        }
        return false;
    }
    QStringList seen;
};

// Lists what the class itself adds by starting at methodOffset, past the inherited entries. The
// order is that of the meta-object: signals first, then slots, then other invokable methods, each
// group as declared. Plain member functions have no entry.
QStringList localMethods(const QMetaObject* mo) {
    QStringList methods;
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        const char* kind = m.methodType() == QMetaMethod::Signal ? "signal"
                           : m.methodType() == QMetaMethod::Slot ? "slot"
                                                                 : "method";
        const char* access = m.access() == QMetaMethod::Public      ? "public"
                             : m.access() == QMetaMethod::Protected ? "protected"
                                                                    : "private";
        methods << QStringLiteral("%1 %2 %3")
                       .arg(QLatin1String(access), QLatin1String(kind),
                            QString::fromLatin1(m.methodSignature()));
    }
    return methods;
}

} // namespace

// Lets a meta-object pointer travel through QVariant, as addColumn and QFETCH need. The macro
// specialises a Qt template, so it stands outside the anonymous namespace and ahead of the first
// use.
Q_DECLARE_METATYPE(const QMetaObject*)

class TestFileStateButtonLifecycle : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void metaObject_data();
    void metaObject();
    void buttonTypeProperty();
    void constructionAsksForObserverAndTellsService();
    void destructionReleasesThenTellsService();
    void observerHearsAfterButton();
    void noObserverWithoutPanelControlOrObserver_data();
    void noObserverWithoutPanelControlOrObserver();
    void twoArgumentSlotUsesEmptyExtra();
    void neverShownButtonKeepsHostDefaults();
    void delayInitRunsOnceOnFirstShow_data();
    void delayInitRunsOnceOnFirstShow();
    void firstShowKeepsEarlierState_data();
    void firstShowKeepsEarlierState();
    void factoryBuildsNamedBoundButton();

private:
    // Declared ahead of the two references below, which bind to its members. They refer to the
    // fixture's own pointers and not to copies of them, so they show what each setUp has put
    // there.
    ButtonOnParent fixture;
    RecordingHost*& host = fixture.host;
    QWidget*& parent = fixture.parent;
};

void TestFileStateButtonLifecycle::init() {
    ButtonOnParent::Options options;
    // These tests read every call the button makes of the panel control.
    options.recordButtonView = true;
    options.displaySetting = ButtonOnParent::DisplaySetting::Text;
    // Each test makes its button after it has set the host up its own way.
    options.button = ButtonOnParent::Button::NotYet;
    fixture.setUp(options);
}

void TestFileStateButtonLifecycle::cleanup() {
    fixture.tearDown();
}

// The lists are compared whole and in order, so adding, renaming or reordering a slot fails here.
// Signatures are in Qt's normalised form: a parameter taken by const reference appears as the bare
// type, as with KCAStateInfo.
void TestFileStateButtonLifecycle::metaObject_data() {
    QTest::addColumn<const QMetaObject*>("metaObject");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("methods");

    QTest::newRow("base")
        << &KCAButtonBase::staticMetaObject << QStringLiteral("zizuredarazar::KCAButtonBase")
        << QStringList{
               QStringLiteral("protected slot onUpdateData(QJsonObject)"),
               QStringLiteral("protected slot "
                              "onStateChanged(KCAStateInfo,KCAStateRelatedItemInfo,QJsonObject)"),
               QStringLiteral(
                   "protected slot onStateChanged(KCAStateInfo,KCAStateRelatedItemInfo)"),
           };
    QTest::newRow("file-state button")
        << &KCAFileStateButton::staticMetaObject
        << QStringLiteral("zizuredarazar::KCAFileStateButton")
        << QStringList{
               QStringLiteral("public signal quickToolBarRefreshRequested()"),
               QStringLiteral("public signal textHiddenStateChanged(bool)"),
               QStringLiteral("private slot onBtnClicked()"),
               QStringLiteral("private slot onQuickToolbarSpaceLevelChanged(int)"),
               QStringLiteral("private slot onRefreshQuickToolBarContent()"),
               QStringLiteral("private slot onRequestAdjustToSizeHint()"),
               QStringLiteral("private slot onRequestAdjustToMinimumSizeHint()"),
               QStringLiteral("private slot showAgain()"),
           };
    QTest::newRow("arrow overlay")
        << &KCADynamicWidget::staticMetaObject << QStringLiteral("zizuredarazar::KCADynamicWidget")
        << QStringList{QStringLiteral("protected slot onUpdateArrowOffest()")};
    QTest::newRow("rotating overlay") << &KCADynamicOptimizedWidget::staticMetaObject
                                      << QStringLiteral("zizuredarazar::KCADynamicOptimizedWidget")
                                      << QStringList{QStringLiteral("private slot rotateItem()")};
}

void TestFileStateButtonLifecycle::metaObject() {
    QFETCH(const QMetaObject*, metaObject);
    QFETCH(QString, className);
    QFETCH(QStringList, methods);
    QCOMPARE(QString::fromLatin1(metaObject->className()), className);
    QCOMPARE(localMethods(metaObject), methods);
    // The counts include inherited entries and the offsets are where the class's own begin, so
    // equality means that the class declares none itself. With 40 inherited properties, for
    // example, both numbers would be 40.
    QCOMPARE(metaObject->propertyCount(), metaObject->propertyOffset());
    QCOMPARE(metaObject->enumeratorCount(), metaObject->enumeratorOffset());
}

void TestFileStateButtonLifecycle::buttonTypeProperty() {
    auto* button = new KCAFileStateButton(parent, 1);
    QCOMPARE(button->property("ZizuredarAzarBtnType"), QVariant(1));
    QVERIFY(button->inherits("zizuredarazar::KCAButtonBase"));
    QVERIFY(button->inherits("KRbVarientLengthToolButton"));
}

// Both effects must come from the constructor, as nothing is shown and no event is processed in
// between. Full lists are compared, so a second request or report would fail as well. The panel
// control and the service write into separate journals, so their order is not checked here.
void TestFileStateButtonLifecycle::constructionAsksForObserverAndTellsService() {
    auto* button = new KCAFileStateButton(parent, 1);
    QCOMPARE(host->journal.calls,
             QStringList{QStringLiteral("PanelControl::createStateObserver 1")});
    QCOMPARE(host->panel.lastButton.data(), button);
    QCOMPARE(hostplatform::callJournal(),
             QStringList{QStringLiteral("ButtonService::buttonCreated ") +
                         hostplatform::addressText(button) + QStringLiteral("|true")});
}

// Both calls land in the host journal thanks to OrderingPanelControl, which makes their order
// visible. The address text is taken while the button lives, and clearing the journal drops the
// buttonCreated entry.
void TestFileStateButtonLifecycle::destructionReleasesThenTellsService() {
    OrderingPanelControl panel(&host->journal);
    KCAUiHandler::instance()->setPanelControl(&panel);
    auto* button = new KCAFileStateButton(parent, 1);
    const QString address = hostplatform::addressText(button);
    hostplatform::clearCallJournal();

    delete button;

    QCOMPARE(hostplatform::callJournal(),
             (QStringList{QStringLiteral("PanelControl::releaseButton ") + address,
                          QStringLiteral("ButtonService::buttonDestroyed ") + address}));
}

// Were the observer told first, it would note the old text: the second entry would read "7 Is In
// Conflict {}" instead of "7 Has New Version {}". The extra object must also arrive as sent, and
// an empty one as {}.
void TestFileStateButtonLifecycle::observerHearsAfterButton() {
    OrderingPanelControl panel(&host->journal);
    TextSeeingObserver observer;
    panel.observerToGive = &observer;
    KCAUiHandler::instance()->setPanelControl(&panel);
    auto* button = new KCAFileStateButton(parent, 1);
    observer.button = button;

    button->stateRelatedItem()->notifyStateChanged(
        cloudState(Assist::Established, Major::Conflict, Minor::None),
        fileItem(QStringLiteral("c:\\a.docx")), QJsonObject{{QStringLiteral("k"), 1}});
    button->stateRelatedItem()->notifyStateChanged(
        cloudState(Assist::Established, Major::NewerVersion, Minor::None),
        fileItem(QStringLiteral("c:\\a.docx")), QJsonObject());

    QCOMPARE(observer.seen, (QStringList{QStringLiteral("10 Is In Conflict {\"k\":1}"),
                                         QStringLiteral("7 Has New Version {}")}));
    delete button; // while its panel control still exists
}

void TestFileStateButtonLifecycle::noObserverWithoutPanelControlOrObserver_data() {
    QTest::addColumn<bool>("panelControl");
    QTest::newRow("no panel control") << false;
    QTest::newRow("no observer given") << true;
}

void TestFileStateButtonLifecycle::noObserverWithoutPanelControlOrObserver() {
    QFETCH(bool, panelControl);
    host->panel.giveObserver = false;
    if (!panelControl)
        KCAUiHandler::instance()->setPanelControl(nullptr);
    auto* button = new KCAFileStateButton(parent, 1);
    // A control set later is asked again; one that gives no observer leaves none.
    KCAUiHandler::instance()->setPanelControl(&host->panel);
    // Allowed again only after the constructor and setPanelControl are through. If the button
    // asked once more on the state change below, it would now get the recording observer and the
    // count would leave 0.
    host->panel.giveObserver = true;

    button->stateRelatedItem()->notifyStateChanged(
        cloudState(Assist::Established, Major::Conflict, Minor::None),
        fileItem(QStringLiteral("c:\\a.docx")), QJsonObject());

    QCOMPARE(button->text(), QStringLiteral("Is In Conflict"));
    QCOMPARE(host->panel.observer.count, 0);
}

// The slots are protected, so they are called by name through the meta-object. invokeMethod picks
// the entry by its argument types and returns false when none fits. A direct connection runs the
// slot before the call returns, so the text can be read at once.
void TestFileStateButtonLifecycle::twoArgumentSlotUsesEmptyExtra() {
    auto* viaTwo = new KCAFileStateButton(parent, 1);
    auto* viaThree = new KCAFileStateButton(parent, 1);
    const KCAStateInfo state =
        cloudState(Assist::Established, Major::NetworkFailure, Minor::NetworkException);
    const KCAStateRelatedItemInfo item = fileItem(QStringLiteral("c:\\a.docx"));

    QVERIFY(QMetaObject::invokeMethod(viaTwo, "onStateChanged", Qt::DirectConnection,
                                      Q_ARG(KCAStateInfo, state),
                                      Q_ARG(KCAStateRelatedItemInfo, item)));
    QVERIFY(QMetaObject::invokeMethod(
        viaThree, "onStateChanged", Qt::DirectConnection, Q_ARG(KCAStateInfo, state),
        Q_ARG(KCAStateRelatedItemInfo, item), Q_ARG(QJsonObject, QJsonObject())));

    QCOMPARE(viaTwo->text(), QStringLiteral("NetworK Exception"));
    QCOMPARE(viaTwo->text(), viaThree->text());
    QCOMPARE(pathAskedAbout(viaTwo), QStringLiteral("c:\\a.docx"));
    QCOMPARE(pathAskedAbout(viaThree), pathAskedAbout(viaTwo));
}

// A plain host button serves as the yardstick, so the test does not depend on what the host's
// defaults are. An invalid "_initializing_" tells that the delayed initialisation has not even
// begun.
void TestFileStateButtonLifecycle::neverShownButtonKeepsHostDefaults() {
    const KRbVarientLengthToolButton plain;
    auto* button = new KCAFileStateButton(parent, 1);
    QCOMPARE(button->buttonStyle(), plain.buttonStyle());
    QCOMPARE(button->iconSize(), plain.iconSize());
    QVERIFY(!button->property("_initializing_").isValid());

    // State changes are handled all the same.
    button->stateRelatedItem()->notifyStateChanged(
        cloudState(Assist::Established, Major::Conflict, Minor::None),
        fileItem(QStringLiteral("c:\\a.docx")), QJsonObject());
    QCOMPARE(button->text(), QStringLiteral("Is In Conflict"));
}

// Each row varies one thing against "text mode": icon-only mode changes the style from 3 to 1 but
// keeps the text, share v2 changes the text, and a scale of 1.5 turns the 16-pixel icon into 16 *
// 1.5 = 24.
void TestFileStateButtonLifecycle::delayInitRunsOnceOnFirstShow_data() {
    QTest::addColumn<bool>("shareV2");
    QTest::addColumn<int>("displayType");
    QTest::addColumn<double>("dpiScale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("buttonStyle");
    QTest::addColumn<QSize>("iconSize");

    QTest::newRow("text mode") << false << 1 << 1.0 << QStringLiteral("Is Querying") << 3
                               << QSize(16, 16);
    QTest::newRow("icon-only mode")
        << false << 0 << 1.0 << QStringLiteral("Is Querying") << 1 << QSize(16, 16);
    QTest::newRow("share v2") << true << 1 << 1.0 << QStringLiteral("Not Upload") << 3
                              << QSize(16, 16);
    QTest::newRow("scaled icon") << false << 1 << 1.5 << QStringLiteral("Is Querying") << 3
                                 << QSize(24, 24);
}

void TestFileStateButtonLifecycle::delayInitRunsOnceOnFirstShow() {
    QFETCH(bool, shareV2);
    QFETCH(int, displayType);
    QFETCH(double, dpiScale);
    QFETCH(QString, text);
    QFETCH(int, buttonStyle);
    QFETCH(QSize, iconSize);
    applySwitches(Switches{false, shareV2, false});
    applyDisplayTypeSetting(displayType);
    hostplatform::setValue(QStringLiteral("dpiScale"), dpiScale);

    auto* button = new KCAFileStateButton(parent, 1);
    InitialisingWatcher watcher;
    button->installEventFilter(&watcher);

    // An explicit hide on a button not yet shown must not count as the first show: there is no
    // watcher entry and no text afterwards.
    button->setVisible(false);
    parent->show(); // an explicitly hidden child stays hidden
    QVERIFY(watcher.seen.isEmpty());
    QCOMPARE(button->text(), QString());

    // The parent is on screen by now, so this is the first real show. The two entries frame the
    // initialisation: the text is still empty when the property turns true and is the final one
    // when it turns false.
    button->setVisible(true);
    QCOMPARE(watcher.seen, (QStringList{QStringLiteral("true ''"),
                                        QStringLiteral("false '") + text + QStringLiteral("'")}));
    QCOMPARE(button->buttonStyle(), buttonStyle);
    QCOMPARE(button->iconSize(), iconSize);

    button->hide();
    button->show();
    QCOMPARE(watcher.seen.size(), 2);
}

// Style 1 occurs in one row, the synchronised state under sync assist; the same switch with a
// conflict or with no state gives 3. The rows without a state expect the text that the
// initialisation itself sets.
void TestFileStateButtonLifecycle::firstShowKeepsEarlierState_data() {
    QTest::addColumn<bool>("syncAssist");
    QTest::addColumn<int>("major"); // 0: no state before the first show
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("buttonStyle");

    QTest::newRow("conflict") << false << int(Major::Conflict) << QStringLiteral("Is In Conflict")
                              << 3;
    QTest::newRow("sync assist, synchronised")
        << true << int(Major::Synced) << QStringLiteral("Updated") << 1;
    QTest::newRow("sync assist, conflict")
        << true << int(Major::Conflict) << QStringLiteral("Is In Conflict") << 3;
    QTest::newRow("uploading") << false << int(Major::Uploading) << QStringLiteral("Updating") << 3;
    QTest::newRow("no state") << false << int(Major::None) << QStringLiteral("Is Querying") << 3;
    QTest::newRow("sync assist, no state")
        << true << int(Major::None) << QStringLiteral("Is Querying") << 3;
}

// A state pushed before the window is first shown is what the button shows
// then, and it looks as if it had arrived after the show.
void TestFileStateButtonLifecycle::firstShowKeepsEarlierState() {
    QFETCH(bool, syncAssist);
    QFETCH(int, major);
    QFETCH(QString, text);
    QFETCH(int, buttonStyle);
    applySwitches(Switches{syncAssist, false, false});
    auto push = [major](KCAFileStateButton* b) {
        if (major)
            b->stateRelatedItem()->notifyStateChanged(cloudState(Assist::Established, major, 3),
                                                      fileItem(QStringLiteral("c:\\a.docx")),
                                                      QJsonObject());
    };
    // Both buttons get the same push, early before the window is shown and late after it. The late
    // one then serves as the reference for the picture, and moving it down by 30 keeps the two
    // 24-pixel-high buttons apart.
    auto* early = new KCAFileStateButton(parent, 1);
    auto* late = new KCAFileStateButton(parent, 1);
    late->move(0, 30);
    push(early);
    parent->show();
    push(late);
    for (KCAFileStateButton* b : {early, late}) {
        // Without a state the width was never capped: the size hint then.
        b->resize(qMin(b->maximumWidth(), b->sizeHint().width()), 24);
        // The arrows hold still at the same step for the pictures.
        if (KCADynamicWidget* arrow = arrowOf(b))
            arrow->setAnimating(false);
    }

    QCOMPARE(early->text(), text);
    QCOMPARE(early->buttonStyle(), buttonStyle);
    QCOMPARE(early->maximumWidth(), late->maximumWidth());
    // An overlay takes what lies beneath it once the window has painted.
    QTRY_COMPARE(early->grab().toImage(), late->grab().toImage());
    if (major) {
        QCOMPARE(pathAskedAbout(early), QStringLiteral("c:\\a.docx"));
        QCOMPARE(keptState(early).value(1), major);
    }
}

void TestFileStateButtonLifecycle::factoryBuildsNamedBoundButton() {
    KMainWindow window;
    auto* toolbar = new KRbQuickToolbar;
    window.setMenuWidget(toolbar);

    QWidget* created = KCAUiHandler::instance()->createButton(toolbar, 1, 7);

    auto* button = qobject_cast<KCAFileStateButton*>(created);
    QVERIFY(button);
    QCOMPARE(button->parentWidget(), toolbar);
    QCOMPARE(button->property("qtspyName"), QVariant(QStringLiteral("KCAFileStateButton")));
    QCOMPARE(button->property("ZizuredarAzarBtnType"), QVariant(1));
    // Bound: the toolbar's space level reaches it and the host view heard of its display.
    QVERIFY(
        host->journal.calls.contains(QStringLiteral("ButtonView::notify displayStateChanged {}")));
    // At level 2 a change of the maximised window's state refreshes the toolbar.
    emit toolbar->spaceLevelChanged(2);
    // The window is maximised and its events are processed before the spy exists, so that a
    // refresh caused by the change itself is not counted. The event sent by hand afterwards, with
    // the unmaximised state as the old one, has to bring exactly one.
    window.setWindowState(Qt::WindowMaximized);
    QCoreApplication::processEvents();
    QSignalSpy refreshed(toolbar, &KRbQuickToolbar::contentRefreshed);
    QWindowStateChangeEvent change(Qt::WindowNoState);
    QCoreApplication::sendEvent(&window, &change);
    QTRY_COMPARE(refreshed.count(), 1);
}

VDR_TEST_MAIN(TestFileStateButtonLifecycle)
#include "tst_filestatebuttonlifecycle.moc"
