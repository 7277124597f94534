#pragma once

#include "kcloudreadwritelock_p.h"
#include "kfpccombproxybase.h"

#include <QMap>
#include <QString>
#include <QVariant>

// The proxy behind one switch request: besides writing its group through, it
// answers switch queries and keeps the first answer per key for the run.
class KFpccombCloudProxy : public KFpccombProxyBase {
    Q_OBJECT
    Q_DISABLE_COPY(KFpccombCloudProxy)

public:
    explicit KFpccombCloudProxy(QObject* parent = nullptr);
    ~KFpccombCloudProxy() override;

    QVariant cachedValue(const QString& key, QVariant defaultValue, bool preferCache);
    bool cachedBool(const QString& key, bool defaultValue, bool preferCache);

protected:
    void loaded(const QMap<QString, QVariant>& converted) override;

private:
    bool isCached(const QString& fullKey) const;
    QVariant insertIfAbsent(const QString& fullKey, const QVariant& value);

    KCloudReadWriteLock lock;
    QMap<QString, QVariant> cache;
};
