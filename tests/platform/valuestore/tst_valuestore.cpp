#include "common/testmain.h"
#include "host/krtkcc.h"
#include "platform/hostplatform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include <sys/mount.h>
#include <unistd.h>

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

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool putFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The state letter of /proc's stat for a thread of this process.
bool threadIsAsleep(pid_t thread) {
    const QByteArray stat = fileBytes(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
    const int afterName = stat.lastIndexOf(')');
    return afterName > 0 && stat.mid(afterName + 2, 1) == "S";
}

bool runningAsRoot() {
    return ::geteuid() == 0;
}

// What this process prints on stderr while it lives, as the user of a host
// sees it; handed on to the real stderr afterwards.
class StderrCapture {
    Q_DISABLE_COPY(StderrCapture)
public:
    StderrCapture() {
        if (!file.open())
            return;
        std::fflush(stderr);
        saved = ::dup(2);
        ::dup2(file.handle(), 2);
    }
    ~StderrCapture() {
        if (saved < 0)
            return;
        const QByteArray captured = text().toLocal8Bit();
        ::dup2(saved, 2);
        ::close(saved);
        std::fwrite(captured.constData(), 1, size_t(captured.size()), stderr);
    }
    QString text() {
        std::fflush(stderr);
        return QString::fromLocal8Bit(fileBytes(file.fileName()));
    }

private:
    QTemporaryFile file;
    int saved = -1;
};

// A tmpfs of the given size of its own. Mounting needs root; it is detached
// whatever happens to the test, which never blocks.
class SmallFileSystem {
    Q_DISABLE_COPY(SmallFileSystem)
public:
    explicit SmallFileSystem(const QByteArray& size) {
        if (!runningAsRoot() || !dir.isValid())
            return;
        const QByteArray options = "size=" + size;
        mounted = ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0,
                          options.constData()) == 0;
        if (!mounted)
            error = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallFileSystem() {
        if (mounted)
            ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }
    bool isMounted() const { return mounted; }
    QString path() const { return dir.path(); }
    QString mountError() const { return error; }
    bool makeReadOnly() {
        return ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs",
                       MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Fills every byte left, as other programs do on a full disk.
    bool fill() {
        QFile filler(dir.filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) > 0) {
        }
        return true;
    }

private:
    QTemporaryDir dir;
    bool mounted = false;
    QString error;
};

#define REQUIRE_SMALL_FILE_SYSTEM(disk)                                                            \
    do {                                                                                           \
        if (!runningAsRoot())                                                                      \
            QSKIP("mounting a small tmpfs needs root (CI runs as root); the write-limit seam "     \
                  "covers the same path");                                                         \
        QVERIFY2((disk).isMounted(), qPrintable("mount: " + (disk).mountError()));                 \
    } while (false)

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
    void liveLockHolderIsNeverRobbed();
    void unfinishedLockFileIsTakenOver_data();
    void unfinishedLockFileIsTakenOver();
    void killedWriterLeavesWholeFile();

    void fullDiskKeepsOldFile();
    void writeStoppedPartWay_data();
    void writeStoppedPartWay();
    void fileSizeLimitKeepsOldFile();
    void nonAsciiLongDataFolder();
    void damagedStoreIsKeptAside_data();
    void damagedStoreIsKeptAside();
    void unreadableStoreIsNotWrittenOver();
    void newerFormatIsReadAndNeverRewritten();
    void readersDoNotWaitForAnotherProcessLock();
    void lockFileFailureNamesTheCause_data();
    void lockFileFailureNamesTheCause();
    void staleLockThatStaysIsReportedOnce();

private:
    QString storePath() const { return m_dir->filePath(QStringLiteral("kcc/store.json")); }
    std::unique_ptr<QProcess>
    startTool(const QStringList& args, const QString& dataDir = QString(),
              QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel) const;
    QString runTool(const QStringList& args) const;
    std::unique_ptr<QProcess> startLockHolder(const QString& dataDir) const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestValueStore::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    hostplatform::setValue(QStringLiteral("dataDir"), m_dir->path());
}

