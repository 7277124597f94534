#include "profilecoreapplication_p.h"

#include "platform/hostplatform_p.h"

int ProfileCoreApplication::blockingFlowCount() {
    return hostplatform::profileInt(QStringLiteral("application.blockingFlowCount"), 0);
}

bool ProfileCoreApplication::isCommandLocked() {
    return hostplatform::profileBool(QStringLiteral("application.commandLocked"), false);
}
