/*
 * Scales lengths, points and sizes by the DPI factor, which is asked for anew in each call.
 */
#include "klitestyle.h"

#include "platform/dpiscale_p.h"

double KLiteStyle::dpiScaled(double value) {
    return value * hostplatform::dpiScaleFactor();
}

QPoint KLiteStyle::dpiScaledPoint(const QPoint& point) {
    return dpiScaledPoint(point.x(), point.y());
}

QPoint KLiteStyle::dpiScaledPoint(int x, int y) {
    const double scale = hostplatform::dpiScaleFactor();
    // The cast cuts towards zero: at a factor of 1.25, 7 becomes 8.75 and then 8.
    return QPoint(static_cast<int>(x * scale), static_cast<int>(y * scale));
}

QSize KLiteStyle::dpiScaledSize(const QSize& size) {
    const double scale = hostplatform::dpiScaleFactor();
    return QSize(static_cast<int>(size.width() * scale), static_cast<int>(size.height() * scale));
}
