// The one timer behind every update-time text: the order in which the owners'
// wordings change, what a firing reaches, and a clock set back.

#include "common/testmain.h"

#include "button/kcaupdatetimerefresher.h"

#include <QDateTime>
#include <QHash>

using namespace zizuredarazar;

namespace {

QDateTime pinnedNow;
QDateTime pinnedClock() {
    return pinnedNow;
}

const QDateTime Noon(QDate(2026, 7, 14), QTime(12, 0));

} // namespace

class TestUpdateTimeRefresher : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ownersStandInTheOrderTheirWordingsChange();
    void firingReachesOnlyTheOwnersDue();
    void refreshThatForgetsOrWatchesAnewIsHeld();
    void clockSetBackReachesEveryOwner();

private:
    // Owners named after the day of their time, counted when refreshed.
    QObject* watchDaysAgo(int days, const QString& name);

    KCAUpdateTimeRefresher* refresher = KCAUpdateTimeRefresher::instance();
    QList<QObject*> owners;
    QHash<QString, int> refreshes;
};

void TestUpdateTimeRefresher::init() {
    pinnedNow = Noon;
    KCAUpdateTimeRefresher::setClockForTesting(pinnedClock);
    // The refresher, with no one to call, has seen the clock at noon.
    refresher->fireForTesting();
    refreshes.clear();
}

void TestUpdateTimeRefresher::cleanup() {
    for (QObject* owner : qAsConst(owners))
        refresher->forget(owner);
    qDeleteAll(owners);
    owners.clear();
    KCAUpdateTimeRefresher::setClockForTesting(nullptr);
    QVERIFY(refresher->ownersInOrderForTesting().isEmpty());
    QVERIFY(!refresher->timerForTesting()->isActive());
}

QObject* TestUpdateTimeRefresher::watchDaysAgo(int days, const QString& name) {
    auto* owner = new QObject;
    owner->setObjectName(name);
    owners << owner;
    refresher->watch(owner, Noon.addDays(-days), [this, name]() { ++refreshes[name]; });
    return owner;
}

QStringList namesOf(const QList<QObject*>& objects) {
    QStringList names;
    for (const QObject* o : objects)
        names << o->objectName();
    return names;
}

// Today's time changes at midnight, a time of 25 days ago in 5 days, one of 45
// days ago in 15 (on its 60th day), one of 400 days ago on its 730th.
void TestUpdateTimeRefresher::ownersStandInTheOrderTheirWordingsChange() {
    QObject* year = watchDaysAgo(400, QStringLiteral("year"));
    watchDaysAgo(0, QStringLiteral("today"));
    QObject* month = watchDaysAgo(45, QStringLiteral("month"));
    QObject* days = watchDaysAgo(25, QStringLiteral("days"));
    QCOMPARE(namesOf(refresher->ownersInOrderForTesting()),
             (QStringList{QStringLiteral("today"), QStringLiteral("days"), QStringLiteral("month"),
                          QStringLiteral("year")}));

    // Moved: watched again with another time, today's (after the owner
    // watched earlier for the same moment) and one of 100 days ago (in 20).
    refresher->watch(year, Noon, [this]() { ++refreshes[QStringLiteral("year")]; });
    refresher->watch(days, Noon.addDays(-100), [this]() { ++refreshes[QStringLiteral("days")]; });
    QCOMPARE(namesOf(refresher->ownersInOrderForTesting()),
             (QStringList{QStringLiteral("today"), QStringLiteral("year"), QStringLiteral("month"),
                          QStringLiteral("days")}));

    // Removed: forgotten, or deleted after being forgotten as a button does.
    refresher->forget(month);
    QCOMPARE(
        namesOf(refresher->ownersInOrderForTesting()),
        (QStringList{QStringLiteral("today"), QStringLiteral("year"), QStringLiteral("days")}));
    refresher->forget(month);
    owners.removeOne(year);
    refresher->forget(year);
    delete year;
    QCOMPARE(namesOf(refresher->ownersInOrderForTesting()),
             (QStringList{QStringLiteral("today"), QStringLiteral("days")}));
    QVERIFY(refresher->timerForTesting()->isActive());
    QCOMPARE(refreshes.size(), 0);
}

