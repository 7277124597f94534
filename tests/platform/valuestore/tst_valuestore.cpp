#include "common/testmain.h"
#include "host/krtkcc.h"
#include "platform/hostplatform.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace {

const QVariant absent(QStringLiteral("<default>"));

QVariant storedValue(const QString& key) {
    return krt::kcc::value(key, absent, krt::kcc::ReadOptions());
}

QVariant reloadedValue(const QString& key) {
    return krt::kcc::flushRead(key, absent, krt::kcc::ReadOptions());
}

bool write(const QString& key, const QVariant& value) {
    return krt::kcc::flushWrite(key, value, nullptr, {}, krt::kcc::WriteOptions());
}

// QVariant's own == converts (1 == 1.0 == true), so types are compared at
// every level.
bool sameTypedValue(const QVariant& a, const QVariant& b) {
    if (a.userType() != b.userType())
        return false;
    switch (a.userType()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return true;
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size())
            return false;
        for (int i = 0; i < x.size(); ++i) {
            if (!sameTypedValue(x.at(i), y.at(i)))
                return false;
        }
        return true;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        const QVariantMap x = a.toMap(), y = b.toMap();
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.constBegin(); it != x.constEnd(); ++it) {
            if (!sameTypedValue(it.value(), y.value(it.key())))
                return false;
        }
        return true;
    }
    default:
        return a == b;
    }
}

// As the store tool describes a value it read.
QString described(const QVariant& value) {
    const QJsonArray wrapped{QJsonValue::fromVariant(value)};
    return QStringLiteral("%1\t%2").arg(
        QString::fromLatin1(value.isValid() ? value.typeName() : "(invalid)"),
        QString::fromUtf8(QJsonDocument(wrapped).toJson(QJsonDocument::Compact)));
}

QJsonObject fileObject(const QString& path, bool* parsed) {
    QFile file(path);
    *parsed = false;
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    *parsed = error.error == QJsonParseError::NoError && document.isObject();
    return document.object();
}

} // namespace

class TestValueStore : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void roundTrip_data();
    void roundTrip();
    void laterWriteReplacesValueAndType();
    void refusedWrite_data();
    void refusedWrite();
    void storeFileFormat();
    void followsDataFolder();
    void flushReadSeesOtherProcess();
    void writeKeepsOtherProcessKeys();
    void concurrentThreadsLoseNothing();
    void concurrentProcessesLoseNothing();
    void readersNeverSeeHalfAFile();
    void lockLeftByCrashedWriter();

private:
    QString storePath() const { return m_dir->filePath(QStringLiteral("kcc/store.json")); }
    std::unique_ptr<QProcess> startTool(const QStringList& args) const;
    QString runTool(const QStringList& args) const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestValueStore::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    hostplatform::setValue(QStringLiteral("dataDir"), m_dir->path());
}

void TestValueStore::cleanup() {
    hostplatform::removeValue(QStringLiteral("dataDir"));
    m_dir.reset();
}

std::unique_ptr<QProcess> TestValueStore::startTool(const QStringList& args) const {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOST_PLATFORM_DATA_DIR"), m_dir->path());
    environment.insert(QStringLiteral("HOST_PLATFORM_PROFILE"), QString());
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(KCC_STORE_TOOL_PATH), args);
    return process;
}

QString TestValueStore::runTool(const QStringList& args) const {
    const std::unique_ptr<QProcess> process = startTool(args);
    if (!process->waitForFinished(30000) || process->exitStatus() != QProcess::NormalExit ||
        process->exitCode() != 0)
        return QStringLiteral("<tool failed>");
    return QString::fromUtf8(process->readAllStandardOutput()).trimmed();
}

