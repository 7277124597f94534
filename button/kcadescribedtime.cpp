#include "kcadescribedtime.h"

#include "button/kcastatedescription.h"

#include <QTimeZone>

namespace zizuredarazar {

void KCADescribedTime::forget() {
    valid = false;
}

QString KCADescribedTime::line(const QString& newCloudVersionTime) {
    const QLocale currentLocale;
    const QString currentWording = KCAStateDescription::updateTimeWording();
    const QByteArray currentZone = QTimeZone::systemTimeZoneId();
    if (!valid || value != newCloudVersionTime || locale != currentLocale ||
        wording != currentWording || zone != currentZone) {
        formatted =
            KCAStateDescription::updateTimeLine(newCloudVersionTime, currentLocale, currentWording);
        value = newCloudVersionTime;
        locale = currentLocale;
        wording = currentWording;
        zone = currentZone;
        valid = true;
    }
    return formatted;
}

} // namespace zizuredarazar
