#pragma once

#include "hostplatform_global.h"

#include <QString>

// Host runtime configuration: edition and feature keys.
namespace krt {
namespace kcmc {

HOST_EXPORT bool support(const QString& key);
HOST_EXPORT bool boolValue(const QString& group, const QString& key, bool* ok);

} // namespace kcmc
} // namespace krt
