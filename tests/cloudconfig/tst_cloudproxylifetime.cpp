// A proxy deleted on its own thread while the configuration centre calls it
// on the centre's threads. Built once more with AddressSanitizer and with
// ThreadSanitizer: a callback into a deleted proxy is a report there, and
// often a crash or a silent write in the plain build.

#include "common/testmain.h"
#include "platform/configcentre/kfpccombcontrol.h"
#include "platform/hostplatform.h"

#include "cloudconfig/kcloudfpccombproxy.h"
#include "cloudconfig/kfpccombcloudproxy.h"
#include "host/krtkcc.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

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
    profile.insert("dataDir", dataDir->path());
    profile.insert(
        "configCentre",
        QJsonObject{
            {"projects", QJsonObject{{QString::number(project),
                                      QJsonObject{{"groups", QJsonObject{{QString::number(group),
                                                                          entries}}}}}}}});
    hostplatform::setProfile(profile);
    hostplatform::clearCallJournal();
}

void TestCloudProxyLifetime::cleanup() {
    hostplatform::resetCentre();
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
// waits for both, and nothing is left running afterwards.
void TestCloudProxyLifetime::runningLoadsFinishBeforeDeletion() {
    QFETCH(int, kind);
    KFpccombProxyBase* proxy = makeProxy(kind);
    QVERIFY(proxy->init(project, group, prefix));
    hostplatform::centreSetReady(project);
    hostplatform::centreSetReady(project);
    QTRY_COMPARE(hostplatform::callJournal().count(getDataLine), 2);
    QTRY_VERIFY(stored(entryKey(0)).isValid());

    delete proxy;
    QCOMPARE(stored(entryKey(entryCount - 1)), QVariant(double(entryCount - 1)));
    const int callsAtDeletion = hostplatform::callJournal().size();
    hostplatform::resetCentre();
    QCOMPARE(hostplatform::callJournal().size(), callsAtDeletion);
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

VDR_TEST_MAIN(TestCloudProxyLifetime)
#include "tst_cloudproxylifetime.moc"