void TestValueStore::cleanup() {
    hostplatform::removeValue(QStringLiteral("valueStore.failWriteAfterBytes"));
    hostplatform::removeValue(QStringLiteral("valueStore.lockWaitMs"));
    hostplatform::removeValue(QStringLiteral("dataDir"));
    m_dir.reset();
}

std::unique_ptr<QProcess> TestValueStore::startTool(const QStringList& args, const QString& dataDir,
                                                    QProcess::ProcessChannelMode channels) const {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOST_PLATFORM_DATA_DIR"),
                       dataDir.isEmpty() ? m_dir->path() : dataDir);
    environment.insert(QStringLiteral("HOST_PLATFORM_PROFILE"), QString());
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(channels);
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

// A second process that holds the store's lock until it is killed.
std::unique_ptr<QProcess> TestValueStore::startLockHolder(const QString& dataDir) const {
    std::unique_ptr<QProcess> holder = startTool({QStringLiteral("holdlock")}, dataDir);
    if (!holder->waitForReadyRead(30000) ||
        holder->readAllStandardOutput().trimmed() != QByteArray("locked"))
        return nullptr;
    return holder;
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
    const std::unique_ptr<QProcess> holder = startLockHolder(m_dir->path());
    QVERIFY(holder);
    holder->kill();
    QVERIFY(holder->waitForFinished(30000));
    QVERIFY(QFile::exists(storePath() + QStringLiteral(".lock")));

    QVERIFY(write(QStringLiteral("after"), true));
    QCOMPARE(reloadedValue(QStringLiteral("before")), QVariant(true));
    QCOMPARE(reloadedValue(QStringLiteral("after")), QVariant(true));
}

