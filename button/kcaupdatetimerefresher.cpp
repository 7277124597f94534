#include "kcaupdatetimerefresher.h"

#include <algorithm>

namespace zizuredarazar {

namespace {

// A suspended machine or a clock set by hand does not move the timer along;
// waking at least this often puts the wording right soon after.
constexpr qint64 LongestWaitMs = 60 * 60 * 1000;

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
    forget(owner);
    watches.append(Watch{owner, when, std::move(refresh)});
    rearm();
}

void KCAUpdateTimeRefresher::forget(QObject* owner) {
    const auto gone = [owner](const Watch& w) { return !w.owner || w.owner == owner; };
    const int before = watches.size();
    watches.erase(std::remove_if(watches.begin(), watches.end(), gone), watches.end());
    if (watches.size() != before)
        rearm();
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
    // A refresh may re-watch, forget, or delete other owners; each is called
    // from a copy and only while its owner lives.
    const QList<Watch> current = watches;
    for (const Watch& w : current) {
        if (w.owner)
            w.refresh();
    }
    rearm();
}

void KCAUpdateTimeRefresher::rearm() {
    watches.erase(
        std::remove_if(watches.begin(), watches.end(), [](const Watch& w) { return !w.owner; }),
        watches.end());
    if (watches.isEmpty()) {
        timer.stop();
        return;
    }
    const QDateTime current = now();
    qint64 wait = LongestWaitMs;
    for (const Watch& w : qAsConst(watches))
        wait = qMin(wait, current.msecsTo(nextWordingChange(w.when, current)));
    timer.start(int(qMax<qint64>(wait, 1)));
}

} // namespace zizuredarazar
