/*
 * Finds a plug-in's translation catalogues for the current locale, installs them in the
 * application and files them under the plug-in's name, so that they can be taken out together.
 * Installing and uninstalling both work on the registry that belongs to the host application.
 * Installing asks the application for it, while uninstalling searches the application's children.
 * Only translators that were both loaded and installed enter the registry's lists, which also
 * serve to recognise files already in use.
 */
#include "kapptranslators.h"

#include "kcoreapplication.h"
#include "krtdirs.h"
#include "platform/hostplatform_p.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

namespace krt {

namespace {

QString currentLocaleName() {
    return hostplatform::profileString(QStringLiteral("locale"), QLocale::system().name());
}

// The full locale first (de_DE), then its language alone (de).
QString catalogueFile(const QString& folder, const QString& catalogue) {
    const QString locale = currentLocaleName();
    QStringList candidates{locale};
    // Without an underscore the section is the whole string, so "de" gives one candidate, while
    // "de_DE" gives "de_DE" and then "de".
    const QString language = locale.section(QLatin1Char('_'), 0, 0);
    if (language != locale)
        candidates << language;
    const QDir dir(folder);
    for (const QString& candidate : qAsConst(candidates)) {
        const QString file = dir.filePath(QStringLiteral("%1_%2.qm").arg(catalogue, candidate));
        if (QFileInfo(file).isFile())
            return file;
    }
    return QString();
}

// The application's own registry, whether or not the profile lets the
// application hand it out: what was installed can always be removed again.
KAppTranslators* applicationRegistry() {
    KCoreApplication* app = KCoreApplication::hostInstance();
    return app ? app->findChild<KAppTranslators*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

KAppTranslators::KAppTranslators(QObject* parent)
    : QObject(parent) {}

KAppTranslators::~KAppTranslators() = default;

void KAppTranslators::installPluginTranslation(const QString& pluginName,
                                               const QStringList& catalogues, const void* address) {
    hostplatform::recordCall(QStringLiteral("KAppTranslators::installPluginTranslation %1|%2")
                                 .arg(pluginName, catalogues.join(QLatin1Char(','))));
    KCoreApplication* app = KCoreApplication::hostInstance();
    KAppTranslators* registry = app ? app->translator() : nullptr;
    if (!registry)
        return;
    const QString folder =
        QDir(dirs::resources(pluginName, address)).filePath(QStringLiteral("translations"));
    // A reference to the registry's own list, created empty for a new plug-in, so an append below
    // is seen at once by installedFiles.
    QList<QTranslator*>& installed = registry->m_installed[pluginName];
    for (const QString& catalogue : catalogues) {
        const QString file = catalogueFile(folder, catalogue);
        // A missing catalogue is skipped without stopping the others. The second test keeps a file
        // from being installed twice, whether by a repeated call or by a name listed twice in one
        // call.
        if (file.isEmpty() || registry->installedFiles(pluginName).contains(file))
            continue;
        auto* translator = new QTranslator(registry);
        // The order matters: installation is tried only after a successful load, and a translator
        // that fails either step is deleted before it can enter the list.
        if (!translator->load(file) || !QCoreApplication::installTranslator(translator)) {
            delete translator;
            continue;
        }
        installed.append(translator);
    }
}

void KAppTranslators::uninstallPluginTranslation(const QString& pluginName, const void*) {
    hostplatform::recordCall(
        QStringLiteral("KAppTranslators::uninstallPluginTranslation %1").arg(pluginName));
    KAppTranslators* registry = applicationRegistry();
    if (!registry)
        return;
    // Taking the list out of the registry first leaves no entry there that points to deleted
    // translators. An unknown plug-in gives an empty list and the loop does nothing.
    const QList<QTranslator*> installed = registry->m_installed.take(pluginName);
    for (QTranslator* translator : installed) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

QStringList KAppTranslators::installedFiles(const QString& pluginName) const {
    QStringList files;
    for (const QTranslator* translator : m_installed.value(pluginName))
        files << translator->filePath();
    return files;
}

} // namespace krt