// However long another process has held the lock, and however old its
// lock file looks, a writer gives up rather than take the lock away, and
// says who holds it.
void TestValueStore::liveLockHolderIsNeverRobbed() {
    QVERIFY(write(QStringLiteral("before"), 1));
    const QByteArray before = fileBytes(storePath());
    const std::unique_ptr<QProcess> holder = startLockHolder(m_dir->path());
    QVERIFY(holder);
    const QString lockPath = storePath() + QStringLiteral(".lock");
    QFile lockFile(lockPath);
    QVERIFY(lockFile.open(QIODevice::ReadWrite));
    QVERIFY(lockFile.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
    lockFile.close();

    hostplatform::setValue(QStringLiteral("valueStore.lockWaitMs"), 300);
    QString warnings;
    {
        StderrCapture stderrText;
        QVERIFY(!write(QStringLiteral("after"), 2));
        warnings = stderrText.text();
    }
    const QString holderPid = QString::number(holder->processId());
    QVERIFY2(warnings.contains(QStringLiteral("process ") + holderPid), qPrintable(warnings));
    QVERIFY2(warnings.contains(lockPath), qPrintable(warnings));
    QLockFile probe(lockPath);
    qint64 pid = 0;
    QString host;
    QString application;
    QVERIFY(probe.getLockInfo(&pid, &host, &application));
    QCOMPARE(QString::number(pid), holderPid);
    QCOMPARE(fileBytes(storePath()), before);

    holder->kill();
    QVERIFY(holder->waitForFinished(30000));
    QVERIFY(write(QStringLiteral("after"), 2));
    QCOMPARE(reloadedValue(QStringLiteral("before")), QVariant(1));
}

void TestValueStore::unfinishedLockFileIsTakenOver_data() {
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("process only") << QByteArray("4242\n");
}

// A writer killed between making the lock file and writing its process into
// it leaves a lock without a holder; the next writer takes it over.
void TestValueStore::unfinishedLockFileIsTakenOver() {
    QFETCH(QByteArray, content);
    QVERIFY(write(QStringLiteral("before"), 1));
    const QString lockPath = storePath() + QStringLiteral(".lock");
    QVERIFY(putFile(lockPath, content));
    QFile lockFile(lockPath);
    QVERIFY(lockFile.open(QIODevice::ReadWrite));
    QVERIFY(lockFile.setFileTime(QDateTime::currentDateTime().addSecs(-2),
                                 QFileDevice::FileModificationTime));
    lockFile.close();

    hostplatform::setValue(QStringLiteral("valueStore.lockWaitMs"), 3000);
    QVERIFY(write(QStringLiteral("after"), 2));
    QCOMPARE(reloadedValue(QStringLiteral("after")), QVariant(2));
    QCOMPARE(reloadedValue(QStringLiteral("before")), QVariant(1));
    QVERIFY(!QFile::exists(lockPath));
}

// A writer killed at any moment leaves the old or the new file, and the next
// writer takes its lock over. Killed between the link of its new file and the
// rename, it leaves that file too ("store.json.XXXXXX"; planted once here, as
// that moment is short): the next writer removes it, so none stays.
void TestValueStore::killedWriterLeavesWholeFile() {
    QVERIFY(write(QStringLiteral("bulk"), QString(100000, QLatin1Char('x'))));
    const QString folder = m_dir->filePath(QStringLiteral("kcc"));
    QVERIFY(putFile(storePath() + QStringLiteral(".Zq8xW1"), QByteArray("{}")));
    for (const int keysBeforeKill : {1, 10, 30}) {
        const QString prefix = QStringLiteral("r%1_").arg(keysBeforeKill);
        const std::unique_ptr<QProcess> writer =
            startTool({QStringLiteral("writemany"), prefix, QStringLiteral("1000")});
        QVERIFY(writer->waitForStarted());
        // Each write syncs a 100 kB file; a loaded disk takes its time.
        QTRY_VERIFY_WITH_TIMEOUT(
            reloadedValue(prefix + QString::number(keysBeforeKill - 1)) != absent, 30000);
        writer->kill();
        QVERIFY(writer->waitForFinished(30000));

        bool parsed = false;
        const QJsonObject stored = fileObject(storePath(), &parsed);
        QVERIFY(parsed);
        QCOMPARE(stored.value(QStringLiteral("format")), QJsonValue(1));
        QVERIFY(stored.value(QStringLiteral("values")).toObject().contains(QStringLiteral("bulk")));
        QVERIFY(write(prefix + QStringLiteral("after"), true));
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        left.removeAll(QStringLiteral("store.json.lock"));
        QCOMPARE(left, QStringList{QStringLiteral("store.json")});
    }
    QCOMPARE(reloadedValue(QStringLiteral("bulk")).toString().size(), 100000);
}

// A full file system takes only part of the new file: the write reports
// false, says why, and the file on disk stays the last whole one.
void TestValueStore::fullDiskKeepsOldFile() {
    SmallFileSystem disk("64k");
    REQUIRE_SMALL_FILE_SYSTEM(disk);
    hostplatform::setValue(QStringLiteral("dataDir"), disk.path());
    const QString path = disk.path() + QStringLiteral("/kcc/store.json");
    const QString big(20000, QLatin1Char('x'));

    StderrCapture stderrText;
    int whole = 0;
    bool refused = false;
    QByteArray before;
    for (int i = 0; i < 8 && !refused; ++i) {
        before = fileBytes(path);
        int calls = 0;
        bool reported = false;
        const bool written = krt::kcc::flushWrite(
            QStringLiteral("big%1").arg(i), big + QString::number(i),
            [&](bool ok) {
                ++calls;
                reported = ok;
            },
            {}, krt::kcc::WriteOptions());
        QCOMPARE(calls, 1);
        QCOMPARE(reported, written);
        if (written)
            ++whole;
        else
            refused = true;
    }
    QVERIFY2(whole >= 1, "not even the first value fits");
    QVERIFY2(refused, "every write reported success on a 64 KiB file system");
    QCOMPARE(fileBytes(path), before);
    const QString warnings = stderrText.text();
    QVERIFY2(warnings.contains(QLatin1String("No space left on device")), qPrintable(warnings));
    QVERIFY2(warnings.contains(path), qPrintable(warnings));
    for (int i = 0; i < whole; ++i) {
        const QString key = QStringLiteral("big%1").arg(i);
        QCOMPARE(reloadedValue(key), QVariant(big + QString::number(i)));
    }
    QCOMPARE(storedValue(QStringLiteral("big%1").arg(whole)), absent);
    QCOMPARE(QDir(disk.path() + QStringLiteral("/kcc"))
                 .entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("store.json")});
}

