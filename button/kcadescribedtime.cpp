#include "kcadescribedtime.h"

#include "button/kcastatedescription.h"

namespace zizuredarazar {

QString KCADescribedTime::line(const QString& newCloudVersionTime) {
    const QLocale currentLocale;
    const QString currentWording = KCAStateDescription::updateTimeWording();
    if (value != newCloudVersionTime || locale != currentLocale || wording != currentWording) {
        formatted =
            KCAStateDescription::updateTimeLine(newCloudVersionTime, currentLocale, currentWording);
        value = newCloudVersionTime;
        locale = currentLocale;
        wording = currentWording;
    }
    return formatted;
}

} // namespace zizuredarazar
