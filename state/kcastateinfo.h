#pragma once

#include "kcacloudstate.h"
#include "kcalockinfo.h"
#include "kcamodifyinfo.h"

namespace zizuredarazar {

// The state of one file. A plain value: deliberately not a Qt meta-type, so
// signals carrying it only work on direct (same-thread) connections.
struct KCAStateInfo {
    KCACloudState cloudState;
    KCALockInfo lockInfo;
    KCAModifyInfo modifyInfo;
};

} // namespace zizuredarazar