void TestValueStore::writeStoppedPartWay_data() {
    QTest::addColumn<int>("bytesWritten");

    QTest::newRow("nothing") << 0;
    QTest::newRow("the opening brace") << 1;
    QTest::newRow("half the file") << 10000;
}

// The host profile's write limit makes the disk full part-way, without
// privileges.
void TestValueStore::writeStoppedPartWay() {
    QFETCH(int, bytesWritten);
    QVERIFY(write(QStringLiteral("kept"), QStringLiteral("before")));
    const QByteArray before = fileBytes(storePath());

    hostplatform::setValue(QStringLiteral("valueStore.failWriteAfterBytes"), bytesWritten);
    {
        StderrCapture stderrText;
        QVERIFY(!write(QStringLiteral("big"), QString(20000, QLatin1Char('y'))));
        const QString warnings = stderrText.text();
        QVERIFY2(warnings.contains(QLatin1String("No space left on device")), qPrintable(warnings));
    }
    QCOMPARE(fileBytes(storePath()), before);
    QCOMPARE(storedValue(QStringLiteral("big")), absent);
    QCOMPARE(reloadedValue(QStringLiteral("kept")), QVariant(QStringLiteral("before")));
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("kcc"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("store.json")});

    hostplatform::removeValue(QStringLiteral("valueStore.failWriteAfterBytes"));
    QVERIFY(write(QStringLiteral("big"), QStringLiteral("fits now")));
    QCOMPARE(reloadedValue(QStringLiteral("kept")), QVariant(QStringLiteral("before")));
}

// A process whose file-size limit is reached (with SIGXFSZ ignored, as a
// host must) gets an error rather than a short write; the old file stays.
void TestValueStore::fileSizeLimitKeepsOldFile() {
    QVERIFY(write(QStringLiteral("kept"), QStringLiteral("before")));
    const QByteArray before = fileBytes(storePath());
    auto writer = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOST_PLATFORM_DATA_DIR"), m_dir->path());
    environment.insert(QStringLiteral("HOST_PLATFORM_PROFILE"), QString());
    writer->setProcessEnvironment(environment);
    writer->start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("ulimit -f 8 && trap '' XFSZ && exec \"$0\" "
                                  "write big string \"$1\""),
                   QStringLiteral(KCC_STORE_TOOL_PATH), QString(20000, QLatin1Char('z'))});
    QVERIFY(writer->waitForFinished(30000));
    const QString warnings = QString::fromLocal8Bit(writer->readAllStandardError());
    QVERIFY2(writer->exitStatus() == QProcess::NormalExit && writer->exitCode() == 1,
             qPrintable(warnings));
    QVERIFY2(warnings.contains(QLatin1String("File too large")), qPrintable(warnings));
    QCOMPARE(fileBytes(storePath()), before);
    QCOMPARE(reloadedValue(QStringLiteral("big")), absent);
}

