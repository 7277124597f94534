/*
 * Looks up a named function switch in the host profile and reports whether it was found.
 */
#include "krtproduct.h"

#include "platform/hostplatform.h"

namespace krt {
namespace product {

bool getFuncSwitchState(const QString& name, bool defaultValue, KRTRegInfo& info) {
    const QJsonValue v = hostplatform::value(QStringLiteral("product.") + name);
    // Only a real boolean counts: an entry of 1 or "true" gives the caller's default and an empty
    // source.
    info.found = v.isBool();
    info.source = info.found ? QStringLiteral("profile") : QString();
    return info.found ? v.toBool() : defaultValue;
}

} // namespace product
} // namespace krt
