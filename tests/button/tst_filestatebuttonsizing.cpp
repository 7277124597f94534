// How wide the button is in the quick toolbar: the two display modes, the
// text width, the transfer width, the host's size requests and the toolbar's
// shrink and expand requests.

#include "buttononparent.h"
#include "common/recordingcontrols.h"
#include "common/testmain.h"

#include "host/kmainwindow.h"
#include "host/krbquicktoolbar.h"

#include <QHBoxLayout>
#include <QSignalSpy>

using namespace zizuredarazar;
using namespace vdrtest;

namespace {

// Whether the button has given way to the toolbar: only then does it hear
// of space given back, and answer whether its text wants more. One pixel is
// too little for any text to take, so asking changes nothing.
bool hearsSpaceGivenBack(KCAFileStateButton* b) {
    // Starts false because a button that has not given way leaves the flag alone, so the answer
    // then is this initial value. A button that has given way but is already as wide as its text
    // also answers false, so use this only while the text is wider than the button by at least two
    // pixels. With just one pixel missing, the question itself would be accepted and end the
    // shrunk state.
    bool wantsMore = false;
    b->_tryExpandingLength(1, &wantsMore);
    return wantsMore;
}

// Whether the button acts on the toolbar's space level 2: then a change of
// its maximised main window's state refreshes the toolbar's content.
int refreshesOnWindowStateChange(KMainWindow* window, KRbQuickToolbar* toolbar) {
    // The real state change and the events it brings are run off before the spy exists, so the
    // count covers only the event sent by hand below.
    window->setWindowState(Qt::WindowMaximized);
    QCoreApplication::processEvents();
    QSignalSpy refreshed(toolbar, &KRbQuickToolbar::contentRefreshed);
    // The event carries the old state, so together with the window's current state it reads as a
    // change from normal to maximised. Sending it leaves the window as it is, which lets a test
    // ask twice in a row.
    QWindowStateChangeEvent change(Qt::WindowNoState);
    QCoreApplication::sendEvent(window, &change);
    // Run before counting, so that a refresh put off to the event loop is counted as well.
    QCoreApplication::processEvents();
    return refreshed.count();
}

} // namespace

// Drives one button through the inputs that decide its width: states shown with showState(), size
// requests invoked by slot name, and direct length requests. Results are read from the maximum
// width, the style, the textHiddenStateChanged signal and the host's journal. Expected text widths
// are computed from the button's current font, so they hold whatever font the machine has. The
// last tests put buttons of their own inside toolbars, because the fixture's button has none above
// it.
class TestFileStateButtonSizing : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void iconOnlyModeIsFixed_data();
    void iconOnlyModeIsFixed();
    void preferredTextWidth_data();
    void preferredTextWidth();
    void preferredTextWidthFollowsFont();
    void transferWidth_data();
    void transferWidth();
    void textHidden_data();
    void textHidden();
    void widthChangeIsAnnouncedOnce();
    void sameWidthOtherTextHiddenOnlyRestyles();
    void widthFollowsAFontChange();
    void rejectedLengthRequests_data();
    void rejectedLengthRequests();
    void shrinkThenExpand();
    void expandWhenAsWideAsText();
    void lengthRequestsRelayoutParent();
    void toolbarParentIsNotRelaidOut();
    void sizeHintsAreConstant();
    void bindsToOutermostToolbar();
    void withoutToolbarWidthFollowsStates();
    void negotiatesWithRealToolbar();

private:
    // Takes plain ints so that data rows can list states as numbers. Only the state varies between
    // calls; the file and the extra data stay the same.
    void showState(int assist, int major, int minor = 0);
    // Looks the slot up by name at run time, so a misspelt name compiles and only shows as a false
    // return; wrap each call in QVERIFY. Button and test live in one thread, so the slot has
    // finished when this returns.
    bool invoke(const char* slot) { return QMetaObject::invokeMethod(button, slot); }

    // Has to stay ahead of the three references below: members are initialised in order of
    // declaration, and these bind to pointers inside it.
    ButtonOnParent fixture;
    // A reference to the fixture's pointer, not a copy of it, so it follows whatever setUp()
    // stores there for each test.
    RecordingHost*& host = fixture.host;
    QWidget*& parent = fixture.parent;
    KCAFileStateButton*& button = fixture.button;
};

