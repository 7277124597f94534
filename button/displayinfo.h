#pragma once

#include "state/kcastatecodes.h"

#include <QString>

namespace zizuredarazar {

struct DisplayInfo {
    int type = DisplayType::None;
    QString text; // already translated
};

} // namespace zizuredarazar
