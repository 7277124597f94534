/*
 * Passes the controls for hosts and tests on to the shared FpccombCentre. Only the group update
 * does more, changing the profile as well.
 */
#include "kfpccombcontrol.h"

#include "fpccombcentre_p.h"
#include "platform/hostplatform.h"

namespace hostplatform {

void centreSetReady(qint64 projectId) {
    FpccombCentre::instance().makeReady(projectId);
}

int centreUpdateGroup(qint64 projectId, qint64 groupId, const QJsonValue& group) {
    const QString key =
        QStringLiteral("configCentre.projects.%1.groups.%2").arg(projectId).arg(groupId);
    // The profile changes before the watches are called, so a slot that calls getData finds the
    // new group. JSON null is stored as a value; only undefined removes the key.
    if (group.isUndefined())
        removeValue(key);
    else
        setValue(key, group);
    return FpccombCentre::instance().callWatches(projectId, groupId);
}

QList<CentreI18nEntry> centreI18nCache() {
    return FpccombCentre::instance().i18nCache();
}

QList<CentreWatch> centreWatches() {
    return FpccombCentre::instance().watchList();
}

int centreSubscriberCount(qint64 projectId) {
    return FpccombCentre::instance().subscriberCount(projectId);
}

void resetCentre() {
    FpccombCentre::instance().reset();
}

} // namespace hostplatform
