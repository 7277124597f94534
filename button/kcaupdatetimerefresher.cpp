#include "kcaupdatetimerefresher.h"

#include <QPair>
#include <QVector>

namespace zizuredarazar {

namespace {

// A suspended machine or a clock set by hand does not move the timer along;
// waking at least this often puts the wording right soon after.
constexpr qint64 LongestWaitMs = 60 * 60 * 1000;

// A clock that reads this much less than it did has been set back: every
// wording may read otherwise, not only those due.
constexpr qint64 ClockSetBackMs = 1000;

constexpr qint64 DaysPerMonth = 30;
constexpr qint64 DaysPerYear = 365;

KCAUpdateTimeRefresher::Clock& clockForTesting() {
    static KCAUpdateTimeRefresher::Clock clock = nullptr;
    return clock;
}

QDateTime startOfDay(const QDate& day) {
    return day.startOfDay(Qt::LocalTime);
}

} // namespace

KCAUpdateTimeRefresher* KCAUpdateTimeRefresher::instance() {
    static KCAUpdateTimeRefresher refresher;
    return &refresher;
}

KCAUpdateTimeRefresher::KCAUpdateTimeRefresher() {
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &KCAUpdateTimeRefresher::onTimeout);
}

KCAUpdateTimeRefresher::~KCAUpdateTimeRefresher() = default;

void KCAUpdateTimeRefresher::watch(QObject* owner, const QDateTime& when,
                                   std::function<void()> refresh) {
    if (!owner || !when.isValid() || !refresh)
        return;
    unschedule(owner);
    const QDateTime current = now();
    lastSeenMs = qMax(lastSeenMs, current.toMSecsSinceEpoch());
    schedule(Watch{owner, ++lastSerial, owner, when, std::move(refresh)}, current);
    rearm();
}

void KCAUpdateTimeRefresher::forget(QObject* owner) {
    if (!byOwner.contains(owner))
        return;
    unschedule(owner);
    rearm();
}

void KCAUpdateTimeRefresher::schedule(Watch watch, const QDateTime& current) {
    const qint64 due = nextWordingChange(watch.when, current).toMSecsSinceEpoch();
    QObject* key = watch.key;
    byOwner.insert(key, watches.emplace(due, std::move(watch)));
}

void KCAUpdateTimeRefresher::unschedule(QObject* owner) {
    const auto found = byOwner.find(owner);
    if (found == byOwner.end())
        return;
    watches.erase(found.value());
    byOwner.erase(found);
}

QList<QObject*> KCAUpdateTimeRefresher::ownersInOrderForTesting() const {
    QList<QObject*> owners;
    for (const auto& entry : watches)
        owners.append(entry.second.key);
    return owners;
}

QDateTime KCAUpdateTimeRefresher::nextWordingChange(const QDateTime& when, const QDateTime& now) {
    const QDate day = when.toLocalTime().date();
    const qint64 d = day.daysTo(now.toLocalTime().date());
    if (d < 0)
        return startOfDay(day); // the day it happens on: read as a time of today
    if (d == 0)
        return startOfDay(day.addDays(1));
    if (d < DaysPerMonth)
        return startOfDay(day.addDays(DaysPerMonth));
    if (d < DaysPerYear)
        return startOfDay(day.addDays(qMin((d / DaysPerMonth + 1) * DaysPerMonth, DaysPerYear)));
    return startOfDay(day.addDays((d / DaysPerYear + 1) * DaysPerYear));
}

QDateTime KCAUpdateTimeRefresher::now() {
    const Clock clock = clockForTesting();
    return clock ? clock() : QDateTime::currentDateTime();
}

qint64 KCAUpdateTimeRefresher::nowMSecs() {
    const Clock clock = clockForTesting();
    return clock ? clock().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

void KCAUpdateTimeRefresher::setClockForTesting(Clock clock) {
    clockForTesting() = clock;
}

void KCAUpdateTimeRefresher::onTimeout() {
    const qint64 at = nowMSecs();
    const bool setBack = at < lastSeenMs - ClockSetBackMs;
    lastSeenMs = at;
    // Noted first: a refresh may watch, forget or delete other owners.
    QVector<QPair<QObject*, quint64>> due;
    for (auto it = watches.begin(); it != watches.end() && (setBack || it->first <= at); ++it)
        due.append(qMakePair(it->second.key, it->second.serial));
    for (const auto& d : qAsConst(due))
        fire(d.first, d.second);
    rearm();
}

// Calls the refresh of the owner's watch while it lives and is the one noted,
// then moves the watch on to the owner's next moment, unless the refresh
// watched anew or forgot it.
void KCAUpdateTimeRefresher::fire(QObject* key, quint64 serial) {
    auto found = byOwner.constFind(key);
    if (found == byOwner.constEnd() || found.value()->second.serial != serial)
        return;
    if (!found.value()->second.owner) {
        unschedule(key);
        return;
    }
    const Watch w = found.value()->second;
    w.refresh();
    found = byOwner.constFind(key);
    if (found == byOwner.constEnd() || found.value()->second.serial != serial || !w.owner)
        return;
    unschedule(key);
    schedule(w, now());
}

void KCAUpdateTimeRefresher::rearm() {
    if (watches.empty()) {
        timer.stop();
        return;
    }
    const qint64 at = nowMSecs();
    lastSeenMs = qMax(lastSeenMs, at);
    const qint64 wait = qMin(LongestWaitMs, watches.begin()->first - at);
    timer.start(int(qMax<qint64>(wait, 1)));
}

} // namespace zizuredarazar
