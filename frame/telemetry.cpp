/*
 * Sends the click event through the host application's data collector, and silently drops it when
 * the application object, the host instance or the collector is missing.
 */
#include "telemetry.h"

#include "host/kcoreapplication.h"
#include "host/kdcinfoc.h"

namespace zizuredarazar {

void postClickTelemetry(const QHash<QString, QString>& params) {
    if (!QCoreApplication::instance())
        return;
    KCoreApplication* app = KCoreApplication::hostInstance();
    KDcInfoC* dcInfo = app ? app->getDcInfo() : nullptr;
    if (!dcInfo)
        return;
    dcInfo->postGeneralEvent(QStringLiteral("nuo_cooperationarea_sync_clickonbtn2022"), params, 0,
                             0, KDcProbabilityAlways, true);
}

} // namespace zizuredarazar
