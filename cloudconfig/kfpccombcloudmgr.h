#pragma once

#include "kfpccombconfigcenterinfo.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

class KCloudFpccombProxy;

// Reads edition cloud switches from the value store and arranges, once per
// project and group, that a proxy fills the store from the configuration centre.
class KFpcCombCloudMgr : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(KFpcCombCloudMgr)

public:
    explicit KFpcCombCloudMgr(QObject* parent = nullptr);
    ~KFpcCombCloudMgr() override;

    static KFpcCombCloudMgr* instance();

    bool queryBool(const KFpcCombConfigCenterInfo& info, bool defaultValue);

    // The proxy made for a project and group, or null.
    KCloudFpccombProxy* proxy(int projectId, int groupId) const;

private slots:
    void onInitFpccombCloudProxy(KFpcCombConfigCenterInfo info);

private:
    static QString proxyKey(int projectId, int groupId);

    QMap<QString, QPointer<KCloudFpccombProxy>> proxies;
};
