#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace zizuredarazar {

// Keeps the update-time texts of all buttons current with one process-wide
// timer, due when the first of them would be worded otherwise ("10:42" turning
// into "07-14", "29 days" into "1 months ago"). GUI thread only.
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
    // clock (null restores it); the timer that serves all owners.
    using Clock = QDateTime (*)();
    static void setClockForTesting(Clock clock);
    const QTimer* timerForTesting() const { return &timer; }

private:
    KCAUpdateTimeRefresher();
    ~KCAUpdateTimeRefresher() override;

    struct Watch {
        QPointer<QObject> owner;
        QDateTime when;
        std::function<void()> refresh;
    };

    void onTimeout();
    void rearm();

    QList<Watch> watches;
    QTimer timer;
};

} // namespace zizuredarazar
