/*
 * Drives the KFpccomb singleton through its public calls, while the hostplatform functions set the
 * profile values it answers from, raise readiness and group updates, and expose its subscribers,
 * watches, translation cache and call journal. Qt Test runs init() and cleanup() around every
 * case, so a case starts with a reset centre and an empty configCentre object. Data trees are
 * compared as text built by the rendered() overloads. Init callbacks arrive on another thread, so
 * InitRecorder collects them under a mutex and the cases wait with QTRY_COMPARE. Watch slots are
 * expected to have run by the time centreUpdateGroup() returns, so WatchReceiver is read directly.
 */
#include "common/testmain.h"
#include "host/kfpccomb.h"
#include "platform/configcentre/kfpccombcontrol.h"
#include "platform/hostplatform.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The leading 1 is the code that Qt's SLOT() macro puts before a signature. The text says qint64
// while the receiver declares qlonglong: one type under two names, which the centre has to match
// although the strings differ.
const char* const updateSlot = "1onWatchFpcDataUpdateEvent(qint64, qint64)";

// Recurses through the node, with the tag choosing which field is read, and prefixes each value
// with its kind so that the number 1 (n:1) differs from the string 1 (s:1). An object holding x =
// 1 and y = [true] becomes o{x:n:1,y:a[b:true]}. Members come out in the container's iteration
// order, which the expected strings take to be ascending by key.
QString rendered(const QSharedPointer<KFpccombValueNode>& node) {
    // Checked before the tag is read. A string node holding the word null renders as s:null, so
    // the two stay distinct.
    if (!node)
        return QStringLiteral("null");
    QStringList parts;
    switch (node->tag) {
    case 0:
        return node->boolValue ? QStringLiteral("b:true") : QStringLiteral("b:false");
    case 1:
        return QStringLiteral("n:") + QString::number(node->numberValue);
    case 2:
        return QStringLiteral("s:") + node->stringValue;
    case 3:
        for (auto it = node->members.constBegin(); it != node->members.constEnd(); ++it)
            parts.append(it.key() + QLatin1Char(':') + rendered(it.value()));
        return QStringLiteral("o{%1}").arg(parts.join(QLatin1Char(',')));
    case 4:
        for (const auto& element : node->elements)
            parts.append(rendered(element));
        return QStringLiteral("a[%1]").arg(parts.join(QLatin1Char(',')));
    default:
        // Reads none of the value fields, as a tag outside 0 to 4 does not say which one applies.
        return QStringLiteral("tag%1").arg(node->tag);
    }
}

// Through the virtual accessors, as a reader of the centre's data sees it.
QString rendered(const QSharedPointer<KFpccombData>& data) {
    // No data at all gives none, an empty item list gives [], and one item without values gives
    // [{}]; the profile rows depend on telling these apart.
    if (!data)
        return QStringLiteral("none");
    QStringList items;
    for (const auto& item : data->items()) {
        // A null item keeps its place in the list, so a shift in position would show up in the
        // comparison.
        if (!item) {
            items.append(QStringLiteral("null"));
            continue;
        }
        QStringList entries;
        const auto& values = item->values();
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            entries.append(it.key() + QLatin1Char(':') + rendered(it.value()));
        items.append(QStringLiteral("{%1}").arg(entries.join(QLatin1Char(','))));
    }
    return QStringLiteral("[%1]").arg(items.join(QLatin1Char(',')));
}

// What one init callback received and observed.
struct InitCall {
    int projectId = 0;
    bool success = false;
    // Only compared with the test's own thread, never dereferenced.
    QThread* thread = nullptr;
    // The centre's answer to hasInitFinished() when asked from inside the callback; true shows
    // that readiness is recorded before subscribers are called.
    bool readyInCallback = false;
};