// Qt Test calls this before every test function and again before every data row, so no row sees
// the width or shrunk state left by another. Tests start in the text mode; the icon-only test
// switches over by itself.
void TestFileStateButtonSizing::init() {
    ButtonOnParent::Options options;
    options.displaySetting = ButtonOnParent::DisplaySetting::Text;
    fixture.setUp(options);
}

void TestFileStateButtonSizing::cleanup() {
    fixture.tearDown();
}

void TestFileStateButtonSizing::showState(int assist, int major, int minor) {
    button->stateRelatedItem()->notifyStateChanged(
        cloudState(assist, major, minor), fileItem(QStringLiteral("c:\\a.docx")), QJsonObject());
}

void TestFileStateButtonSizing::iconOnlyModeIsFixed_data() {
    QTest::addColumn<double>("dpiScale");
    QTest::addColumn<QSize>("maximum");
    QTest::newRow("1x") << 1.0 << QSize(24, 24);
    QTest::newRow("1.5x") << 1.5 << QSize(36, 36);
}

void TestFileStateButtonSizing::iconOnlyModeIsFixed() {
    QFETCH(double, dpiScale);
    QFETCH(QSize, maximum);
    hostplatform::setValue(QStringLiteral("dpiScale"), dpiScale);
    // Switched before the spy is made, so a signal caused by the change of mode does not count
    // against the zero expected at the end.
    applyDisplayTypeSetting(0);
    QSignalSpy hidden(button, &KCAFileStateButton::textHiddenStateChanged);

    showState(2, 13);
    QCOMPARE(button->maximumSize(), maximum);
    // A second, different state, both size requests and both length requests follow; the maximum
    // must come through all of them unchanged, 24 by 24 at 1x and 36 by 36 at 1.5x.
    showState(2, 10);
    QVERIFY(invoke("onRequestAdjustToMinimumSizeHint"));
    QVERIFY(invoke("onRequestAdjustToSizeHint"));
    QVERIFY(!button->applyLength(false));
    QVERIFY(!button->applyLength(true));

    QCOMPARE(button->maximumSize(), maximum);
    QCOMPARE(hidden.count(), 0);
}

void TestFileStateButtonSizing::preferredTextWidth_data() {
    QTest::addColumn<double>("dpiScale");
    QTest::addColumn<QString>("text");
    // The icon part is truncated by itself while the gap keeps its fraction, and the sum is
    // truncated again. At 1.3x that is 31 from 31.2, plus 5.2, so a text 50 pixels wide gives 86
    // from 86.2.
    QTest::addColumn<int>("iconPart"); // trunc(24 scaled)
    QTest::addColumn<double>("gap");   // 4 scaled
    QTest::addColumn<int>("cap");      // trunc(120 scaled)

    QTest::newRow("short") << 1.0 << QStringLiteral("Updated") << 24 << 4.0 << 120;
    QTest::newRow("short 1.3x") << 1.3 << QStringLiteral("Updated") << 31 << 5.2 << 156;
    QTest::newRow("long") << 1.0 << QStringLiteral("A text far longer than the button may ever be")
                          << 24 << 4.0 << 120;
    QTest::newRow("long 1.25x") << 1.25
                                << QStringLiteral("A text far longer than the button may ever be")
                                << 30 << 5.0 << 150;
    // Icon and gap alone would come to 28 here, and to 36 at 1.3x; the expected widths are the
    // caps, 120 and 156.
    QTest::newRow("empty") << 1.0 << QString() << 24 << 4.0 << 120;
    QTest::newRow("empty 1.3x") << 1.3 << QString() << 31 << 5.2 << 156;
}

void TestFileStateButtonSizing::preferredTextWidth() {
    QFETCH(double, dpiScale);
    QFETCH(QString, text);
    QFETCH(int, iconPart);
    QFETCH(double, gap);
    QFETCH(int, cap);
    hostplatform::setValue(QStringLiteral("dpiScale"), dpiScale);
    button->setText(text);

    const int advance = QFontMetrics(button->font()).horizontalAdvance(text);
    // An empty text wants the whole width, not the icon's.
    const int expected = text.isEmpty() ? cap : qMin(int(iconPart + gap + advance), cap);
    QCOMPARE(button->preferredTextWidth(), expected);
}

