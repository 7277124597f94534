/*
 * Finds an icon file by name in the sub-package folders of the current skin. That skin is the one
 * bound by a live UpdateDrawHlpSkinScope, else the application's lite skin; with neither, the icon
 * is null. Scopes save and restore one shared pointer, so nested ones must end in reverse order.
 */
#include "kdrawhelper.h"

#include "kapplication.h"
#include "kappskin.h"
#include "kskin.h"

#include <QFileInfo>

namespace {

QPointer<KSkin>& boundSkin() {
    static QPointer<KSkin> skin;
    return skin;
}

KSkin* applicationLiteSkin() {
    const KApplication* app = KApplication::hostInstance();
    const KAppSkin* appSkin = app ? app->skin() : nullptr;
    return appSkin ? appSkin->liteSkin() : nullptr;
}

QString iconFileIn(const QString& dir, const QString& name) {
    for (const char* suffix : {".svg", ".png"}) {
        const QString path = dir + QLatin1String("/icons/") + name + QLatin1String(suffix);
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

} // namespace

// The widget and the dimension would pick a themed or sized variant; the
// stand-in's sub-packages hold one scalable file per icon.
QIcon KDrawHelper::loadIcon(const QString& name, const QWidget*, int) {
    const KSkin* skin = currentSkin();
    if (!skin || name.isEmpty())
        return QIcon();
    const QStringList dirs = skin->subPackageDirs();
    // Goes from the last folder to the first, so a later sub-package overrides an earlier one.
    for (auto dir = dirs.crbegin(); dir != dirs.crend(); ++dir) {
        const QString path = iconFileIn(*dir, name);
        if (!path.isEmpty())
            return QIcon(path);
    }
    return QIcon();
}

KSkin* KDrawHelper::currentSkin() {
    // The QPointer turns null when the bound skin is deleted, and the application's skin takes
    // over.
    if (KSkin* bound = boundSkin().data())
        return bound;
    return applicationLiteSkin();
}

KDrawHelper::UpdateDrawHlpSkinScope::UpdateDrawHlpSkinScope(KSkin* skin)
    : m_previous(boundSkin()) {
    boundSkin() = skin;
}

KDrawHelper::UpdateDrawHlpSkinScope::~UpdateDrawHlpSkinScope() {
    boundSkin() = m_previous;
}
