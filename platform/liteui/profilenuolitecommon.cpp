/*
 * Answers the prompt query from the host profile, with false as the default and both arguments
 * ignored.
 */
#include "profilenuolitecommon_p.h"

#include "platform/hostplatform_p.h"

bool ProfileNuoliteCommon::isPromptSuppressed(int, int) {
    const bool suppressed =
        hostplatform::profileBool(QStringLiteral("nuolite.promptSuppressed"), false);
    hostplatform::reachedInside(QStringLiteral("NuoliteCommon::isPromptSuppressed"));
    return suppressed;
}
