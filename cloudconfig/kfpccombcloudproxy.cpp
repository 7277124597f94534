#include "kfpccombcloudproxy.h"

#include "host/krtkcc.h"

KFpccombCloudProxy::KFpccombCloudProxy(QObject* parent)
    : KFpccombProxyBase(parent) {}

// The cache and its lock go before the base closes the gate, so the gate is
// closed here, while a running load may still use them.
KFpccombCloudProxy::~KFpccombCloudProxy() {
    closeGate();
}

QVariant KFpccombCloudProxy::cachedValue(const QString& key, QVariant defaultValue,
                                         bool preferCache) {
    if (boundPrefix().isEmpty())
        return defaultValue;
    const QString fullKey = boundPrefix() + key;
    const bool held = isCached(fullKey);
    if (preferCache && held)
        return lock.withRead([&] { return cache.value(fullKey, defaultValue); });

    const QVariant read = krt::kcc::value(fullKey, defaultValue, krt::kcc::ReadOptions());
    if (held)
        return read;
    const QVariant kept = insertIfAbsent(fullKey, read);
    // A load or another query may have cached the key while the store was
    // read; the cached value is then the run's answer.
    return preferCache ? kept : read;
}

bool KFpccombCloudProxy::cachedBool(const QString& key, bool defaultValue, bool preferCache) {
    return cachedValue(key, QVariant(defaultValue), preferCache).toBool();
}

void KFpccombCloudProxy::loaded(const QMap<QString, QVariant>& converted) {
    if (boundPrefix().isEmpty())
        return;
    for (auto it = converted.constBegin(); it != converted.constEnd(); ++it) {
        const QString fullKey = boundPrefix() + it.key();
        if (isCached(fullKey))
            continue;
        insertIfAbsent(fullKey, it.value());
    }
}

bool KFpccombCloudProxy::isCached(const QString& fullKey) const {
    return lock.withRead([&] { return cache.contains(fullKey); });
}

QVariant KFpccombCloudProxy::insertIfAbsent(const QString& fullKey, const QVariant& value) {
    return lock.withWrite([&] {
        auto it = cache.constFind(fullKey);
        if (it == cache.constEnd())
            it = cache.insert(fullKey, value);
        return *it;
    });
}
