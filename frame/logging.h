#pragma once

#include <QString>

namespace zizuredarazar {

// Writes "[where]message" under the tag "virededurerozu" when logging was on at
// the first call of the process.
void logLine(const QString& where, const QString& message);

// Whether logLine writes anything: a caller may skip making its message.
bool logEnabled();

} // namespace zizuredarazar
