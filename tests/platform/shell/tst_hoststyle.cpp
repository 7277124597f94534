/*
 * Checks what the host style paints for a tool button by drawing it into a small image and
 * examining pixels. A Look describes the button, fill() and render() turn it into a style option
 * and an image, and countPixels() searches fixed areas for panel, icon, text and hint arrows. The
 * tests ask whether something is present, covers an area or differs from another image, so they
 * need no stored reference pictures.
 */
#include "common/testmain.h"
#include "platform/hostplatform.h"
#include "platform/shell/khoststyle.h"

#include <kstyleoptiontoolbutton.h>

#include <QPainter>

namespace {

// The pixel areas further down are worked out for this size and a 16 by 16 icon, so they have to
// change together.
const QSize buttonSize(60, 24);

// The defaults describe an enabled, idle, flat button that shows its icon. Tests copy a Look and
// change what their row is about.
struct Look {
    // When false, a plain Qt option is drawn, which has no place for flatLook and hostFlags; both
    // are then ignored.
    bool hostOption = true;
    int flatLook = 1;
    uint hostFlags = 0;
    QStyle::State state = QStyle::State_Enabled;
    Qt::ToolButtonStyle buttonStyle = Qt::ToolButtonIconOnly;
    QString text;
};

// Solid red tells the icon apart from panel and text, and lets content() demand that an area is
// covered completely.
QIcon redIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

// Takes the Qt base type, so both kinds of option get the same common fields. render() adds the
// two host fields afterwards.
void fill(QStyleOptionToolButton* option, const Look& look) {
    option->rect = QRect(QPoint(0, 0), buttonSize);
    option->state = look.state;
    option->toolButtonStyle = look.buttonStyle;
    option->icon = redIcon();
    option->iconSize = QSize(16, 16);
    option->text = look.text;
    option->subControls = QStyle::SC_ToolButton;
}

// The control is an int so that both the host's own number and a standard Qt control can be
// passed. It is cast to the type that the style call expects.
QImage render(const Look& look, int control = KCC_HostToolButton) {
    QImage image(buttonSize, QImage::Format_ARGB32);
    // A new QImage has undefined content. Starting from full transparency is what makes a non-zero
    // alpha mean painted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    KHostStyle style;
    const auto cc = static_cast<QStyle::ComplexControl>(control);
    // The type of the option is part of the test: the style must tell a host option from a plain
    // one, so two separate objects are needed.
    if (look.hostOption) {
        KStyleOptionToolButton option;
        fill(&option, look);
        option.flatLook = char(look.flatLook);
        option.hostFlags = look.hostFlags;
        style.drawComplexControl(cc, &option, &painter);
    } else {
        QStyleOptionToolButton option;
        fill(&option, look);
        style.drawComplexControl(cc, &option, &painter);
    }
    return image;
}

// Limits instead of equality allow slight blending: opaque 255, 0, 0 passes, while the same red at
// alpha 128 does not.
bool isRed(QRgb p) {
    return qAlpha(p) > 200 && qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}

// QRect's bottom() and right() are the last row and column inside the area, hence the <=. For
// panelBand that is rows 1 to 2 and columns 4 to 55, or 104 pixels.
int countPixels(const QImage& image, const QRect& area, bool (*match)(QRgb)) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            n += match(image.pixel(x, y)) ? 1 : 0;
    }
    return n;
}

bool isPainted(QRgb p) {
    return qAlpha(p) > 0;
}

// Text and hint arrows: dark on the light panels.
bool isInk(QRgb p) {
    // Red must be excluded by name, because qGray() weighs pure red at 255 * 11 / 32 = 87, which
    // is below the limit of 128.
    return qAlpha(p) > 120 && !isRed(p) && qGray(p) < 128;
}

