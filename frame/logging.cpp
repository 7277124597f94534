#include "logging.h"

#include "settings_p.h"

#include "host/kxlogger.h"

namespace zizuredarazar {

bool logEnabled() {
    return logEnabledForProcess();
}

void logLine(const QString& where, const QString& message) {
    if (!logEnabledForProcess())
        return;
    // Both substituted in one pass, so a '%' inside where is not expanded again.
    KxLogger::writeInfo(QStringLiteral("virededurerozu"),
                        QStringLiteral("[%1]%2").arg(where, message));
}

} // namespace zizuredarazar