// Each text is measured once per font: a text measured before the font of the
// button, or of the window it inherits from, changed is measured again.
void TestFileStateButtonSizing::preferredTextWidthFollowsFont() {
    const QString texts[] = {QStringLiteral("Is Modified"), QStringLiteral("Is Locked")};
    // Reads the button's font at each call, so the same lambda gives the right width before and
    // after both font changes.
    auto expected = [this](const QString& text) {
        const int advance = QFontMetrics(button->font()).horizontalAdvance(text);
        return qMin(int(24 + 4.0 + advance), 120);
    };
    // This first round makes sure both texts have been measured in the old font; without it, the
    // later rounds could not tell a stale width from a new one.
    for (const QString& text : texts) {
        button->setText(text);
        QCOMPARE(button->preferredTextWidth(), expected(text));
    }
    // Belongs to the last text of the array. Each later loop ends on that same text, which is what
    // makes the comparisons with this value meaningful.
    const int before = button->preferredTextWidth();

    QFont larger = button->font();
    // QFontInfo gives the size in pixels even when the font was set in points, where
    // QFont::pixelSize() would return -1.
    larger.setPixelSize(QFontInfo(larger).pixelSize() + 3);
    parent->setFont(larger);
    QCOMPARE(button->font().pixelSize(), larger.pixelSize());
    // Checked before any setText(), so the font change alone has to bring the new measurement.
    QVERIFY(button->preferredTextWidth() > before);
    for (const QString& text : texts) {
        button->setText(text);
        QCOMPARE(button->preferredTextWidth(), expected(text));
    }

    QFont smaller = button->font();
    // Three pixels below the starting size: from 12, for example, the sizes go 12, 15, 9. This
    // time the font is set on the button itself, the other way a font can reach it.
    smaller.setPixelSize(QFontInfo(larger).pixelSize() - 6);
    button->setFont(smaller);
    for (const QString& text : texts) {
        button->setText(text);
        QCOMPARE(button->preferredTextWidth(), expected(text));
    }
    QVERIFY(button->preferredTextWidth() < before);
}

void TestFileStateButtonSizing::transferWidth_data() {
    QTest::addColumn<bool>("international");
    QTest::addColumn<double>("dpiScale");
    QTest::addColumn<int>("major");
    QTest::addColumn<bool>("fixed");

    QTest::newRow("upload") << false << 1.0 << int(Major::Uploading) << true;
    QTest::newRow("download 1.5x") << false << 1.5 << int(Major::Downloading) << true;
    QTest::newRow("upload, international") << true << 1.0 << int(Major::Uploading) << false;
    QTest::newRow("conflict") << false << 1.0 << int(Major::Conflict) << false;
}

void TestFileStateButtonSizing::transferWidth() {
    QFETCH(bool, international);
    QFETCH(double, dpiScale);
    QFETCH(int, major);
    QFETCH(bool, fixed);
    // Both host values are set before the state is shown, since showing it is what sets the width
    // under test.
    hostplatform::setValue(QStringLiteral("dpiScale"), dpiScale);
    hostplatform::setValue(QStringLiteral("i18n.internationalUi"), international);

    showState(2, major);

    // The transfer width depends on the scale and not on the text: 64 at 1x, 96 at 1.5x. With the
    // international interface, or in a state that is no transfer, the text decides again.
    QCOMPARE(button->maximumWidth(), fixed ? int(64 * dpiScale) : button->preferredTextWidth());
    QCOMPARE(button->maximumHeight(), int(24 * dpiScale));
    QCOMPARE(button->buttonStyle(), 3);
}

