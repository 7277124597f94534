#pragma once

#include "hostplatform_global.h"

#include <QSize>

// Shell-library DPI scaling: logical to device pixels.
class HOST_EXPORT KVEXStyle {
public:
    static double dpiScaled(double value);
    static QSize dpiScaledSize(const QSize& size);
};
