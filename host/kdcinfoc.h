/*
 * Declares the object that takes telemetry events as a name with string parameters; posting
 * returns nothing, so a caller has no result to check or wait for.
 */
#pragma once

#include "hostplatform_global.h"

#include <QHash>
#include <QObject>
#include <QString>

enum KDcProbability { KDcProbabilityNone = 0, KDcProbabilityAlways = 1 };

// Host data collection: fire-and-forget telemetry events.
class HOST_EXPORT KDcInfoC : public QObject {
    Q_OBJECT
public:
    explicit KDcInfoC(QObject* parent = nullptr);
    ~KDcInfoC() override;

    // The application's data collection, or null.
    static KDcInfoC* instance();

    void postGeneralEvent(const QString& name, const QHash<QString, QString>& params,
                          unsigned appId, unsigned flags, KDcProbability probability,
                          bool immediately);
};
