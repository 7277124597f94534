#pragma once

#include "hostplatform_global.h"

#include <QString>

// Host shell logger: one information line per call, filed under a tag.
class HOST_EXPORT KxLogger {
public:
    static void writeInfo(const QString& tag, const QString& text);
};