void TestFileStateButtonSizing::textHidden_data() {
    QTest::addColumn<bool>("syncAssist");
    // Played in order: "min" and "size" invoke the two size request slots, anything else is the
    // number of a state to show.
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("hidden");

    using L = QStringList;
    QTest::newRow("sync on, quiet state") << true << L{QStringLiteral("6")} << true;
    QTest::newRow("sync on, state with text")
        << true << L{QStringLiteral("6"), QStringLiteral("10")} << false;
    // The size request lifts the earlier minimum, but state 6 hides its text by itself while sync
    // is on. The same request in state 10, two rows down, brings the text back.
    QTest::newRow("sync on, size request keeps a quiet state compact")
        << true << L{QStringLiteral("6"), QStringLiteral("min"), QStringLiteral("size")} << true;
    QTest::newRow("sync on, minimum request")
        << true << L{QStringLiteral("10"), QStringLiteral("min")} << true;
    // State 7 arrives after the minimum request and must not undo it; only a size request does.
    QTest::newRow("sync on, minimum outlives states")
        << true << L{QStringLiteral("10"), QStringLiteral("min"), QStringLiteral("7")} << true;
    QTest::newRow("sync on, size request after minimum")
        << true << L{QStringLiteral("10"), QStringLiteral("min"), QStringLiteral("size")} << false;
    QTest::newRow("sync off, quiet state") << false << L{QStringLiteral("6")} << false;
    QTest::newRow("sync off, minimum request")
        << false << L{QStringLiteral("10"), QStringLiteral("min")} << true;
    QTest::newRow("sync off, states do not show the text")
        << false << L{QStringLiteral("10"), QStringLiteral("min"), QStringLiteral("7")} << true;
    QTest::newRow("sync off, size request") << false
                                            << L{QStringLiteral("10"), QStringLiteral("min"),
                                                 QStringLiteral("7"), QStringLiteral("size")}
                                            << false;
}

