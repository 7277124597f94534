#include "profilenuolitecommon_p.h"

#include "platform/hostplatform_p.h"

bool ProfileNuoliteCommon::isPromptSuppressed(int, int) {
    return hostplatform::profileBool(QStringLiteral("nuolite.promptSuppressed"), false);
}
