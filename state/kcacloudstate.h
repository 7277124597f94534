#pragma once

namespace zizuredarazar {

// Layout is shared with the host binary: keep the field order.
struct KCACloudState {
    int assistState = 0;
    int majorState = 0;
    int minorState = 0;
};

} // namespace zizuredarazar
