#pragma once

#include "kcastateinfo.h"
#include "kcastaterelatediteminfo.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVector>

namespace zizuredarazar {

class KCAStateRelatedItem;

// Keeps the file description of every registered related item and passes a
// file's state on to the items that show it, in the order they registered.
// Does not own the items.
class KCAStateRelatedItemMgr : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(KCAStateRelatedItemMgr)
public:
    explicit KCAStateRelatedItemMgr(QObject* parent);
    ~KCAStateRelatedItemMgr() override;

    void addItem(KCAStateRelatedItem* item);
    void removeItem(KCAStateRelatedItem* item);
    KCAStateRelatedItemInfo itemInfo(KCAStateRelatedItem* item) const;

    // The related object is only compared by address until it matches a
    // registered item: a queued update may carry an object that is gone.
    bool updateItemInfo(QObject* related, const QJsonObject& itemInfo);

    // key: the file's state key. A file announced again from inside its own
    // announcement (a subscriber pushing for it) is announced once the one
    // under way has reached every item, so that no item hears an older state
    // after a newer one and all end on the last.
    void notifyItems(const QString& key, const KCAStateInfo& state, const QJsonObject& extra);

private:
    struct Entry {
        KCAStateRelatedItemInfo info;
        quint64 order = 0;
    };
    // An item of a file's list; the order tells a re-registered item (or a
    // new one at a freed address) from the one the list was made for.
    struct Listed {
        KCAStateRelatedItem* item = nullptr;
        quint64 order = 0;
    };
    struct Pending {
        KCAStateInfo state;
        QJsonObject extra;
    };
    struct Announcement {
        QString key;
        QVector<Pending> pending;
    };

    KCAStateRelatedItem* itemOfRelatedObject(const QObject* related) const;
    void listUnderFile(KCAStateRelatedItem* item, const Entry& entry);
    void unlistFromFile(KCAStateRelatedItem* item, const QString& key);
    int announcementOf(const QString& key) const;
    void announce(const QString& key, const KCAStateInfo& state, const QJsonObject& extra);

    QHash<KCAStateRelatedItem*, Entry> items;
    // The items of each file, by state key, in registration order.
    QHash<QString, QVector<Listed>> itemsOfFile;
    // The items of each related object in registration order (one per button).
    QHash<const QObject*, QVector<KCAStateRelatedItem*>> itemsOfObject;
    // Files whose announcement is under way, with the states pushed meanwhile.
    QVector<Announcement> announcements;
    quint64 nextOrder = 0;
};

} // namespace zizuredarazar
