/*
 * Answers feature queries and hands out the common interface, consulting the host profile at each
 * call.
 */
#include "nuolite.h"

#include "platform/hostplatform_p.h"
#include "profilenuolitecommon_p.h"

#include <QJsonArray>

namespace nuolite {

bool isSupported(int featureFlag) {
    const QJsonArray supported = hostplatform::value(QStringLiteral("nuolite.supported")).toArray();
    for (const QJsonValue& flag : supported) {
        // Compared as a double, an entry of 2.5 matches no flag; cut to an integer it would pass
        // for 2.
        if (flag.isDouble() && flag.toDouble() == featureFlag)
            return true;
    }
    return false;
}

iNuoliteCommon* getNuoliteCommonInst() {
    static ProfileNuoliteCommon common;
    return hostplatform::profileBool(QStringLiteral("nuolite.common"), true) ? &common : nullptr;
}

} // namespace nuolite
