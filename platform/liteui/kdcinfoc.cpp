/*
 * Records posted events locally: each becomes one JSON line in a file of the data folder and one
 * entry in the event journal. instance() goes through the application object, so it is null
 * without one or while the profile switches the service off.
 */
#include "kdcinfoc.h"

#include "kcoreapplication.h"
#include "platform/hostplatform_p.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray eventLine(const hostplatform::DcEvent& event) {
    QJsonObject params;
    for (auto it = event.params.constBegin(); it != event.params.constEnd(); ++it)
        params.insert(it.key(), it.value());
    // The unsigned fields are widened to qint64 so that values above the int range do not turn
    // negative.
    const QJsonObject object{
        {QStringLiteral("name"), event.name},
        {QStringLiteral("params"), params},
        {QStringLiteral("time"), event.time.toString(Qt::ISODateWithMs)},
        {QStringLiteral("appId"), qint64(event.appId)},
        {QStringLiteral("flags"), qint64(event.flags)},
        {QStringLiteral("probability"), event.probability},
        {QStringLiteral("immediately"), event.immediately},
    };
    // Compact JSON has no line breaks, and those inside strings are escaped, so an event stays on
    // one line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

KDcInfoC::KDcInfoC(QObject* parent)
    : QObject(parent) {}

KDcInfoC::~KDcInfoC() = default;

KDcInfoC* KDcInfoC::instance() {
    KCoreApplication* app = KCoreApplication::hostInstance();
    return app ? app->getDcInfo() : nullptr;
}

void KDcInfoC::postGeneralEvent(const QString& name, const QHash<QString, QString>& params,
                                unsigned appId, unsigned flags, KDcProbability probability,
                                bool immediately) {
    hostplatform::DcEvent event;
    event.name = name;
    event.params = params;
    event.appId = appId;
    event.flags = flags;
    event.probability = probability;
    event.immediately = immediately;
    // Taken once, so the file and the journal carry the same time.
    event.time = QDateTime::currentDateTime();
    hostplatform::appendLine(hostplatform::dataFilePath(QStringLiteral("dc/events.jsonl")),
                             eventLine(event));
    hostplatform::appendDcJournal(event);
}
