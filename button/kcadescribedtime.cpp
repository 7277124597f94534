/*
 * Keeps the last formatted update-time line and formats again only when something it depends on
 * has changed.
 */
#include "kcadescribedtime.h"

#include "button/kcastatedescription.h"
#include "button/kcaupdatetimewording.h"

namespace zizuredarazar {

// The old strings stay but are no longer trusted; the next valid time overwrites them.
void KCADescribedTime::forget() {
    valid = false;
}

QString KCADescribedTime::line(const QString& newCloudVersionTime, const QByteArray& zoneKey) {
    // What is no time has no line, in any locale or zone.
    if (!KCAUpdateTimeWording::isTime(newCloudVersionTime))
        return QString();
    const QLocale currentLocale;
    const QString currentWording = KCAStateDescription::updateTimeWording();
    // The zone takes no part in the call below, yet a change of it alone must discard the line.
    if (!valid || value != newCloudVersionTime || locale != currentLocale ||
        wording != currentWording || zone != zoneKey) {
        formatted =
            KCAStateDescription::updateTimeLine(newCloudVersionTime, currentLocale, currentWording);
        value = newCloudVersionTime;
        locale = currentLocale;
        wording = currentWording;
        zone = zoneKey;
        valid = true;
    }
    return formatted;
}

} // namespace zizuredarazar
