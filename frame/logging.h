#pragma once

#include <QString>

namespace zizuredarazar {

// Writes "[where]message" under the tag "virededurerozu" when logging was on at
// the first call of the process. The line is always one line: control
// characters in it are escaped.
void logLine(const QString& where, const QString& message);

// Whether logLine writes anything: a caller may skip making its message.
bool logEnabled();

// The most characters logValue keeps of one value.
constexpr int kLogValueLimit = 4096;

// A value from outside the module (a path, a field the host sent) as a log
// message carries it: control characters, line and paragraph separators and
// bidirectional controls written as \xHH or \uHHHH, and a value longer than
// kLogValueLimit cut there, with "…[cut, N characters]" saying so.
QString logValue(const QString& value);

} // namespace zizuredarazar
