/*
 * Ties an item's registration with the state manager to the item's own lifetime, and passes each
 * announced state on to subscribers while keeping a copy for later lookups.
 */
#include "kcastaterelateditem.h"

#include "kcastatemgr.h"

#include <QWidget>

namespace zizuredarazar {

KCAStateRelatedItem::KCAStateRelatedItem(QObject* relatedTo)
    : QObject(relatedTo)
    , related(relatedTo) {
    KCAStateMgr::instance()->registerItem(this);
}

KCAStateRelatedItem::~KCAStateRelatedItem() {
    KCAStateMgr::instance()->unregisterItem(this);
}

QObject* KCAStateRelatedItem::relatedObject() const {
    return related;
}

QWidget* KCAStateRelatedItem::relatedWidget() const {
    return related && related->isWidgetType() ? static_cast<QWidget*>(related) : nullptr;
}

void KCAStateRelatedItem::notifyStateChanged(const KCAStateInfo& state,
                                             const KCAStateRelatedItemInfo& item,
                                             const QJsonObject& extra) {
    // Stored before the signal goes out, so a slot that calls lastState() already gets the new
    // state.
    told = state;
    emit sigStateChanged(state, item, extra);
}

KCAStateInfo KCAStateRelatedItem::lastState() const {
    return told;
}

} // namespace zizuredarazar
