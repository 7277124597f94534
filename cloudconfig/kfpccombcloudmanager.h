#pragma once

#include "kcloudreadwritelock_p.h"
#include "kfpccombcloudrequest.h"

#include <QMap>
#include <QObject>
#include <QString>

class KFpccombCloudProxy;

// Answers the switches of the configuration-centre route, through one proxy
// per request, made and started by the request's first query.
class KFpcCombCloudManager : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(KFpcCombCloudManager)

public:
    explicit KFpcCombCloudManager(QObject* parent = nullptr);
    ~KFpcCombCloudManager() override;

    static KFpcCombCloudManager* instance();

    bool queryBool(const KFpcCombCloudRequest& request, const QString& key, bool defaultValue,
                   bool preferCache);

    KFpccombCloudProxy* findProxy(const KFpcCombCloudRequest& request) const;
    int proxyCount() const;

private:
    void ensureProxy(const KFpcCombCloudRequest& request);
    KFpccombCloudProxy* makeProxy();

    QMap<KFpcCombCloudRequest, KFpccombCloudProxy*> proxies;
    KCloudReadWriteLock lock;
};