// A subscriber and its context object. The callback asks the centre again,
// as the proxies do, so a centre that calls back under its own lock hangs.
class InitRecorder : public QObject {
    Q_OBJECT
public:
    // The returned function holds a bare this, so the recorder must outlive any callback the
    // centre may still run; cleanup() keeps that order.
    KFpccomb::InitCallback callback() {
        return [this](int projectId, bool success) {
            KFpccomb* centre = KFpccomb::getInstance();
            const bool ready = centre && centre->hasInitFinished(projectId);
            // Taken only after the centre has answered, so this lock is not held during a call
            // into the centre.
            std::lock_guard<std::mutex> locker(m_lock);
            m_calls.append(InitCall{projectId, success, QThread::currentThread(), ready});
        };
    }
    // Returns a copy made under the lock, so the test thread can read it while further callbacks
    // append.
    QList<InitCall> calls() {
        std::lock_guard<std::mutex> locker(m_lock);
        return m_calls;
    }
    int count() { return calls().size(); }

private:
    // Guards m_calls, which the callback thread writes and the test thread reads.
    std::mutex m_lock;
    QList<InitCall> m_calls;
};

// Offers slots with different parameter lists, so that watchSlotResolution() can tell from the
// recorded text which one the centre picked.
class WatchReceiver : public QObject {
    Q_OBJECT
public:
    QStringList calls;

public slots:
    // Reads the group back from inside the slot, so the recorded text shows whether the new data
    // was stored before the slot was called. This also puts a getData entry in the call journal.
    void onWatchFpcDataUpdateEvent(qlonglong projectId, qlonglong groupId) {
        calls.append(QStringLiteral("update %1 %2 %3")
                         .arg(projectId)
                         .arg(groupId)
                         .arg(rendered(KFpccomb::getInstance()->getData(projectId, groupId))));
    }
    void onProjectOnly(qlonglong projectId) {
        calls.append(QStringLiteral("project %1").arg(projectId));
    }
    void onAnything() { calls.append(QStringLiteral("bare")); }
    // Has the right number of arguments but the wrong width: the ids are 64-bit, so a watch naming
    // this slot must be refused.
    void onIntEvent(int, int) { calls.append(QStringLiteral("int")); }
};

// Dotted profile path of one group: 60 and 55387 give configCentre.projects.60.groups.55387.
QString groupKey(qint64 projectId, qint64 groupId) {
    return QStringLiteral("configCentre.projects.%1.groups.%2").arg(projectId).arg(groupId);
}

// Dotted path of a setting beside the groups: 60 and "ready" give configCentre.projects.60.ready.
QString projectKey(qint64 projectId, const char* leaf) {
    return QStringLiteral("configCentre.projects.%1.%2").arg(projectId).arg(QLatin1String(leaf));
}

} // namespace

class TestConfigCentre : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void instanceFollowsProfile();
    void dataFromProfile_data();
    void dataFromProfile();
    void readyFromProfile_data();
    void readyFromProfile();
    void readyAfterDelay_data();
    void readyAfterDelay();
    void subscribeWhenAlreadyReady();
    void setReadyCallsSubscribersEachTime();
    void readinessRacesSubscriptions();
    void deadSubscriberIsDropped_data();
    void deadSubscriberIsDropped();
    void watchCallsSlotAfterUpdate();
    void watchSlotResolution_data();
    void watchSlotResolution();
    void deadWatchReceiverIsDropped();
    void translationCache();

private:
    // Asks anew each time instead of keeping a pointer, since the answer turns null when the
    // profile has no configCentre object.
    KFpccomb* centre() const { return KFpccomb::getInstance(); }
    InitRecorder* newRecorder();
    // Owns the recorders beyond the end of a test function, until cleanup() has reset the centre.
    // Holding them by pointer keeps their addresses fixed as the vector grows, which matters
    // because the centre is given those addresses.
    std::vector<std::unique_ptr<InitRecorder>> m_recorders;
};

void TestConfigCentre::init() {
    hostplatform::resetCentre();
    // Cleared after the reset, so that cases comparing the whole journal find their own calls
    // only.
    hostplatform::clearCallJournal();
    // An empty object is enough for getInstance() to return a centre; all projects start without
    // data or readiness.
    hostplatform::setValue(QStringLiteral("configCentre"), QJsonObject());
    QVERIFY(centre());
}

