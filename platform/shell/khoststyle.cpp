/*
 * Paints a whole quick-toolbar button as one complex control and passes other complex controls to
 * the base style. For a button, the option is first turned into a look and a set of rectangles by
 * helpers that keep no state. The panel is then painted, with the icon, the text and the hint
 * arrows over it in that order. Layout is worked out left to right and mirrored once at the end,
 * so the painting code deals only in final positions.
 */
#include "khoststyle.h"

#include "kstyleoptiontoolbutton.h"
#include "platform/dpiscale_p.h"

#include <QPainter>
#include <QPainterPath>

namespace {

enum class PanelLook { None, Frame, Hover, Pressed, On };

struct ButtonLook {
    bool flat = false;
    uint hostFlags = 0;
};

// Where the parts of a button go, in the coordinates of the option's rectangle. A rectangle left
// empty means that the part is not drawn.
struct LabelLayout {
    QRect icon;
    QRect text;
    Qt::Alignment textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QRect arrowHint;
    QRect menuHint;
};

int scaled(double logical) {
    // The cast drops the fraction, so 7.5 becomes 7.
    return static_cast<int>(hostplatform::widgetScaled(logical));
}

// A plain tool-button option gets the host's defaults: framed, no hints.
ButtonLook buttonLookOf(const QStyleOptionToolButton* option) {
    ButtonLook look;
    if (const KStyleOptionToolButton* host = KStyleOptionToolButton::fromOption(option)) {
        look.flat = host->flatLook == 1;
        look.hostFlags = host->hostFlags;
    }
    return look;
}

PanelLook panelLookFor(QStyle::State state, bool flat) {
    // The first match wins: a checked button that is held down looks pressed, and a checked one
    // under the mouse looks on, not hovered. A disabled button under the mouse keeps its resting
    // look, and flatness counts only at rest.
    if (state & QStyle::State_Sunken)
        return PanelLook::Pressed;
    if (state & QStyle::State_On)
        return PanelLook::On;
    if ((state & QStyle::State_MouseOver) && (state & QStyle::State_Enabled))
        return PanelLook::Hover;
    if (flat)
        return PanelLook::None;
    return PanelLook::Frame;
}

void drawPanel(QPainter* painter, const QRect& rect, PanelLook look, const QPalette& palette) {
    QColor accent = palette.color(QPalette::Highlight);
    QPen pen(Qt::NoPen);
    QBrush brush;
    switch (look) {
    case PanelLook::None:
        return;
    case PanelLook::Frame:
        pen = QPen(palette.color(QPalette::Mid));
        brush = palette.brush(QPalette::Button);
        break;
    case PanelLook::Hover:
        accent.setAlpha(40);
        brush = accent;
        break;
    case PanelLook::Pressed:
        accent.setAlpha(110);
        brush = accent;
        break;
    case PanelLook::On:
        // The pen copies the accent before its alpha is lowered, so the outline stays stronger
        // than the fill.
        pen = QPen(accent);
        accent.setAlpha(70);
        brush = accent;
        break;
    }
    const qreal radius = hostplatform::widgetScaled(3);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    painter->setBrush(brush);
    // The half-pixel inset centres the one-pixel outline on whole pixels: for a rectangle 30 wide
    // at 0 it runs from 0.5 to 29.5, filling the first and last columns instead of straddling the
    // edge.
    painter->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter->restore();
}

QRect centered(const QSize& size, const QRect& area) {
    // The size is first cut to the area, so an icon of 32 by 32 in an area of 24 by 20 gets a box
    // of 24 by 20 and does not spill over.
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size.boundedTo(area.size()), area);
}

// The icon sits in a square area of 24 logical pixels at the leading edge when
// the text is beside it, and the text starts 4 pixels after that area: the
// widths the quick-toolbar buttons compute for themselves.
LabelLayout labelLayoutFor(const QStyleOptionToolButton* option, uint hostFlags) {
    LabelLayout layout;
    QRect content = option->rect;
    const int hintWidth = scaled(8);
    if (hostFlags & KStyleOptionToolButton::DrawArrowHint) {
        // QRect::right() is the last column inside the rectangle, hence the corrections by one.
        // With content from 0 to 99 and a hint 8 wide, the hint covers 92 to 99 and the content
        // then ends at 91.
        layout.arrowHint =
            QRect(content.right() - hintWidth + 1, content.top(), hintWidth, content.height());
        content.setRight(layout.arrowHint.left() - 1);
    }
    if (hostFlags & KStyleOptionToolButton::DrawMenuHint) {
        const int side = scaled(6);
        // Unlike the arrow hint, this one is placed in the corner of the whole button and takes no
        // width from the content.
        layout.menuHint =
            QRect(option->rect.right() - side + 1, option->rect.bottom() - side + 1, side, side);
    }
    switch (option->toolButtonStyle) {
    // A quick-toolbar button is one line high: text under the icon goes beside it.
    case Qt::ToolButtonTextUnderIcon:
    case Qt::ToolButtonTextBesideIcon: {
        // With content 100 wide at 0, an icon area of 24 and a gap of 4, the text starts at 28 and
        // is 72 wide. With content only 20 wide the icon area shrinks to 20 and the text rectangle
        // turns out empty, so the text is left out.
        const int iconArea = qMin(scaled(24), content.width());
        layout.icon = centered(option->iconSize,
                               QRect(content.left(), content.top(), iconArea, content.height()));
        layout.text = content.adjusted(iconArea + scaled(4), 0, 0, 0);
        break;
    }
    case Qt::ToolButtonTextOnly:
        layout.text = content;
        layout.textAlignment = Qt::AlignCenter;
        break;
    case Qt::ToolButtonIconOnly:
    // The follow-style value is not resolved any further here: such a button shows its icon alone.
    case Qt::ToolButtonFollowStyle:
        layout.icon = centered(option->iconSize, content);
        break;
    }
    // Right to left the button mirrors: the icon and the hints on the leading
    // (right) side, the text after the icon, towards the left.
    const Qt::LayoutDirection direction = option->direction;
    // Mirroring moves a rectangle but keeps its size, so empty ones stay empty. In a button from 0
    // to 99, a hint at 94 to 99 lands at 0 to 5.
    layout.icon = QStyle::visualRect(direction, option->rect, layout.icon);
    layout.text = QStyle::visualRect(direction, option->rect, layout.text);
    layout.arrowHint = QStyle::visualRect(direction, option->rect, layout.arrowHint);
    layout.menuHint = QStyle::visualRect(direction, option->rect, layout.menuHint);
    // Left becomes right in a right-to-left layout and centred stays centred. The drawing code
    // adds AlignAbsolute so that the result is not flipped a second time.
    layout.textAlignment = QStyle::visualAlignment(direction, layout.textAlignment);
    return layout;
}

