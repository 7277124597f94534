/*
 * Application object that creates the translators, the event poster and the domain manager as its
 * children. Each getter reads its profile switch at the time of the call and returns null when the
 * switch is off, though the object lives on. Callers therefore have to check the result every
 * time.
 */
#include "kcoreapplication.h"

#include "kapptranslators.h"
#include "kdcinfoc.h"
#include "kdomainmgr.h"
#include "platform/hostplatform_p.h"

KCoreApplication::KCoreApplication(int& argc, char** argv)
    : QApplication(argc, argv)
    , m_translators(new krt::KAppTranslators(this))
    , m_dcInfo(new KDcInfoC(this))
    , m_domainMgr(new KDomainMgr(this)) {
    setApplicationName(hostplatform::profileString(QStringLiteral("application.name"),
                                                   QStringLiteral("hostoffice")));
}

KCoreApplication::~KCoreApplication() = default;

KCoreApplication* KCoreApplication::hostInstance() {
    // Null before an application exists, and also when the running one is of another class.
    return qobject_cast<KCoreApplication*>(QCoreApplication::instance());
}

krt::KAppTranslators* KCoreApplication::translator() const {
    // A missing switch, or one that is not a boolean, counts as on.
    return hostplatform::profileBool(QStringLiteral("application.translator"), true) ? m_translators
                                                                                     : nullptr;
}

KDcInfoC* KCoreApplication::getDcInfo() const {
    return hostplatform::profileBool(QStringLiteral("application.dcInfo"), true) ? m_dcInfo
                                                                                 : nullptr;
}

KDomainMgr* KCoreApplication::getDomainMgr() const {
    return hostplatform::profileBool(QStringLiteral("application.domainMgr"), true) ? m_domainMgr
                                                                                    : nullptr;
}
