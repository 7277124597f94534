#pragma once

#include "hostplatform_global.h"

#include <QApplication>

class KDcInfoC;
class KDomainMgr;
namespace krt {
class KAppTranslators;
}

// The host's application object (lite UI library).
class HOST_EXPORT KCoreApplication : public QApplication {
    Q_OBJECT
public:
    KCoreApplication(int& argc, char** argv);
    ~KCoreApplication() override;

    // The running application if it is a host application, else null.
    static KCoreApplication* hostInstance();

    krt::KAppTranslators* translator() const; // null when the profile disables it
    KDcInfoC* getDcInfo() const;              // null when the profile disables it
    KDomainMgr* getDomainMgr() const;         // null when the profile disables it

private:
    krt::KAppTranslators* m_translators = nullptr;
    KDcInfoC* m_dcInfo = nullptr;
    KDomainMgr* m_domainMgr = nullptr;
};
