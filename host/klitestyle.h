/*
 * Declares static helpers that scale a number, a point or a size for DPI, needing no instance.
 */
#pragma once

#include "hostplatform_global.h"

#include <QPoint>
#include <QSize>

// Lite-UI-library DPI scaling.
class HOST_EXPORT KLiteStyle {
public:
    static double dpiScaled(double value);
    static QPoint dpiScaledPoint(const QPoint& point);
    static QPoint dpiScaledPoint(int x, int y);
    static QSize dpiScaledSize(const QSize& size);
};