void TestFileStateButtonSizing::textHidden() {
    QFETCH(bool, syncAssist);
    QFETCH(QStringList, actions);
    QFETCH(bool, hidden);
    applySwitches(Switches{syncAssist, false, false});
    // Made after the switches are applied, so only the actions of the row are recorded.
    QSignalSpy hiddenChanges(button, &KCAFileStateButton::textHiddenStateChanged);

    for (const QString& action : actions) {
        // An action that is neither word goes through toInt(), which yields 0 for text that is no
        // number. A typing error in a row therefore shows state 0 instead of failing here.
        if (action == QLatin1String("min"))
            QVERIFY(invoke("onRequestAdjustToMinimumSizeHint"));
        else if (action == QLatin1String("size"))
            QVERIFY(invoke("onRequestAdjustToSizeHint"));
        else
            showState(2, action.toInt());
    }

    // Each row's last change of the text's showing also changed the width,
    // so the host heard of it.
    QVERIFY(!hiddenChanges.isEmpty());
    // Only the last signal counts. In the row where the minimum outlives states, 10 reports the
    // text shown, "min" reports it hidden, and 7 must not report it shown again.
    QCOMPARE(hiddenChanges.last().at(0).toBool(), hidden);
    QCOMPARE(button->buttonStyle(), hidden ? 1 : 3);
    QCOMPARE(button->toolButtonStyle(),
             hidden ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    QCOMPARE(button->maximumWidth(), hidden ? 24 : button->preferredTextWidth());
}

void TestFileStateButtonSizing::widthChangeIsAnnouncedOnce() {
    applySwitches(Switches{true, false, false});
    QSignalSpy hidden(button, &KCAFileStateButton::textHiddenStateChanged);
    auto notifications = [this] {
        // Counts the entries that contain this text, over the whole journal since setup, so the
        // expected numbers below add up from step to step.
        return host->journal.calls.filter(QStringLiteral("ButtonView::notify displayStateChanged"))
            .size();
    };

    showState(2, 10);
    QCOMPARE(hidden.count(), 1);
    QCOMPARE(hidden.last().at(0).toBool(), false);
    QCOMPARE(notifications(), 1);
    // The wider filter leaves out the caller's name, so an announcement reaching the host by
    // another route would show up here as an extra entry.
    QCOMPARE(host->journal.calls.filter(QStringLiteral("displayStateChanged")),
             QStringList{QStringLiteral("ButtonView::notify displayStateChanged {}")});

    // The same text again: no new width, nothing announced.
    showState(2, 10);
    QCOMPARE(hidden.count(), 1);
    QCOMPARE(notifications(), 1);

    // With sync on this state hides the text, which takes the width down to the icon's and so is
    // announced a second time.
    showState(2, 6);
    QCOMPARE(hidden.count(), 2);
    QCOMPARE(hidden.last().at(0).toBool(), true);
    QCOMPARE(notifications(), 2);
}

// The host enlarges its font while a state shows: the width follows the text
// at once (not at the next state), the height holds.
void TestFileStateButtonSizing::widthFollowsAFontChange() {
    showState(2, 6);
    QCOMPARE(button->text(), QStringLiteral("Updated"));
    const int before = button->maximumWidth();

    QFont large = parent->font();
    // Has to be larger than the default font, and the text in the default font narrower than the
    // cap of 120, or the width could not grow as checked below.
    large.setPointSize(15);
    parent->setFont(large);

    QCOMPARE(button->font().pointSize(), 15);
    const int advance = QFontMetrics(button->font()).horizontalAdvance(button->text());
    QCOMPARE(button->maximumWidth(), qMin(int(24 + 4.0 + advance), 120));
    QVERIFY(button->maximumWidth() > before);
    QCOMPARE(button->maximumHeight(), 24);
}

void TestFileStateButtonSizing::sameWidthOtherTextHiddenOnlyRestyles() {
    showState(2, 10);
    QVERIFY(invoke("onRequestAdjustToMinimumSizeHint"));
    QCOMPARE(button->buttonStyle(), 1);
    // The host widened the button itself; showing the text again needs no new width.
    button->setMaximumWidth(button->preferredTextWidth());
    // Spy and cleared journal come after the widening by hand, so they see only what the size
    // request does. The style goes from 1 to 3 while the maximum already has the wanted value, and
    // the announcement hangs on the width, not on the style.
    QSignalSpy hidden(button, &KCAFileStateButton::textHiddenStateChanged);
    host->journal.clear();

    QVERIFY(invoke("onRequestAdjustToSizeHint"));

    QCOMPARE(button->buttonStyle(), 3);
    QCOMPARE(hidden.count(), 0);
    QVERIFY(host->journal.calls.isEmpty());
}

void TestFileStateButtonSizing::rejectedLengthRequests_data() {
    QTest::addColumn<bool>("shrunkBefore");
    QTest::addColumn<bool>("shrink");
    QTest::addColumn<int>("delta");

    QTest::newRow("shrink by 0") << false << true << 0;
    QTest::newRow("shrink by -3") << false << true << -3;
    // The delta is acceptable here and in the last row; it is the button's state that refuses it.
    // In the other rows it is the delta, which must be above zero.
    QTest::newRow("shrink when shrunk") << true << true << 10;
    QTest::newRow("expand by -5") << true << false << -5;
    QTest::newRow("expand by 0") << true << false << 0;
    QTest::newRow("expand when not shrunk") << false << false << 10;
}

void TestFileStateButtonSizing::rejectedLengthRequests() {
    QFETCH(bool, shrunkBefore);
    QFETCH(bool, shrink);
    QFETCH(int, delta);
    showState(2, 10);
    // Narrower than the text, so a refused expansion cannot be put down to the button having all
    // the width it wants.
    button->resize(30, 24);
    if (shrunkBefore)
        QVERIFY(button->_tryShrinkingLength(10, nullptr));

    // Run with both starting values: with one alone, a refused call that wrote that same value to
    // the flag would go unnoticed.
    for (bool untouched : {false, true}) {
        bool flag = untouched;
        const bool result = shrink ? button->_tryShrinkingLength(delta, &flag)
                                   : button->_tryExpandingLength(delta, &flag);
        QVERIFY(!result);
        QCOMPARE(flag, untouched);
    }
    // A shrunk button refuses the next shrink; one not shrunk takes it.
    QCOMPARE(button->_tryShrinkingLength(10, nullptr), !shrunkBefore);
}

void TestFileStateButtonSizing::shrinkThenExpand() {
    showState(2, 10);
    const int preferred = button->preferredTextWidth();
    button->resize(30, 24);
    // The pixels missing for the whole text. If the text wants 90, this is 60: an offer of 59 is
    // refused and one of 60 accepted.
    const int need = preferred - 30;
    // hearsSpaceGivenBack() offers one pixel; were that enough, asking would itself expand the
    // button and spoil the steps that follow.
    QVERIFY(need > 1);

    bool flag = false;
    QVERIFY(button->_tryShrinkingLength(10, &flag));
    QVERIFY(flag);
    QVERIFY(hearsSpaceGivenBack(button));
    // Acknowledged, but the button does not narrow for it.
    QCOMPARE(button->maximumWidth(), preferred);

    flag = false;
    // Return value and flag differ here: the offer is too small to accept, yet the flag says that
    // the text wants more. The button stays shrunk and can be asked again.
    QVERIFY(!button->_tryExpandingLength(need - 1, &flag));
    QVERIFY(flag);
    QVERIFY(hearsSpaceGivenBack(button));

    flag = false;
    QVERIFY(button->_tryExpandingLength(need, &flag));
    QVERIFY(flag);
    QVERIFY(!hearsSpaceGivenBack(button));
    QCOMPARE(button->maximumWidth(), preferred);
    // Expanded, it gives way again.
    QVERIFY(button->_tryShrinkingLength(10, nullptr));
}

void TestFileStateButtonSizing::expandWhenAsWideAsText() {
    showState(2, 10);
    // Exactly the width of the text, so nothing is missing and even 50 offered pixels are of no
    // use.
    button->resize(button->preferredTextWidth(), 24);
    QVERIFY(button->_tryShrinkingLength(5, nullptr));

    // Starts true so that the false seen afterwards must have been written by the call. A button
    // that is not shrunk would have left it true.
    bool flag = true;
    QVERIFY(!button->_tryExpandingLength(50, &flag));
    QVERIFY(!flag);
    // Still shrunk: a second shrink is refused.
    QVERIFY(!button->_tryShrinkingLength(5, nullptr));
}

void TestFileStateButtonSizing::lengthRequestsRelayoutParent() {
    // A neighbour that grows moves the button only once the layout runs:
    // deferred, unless a length request re-lays out the parent at once.
    auto* layout = new QHBoxLayout(parent);
    // Without margins and spacing the button's x equals the neighbour's width, and the stretch
    // added last takes up the spare room. That makes 10, 20 and 30 exact positions.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* neighbour = new QWidget;
    neighbour->setFixedWidth(10);
    layout->addWidget(neighbour);
    layout->addWidget(button);
    layout->addStretch();
    parent->resize(400, 30);
    showState(2, 10);
    layout->activate();
    QCOMPARE(button->x(), 10);

    // This only posts a layout request, and the test runs no event loop, so the button stays at 10
    // until something activates the layout. The refused shrink by 0 must not do so; the accepted
    // one by 10 moves it to 20.
    neighbour->setFixedWidth(20);
    QVERIFY(!button->_tryShrinkingLength(0, nullptr));
    QCOMPARE(button->x(), 10);
    QVERIFY(button->_tryShrinkingLength(10, nullptr));
    QCOMPARE(button->x(), 20);

    neighbour->setFixedWidth(30);
    // Five pixels short of the text: an offer of 4 is refused and leaves the layout alone, an
    // offer of 5 is accepted and runs it.
    button->resize(button->preferredTextWidth() - 5, button->height());
    QVERIFY(!button->_tryExpandingLength(4, nullptr));
    QCOMPARE(button->x(), 20);
    QVERIFY(button->_tryExpandingLength(5, nullptr));
    QCOMPARE(button->x(), 30);
}

void TestFileStateButtonSizing::toolbarParentIsNotRelaidOut() {
    KRbQuickToolbar toolbar;
    auto* neighbour = new QWidget;
    neighbour->setFixedWidth(10);
    toolbar.addButton(neighbour);
    auto* inToolbar = new KCAFileStateButton(&toolbar, 1);
    toolbar.addButton(inToolbar);
    toolbar.resize(400, 30);
    toolbar.layout()->activate();
    const int x = inToolbar->x();

    // The same pending move as with a plain parent, but the button's parent is now the toolbar
    // itself. The shrink is accepted and x still must not change.
    neighbour->setFixedWidth(20);
    QVERIFY(inToolbar->_tryShrinkingLength(10, nullptr));
    QCOMPARE(inToolbar->x(), x);
}

void TestFileStateButtonSizing::sizeHintsAreConstant() {
    hostplatform::setValue(QStringLiteral("dpiScale"), 1.5);
    // The hints stay at 120 by 24 and 24 by 24, scaled by 1.5, whichever state shows; only the
    // maximum size follows the text.
    for (int major : {6, 10, 13}) {
        showState(2, major);
        QCOMPARE(button->sizeHint(), QSize(180, 36));
        QCOMPARE(button->minimumSizeHint(), QSize(36, 36));
    }
}

void TestFileStateButtonSizing::bindsToOutermostToolbar() {
    KMainWindow window;
    auto* outer = new KRbQuickToolbar(&window);
    auto* inner = new KRbQuickToolbar(outer);
    // The plain widget between button and toolbars means that looking at the direct parent is not
    // enough, and the nested toolbars mean that stopping at the nearest one is wrong.
    auto* holder = new QWidget(inner);
    auto* bound = new KCAFileStateButton(holder, 1);
    bound->setText(QStringLiteral("Is In Conflict"));
    // Cleared after the text is set, so the two entries expected below come from the binding
    // alone.
    host->journal.clear();

    bound->bindQuickToolBar(0);

    QCOMPARE(bound->maximumWidth(), bound->preferredTextWidth());
    QCOMPARE(host->journal.calls.filter(QStringLiteral("displayStateChanged")).size(), 2);

    // The signals are emitted by hand, the inner toolbar's first: it must have no effect, and if
    // it had one, the count of 0 would fail before the outer one is tried.
    emit inner->spaceLevelChanged(2);
    QCOMPARE(refreshesOnWindowStateChange(&window, outer), 0);
    emit outer->spaceLevelChanged(2);
    QCOMPARE(refreshesOnWindowStateChange(&window, outer), 1);
    QCOMPARE(host->journal.calls.filter(QStringLiteral("displayStateChanged")).size(), 3);

    QSignalSpy outerRefreshed(outer, &KRbQuickToolbar::contentRefreshed);
    QSignalSpy innerRefreshed(inner, &KRbQuickToolbar::contentRefreshed);
    QVERIFY(QMetaObject::invokeMethod(bound, "onRefreshQuickToolBarContent"));
    QCOMPARE(outerRefreshed.count(), 1);
    QCOMPARE(innerRefreshed.count(), 0);
}

void TestFileStateButtonSizing::withoutToolbarWidthFollowsStates() {
    // There is no toolbar above this button, so binding sets no limit and tells the host nothing;
    // the first state shown gives it its width.
    button->bindQuickToolBar(0);
    QCOMPARE(button->maximumWidth(), QWIDGETSIZE_MAX);
    QVERIFY(host->journal.calls.filter(QStringLiteral("displayStateChanged")).isEmpty());

    showState(2, 10);
    QCOMPARE(button->maximumWidth(), button->preferredTextWidth());
}

void TestFileStateButtonSizing::negotiatesWithRealToolbar() {
    // The toolbar as a child of a window without a layout: only the test sizes it.
    QWidget window;
    window.resize(400, 30);
    auto* toolbar = new KRbQuickToolbar(&window);
    auto* bound = new KCAFileStateButton(toolbar, 1);
    toolbar->addButton(bound);
    bound->bindQuickToolBar(0);
    bound->stateRelatedItem()->notifyStateChanged(
        cloudState(Assist::Established, Major::Conflict, Minor::None),
        fileItem(QStringLiteral("c:\\a.docx")), QJsonObject());
    toolbar->setGeometry(0, 0, 400, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The toolbar lays out its buttons through the event loop, so the widths are polled and not
    // compared at once.
    QTRY_COMPARE(bound->width(), bound->maximumWidth());

    // Far too narrow for the button, which makes the toolbar itself send the shrink request that
    // other tests send by hand. Polling with hearsSpaceGivenBack() is harmless, as one pixel never
    // completes an expansion here.
    toolbar->resize(10, 30);
    QTRY_VERIFY(hearsSpaceGivenBack(bound));
    // The acknowledged shrink does not narrow the button's maximum: with room
    // again it has its full width back.
    toolbar->resize(400, 30);
    QTRY_COMPARE(bound->width(), bound->maximumWidth());
}

// The class is declared in this .cpp with Q_OBJECT, so its moc output has to be included here,
// after the declaration.
VDR_TEST_MAIN(TestFileStateButtonSizing)
#include "tst_filestatebuttonsizing.moc"
