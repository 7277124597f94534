/*
 * Answers whether the domain is an intranet from the profile, false by default.
 */
#include "kdomainmgr.h"

#include "platform/hostplatform_p.h"

KDomainMgr::KDomainMgr(QObject* parent)
    : QObject(parent) {}

KDomainMgr::~KDomainMgr() = default;

bool KDomainMgr::isIntranet() const {
    return hostplatform::profileBool(QStringLiteral("domain.intranet"), false);
}
