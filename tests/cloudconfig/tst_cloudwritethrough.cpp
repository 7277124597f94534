// What the proxies do when the value store refuses their write-through: the
// user's log says so, once for each key and reason, naming the key and what
// the store said. A process of its own, since the log setting is read once
// per process.

#include "common/testmain.h"
#include "platform/configcentre/kfpccombcontrol.h"
#include "platform/hostplatform.h"

#include "cloudconfig/kcloudfpccombproxy.h"
#include "cloudconfig/kfpccombcloudproxy.h"
#include "cloudconfig/kfpccombstorewriter.h"
#include "host/krtkcc.h"
#include "host/kvexcloudsettings.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

#include <sqlite3.h>

namespace {

const QString prefix = QStringLiteral("vexsuite/plugins/cloudModule/");
const qint64 project = 60;
const qint64 group = 55387;

// A store of a newer host, which this one reads and never writes.
bool makeNewerStore(const QString& folder) {
    if (!QDir().mkpath(folder + QStringLiteral("/kcc")))
        return false;
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/kcc/store.db"));
    bool made = sqlite3_open(path.constData(), &db) == SQLITE_OK &&
                sqlite3_exec(db,
                             "CREATE TABLE kcc_values (key TEXT PRIMARY KEY NOT NULL, value TEXT "
                             "NOT NULL, seq INTEGER NOT NULL); PRAGMA user_version=2",
                             nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return made;
}

QStringList refusalLines() {
    QStringList lines;
    for (const hostplatform::LogLine& line : hostplatform::logJournal()) {
        if (line.text.startsWith(QLatin1String("[KFpccombStoreWriter::write]")))
            lines << line.text;
    }
    return lines;
}

} // namespace

class TestCloudWriteThrough : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refusedWriteIsLoggedOnce_data();
    void refusedWriteIsLoggedOnce();

private:
    std::unique_ptr<QTemporaryDir> dataDir;
};

// The settings live in the data folder; logging is decided at the first log
// line of the process, in the first test.
void TestCloudWriteThrough::init() {
    hostplatform::resetCentre();
    dataDir = std::make_unique<QTemporaryDir>();
    hostplatform::setValue(QStringLiteral("dataDir"), dataDir->path());
    {
        krt::KVEXCloudSettings settings;
        settings.setValue(QStringLiteral("usercenter/zizuredarazar/zizuredarAzarLog"), true);
    }
    hostplatform::setValue(QStringLiteral("configCentre.projects.60.ready"), true);
    hostplatform::clearLogJournal();
}

void TestCloudWriteThrough::cleanup() {
    hostplatform::resetCentre();
    KFpccombStoreWriter::drain();
}

void TestCloudWriteThrough::refusedWriteIsLoggedOnce_data() {
    QTest::addColumn<bool>("update");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("loads") << false
                           << QStringList{QStringLiteral("first"), QStringLiteral("second")};
    QTest::newRow("updates") << true
                             << QStringList{QStringLiteral("third"), QStringLiteral("fourth")};
}

// The store is a newer host's: every entry of three loads, or of a load and
// two updates, is refused, and each key is logged once with the store's
// reason. Before, the refusals were thrown away.
void TestCloudWriteThrough::refusedWriteIsLoggedOnce() {
    QFETCH(bool, update);
    QFETCH(QStringList, keys);
    QVERIFY(makeNewerStore(dataDir->path()));
    const QJsonObject entries{{keys.at(0), 1}, {keys.at(1), QStringLiteral("two")}};
    hostplatform::setValue(QStringLiteral("configCentre.projects.60.groups.55387"), entries);

    KFpccombCloudProxy proxy;
    proxy.setWatchUpdates(update);
    QVERIFY(proxy.init(project, group, prefix));
    for (int i = 0; i < 2; ++i) {
        if (update)
            hostplatform::centreUpdateGroup(project, group, entries);
        else
            QVERIFY(QMetaObject::invokeMethod(&proxy, "onWatchFpcDataInitEvent",
                                              Q_ARG(qlonglong, project), Q_ARG(bool, true)));
    }
    KFpccombStoreWriter::drain();

    const QStringList lines = refusalLines();
    QCOMPARE(lines.size(), 2);
    for (const QString& key : keys) {
        const QStringList forKey =
            lines.filter(QStringLiteral("key=") + prefix + key + QLatin1Char(','));
        QCOMPARE(forKey.size(), 1);
        QVERIFY2(forKey.first().contains(QLatin1String("reason=")) &&
                     forKey.first().contains(QLatin1String("schema 2 is newer")),
                 qPrintable(forKey.first()));
    }
    QCOMPARE(krt::kcc::flushRead(prefix + keys.first(), QVariant(), {}), QVariant());
}

VDR_TEST_MAIN(TestCloudWriteThrough)
#include "tst_cloudwritethrough.moc"
