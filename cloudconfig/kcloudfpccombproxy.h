#pragma once

#include "kfpccombproxybase.h"

// The proxy behind one edition cloud switch group: it only writes the group
// through to the value store, from which the switch reads.
class KCloudFpccombProxy : public KFpccombProxyBase {
    Q_OBJECT
    Q_DISABLE_COPY(KCloudFpccombProxy)

public:
    explicit KCloudFpccombProxy(QObject* parent = nullptr);
    ~KCloudFpccombProxy() override;
};
