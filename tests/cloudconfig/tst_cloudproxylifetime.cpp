// A proxy deleted on its own thread while the configuration centre calls it
// on the centre's threads. Built once more with AddressSanitizer and with
// ThreadSanitizer: a callback into a deleted proxy is a report there, and
// often a crash or a silent write in the plain build.

#include "common/testmain.h"
#include "platform/configcentre/kfpccombcontrol.h"
#include "platform/hostplatform.h"

#include "cloudconfig/kcloudfpccombproxy.h"
#include "cloudconfig/kfpccombcloudproxy.h"
#include "cloudconfig/kfpccombstorewriter.h"
#include "host/krtkcc.h"

#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <memory>
#include <thread>

#include <signal.h>

namespace {

const QString prefix = QStringLiteral("vexsuite/plugins/cloudModule/");
const qint64 project = 60;
const qint64 group = 55387;
// Enough entries that a load writes for a while after it has begun.
const int entryCount = 150;
const QString getDataLine = QStringLiteral("KFpccomb::getData 60|55387");

QString entryKey(int i) {
    return QStringLiteral("k%1").arg(i, 3, 10, QLatin1Char('0'));
}

QVariant stored(const QString& key) {
    return krt::kcc::flushRead(prefix + key, QVariant(), krt::kcc::ReadOptions());
}

enum ProxyKind { SwitchProxy, WriteOnlyProxy };

QByteArray processState(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray text = stat.readAll();
    const int afterName = text.lastIndexOf(')');
    return afterName > 0 ? text.mid(afterName + 2, 1) : QByteArray();
}

// Rounds of the deletion race: VDR_PROXY_RACE_ROUNDS (16000 for the long
// run), else fewer under a sanitizer, which slows each round tenfold, so that
// the suite stays within seconds on two cores too.
int raceRounds() {
    bool ok = false;
    const int rounds = qEnvironmentVariableIntValue("VDR_PROXY_RACE_ROUNDS", &ok);
    if (ok && rounds > 0)
        return rounds;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return 2000;
#else
    return 8000;
#endif
}

KFpccombProxyBase* makeProxy(int kind) {
    if (kind == SwitchProxy)
        return new KFpccombCloudProxy;
    return new KCloudFpccombProxy;
}

} // namespace

class TestCloudProxyLifetime : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void runningLoadsFinishBeforeDeletion_data();
    void runningLoadsFinishBeforeDeletion();
    void noCallbackAfterDeletion_data();
    void noCallbackAfterDeletion();
    void deletedProxyLeavesNoWatch();
    void watchingProxyDeletedWhileTheCentreCallsIt_data();
    void watchingProxyDeletedWhileTheCentreCallsIt();
    void deletionDoesNotWaitForTheStore_data();
    void deletionDoesNotWaitForTheStore();

private:
    void addKinds();
    std::unique_ptr<QTemporaryDir> dataDir;
};

void TestCloudProxyLifetime::init() {
    hostplatform::resetCentre();
    dataDir = std::make_unique<QTemporaryDir>();
    QJsonObject entries;
    for (int i = 0; i < entryCount; ++i)
        entries.insert(entryKey(i), i);
    QJsonObject profile;
    profile.insert(QStringLiteral("dataDir"), dataDir->path());
    profile.insert(
        QStringLiteral("configCentre"),
        QJsonObject{
            {QStringLiteral("projects"),
             QJsonObject{{QString::number(project),
                          QJsonObject{{QStringLiteral("groups"),
                                       QJsonObject{{QString::number(group), entries}}}}}}}});
    hostplatform::setProfile(profile);
    hostplatform::clearCallJournal();
}

void TestCloudProxyLifetime::cleanup() {
    hostplatform::resetCentre();
    KFpccombStoreWriter::drain();
}

void TestCloudProxyLifetime::addKinds() {
    QTest::addColumn<int>("kind");
    QTest::newRow("switch proxy") << int(SwitchProxy);
    QTest::newRow("write-only proxy") << int(WriteOnlyProxy);
}

void TestCloudProxyLifetime::runningLoadsFinishBeforeDeletion_data() {
    addKinds();
}

