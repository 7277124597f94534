#include "kcanotifyreceiver.h"

#include "state/kcastatemgr.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

namespace zizuredarazar {

namespace {

// The state manager's update slots, looked up once by their names and
// argument types. Looking a slot up by name costs more than running it.
struct StateMgrSlots {
    QMetaMethod updateStateMgrInfo;
    QMetaMethod updateCloudState;
    QMetaMethod updateModifyInfo;
    QMetaMethod updateLockInfo;
    QMetaMethod removeStateMgrInfo;
};

QMetaMethod stateMgrSlot(const char* signature) {
    const QMetaObject& mo = KCAStateMgr::staticMetaObject;
    return mo.method(mo.indexOfSlot(QMetaObject::normalizedSignature(signature).constData()));
}

const StateMgrSlots& stateMgrSlots() {
    static const StateMgrSlots resolved{
        stateMgrSlot("onUpdateStateMgrInfo(QObject*, const QString&, const QJsonObject&, "
                     "const QJsonObject&, const QJsonObject&)"),
        stateMgrSlot("onUpdateCloudState(const QString&, const QJsonObject&, const QJsonObject&)"),
        stateMgrSlot("onUpdateModifyInfo(const QString&, const QJsonObject&, const QJsonObject&, "
                     "const QJsonObject&)"),
        stateMgrSlot("onUpdateLockInfo(const QString&, const QJsonObject&, const QJsonObject&, "
                     "const QJsonObject&)"),
        stateMgrSlot("onRemoveStateMgrInfo(const QString&)"),
    };
    return resolved;
}

// Arguments named by their normalised types: a queued call looks each name up
// in Qt's type registry, where these spellings are found at once.
QGenericArgument objectArg(QObject* const& object) {
    return QGenericArgument("QObject*", &object);
}

QGenericArgument stringArg(const QString& string) {
    return QGenericArgument("QString", &string);
}

QGenericArgument jsonArg(const QJsonObject& object) {
    return QGenericArgument("QJsonObject", &object);
}

// The host keeps related alive during its call, not until the GUI loop runs
// the queued update: by then the button may be gone and another object made at
// its address. So the object is tracked from the moment of the call, and the
// update is posted like every other queued call, keeping their order.
void postStateMgrInfo(KCAStateMgr* stateMgr, QObject* related, const QString& path,
                      const QJsonObject& itemInfo, const QJsonObject& state,
                      const QJsonObject& extra) {
    const QPointer<QObject> tracked(related);
    QMetaObject::invokeMethod(
        stateMgr,
        [stateMgr, tracked, path, itemInfo, state, extra] {
            stateMgr->deliverStateMgrInfo(tracked, path, itemInfo, state, extra);
        },
        Qt::QueuedConnection);
}

} // namespace

KCANotifyReceiver::KCANotifyReceiver(QObject* parent)
    : QObject(parent) {
    stateMgrSlots();
}

KCANotifyReceiver::~KCANotifyReceiver() = default;

void KCANotifyReceiver::updateStateMgrInfo(QObject* related, const QString& path,
                                           const QJsonObject& itemInfo, const QJsonObject& state,
                                           const QJsonObject& extra) {
    if (!related || path.isEmpty())
        return;
    KCAStateMgr* stateMgr = KCAStateMgr::instance();
    if (QThread::currentThread() != stateMgr->thread()) {
        postStateMgrInfo(stateMgr, related, path, itemInfo, state, extra);
        return;
    }
    stateMgrSlots().updateStateMgrInfo.invoke(stateMgr, Qt::DirectConnection, objectArg(related),
                                              stringArg(path), jsonArg(itemInfo), jsonArg(state),
                                              jsonArg(extra));
}

void KCANotifyReceiver::updateCloudState(const QString& path, const QJsonObject& cloudState,
                                         const QJsonObject& extra) {
    if (path.isEmpty())
        return;
    stateMgrSlots().updateCloudState.invoke(KCAStateMgr::instance(), Qt::AutoConnection,
                                            stringArg(path), jsonArg(cloudState), jsonArg(extra));
}

void KCANotifyReceiver::updateModifyInfo(const QString& path, const QJsonObject& cloudState,
                                         const QJsonObject& modifyInfo, const QJsonObject& extra) {
    if (path.isEmpty())
        return;
    stateMgrSlots().updateModifyInfo.invoke(KCAStateMgr::instance(), Qt::AutoConnection,
                                            stringArg(path), jsonArg(cloudState),
                                            jsonArg(modifyInfo), jsonArg(extra));
}

void KCANotifyReceiver::updateLockInfo(const QString& path, const QJsonObject& cloudState,
                                       const QJsonObject& lockInfo, const QJsonObject& extra) {
    if (path.isEmpty())
        return;
    stateMgrSlots().updateLockInfo.invoke(KCAStateMgr::instance(), Qt::AutoConnection,
                                          stringArg(path), jsonArg(cloudState), jsonArg(lockInfo),
                                          jsonArg(extra));
}

void KCANotifyReceiver::removeStateMgrInfo(const QString& path) {
    if (path.isEmpty())
        return;
    stateMgrSlots().removeStateMgrInfo.invoke(KCAStateMgr::instance(), Qt::AutoConnection,
                                              stringArg(path));
}

} // namespace zizuredarazar
