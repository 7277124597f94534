#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QString>

namespace zizuredarazar {

// The text a synchronised state shows for the time of its last update
// ("10:42 Update", "07-14 Update", "1 months ago  Update"), kept for the span
// of the clock in which it reads so: local times are the dearest part of a
// push that shows a time, and most pushes keep the time. Reads the clock of
// KCAUpdateTimeRefresher.
class KCAUpdateTimeWording {
    Q_DECLARE_TR_FUNCTIONS(zizuredarazar::KCAFileStateButton)
public:
    // The time of the last update, or false where the text says only "Updated".
    static bool parse(const QString& newCloudVersionTime, QDateTime* when);
    // Whether parse() finds a time, without converting it to local time.
    static bool isTime(const QString& newCloudVersionTime);
    // The wording of the time `when` at the moment `now`, both local.
    static QString text(const QDateTime& when, const QDateTime& now);
    // The same for a time as it is pushed, at the refresher's moment.
    static QString text(const QString& newCloudVersionTime);

    // text(newCloudVersionTime), made again only for another time, another
    // translation, another time zone (zoneKey, from KCALocalZone), or once
    // the clock has left the span in which it holds.
    QString shown(const QString& newCloudVersionTime, const QByteArray& zoneKey);
    // The moment of the time last worded by shown(), if it was this one.
    bool knows(const QString& newCloudVersionTime, QDateTime* when) const;
    // Another translation was installed: its formats may equal the last ones
    // while its plural forms differ.
    void forget();

private:
    bool valid = false;
    QString value;
    QDateTime when;
    QString format;
    QByteArray zone;
    // The span of the refresher's clock (milliseconds since the epoch) in
    // which `wording` holds.
    qint64 from = 0;
    qint64 until = 0;
    QString wording;
};

} // namespace zizuredarazar
