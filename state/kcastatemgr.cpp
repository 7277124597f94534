/*
 * Keeps one state record per file, under the key made from its path, and passes changes on to the
 * registered items. A push from the host is merged into the record by the JSON parsers, logged,
 * and handed to relatedItemMgr as a snapshot together with the push's extra data. The record store
 * works before init: states merged early are kept although nobody is notified, and items
 * registered early wait in itemsBeforeInit until init hands them over. Queries read the same store
 * without adding records to it.
 */
#include "kcastatemgr.h"

#include "kcastatejson.h"
#include "kcastaterelateditem.h"
#include "kcastaterelateditemmgr.h"

#include "frame/logging.h"

#include <utility>

namespace zizuredarazar {

namespace {

// The test comes first so that the strings are not built while logging is off.
void logUpdate(const char* slot, const QString& path) {
    if (logEnabled())
        logLine(QStringLiteral("zizuredarazar::KCAStateMgr::") + QLatin1String(slot),
                QStringLiteral("filePath=%1").arg(logValue(path)));
}

} // namespace

KCAStateMgr::KCAStateMgr() = default;

KCAStateMgr::~KCAStateMgr() = default;

KCAStateMgr* KCAStateMgr::instance() {
    // Constructed on the first call; the language guarantees that this happens once even when
    // several threads call together.
    static KCAStateMgr theInstance;
    return &theInstance;
}

bool KCAStateMgr::init() {
    // A repeated call keeps the existing item manager and the items in it.
    if (relatedItemMgr)
        return true;
    relatedItemMgr = new KCAStateRelatedItemMgr(this);
    // The list is emptied before the loop, so the loop runs over its own copy. relatedItemMgr is
    // already set by now, so a registration made meanwhile goes straight to it.
    for (const QPointer<KCAStateRelatedItem>& item : std::exchange(itemsBeforeInit, {})) {
        // The QPointer has become null if the item was destroyed while it waited.
        if (item)
            relatedItemMgr->addItem(item);
    }
    return true;
}

// Leaves the records and the item manager in place, so a later init finds the manager and returns
// at once.
void KCAStateMgr::uninit() {}

void KCAStateMgr::setCloudDataControl(IKCACloudDataControl* control) {
    m_cloudDataControl = control;
}

IKCACloudDataControl* KCAStateMgr::cloudDataControl() const {
    return m_cloudDataControl;
}

bool KCAStateMgr::getStateMgrInfo(const QString& filePath, QJsonObject& report) {
    if (filePath.isEmpty())
        return false;
    // findRecord rather than recordOf: asking about an unknown file must not create a record for
    // it. Such a file is reported with default values, and the result is still true.
    const KCAStateInfo* record = findRecord(stateKey(filePath));
    writeStateReport(record ? *record : KCAStateInfo(), report);
    return true;
}

void KCAStateMgr::registerItem(KCAStateRelatedItem* item) {
    if (!item)
        return;
    if (relatedItemMgr)
        relatedItemMgr->addItem(item);
    else
        itemsBeforeInit.append(item);
}

void KCAStateMgr::unregisterItem(KCAStateRelatedItem* item) {
    if (!item)
        return;
    if (relatedItemMgr)
        relatedItemMgr->removeItem(item);
    else
        itemsBeforeInit.removeAll(item);
}

// A stored record wins. Without one the item's own last state is used, for example after
// onRemoveStateMgrInfo; an item without a path gets the defaults.
KCAStateInfo KCAStateMgr::stateInfo(KCAStateRelatedItem* item) const {
    if (!item || !relatedItemMgr)
        return KCAStateInfo();
    const QString filePath = relatedItemMgr->itemInfo(item).filePath;
    if (filePath.isEmpty())
        return KCAStateInfo();
    const KCAStateInfo* record = findRecord(stateKey(filePath));
    return record ? *record : item->lastState();
}

KCAStateRelatedItemInfo KCAStateMgr::itemInfo(KCAStateRelatedItem* item) const {
    if (!item || !relatedItemMgr)
        return KCAStateRelatedItemInfo();
    return relatedItemMgr->itemInfo(item);
}

// Refuses a null object, whereas deliverStateMgrInfo accepts one: its QPointer may have been
// cleared before delivery, and the file's state is still worth merging then.
void KCAStateMgr::onUpdateStateMgrInfo(QObject* related, const QString& path,
                                       const QJsonObject& itemInfo, const QJsonObject& state,
                                       const QJsonObject& extra) {
    if (!related || path.isEmpty())
        return;
    applyStateMgrInfo(related, path, itemInfo, state, extra);
}

void KCAStateMgr::deliverStateMgrInfo(const QPointer<QObject>& related, const QString& path,
                                      const QJsonObject& itemInfo, const QJsonObject& state,
                                      const QJsonObject& extra) {
    if (path.isEmpty())
        return;
    applyStateMgrInfo(related.data(), path, itemInfo, state, extra);
}

// related null: the object the host named is gone, its description with it.
void KCAStateMgr::applyStateMgrInfo(QObject* related, const QString& path,
                                    const QJsonObject& itemInfo, const QJsonObject& state,
                                    const QJsonObject& extra) {
    bool changed = false;
    if (related && !itemInfo.isEmpty() && relatedItemMgr)
        changed = relatedItemMgr->updateItemInfo(related, itemInfo);
    const QString key = keyOf(path);
    if (!state.isEmpty()) {
        // The reference points into the store, so it is used for the merges alone and given up
        // before the notification, during which nested pushes may insert or remove records.
        KCAStateInfo& record = recordOf(key);
        const QJsonValue cloudState = state.value(QLatin1String("cloudState"));
        if (cloudState.isObject())
            changed |= parseCloudState(cloudState.toObject(), record.cloudState);
        const QJsonValue modifyInfo = state.value(QLatin1String("modifyInfo"));
        if (modifyInfo.isObject())
            changed |= parseModifyInfo(modifyInfo.toObject(), record.modifyInfo);
        const QJsonValue lockInfo = state.value(QLatin1String("lockInfo"));
        if (lockInfo.isObject())
            changed |= parseLockInfo(lockInfo.toObject(), record.lockInfo);
    }
    // A state that repeats the stored values ends here, without a log line or a notification.
    if (!changed)
        return;
    logUpdate("onUpdateStateMgrInfo", path);
    notifyRelatedItems(key, extra);
}

void KCAStateMgr::onUpdateCloudState(const QString& path, const QJsonObject& cloudState,
                                     const QJsonObject& extra) {
    if (path.isEmpty() || cloudState.isEmpty())
        return;
    const QString key = keyOf(path);
    // The record is created even when nothing in it changes, since recordOf runs before the merge.
    if (!parseCloudState(cloudState, recordOf(key).cloudState))
        return;
    logUpdate("onUpdateCloudState", path);
    notifyRelatedItems(key, extra);
}

void KCAStateMgr::onUpdateModifyInfo(const QString& path, const QJsonObject& cloudState,
                                     const QJsonObject& modifyInfo, const QJsonObject& extra) {
    if (path.isEmpty() || modifyInfo.isEmpty())
        return;
    const QString key = keyOf(path);
    KCAStateInfo& record = recordOf(key);
    // Both merges run before their results are combined; calling them inside the || test would
    // skip the second whenever the first changed something. cloudState may be empty here, which
    // merges nothing.
    const bool cloudChanged = parseCloudState(cloudState, record.cloudState);
    const bool modifyChanged = parseModifyInfo(modifyInfo, record.modifyInfo);
    if (!cloudChanged && !modifyChanged)
        return;
    logUpdate("onUpdateModifyInfo", path);
    notifyRelatedItems(key, extra);
}

// Unlike the other updates, a lock update notifies whether or not the merges
// changed the record.
void KCAStateMgr::onUpdateLockInfo(const QString& path, const QJsonObject& cloudState,
                                   const QJsonObject& lockInfo, const QJsonObject& extra) {
    if (path.isEmpty() || lockInfo.isEmpty())
        return;
    const QString key = keyOf(path);
    KCAStateInfo& record = recordOf(key);
    parseCloudState(cloudState, record.cloudState);
    parseLockInfo(lockInfo, record.lockInfo);
    logUpdate("onUpdateLockInfo", path);
    notifyRelatedItems(key, extra);
}

// Items are not notified of the removal. The next push for the path starts again from a default
// record.
void KCAStateMgr::onRemoveStateMgrInfo(const QString& path) {
    if (!path.isEmpty())
        records.remove(keyOf(path));
}

// The pointer leads into the store, so it has to be used before the next insertion or removal.
const KCAStateInfo* KCAStateMgr::findRecord(const QString& key) const {
    const auto it = records.constFind(key);
    return it == records.constEnd() ? nullptr : &it.value();
}

// The key is a function of the path alone, so an equal path has the same key.
// The path is kept as a copy of its characters: a host may hand a string over
// its own buffer (QString::fromRawData) and reuse the buffer after the call,
// which would change the kept path, and the key made from it, under the store.
// A copy is returned: a nested push during the notification replaces the kept
// one.
QString KCAStateMgr::keyOf(const QString& path) {
    // Remembers just the last path, which saves the conversion when pushes for one file follow
    // each other. The comparison is exact: "A.txt" after "a.txt" is converted anew, and gives the
    // same key.
    if (path != lastPath) {
        lastPath = QString(path.constData(), path.size());
        lastKey = stateKey(lastPath);
    }
    return lastKey;
}

KCAStateInfo& KCAStateMgr::recordOf(const QString& key) {
    auto it = records.find(key);
    if (it == records.end())
        it = records.insert(key, KCAStateInfo());
    return it.value();
}

void KCAStateMgr::notifyRelatedItems(const QString& key, const QJsonObject& extra) {
    if (!relatedItemMgr)
        return;
    // A copy, because an item may react with a nested push or a removal that alters the record
    // while others are still being notified. recordOf also covers a push that changed only the
    // item description: with an empty state, the record may not exist until here.
    const KCAStateInfo snapshot = recordOf(key);
    relatedItemMgr->notifyItems(key, snapshot, extra);
}

} // namespace zizuredarazar
