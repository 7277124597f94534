#include "kcauihandler.h"

#include "moduledirs.h"

#include "button/kcafilestatebutton.h"
#include "button/kcastateobserverlink.h"

#include "host/kapptranslators.h"
#include "host/kcoreapplication.h"
#include "host/krtkcmc.h"
#include "host/kskin.h"

#include <QStringList>

namespace zizuredarazar {

namespace {

constexpr int kFileStateButtonType = 1;

QString catalogueName() {
    return QStringLiteral("virededurerozu");
}

// The host's skin: the first KSkin among the application's descendants.
KSkin* hostSkin() {
    QCoreApplication* app = QCoreApplication::instance();
    return app ? app->findChild<KSkin*>() : nullptr;
}

krt::KAppTranslators* hostTranslators() {
    if (!QCoreApplication::instance())
        return nullptr;
    KCoreApplication* app = KCoreApplication::hostInstance();
    return app ? app->translator() : nullptr;
}

} // namespace

KCAUiHandler::KCAUiHandler() = default;

KCAUiHandler::~KCAUiHandler() = default;

KCAUiHandler* KCAUiHandler::instance() {
    static KCAUiHandler theInstance;
    return &theInstance;
}

bool KCAUiHandler::init() {
    if (registered)
        return true;
    const bool skinAdded = addSkinSubPackage();
    const bool translationInstalled = installTranslation();
    registered = skinAdded && translationInstalled;
    return registered;
}

void KCAUiHandler::uninit() {
    if (KSkin* skin = hostSkin())
        skin->removeSubPackage(skinPackageName());
    if (hostTranslators())
        krt::KAppTranslators::uninstallPluginTranslation(catalogueName(), moduleAddress());
    registered = false;
}

QWidget* KCAUiHandler::createButton(QWidget* parent, int buttonType, quintptr hostContext) {
    if (!krt::kcmc::support(QStringLiteral("Collabration")))
        return nullptr;
    if (!parent)
        return nullptr;
    if (buttonType != kFileStateButtonType)
        return nullptr;
    auto* button = new KCAFileStateButton(parent, kFileStateButtonType);
    button->setProperty("qtspyName", QStringLiteral("KCAFileStateButton"));
    // Binding tells the host's button view of the display, and the host may
    // delete the button there: it must not get back a dangling pointer.
    QPointer<KCAFileStateButton> bound(button);
    button->bindQuickToolBar(hostContext);
    return bound.data();
}

IKCAPanelControl* KCAUiHandler::panelControl() const {
    return m_panelControl;
}

// The host may free a control once it has replaced it: the live buttons move
// to the new one before this returns.
void KCAUiHandler::setPanelControl(IKCAPanelControl* control) {
    if (control == m_panelControl)
        return;
    m_panelControl = control;
    KCAStateObserverLink::followAll();
}

bool KCAUiHandler::addSkinSubPackage() {
    KSkin* skin = hostSkin();
    return skin && skin->addSubPackage(skinPackageName(), subThemeDir(), QStringLiteral(""));
}

// The host's install call has no outcome; a registry to install into is all
// that counts.
bool KCAUiHandler::installTranslation() {
    if (!hostTranslators())
        return false;
    krt::KAppTranslators::installPluginTranslation(catalogueName(), QStringList{catalogueName()},
                                                   moduleAddress());
    return true;
}

} // namespace zizuredarazar
