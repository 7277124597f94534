#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>

namespace zizuredarazar {

// Keeps the update-time texts of all buttons current with one process-wide
// timer, due when the first of them would be worded otherwise ("10:42" turning
// into "07-14", "29 days" into "1 months ago"). The watches are kept in the
// order of those moments, so that watching, moving and forgetting one costs
// the same with a thousand others, and a firing reaches only the owners whose
// wording changes. GUI thread only.
class KCAUpdateTimeRefresher : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(KCAUpdateTimeRefresher)
public:
    static KCAUpdateTimeRefresher* instance();

    // The owner's text tells of the time `when`: `refresh` is called once the
    // wording of that time may have changed, until the owner is forgotten or
    // gone. A second call for the same owner replaces the first.
    void watch(QObject* owner, const QDateTime& when, std::function<void()> refresh);
    void forget(QObject* owner);

    // The first moment after `now` at which the wording of `when` changes: the
    // start of a later day, since every wording counts calendar days.
    static QDateTime nextWordingChange(const QDateTime& when, const QDateTime& now);

    // The local time all wordings are decided by.
    static QDateTime now();
    // The same instant as milliseconds since the epoch, without the local time.
    static qint64 nowMSecs();

    // Test seams: read the time from this function instead of the system's
    // clock (null restores it); the timer that serves all owners; the owners
    // in the order their wordings change; what the timer does when due.
    using Clock = QDateTime (*)();
    static void setClockForTesting(Clock clock);
    const QTimer* timerForTesting() const { return &timer; }
    QList<QObject*> ownersInOrderForTesting() const;
    void fireForTesting() { onTimeout(); }

private:
    KCAUpdateTimeRefresher();
    ~KCAUpdateTimeRefresher() override;

    struct Watch {
        QObject* key = nullptr; // the owner as watched, alive or not
        quint64 serial = 0;     // tells this watch from a later one of the owner
        QPointer<QObject> owner;
        QDateTime when;
        std::function<void()> refresh;
    };
    // Due moment (ms since the epoch) to watch; equal moments keep the order
    // they were watched in.
    using Schedule = std::multimap<qint64, Watch>;

    void onTimeout();
    void schedule(Watch watch, const QDateTime& current);
    void unschedule(QObject* owner);
    void fire(QObject* key, quint64 serial);
    void rearm();

    Schedule watches;
    QHash<QObject*, Schedule::iterator> byOwner;
    // The clock at the last look: a clock set back makes every wording due.
    qint64 lastSeenMs = 0;
    quint64 lastSerial = 0;
    QTimer timer;
};

} // namespace zizuredarazar
