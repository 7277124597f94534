#include "kcastaterelateditemmgr.h"

#include "kcastatejson.h"
#include "kcastaterelateditem.h"

#include <QPointer>

namespace zizuredarazar {

KCAStateRelatedItemMgr::KCAStateRelatedItemMgr(QObject* parent)
    : QObject(parent) {}

KCAStateRelatedItemMgr::~KCAStateRelatedItemMgr() = default;

void KCAStateRelatedItemMgr::addItem(KCAStateRelatedItem* item) {
    if (!item || items.contains(item))
        return;
    items.insert(item, KCAStateRelatedItemInfo());
}

void KCAStateRelatedItemMgr::removeItem(KCAStateRelatedItem* item) {
    if (!item)
        return;
    items.remove(item);
}

KCAStateRelatedItemInfo KCAStateRelatedItemMgr::itemInfo(KCAStateRelatedItem* item) const {
    return items.value(item);
}

KCAStateRelatedItem* KCAStateRelatedItemMgr::itemOfRelatedObject(const QObject* related) const {
    for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
        if (it.key()->relatedObject() == related)
            return it.key();
    }
    return nullptr;
}

// An item unregisters when its related object (its parent) is destroyed, so
// an address that matches a registered item names a live object; only then is
// the object itself touched.
bool KCAStateRelatedItemMgr::updateItemInfo(QObject* related, const QJsonObject& itemInfo) {
    if (!related || itemInfo.isEmpty())
        return false;
    KCAStateRelatedItem* item = itemOfRelatedObject(related);
    if (!item)
        return false;
    const QPointer<QObject> guard(related);
    if (!guard)
        return false;
    return mergeItemInfo(itemInfo, items[item]);
}

// Subscribers run inside the walk and may create or destroy items (or their
// buttons): walk a snapshot, and hand each item the description it holds at
// the moment it is reached, skipping items that are gone by then.
void KCAStateRelatedItemMgr::notifyItems(const QString& path, const KCAStateInfo& state,
                                         const QJsonObject& extra) {
    const QList<KCAStateRelatedItem*> snapshot = items.keys();
    const QPointer<KCAStateRelatedItemMgr> self(this);
    for (KCAStateRelatedItem* item : snapshot) {
        if (!self)
            return;
        const auto entry = items.constFind(item);
        if (entry == items.constEnd() || !isSamePath(entry->filePath, path))
            continue;
        const KCAStateRelatedItemInfo description = *entry;
        item->notifyStateChanged(state, description, extra);
    }
}

} // namespace zizuredarazar