// Paths are passed to the system in the file system's encoding, whatever
// letters and length they have.
void TestValueStore::nonAsciiLongDataFolder() {
    const QString folder = m_dir->filePath(QStringLiteral("İstanbul Dosyaları ü 文档 ") +
                                           QString(150, QLatin1Char('n')));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/kcc")));
    hostplatform::setValue(QStringLiteral("dataDir"), folder);
    const QString path = folder + QStringLiteral("/kcc/store.json");
    QVERIFY(putFile(path, QByteArray("not a store")));

    QVERIFY(write(QStringLiteral("İ"), QStringLiteral("ı")));
    QCOMPARE(QDir(folder + QStringLiteral("/kcc"))
                 .entryList({QStringLiteral("store.json.damaged-*")}, QDir::Files)
                 .size(),
             1);
    QCOMPARE(reloadedValue(QStringLiteral("İ")), QVariant(QStringLiteral("ı")));
    hostplatform::setValue(QStringLiteral("valueStore.failWriteAfterBytes"), 5);
    QVERIFY(!write(QStringLiteral("later"), 1));
    hostplatform::removeValue(QStringLiteral("valueStore.failWriteAfterBytes"));
    QCOMPARE(reloadedValue(QStringLiteral("İ")), QVariant(QStringLiteral("ı")));
}

void TestValueStore::damagedStoreIsKeptAside_data() {
    QTest::addColumn<QByteArray>("damaged");

    QTest::newRow("truncated") << QByteArray(R"({"format": 1, "values": {"a": {"t": "int", "v")");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("values");
    QTest::newRow("array") << QByteArray(R"([{"format": 1, "values": {}}])");
    QTest::newRow("zero-filled") << QByteArray(512, '\0');
    QTest::newRow("NUL inside") << QByteArray("{\"format\": 1, \"values\": {}}\0\0", 29);
    QTest::newRow("no values") << QByteArray(
        R"({"format": 1, "value": {"a": {"t": "int", "v": 1}}})");
    QTest::newRow("values as array") << QByteArray(R"({"format": 1, "values": [1, 2]})");
    QTest::newRow("format as text") << QByteArray(R"({"format": "1", "values": {}})");
}

