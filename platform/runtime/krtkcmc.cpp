#include "krtkcmc.h"

#include "platform/hostplatform_p.h"

namespace krt {
namespace kcmc {

bool support(const QString& key) {
    // Co-operation is part of every edition the host ships unless it says otherwise.
    const bool fallback = key == QLatin1String("Collabration");
    return hostplatform::profileBool(QStringLiteral("kcmc.support.") + key, fallback);
}

bool boolValue(const QString& group, const QString& key, bool* ok) {
    const QJsonValue v = hostplatform::value(QStringLiteral("kcmc.values.%1.%2").arg(group, key));
    if (ok)
        *ok = v.isBool();
    return v.toBool(false);
}

} // namespace kcmc
} // namespace krt