// A plain option for the hint arrows: a copy of the tool-button option would
// still claim to be one.
QStyleOption hintOption(const QStyleOption* option, const QRect& rect) {
    QStyleOption hint;
    hint.state = option->state;
    hint.direction = option->direction;
    hint.palette = option->palette;
    hint.fontMetrics = option->fontMetrics;
    hint.rect = rect;
    return hint;
}

QStyle::PrimitiveElement arrowElementFor(Qt::ArrowType type) {
    switch (type) {
    case Qt::UpArrow:
        return QStyle::PE_IndicatorArrowUp;
    case Qt::LeftArrow:
        return QStyle::PE_IndicatorArrowLeft;
    case Qt::RightArrow:
        return QStyle::PE_IndicatorArrowRight;
    case Qt::DownArrow:
    // An option without an arrow type still gets an arrow, pointing down, when the host flags ask
    // for the hint.
    case Qt::NoArrow:
        break;
    }
    return QStyle::PE_IndicatorArrowDown;
}

QIcon::Mode iconModeFor(QStyle::State state) {
    // Tested before the mouse, so that a disabled button does not show its active icon when
    // hovered.
    if (!(state & QStyle::State_Enabled))
        return QIcon::Disabled;
    if (state & QStyle::State_MouseOver)
        return QIcon::Active;
    return QIcon::Normal;
}

} // namespace

KHostStyle::KHostStyle(const QString& baseStyleKey)
    : QProxyStyle(baseStyleKey) {}

KHostStyle::~KHostStyle() = default;

void KHostStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget) const {
    if (static_cast<int>(control) != KCC_HostToolButton) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The cast checks the option's type and gives null for any other kind, in which case nothing
    // is drawn.
    if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option))
        drawHostToolButton(button, painter);
}

void KHostStyle::drawHostToolButton(const QStyleOptionToolButton* option, QPainter* painter) const {
    if (!painter)
        return;
    const ButtonLook look = buttonLookOf(option);
    const LabelLayout layout = labelLayoutFor(option, look.hostFlags);
    const bool enabled = option->state & State_Enabled;

    drawPanel(painter, option->rect, panelLookFor(option->state, look.flat), option->palette);

    if (!layout.icon.isEmpty() && !option->icon.isNull()) {
        const QIcon::State iconState = (option->state & State_On) ? QIcon::On : QIcon::Off;
        option->icon.paint(painter, layout.icon, Qt::AlignCenter, iconModeFor(option->state),
                           iconState);
    }
    if (!layout.text.isEmpty() && !option->text.isEmpty()) {
        // Buttons size themselves by the whole-pixel advance of their text;
        // eliding by the fractional width would cut a text given exactly its room.
        const QString text =
            option->fontMetrics.horizontalAdvance(option->text) <= layout.text.width()
                ? option->text
                : option->fontMetrics.elidedText(option->text, Qt::ElideRight, layout.text.width());
        // The font and the direction set below apply to the text alone; the hints and the caller
        // get the painter back as it was.
        painter->save();
        painter->setFont(option->font);
        // The text runs in its own direction, whatever the layout's, so the
        // ellipsis lands at its end; the alignment is already visual.
        painter->setLayoutDirection(option->text.isRightToLeft() ? Qt::RightToLeft
                                                                 : Qt::LeftToRight);
        // Going through proxy() lets a style wrapped around this one supply its own text and
        // arrows.
        proxy()->drawItemText(painter, layout.text,
                              int(layout.textAlignment | Qt::AlignAbsolute | Qt::TextShowMnemonic),
                              option->palette, enabled, text, QPalette::ButtonText);
        painter->restore();
    }
    if (!layout.arrowHint.isEmpty()) {
        const QStyleOption arrow = hintOption(option, layout.arrowHint);
        proxy()->drawPrimitive(arrowElementFor(option->arrowType), &arrow, painter);
    }
    if (!layout.menuHint.isEmpty()) {
        const QStyleOption menu = hintOption(option, layout.menuHint);
        proxy()->drawPrimitive(PE_IndicatorArrowDown, &menu, painter);
    }
}