// Two readiness events load at once on two centre threads; the deletion
// waits for both to leave the proxy, no centre call follows it, and the
// values they loaded still reach the store, written on the centre's threads
// after the proxy was left.
void TestCloudProxyLifetime::runningLoadsFinishBeforeDeletion() {
    QFETCH(int, kind);
    KFpccombProxyBase* proxy = makeProxy(kind);
    QVERIFY(proxy->init(project, group, prefix));
    hostplatform::centreSetReady(project);
    hostplatform::centreSetReady(project);
    QTRY_COMPARE(hostplatform::callJournal().count(getDataLine), 2);
    QTRY_VERIFY(stored(entryKey(0)).isValid());

    delete proxy;
    const int callsAtDeletion = hostplatform::callJournal().size();
    hostplatform::resetCentre();
    QCOMPARE(hostplatform::callJournal().size(), callsAtDeletion);
    for (int i = 0; i < entryCount; ++i)
        QCOMPARE(stored(entryKey(i)), QVariant(double(i)));
}

void TestCloudProxyLifetime::noCallbackAfterDeletion_data() {
    addKinds();
}

// A centre that keeps the callback after the proxy's context is gone calls
// it all the same; the callback finds the proxy gone and does nothing.
void TestCloudProxyLifetime::noCallbackAfterDeletion() {
    QFETCH(int, kind);
    hostplatform::setValue(QStringLiteral("configCentre.callsGoneSubscribers"), true);
    KFpccombProxyBase* proxy = makeProxy(kind);
    QVERIFY(proxy->init(project, group, prefix));
    delete proxy;
    // Subscribed after it, so called after it on the same centre thread.
    KFpccombCloudProxy marker;
    QVERIFY(marker.init(project, group + 1, prefix));

    hostplatform::centreSetReady(project);
    QTRY_COMPARE(hostplatform::callJournal().count(QStringLiteral("KFpccomb::getData 60|55388")),
                 1);
    QCOMPARE(hostplatform::callJournal().count(getDataLine), 0);
    QCOMPARE(stored(entryKey(0)), QVariant());
}

// A proxy that watches its group removes the watch when it goes, so the
// centre never calls the update slot of a deleted proxy.
void TestCloudProxyLifetime::deletedProxyLeavesNoWatch() {
    hostplatform::setValue(QStringLiteral("configCentre.projects.60.ready"), true);
    auto* proxy = new KFpccombCloudProxy;
    proxy->setWatchUpdates(true);
    QVERIFY(proxy->init(project, group, prefix));
    QCOMPARE(hostplatform::centreWatches().size(), 1);

    delete proxy;
    QVERIFY(hostplatform::callJournal().contains(QStringLiteral(
        "KFpccomb::removeWatch 60|55387|1onWatchFpcDataUpdateEvent(qint64, qint64)")));
    QCOMPARE(hostplatform::centreWatches().size(), 0);
}

void TestCloudProxyLifetime::watchingProxyDeletedWhileTheCentreCallsIt_data() {
    addKinds();
}

// The centre calls the update slot of every watch on a thread of its own
// while this thread deletes the watching proxy, round after round: the
// deletion waits for a call under way, and no call starts after it. Before,
// the centre took the proxy out of its pointer and called it after it was
// freed (AddressSanitizer: heap-use-after-free in the gate).
void TestCloudProxyLifetime::watchingProxyDeletedWhileTheCentreCallsIt() {
    QFETCH(int, kind);
    hostplatform::setValue(QStringLiteral("configCentre.projects.60.ready"), true);
    // A group without entries: the race is in the calls, not in the store.
    hostplatform::setValue(QStringLiteral("configCentre.projects.60.groups.55387"), QJsonObject());
    const int rounds = raceRounds();
    std::atomic<bool> done{false};
    std::atomic<int> calls{0};
    std::thread centre([&] {
        while (!done.load())
            calls += hostplatform::centreUpdateGroup(project, group, QJsonObject());
    });
    int overlapped = 0;
    for (int round = 0; round < rounds; ++round) {
        KFpccombProxyBase* proxy = makeProxy(kind);
        proxy->setWatchUpdates(true);
        proxy->init(project, group, prefix);
        // The centre has called this proxy at least once: a call is likely
        // under way when the deletion comes.
        const int before = calls.load();
        while (calls.load() == before)
            std::this_thread::yield();
        delete proxy;
        ++overlapped;
    }
    done = true;
    centre.join();
    QCOMPARE(overlapped, rounds);
    QVERIFY(calls.load() >= rounds);
    QCOMPARE(hostplatform::centreWatches().size(), 0);
}

