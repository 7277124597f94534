#include "kcauihandler.h"

#include "hostcall.h"
#include "kcahostcontrols.h"
#include "moduledirs.h"

#include "button/kcafilestatebutton.h"
#include "button/kcastateobserverlink.h"

#include "host/kapptranslators.h"
#include "host/kcoreapplication.h"
#include "host/krtkcmc.h"
#include "host/kskin.h"

#include <QLoggingCategory>
#include <QStringList>

#include <utility>

namespace zizuredarazar {

namespace {

constexpr int kFileStateButtonType = 1;

Q_LOGGING_CATEGORY(lcInit, "zizuredarazar.init")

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

// A step that worked is not repeated, so a retry after a partial failure
// registers only what is still missing.
bool KCAUiHandler::init() {
    QStringList failures;
    if (!skinWithSubPackage) {
        const QString why = addSkinSubPackage();
        if (!why.isEmpty())
            failures << QStringLiteral("skin sub-package \"%1\" not registered: %2")
                            .arg(skinPackageName(), why);
    }
    if (!translationInstalled) {
        const QString why = installTranslation();
        if (!why.isEmpty())
            failures
                << QStringLiteral("catalogue \"%1\" not installed: %2").arg(catalogueName(), why);
    }
    // Said whether or not the module's own log is on: a host that gets false
    // has no other way to learn why.
    if (!failures.isEmpty())
        qCWarning(lcInit, "initZizuredarAzar failed: %s",
                  qUtf8Printable(failures.join(QLatin1String("; "))));
    return failures.isEmpty();
}

// Undoes what init did, each once; nothing when init registered nothing.
void KCAUiHandler::uninit() {
    if (KSkin* skin = std::exchange(skinWithSubPackage, nullptr))
        skin->removeSubPackage(skinPackageName());
    if (std::exchange(translationInstalled, false) && hostTranslators())
        krt::KAppTranslators::uninstallPluginTranslation(catalogueName(), moduleAddress());
}

QWidget* KCAUiHandler::createButton(QWidget* parent, int buttonType, quintptr hostContext) {
    if (!krt::kcmc::support(QStringLiteral("Collabration")))
        return nullptr;
    if (!parent)
        return nullptr;
    if (buttonType != kFileStateButtonType)
        return nullptr;
    // The constructor asks the panel control for the button's state observer
    // and tells the host's button service of the new button. The host must
    // not delete the button inside those calls: it would free an object still
    // being built, which `new` then hands here all the same, and the host
    // would get it back freed. Nothing can guard against that.
    auto* button = new KCAFileStateButton(parent, kFileStateButtonType);
    button->setProperty("qtspyName", QStringLiteral("KCAFileStateButton"));
    // Binding tells the host's button view of the display, and the host may
    // delete the button there: it then gets null, never a dangling pointer.
    if (!callHost(button, [&] { button->bindQuickToolBar(hostContext); }))
        return nullptr;
    return button;
}

IKCAPanelControl* KCAUiHandler::panelControl() const {
    return KCAHostControls::panelControl();
}

// The host may free a control once it has replaced it: the live buttons move
// to the new one before this returns.
void KCAUiHandler::setPanelControl(IKCAPanelControl* control) {
    if (control == KCAHostControls::panelControl())
        return;
    KCAHostControls::setPanelControl(control);
    KCAStateObserverLink::followAll();
}

QString KCAUiHandler::addSkinSubPackage() {
    if (!QCoreApplication::instance())
        return QStringLiteral("no application object");
    KSkin* skin = hostSkin();
    if (!skin)
        return QStringLiteral("no host skin (KSkin) among the application's objects");
    if (!skin->addSubPackage(skinPackageName(), subThemeDir(), QStringLiteral("")))
        return QStringLiteral("the host's skin refused the folder %1").arg(subThemeDir());
    skinWithSubPackage = skin;
    return QString();
}

// The host's install call has no outcome; a registry to install into is all
// that counts.
QString KCAUiHandler::installTranslation() {
    if (!QCoreApplication::instance())
        return QStringLiteral("no application object");
    const KCoreApplication* app = KCoreApplication::hostInstance();
    if (!app)
        return QStringLiteral("no host application object (KCoreApplication)");
    if (!app->translator())
        return QStringLiteral("the host application has no translator registry");
    krt::KAppTranslators::installPluginTranslation(catalogueName(), QStringList{catalogueName()},
                                                   moduleAddress());
    translationInstalled = true;
    return QString();
}

} // namespace zizuredarazar