// The next write keeps the damaged file next to the store, under a name
// that says so and when, before it starts a new store.
void TestValueStore::damagedStoreIsKeptAside() {
    QFETCH(QByteArray, damaged);
    const QString folder = m_dir->filePath(QStringLiteral("kcc"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(putFile(storePath(), damaged));

    StderrCapture stderrText;
    QCOMPARE(reloadedValue(QStringLiteral("a")), absent);
    QVERIFY(write(QStringLiteral("new"), 1));

    const QStringList aside =
        QDir(folder).entryList({QStringLiteral("store.json.damaged-*")}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^store\\.json\\.damaged-\\d{8}T\\d{6}Z$"))
                 .match(aside.first())
                 .hasMatch(),
             qPrintable(aside.first()));
    const QString asidePath = folder + QLatin1Char('/') + aside.first();
    QCOMPARE(fileBytes(asidePath), damaged);
    const QString warnings = stderrText.text();
    QVERIFY2(warnings.contains(storePath()) && warnings.contains(asidePath), qPrintable(warnings));

    bool parsed = false;
    const QJsonObject stored = fileObject(storePath(), &parsed);
    QVERIFY(parsed);
    QCOMPARE(stored.value(QStringLiteral("format")), QJsonValue(1));
    QCOMPARE(stored.value(QStringLiteral("values")).toObject().keys(),
             QStringList{QStringLiteral("new")});
}

// A store this process may not read is not replaced by one holding only the
// new key. Root reads every file, so then a second process writes as nobody.
void TestValueStore::unreadableStoreIsNotWrittenOver() {
    QVERIFY(write(QStringLiteral("kept"), QStringLiteral("before")));
    const QByteArray before = fileBytes(storePath());
    QFile store(storePath());
    QVERIFY(store.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    QString warnings;
    if (runningAsRoot()) {
        const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther | QFileDevice::WriteOther;
        QVERIFY(QFile::setPermissions(m_dir->path(), open));
        QVERIFY(QFile::setPermissions(m_dir->filePath(QStringLiteral("kcc")), open));
        // Its own file, that it may write but not read.
        QVERIFY(::chown(QFile::encodeName(storePath()).constData(), 65534, 65534) == 0);
        QVERIFY(store.setPermissions(QFileDevice::WriteOwner));
        const std::unique_ptr<QProcess> writer =
            startTool({QStringLiteral("asnobody"), QStringLiteral("write"), QStringLiteral("new"),
                       QStringLiteral("int"), QStringLiteral("1")},
                      QString(), QProcess::SeparateChannels);
        QVERIFY(writer->waitForFinished(30000));
        warnings = QString::fromLocal8Bit(writer->readAllStandardError());
        QVERIFY2(writer->exitStatus() == QProcess::NormalExit && writer->exitCode() == 1,
                 qPrintable(warnings));
    } else {
        QVERIFY(store.setPermissions(QFileDevice::WriteOwner));
        StderrCapture stderrText;
        QVERIFY(!write(QStringLiteral("new"), 1));
        warnings = stderrText.text();
        QVERIFY(store.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    QVERIFY2(warnings.contains(QLatin1String("Permission denied")), qPrintable(warnings));
    QCOMPARE(fileBytes(storePath()), before);
    QCOMPARE(reloadedValue(QStringLiteral("kept")), QVariant(QStringLiteral("before")));
}

// A newer host's file is read as far as this host understands it and left
// exactly as it is.
void TestValueStore::newerFormatIsReadAndNeverRewritten() {
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("kcc"))));
    const QByteArray newer = R"({"format": 2, "index": [1, 2], "values": {
        "known": {"t": "int", "v": 3},
        "unknown": {"t": "decimal", "v": "1.50"}}})";
    QVERIFY(putFile(storePath(), newer));

    QVERIFY(sameTypedValue(reloadedValue(QStringLiteral("known")), 3));
    QCOMPARE(storedValue(QStringLiteral("unknown")), absent);
    StderrCapture stderrText;
    QVERIFY(!write(QStringLiteral("new"), 1));
    QVERIFY(!write(QStringLiteral("newer"), 2));
    // Said once, not at every write.
    const QString warnings = stderrText.text();
    QVERIFY2(warnings.count(QLatin1String("format 2")) == 1, qPrintable(warnings));
    QCOMPARE(fileBytes(storePath()), newer);
    QVERIFY(sameTypedValue(storedValue(QStringLiteral("known")), 3));
    QCOMPARE(storedValue(QStringLiteral("new")), absent);
}

// While a writer of this process waits for another process's lock, reads
// answer from the last file committed.
void TestValueStore::readersDoNotWaitForAnotherProcessLock() {
    QVERIFY(write(QStringLiteral("before"), 1));
    const std::unique_ptr<QProcess> holder = startLockHolder(m_dir->path());
    QVERIFY(holder);

    std::atomic<pid_t> writerThread{0};
    std::atomic<bool> written{false};
    std::atomic<bool> writeResult{false};
    std::thread writer([&] {
        writerThread = ::gettid();
        writeResult = write(QStringLiteral("after"), 2);
        written = true;
    });
    // Asleep inside the write: waiting for the lock file.
    QTRY_VERIFY(writerThread.load() != 0 && threadIsAsleep(writerThread.load()));
    QCOMPARE(storedValue(QStringLiteral("before")), QVariant(1));
    QCOMPARE(reloadedValue(QStringLiteral("before")), QVariant(1));
    QCOMPARE(reloadedValue(QStringLiteral("after")), absent);
    const bool readWhileWriterWaited = !written.load();

    holder->kill();
    holder->waitForFinished(30000);
    writer.join();
    QVERIFY2(readWhileWriterWaited, "the reads waited for the writer");
    QVERIFY(writeResult.load());
    QCOMPARE(reloadedValue(QStringLiteral("after")), QVariant(2));
}

