#include "kcaupdatetimewording.h"

#include "button/kcaupdatetimerefresher.h"

#include <climits>

namespace zizuredarazar {

bool KCAUpdateTimeWording::parse(const QString& t, QDateTime* when) {
    // Only seconds since the epoch are a time: a text that is no such number
    // (letters, a sign, milliseconds, more than 32 bits) would read as the
    // epoch, decades ago. 4294967295 is what an invalid date-time gives.
    if (!isTime(t))
        return false;
    *when = QDateTime::fromSecsSinceEpoch(qint64(t.toUInt()));
    return true;
}

bool KCAUpdateTimeWording::isTime(const QString& t) {
    bool ok = false;
    const uint seconds = t.toUInt(&ok);
    return ok && seconds != 0 && seconds != 4294967295u;
}

QString KCAUpdateTimeWording::text(const QString& newCloudVersionTime) {
    QDateTime when;
    if (!parse(newCloudVersionTime, &when))
        return tr("Updated");
    return text(when, KCAUpdateTimeRefresher::now());
}

QString KCAUpdateTimeWording::text(const QDateTime& when, const QDateTime& now) {
    // Calendar days: 23:50 yesterday is not today at 00:10, and a later day
    // (a clock ahead of ours) is never read as a time of today.
    const qint64 d = when.date().daysTo(now.date());
    if (d == 0)
        return tr("%1 Update").arg(when.toString(QStringLiteral("hh:mm")));
    if (d < 30)
        return tr("%1 Update").arg(when.toString(QStringLiteral("MM-dd")));
    if (d < 365) {
        const int months = int(d / 30);
        return tr("%1 Update").arg(tr("%1 months ago ", nullptr, months).arg(months));
    }
    const int years = int(qMin<qint64>(d / 365, INT_MAX));
    return tr("%1 Update").arg(tr("%1 years ago ", nullptr, years).arg(years));
}

QString KCAUpdateTimeWording::shown(const QString& newCloudVersionTime, const QByteArray& zoneKey) {
    const QString currentFormat = tr("%1 Update");
    const qint64 at = KCAUpdateTimeRefresher::nowMSecs();
    if (valid && value == newCloudVersionTime && format == currentFormat && zone == zoneKey &&
        at >= from && at < until)
        return wording;
    QDateTime parsed;
    if (!parse(newCloudVersionTime, &parsed)) {
        valid = false;
        return tr("Updated");
    }
    const QDateTime now = KCAUpdateTimeRefresher::now();
    value = newCloudVersionTime;
    when = parsed;
    format = currentFormat;
    zone = zoneKey;
    from = now.toMSecsSinceEpoch();
    until = KCAUpdateTimeRefresher::nextWordingChange(parsed, now).toMSecsSinceEpoch();
    wording = text(parsed, now);
    valid = true;
    return wording;
}

void KCAUpdateTimeWording::forget() {
    valid = false;
}

bool KCAUpdateTimeWording::knows(const QString& newCloudVersionTime, QDateTime* moment) const {
    if (!valid || value != newCloudVersionTime)
        return false;
    *moment = when;
    return true;
}

} // namespace zizuredarazar
