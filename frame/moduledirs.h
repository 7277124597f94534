#pragma once

#include <QString>

namespace zizuredarazar {

// An address inside the module's own binary, from which the host finds the
// module file and the folders laid out next to it.
const void* moduleAddress();

// Kept once the host has given a non-empty answer; asked again until then.
QString resourcesDir();
QString frameworksDir();
// Fixed at the first call.
QString subThemeDir();
// Asked anew on every call.
QString skinPackageName();

} // namespace zizuredarazar
