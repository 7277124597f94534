#include "kcastaterelateditemmgr.h"

#include "kcastatejson.h"
#include "kcastaterelateditem.h"

#include <QPointer>

#include <algorithm>

namespace zizuredarazar {

KCAStateRelatedItemMgr::KCAStateRelatedItemMgr(QObject* parent)
    : QObject(parent) {}

KCAStateRelatedItemMgr::~KCAStateRelatedItemMgr() = default;

void KCAStateRelatedItemMgr::addItem(KCAStateRelatedItem* item) {
    if (!item || items.contains(item))
        return;
    Entry entry;
    entry.order = nextOrder++;
    items.insert(item, entry);
    itemsOfObject[item->relatedObject()].append(item);
}

void KCAStateRelatedItemMgr::removeItem(KCAStateRelatedItem* item) {
    if (!item)
        return;
    const auto entry = items.constFind(item);
    if (entry == items.constEnd())
        return;
    unlistFromFile(item, entry->info.filePath);
    items.erase(entry);
    const auto ofObject = itemsOfObject.find(item->relatedObject());
    if (ofObject != itemsOfObject.end()) {
        ofObject->removeOne(item);
        if (ofObject->isEmpty())
            itemsOfObject.erase(ofObject);
    }
}

KCAStateRelatedItemInfo KCAStateRelatedItemMgr::itemInfo(KCAStateRelatedItem* item) const {
    return items.value(item).info;
}

KCAStateRelatedItem* KCAStateRelatedItemMgr::itemOfRelatedObject(const QObject* related) const {
    const auto ofObject = itemsOfObject.constFind(related);
    return ofObject == itemsOfObject.constEnd() ? nullptr : ofObject->constFirst();
}

void KCAStateRelatedItemMgr::listUnderFile(KCAStateRelatedItem* item, const Entry& entry) {
    if (entry.info.filePath.isEmpty())
        return;
    QVector<Listed>& listed = itemsOfFile[entry.info.filePath];
    // Buttons mostly get their file in the order they were made: appending is
    // the common case.
    const auto at =
        std::upper_bound(listed.begin(), listed.end(), entry.order,
                         [](quint64 order, const Listed& other) { return order < other.order; });
    listed.insert(at, Listed{item, entry.order});
}

void KCAStateRelatedItemMgr::unlistFromFile(KCAStateRelatedItem* item, const QString& key) {
    if (key.isEmpty())
        return;
    const auto ofFile = itemsOfFile.find(key);
    if (ofFile == itemsOfFile.end())
        return;
    QVector<Listed>& listed = *ofFile;
    listed.erase(std::remove_if(listed.begin(), listed.end(),
                                [item](const Listed& other) { return other.item == item; }),
                 listed.end());
    if (listed.isEmpty())
        itemsOfFile.erase(ofFile);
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
    const auto entry = items.find(item);
    const QString before = entry->info.filePath;
    const bool taken = mergeItemInfo(itemInfo, entry->info);
    if (entry->info.filePath != before) {
        unlistFromFile(item, before);
        listUnderFile(item, *entry);
    }
    return taken;
}

int KCAStateRelatedItemMgr::announcementOf(const QString& key) const {
    for (int i = 0; i < announcements.size(); ++i) {
        if (announcements.at(i).key == key)
            return i;
    }
    return -1;
}

void KCAStateRelatedItemMgr::notifyItems(const QString& key, const KCAStateInfo& state,
                                         const QJsonObject& extra) {
    if (key.isEmpty() || !itemsOfFile.contains(key))
        return;
    const int running = announcementOf(key);
    if (running >= 0) {
        announcements[running].pending.append(Pending{state, extra});
        return;
    }
    announcements.append(Announcement{key, {}});
    const QPointer<KCAStateRelatedItemMgr> self(this);
    announce(key, state, extra);
    while (self) {
        const int index = announcementOf(key);
        QVector<Pending>& pending = announcements[index].pending;
        if (pending.isEmpty()) {
            announcements.remove(index);
            return;
        }
        const Pending next = pending.takeFirst();
        announce(key, next.state, next.extra);
    }
}

// Subscribers run inside the walk and may create or destroy items (or their
// buttons), or give them other files: walk a copy of the file's list, and hand
// each item the description it holds at the moment it is reached, skipping
// items that are gone or show another file by then.
void KCAStateRelatedItemMgr::announce(const QString& key, const KCAStateInfo& state,
                                      const QJsonObject& extra) {
    const QVector<Listed> listed = itemsOfFile.value(key);
    const QPointer<KCAStateRelatedItemMgr> self(this);
    for (const Listed& subscriber : listed) {
        if (!self)
            return;
        const auto entry = items.constFind(subscriber.item);
        if (entry == items.constEnd() || entry->order != subscriber.order ||
            entry->info.filePath != key)
            continue;
        const KCAStateRelatedItemInfo description = entry->info;
        subscriber.item->notifyStateChanged(state, description, extra);
    }
}

} // namespace zizuredarazar
