#pragma once

#include <QSize>

namespace hostplatform {

// Logical-to-device pixel factor shared by the shell and lite UI styles, read
// at call time so that a profile change takes effect at once.
double dpiScaleFactor();

// The same for lengths of the stand-in's own widgets, which Qt lays out in
// device-independent pixels: the device pixel ratio is already Qt's part.
double widgetScaleFactor();
inline double widgetScaled(double logical) {
    return logical * widgetScaleFactor();
}
inline QSize widgetScaledSize(const QSize& logical) {
    return QSize(static_cast<int>(widgetScaled(logical.width())),
                 static_cast<int>(widgetScaled(logical.height())));
}

} // namespace hostplatform
