#pragma once

#include <QHash>
#include <QString>

namespace zizuredarazar {

// Posts "nuo_cooperationarea_sync_clickonbtn2022" to the host data collection.
void postClickTelemetry(const QHash<QString, QString>& params);

} // namespace zizuredarazar
