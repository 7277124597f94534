#include "kfpccombcloudmanager.h"

#include "kfpccombcloudproxy.h"

#include <QThread>

KFpcCombCloudManager::KFpcCombCloudManager(QObject* parent)
    : QObject(parent) {}

KFpcCombCloudManager::~KFpcCombCloudManager() {
    // Proxies made on another thread could not become Qt children; the manager
    // owns every mapped proxy all the same.
    const QList<KFpccombCloudProxy*> owned = lock.withWrite([&] {
        const QList<KFpccombCloudProxy*> all = proxies.values();
        proxies.clear();
        return all;
    });
    for (KFpccombCloudProxy* proxy : owned) {
        if (proxy->parent() != this)
            delete proxy;
    }
}

KFpcCombCloudManager* KFpcCombCloudManager::instance() {
    static KFpcCombCloudManager manager;
    return &manager;
}

bool KFpcCombCloudManager::queryBool(const KFpcCombCloudRequest& request, const QString& key,
                                     bool defaultValue, bool preferCache) {
    ensureProxy(request);
    KFpccombCloudProxy* proxy = findProxy(request);
    if (!proxy)
        return defaultValue;
    return proxy->cachedBool(key, defaultValue, preferCache);
}

KFpccombCloudProxy* KFpcCombCloudManager::findProxy(const KFpcCombCloudRequest& request) const {
    return lock.withRead([&] { return proxies.value(request, nullptr); });
}

int KFpcCombCloudManager::proxyCount() const {
    return lock.withRead([&] { return proxies.size(); });
}

void KFpcCombCloudManager::ensureProxy(const KFpcCombCloudRequest& request) {
    if (lock.withRead([&] { return proxies.contains(request); }))
        return;

    KFpccombCloudProxy* made = makeProxy();
    // Bound before it is published: other threads that find it never see its
    // binding change. A refused request leaves it unbound, answering defaults,
    // and it is never started, just as init would refuse it.
    const bool bound = made->bind(request.projectId, request.groupId, request.path);
    const bool inserted = lock.withWrite([&] {
        if (proxies.contains(request))
            return false;
        proxies.insert(request, made);
        return true;
    });
    if (!inserted) {
        delete made;
        return;
    }
    if (made->thread() != thread())
        made->moveToThread(thread());
    if (bound)
        made->start();
}

KFpccombCloudProxy* KFpcCombCloudManager::makeProxy() {
    // A Qt parent must live on the caller's thread. A proxy made elsewhere is
    // owned by the manager's destructor and handed to the manager's thread
    // once published, so that its slots run where the manager lives.
    if (QThread::currentThread() == thread())
        return new KFpccombCloudProxy(this);
    return new KFpccombCloudProxy();
}
