#pragma once

#include "kcoreapplication.h"

class KAppSkin;
class KMainWindow;
class KVEXUserInfo;
class IKButtonService;

// Shell-library application: skin, main windows, button service, current user.
class HOST_EXPORT KApplication : public KCoreApplication {
    Q_OBJECT
public:
    KApplication(int& argc, char** argv);
    ~KApplication() override;

    static KApplication* hostInstance();

    KAppSkin* skin() const;
    // The document window that contains w (w itself included), or null.
    virtual KMainWindow* findMainWindow(QWidget* w) const;
    virtual IKButtonService* buttonService() const;
    // True when a normal (not maximised) window keeps its toolbar layout on
    // geometry changes.
    virtual bool keepsLayoutInNormalWindow() const;
    // The logged-in user's information, or null when the host has none.
    virtual KVEXUserInfo* currentUserInfo() const;

private:
    KAppSkin* m_skin = nullptr;
    KVEXUserInfo* m_userInfo = nullptr;
};
