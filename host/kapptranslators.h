#pragma once

#include "hostplatform_global.h"

#include <QMap>
#include <QObject>
#include <QStringList>

class QTranslator;

namespace krt {

// The application's translator registry.
class HOST_EXPORT KAppTranslators : public QObject {
    Q_OBJECT
public:
    explicit KAppTranslators(QObject* parent);
    ~KAppTranslators() override;

    // Loads <resources>/translations/<catalogue>_<locale>.qm of the plug-in
    // for each catalogue and installs them on the application.
    static void installPluginTranslation(const QString& pluginName, const QStringList& catalogues,
                                         const void* address);
    static void uninstallPluginTranslation(const QString& pluginName, const void* address);

    // Catalogue files currently installed for a plug-in.
    QStringList installedFiles(const QString& pluginName) const;

private:
    QMap<QString, QList<QTranslator*>> m_installed;
};

} // namespace krt
