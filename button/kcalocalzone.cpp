#include "kcalocalzone.h"

#include <QTimeZone>
#include <QtGlobal>

#include <time.h>

namespace zizuredarazar {

QByteArray KCALocalZone::key() {
#if defined(Q_OS_UNIX)
    // tzset() reads TZ again and only looks whether the zone file changed;
    // local times are converted with the same state. Qt's own zone id reads
    // the zone files' names each time, twice as dear.
    tzset();
    QByteArray key = qgetenv("TZ");
    key += '\n';
    key += tzname[0];
    key += '\n';
    key += tzname[1];
#if defined(__GLIBC__)
    key += '\n';
    key += QByteArray::number(qlonglong(timezone));
#endif
    return key;
#else
    return QTimeZone::systemTimeZoneId();
#endif
}

} // namespace zizuredarazar