// Callbacks may still run until the reset has waited for them; only then do
// their recorders go.
void TestConfigCentre::cleanup() {
    hostplatform::resetCentre();
    m_recorders.clear();
    hostplatform::removeValue(QStringLiteral("configCentre"));
}

// The recorder stays owned by m_recorders; callers must not delete it. Call this from the test
// thread only, as the vector has no lock.
InitRecorder* TestConfigCentre::newRecorder() {
    m_recorders.push_back(std::make_unique<InitRecorder>());
    return m_recorders.back().get();
}

// Removing the profile value hides the centre without replacing it: once an object is back, the
// same address is returned.
void TestConfigCentre::instanceFollowsProfile() {
    KFpccomb* const made = centre();
    hostplatform::removeValue(QStringLiteral("configCentre"));
    QVERIFY(!KFpccomb::getInstance());
    // A value that is present but not an object counts as no centre.
    hostplatform::setValue(QStringLiteral("configCentre"), true);
    QVERIFY(!KFpccomb::getInstance());
    hostplatform::setValue(QStringLiteral("configCentre"), QJsonObject());
    QCOMPARE(KFpccomb::getInstance(), made);
}

void TestConfigCentre::dataFromProfile_data() {
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<QString>("expected");

    // A null QByteArray means the key is not set at all, while the text null in the next row
    // stores a JSON null. Both must read as no data.
    QTest::newRow("absent group") << QByteArray() << "none";
    QTest::newRow("JSON null group") << QByteArray("null") << "none";
    // A plain object stands for a list of one item, so {} gives [{}], while an array lists its
    // items itself, so [] gives [].
    QTest::newRow("empty group") << QByteArray("{}") << "[{}]";
    QTest::newRow("scalars") << QByteArray(R"({"b": true, "f": false, "n": 2.5, "s": "text"})")
                             << "[{b:b:true,f:b:false,n:n:2.5,s:s:text}]";
    QTest::newRow("nested") << QByteArray(R"({"o": {"x": 1, "y": [true, "a", {}]}})")
                            << "[{o:o{x:n:1,y:a[b:true,s:a,o{}]}}]";
    // Inside a group, both the $null marker and a plain JSON null become null node pointers.
    QTest::newRow("null node pointers")
        << QByteArray(R"({"e": {"$null": true}, "j": null, "a": [1, {"$null": true}, null]})")
        << "[{a:a[n:1,null,null],e:null,j:null}]";
    // The $tag marker yields a node with that very tag number, here ones outside the known 0 to 4.
    QTest::newRow("unknown tag") << QByteArray(R"({"t": {"$tag": 7}, "a": [{"$tag": 9}]})")
                                 << "[{a:a[tag9],t:tag7}]";
    QTest::newRow("object with a null member and an unknown tag")
        << QByteArray(R"({"o": {"first": true, "second": {"$null": true}, "third": {"$tag": 7}}})")
        << "[{o:o{first:b:true,second:null,third:tag7}}]";
    QTest::newRow("empty item list") << QByteArray("[]") << "[]";
    QTest::newRow("null first item") << QByteArray("[null, {\"a\": 1}]") << "[null,{a:n:1}]";
    QTest::newRow("two items") << QByteArray(R"([{"a": 1}, {"b": "x"}])") << "[{a:n:1},{b:s:x}]";
}

void TestConfigCentre::dataFromProfile() {
    QFETCH(QByteArray, group);
    QFETCH(QString, expected);
    if (!group.isNull()) {
        // Wrapped in an array because QJsonDocument parses only an object or array at top level,
        // and a group may be a bare null. A malformed row parses to an empty array and fails the
        // size check.
        const QJsonArray wrapped = QJsonDocument::fromJson("[" + group + "]").array();
        QCOMPARE(wrapped.size(), 1);
        hostplatform::setValue(groupKey(60, 55387), wrapped.at(0));
    }
    QCOMPARE(rendered(centre()->getData(60, 55387)), expected);
    // A group that was not set stays without data, whatever its neighbour in the same project
    // holds.
    QCOMPARE(rendered(centre()->getData(60, 61458)), QStringLiteral("none"));
    // Compares the complete journal: one entry per getData() call, written even when there was
    // nothing to return.
    QCOMPARE(hostplatform::callJournal(),
             QStringList({QStringLiteral("KFpccomb::getData 60|55387"),
                          QStringLiteral("KFpccomb::getData 60|61458")}));
}

