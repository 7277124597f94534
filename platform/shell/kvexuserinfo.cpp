/*
 * Answers from the host profile at each call, keeping no copy; the fallbacks are false and an
 * empty id.
 */
#include "kvexuserinfo.h"

#include "platform/hostplatform_p.h"

KVEXUserInfo::KVEXUserInfo() = default;

bool KVEXUserInfo::logined() const {
    return hostplatform::profileBool(QStringLiteral("user.logined"), false);
}

QString KVEXUserInfo::userId() const {
    return hostplatform::profileString(QStringLiteral("user.userId"), QString());
}
