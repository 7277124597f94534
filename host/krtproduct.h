#pragma once

#include "hostplatform_global.h"

#include <QString>

namespace krt {
namespace product {

// Registry information the product switch look-up may fill in.
struct KRTRegInfo {
    QString source;
    bool found = false;
};

HOST_EXPORT bool getFuncSwitchState(const QString& name, bool defaultValue, KRTRegInfo& info);

} // namespace product
} // namespace krt
