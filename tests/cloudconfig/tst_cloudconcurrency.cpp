// Several threads query and load the same proxies at once. Built a second
// time with ThreadSanitizer, which then fails the run on any report.

#include "common/testmain.h"
#include "platform/configcentre/kfpccombcontrol.h"
#include "platform/hostplatform.h"

#include "cloudconfig/kfpccombcloudmanager.h"
#include "cloudconfig/kfpccombcloudproxy.h"
#include "cloudconfig/kfpccombcloudrequest.h"
#include "host/krtkcc.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

namespace {

const QString prefix = QStringLiteral("vexsuite/plugins/cloudModule/");
const int threadCount = 8;
const int rounds = 40;

KFpcCombCloudRequest request(qint64 groupId) {
    KFpcCombCloudRequest r;
    r.path = prefix;
    r.projectId = 60;
    r.groupId = groupId;
    return r;
}

// What one thread saw, read by the test only after the thread has finished.
struct Seen {
    std::vector<bool> early;
    std::vector<bool> racing;
    std::vector<bool> fresh;
    std::vector<bool> contested;
};

// A thread that never finishes holds a lock for ever; fail loudly rather than
// let the test hang or destroy the locks under it.
class Workers {
public:
    ~Workers() {
        if (done.load() != int(threads.size()))
            qFatal("worker threads never finished: a lock was never released");
        for (std::thread& thread : threads)
            thread.join();
    }

    template <typename F>
    void start(F work) {
        threads.emplace_back([this, work] {
            work();
            done.fetch_add(1);
        });
    }

    int finished() const { return done.load(); }
    int size() const { return int(threads.size()); }

private:
    std::vector<std::thread> threads;
    std::atomic<int> done{0};
};

} // namespace

class TestCloudConcurrency : public QObject {
    Q_OBJECT

private slots:
    void init();
    void queriesAndLoadsNeverReplaceAnswers();

private:
    std::unique_ptr<QTemporaryDir> dataDir;
};

void TestCloudConcurrency::init() {
    hostplatform::resetCentre();
    dataDir = std::make_unique<QTemporaryDir>();
    // The project is not ready, so loads happen only where the threads ask.
    QJsonObject profile = QJsonDocument::fromJson(R"({
        "configCentre": {"projects": {"60": {"groups": {
            "55387": {"early": true, "racing": true, "loadedOnly": true},
            "61458": {"fresh": true}}}}}
    })")
                              .object();
    profile.insert(QStringLiteral("dataDir"), dataDir->path());
    hostplatform::setProfile(profile);
    QVERIFY(krt::kcc::flushWrite(prefix + QStringLiteral("early"), false, nullptr, {}, {}));
    QVERIFY(krt::kcc::flushWrite(prefix + QStringLiteral("racing"), false, nullptr, {}, {}));
}

void TestCloudConcurrency::queriesAndLoadsNeverReplaceAnswers() {
    KFpcCombCloudManager manager;
    // Asked before any load: the store's answer holds for the run.
    QCOMPARE(manager.queryBool(request(55387), QStringLiteral("early"), true, true), false);
    KFpccombCloudProxy* shared = manager.findProxy(request(55387));
    QVERIFY(shared);

    std::vector<Seen> seen(threadCount);
    {
        Workers workers;
        std::atomic<bool> go{false};
        for (int t = 0; t < threadCount; ++t) {
            workers.start([&, t] {
                while (!go.load())
                    std::this_thread::yield();
                Seen& mine = seen[t];
                for (int round = 0; round < rounds; ++round) {
                    // The second request is made by whichever thread comes first.
                    mine.fresh.push_back(
                        manager.queryBool(request(61458), QStringLiteral("fresh"), false, true));
                    // Every round a request that all threads make at once.
                    mine.contested.push_back(manager.queryBool(
                        request(100000 + round), QStringLiteral("other"), false, true));
                    if ((round + t) % 3 == 0)
                        shared->onWatchFpcDataInitEvent(60, true);
                    mine.early.push_back(
                        manager.queryBool(request(55387), QStringLiteral("early"), true, true));
                    mine.racing.push_back(
                        manager.queryBool(request(55387), QStringLiteral("racing"), true, true));
                    if ((round + t) % 5 == 0)
                        manager.findProxy(request(61458))->onWatchFpcDataInitEvent(60, true);
                }
            });
        }
        go.store(true);
        QTRY_COMPARE_WITH_TIMEOUT(workers.finished(), workers.size(), 60000);
    }

    // One proxy per request, and only the mapped ones were started.
    QCOMPARE(manager.proxyCount(), 2 + rounds);
    QCOMPARE(hostplatform::centreSubscriberCount(60), 2 + rounds);
    // Only the loads cached this key; no query asked for it.
    QCOMPARE(shared->cachedValue(QStringLiteral("loadedOnly"), QVariant(), true), QVariant(true));
    const bool racing = shared->cachedBool(QStringLiteral("racing"), !seen[0].racing.front(), true);
    KFpccombCloudProxy* fresh = manager.findProxy(request(61458));
    QVERIFY(fresh);
    const bool freshAnswer =
        fresh->cachedBool(QStringLiteral("fresh"), !seen[0].fresh.front(), true);
    for (int t = 0; t < threadCount; ++t) {
        QCOMPARE(int(seen[t].early.size()), rounds);
        for (int round = 0; round < rounds; ++round) {
            QCOMPARE(seen[t].early[round], false);
            QCOMPARE(seen[t].racing[round], racing);
            QCOMPARE(seen[t].fresh[round], freshAnswer);
            QCOMPARE(seen[t].contested[round], false);
        }
    }
    // The loads wrote the centre's values through all the same.
    QCOMPARE(krt::kcc::value(prefix + QStringLiteral("early"), QVariant(), {}), QVariant(true));
    QCOMPARE(krt::kcc::value(prefix + QStringLiteral("fresh"), QVariant(), {}), QVariant(true));
}

VDR_TEST_MAIN(TestCloudConcurrency)
#include "tst_cloudconcurrency.moc"
