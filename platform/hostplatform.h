#pragma once

// Configuration and inspection API of the host stand-in. The module never
// includes this header; hosts (the sandbox) and tests do.

#include "hostplatform_global.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace hostplatform {

// --- Host profile -----------------------------------------------------------
// Loaded once from the file named by HOST_PLATFORM_PROFILE (if set) on first
// use; a missing or malformed file is reported on stderr and the defaults stay.

// Loads a profile file, replacing the current profile. False (with a message
// naming the file and the problem in *error) leaves the current profile.
HOST_EXPORT bool loadProfile(const QString& path, QString* error = nullptr);
HOST_EXPORT QJsonObject profile();
HOST_EXPORT void setProfile(const QJsonObject& profile);
// Dotted paths into the profile, for example "kcmc.support.Trellis".
HOST_EXPORT QJsonValue value(const QString& dottedPath, const QJsonValue& def = QJsonValue());
HOST_EXPORT void setValue(const QString& dottedPath, const QJsonValue& value);
HOST_EXPORT void removeValue(const QString& dottedPath);

// The host data folder: profile "dataDir", else $HOST_PLATFORM_DATA_DIR, else a
// folder under the user's local application data. Created on demand.
HOST_EXPORT QString dataDir();

// --- Journals ---------------------------------------------------------------
struct LogLine {
    QString tag;
    QString text;
};
HOST_EXPORT QList<LogLine> logJournal();
HOST_EXPORT void clearLogJournal();

struct DcEvent {
    QString name;
    QHash<QString, QString> params;
    unsigned appId = 0;
    unsigned flags = 0;
    int probability = 0;
    bool immediately = false;
    QDateTime time;
};
HOST_EXPORT QList<DcEvent> dcJournal();
HOST_EXPORT void clearDcJournal();

// Every host call that a test wants to see, one line each, for example
// "KSkin::addSubPackage virededurerozu|/path/subtheme|".
HOST_EXPORT QStringList callJournal();
HOST_EXPORT void clearCallJournal();
HOST_EXPORT void recordCall(const QString& line);
// How journal lines name an object, for example "0x55d0c3a4e2f0".
HOST_EXPORT QString addressText(const void* address);

// --- Test support -------------------------------------------------------------
// A real host may do anything inside its own calls, delete the caller's widget
// included. Arms `action` to run once inside the next stand-in call of that
// name, after the call has worked out its answer and before it returns it.
// The calls that can be armed: "NuoliteCommon::isPromptSuppressed",
// "KApplication::findMainWindow", "KDrawHelper::loadIcon", "KMainWindow::isOperable",
// "CoreApplication::blockingFlowCount", "CoreApplication::isCommandLocked".
// An empty action disarms; a new one replaces the last.
HOST_EXPORT void actInside(const QString& call, std::function<void()> action);

} // namespace hostplatform
