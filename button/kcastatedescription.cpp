#include "kcastatedescription.h"

#include "button/kcaupdatetimewording.h"

#include "state/kcastatecodes.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace zizuredarazar {

QString KCAStateDescription::describe(const DisplayInfo& shown, const KCAStateInfo& state,
                                      const KCAStateRelatedItemInfo& item) {
    return describe(shown, state, item,
                    updateTimeLine(item.newCloudVersionTime, QLocale(), updateTimeWording()));
}

QString KCAStateDescription::describe(const DisplayInfo& shown, const KCAStateInfo& state,
                                      const KCAStateRelatedItemInfo& item, const QString& updated) {
    // The name says the state already: the description tells what the button
    // is about and what the state's text leaves out.
    QStringList lines{tr("Cloud state of this document")};
    if (!updated.isEmpty())
        lines << updated;
    if (isOneOf(shown.type, DisplayType::Locked, DisplayType::Collaborating)) {
        const KCALockInfo& lock = state.lockInfo;
        if (!lock.lockUserId.isEmpty())
            lines << tr("User: %1").arg(lock.lockUserId);
        if (!lock.lockDevName.isEmpty())
            lines << tr("Device: %1").arg(lock.lockDevName);
    }
    if (shown.type == DisplayType::Error) {
        if (!item.errMsg.isEmpty())
            lines << tr("Failure: %1").arg(item.errMsg);
        if (item.errCode != 0)
            lines << tr("Error code %1").arg(item.errCode);
    }
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

// The same times the button shows without a time carry no date here. The
// date is the locale's long form, with month and weekday in words, and the
// time has no seconds: short forms read aloud as "Dec" and digit by digit.
QString KCAStateDescription::updateTimeLine(const QString& newCloudVersionTime,
                                            const QLocale& locale, const QString& wording) {
    QDateTime when;
    if (!KCAUpdateTimeWording::parse(newCloudVersionTime, &when))
        return QString();
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    timeFormat.remove(QRegularExpression(QStringLiteral("[:.]s+")));
    return wording.arg(locale.toString(when.date(), QLocale::LongFormat),
                       locale.toString(when.time(), timeFormat));
}

QString KCAStateDescription::updateTimeWording() {
    return tr("Last cloud update: %1 at %2");
}

} // namespace zizuredarazar
