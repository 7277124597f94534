#pragma once

#include <QJsonObject>
#include <QString>

class QObject;

namespace zizuredarazar {

// The notification interface the host pushes states through, from any thread.
// Exactly five operations and no virtual destructor: the host never deletes it.
class IKCANotifyReceiverProxy {
public:
    virtual void updateStateMgrInfo(QObject* related, const QString& path,
                                    const QJsonObject& itemInfo, const QJsonObject& state,
                                    const QJsonObject& extra) = 0;
    virtual void updateCloudState(const QString& path, const QJsonObject& cloudState,
                                  const QJsonObject& extra) = 0;
    virtual void updateModifyInfo(const QString& path, const QJsonObject& cloudState,
                                  const QJsonObject& modifyInfo, const QJsonObject& extra) = 0;
    virtual void updateLockInfo(const QString& path, const QJsonObject& cloudState,
                                const QJsonObject& lockInfo, const QJsonObject& extra) = 0;
    virtual void removeStateMgrInfo(const QString& path) = 0;

protected:
    ~IKCANotifyReceiverProxy() = default;
};

} // namespace zizuredarazar
