/*
 * Builds on the shared base and closes its gate as destruction begins.
 */
#include "kcloudfpccombproxy.h"

KCloudFpccombProxy::KCloudFpccombProxy(QObject* parent)
    : KFpccombProxyBase(parent) {}

KCloudFpccombProxy::~KCloudFpccombProxy() {
    closeGate();
}