void TestValueStore::lockFileFailureNamesTheCause_data() {
    QTest::addColumn<bool>("fullDisk");
    QTest::addColumn<QString>("cause");

    QTest::newRow("read-only folder") << false
                                      << (runningAsRoot() ? QStringLiteral("Read-only file system")
                                                          : QStringLiteral("Permission denied"));
    QTest::newRow("full disk") << true << QStringLiteral("No space left on device");
}

void TestValueStore::lockFileFailureNamesTheCause() {
    QFETCH(bool, fullDisk);
    QFETCH(QString, cause);
    SmallFileSystem disk("64k");
    QString folder;
    if (runningAsRoot()) {
        REQUIRE_SMALL_FILE_SYSTEM(disk);
        folder = disk.path();
    } else if (fullDisk) {
        QSKIP("filling a disk needs a tmpfs of its own, which needs root");
    } else {
        folder = m_dir->path();
    }
    hostplatform::setValue(QStringLiteral("dataDir"), folder);
    const QString kcc = folder + QStringLiteral("/kcc");
    QVERIFY(write(QStringLiteral("before"), 1));
    const QByteArray before = fileBytes(kcc + QStringLiteral("/store.json"));
    if (fullDisk)
        QVERIFY(disk.fill());
    else if (runningAsRoot())
        QVERIFY(disk.makeReadOnly());
    else
        QVERIFY(QFile::setPermissions(kcc, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    QString warnings;
    {
        StderrCapture stderrText;
        QVERIFY(!write(QStringLiteral("after"), 2));
        warnings = stderrText.text();
    }
    if (!fullDisk && !runningAsRoot())
        QFile::setPermissions(kcc, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);
    QVERIFY2(warnings.contains(cause), qPrintable(warnings));
    QVERIFY2(warnings.contains(kcc + QStringLiteral("/store.json.lock")), qPrintable(warnings));
    QVERIFY2(!warnings.contains(QLatin1String("stays taken")), qPrintable(warnings));
    QCOMPARE(fileBytes(kcc + QStringLiteral("/store.json")), before);
    QCOMPARE(reloadedValue(QStringLiteral("before")), QVariant(1));
}

// A lock left by a dead process in a folder where it cannot be removed fails
// each write at once, and is reported once.
void TestValueStore::staleLockThatStaysIsReportedOnce() {
    SmallFileSystem disk("1m");
    QString folder = m_dir->path();
    if (runningAsRoot()) {
        REQUIRE_SMALL_FILE_SYSTEM(disk);
        folder = disk.path();
    }
    hostplatform::setValue(QStringLiteral("dataDir"), folder);
    const QString kcc = folder + QStringLiteral("/kcc");
    QVERIFY(write(QStringLiteral("before"), 1));
    const std::unique_ptr<QProcess> holder = startLockHolder(folder);
    QVERIFY(holder);
    holder->kill();
    QVERIFY(holder->waitForFinished(30000));
    if (runningAsRoot())
        QVERIFY(disk.makeReadOnly());
    else
        QVERIFY(QFile::setPermissions(kcc, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    StderrCapture stderrText;
    std::atomic<int> refused{0};
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 3; ++i)
            refused += write(QStringLiteral("after%1").arg(i), i) ? 0 : 1;
        done = true;
    });
    // Far less than one wait for a live holder.
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 5000);
    writer.join();
    const QString warnings = stderrText.text();
    if (!runningAsRoot())
        QFile::setPermissions(kcc, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);
    QCOMPARE(refused.load(), 3);
    QVERIFY2(warnings.count(QLatin1String("was left by a process that is gone")) == 1,
             qPrintable(warnings));
    QVERIFY2(warnings.contains(kcc + QStringLiteral("/store.json.lock")), qPrintable(warnings));
    QCOMPARE(reloadedValue(QStringLiteral("before")), QVariant(1));
}

VDR_TEST_MAIN(TestValueStore)
#include "tst_valuestore.moc"
