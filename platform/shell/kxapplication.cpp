/*
 * An application object that reads its answers from the host profile at each call. The core
 * application is one static object shared by its callers, so none of them may delete it.
 */
#include "kxapplication.h"

#include "platform/hostplatform_p.h"
#include "profilecoreapplication_p.h"

KxApplication::KxApplication(int& argc, char** argv)
    : KApplication(argc, argv) {}

KxApplication::~KxApplication() = default;

IKApplication* KxApplication::coreApplication() {
    static ProfileCoreApplication core;
    // Without a KxApplication as the running instance the answer is null, whatever the profile
    // says.
    if (!qobject_cast<KxApplication*>(QCoreApplication::instance()))
        return nullptr;
    return hostplatform::profileBool(QStringLiteral("application.coreApplication"), true) ? &core
                                                                                          : nullptr;
}

bool KxApplication::relayoutOnResize() const {
    return hostplatform::profileBool(QStringLiteral("application.relayoutOnResize"), true);
}