// At midnight only today's time reads otherwise; the others are not called
// and keep their places; the one called moves on to its next moment.
void TestUpdateTimeRefresher::firingReachesOnlyTheOwnersDue() {
    watchDaysAgo(0, QStringLiteral("today"));
    watchDaysAgo(25, QStringLiteral("days"));
    watchDaysAgo(45, QStringLiteral("month"));
    pinnedNow = QDateTime(Noon.date().addDays(1), QTime(0, 0));
    refresher->fireForTesting();
    QCOMPARE(refreshes, (QHash<QString, int>{{QStringLiteral("today"), 1}}));
    // Yesterday's time reads as a date until its 30th day, after the others.
    QCOMPARE(
        namesOf(refresher->ownersInOrderForTesting()),
        (QStringList{QStringLiteral("days"), QStringLiteral("month"), QStringLiteral("today")}));

    // A wake-up with nothing due calls no one.
    refreshes.clear();
    pinnedNow = pinnedNow.addSecs(3600);
    refresher->fireForTesting();
    QVERIFY(refreshes.isEmpty());

    // Far ahead (a machine woken after weeks): every one due is called once.
    pinnedNow = Noon.addDays(70);
    refresher->fireForTesting();
    QCOMPARE(refreshes, (QHash<QString, int>{{QStringLiteral("today"), 1},
                                             {QStringLiteral("days"), 1},
                                             {QStringLiteral("month"), 1}}));
}

// A refresh that forgets its owner, or watches it anew, is what stands after
// the firing; one that deletes another owner spares it the call.
void TestUpdateTimeRefresher::refreshThatForgetsOrWatchesAnewIsHeld() {
    auto* forgets = new QObject;
    auto* rewatches = new QObject;
    auto* deleted = new QObject;
    rewatches->setObjectName(QStringLiteral("rewatches"));
    owners << forgets << rewatches;
    int deletedCalls = 0;
    refresher->watch(forgets, Noon, [this, forgets]() { refresher->forget(forgets); });
    refresher->watch(rewatches, Noon, [this, rewatches, deleted]() {
        delete deleted;
        refresher->watch(rewatches, Noon.addDays(-400),
                         [this]() { ++refreshes[QStringLiteral("again")]; });
    });
    refresher->watch(deleted, Noon, [&deletedCalls]() { ++deletedCalls; });
    connect(deleted, &QObject::destroyed, this, [this, deleted]() { refresher->forget(deleted); });
    QCOMPARE(refresher->ownersInOrderForTesting().size(), 3);

    pinnedNow = QDateTime(Noon.date().addDays(1), QTime(0, 0, 1));
    refresher->fireForTesting();
    QCOMPARE(deletedCalls, 0);
    QCOMPARE(namesOf(refresher->ownersInOrderForTesting()),
             QStringList{QStringLiteral("rewatches")});
    QVERIFY(refreshes.isEmpty());
}

// A clock set back by hand may make any wording read otherwise: the next
// wake-up calls every owner, whatever its moment.
void TestUpdateTimeRefresher::clockSetBackReachesEveryOwner() {
    watchDaysAgo(0, QStringLiteral("today"));
    watchDaysAgo(45, QStringLiteral("month"));
    pinnedNow = Noon.addSecs(60);
    refresher->fireForTesting();
    QVERIFY(refreshes.isEmpty());
    pinnedNow = Noon.addDays(-2);
    refresher->fireForTesting();
    QCOMPARE(refreshes,
             (QHash<QString, int>{{QStringLiteral("today"), 1}, {QStringLiteral("month"), 1}}));
    QCOMPARE(refresher->ownersInOrderForTesting().size(), 2);
}

VDR_TEST_MAIN(TestUpdateTimeRefresher)
#include "tst_updatetimerefresher.moc"