void TestConfigCentre::readyFromProfile_data() {
    QTest::addColumn<QJsonValue>("ready");
    QTest::addColumn<bool>("expected");

    // Undefined marks the row that leaves the key unset.
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false;
    QTest::newRow("true") << QJsonValue(true) << true;
    QTest::newRow("false") << QJsonValue(false) << false;
    // A string is not converted; only a JSON true makes the project ready.
    QTest::newRow("not a bool") << QJsonValue(QStringLiteral("yes")) << false;
}

void TestConfigCentre::readyFromProfile() {
    QFETCH(QJsonValue, ready);
    QFETCH(bool, expected);
    if (!ready.isUndefined())
        hostplatform::setValue(projectKey(60, "ready"), ready);
    QCOMPARE(centre()->hasInitFinished(60), expected);
    QVERIFY(!centre()->hasInitFinished(61));
}

void TestConfigCentre::readyAfterDelay_data() {
    QTest::addColumn<QJsonValue>("initSuccess");
    QTest::addColumn<bool>("expected");

    QTest::newRow("success by default") << QJsonValue(QJsonValue::Undefined) << true;
    QTest::newRow("failed") << QJsonValue(false) << false;
    QTest::newRow("succeeded") << QJsonValue(true) << true;
}

void TestConfigCentre::readyAfterDelay() {
    QFETCH(QJsonValue, initSuccess);
    QFETCH(bool, expected);
    // The delay must be in the profile before the subscription, so that readiness arrives by
    // itself, without centreSetReady().
    hostplatform::setValue(projectKey(60, "readyDelayMs"), 30);
    if (!initSuccess.isUndefined())
        hostplatform::setValue(projectKey(60, "initSuccess"), initSuccess);
    InitRecorder* waiting = newRecorder();
    InitRecorder* otherProject = newRecorder();

    QVERIFY(!centre()->hasInitFinished(60));
    centre()->subscribeProjectInit(60, waiting, waiting->callback());
    centre()->subscribeProjectInit(61, otherProject, otherProject->callback());

    // QTRY_COMPARE keeps processing events and retrying until the value matches or its time runs
    // out.
    QTRY_COMPARE(waiting->count(), 1);
    const InitCall call = waiting->calls().constFirst();
    QCOMPARE(call.projectId, 60);
    QCOMPARE(call.success, expected);
    QVERIFY(call.thread != QThread::currentThread());
    QVERIFY(call.readyInCallback);
    // Finished does not mean succeeded: with initSuccess false the callback receives false, yet
    // the project still counts as ready.
    QVERIFY(centre()->hasInitFinished(60));
    QCOMPARE(otherProject->count(), 0);
    QVERIFY(!centre()->hasInitFinished(61));
    QVERIFY(hostplatform::callJournal().contains(
        QStringLiteral("KFpccomb::subscribeProjectInit 60|") + hostplatform::addressText(waiting)));
}

// Subscribing after the project became ready still brings the callback.
void TestConfigCentre::subscribeWhenAlreadyReady() {
    hostplatform::setValue(projectKey(60, "ready"), true);
    InitRecorder* late = newRecorder();
    centre()->subscribeProjectInit(60, late, late->callback());
    QTRY_COMPARE(late->count(), 1);
    // Even with nothing left to wait for, the callback must not run inside the subscribing call on
    // the caller's thread.
    QVERIFY(late->calls().constFirst().thread != QThread::currentThread());
}

