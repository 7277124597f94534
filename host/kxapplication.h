#pragma once

#include "kapplication.h"

class IKApplication;

class HOST_EXPORT KxApplication : public KApplication {
    Q_OBJECT
public:
    KxApplication(int& argc, char** argv);
    ~KxApplication() override;

    // The host core application interface, or null.
    static IKApplication* coreApplication();
    // True when a resize of the main window may re-lay out the quick toolbar.
    virtual bool relayoutOnResize() const;
};
