#pragma once

#include "kcastateinfo.h"
#include "kcastaterelatediteminfo.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>

namespace zizuredarazar {

class KCAStateRelatedItem;

// Keeps the file description of every registered related item and passes a
// file's state on to the items that show it. Does not own the items.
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

    void notifyItems(const QString& path, const KCAStateInfo& state, const QJsonObject& extra);

private:
    KCAStateRelatedItem* itemOfRelatedObject(const QObject* related) const;

    QMap<KCAStateRelatedItem*, KCAStateRelatedItemInfo> items;
};

} // namespace zizuredarazar