// A subscription is not used up by its first call: a second readiness event calls the same
// subscribers again.
void TestConfigCentre::setReadyCallsSubscribersEachTime() {
    InitRecorder* first = newRecorder();
    InitRecorder* second = newRecorder();
    InitRecorder* otherProject = newRecorder();
    centre()->subscribeProjectInit(60, first, first->callback());
    centre()->subscribeProjectInit(60, second, second->callback());
    centre()->subscribeProjectInit(61, otherProject, otherProject->callback());
    // The count is per project, so the subscriber of 61 is left out.
    QCOMPARE(hostplatform::centreSubscriberCount(60), 2);
    QVERIFY(!centre()->hasInitFinished(60));

    hostplatform::centreSetReady(60);
    QVERIFY(centre()->hasInitFinished(60));
    // Both counts must be seen at 1 before the next event is raised; once a count had moved on to
    // 2, this comparison could no longer succeed.
    QTRY_COMPARE(first->count(), 1);
    QTRY_COMPARE(second->count(), 1);

    hostplatform::centreSetReady(60);
    QTRY_COMPARE(first->count(), 2);
    QTRY_COMPARE(second->count(), 2);
    QCOMPARE(otherProject->count(), 0);
    QVERIFY(!centre()->hasInitFinished(61));
}

// Whether a subscription lands before or after the readiness event, its
// subscriber is called exactly once.
void TestConfigCentre::readinessRacesSubscriptions() {
    constexpr int threadCount = 4;
    constexpr int perThread = 25;
    std::vector<InitRecorder*> recorders;
    // All recorders are made before the threads start, because newRecorder() changes m_recorders
    // without a lock.
    for (int i = 0; i < threadCount * perThread; ++i)
        recorders.push_back(newRecorder());
    KFpccomb* const shared = centre();
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t, shared, &recorders] {
            // Each thread takes its own slice of the recorders: t = 2 covers 50 to 74.
            for (int i = t * perThread; i < (t + 1) * perThread; ++i) {
                InitRecorder* recorder = recorders.at(i);
                shared->subscribeProjectInit(60, recorder, recorder->callback());
                shared->hasInitFinished(60);
            }
        });
    }
    // Raised while the threads may still be subscribing, so a subscription can fall on either side
    // of the event.
    hostplatform::centreSetReady(60);
    // Joined before any check that could return early: the threads refer to the local recorders
    // vector, and destroying a joinable std::thread ends the program.
    for (std::thread& thread : threads)
        thread.join();
    for (InitRecorder* recorder : recorders)
        QTRY_COMPARE(recorder->count(), 1);
    QCOMPARE(hostplatform::centreSubscriberCount(60), threadCount * perThread);
}

void TestConfigCentre::deadSubscriberIsDropped_data() {
    QTest::addColumn<bool>("cutTies");

    QTest::newRow("deleted") << false;
    QTest::newRow("connections to the centre cut, then deleted") << true;
}

void TestConfigCentre::deadSubscriberIsDropped() {
    QFETCH(bool, cutTies);
    auto gone = std::make_unique<InitRecorder>();
    QList<InitCall> goneCalls;
    // Records into a local list instead of the recorder, so a call made after the recorder's
    // deletion could still be noticed.
    centre()->subscribeProjectInit(60, gone.get(), [&goneCalls](int projectId, bool success) {
        goneCalls.append(InitCall{projectId, success, nullptr, false});
    });
    InitRecorder* sentinel = newRecorder();
    centre()->subscribeProjectInit(60, sentinel, sentinel->callback());
    QCOMPARE(hostplatform::centreSubscriberCount(60), 2);

    if (cutTies) {
        // The first disconnect succeeds, which shows that the subscriber had a connection to the
        // centre; the second finds nothing left. Dropping the subscriber must then work without
        // those connections.
        QVERIFY(QObject::disconnect(gone.get(), nullptr, centre(), nullptr));
        QVERIFY(!QObject::disconnect(gone.get(), nullptr, centre(), nullptr));
    }
    gone.reset();
    // Deletion alone lowers the count, before any readiness event.
    QCOMPARE(hostplatform::centreSubscriberCount(60), 1);

    // One event calls its subscribers in order on one thread: once the
    // sentinel has been called, the dead one was passed over.
    hostplatform::centreSetReady(60);
    QTRY_COMPARE(sentinel->count(), 1);
    QCOMPARE(goneCalls.size(), 0);
}

