/*
 * Answers a switch from the value store at once and queues the making of its proxy, so the answer
 * does not wait for that proxy's load. The queued slot runs on the manager's thread and keeps one
 * proxy per project and group.
 */
#include "kfpccombcloudmgr.h"

#include "kcloudfpccombproxy.h"

#include "host/krtkcc.h"

#include <QMetaObject>
#include <QVariant>

KFpcCombCloudMgr::KFpcCombCloudMgr(QObject* parent)
    : QObject(parent) {
    // A queued call copies its argument into an event, which needs the type registered.
    qRegisterMetaType<KFpcCombConfigCenterInfo>("KFpcCombConfigCenterInfo");
}

KFpcCombCloudMgr::~KFpcCombCloudMgr() = default;

KFpcCombCloudMgr* KFpcCombCloudMgr::instance() {
    // The first caller's thread becomes the manager's thread, where queued slots run.
    static KFpcCombCloudMgr manager;
    return &manager;
}

bool KFpcCombCloudMgr::queryBool(const KFpcCombConfigCenterInfo& info, bool defaultValue) {
    if (!info.isValid())
        return defaultValue;
    // The proxy is made later, on the manager's thread; this answer is what
    // the store holds now, usually written by an earlier run.
    QMetaObject::invokeMethod(this, "onInitFpccombCloudProxy", Qt::QueuedConnection,
                              Q_ARG(const KFpcCombConfigCenterInfo&, info));
    const QVariant value =
        krt::kcc::value(info.path + info.key, QVariant(defaultValue), krt::kcc::ReadOptions());
    // An invalid variant would convert to false, so the default is applied here again.
    return value.isValid() ? value.toBool() : defaultValue;
}

KCloudFpccombProxy* KFpcCombCloudMgr::proxy(int projectId, int groupId) const {
    return proxies.value(proxyKey(projectId, groupId));
}

void KFpcCombCloudMgr::onInitFpccombCloudProxy(KFpcCombConfigCenterInfo info) {
    if (!info.isValid())
        return;
    const QString key = proxyKey(info.projectId, info.groupId);
    // Several queries can queue before the first slot call runs; the later ones stop here.
    if (proxies.contains(key))
        return;
    QPointer<KCloudFpccombProxy> made = new KCloudFpccombProxy(this);
    made->init(qint64(info.projectId), qint64(info.groupId), info.path);
    proxies.insert(key, made);
}

QString KFpcCombCloudMgr::proxyKey(int projectId, int groupId) {
    return QStringLiteral("%1_%2").arg(projectId).arg(groupId);
}
