/*
 * Keeps an ordered list of skin sub-packages, each a name with its folder, next to a set of
 * rendered icons. Adding or removing a package, a profile change and a screen change all lead to
 * dropIcons, so no rendering outlives the settings it was made for. Listeners learn of a changed
 * list through subPackagesChanged and can then read the names and folders, which come back in the
 * order of adding.
 */
#include "kskin.h"

#include "platform/hostplatform.h"
#include "platform/hostprofilenotifier_p.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

// The icons' renderings depend on the scale: a profile change (which may set
// it) or a change of the screen's dpi drops them.
KSkin::KSkin(QObject* parent)
    : QObject(parent) {
    connect(HostProfileNotifier::instance(), &HostProfileNotifier::profileChanged, this,
            &KSkin::dropIcons);
    // The cast gives null when there is no application object or only a non-GUI one; the skin then
    // reacts to the profile alone.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (QScreen* screen : QGuiApplication::screens())
            connect(screen, &QScreen::logicalDotsPerInchChanged, this, &KSkin::dropIcons);
        connect(app, &QGuiApplication::primaryScreenChanged, this, &KSkin::dropIcons);
    }
}

KSkin::~KSkin() = default;

bool KSkin::addSubPackage(const QString& name, const QString& dir, const QString& theme) {
    hostplatform::recordCall(QStringLiteral("KSkin::addSubPackage %1|%2|%3").arg(name, dir, theme));
    if (name.isEmpty() || dir.isEmpty())
        return false;
    // Names are not compared with those already present: adding one twice keeps both entries, and
    // one removal takes out both.
    m_packages.append(qMakePair(name, dir));
    // The icons go before the signal is sent, so a slot that reacts to it does not meet renderings
    // from the old list.
    dropIcons();
    emit subPackagesChanged();
    return true;
}

bool KSkin::removeSubPackage(const QString& name) {
    hostplatform::recordCall(QStringLiteral("KSkin::removeSubPackage %1").arg(name));
    const int before = m_packages.size();
    m_packages.erase(std::remove_if(m_packages.begin(), m_packages.end(),
                                    [&name](const QPair<QString, QString>& package) {
                                        return package.first == name;
                                    }),
                     m_packages.end());
    dropIcons();
    // An unchanged size means that no entry had this name: the caller gets false and no signal is
    // sent, although the icons have been dropped.
    if (m_packages.size() == before)
        return false;
    emit subPackagesChanged();
    return true;
}

void KSkin::dropIcons() {
    m_icons.clear();
}

QStringList KSkin::subPackageDirs() const {
    QStringList dirs;
    for (const auto& package : m_packages)
        dirs << package.second;
    return dirs;
}

QStringList KSkin::subPackageNames() const {
    QStringList names;
    for (const auto& package : m_packages)
        names << package.first;
    return names;
}
