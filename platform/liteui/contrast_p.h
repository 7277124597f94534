#pragma once

#include <QColor>

namespace hostplatform {

// Contrast of two colours as the accessibility guidelines measure it, from
// 1 (the same) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// The preferred colour where it stands out from the background at 3:1 (what
// an icon or a border needs), else black or white, whichever stands out more.
QColor readableOn(const QColor& preferred, const QColor& background);

} // namespace hostplatform
