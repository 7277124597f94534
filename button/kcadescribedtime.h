#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

namespace zizuredarazar {

// The update-time line of a button's description for the last time described,
// in the locale, the wording and the time zone it was formatted in: formatting a local time
// is the dearest part of a description, and most pushes keep the time.
class KCADescribedTime {
public:
    // zoneKey names the zone in force (KCALocalZone).
    QString line(const QString& newCloudVersionTime, const QByteArray& zoneKey);
    // Another translation or locale was installed.
    void forget();

private:
    bool valid = false;
    QString value;
    QLocale locale;
    QString wording;
    QByteArray zone;
    QString formatted;
};

} // namespace zizuredarazar
