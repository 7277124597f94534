#pragma once

#include "kcastateinfo.h"
#include "kcastaterelatediteminfo.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

namespace zizuredarazar {

class IKCACloudDataControl;
class KCAStateRelatedItem;
class KCAStateRelatedItemMgr;

// The module's single store of document states, one record per state key.
class KCAStateMgr : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(KCAStateMgr)
public:
    static KCAStateMgr* instance();

    bool init();
    void uninit();

    void setCloudDataControl(IKCACloudDataControl* control);
    IKCACloudDataControl* cloudDataControl() const;

    bool getStateMgrInfo(const QString& filePath, QJsonObject& report);

    void registerItem(KCAStateRelatedItem* item);
    void unregisterItem(KCAStateRelatedItem* item);
    // The file's record, or while there is none (removed by the host, or
    // never pushed) the state the item was last told, which its button shows.
    KCAStateInfo stateInfo(KCAStateRelatedItem* item) const;
    KCAStateRelatedItemInfo itemInfo(KCAStateRelatedItem* item) const;

    // onUpdateStateMgrInfo for a call the host made on another thread:
    // related was alive when the call was made; if it has gone by now its
    // item info is dropped (another object may live at its address) and the
    // state part still merges.
    void deliverStateMgrInfo(const QPointer<QObject>& related, const QString& path,
                             const QJsonObject& itemInfo, const QJsonObject& state,
                             const QJsonObject& extra);

private slots:
    void onUpdateStateMgrInfo(QObject* related, const QString& path, const QJsonObject& itemInfo,
                              const QJsonObject& state, const QJsonObject& extra = QJsonObject());
    void onUpdateCloudState(const QString& path, const QJsonObject& cloudState,
                            const QJsonObject& extra = QJsonObject());
    void onUpdateModifyInfo(const QString& path, const QJsonObject& cloudState,
                            const QJsonObject& modifyInfo,
                            const QJsonObject& extra = QJsonObject());
    void onUpdateLockInfo(const QString& path, const QJsonObject& cloudState,
                          const QJsonObject& lockInfo, const QJsonObject& extra = QJsonObject());
    void onRemoveStateMgrInfo(const QString& path);

private:
    KCAStateMgr();
    ~KCAStateMgr() override;

    void applyStateMgrInfo(QObject* related, const QString& path, const QJsonObject& itemInfo,
                           const QJsonObject& state, const QJsonObject& extra);
    // Queries only look: a path they name gets no record.
    const KCAStateInfo* findRecord(const QString& key) const;
    // The state key of `path`, the last one kept: a host pushes one document
    // again and again, and comparing its path costs less than folding it.
    QString keyOf(const QString& path);
    KCAStateInfo& recordOf(const QString& key);
    // Hands a copy of the file's record to the items showing it.
    void notifyRelatedItems(const QString& key, const QJsonObject& extra);

    // By state key. Nothing reads them in order; a hash finds a record among
    // ten thousand as fast as among one.
    QHash<QString, KCAStateInfo> records;
    QPointer<KCAStateRelatedItemMgr> relatedItemMgr;
    // Items made before init, handed to the related-item manager by init in
    // the order they were made.
    QVector<QPointer<KCAStateRelatedItem>> itemsBeforeInit;
    // Used on the GUI thread only, like the records: a push from another
    // thread is delivered here. One path, so it holds no more than one key.
    QString lastPath;
    QString lastKey;
    IKCACloudDataControl* m_cloudDataControl = nullptr;
};

} // namespace zizuredarazar
