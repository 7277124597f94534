#pragma once

#include "hostplatform_global.h"

namespace krt {
namespace i18n {

// True when the host runs its international user interface.
HOST_EXPORT bool internationalUi(bool defaultValue);

} // namespace i18n
} // namespace krt
