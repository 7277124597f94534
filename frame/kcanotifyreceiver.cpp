#include "kcanotifyreceiver.h"

#include "state/kcastatemgr.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>

namespace zizuredarazar {

namespace {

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
    : QObject(parent) {}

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
    QMetaObject::invokeMethod(stateMgr, "onUpdateStateMgrInfo", Q_ARG(QObject*, related),
                              Q_ARG(const QString&, path), Q_ARG(const QJsonObject&, itemInfo),
                              Q_ARG(const QJsonObject&, state), Q_ARG(const QJsonObject&, extra));
}

void KCANotifyReceiver::updateCloudState(const QString& path, const QJsonObject& cloudState,
                                         const QJsonObject& extra) {
    if (path.isEmpty())
        return;
    QMetaObject::invokeMethod(KCAStateMgr::instance(), "onUpdateCloudState",
                              Q_ARG(const QString&, path), Q_ARG(const QJsonObject&, cloudState),
                              Q_ARG(const QJsonObject&, extra));
}

void KCANotifyReceiver::updateModifyInfo(const QString& path, const QJsonObject& cloudState,
                                         const QJsonObject& modifyInfo, const QJsonObject& extra) {
    if (path.isEmpty())
        return;
    QMetaObject::invokeMethod(KCAStateMgr::instance(), "onUpdateModifyInfo",
                              Q_ARG(const QString&, path), Q_ARG(const QJsonObject&, cloudState),
                              Q_ARG(const QJsonObject&, modifyInfo),
                              Q_ARG(const QJsonObject&, extra));
}

void KCANotifyReceiver::updateLockInfo(const QString& path, const QJsonObject& cloudState,
                                       const QJsonObject& lockInfo, const QJsonObject& extra) {
    if (path.isEmpty())
        return;
    QMetaObject::invokeMethod(KCAStateMgr::instance(), "onUpdateLockInfo",
                              Q_ARG(const QString&, path), Q_ARG(const QJsonObject&, cloudState),
                              Q_ARG(const QJsonObject&, lockInfo),
                              Q_ARG(const QJsonObject&, extra));
}

void KCANotifyReceiver::removeStateMgrInfo(const QString& path) {
    if (path.isEmpty())
        return;
    QMetaObject::invokeMethod(KCAStateMgr::instance(), "onRemoveStateMgrInfo",
                              Q_ARG(const QString&, path));
}

} // namespace zizuredarazar
