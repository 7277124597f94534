#include "kvexcloudsettings.h"

#include "platform/hostplatform_p.h"

namespace krt {

// The scope names the user's settings on a real host; here the one INI file
// of the data folder is the user's.
KVEXCloudSettings::KVEXCloudSettings(QSettings::Scope, QObject* parent)
    : QSettings(filePath(), QSettings::IniFormat, parent) {}

KVEXCloudSettings::~KVEXCloudSettings() = default;

QString KVEXCloudSettings::filePath() {
    return hostplatform::dataFilePath(QStringLiteral("cloudsettings.ini"));
}

} // namespace krt
