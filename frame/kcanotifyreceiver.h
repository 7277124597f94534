#pragma once

#include "ikcanotifyreceiverproxy.h"

#include <QObject>

Q_DECLARE_INTERFACE(zizuredarazar::IKCANotifyReceiverProxy, "IKCANotifyReceiverProxy")

namespace zizuredarazar {

// Hands every notification, by slot name, to the state manager. Keeps no state
// and takes no lock, so the host may call it from any thread: calls from a
// thread other than the state manager's are queued to the GUI thread.
class KCANotifyReceiver : public QObject, public IKCANotifyReceiverProxy {
    Q_OBJECT
    Q_INTERFACES(zizuredarazar::IKCANotifyReceiverProxy)
    Q_DISABLE_COPY(KCANotifyReceiver)
public:
    explicit KCANotifyReceiver(QObject* parent);
    ~KCANotifyReceiver() override;

    void updateStateMgrInfo(QObject* related, const QString& path, const QJsonObject& itemInfo,
                            const QJsonObject& state, const QJsonObject& extra) override;
    void updateCloudState(const QString& path, const QJsonObject& cloudState,
                          const QJsonObject& extra) override;
    void updateModifyInfo(const QString& path, const QJsonObject& cloudState,
                          const QJsonObject& modifyInfo, const QJsonObject& extra) override;
    void updateLockInfo(const QString& path, const QJsonObject& cloudState,
                        const QJsonObject& lockInfo, const QJsonObject& extra) override;
    void removeStateMgrInfo(const QString& path) override;
};

} // namespace zizuredarazar
