#pragma once

// Controls and inspection of the stand-in's configuration centre, for hosts
// (the sandbox) and tests. The module never includes this header.
//
// Projects, groups and their data come from the host profile (keys under
// "configCentre", see docs/host-profile.md); what happens at run time
// (readiness, subscriptions, watches, the translation cache) is kept here.

#include "hostplatform_global.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace hostplatform {

struct CentreI18nEntry {
    QString text;
    int type = 0;
};

struct CentreWatch {
    qint64 projectId = 0;
    qint64 groupId = 0;
    QPointer<QObject> receiver;
    // As given to addWatch, for example "1onWatchFpcDataUpdateEvent(qint64, qint64)".
    QByteArray slot;
};

// Makes the project ready now and calls its subscribers back on a thread of
// the centre's own; each call is one more readiness event.
HOST_EXPORT void centreSetReady(qint64 projectId);
// Replaces the group in the profile (an undefined value removes it), then
// calls every live watch of that project and group on the calling thread
// with (projectId, groupId). Returns the number of watches called.
HOST_EXPORT int centreUpdateGroup(qint64 projectId, qint64 groupId, const QJsonValue& group);
// What setI18nCacheToConfigCenter received, oldest first.
HOST_EXPORT QList<CentreI18nEntry> centreI18nCache();
HOST_EXPORT QList<CentreWatch> centreWatches();
// Subscriptions of the project whose context object is still alive.
HOST_EXPORT int centreSubscriberCount(qint64 projectId);
// Forgets readiness, subscriptions, watches and the translation cache, and
// waits for the centre's threads (pending delays are cancelled). The centre
// object itself stays.
HOST_EXPORT void resetCentre();

} // namespace hostplatform