// Above the vertically centred icon and text only the panel paints.
const QRect panelBand(4, 1, 52, 2);
// A centred icon covers x 22 to 37 and y 4 to 19. This square takes x 26 to 33 and y 8 to 15, so a
// shift of a pixel or two still leaves it covered.
const QRect centreIcon(26, 8, 8, 8);
// Ends at x 17, left of the 22 where a centred icon begins, so one icon cannot count for both
// places.
const QRect leadingIcon(6, 6, 12, 12);
// Overlaps a centred icon from x 28 to 37. That does not disturb the text check, as isInk() leaves
// red pixels out.
const QRect textArea(28, 5, 24, 14);
const QRect arrowHintArea(52, 6, 8, 12);
// Starts at y 18, just below the arrow area, which ends at y 17, so the two hints are counted
// apart.
const QRect menuHintArea(54, 18, 6, 6);

} // namespace

Q_DECLARE_METATYPE(Look)

class TestHostStyle : public QObject {
    Q_OBJECT

private slots:
    void init() {
        hostplatform::setProfile(QJsonObject());
        // The areas are given in pixels at scale 1, so the result must not follow the scale of the
        // screen the test runs on.
        hostplatform::setValue(QStringLiteral("dpiScale"), 1.0);
    }

    void installedOnApplication();
    void panel_data();
    void panel();
    void distinctLooks();
    void content_data();
    void content();
    void delegatesOtherControls();
};

void TestHostStyle::installedOnApplication() {
    // Looks at the style set on the application at start-up. The drawing tests create their own
    // KHostStyle and do not depend on it.
    QVERIFY(qobject_cast<KHostStyle*>(QApplication::style()));
}

void TestHostStyle::panel_data() {
    QTest::addColumn<Look>("look");
    QTest::addColumn<bool>("panelDrawn");

    const QStyle::State enabled = QStyle::State_Enabled;
    Look flatIdle;
    QTest::newRow("flat, idle") << flatIdle << false;
    Look framed = flatIdle;
    framed.flatLook = 0;
    QTest::newRow("framed, idle") << framed << true;
    Look plain = flatIdle;
    // A plain option carries no flatLook, and the style is expected to draw the frame then, even
    // for an idle button.
    plain.hostOption = false;
    QTest::newRow("plain option is framed") << plain << true;
    Look hovered = flatIdle;
    hovered.state = enabled | QStyle::State_MouseOver;
    QTest::newRow("flat, hovered") << hovered << true;
    Look disabledHover = flatIdle;
    // State_Enabled is left out on purpose: hovering must not bring up a panel on a disabled flat
    // button.
    disabledHover.state = QStyle::State_MouseOver;
    QTest::newRow("flat, hovered but disabled") << disabledHover << false;
    Look pressed = flatIdle;
    pressed.state = enabled | QStyle::State_Sunken;
    QTest::newRow("flat, pressed") << pressed << true;
    Look on = flatIdle;
    on.state = enabled | QStyle::State_On;
    QTest::newRow("flat, on") << on << true;
}

void TestHostStyle::panel() {
    QFETCH(Look, look);
    QFETCH(bool, panelDrawn);

    const QImage image = render(look);
    QCOMPARE(countPixels(image, panelBand, isPainted) > 0, panelDrawn);
    // Guards the rows without a panel: an image left empty altogether would pass the check above,
    // but not this one.
    QVERIFY(countPixels(image, centreIcon, isPainted) > 0);
}

void TestHostStyle::distinctLooks() {
    const QStyle::State enabled = QStyle::State_Enabled;
    // All four use the flat default look, so they differ in state alone.
    QMap<QString, QStyle::State> states{
        {QStringLiteral("idle"), enabled},
        {QStringLiteral("hovered"), enabled | QStyle::State_MouseOver},
        {QStringLiteral("pressed"), enabled | QStyle::State_Sunken},
        {QStringLiteral("on"), enabled | QStyle::State_On},
    };
    QMap<QString, QImage> images;
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        Look look;
        look.state = it.value();
        images.insert(it.key(), render(look));
    }
    for (auto a = images.cbegin(); a != images.cend(); ++a) {
        // Starting behind a compares each pair once and no image with itself, which makes six
        // comparisons for four images.
        for (auto b = std::next(a); b != images.cend(); ++b)
            QVERIFY2(a.value() != b.value(),
                     qPrintable(a.key() + QStringLiteral(" looks like ") + b.key()));
    }
}

