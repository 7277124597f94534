#pragma once

namespace hostplatform {

// Logical-to-device pixel factor shared by the shell and lite UI styles, read
// at call time so that a profile change takes effect at once.
double dpiScaleFactor();

} // namespace hostplatform
