#include "ktoolbutton.h"

#include "kstyleoptiontoolbutton.h"

#include <QMouseEvent>
#include <QPointer>

namespace {

// The host's button styles and the Qt tool-button styles that show them.
bool qtStyleForButtonStyle(int style, Qt::ToolButtonStyle* qtStyle) {
    switch (style) {
    case 1:
        *qtStyle = Qt::ToolButtonIconOnly;
        return true;
    case 3:
        *qtStyle = Qt::ToolButtonTextBesideIcon;
        return true;
    default:
        return false;
    }
}

} // namespace

KToolButton::KToolButton(QWidget* parent)
    : QToolButton(parent) {}

KToolButton::~KToolButton() = default;

void KToolButton::setButtonStyle(int style) {
    Qt::ToolButtonStyle qtStyle = Qt::ToolButtonIconOnly;
    if (!qtStyleForButtonStyle(style, &qtStyle))
        return;
    m_buttonStyle = style;
    setToolButtonStyle(qtStyle);
}

int KToolButton::buttonStyle() const {
    return m_buttonStyle;
}

void KToolButton::initStyleOption(KStyleOptionToolButton* option) const {
    QToolButton::initStyleOption(option);
    option->flatLook = autoRaise() ? 1 : 0;
    option->hostFlags &=
        ~uint(KStyleOptionToolButton::DrawArrowHint | KStyleOptionToolButton::DrawMenuHint);
    if (option->features & QStyleOptionToolButton::Arrow)
        option->hostFlags |= KStyleOptionToolButton::DrawArrowHint;
    if (option->features & QStyleOptionToolButton::HasMenu)
        option->hostFlags |= KStyleOptionToolButton::DrawMenuHint;
}

void KToolButton::mouseReleaseEvent(QMouseEvent* e) {
    // A left click is a left press on the button released inside it; Qt's own
    // clicked() comes first, and its handlers may delete the button.
    const bool leftClick = e->button() == Qt::LeftButton && isDown() && hitButton(e->pos());
    QPointer<KToolButton> self(this);
    QToolButton::mouseReleaseEvent(e);
    if (self && leftClick)
        emit LButtonClicked();
}
