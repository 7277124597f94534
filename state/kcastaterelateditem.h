#pragma once

#include "kcastateinfo.h"
#include "kcastaterelatediteminfo.h"

#include <QJsonObject>
#include <QObject>

class QWidget;

namespace zizuredarazar {

// Ties one button (its related object, also its parent) to the state manager.
class KCAStateRelatedItem : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(KCAStateRelatedItem)
public:
    explicit KCAStateRelatedItem(QObject* relatedTo);
    ~KCAStateRelatedItem() override;

    QObject* relatedObject() const;
    QWidget* relatedWidget() const;
    void notifyStateChanged(const KCAStateInfo& state, const KCAStateRelatedItemInfo& item,
                            const QJsonObject& extra);
    // The state this item was last told (a default one before the first).
    KCAStateInfo lastState() const;

signals:
    void sigStateChanged(KCAStateInfo state, KCAStateRelatedItemInfo item,
                         QJsonObject extra = QJsonObject());

private:
    QObject* related;
    KCAStateInfo told;
};

} // namespace zizuredarazar