void TestConfigCentre::watchCallsSlotAfterUpdate() {
    WatchReceiver receiver;
    QVERIFY(centre()->addWatch(60, 55387, &receiver, updateSlot));
    // Adding an identical watch succeeds again but is not stored twice, so an update calls the
    // slot once.
    QVERIFY(centre()->addWatch(60, 55387, &receiver, updateSlot));
    const QList<hostplatform::CentreWatch> watches = hostplatform::centreWatches();
    QCOMPARE(watches.size(), 1);
    QCOMPARE(watches.at(0).projectId, 60);
    QCOMPARE(watches.at(0).groupId, 55387);
    QCOMPARE(watches.at(0).receiver.data(), &receiver);
    QCOMPARE(watches.at(0).slot, QByteArray(updateSlot));

    const QJsonObject group{{QStringLiteral("k"), true}};
    // Returns how many watches were called: 1 here, and 0 below where the project or the group
    // differs.
    QCOMPARE(hostplatform::centreUpdateGroup(60, 55387, group), 1);
    QCOMPARE(receiver.calls, QStringList{QStringLiteral("update 60 55387 [{k:b:true}]")});
    QCOMPARE(rendered(centre()->getData(60, 55387)), QStringLiteral("[{k:b:true}]"));
    QCOMPARE(hostplatform::centreUpdateGroup(60, 61458, group), 0);
    QCOMPARE(hostplatform::centreUpdateGroup(61, 55387, group), 0);
    QCOMPARE(receiver.calls.size(), 1);

    QVERIFY(centre()->removeWatch(60, 55387, &receiver, updateSlot));
    // One removal undoes both additions, so a second finds nothing to remove.
    QVERIFY(!centre()->removeWatch(60, 55387, &receiver, updateSlot));
    // An undefined value takes the group's data away, as the getData() check below confirms.
    QCOMPARE(hostplatform::centreUpdateGroup(60, 55387, QJsonValue(QJsonValue::Undefined)), 0);
    QCOMPARE(receiver.calls.size(), 1);
    QCOMPARE(rendered(centre()->getData(60, 55387)), QStringLiteral("none"));

    // Filtered because the slot and the checks above add getData entries. Repeated and
    // unsuccessful calls are journalled too, hence four entries for one stored watch.
    const QStringList journal = hostplatform::callJournal().filter(QStringLiteral("Watch"));
    QCOMPARE(journal,
             QStringList(
                 {QStringLiteral("KFpccomb::addWatch 60|55387|") + QLatin1String(updateSlot),
                  QStringLiteral("KFpccomb::addWatch 60|55387|") + QLatin1String(updateSlot),
                  QStringLiteral("KFpccomb::removeWatch 60|55387|") + QLatin1String(updateSlot),
                  QStringLiteral("KFpccomb::removeWatch 60|55387|") + QLatin1String(updateSlot)}));
}

