/*
 * Drives a tool button through its setters and through simulated mouse and key events, then
 * compares the properties, signals, accessible names and style option that come out. Most tests
 * are pairs: a slot ending in _data fills a table, and QtTest runs the slot of the same name once
 * for each row. The column names and types must agree between the two, since QFETCH looks a column
 * up by its variable name. Buttons are built inside the test body, so no widget state passes from
 * row to row.
 */
#include "common/accessibilityrecorder.h"
#include "common/testmain.h"

#include <krbvarientlengthtoolbutton.h>
#include <kstyleoptiontoolbutton.h>
#include <ktoolbutton.h>

#include <QMenu>
#include <QPointer>

#include <functional>

namespace {

// Opens the host's option filling to the test.
class ProbeButton : public KToolButton {
public:
    using KToolButton::initStyleOption;
};

using ButtonAction = std::function<void(QWidget*)>;

} // namespace

// Table columns are stored as QVariant, so a type Qt does not know needs this declaration. It
// specialises a Qt template and therefore has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(ButtonAction)
Q_DECLARE_METATYPE(Qt::ToolButtonStyle)
Q_DECLARE_METATYPE(Qt::ArrowType)

class TestToolButton : public QObject {
    Q_OBJECT

private slots:
    void buttonStyle_data();
    void buttonStyle();
    void leftClick_data();
    void leftClick();
    void clickHandlerMayDeleteButton();
    void accessibleNameFollowsText_data();
    void accessibleNameFollowsText();
    void hostStyleOption_data();
    void hostStyleOption();
    void variableLengthDefaults();
};

void TestToolButton::buttonStyle_data() {
    QTest::addColumn<QList<int>>("styles");
    QTest::addColumn<int>("expectedStyle");
    QTest::addColumn<Qt::ToolButtonStyle>("expectedQtStyle");

    QTest::newRow("icon only") << QList<int>{1} << 1 << Qt::ToolButtonIconOnly;
    QTest::newRow("icon and text") << QList<int>{3} << 3 << Qt::ToolButtonTextBesideIcon;
    // Styles are applied from left to right, so {3, 1} must end at 1: the later of two accepted
    // values wins.
    QTest::newRow("text, then icon only") << QList<int>{3, 1} << 1 << Qt::ToolButtonIconOnly;
    // A value the button does not know must be ignored, not stored: after {3, 2} the number is
    // still 3 and the Qt style still belongs to 3.
    QTest::newRow("unknown style keeps text")
        << QList<int>{3, 2} << 3 << Qt::ToolButtonTextBesideIcon;
    QTest::newRow("unknown style keeps icon only")
        << QList<int>{1, 0} << 1 << Qt::ToolButtonIconOnly;
}

void TestToolButton::buttonStyle() {
    QFETCH(QList<int>, styles);
    QFETCH(int, expectedStyle);
    QFETCH(Qt::ToolButtonStyle, expectedQtStyle);

    KToolButton button;
    for (int style : styles)
        button.setButtonStyle(style);
    QCOMPARE(button.buttonStyle(), expectedStyle);
    QCOMPARE(button.toolButtonStyle(), expectedQtStyle);
}

void TestToolButton::leftClick_data() {
    QTest::addColumn<ButtonAction>("action");
    QTest::addColumn<QStringList>("expectedSignals");

    // The lists are compared in order, so clicked has to arrive before LButtonClicked.
    const QStringList clickThenLeft{QStringLiteral("clicked"), QStringLiteral("LButtonClicked")};
    QTest::newRow("left click") << ButtonAction([](QWidget* b) {
        QTest::mouseClick(b, Qt::LeftButton);
    }) << clickThenLeft;
    QTest::newRow("right click") << ButtonAction([](QWidget* b) {
        QTest::mouseClick(b, Qt::RightButton);
    }) << QStringList();
    QTest::newRow("middle click") << ButtonAction([](QWidget* b) {
        QTest::mouseClick(b, Qt::MiddleButton);
    }) << QStringList();
    // For a button of 60 by 24 the release lands at (80, 12), 20 pixels past the right edge.
    // Letting go there cancels the click, so neither signal is expected.
    QTest::newRow("left press, released outside") << ButtonAction([](QWidget* b) {
        QTest::mousePress(b, Qt::LeftButton, {}, b->rect().center());
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(b->width() + 20, b->height() / 2));
    }) << QStringList();
    // The keyboard activates the button without the left mouse button, so clicked comes alone.
    QTest::newRow("space key") << ButtonAction([](QWidget* b) {
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    }) << QStringList{QStringLiteral("clicked")};
}

void TestToolButton::leftClick() {
    QFETCH(ButtonAction, action);
    QFETCH(QStringList, expectedSignals);

    KToolButton button;
    button.setText(QStringLiteral("Save"));
    button.resize(60, 24);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QStringList emitted;
    // Connecting after the window is shown means the list holds just what the action causes.
    connect(&button, &QToolButton::clicked, this, [&] { emitted << QStringLiteral("clicked"); });
    connect(&button, &KToolButton::LButtonClicked, this,
            [&] { emitted << QStringLiteral("LButtonClicked"); });

    action(&button);
    QCOMPARE(emitted, expectedSignals);
}

