#pragma once

#include "hostplatform_global.h"

#include <QString>

namespace krt {
namespace dirs {

// Folders of a plug-in, found from the plug-in's own file through the address
// of one of its functions.
HOST_EXPORT QString resources(const QString& pluginName, const void* address);
HOST_EXPORT QString frameworks(const QString& pluginName, const void* address);
// The shared library file that contains address, or empty.
HOST_EXPORT QString moduleFile(const void* address);

} // namespace dirs
} // namespace krt