void TestConfigCentre::watchSlotResolution_data() {
    QTest::addColumn<bool>("withReceiver");
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QStringList>("expectedCalls");

    // An empty list of expected calls means that addWatch() must refuse the slot.
    const QStringList refused;
    QTest::newRow("qint64 names the qlonglong slot")
        << true << QByteArray(updateSlot) << QStringList{QStringLiteral("update 60 55387 [{}]")};
    QTest::newRow("qlonglong") << true
                               << QByteArray("1onWatchFpcDataUpdateEvent(qlonglong,qlonglong)")
                               << QStringList{QStringLiteral("update 60 55387 [{}]")};
    // As with Qt connections, a slot may take fewer arguments than are sent; it then gets the
    // leading ones, here the project id.
    QTest::newRow("project id only") << true << QByteArray("1onProjectOnly(qint64)")
                                     << QStringList{QStringLiteral("project 60")};
    QTest::newRow("no arguments") << true << QByteArray("1onAnything()")
                                  << QStringList{QStringLiteral("bare")};
    QTest::newRow("int arguments") << true << QByteArray("1onIntEvent(int,int)") << refused;
    QTest::newRow("without the slot code")
        << true << QByteArray("onWatchFpcDataUpdateEvent(qint64,qint64)") << refused;
    QTest::newRow("unknown slot") << true << QByteArray("1onMissing(qint64,qint64)") << refused;
    // The name exists, but only with two parameters, so the shorter signature matches no slot.
    QTest::newRow("argument count differs")
        << true << QByteArray("1onWatchFpcDataUpdateEvent(qint64)") << refused;
    QTest::newRow("null slot") << true << QByteArray() << refused;
    QTest::newRow("null receiver") << false << QByteArray(updateSlot) << refused;
}

void TestConfigCentre::watchSlotResolution() {
    QFETCH(bool, withReceiver);
    QFETCH(QByteArray, slot);
    QFETCH(QStringList, expectedCalls);
    // Destroyed at the end of the function with an accepted watch still registered, so the case
    // also depends on the centre dropping dead receivers.
    WatchReceiver receiver;
    const bool accepted = !expectedCalls.isEmpty();
    // A null QByteArray is turned into nullptr by hand, because its constData() would point to an
    // empty string instead.
    QCOMPARE(centre()->addWatch(60, 55387, withReceiver ? &receiver : nullptr,
                                slot.isNull() ? nullptr : slot.constData()),
             accepted);
    QCOMPARE(hostplatform::centreWatches().size(), accepted ? 1 : 0);
    QCOMPARE(hostplatform::centreUpdateGroup(60, 55387, QJsonObject()), accepted ? 1 : 0);
    QCOMPARE(receiver.calls, expectedCalls);
}

void TestConfigCentre::deadWatchReceiverIsDropped() {
    auto receiver = std::make_unique<WatchReceiver>();
    WatchReceiver survivor;
    QVERIFY(centre()->addWatch(60, 55387, receiver.get(), updateSlot));
    QVERIFY(centre()->addWatch(60, 55387, &survivor, updateSlot));
    // Deleted without removeWatch(): its watch must vanish at once, while the survivor's watch on
    // the same group and slot stays and is still called.
    receiver.reset();
    QCOMPARE(hostplatform::centreWatches().size(), 1);
    QCOMPARE(hostplatform::centreUpdateGroup(60, 55387, QJsonObject()), 1);
    QCOMPARE(survivor.calls.size(), 1);
}

void TestConfigCentre::translationCache() {
    centre()->setI18nCacheToConfigCenter(QStringLiteral("Hello"), khc::ProjectDefault);
    // Empty text is stored like any other, as an entry of its own, and entries keep the order of
    // the calls.
    centre()->setI18nCacheToConfigCenter(QString(), khc::Project128);
    const QList<hostplatform::CentreI18nEntry> cache = hostplatform::centreI18nCache();
    QCOMPARE(cache.size(), 2);
    QCOMPARE(cache.at(0).text, QStringLiteral("Hello"));
    QCOMPARE(cache.at(0).type, 0);
    QCOMPARE(cache.at(1).text, QString());
    QCOMPARE(cache.at(1).type, 2);
    QCOMPARE(hostplatform::callJournal(),
             QStringList({QStringLiteral("KFpccomb::setI18nCacheToConfigCenter Hello|0"),
                          QStringLiteral("KFpccomb::setI18nCacheToConfigCenter |2")}));
    // The cache lives in the centre's state, so a reset empties it and nothing carries over into
    // the next case.
    hostplatform::resetCentre();
    QVERIFY(hostplatform::centreI18nCache().isEmpty());
}

// The moc output is included after this because the Q_OBJECT classes are defined in this source
// file, not in a header.
VDR_TEST_MAIN(TestConfigCentre)
#include "tst_configcentre.moc"