// The button is deleted by its own clicked handler, which runs before LButtonClicked is due. The
// button therefore has to notice that it is gone and leave out the second signal. It lives on the
// heap because the handler deletes it; the QPointer turns null at that moment.
void TestToolButton::clickHandlerMayDeleteButton() {
    auto* button = new KToolButton;
    button->resize(60, 24);
    button->show();
    QVERIFY(QTest::qWaitForWindowExposed(button));
    QPointer<KToolButton> watch(button);
    int leftClicks = 0;
    connect(button, &QToolButton::clicked, this, [button] { delete button; });
    connect(button, &KToolButton::LButtonClicked, this, [&] { ++leftClicks; });

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(watch.isNull());
    QCOMPARE(leftClicks, 0);
}

void TestToolButton::accessibleNameFollowsText_data() {
    QTest::addColumn<int>("buttonStyle");

    QTest::newRow("icon only") << 1;
    QTest::newRow("icon and text") << 3;
}

// The recorder is created before the button so that the first name change is caught too. Three
// setText() calls must give two announcements, because the repeated "Modified" changes nothing.
// The icon-only row shows that the name follows the text even when that style is set.
void TestToolButton::accessibleNameFollowsText() {
    QFETCH(int, buttonStyle);

    vdrtest::AccessibilityRecorder recorder;
    KToolButton button;
    button.setButtonStyle(buttonStyle);
    button.setText(QStringLiteral("Synchronised"));
    button.setText(QStringLiteral("Modified"));
    button.setText(QStringLiteral("Modified"));

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&button);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Modified"));
    QCOMPARE(recorder.namesAnnounced(&button),
             QStringList({QStringLiteral("Synchronised"), QStringLiteral("Modified")}));
}

void TestToolButton::hostStyleOption_data() {
    QTest::addColumn<bool>("autoRaise");
    QTest::addColumn<Qt::ArrowType>("arrowType");
    QTest::addColumn<bool>("hasMenu");
    QTest::addColumn<uint>("flagsBefore");
    QTest::addColumn<int>("expectedFlatLook");
    QTest::addColumn<uint>("expectedFlags");

    // Copies of type uint are needed because a row value must have exactly the type its column was
    // declared with.
    const uint arrowHint = KStyleOptionToolButton::DrawArrowHint;
    const uint menuHint = KStyleOptionToolButton::DrawMenuHint;
    QTest::newRow("framed, no hints") << false << Qt::NoArrow << false << 0u << 0 << 0u;
    QTest::newRow("flat") << true << Qt::NoArrow << false << 0u << 1 << 0u;
    QTest::newRow("arrow") << true << Qt::DownArrow << false << 0u << 1 << arrowHint;
    QTest::newRow("menu") << false << Qt::NoArrow << true << 0u << 0 << menuHint;
    // The option starts with both hints and bit 0x4 set. With no arrow and no menu both hints must
    // go while 0x4 stays, so filling the option may change its own two bits but not overwrite the
    // whole field.
    QTest::newRow("stale hints cleared, other bits kept")
        << true << Qt::NoArrow << false << (arrowHint | menuHint | 0x4u) << 1 << 0x4u;
}

void TestToolButton::hostStyleOption() {
    QFETCH(bool, autoRaise);
    QFETCH(Qt::ArrowType, arrowType);
    QFETCH(bool, hasMenu);
    QFETCH(uint, flagsBefore);
    QFETCH(int, expectedFlatLook);
    QFETCH(uint, expectedFlags);

    ProbeButton button;
    QMenu menu;
    button.setAutoRaise(autoRaise);
    button.setArrowType(arrowType);
    // setMenu() does not take ownership, so the menu stays a local object.
    if (hasMenu)
        button.setMenu(&menu);
    KStyleOptionToolButton option;
    option.hostFlags = flagsBefore;
    button.initStyleOption(&option);

    QCOMPARE(int(option.flatLook), expectedFlatLook);
    QCOMPARE(option.hostFlags, expectedFlags);
    // The filled option must still be recognised as its own type, and the same object must come
    // back.
    QCOMPARE(KStyleOptionToolButton::fromOption(&option), &option);
}

// Both calls must return false and leave the flag at the true it was given: by default the button
// neither shrinks nor expands.
void TestToolButton::variableLengthDefaults() {
    KRbVarientLengthToolButton button;
    bool flag = true;
    QVERIFY(!button._tryShrinkingLength(10, &flag));
    QVERIFY(!button._tryExpandingLength(10, &flag));
    QVERIFY(flag);
}

VDR_TEST_MAIN(TestToolButton)
#include "tst_toolbutton.moc"