void TestValueStore::roundTrip_data() {
    QTest::addColumn<QVariant>("value");

    QTest::newRow("bool true") << QVariant(true);
    QTest::newRow("bool false") << QVariant(false);
    QTest::newRow("int 1") << QVariant(1);
    QTest::newRow("text 1") << QVariant(QStringLiteral("1"));
    QTest::newRow("double 1") << QVariant(1.0);
    QTest::newRow("double fraction") << QVariant(0.1);
    QTest::newRow("negative int") << QVariant(-7);
    QTest::newRow("uint above int") << QVariant(4000000000u);
    QTest::newRow("longlong beyond double precision") << QVariant(qlonglong((1LL << 60) + 1));
    QTest::newRow("ulonglong max") << QVariant(std::numeric_limits<qulonglong>::max());
    QTest::newRow("double infinity") << QVariant(std::numeric_limits<double>::infinity());
    QTest::newRow("double minus infinity") << QVariant(-std::numeric_limits<double>::infinity());
    QTest::newRow("empty text") << QVariant(QString(""));
    QTest::newRow("unicode text") << QVariant(QStringLiteral("Gr\u00fc\u00dfe \u2601 \"quoted\""));
    QTest::newRow("bytes") << QVariant(QByteArray("\0\x01\xff", 3));
    QTest::newRow("string list") << QVariant(QStringList{QStringLiteral("a"), QString()});
    QTest::newRow("mixed list") << QVariant(
        QVariantList{1, QStringLiteral("1"), true, QVariantList{2.5}, QVariantList{}});
    QTest::newRow("nested map") << QVariant(
        QVariantMap{{QStringLiteral("a"), 1},
                    {QStringLiteral("b"), QVariantMap{{QStringLiteral("c"), QStringLiteral("x")}}},
                    {QStringLiteral("e"), QVariantMap{}}});
    QTest::newRow("hash") << QVariant(QVariantHash{{QStringLiteral("k"), false}});
    QTest::newRow("map from JSON with null")
        << QJsonValue(QJsonObject{{QStringLiteral("a"), true},
                                  {QStringLiteral("c"), QJsonValue(QJsonValue::Null)}})
               .toVariant();
    QTest::newRow("invalid") << QVariant();
}

// The value comes back with its type, from this process's copy, from the
// file, and in a new process.
void TestValueStore::roundTrip() {
    QFETCH(QVariant, value);
    const QString key = QStringLiteral("vexsuite/plugins/cloudModule/") + QTest::currentDataTag();

    int calls = 0;
    bool reported = false;
    const bool written = krt::kcc::flushWrite(
        key, value,
        [&](bool ok) {
            ++calls;
            reported = ok;
        },
        {}, krt::kcc::WriteOptions());
    QVERIFY(written);
    QCOMPARE(calls, 1);
    QVERIFY(reported);

    const QVariant read = storedValue(key);
    QVERIFY2(sameTypedValue(read, value), qPrintable(described(read)));
    const QVariant reread = reloadedValue(key);
    QVERIFY2(sameTypedValue(reread, value), qPrintable(described(reread)));
    QCOMPARE(runTool({QStringLiteral("read"), key}), key + QLatin1Char('\t') + described(value));
}

void TestValueStore::laterWriteReplacesValueAndType() {
    const QString key = QStringLiteral("switch");
    QVERIFY(write(key, true));
    QVERIFY(write(key, QStringLiteral("1")));
    QVERIFY(write(key, 1));
    QVERIFY(sameTypedValue(storedValue(key), 1));
    QVERIFY(sameTypedValue(reloadedValue(key), 1));
    QCOMPARE(runTool({QStringLiteral("read"), key, QStringLiteral("never")}),
             QStringLiteral("switch\tint\t[1]\nnever\t(invalid)\t[null]"));
    QCOMPARE(storedValue(QStringLiteral("never")), absent);
}

void TestValueStore::refusedWrite_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("empty key") << QString() << QVariant(true);
    QTest::newRow("unsupported type") << "kept" << QVariant(QPoint(1, 2));
    QTest::newRow("unsupported in a list") << "kept" << QVariant(QVariantList{1, QPoint()});
    QTest::newRow("unsupported in a map")
        << "kept" << QVariant(QVariantMap{{QStringLiteral("p"), QPoint()}});
}

