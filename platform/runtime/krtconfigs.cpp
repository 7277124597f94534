#include "krtconfigs.h"

#include "platform/hostplatform.h"

#include <QJsonObject>

namespace krt {
namespace configs {

// Keys hold "/" and may hold ".", so they are looked up whole inside the
// profile's "configs" object rather than as a dotted path. The scope selects
// among the host's configuration layers; the profile has only one.
QVariant getValue(const QString& key, int) {
    const QJsonValue found = hostplatform::value(QStringLiteral("configs")).toObject().value(key);
    if (found.isUndefined() || found.isNull())
        return QVariant();
    return found.toVariant();
}

} // namespace configs
} // namespace krt
