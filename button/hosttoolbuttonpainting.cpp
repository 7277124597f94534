/*
 * Paints a tool button with the host's control where the style can draw it, and with Qt's standard
 * one otherwise. draw asks drawsHostControl, which looks the style up in a process-wide table and,
 * for a style not yet known, has probe paint into a small transparent image and look for a visible
 * pixel. drawStandard works on a reduced copy of the option whose text is already elided. The
 * table has no lock, so calls belong on one thread, as widget painting does.
 */
#include "hosttoolbuttonpainting_p.h"

#include "host/kstyleoptiontoolbutton.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QStyle>

namespace zizuredarazar {
namespace hosttoolbuttonpainting {

namespace {

struct Answer {
    QPointer<const QStyle> style; // a style deleted and another made at its address asks again
    bool draws = false;
};

QHash<const QStyle*, Answer>& answers() {
    static QHash<const QStyle*, Answer> known;
    return known;
}

// Runs before a new style is entered, so a host that keeps replacing its style does not make the
// table grow. erase returns the next entry, which is why the iterator advances by itself only in
// the other branch.
void forgetDeletedStyles() {
    QHash<const QStyle*, Answer>& known = answers();
    for (auto it = known.begin(); it != known.end();) {
        if (it->style)
            ++it;
        else
            it = known.erase(it);
    }
}

bool anyPixelDrawn(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        // Reading a line as QRgb needs a 32-bit format with alpha, which is what probe creates.
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 0)
                return true;
        }
    }
    return false;
}

// A pressed, framed button with a text draws something in every style that
// knows the control.
bool probe(const QStyle* style, const KStyleOptionToolButton& option, const QWidget* widget) {
    KStyleOptionToolButton pressed = option;
    // A fixed size keeps the answer independent of the button: an empty rect could draw nothing
    // and mark the style as unable for good.
    pressed.rect = QRect(0, 0, 32, 24);
    pressed.state |= QStyle::State_Enabled | QStyle::State_Sunken | QStyle::State_On;
    pressed.flatLook = 0;
    if (pressed.text.isEmpty())
        pressed.text = QStringLiteral("M");
    QImage image(pressed.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        style->drawComplexControl(QStyle::ComplexControl(KCC_HostToolButton), &pressed, &painter,
                                  widget);
    }
    return anyPixelDrawn(image);
}

// The room the standard label gives the text: the frame on both sides, and
// beside the icon its width and the 4 pixels Qt's tool button puts after it.
int textRoom(const QStyle* style, const QStyleOptionToolButton& option, const QWidget* widget) {
    // With a frame of 2 and a 16-pixel icon beside the text, a button 100 wide leaves 100 - 4 - 20
    // = 76. A button too narrow for its icon gets 0, not a negative width.
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, widget);
    int room = option.rect.width() - 2 * frame;
    if (option.toolButtonStyle == Qt::ToolButtonTextBesideIcon && !option.icon.isNull())
        room -= option.iconSize.width() + 4;
    return qMax(0, room);
}

QString elidedText(const QStyle* style, const QStyleOptionToolButton& option,
                   const QWidget* widget) {
    const int room = textRoom(style, option, widget);
    // Buttons size themselves by the whole-pixel advance of their text.
    if (option.fontMetrics.horizontalAdvance(option.text) <= room)
        return option.text;
    return option.fontMetrics.elidedText(option.text, Qt::ElideRight, room);
}

void drawStandard(const QStyle* style, const KStyleOptionToolButton& option, QPainter* painter,
                  const QWidget* widget) {
    // The copy keeps just the Qt part of the option, and the version is set to match that part
    // whatever number the host's option carries.
    QStyleOptionToolButton standard(option);
    standard.version = QStyleOptionToolButton::Version;
    standard.state &= ~QStyle::State_HasFocus;
    if (option.flatLook == 1)
        standard.state |= QStyle::State_AutoRaise;
    // Without these features the style reserves no space for a menu or arrow, which textRoom does
    // not subtract.
    standard.features &= ~(QStyleOptionToolButton::Menu | QStyleOptionToolButton::MenuButtonPopup |
                           QStyleOptionToolButton::HasMenu | QStyleOptionToolButton::Arrow);
    standard.subControls = QStyle::SC_ToolButton;
    standard.activeSubControls =
        (option.state & QStyle::State_Sunken) ? QStyle::SC_ToolButton : QStyle::SC_None;
    standard.text = elidedText(style, standard, widget);
    style->drawComplexControl(QStyle::CC_ToolButton, &standard, painter, widget);
}

bool drawsHostControl(const QStyle* style, const KStyleOptionToolButton& option,
                      const QWidget* widget) {
    if (!style)
        return false;
    QHash<const QStyle*, Answer>& known = answers();
    const auto it = known.constFind(style);
    if (it != known.constEnd() && it->style == style)
        return it->draws;
    forgetDeletedStyles();
    // The first button painted with a style decides for all later ones, which is why probe
    // overrides the size, state and look it is handed.
    const bool draws = probe(style, option, widget);
    known.insert(style, Answer{QPointer<const QStyle>(style), draws});
    return draws;
}

} // namespace

void draw(const QStyle* style, const KStyleOptionToolButton& option, QPainter* painter,
          const QWidget* widget) {
    if (!style || !painter)
        return;
    if (drawsHostControl(style, option, widget))
        style->drawComplexControl(QStyle::ComplexControl(KCC_HostToolButton), &option, painter,
                                  widget);
    else
        drawStandard(style, option, painter, widget);
}

} // namespace hosttoolbuttonpainting
} // namespace zizuredarazar
