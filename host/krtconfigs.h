#pragma once

#include "hostplatform_global.h"

#include <QString>
#include <QVariant>

namespace krt {
namespace configs {

// A value of the host's configs store; a null QVariant when absent.
HOST_EXPORT QVariant getValue(const QString& key, int scope);

} // namespace configs
} // namespace krt