void TestCloudProxyLifetime::deletionDoesNotWaitForTheStore_data() {
    QTest::addColumn<bool>("update");
    QTest::newRow("a load under way") << false;
    QTest::newRow("an update under way") << true;
}

// Another process is stopped in the middle of a write to the store, so the
// proxy's writes wait for it. Deleting the proxy meanwhile returns without
// waiting for them; once the other process goes on, every value is written.
// Before, the deletion waited for every write in turn until each gave up,
// and the values were lost.
void TestCloudProxyLifetime::deletionDoesNotWaitForTheStore() {
    QFETCH(bool, update);
    QJsonObject entries{
        {QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}, {QStringLiteral("c"), 3}};
    hostplatform::setValue(QStringLiteral("configCentre.projects.60.groups.55387"), entries);
    // Long enough for any loaded machine; the deletion must not need it.
    hostplatform::setValue(QStringLiteral("valueStore.busyTimeoutMs"), 20000);
    QVERIFY(krt::kcc::flushWrite(prefix + QStringLiteral("opened"), true, nullptr, {}, {}));

    QProcess writer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOST_PLATFORM_DATA_DIR"), dataDir->path());
    environment.insert(QStringLiteral("HOST_PLATFORM_PROFILE"), QString());
    writer.setProcessEnvironment(environment);
    writer.setProcessChannelMode(QProcess::ForwardedChannels);
    writer.start(QStringLiteral(KCC_STORE_TOOL_PATH),
                 {QStringLiteral("stopintransaction"), QStringLiteral("write"),
                  QStringLiteral("other"), QStringLiteral("int"), QStringLiteral("7")});
    QVERIFY(writer.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(processState(writer.processId()) == "T", 30000);

    auto* proxy = new KFpccombCloudProxy;
    std::thread updater;
    if (update) {
        // Loaded and watching before the other process stopped.
        proxy->setWatchUpdates(true);
        writer.kill();
        writer.waitForFinished();
        hostplatform::setValue(QStringLiteral("configCentre.projects.60.ready"), true);
        hostplatform::setValue(QStringLiteral("configCentre.projects.60.groups.55387"),
                               QJsonObject{{QStringLiteral("a"), 0}});
        QVERIFY(proxy->init(project, group, prefix));
        writer.start(QStringLiteral(KCC_STORE_TOOL_PATH),
                     {QStringLiteral("stopintransaction"), QStringLiteral("write"),
                      QStringLiteral("other"), QStringLiteral("int"), QStringLiteral("7")});
        QVERIFY(writer.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(processState(writer.processId()) == "T", 30000);
        updater = std::thread([&] { hostplatform::centreUpdateGroup(project, group, entries); });
    } else {
        QVERIFY(proxy->init(project, group, prefix));
        hostplatform::centreSetReady(project);
    }
    QTRY_VERIFY_WITH_TIMEOUT(hostplatform::callJournal().count(getDataLine) == (update ? 2 : 1),
                             30000);
    QTRY_VERIFY(proxy->cachedValue(QStringLiteral("a"), QVariant(), true).isValid());

    delete proxy;
    const bool storeStillWaiting = processState(writer.processId()) == "T";
    ::kill(pid_t(writer.processId()), SIGCONT);
    QVERIFY(writer.waitForFinished(60000));
    if (updater.joinable())
        updater.join();
    hostplatform::resetCentre();
    KFpccombStoreWriter::drain();
    QVERIFY(storeStillWaiting);
    QCOMPARE(writer.exitCode(), 0);
    QCOMPARE(stored(QStringLiteral("a")), QVariant(1.0));
    QCOMPARE(stored(QStringLiteral("b")), QVariant(2.0));
    QCOMPARE(stored(QStringLiteral("c")), QVariant(3.0));
    QCOMPARE(krt::kcc::flushRead(QStringLiteral("other"), QVariant(), {}), QVariant(7));
}

VDR_TEST_MAIN(TestCloudProxyLifetime)
#include "tst_cloudproxylifetime.moc"
