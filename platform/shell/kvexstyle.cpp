/*
 * Scales by the host's DPI factor; sizes are truncated, so 5 by 7 at 1.5 gives 7 by 10.
 */
#include "kvexstyle.h"

#include "platform/dpiscale_p.h"

double KVEXStyle::dpiScaled(double value) {
    return value * hostplatform::dpiScaleFactor();
}

QSize KVEXStyle::dpiScaledSize(const QSize& size) {
    const double scale = hostplatform::dpiScaleFactor();
    return QSize(static_cast<int>(size.width() * scale), static_cast<int>(size.height() * scale));
}
