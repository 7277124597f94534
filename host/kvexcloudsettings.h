#pragma once

#include "hostplatform_global.h"

#include <QSettings>

namespace krt {

// The user's cloud settings (an INI file in the host data folder).
class HOST_EXPORT KVEXCloudSettings : public QSettings {
    Q_OBJECT
public:
    explicit KVEXCloudSettings(QSettings::Scope scope = QSettings::UserScope,
                               QObject* parent = nullptr);
    ~KVEXCloudSettings() override;

    static QString filePath();
};

} // namespace krt
