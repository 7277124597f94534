#pragma once

#include "hostplatform_global.h"

#include <QHash>
#include <QIcon>
#include <QMap>
#include <QObject>
#include <QStringList>

// The lite skin: icon sub-packages registered by plug-ins, looked up by name.
class HOST_EXPORT KSkin : public QObject {
    Q_OBJECT
public:
    explicit KSkin(QObject* parent);
    ~KSkin() override;

    bool addSubPackage(const QString& name, const QString& dir, const QString& theme);
    bool removeSubPackage(const QString& name);

    // Registered package folders, in registration order.
    QStringList subPackageDirs() const;
    QStringList subPackageNames() const;

signals:
    // A sub-package was added or removed: icons of a name may now be others.
    // The stand-in's own; the module connects to it by name where it exists.
    void subPackagesChanged();

private:
    friend class KDrawHelper;
    void dropIcons();

    QList<QPair<QString, QString>> m_packages;
    // KDrawHelper::loadIcon's icons by name, null ones included.
    mutable QHash<QString, QIcon> m_icons;
};
