#pragma once

#include "hostplatform_global.h"

#include <QString>

// The host's logged-in user.
class HOST_EXPORT KVEXUserInfo {
public:
    KVEXUserInfo();
    bool logined() const;
    QString userId() const;
};
