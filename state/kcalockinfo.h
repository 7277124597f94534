#pragma once

#include <QString>

namespace zizuredarazar {

// Layout is shared with the host binary: keep the field order.
struct KCALockInfo {
    int lockType = 0;
    QString lockUserId;
    QString lockDevName;
    QString lockDevId;
    QString clientType;
    QString userVer;
};

} // namespace zizuredarazar