// A value the store cannot keep is refused as a whole and leaves the store
// as it was.
void TestValueStore::refusedWrite() {
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QVERIFY(write(QStringLiteral("kept"), QStringLiteral("before")));
    QFile file(storePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    int calls = 0;
    bool reported = true;
    const bool written = krt::kcc::flushWrite(
        key, value,
        [&](bool ok) {
            ++calls;
            reported = ok;
        },
        {}, krt::kcc::WriteOptions());
    QVERIFY(!written);
    QCOMPARE(calls, 1);
    QVERIFY(!reported);
    QCOMPARE(storedValue(QStringLiteral("kept")), QVariant(QStringLiteral("before")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void TestValueStore::storeFileFormat() {
    QVERIFY(write(QStringLiteral("a/b"), true));
    QVERIFY(write(QStringLiteral("n"), 1));
    QVERIFY(write(QStringLiteral("l"), QVariantList{QStringLiteral("x")}));
    bool parsed = false;
    const QJsonObject stored = fileObject(storePath(), &parsed);
    QVERIFY(parsed);
    const QJsonObject expected = QJsonDocument::fromJson(R"({"format": 1, "values": {
        "a/b": {"t": "bool", "v": true},
        "n": {"t": "int", "v": 1},
        "l": {"t": "list", "v": [{"t": "string", "v": "x"}]}}})")
                                     .object();
    QCOMPARE(stored, expected);
}

void TestValueStore::followsDataFolder() {
    QVERIFY(write(QStringLiteral("here"), 1));
    QTemporaryDir other;
    hostplatform::setValue(QStringLiteral("dataDir"), other.path());
    QCOMPARE(storedValue(QStringLiteral("here")), absent);
    QVERIFY(write(QStringLiteral("there"), 2));
    hostplatform::setValue(QStringLiteral("dataDir"), m_dir->path());
    QCOMPARE(storedValue(QStringLiteral("here")), QVariant(1));
    QCOMPARE(storedValue(QStringLiteral("there")), absent);
}

void TestValueStore::flushReadSeesOtherProcess() {
    QCOMPARE(storedValue(QStringLiteral("fromChild")), absent);
    QCOMPARE(runTool({QStringLiteral("write"), QStringLiteral("fromChild"), QStringLiteral("int"),
                      QStringLiteral("5")}),
             QString());
    QVERIFY(sameTypedValue(reloadedValue(QStringLiteral("fromChild")), 5));
    QVERIFY(sameTypedValue(storedValue(QStringLiteral("fromChild")), 5));
}

// This process's copy predates the other process's write; writing must not
// put that stale copy back on disk.
void TestValueStore::writeKeepsOtherProcessKeys() {
    QVERIFY(write(QStringLiteral("fromParent"), 1));
    QCOMPARE(runTool({QStringLiteral("write"), QStringLiteral("fromChild"),
                      QStringLiteral("string"), QStringLiteral("x")}),
             QString());
    QVERIFY(write(QStringLiteral("fromParent"), 2));
    QCOMPARE(storedValue(QStringLiteral("fromChild")), QVariant(QStringLiteral("x")));
    QCOMPARE(runTool({QStringLiteral("read"), QStringLiteral("fromParent"),
                      QStringLiteral("fromChild")}),
             QStringLiteral("fromParent\tint\t[2]\nfromChild\tQString\t[\"x\"]"));
}

void TestValueStore::concurrentThreadsLoseNothing() {
    constexpr int threadCount = 8;
    constexpr int keysPerThread = 40;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < keysPerThread; ++i) {
                if (!write(QStringLiteral("t%1/k%2").arg(t).arg(i), t * 1000 + i))
                    ++failures;
                // Readers run alongside the writers.
                storedValue(QStringLiteral("t%1/k0").arg(t));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    QCOMPARE(failures.load(), 0);
    for (int t = 0; t < threadCount; ++t) {
        for (int i = 0; i < keysPerThread; ++i) {
            const QString key = QStringLiteral("t%1/k%2").arg(t).arg(i);
            QCOMPARE(storedValue(key), QVariant(t * 1000 + i));
            QCOMPARE(reloadedValue(key), QVariant(t * 1000 + i));
        }
    }
}

void TestValueStore::concurrentProcessesLoseNothing() {
    constexpr int processCount = 3;
    constexpr int keysPerWriter = 60;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int p = 0; p < processCount; ++p)
        processes.push_back(startTool({QStringLiteral("writemany"), QStringLiteral("p%1_").arg(p),
                                       QString::number(keysPerWriter)}));
    int failures = 0;
    std::thread writer([&failures] {
        for (int i = 0; i < keysPerWriter; ++i) {
            if (!write(QStringLiteral("parent_%1").arg(i), i))
                ++failures;
        }
    });
    writer.join();
    for (auto& process : processes) {
        QVERIFY(process->waitForFinished(60000));
        QCOMPARE(process->exitCode(), 0);
    }
    QCOMPARE(failures, 0);
    for (int i = 0; i < keysPerWriter; ++i) {
        QCOMPARE(reloadedValue(QStringLiteral("parent_%1").arg(i)), QVariant(i));
        for (int p = 0; p < processCount; ++p)
            QCOMPARE(reloadedValue(QStringLiteral("p%1_%2").arg(p).arg(i)), QVariant(i));
    }
}

// While another process rewrites the file over and over, every look at it
// finds a whole store, and never one with fewer keys than before.
void TestValueStore::readersNeverSeeHalfAFile() {
    constexpr int writes = 150;
    QVERIFY(write(QStringLiteral("bulk"), QString(200000, QLatin1Char('x'))));
    const std::unique_ptr<QProcess> writer =
        startTool({QStringLiteral("writemany"), QStringLiteral("w"), QString::number(writes)});
    QVERIFY(writer->waitForStarted());
    int looks = 0;
    int keysSeen = 0;
    while (writer->state() != QProcess::NotRunning || looks == 0) {
        bool parsed = false;
        const QJsonObject stored = fileObject(storePath(), &parsed);
        QVERIFY(parsed);
        QCOMPARE(stored.value(QStringLiteral("format")), QJsonValue(1));
        const int keys = stored.value(QStringLiteral("values")).toObject().size();
        QVERIFY(keys >= keysSeen);
        keysSeen = keys;
        ++looks;
        writer->waitForFinished(1);
    }
    QCOMPARE(writer->exitCode(), 0);
    QCOMPARE(reloadedValue(QStringLiteral("w%1").arg(writes - 1)), QVariant(writes - 1));
    QCOMPARE(reloadedValue(QStringLiteral("bulk")).toString().size(), 200000);
}

void TestValueStore::lockLeftByCrashedWriter() {
    QVERIFY(write(QStringLiteral("before"), true));
    const std::unique_ptr<QProcess> holder = startTool({QStringLiteral("holdlock")});
    QVERIFY(holder->waitForReadyRead(30000));
    QCOMPARE(holder->readAllStandardOutput().trimmed(), QByteArray("locked"));
    holder->kill();
    QVERIFY(holder->waitForFinished(30000));
    QVERIFY(QFile::exists(storePath() + QStringLiteral(".lock")));

    QVERIFY(write(QStringLiteral("after"), true));
    QCOMPARE(reloadedValue(QStringLiteral("before")), QVariant(true));
    QCOMPARE(reloadedValue(QStringLiteral("after")), QVariant(true));
}

VDR_TEST_MAIN(TestValueStore)
#include "tst_valuestore.moc"