void TestHostStyle::content_data() {
    QTest::addColumn<Look>("look");
    QTest::addColumn<bool>("iconCentred");
    QTest::addColumn<bool>("iconLeading");
    QTest::addColumn<bool>("textDrawn");
    QTest::addColumn<bool>("arrowHint");
    QTest::addColumn<bool>("menuHint");

    Look iconOnly;
    // The other rows copy this text, so missing ink means that the style hid the text, not that
    // there was none.
    iconOnly.text = QStringLiteral("W");
    QTest::newRow("icon only hides the text")
        << iconOnly << true << false << false << false << false;
    Look beside = iconOnly;
    beside.buttonStyle = Qt::ToolButtonTextBesideIcon;
    QTest::newRow("text beside the icon") << beside << false << true << true << false << false;
    Look under = iconOnly;
    // Expected to look like the row above: below a 16 pixel icon a button of 24 pixels has just 8
    // left.
    under.buttonStyle = Qt::ToolButtonTextUnderIcon;
    QTest::newRow("text under the icon goes beside it")
        << under << false << true << true << false << false;
    Look textOnly = iconOnly;
    textOnly.buttonStyle = Qt::ToolButtonTextOnly;
    QTest::newRow("text only") << textOnly << false << false << true << false << false;
    Look arrow = iconOnly;
    arrow.hostFlags = KStyleOptionToolButton::DrawArrowHint;
    QTest::newRow("arrow hint") << arrow << true << false << false << true << false;
    Look menu = iconOnly;
    menu.hostFlags = KStyleOptionToolButton::DrawMenuHint;
    QTest::newRow("menu hint") << menu << true << false << false << false << true;
    Look plain = iconOnly;
    plain.hostOption = false;
    // Even while hovered, a plain option gives no hints, as it has no hostFlags to ask for them.
    plain.state = QStyle::State_Enabled | QStyle::State_MouseOver;
    QTest::newRow("plain option draws no hints")
        << plain << true << false << false << false << false;
}

void TestHostStyle::content() {
    QFETCH(Look, look);
    QFETCH(bool, iconCentred);
    QFETCH(bool, iconLeading);
    QFETCH(bool, textDrawn);
    QFETCH(bool, arrowHint);
    QFETCH(bool, menuHint);

    const QImage image = render(look);
    // All 64 pixels must be red for the icon to count as centred, and all 144 of the other area
    // for leading. A partly covered area counts as no.
    QCOMPARE(countPixels(image, centreIcon, isRed) == centreIcon.width() * centreIcon.height(),
             iconCentred);
    QCOMPARE(countPixels(image, leadingIcon, isRed) == leadingIcon.width() * leadingIcon.height(),
             iconLeading);
    // One dark pixel is enough for text and hints, since the exact shape of a letter depends on
    // the font.
    QCOMPARE(countPixels(image, textArea, isInk) > 0, textDrawn);
    QCOMPARE(countPixels(image, arrowHintArea, isInk) > 0, arrowHint);
    QCOMPARE(countPixels(image, menuHintArea, isInk) > 0, menuHint);
}

void TestHostStyle::delegatesOtherControls() {
    Look look;
    look.flatLook = 0;
    // The same look is drawn under Qt's own control number. It must paint something, and the
    // result must differ from the host control, which shows that the style handles the two numbers
    // differently.
    const QImage toolButton = render(look, QStyle::CC_ToolButton);
    QVERIFY(countPixels(toolButton, QRect(QPoint(0, 0), buttonSize), isPainted) > 0);
    QVERIFY(toolButton != render(look));
}

VDR_TEST_MAIN(TestHostStyle)
#include "tst_hoststyle.moc"
