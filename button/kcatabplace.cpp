#include "kcatabplace.h"

#include <QLayout>
#include <QList>
#include <QWidget>

namespace zizuredarazar {

namespace {

// The parent's items in the order they are laid out (or made, without a
// layout).
QList<QWidget*> itemsBeside(const QWidget* button) {
    const QWidget* parent = button->parentWidget();
    QList<QWidget*> items;
    if (!parent)
        return items;
    if (QLayout* layout = parent->layout()) {
        for (int i = 0; i < layout->count(); ++i) {
            if (QWidget* w = layout->itemAt(i)->widget())
                items << w;
        }
    } else {
        for (QObject* child : parent->children()) {
            if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow())
                items << static_cast<QWidget*>(child);
        }
    }
    return items;
}

bool takesTab(const QWidget* w) {
    return bool(w->focusPolicy() & Qt::TabFocus);
}

} // namespace

// The host adds its own toolbar items first and the module's button later, so
// the window's focus chain would reach the button only after the document.
void KCATabPlace::join(QWidget* button) {
    const QList<QWidget*> items = itemsBeside(button);
    const int index = items.indexOf(button);
    if (index < 0)
        return;
    for (int i = index - 1; i >= 0; --i) {
        if (takesTab(items.at(i))) {
            QWidget::setTabOrder(items.at(i), button);
            return;
        }
    }
    for (int i = index + 1; i < items.size(); ++i) {
        if (takesTab(items.at(i))) {
            joinBefore(button, items.at(i));
            return;
        }
    }
}

// setTabOrder moves its second widget: the button goes right after whatever
// precedes `next` in the chain, and the host's own order stays as it was.
void KCATabPlace::joinBefore(QWidget* button, QWidget* next) {
    QWidget* previous = next->previousInFocusChain();
    if (!previous || previous == button)
        return;
    // Qt links only widgets that take focus; what precedes the host's first
    // item is often its window or a container, which take none. Lent a
    // policy for the call, it is linked as it is; one with a focus proxy
    // would pass the policy on, so it is left alone.
    const Qt::FocusPolicy policy = previous->focusPolicy();
    if (policy == Qt::NoFocus) {
        if (previous->focusProxy())
            return;
        previous->setFocusPolicy(Qt::TabFocus);
    }
    QWidget::setTabOrder(previous, button);
    if (policy == Qt::NoFocus)
        previous->setFocusPolicy(policy);
}

} // namespace zizuredarazar
