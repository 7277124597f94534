/*
 * Answers from the host profile, with 0 and false as fallbacks, and reports each question through
 * reachedInside. The profile is read first, so the answer is settled before the report.
 */
#include "profilecoreapplication_p.h"

#include "platform/hostplatform_p.h"

int ProfileCoreApplication::blockingFlowCount() {
    const int count = hostplatform::profileInt(QStringLiteral("application.blockingFlowCount"), 0);
    hostplatform::reachedInside(QStringLiteral("CoreApplication::blockingFlowCount"));
    return count;
}

bool ProfileCoreApplication::isCommandLocked() {
    const bool locked =
        hostplatform::profileBool(QStringLiteral("application.commandLocked"), false);
    hostplatform::reachedInside(QStringLiteral("CoreApplication::isCommandLocked"));
    return locked;
}
