/*
 * Tests a store that keeps typed values by key in an SQLite database, which several threads and
 * processes may write at once. Each test gets its own data folder through the shared profile, and
 * separate kccstoretool processes work on the same folder. A value is read from this process's
 * copy, reloaded from the database, or dumped by a fresh process that opens the file directly.
 * Many tests first bring about trouble, such as stopped writers, full disks or damaged files, then
 * check what is refused, what stderr says and that earlier values remain.
 */
#include "common/testmain.h"
#include "host/krtkcc.h"
#include "platform/hostplatform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Passed as the default in the reads below. A stored invalid value comes back invalid, so it can
// be told from a missing key, which gives this text.
const QVariant absent(QStringLiteral("<default>"));

// May answer from the copy this process holds, so a write made by another process can still be
// missing here.
QVariant storedValue(const QString& key) {
    return krt::kcc::value(key, absent, krt::kcc::ReadOptions());
}

// Goes to the database again and brings the copy up to date with it, so a storedValue() that
// follows sees the same state.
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
    // Two variants of these types have no content that could differ.
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return true;
    // Compared element by element through this same function, since == on the whole list would let
    // [1] equal [1.0].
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
    // Turning a hash into a map sorts its keys, so the two key lists can be compared in order. A
    // map still never equals a hash, because the types were compared first.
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
    // Has to give the very text that the tool prints, because roundTrip() compares the two.
    const QJsonArray wrapped{QJsonValue::fromVariant(value)};
    return QStringLiteral("%1\t%2").arg(
        QString::fromLatin1(value.isValid() ? value.typeName() : "(invalid)"),
        QString::fromUtf8(QJsonDocument(wrapped).toJson(QJsonDocument::Compact)));
}

// A missing or unreadable file gives a text of its own, so it cannot pass for an empty one. The
// readers of /proc below find no ")" in that text and take the process or thread as gone.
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
    // The program's name stands in parentheses before the state and may itself contain spaces or a
    // ")". The search therefore runs from the end: in "12 (a b) S 1" the state is two characters
    // after the last ")".
    const QByteArray stat = fileBytes(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
    const int afterName = stat.lastIndexOf(')');
    return afterName > 0 && stat.mid(afterName + 2, 1) == "S";
}

bool runningAsRoot() {
    return ::geteuid() == 0;
}

// The state letter of /proc's stat for another process: "T" stopped, "S"
// asleep (waiting), "" gone.
QByteArray processState(qint64 pid) {
    // Has the same layout as the file read in threadIsAsleep(). A child that has ended but was not
    // waited for still has its entry, with the letter "Z".
    const QByteArray stat = fileBytes(QStringLiteral("/proc/%1/stat").arg(pid));
    const int afterName = stat.lastIndexOf(')');
    return afterName > 0 ? stat.mid(afterName + 2, 1) : QByteArray();
}

// The files of the store's folder other than the database and SQLite's own
// two beside it.
QStringList otherFiles(const QString& folder) {
    // Hidden and system entries are asked for too, so that a stray temporary file is found
    // whatever its name.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const char* own : {"store.db", "store.db-wal", "store.db-shm"})
        names.removeAll(QLatin1String(own));
    return names;
}

// Gives bare names without the folder, which callers put in front themselves.
QStringList keptAside(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("store.db.damaged-*")}, QDir::Files);
}

// A database of a given schema number with rows written as they are.
bool makeDatabase(const QString& path, int schema, const QList<QPair<QString, QString>>& rows) {
    sqlite3* db = nullptr;
    bool made = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK;
    const QByteArray setup = "CREATE TABLE kcc_values (key TEXT PRIMARY KEY NOT NULL, value TEXT "
                             "NOT NULL, seq INTEGER NOT NULL); PRAGMA user_version=" +
                             QByteArray::number(schema);
    made = made && sqlite3_exec(db, setup.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    int seq = 0;
    for (const auto& row : rows) {
        sqlite3_stmt* insert = nullptr;
        // The value goes in as it stands and is not checked, which lets a caller store a type that
        // this host does not know. seq counts the rows from 1 in the order given.
        made = made && sqlite3_prepare_v2(db, "INSERT INTO kcc_values VALUES (?1, ?2, ?3)", -1,
                                          &insert, nullptr) == SQLITE_OK;
        const QByteArray key = row.first.toUtf8(), value = row.second.toUtf8();
        sqlite3_bind_text(insert, 1, key.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, value.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 3, ++seq);
        made = made && sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_finalize(insert);
    }
    sqlite3_close(db);
    return made;
}

// What this process prints on stderr while it lives, as the user of a host
// sees it; handed on to the real stderr afterwards.
class StderrCapture {
    // A copy would restore and close the same saved descriptor a second time.
    Q_DISABLE_COPY(StderrCapture)
public:
    // Redirects descriptor 2 itself and not just the C stream, so whatever writes to it is caught,
    // including tools started with a forwarded error channel. If the temporary file cannot be
    // opened, saved stays -1 and stderr is left alone in both directions.
    StderrCapture() {
        if (!file.open())
            return;
        // Text still in the buffer was written before the capture and belongs to the real stderr.
        std::fflush(stderr);
        saved = ::dup(2);
        ::dup2(file.handle(), 2);
    }
    ~StderrCapture() {
        if (saved < 0)
            return;
        // Read while the file is still there. It is written out again only after descriptor 2 is
        // back, so captured warnings still appear in the test's log.
        const QByteArray captured = text().toLocal8Bit();
        ::dup2(saved, 2);
        ::close(saved);
        std::fwrite(captured.constData(), 1, size_t(captured.size()), stderr);
    }
    // Opens the file a second time by name, which leaves the writing position of descriptor 2
    // alone. It can be called repeatedly and gives everything since the capture began.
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
    // Without root nothing is tried and the error stays empty. After a failed mount the text for
    // errno is taken at once, before another call can change errno.
    explicit SmallFileSystem(const QByteArray& size) {
        if (!runningAsRoot() || !dir.isValid())
            return;
        const QByteArray options = "size=" + size;
        mounted = ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0,
                          options.constData()) == 0;
        if (!mounted)
            error = QString::fromLocal8Bit(std::strerror(errno));
    }
    // MNT_DETACH takes the mount out of the tree even while the store still has files open on it;
    // the system frees it after the last one is closed. This runs before the member dir is
    // destroyed, so the mount point is free when its folder is deleted.
    ~SmallFileSystem() {
        if (mounted)
            ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }
    bool isMounted() const { return mounted; }
    QString path() const { return dir.path(); }
    QString mountError() const { return error; }
    // Changes the existing mount and keeps its files. Linux refuses this while a file on it is
    // open for writing, so it has to come before this process uses a store there.
    bool makeReadOnly() {
        return ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs",
                       MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Fills every byte left, as other programs do on a full disk.
    bool fill() {
        // Without a buffer each block of 4096 bytes reaches the disk at once, so the loop ends at
        // the block that finds no room. A test that needs the space back deletes this file by its
        // name.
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

// This has to be a macro: QSKIP and QVERIFY2 work by returning from the function they stand in,
// and in a helper function they would leave only the helper. For root a failed mount is a failure
// and not a skip.
#define REQUIRE_SMALL_FILE_SYSTEM(disk)                                                            \
    do {                                                                                           \
        if (!runningAsRoot())                                                                      \
            QSKIP("mounting a small tmpfs needs root (CI runs as root); the write-limit seam "     \
                  "covers the same path");                                                         \
        QVERIFY2((disk).isMounted(), qPrintable(QStringLiteral("mount: ") + (disk).mountError())); \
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
    void storedRows();
    void followsDataFolder();
    void flushReadSeesOtherProcess();
    void writeKeepsOtherProcessKeys();
    void concurrentThreadsLoseNothing();
    void processesWritingDistinctAndSharedKeys_data();
    void processesWritingDistinctAndSharedKeys();
    void readersNeverSeeHalfAWrite();
    void stoppedWriterIsWaitedFor();
    void killedWritersHoldNothing();
    void samePidInAnotherNamespace();
    void leftoverLockFilesPlayNoPart_data();
    void leftoverLockFilesPlayNoPart();
    void userFilesBesideTheStoreStay();
    void earlierJsonStoreIsImported();
    void earlierJsonStoreThatCannotBeImported_data();
    void earlierJsonStoreThatCannotBeImported();

    void fullDiskKeepsEveryEarlierValue();
    void fullStoreWithoutRoot_data();
    void fullStoreWithoutRoot();
    void fileSizeLimitKeepsOldValues();
    void nonAsciiLongDataFolder();
    void damagedStoreIsKeptAside_data();
    void damagedStoreIsKeptAside();
    void damagedStoreOnFullDiskIsKeptAsideOnce();
    void unreadableStoreIsNotWrittenOver();
    void newerSchemaIsReadAndNeverWritten();
    void readersDoNotWaitForAStoppedWriter();
    void readOnlyOrFullFolderNamesTheCause_data();
    void readOnlyOrFullFolderNamesTheCause();
    void commitsAndRenamesReachTheDisk();

    void toolRefusesBadInput_data();
    void toolRefusesBadInput();

private:
    QString kccFolder() const { return m_dir->filePath(QStringLiteral("kcc")); }
    QString storePath() const { return m_dir->filePath(QStringLiteral("kcc/store.db")); }
    // With the forwarded channel a tool's messages go to this process's stderr, and so into a
    // StderrCapture that is alive at the time. A test that wants to read them from the process
    // asks for SeparateChannels.
    std::unique_ptr<QProcess>
    startTool(const QStringList& args, const QString& dataDir = QString(),
              QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel) const;
    QString runTool(const QStringList& args, const QString& dataDir = QString()) const;
    // What a fresh process finds on disk: {"schema": n, "values": {...}}.
    QJsonObject dump(const QString& dataDir = QString()) const;
    // Each key leads to its stored form, such as {"t": "int", "v": 5}, and not to the bare value.
    // If the tool fails, the result is an empty object.
    QJsonObject dumpedValues(const QString& dataDir = QString()) const {
        return dump(dataDir).value(QStringLiteral("values")).toObject();
    }
    // A second process that stops itself inside the transaction of its write.
    std::unique_ptr<QProcess> startStoppedWriter(const QString& key, const QString& dataDir = {});

    // Held by pointer, so that each test and each data row can have a new folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// A dataDir in the profile goes before the one in the environment. The tools do not share this
// profile and get the same folder from startTool() instead.
void TestValueStore::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    hostplatform::setValue(QStringLiteral("dataDir"), m_dir->path());
}

// Qt Test calls this after a failed test as well, so a page limit or folder that a test left
// behind does not reach the next one. The profile lets go of the folder before it is deleted.
void TestValueStore::cleanup() {
    hostplatform::removeValue(QStringLiteral("valueStore.maxPageCount"));
    hostplatform::removeValue(QStringLiteral("dataDir"));
    m_dir.reset();
}

// Returns without waiting, so that a test can have several tools at work together. Destroying a
// QProcess kills its program, so a test that returns early leaves no tool of this kind running.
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

// A timeout, a crash and a non-zero exit all give the same text, which matches no expected output
// and no JSON. The output is trimmed, so the expected texts carry no final line break, and a
// successful write gives an empty one.
QString TestValueStore::runTool(const QStringList& args, const QString& dataDir) const {
    const std::unique_ptr<QProcess> process = startTool(args, dataDir);
    if (!process->waitForFinished(60000) || process->exitStatus() != QProcess::NormalExit ||
        process->exitCode() != 0)
        return QStringLiteral("<tool failed>");
    return QString::fromUtf8(process->readAllStandardOutput()).trimmed();
}

QJsonObject TestValueStore::dump(const QString& dataDir) const {
    return QJsonDocument::fromJson(runTool({QStringLiteral("dump")}, dataDir).toUtf8()).object();
}

// The value written is the key's own name. On return the tool has started but may not have stopped
// yet, so callers wait for the state "T" before they rely on the open transaction. It then stays
// there until SIGCONT or a kill. The result is null if the tool could not start.
std::unique_ptr<QProcess> TestValueStore::startStoppedWriter(const QString& key,
                                                             const QString& dataDir) {
    std::unique_ptr<QProcess> writer =
        startTool({QStringLiteral("stopintransaction"), QStringLiteral("write"), key,
                   QStringLiteral("string"), key},
                  dataDir);
    if (!writer->waitForStarted())
        return nullptr;
    return writer;
}

void TestValueStore::roundTrip_data() {
    QTest::addColumn<QVariant>("value");

    QTest::newRow("bool true") << QVariant(true);
    QTest::newRow("bool false") << QVariant(false);
    // The same number as int, text and double: three rows that must come back as three types.
    QTest::newRow("int 1") << QVariant(1);
    QTest::newRow("text 1") << QVariant(QStringLiteral("1"));
    QTest::newRow("double 1") << QVariant(1.0);
    QTest::newRow("double fraction") << QVariant(0.1);
    QTest::newRow("negative int") << QVariant(-7);
    // Above the largest int, 2147483647, so a way back through int would change it.
    QTest::newRow("uint above int") << QVariant(4000000000u);
    // 2^60 + 1 is 1152921504606846977. A double holds 53 binary digits and would turn it into
    // 1152921504606846976.
    QTest::newRow("longlong beyond double precision") << QVariant(qlonglong((1LL << 60) + 1));
    QTest::newRow("ulonglong max") << QVariant(std::numeric_limits<qulonglong>::max());
    // JSON has no number for infinity, so the stored text needs a form of its own for these two.
    QTest::newRow("double infinity") << QVariant(std::numeric_limits<double>::infinity());
    QTest::newRow("double minus infinity") << QVariant(-std::numeric_limits<double>::infinity());
    QTest::newRow("empty text") << QVariant(QStringLiteral(""));
    QTest::newRow("unicode text") << QVariant(QStringLiteral("Gr\u00fc\u00dfe \u2601 \"quoted\""));
    // The length is given because the text starts with a zero byte, at which a C string would end.
    // The last byte, 0xff, is not valid in UTF-8.
    QTest::newRow("bytes") << QVariant(QByteArray("\0\x01\xff", 3));
    // The second entry is a null QString, which compares equal to an empty one, so this row
    // accepts either.
    QTest::newRow("string list") << QVariant(QStringList{QStringLiteral("a"), QString()});
    QTest::newRow("mixed list") << QVariant(
        QVariantList{1, QStringLiteral("1"), true, QVariantList{2.5}, QVariantList{}});
    QTest::newRow("nested map") << QVariant(
        QVariantMap{{QStringLiteral("a"), 1},
                    {QStringLiteral("b"), QVariantMap{{QStringLiteral("c"), QStringLiteral("x")}}},
                    {QStringLiteral("e"), QVariantMap{}}});
    QTest::newRow("hash") << QVariant(QVariantHash{{QStringLiteral("k"), false}});
    // QJsonValue turns null into a nullptr variant, which is why sameTypedValue() has a case for
    // that type.
    QTest::newRow("map from JSON with null")
        << QJsonValue(QJsonObject{{QStringLiteral("a"), true},
                                  {QStringLiteral("c"), QJsonValue(QJsonValue::Null)}})
               .toVariant();
    // An invalid variant counts as a value too: reading must give it back and not the default.
    QTest::newRow("invalid") << QVariant();
}

// The value comes back with its type, from this process's copy, from the
// database, and in a new process.
void TestValueStore::roundTrip() {
    QFETCH(QVariant, value);
    // The tag makes the key differ from row to row, and it brings spaces into the key.
    const QString key = QStringLiteral("vexsuite/plugins/cloudModule/") +
                        QString::fromUtf8(QTest::currentDataTag());

    // The counter is looked at straight after flushWrite() returns, so the callback must have run
    // by then, once, and must agree with the returned result.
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
    QCOMPARE(krt::kcc::lastWriteProblem(), QString());

    const QVariant read = storedValue(key);
    QVERIFY2(sameTypedValue(read, value), qPrintable(described(read)));
    const QVariant reread = reloadedValue(key);
    QVERIFY2(sameTypedValue(reread, value), qPrintable(described(reread)));
    QCOMPARE(runTool({QStringLiteral("read"), key}), key + QLatin1Char('\t') + described(value));
}

void TestValueStore::laterWriteReplacesValueAndType() {
    const QString key = QStringLiteral("switch");
    // The three values convert into one another. A store that skipped a write because the new
    // value looks equal to the old one would keep the first type.
    QVERIFY(write(key, true));
    QVERIFY(write(key, QStringLiteral("1")));
    QVERIFY(write(key, 1));
    QVERIFY(sameTypedValue(storedValue(key), 1));
    QVERIFY(sameTypedValue(reloadedValue(key), 1));
    // The tool reads with an invalid default, so the missing key prints as (invalid), while
    // storedValue() below gets its own default back.
    QCOMPARE(runTool({QStringLiteral("read"), key, QStringLiteral("never")}),
             QStringLiteral("switch\tint\t[1]\nnever\t(invalid)\t[null]"));
    QCOMPARE(storedValue(QStringLiteral("never")), absent);
}

void TestValueStore::refusedWrite_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("problem");

    QTest::newRow("empty key") << QString() << QVariant(true) << "the key is empty";
    // The rows with a bad type write to "kept", which already has a value by then, so a refusal
    // that still disturbed the old value would show.
    QTest::newRow("unsupported type") << "kept" << QVariant(QPoint(1, 2)) << "type";
    // The list also holds a good element, and nothing of it may be stored.
    QTest::newRow("unsupported in a list")
        << "kept" << QVariant(QVariantList{1, QPoint()}) << "type";
    QTest::newRow("unsupported in a map")
        << "kept" << QVariant(QVariantMap{{QStringLiteral("p"), QPoint()}}) << "type";
}

// A value the store cannot keep is refused as a whole, says why, and leaves
// the store as it was.
void TestValueStore::refusedWrite() {
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, problem);
    QVERIFY(write(QStringLiteral("kept"), QStringLiteral("before")));
    const QJsonObject before = dump();

    int calls = 0;
    // Starts with the answer that is not wanted, so it takes a call of the callback to make the
    // check pass.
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
    QVERIFY2(krt::kcc::lastWriteProblem().contains(problem),
             qPrintable(krt::kcc::lastWriteProblem()));
    QCOMPARE(storedValue(QStringLiteral("kept")), QVariant(QStringLiteral("before")));
    QCOMPARE(dump(), before);
}

// The rows hold each value in the typed form earlier stores kept in their
// file, under the schema number this host writes.
void TestValueStore::storedRows() {
    // These few rows pin down the form on disk: "t" names the type, "v" holds the value, and the
    // elements of a list are wrapped in the same way. A change to that form or to the schema
    // number must be made here too.
    QVERIFY(write(QStringLiteral("a/b"), true));
    QVERIFY(write(QStringLiteral("n"), 1));
    QVERIFY(write(QStringLiteral("l"), QVariantList{QStringLiteral("x")}));
    const QJsonObject expected = QJsonDocument::fromJson(R"({"schema": 1, "values": {
        "a/b": {"t": "bool", "v": true},
        "n": {"t": "int", "v": 1},
        "l": {"t": "list", "v": [{"t": "string", "v": "x"}]}}})")
                                     .object();
    QCOMPARE(dump(), expected);
    // Besides the database and SQLite's two files nothing may be left, so no lock and no temporary
    // file.
    QCOMPARE(otherFiles(kccFolder()), QStringList());
}

void TestValueStore::followsDataFolder() {
    QVERIFY(write(QStringLiteral("here"), 1));
    QTemporaryDir other;
    hostplatform::setValue(QStringLiteral("dataDir"), other.path());
    // A copy still held from the first folder would answer 1 here.
    QCOMPARE(storedValue(QStringLiteral("here")), absent);
    QVERIFY(write(QStringLiteral("there"), 2));
    hostplatform::setValue(QStringLiteral("dataDir"), m_dir->path());
    // Back in the first folder its own value is there again, and the one written elsewhere is not.
    QCOMPARE(storedValue(QStringLiteral("here")), QVariant(1));
    QCOMPARE(storedValue(QStringLiteral("there")), absent);
}

void TestValueStore::flushReadSeesOtherProcess() {
    // This read comes before the other process writes, so the copy is out of date when the reload
    // is tested. The last line then shows that the reload has refreshed the copy as well.
    QCOMPARE(storedValue(QStringLiteral("fromChild")), absent);
    QCOMPARE(runTool({QStringLiteral("write"), QStringLiteral("fromChild"), QStringLiteral("int"),
                      QStringLiteral("5")}),
             QString());
    QVERIFY(sameTypedValue(reloadedValue(QStringLiteral("fromChild")), 5));
    QVERIFY(sameTypedValue(storedValue(QStringLiteral("fromChild")), 5));
}

// This process's copy predates the other process's write; a write of its
// own brings it up to date and takes nothing away.
void TestValueStore::writeKeepsOtherProcessKeys() {
    QVERIFY(write(QStringLiteral("fromParent"), 1));
    QCOMPARE(runTool({QStringLiteral("write"), QStringLiteral("fromChild"),
                      QStringLiteral("string"), QStringLiteral("x")}),
             QString());
    QVERIFY(write(QStringLiteral("fromParent"), 2));
    // Read from the copy and not reloaded, because it is the write just above that has to have
    // brought the other process's key in.
    QCOMPARE(storedValue(QStringLiteral("fromChild")), QVariant(QStringLiteral("x")));
    QCOMPARE(runTool({QStringLiteral("read"), QStringLiteral("fromParent"),
                      QStringLiteral("fromChild")}),
             QStringLiteral("fromParent\tint\t[2]\nfromChild\tQString\t[\"x\"]"));
}

void TestValueStore::concurrentThreadsLoseNothing() {
    constexpr int threadCount = 8;
    constexpr int keysPerThread = 40;
    // Failures are counted in the threads and checked after they have ended. A QVERIFY inside
    // would only return from the thread's own function.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < keysPerThread; ++i) {
                // The value tells thread and index apart: t3/k7 gets 3007. A value that landed
                // under another key would not match.
                if (!write(QStringLiteral("t%1/k%2").arg(t).arg(i), t * 1000 + i))
                    ++failures;
                // Readers run alongside the writers.
                storedValue(QStringLiteral("t%1/k0").arg(t));
                reloadedValue(QStringLiteral("t%1/k0").arg(t));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    QCOMPARE(failures.load(), 0);
    // One dump serves all 8 times 40 keys, so the comparison does not have to start 320 processes.
    const QJsonObject onDisk = dumpedValues();
    for (int t = 0; t < threadCount; ++t) {
        for (int i = 0; i < keysPerThread; ++i) {
            const QString key = QStringLiteral("t%1/k%2").arg(t).arg(i);
            QCOMPARE(storedValue(key), QVariant(t * 1000 + i));
            QCOMPARE(reloadedValue(key), QVariant(t * 1000 + i));
            QCOMPARE(onDisk.value(key).toObject().value(QStringLiteral("v")),
                     QJsonValue(t * 1000 + i));
        }
    }
}

void TestValueStore::processesWritingDistinctAndSharedKeys_data() {
    QTest::addColumn<QByteArray>("plantedLock");

    QTest::newRow("nothing planted") << QByteArray();
    // What a writer of the earlier store killed while making its lock left.
    QTest::newRow("empty lock file of a killed writer") << QByteArray("");
}

// Four processes and a thread of this one write keys of their own and keys
// they share, all at once: no write is refused, and a fresh process reads
// back every value reported written (for a shared key, one writer's).
void TestValueStore::processesWritingDistinctAndSharedKeys() {
    QFETCH(QByteArray, plantedLock);
    constexpr int processCount = 4;
    constexpr int keys = 60;
    QVERIFY(QDir().mkpath(kccFolder()));
    // Both rows carry an empty byte array, and these compare equal, so the tag has to say whether
    // the file is put there.
    const bool planted = QByteArray(QTest::currentDataTag()) != "nothing planted";
    if (planted)
        QVERIFY(putFile(m_dir->filePath(QStringLiteral("kcc/store.json.lock")), plantedLock));
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int p = 0; p < processCount; ++p) {
        // Each round starts two tools, which makes eight: one for the keys of its own p<n>, one
        // for the shared keys that all four taggers write.
        processes.push_back(startTool(
            {QStringLiteral("writemany"), QStringLiteral("p%1_").arg(p), QString::number(keys)}));
        processes.push_back(startTool({QStringLiteral("writeshared"), QStringLiteral("shared_"),
                                       QString::number(keys), QStringLiteral("p%1").arg(p)}));
    }
    int failures = 0;
    std::thread writer([&failures] {
        for (int i = 0; i < keys; ++i) {
            if (!write(QStringLiteral("parent_%1").arg(i), i))
                ++failures;
        }
    });
    writer.join();
    for (auto& process : processes) {
        QVERIFY(process->waitForFinished(120000));
        // Exit code 0 also says that no write was refused, because writeMany() returns 1 after a
        // single refusal.
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
    }
    QCOMPARE(failures, 0);
    const QJsonObject onDisk = dumpedValues();
    // Any of the four writers may have been the last for a shared key, so the tag is open and only
    // the index is fixed. For shared_17 the value p2:17 is right and p2:16 is not.
    const QRegularExpression sharedValue(QStringLiteral("^p[0-3]:(\\d+)$"));
    for (int i = 0; i < keys; ++i) {
        QCOMPARE(
            onDisk.value(QStringLiteral("parent_%1").arg(i)).toObject().value(QStringLiteral("v")),
            QJsonValue(i));
        for (int p = 0; p < processCount; ++p)
            QCOMPARE(onDisk.value(QStringLiteral("p%1_%2").arg(p).arg(i))
                         .toObject()
                         .value(QStringLiteral("v")),
                     QJsonValue(i));
        const QString shared = onDisk.value(QStringLiteral("shared_%1").arg(i))
                                   .toObject()
                                   .value(QStringLiteral("v"))
                                   .toString();
        const QRegularExpressionMatch match = sharedValue.match(shared);
        QVERIFY2(match.hasMatch() && match.captured(1).toInt() == i, qPrintable(shared));
    }
    // 60 keys of the parent, 4 times 60 of the tools and 60 shared ones make 360. Any other number
    // means a key lost or made up.
    QCOMPARE(onDisk.size(), keys * (processCount + 2));
    // The file must still be there and still be empty: fileBytes() would give "<unreadable>" for
    // one that was removed.
    if (planted)
        QCOMPARE(fileBytes(m_dir->filePath(QStringLiteral("kcc/store.json.lock"))), plantedLock);
}

// While another process writes over and over, every read finds the large
// value whole and never loses a key it saw before.
void TestValueStore::readersNeverSeeHalfAWrite() {
    constexpr int writes = 150;
    // Far longer than one database page, so each reload has many pages to collect while the other
    // process commits. The writer itself adds only w0 to w149 and leaves this value alone.
    QVERIFY(write(QStringLiteral("bulk"), QString(200000, QLatin1Char('x'))));
    const std::unique_ptr<QProcess> writer =
        startTool({QStringLiteral("writemany"), QStringLiteral("w"), QString::number(writes)});
    QVERIFY(writer->waitForStarted());
    int looks = 0;
    int highestSeen = -1;
    // One round runs in any case, even if the writer has ended before the first look.
    while (writer->state() != QProcess::NotRunning || looks == 0) {
        QCOMPARE(reloadedValue(QStringLiteral("bulk")).toString().size(), 200000);
        // What was seen in an earlier round must still be there after the reload. Reading from the
        // copy is enough here, since the line above has just refreshed it.
        if (highestSeen >= 0)
            QCOMPARE(storedValue(QStringLiteral("w%1").arg(highestSeen)), QVariant(highestSeen));
        // Moves up as far as the keys go without a gap, which works because the writer writes them
        // in order. It ends at the first key that is still missing, or at 149.
        while (highestSeen + 1 < writes &&
               storedValue(QStringLiteral("w%1").arg(highestSeen + 1)) != absent)
            ++highestSeen;
        ++looks;
        // Waits for at most 1 ms. Without an event loop, QProcess learns of the writer's end only
        // in such calls, and state() would otherwise never change.
        writer->waitForFinished(1);
    }
    QCOMPARE(writer->exitCode(), 0);
    QCOMPARE(reloadedValue(QStringLiteral("w%1").arg(writes - 1)), QVariant(writes - 1));
}

// A writer stopped inside its transaction (between taking the store's lock
// and committing) makes the next writer wait, never step in: when it goes
// on, both writes are there.
void TestValueStore::stoppedWriterIsWaitedFor() {
    QVERIFY(write(QStringLiteral("before"), 1));
    const std::unique_ptr<QProcess> stopped = startStoppedWriter(QStringLiteral("first"));
    QVERIFY(stopped);
    // The second writer must not start before the first has really stopped with its transaction
    // open, or it could get its write in first.
    QTRY_VERIFY_WITH_TIMEOUT(processState(stopped->processId()) == "T", 30000);
    const std::unique_ptr<QProcess> next =
        startTool({QStringLiteral("write"), QStringLiteral("second"), QStringLiteral("string"),
                   QStringLiteral("second")});
    QVERIFY(next->waitForStarted());
    // Waiting, not refused: asleep, and still running.
    QTRY_VERIFY2_WITH_TIMEOUT(
        processState(next->processId()) == "S",
        qPrintable(QStringLiteral("state %1, exit %2")
                       .arg(QString::fromLatin1(processState(next->processId())))
                       .arg(next->state() == QProcess::NotRunning ? next->exitCode() : -1)),
        30000);
    QCOMPARE(next->state(), QProcess::Running);

    ::kill(pid_t(stopped->processId()), SIGCONT);
    // The first writer is waited for first, since the second cannot go on until the first has
    // committed.
    QVERIFY(stopped->waitForFinished(60000));
    QVERIFY(next->waitForFinished(60000));
    QCOMPARE(stopped->exitCode(), 0);
    QCOMPARE(next->exitCode(), 0);
    const QJsonObject onDisk = dumpedValues();
    QCOMPARE(onDisk.value(QStringLiteral("first")).toObject().value(QStringLiteral("v")),
             QJsonValue(QStringLiteral("first")));
    QCOMPARE(onDisk.value(QStringLiteral("second")).toObject().value(QStringLiteral("v")),
             QJsonValue(QStringLiteral("second")));
    QCOMPARE(onDisk.value(QStringLiteral("before")).toObject().value(QStringLiteral("v")),
             QJsonValue(1));
}

// A writer killed inside its transaction, or at any moment of a run of
// writes, holds nothing afterwards: the next writer goes on at once, the
// killed one's committed values stay, its unfinished one is not there.
void TestValueStore::killedWritersHoldNothing() {
    // A large value from before the kills; its length is checked at the end to show that no kill
    // cut it short.
    QVERIFY(write(QStringLiteral("bulk"), QString(100000, QLatin1Char('x'))));
    const std::unique_ptr<QProcess> stopped = startStoppedWriter(QStringLiteral("unfinished"));
    QVERIFY(stopped);
    QTRY_VERIFY_WITH_TIMEOUT(processState(stopped->processId()) == "T", 30000);
    // SIGKILL ends a stopped process too, and gives it no chance to roll back or tidy up.
    stopped->kill();
    QVERIFY(stopped->waitForFinished(30000));
    QVERIFY(write(QStringLiteral("afterStopped"), true));

    // The kill comes after at least 1, 10 or 30 keys. Keys are written in order, so for 10 the
    // presence of r10_9 shows that r10_0 to r10_8 are there as well. The writer aims at 1000, far
    // above these numbers, so that the kill falls among its writes.
    for (const int keysBeforeKill : {1, 10, 30}) {
        const QString prefix = QStringLiteral("r%1_").arg(keysBeforeKill);
        const std::unique_ptr<QProcess> writer =
            startTool({QStringLiteral("writemany"), prefix, QStringLiteral("1000")});
        QVERIFY(writer->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(
            reloadedValue(prefix + QString::number(keysBeforeKill - 1)) != absent, 60000);
        writer->kill();
        QVERIFY(writer->waitForFinished(30000));
        QVERIFY(write(prefix + QStringLiteral("after"), true));
        const QJsonObject onDisk = dumpedValues();
        // Only these keys are sure to be committed. How many more the writer managed before the
        // kill is left open.
        for (int i = 0; i < keysBeforeKill; ++i)
            QVERIFY(onDisk.contains(prefix + QString::number(i)));
        QVERIFY(onDisk.contains(prefix + QStringLiteral("after")));
    }
    const QJsonObject onDisk = dumpedValues();
    QVERIFY(!onDisk.contains(QStringLiteral("unfinished")));
    QCOMPARE(onDisk.value(QStringLiteral("bulk"))
                 .toObject()
                 .value(QStringLiteral("v"))
                 .toString()
                 .size(),
             100000);
    // Not even a killed writer may leave a lock or temporary file behind.
    QCOMPARE(otherFiles(kccFolder()), QStringList());
}

// A process of another pid namespace may have the same number as a writer
// of this one (each tool is process 2 of its own namespace, under a shell
// as its process 1): numbers play no part, so the second waits for the
// first, and neither write is lost.
void TestValueStore::samePidInAnotherNamespace() {
    if (!runningAsRoot())
        QSKIP("a pid namespace needs root (CI runs as root)");
    QVERIFY(write(QStringLiteral("before"), 1));
    const auto inNamespace = [this](const QStringList& args) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOST_PLATFORM_DATA_DIR"), m_dir->path());
        environment.insert(QStringLiteral("HOST_PLATFORM_PROFILE"), QString());
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // unshare starts the shell as process 1 of a new namespace, and the shell starts the tool
        // as process 2. The tool's path arrives as $0 and its arguments as $@. The closing "exit
        // $?" keeps the shell from replacing itself with the tool, which would then be process 1,
        // and passes the tool's exit code on.
        process->start(QStringLiteral("unshare"),
                       QStringList{QStringLiteral("--pid"), QStringLiteral("--fork"),
                                   QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                   QStringLiteral("\"$0\" \"$@\"; exit $?"),
                                   QStringLiteral(KCC_STORE_TOOL_PATH)} +
                           args);
        return process;
    };
    // The file lists the children's numbers as this process sees them, separated by spaces. With
    // no child, or no such process, the text is not a number and the result is 0.
    const auto childOf = [](qint64 parent) {
        const QByteArray children =
            fileBytes(QStringLiteral("/proc/%1/task/%1/children").arg(parent)).trimmed();
        return children.split(' ').value(0).toLongLong();
    };
    // Goes two steps down, from unshare to the shell and from there to the tool. The result is 0
    // as long as either has not started, so callers ask repeatedly.
    const auto toolOf = [&](const QProcess& process) {
        const qint64 shell = childOf(process.processId());
        return shell > 0 ? childOf(shell) : 0;
    };
    const std::unique_ptr<QProcess> first =
        inNamespace({QStringLiteral("stopintransaction"), QStringLiteral("write"),
                     QStringLiteral("first"), QStringLiteral("int"), QStringLiteral("1")});
    QVERIFY(first->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(toolOf(*first) > 0 && processState(toolOf(*first)) == "T", 30000);
    const qint64 firstTool = toolOf(*first);
    const std::unique_ptr<QProcess> second =
        inNamespace({QStringLiteral("write"), QStringLiteral("second"), QStringLiteral("int"),
                     QStringLiteral("2")});
    QVERIFY(second->waitForStarted());
    // The first tool is stopped inside its transaction by now, so a second one that sleeps is
    // taken to be waiting for it.
    QTRY_VERIFY_WITH_TIMEOUT(toolOf(*second) > 0 && processState(toolOf(*second)) == "S", 30000);
    const qint64 secondTool = toolOf(*second);
    for (const qint64 tool : {firstTool, secondTool}) {
        // NSpid gives a process's number in each namespace, the outer one first: "5310 2" is a
        // tool that sees itself as process 2. Without this check the test could pass although the
        // two numbers differ inside.
        const QByteArray status = fileBytes(QStringLiteral("/proc/%1/status").arg(tool));
        QVERIFY2(QRegularExpression(QStringLiteral("NSpid:\\s+\\d+\\s+2\\n"))
                     .match(QString::fromLatin1(status))
                     .hasMatch(),
                 status.constData());
    }
    QCOMPARE(second->state(), QProcess::Running);
    ::kill(pid_t(firstTool), SIGCONT);
    QVERIFY(first->waitForFinished(60000));
    QVERIFY(second->waitForFinished(60000));
    // unshare and the shell both hand on the exit code of what they started, so this is the tool's
    // own.
    QCOMPARE(first->exitCode(), 0);
    QCOMPARE(second->exitCode(), 0);
    const QJsonObject onDisk = dumpedValues();
    QCOMPARE(onDisk.value(QStringLiteral("first")).toObject().value(QStringLiteral("v")),
             QJsonValue(1));
    QCOMPARE(onDisk.value(QStringLiteral("second")).toObject().value(QStringLiteral("v")),
             QJsonValue(2));
    QCOMPARE(onDisk.value(QStringLiteral("before")).toObject().value(QStringLiteral("v")),
             QJsonValue(1));
}

void TestValueStore::leftoverLockFilesPlayNoPart_data() {
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("process only") << QByteArray("4242\n");
    // A live program of another name, as after a restart reused the number.
    QTest::newRow("a live process") << QByteArray::number(qint64(::getppid())) + "\nother\nhost\n";
    // There is a living process 1 everywhere, so a check by number would take this lock as still
    // held.
    QTest::newRow("process 1 of a namespace") << QByteArray("1\nkccstoretool\nhost\n");
}

// The lock files an earlier store left are neither waited for nor touched.
void TestValueStore::leftoverLockFilesPlayNoPart() {
    QFETCH(QByteArray, content);
    QVERIFY(QDir().mkpath(kccFolder()));
    const QString lockPath = m_dir->filePath(QStringLiteral("kcc/store.json.lock"));
    QVERIFY(putFile(lockPath, content));
    // Also catches what the tool says further down, because its error channel is forwarded to
    // descriptor 2.
    StderrCapture stderrText;
    QVERIFY(write(QStringLiteral("first"), 1));
    QCOMPARE(runTool({QStringLiteral("write"), QStringLiteral("second"), QStringLiteral("int"),
                      QStringLiteral("2")}),
             QString());
    QCOMPARE(reloadedValue(QStringLiteral("second")), QVariant(2));
    QCOMPARE(fileBytes(lockPath), content);
    QVERIFY2(!stderrText.text().contains(QLatin1String("lock")), qPrintable(stderrText.text()));
}

// Files of the user's beside the store, whatever their names, stay as they
// are across writes, imports and a damaged store kept aside.
void TestValueStore::userFilesBesideTheStoreStay() {
    QVERIFY(QDir().mkpath(kccFolder()));
    // The names begin like those of the store or of its side files, so a clean-up by a loose
    // pattern such as store.json.* would hit them.
    const QStringList names{
        QStringLiteral("store.json.backup"), QStringLiteral("store.json.before"),
        QStringLiteral("store.json.Zq8xW1"), QStringLiteral("store.db.bak"),
        QStringLiteral("store.db.Zq8xW1"),   QStringLiteral("notes.txt")};
    // Each file contains its own name, so two files that were swapped would show as well as one
    // that was changed.
    for (const QString& name : names)
        QVERIFY(putFile(m_dir->filePath(QStringLiteral("kcc/") + name), name.toUtf8()));
    QVERIFY(write(QStringLiteral("a"), 1));
    QCOMPARE(runTool({QStringLiteral("writemany"), QStringLiteral("x"), QStringLiteral("5")}),
             QString());
    QVERIFY(write(QStringLiteral("b"), 2));
    for (const QString& name : names)
        QCOMPARE(fileBytes(m_dir->filePath(QStringLiteral("kcc/") + name)), name.toUtf8());
    // entryList() orders names by its own rules, so both lists go through the same sort before
    // they are compared.
    QStringList expected = names;
    expected.sort();
    QStringList found = otherFiles(kccFolder());
    found.sort();
    QCOMPARE(found, expected);
}

// The file of an earlier run is brought over whole at the first use, and
// renamed to say so, its bytes unchanged; every value reads back with its
// type, in this process and in a fresh one.
void TestValueStore::earlierJsonStoreIsImported() {
    QVERIFY(QDir().mkpath(kccFolder()));
    // The big number is 2^60 + 1, held as text because a double could not carry it. The type
    // "decimal" stands for one that this host does not know.
    const QByteArray earlier = R"({"format": 1, "values": {
        "vexsuite/plugins/cloudModule/enableConflictPrompt": {"t": "bool", "v": true},
        "count": {"t": "int", "v": 3},
        "big": {"t": "longlong", "v": "1152921504606846977"},
        "names": {"t": "list", "v": [{"t": "string", "v": "a"}]},
        "nothing": {"t": "invalid"},
        "unknown": {"t": "decimal", "v": "1.50"}}})";
    QVERIFY(putFile(m_dir->filePath(QStringLiteral("kcc/store.json")), earlier));

    StderrCapture stderrText;
    // This first read is what sets off the import; no call asks for it.
    QCOMPARE(storedValue(QStringLiteral("vexsuite/plugins/cloudModule/enableConflictPrompt")),
             QVariant(true));
    QVERIFY(sameTypedValue(storedValue(QStringLiteral("count")), 3));
    QVERIFY(sameTypedValue(storedValue(QStringLiteral("big")), qlonglong((1LL << 60) + 1)));
    QVERIFY(
        sameTypedValue(storedValue(QStringLiteral("names")), QVariantList{QStringLiteral("a")}));
    QVERIFY(sameTypedValue(storedValue(QStringLiteral("nothing")), QVariant()));
    // The value of unknown type reads as missing but is taken over all the same. That is why the
    // message counts six values although only five can be read here.
    QCOMPARE(storedValue(QStringLiteral("unknown")), absent);
    QVERIFY2(stderrText.text().contains(QLatin1String("took over 6 values")),
             qPrintable(stderrText.text()));

    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("kcc/store.json"))));
    const QStringList renamed =
        QDir(kccFolder()).entryList({QStringLiteral("store.json.*")}, QDir::Files);
    // One file, with its time in the name: eight digits, a T, six digits and a Z.
    QCOMPARE(renamed.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^store\\.json\\.imported-\\d{8}T\\d{6}Z$"))
                 .match(renamed.first())
                 .hasMatch(),
             qPrintable(renamed.first()));
    QCOMPARE(fileBytes(kccFolder() + QLatin1Char('/') + renamed.first()), earlier);

    // The database must hold the old values in exactly their old form, the unknown one included,
    // so that nothing of it is lost to a host that does know the type.
    const QJsonObject imported =
        QJsonDocument::fromJson(earlier).object().value(QStringLiteral("values")).toObject();
    QCOMPARE(dumpedValues(), imported);
    QCOMPARE(runTool({QStringLiteral("read"), QStringLiteral("count")}),
             QStringLiteral("count\tint\t[3]"));
    // Imported once: later writes go to the database only.
    QVERIFY(write(QStringLiteral("count"), 4));
    // This pattern has no dot after "json", so it would also find a store.json that a later write
    // had made again.
    QCOMPARE(QDir(kccFolder()).entryList({QStringLiteral("store.json*")}, QDir::Files), renamed);
}

void TestValueStore::earlierJsonStoreThatCannotBeImported_data() {
    QTest::addColumn<QByteArray>("earlier");
    QTest::addColumn<QString>("said");

    // Breaks off in the middle and is no JSON at all. The next row is good JSON in which the
    // values are missing.
    QTest::newRow("truncated") << QByteArray(R"({"format": 1, "values": {"a": {"t": "int")")
                               << "cannot be read";
    QTest::newRow("no values") << QByteArray(R"({"format": 1})") << "cannot be read";
    // The file is well-formed, so the message has to give its format number and not call it
    // unreadable.
    QTest::newRow("newer format") << QByteArray(R"({"format": 2, "values": {}})")
                                  << "is of format 2";
}

// A file of that name that is not a store of an earlier run is left exactly
// as it is, and the user is told; the new store starts empty.
void TestValueStore::earlierJsonStoreThatCannotBeImported() {
    QFETCH(QByteArray, earlier);
    QFETCH(QString, said);
    QVERIFY(QDir().mkpath(kccFolder()));
    const QString earlierPath = m_dir->filePath(QStringLiteral("kcc/store.json"));
    QVERIFY(putFile(earlierPath, earlier));
    StderrCapture stderrText;
    // The truncated row mentions key a before it breaks off, and even that may not be taken over.
    QCOMPARE(storedValue(QStringLiteral("a")), absent);
    QVERIFY(write(QStringLiteral("new"), 1));
    const QString warnings = stderrText.text();
    QVERIFY2(warnings.contains(said) && warnings.contains(earlierPath), qPrintable(warnings));
    // One mention after a read and a write: the warning does not come again at each use.
    QCOMPARE(warnings.count(earlierPath), 1);
    QCOMPARE(fileBytes(earlierPath), earlier);
    QCOMPARE(otherFiles(kccFolder()), QStringList{QStringLiteral("store.json")});
    QCOMPARE(dumpedValues().keys(), QStringList{QStringLiteral("new")});
}

// A full file system takes only part of a write: the write reports false,
// says why and where, and every value written before reads back in a fresh
// process; once there is room again, writes go on.
void TestValueStore::fullDiskKeepsEveryEarlierValue() {
    SmallFileSystem disk("256k");
    REQUIRE_SMALL_FILE_SYSTEM(disk);
    hostplatform::setValue(QStringLiteral("dataDir"), disk.path());
    const QString path = disk.path() + QStringLiteral("/kcc/store.db");
    // Each value needs about five pages of 4096 bytes. The 40 rounds ask for some 800000 bytes,
    // three times the 262144 of the disk, so a refusal has to come before they run out.
    const QString big(20000, QLatin1Char('x'));

    StderrCapture stderrText;
    int whole = 0;
    bool refused = false;
    // Stops at the first refusal. From then on whole is both the number of values written and the
    // index of the refused one.
    for (int i = 0; i < 40 && !refused; ++i) {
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
    // If nothing had fitted, the comparison of earlier values below would have nothing to compare.
    QVERIFY2(whole >= 1, "not even the first value fits");
    QVERIFY2(refused, "every write reported success on a 256 KiB file system");
    const QString warnings = stderrText.text();
    QVERIFY2(warnings.contains(QLatin1String("full")), qPrintable(warnings));
    QVERIFY2(warnings.contains(path), qPrintable(warnings));
    QVERIFY2(krt::kcc::lastWriteProblem().contains(QLatin1String("full")),
             qPrintable(krt::kcc::lastWriteProblem()));
    const QJsonObject onDisk = dumpedValues(disk.path());
    for (int i = 0; i < whole; ++i)
        QCOMPARE(onDisk.value(QStringLiteral("big%1").arg(i))
                     .toObject()
                     .value(QStringLiteral("v"))
                     .toString(),
                 big + QString::number(i));
    // The refused value may be neither on disk nor, as the next line checks, in this process's
    // copy.
    QVERIFY(!onDisk.contains(QStringLiteral("big%1").arg(whole)));
    QCOMPARE(storedValue(QStringLiteral("big%1").arg(whole)), absent);
    QCOMPARE(otherFiles(disk.path() + QStringLiteral("/kcc")), QStringList());
}

void TestValueStore::fullStoreWithoutRoot_data() {
    QTest::addColumn<int>("pages");

    QTest::newRow("as it is") << -1;
    QTest::newRow("one page more") << 1;
}

// The host profile's page limit makes the store full, without privileges:
// the write is refused with SQLite's reason, nothing earlier is lost, and
// without the limit the write goes through.
void TestValueStore::fullStoreWithoutRoot() {
    QFETCH(int, pages);
    QVERIFY(write(QStringLiteral("kept"), QStringLiteral("before")));
    const QJsonObject before = dump();
    qint64 pageCount = 0;
    {
        // Asks for the size through a connection of its own and closes it again before the limit
        // is set.
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(storePath()).constData(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &statement, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(statement), SQLITE_ROW);
        pageCount = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    // The limit is the present size for -1 and one page more for 1. With 3 pages in use that is 3
    // or 4, while the 20000 characters written below need about five new ones, so both rows must
    // be refused.
    hostplatform::setValue(QStringLiteral("valueStore.maxPageCount"),
                           int(pageCount) + qMax(0, pages));
    hostplatform::setValue(QStringLiteral("dataDir"), QString());
    hostplatform::setValue(QStringLiteral("dataDir"), m_dir->path());
    {
        StderrCapture stderrText;
        QVERIFY(!write(QStringLiteral("big"), QString(20000, QLatin1Char('y'))));
        const QString warnings = stderrText.text();
        QVERIFY2(warnings.contains(QLatin1String("database or disk is full")),
                 qPrintable(warnings));
    }
    QCOMPARE(dump(), before);
    QCOMPARE(storedValue(QStringLiteral("big")), absent);
    QCOMPARE(reloadedValue(QStringLiteral("kept")), QVariant(QStringLiteral("before")));

    hostplatform::removeValue(QStringLiteral("valueStore.maxPageCount"));
    // The tool has a profile of its own in which the limit was never set. Its success shows that
    // the limit left no trace in the database.
    QCOMPARE(runTool({QStringLiteral("write"), QStringLiteral("big"), QStringLiteral("string"),
                      QStringLiteral("fits now")}),
             QString());
    QCOMPARE(reloadedValue(QStringLiteral("big")), QVariant(QStringLiteral("fits now")));
    QCOMPARE(reloadedValue(QStringLiteral("kept")), QVariant(QStringLiteral("before")));
}

// A process whose file-size limit is reached (with SIGXFSZ ignored, as a
// host must) gets an error rather than a short write; the old values stay.
void TestValueStore::fileSizeLimitKeepsOldValues() {
    QVERIFY(write(QStringLiteral("kept"), QStringLiteral("before")));
    const QJsonObject before = dump();
    auto writer = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOST_PLATFORM_DATA_DIR"), m_dir->path());
    environment.insert(QStringLiteral("HOST_PLATFORM_PROFILE"), QString());
    writer->setProcessEnvironment(environment);
    // An ignored signal stays ignored across exec, so the tool gets an error from the write where
    // SIGXFSZ would otherwise kill it. The 64 blocks are 32 or 64 KiB, depending on the shell, and
    // the value of 100000 characters is too large for both. exec puts the tool in the shell's
    // place, so the exit code seen here is the tool's.
    writer->start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("ulimit -f 64 && trap '' XFSZ && exec \"$0\" "
                                  "write big string \"$1\""),
                   QStringLiteral(KCC_STORE_TOOL_PATH), QString(100000, QLatin1Char('z'))});
    QVERIFY(writer->waitForFinished(30000));
    const QString warnings = QString::fromLocal8Bit(writer->readAllStandardError());
    // Exit 1 is the tool's code for a write that the store refused. A tool ended by the signal
    // would not count as a normal exit.
    QVERIFY2(writer->exitStatus() == QProcess::NormalExit && writer->exitCode() == 1,
             qPrintable(warnings));
    // SQLite names the failed write; the system's word for it where SQLite
    // still has it.
    QVERIFY2(warnings.contains(QLatin1String("disk I/O error")) ||
                 warnings.contains(QLatin1String("File too large")),
             qPrintable(warnings));
    QVERIFY2(warnings.contains(storePath()), qPrintable(warnings));
    QCOMPARE(dump(), before);
    QCOMPARE(reloadedValue(QStringLiteral("big")), absent);
}

// Paths are passed to the system in the file system's encoding, whatever
// letters and length they have.
void TestValueStore::nonAsciiLongDataFolder() {
    // In UTF-8 the words take 31 bytes and the letters after them 150. The name thus has 181 bytes
    // and stays below the 255 that Linux file systems commonly allow for one name.
    const QString folder = m_dir->filePath(QStringLiteral("İstanbul Dosyaları ü 文档 ") +
                                           QString(150, QLatin1Char('n')));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/kcc")));
    hostplatform::setValue(QStringLiteral("dataDir"), folder);
    const QString path = folder + QStringLiteral("/kcc/store.db");
    // A damaged file is put there first, so that the rename which keeps it aside has to cope with
    // the path too, and not just the opening.
    QVERIFY(putFile(path, QByteArray("not a store")));

    QVERIFY(write(QStringLiteral("İ"), QStringLiteral("ı")));
    QCOMPARE(keptAside(folder + QStringLiteral("/kcc")).size(), 1);
    QCOMPARE(reloadedValue(QStringLiteral("İ")), QVariant(QStringLiteral("ı")));
    QCOMPARE(runTool({QStringLiteral("read"), QStringLiteral("İ")}, folder),
             QStringLiteral("İ\tQString\t[\"ı\"]"));
}

void TestValueStore::damagedStoreIsKeptAside_data() {
    QTest::addColumn<QString>("damage");

    QTest::newRow("not a database") << "text";
    QTest::newRow("zero-filled") << "zeros";
    QTest::newRow("header scribbled") << "header";
    QTest::newRow("a page scribbled") << "page";
    QTest::newRow("cut in half") << "half";
}

// The first use keeps a damaged database next to the store, under a name
// that says so and when, once, and starts a new store.
void TestValueStore::damagedStoreIsKeptAside() {
    QFETCH(QString, damage);
    QTemporaryDir source;
    // The database to be damaged comes from a real run in a folder of its own, so this process has
    // not yet opened a store in m_dir when the damaged file is put there.
    QCOMPARE(runTool({QStringLiteral("writemany"), QStringLiteral("key_"), QStringLiteral("400")},
                     source.path()),
             QString());
    QByteArray bytes = fileBytes(source.filePath(QStringLiteral("kcc/store.db")));
    // Makes sure that there is a third page to overwrite: the "page" row replaces the bytes from
    // 8192 up to 12288.
    QVERIFY(bytes.size() >= 4 * 4096);
    // The first two rows replace the whole content, and the third spoils the 16 bytes by which
    // SQLite knows its files. The last two leave the header whole, so the damage shows only when
    // the pages behind it are looked at.
    if (damage == QLatin1String("text"))
        bytes = "values";
    else if (damage == QLatin1String("zeros"))
        bytes = QByteArray(4096, '\0');
    else if (damage == QLatin1String("header"))
        bytes.replace(0, 16, QByteArray(16, 'x'));
    else if (damage == QLatin1String("page"))
        bytes.replace(2 * 4096, 4096, QByteArray(4096, char(0x5a)));
    else
        bytes.truncate(bytes.size() / 2);
    QVERIFY(QDir().mkpath(kccFolder()));
    QVERIFY(putFile(storePath(), bytes));

    StderrCapture stderrText;
    // key_1 was in the database before the damage. It is missing now, because the new store takes
    // nothing over from the damaged one.
    QCOMPARE(reloadedValue(QStringLiteral("key_1")), absent);
    QVERIFY(write(QStringLiteral("new"), 1));
    QVERIFY(write(QStringLiteral("newer"), 2));

    const QStringList aside = keptAside(kccFolder());
    QCOMPARE(aside.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^store\\.db\\.damaged-\\d{8}T\\d{6}Z$"))
                 .match(aside.first())
                 .hasMatch(),
             qPrintable(aside.first()));
    const QString asidePath = kccFolder() + QLatin1Char('/') + aside.first();
    // Moved as it was, byte for byte, without an attempt at repair.
    QCOMPARE(fileBytes(asidePath), bytes);
    const QString warnings = stderrText.text();
    QVERIFY2(warnings.contains(storePath()) && warnings.contains(asidePath), qPrintable(warnings));
    // One read and two writes have gone by, and each message stands there once: only the first use
    // deals with the damage.
    QCOMPARE(warnings.count(QLatin1String("kept aside")), 1);
    QCOMPARE(warnings.count(QLatin1String("a new store is started")), 1);
    QCOMPARE(dumpedValues().keys(), (QStringList{QStringLiteral("new"), QStringLiteral("newer")}));
}

// On a full disk the damaged database is kept aside once (a rename needs no
// room), the user is not told of a new store that cannot be made, each
// refused write says why, and with room again the new store starts.
void TestValueStore::damagedStoreOnFullDiskIsKeptAsideOnce() {
    SmallFileSystem disk("128k");
    REQUIRE_SMALL_FILE_SYSTEM(disk);
    hostplatform::setValue(QStringLiteral("dataDir"), disk.path());
    const QString kcc = disk.path() + QStringLiteral("/kcc");
    QVERIFY(QDir().mkpath(kcc));
    const QByteArray damaged(8192, 'd');
    QVERIFY(putFile(kcc + QStringLiteral("/store.db"), damaged));
    // Filled only after the folder and the damaged file are there, since neither could be made on
    // a full disk.
    QVERIFY(disk.fill());

    QString warnings;
    {
        StderrCapture stderrText;
        // Three tries show that each write gets its reason anew, while the damaged file is kept
        // aside only the first time.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!write(QStringLiteral("refused%1").arg(i), i));
            QVERIFY2(krt::kcc::lastWriteProblem().contains(QLatin1String("full")),
                     qPrintable(krt::kcc::lastWriteProblem()));
        }
        warnings = stderrText.text();
    }
    QCOMPARE(keptAside(kcc).size(), 1);
    QCOMPARE(warnings.count(QLatin1String("kept aside")), 1);
    QVERIFY2(!warnings.contains(QLatin1String("new store")), qPrintable(warnings));
    QVERIFY2(warnings.contains(QLatin1String("full")), qPrintable(warnings));

    // Gives back the room that fill() took. The store has to recover within the same process and
    // folder.
    QVERIFY(QFile::remove(disk.path() + QStringLiteral("/filler")));
    {
        StderrCapture stderrText;
        QVERIFY(write(QStringLiteral("afterRoom"), true));
        warnings = stderrText.text();
    }
    // Still the one file from before: the start of the new store must not set anything else aside.
    QCOMPARE(keptAside(kcc).size(), 1);
    QCOMPARE(fileBytes(kcc + QLatin1Char('/') + keptAside(kcc).first()), damaged);
    QCOMPARE(dumpedValues(disk.path()).keys(), QStringList{QStringLiteral("afterRoom")});
}

// A store this process may not read is neither kept aside nor replaced by
// one holding only the new key. Root reads every file, so then a second
// process writes as nobody.
void TestValueStore::unreadableStoreIsNotWrittenOver() {
    QVERIFY(write(QStringLiteral("kept"), QStringLiteral("before")));
    QCOMPARE(runTool({QStringLiteral("write"), QStringLiteral("k2"), QStringLiteral("int"),
                      QStringLiteral("2")}),
             QString());
    // Taken while the file is still as the writers left it, for the comparison at the end.
    const QByteArray before = fileBytes(storePath());
    QFile store(storePath());

    QString warnings;
    if (runningAsRoot()) {
        // The folders are opened to others so that user 65534 can enter them and write there. What
        // stops it is then the database's own mode and nothing above it.
        const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther | QFileDevice::WriteOther;
        QVERIFY(QFile::setPermissions(m_dir->path(), open));
        QVERIFY(QFile::setPermissions(kccFolder(), open));
        // The other user becomes the owner but gets only the right to write. That is the case in
        // which a store that ignored the failed read could put its own content over the file.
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
        QVERIFY(store.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    } else {
        QTemporaryDir other;
        // Rights are checked when a file is opened, and a connection that is already open would
        // not notice the change. Writing in another folder first means that the store has to open
        // this database again.
        hostplatform::setValue(QStringLiteral("dataDir"), other.path());
        QVERIFY(write(QStringLiteral("elsewhere"), 1));
        QVERIFY(store.setPermissions(QFileDevice::WriteOwner));
        hostplatform::setValue(QStringLiteral("dataDir"), m_dir->path());
        StderrCapture stderrText;
        QVERIFY(!write(QStringLiteral("new"), 1));
        warnings = stderrText.text();
        // Given back before the checks, because the comparison and the last read need to open the
        // file.
        QVERIFY(store.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    QVERIFY2(warnings.contains(QLatin1String("Permission denied")), qPrintable(warnings));
    QCOMPARE(fileBytes(storePath()), before);
    // Not being allowed to read a store is no sign of damage, so nothing may have been moved.
    QCOMPARE(keptAside(kccFolder()), QStringList());
    QCOMPARE(reloadedValue(QStringLiteral("kept")), QVariant(QStringLiteral("before")));
}

// A newer host's store is read as far as this host understands it, never
// written, and said so once.
void TestValueStore::newerSchemaIsReadAndNeverWritten() {
    QVERIFY(QDir().mkpath(kccFolder()));
    // Made directly with SQLite, since this host writes schema 1 itself. One row has a type that
    // it knows and one has not.
    QVERIFY(makeDatabase(
        storePath(), 2,
        {{QStringLiteral("known"), QStringLiteral(R"({"t": "int", "v": 3})")},
         {QStringLiteral("unknown"), QStringLiteral(R"({"t": "decimal", "v": "1.50"})")}}));
    const QByteArray newer = fileBytes(storePath());

    StderrCapture stderrText;
    QVERIFY(sameTypedValue(reloadedValue(QStringLiteral("known")), 3));
    QCOMPARE(storedValue(QStringLiteral("unknown")), absent);
    QVERIFY(!write(QStringLiteral("new"), 1));
    QVERIFY(krt::kcc::lastWriteProblem().contains(QLatin1String("schema 2")));
    QVERIFY(!write(QStringLiteral("newer"), 2));
    const QString warnings = stderrText.text();
    // After the reads and two refused writes, each of the two phrases stands exactly twice on
    // stderr.
    QVERIFY2(warnings.count(QLatin1String("schema 2")) == 2, qPrintable(warnings));
    QVERIFY2(warnings.count(QLatin1String("never written")) == 2, qPrintable(warnings));
    // Compared as bytes, so that a change which leaves the values alone, such as another schema
    // number, shows too.
    QCOMPARE(fileBytes(storePath()), newer);
    QCOMPARE(dump().value(QStringLiteral("schema")), QJsonValue(2));
    QCOMPARE(storedValue(QStringLiteral("new")), absent);
}

// While a writer of this process waits for a writer of another process
// that is stopped in its transaction, reads answer at once from the last
// commit.
void TestValueStore::readersDoNotWaitForAStoppedWriter() {
    QVERIFY(write(QStringLiteral("before"), 1));
    const std::unique_ptr<QProcess> stopped = startStoppedWriter(QStringLiteral("other"));
    QVERIFY(stopped);
    QTRY_VERIFY_WITH_TIMEOUT(processState(stopped->processId()) == "T", 30000);

    // Set by the writer thread and read by this one while both run, hence atomic.
    std::atomic<pid_t> writerThread{0};
    std::atomic<bool> written{false};
    std::atomic<bool> writeResult{false};
    std::thread writer([&] {
        // The kernel's number for the thread, under which /proc/self/task lists it.
        writerThread = ::gettid();
        writeResult = write(QStringLiteral("after"), 2);
        written = true;
    });
    // Once the thread has given its number, all that is left for it is the write, so being asleep
    // is taken as waiting there. Reads made earlier could finish before the write had begun and
    // would prove nothing.
    QTRY_VERIFY(writerThread.load() != 0 && threadIsAsleep(writerThread.load()));
    QCOMPARE(storedValue(QStringLiteral("before")), QVariant(1));
    QCOMPARE(reloadedValue(QStringLiteral("before")), QVariant(1));
    // Neither write is committed at this point, the stopped process's no more than the thread's,
    // so both keys must still be missing.
    QCOMPARE(reloadedValue(QStringLiteral("after")), absent);
    QCOMPARE(reloadedValue(QStringLiteral("other")), absent);
    // Noted before the other process goes on. A false here means that the reads above came back
    // while the writer was still waiting.
    const bool readWhileWriterWaited = !written.load();

    ::kill(pid_t(stopped->processId()), SIGCONT);
    // The other process has to finish first: the thread's write can complete only after that
    // commit, and the join waits for the thread.
    QVERIFY(stopped->waitForFinished(60000));
    writer.join();
    QVERIFY2(readWhileWriterWaited, "the reads waited for the writer");
    QVERIFY(writeResult.load());
    QCOMPARE(reloadedValue(QStringLiteral("after")), QVariant(2));
    QCOMPARE(reloadedValue(QStringLiteral("other")), QVariant(QStringLiteral("other")));
}

void TestValueStore::readOnlyOrFullFolderNamesTheCause_data() {
    QTest::addColumn<bool>("fullDisk");
    QTest::addColumn<QString>("cause");

    // File modes do not hold root back, so for root the folder becomes a read-only mount, and the
    // system then has another word for the cause.
    QTest::newRow("read-only folder") << false
                                      << (runningAsRoot() ? QStringLiteral("Read-only file system")
                                                          : QStringLiteral("Permission denied"));
    // SQLite's word when the log cannot grow, the system's when its index
    // cannot be made.
    QTest::newRow("full disk") << true << QStringLiteral("full|No space left on device");
}

// A store on a read-only or full file system, made in an earlier run, refuses
// the write with the cause and the store's path, and loses nothing.
void TestValueStore::readOnlyOrFullFolderNamesTheCause() {
    QFETCH(bool, fullDisk);
    QFETCH(QString, cause);
    // Made in every case, but without root it mounts nothing, and the test then works in m_dir.
    SmallFileSystem disk("128k");
    QString folder;
    if (runningAsRoot()) {
        REQUIRE_SMALL_FILE_SYSTEM(disk);
        folder = disk.path();
    } else if (fullDisk) {
        QSKIP("filling a disk needs a tmpfs of its own, which needs root");
    } else {
        folder = m_dir->path();
    }
    const QString kcc = folder + QStringLiteral("/kcc");
    // Another process makes the store, so this one meets it for the first time when the disk is
    // already full or read-only.
    QCOMPARE(runTool({QStringLiteral("writemany"), QStringLiteral("before"), QStringLiteral("3")},
                     folder),
             QString());
    const QByteArray before = fileBytes(kcc + QStringLiteral("/store.db"));
    if (fullDisk)
        QVERIFY(disk.fill());
    else if (runningAsRoot())
        QVERIFY(disk.makeReadOnly());
    else
        QVERIFY(QFile::setPermissions(kcc, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    hostplatform::setValue(QStringLiteral("dataDir"), folder);

    QString warnings;
    {
        StderrCapture stderrText;
        QVERIFY(!write(QStringLiteral("after"), 2));
        // The same refusal a second time. The count of line breaks below allows one line for both,
        // so a cause already told is not repeated.
        QVERIFY(!write(QStringLiteral("after"), 2));
        warnings = stderrText.text();
    }
    // The rights come back before the checks, so that a failed check does not leave a folder that
    // cannot be cleaned up.
    if (!fullDisk && !runningAsRoot())
        QFile::setPermissions(kcc, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);
    // The cause is used as a pattern, so either side of the "|" in the full disk row will do.
    QVERIFY2(warnings.contains(QRegularExpression(cause)), qPrintable(warnings));
    QVERIFY2(warnings.contains(kcc + QStringLiteral("/store.db")), qPrintable(warnings));
    QCOMPARE(warnings.count(QLatin1Char('\n')), 1);
    QCOMPARE(fileBytes(kcc + QStringLiteral("/store.db")), before);
    // The mounted disk is still full or read-only at this point, and reading has to work on it all
    // the same.
    QCOMPARE(storedValue(QStringLiteral("before1")), QVariant(1));
}

// What the system is asked to sync, recorded by a preloaded library: each
// commit syncs the log before the write is reported, and each rename in the
// folder (keeping a damaged store aside, the earlier store imported) is
// followed by a sync of the folder.
void TestValueStore::commitsAndRenamesReachTheDisk() {
    const QString journalPath = m_dir->filePath(QStringLiteral("syncs.txt"));
    // Runs the tool with the recording library loaded first and returns its lines in order. The
    // old journal is removed because the library appends to it. If nothing was recorded, the list
    // holds just "<unreadable>", which no search below matches.
    const auto journalOf = [&](const QStringList& args) {
        QFile::remove(journalPath);
        auto tool = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOST_PLATFORM_DATA_DIR"), m_dir->path());
        environment.insert(QStringLiteral("HOST_PLATFORM_PROFILE"), QString());
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(SYNC_JOURNAL_PATH));
        environment.insert(QStringLiteral("VDR_SYNC_JOURNAL"), journalPath);
        tool->setProcessEnvironment(environment);
        tool->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tool->start(QStringLiteral(KCC_STORE_TOOL_PATH), args);
        tool->waitForFinished(60000);
        return QString::fromLocal8Bit(fileBytes(journalPath))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    const QString kcc = kccFolder();
    QVERIFY(QDir().mkpath(kcc));
    QVERIFY(putFile(kcc + QStringLiteral("/store.json"),
                    R"({"format": 1, "values": {"a": {"t": "int", "v": 1}}})"));

    // A plain read is enough to start the import, and with it the rename.
    QStringList syncs = journalOf({QStringLiteral("read"), QStringLiteral("a")});
    int rename = -1;
    for (int i = 0; i < syncs.size(); ++i) {
        // The space at the end closes the first path, so a rename of a file whose name only begins
        // with store.json does not count.
        if (syncs.at(i).startsWith(QStringLiteral("rename ") + kcc +
                                   QStringLiteral("/store.json ")))
            rename = i;
    }
    QVERIFY2(rename >= 0, qPrintable(syncs.join(QLatin1Char('\n'))));
    // The order is what matters: a sync of the folder before the rename does not make the new name
    // last. The whole line must match, so a sync of a file in the folder is not taken for one of
    // the folder.
    QVERIFY2(syncs.mid(rename + 1).contains(QStringLiteral("sync ") + kcc),
             qPrintable(syncs.join(QLatin1Char('\n'))));

    syncs = journalOf({QStringLiteral("writemany"), QStringLiteral("k"), QStringLiteral("5")});
    // One sync of the log for each of the five writes. More are allowed, since other steps may
    // sync it as well.
    QVERIFY2(syncs.count(QStringLiteral("sync ") + kcc + QStringLiteral("/store.db-wal")) >= 5,
             qPrintable(syncs.join(QLatin1Char('\n'))));

    // The log goes together with the database it belongs to, so that SQLite does not find it
    // beside the new file. It may not exist any more, so the result of its removal is not checked.
    QVERIFY(QFile::remove(storePath()));
    QFile::remove(storePath() + QStringLiteral("-wal"));
    QVERIFY(putFile(storePath(), "damaged"));
    syncs = journalOf(
        {QStringLiteral("write"), QStringLiteral("k"), QStringLiteral("int"), QStringLiteral("1")});
    // Used a second time for the new journal, so the position found in the first one has to be
    // cleared.
    rename = -1;
    for (int i = 0; i < syncs.size(); ++i) {
        if (syncs.at(i).startsWith(QStringLiteral("rename ") + storePath() + QLatin1Char(' ')))
            rename = i;
    }
    QVERIFY2(rename >= 0, qPrintable(syncs.join(QLatin1Char('\n'))));
    QVERIFY2(syncs.mid(rename + 1).contains(QStringLiteral("sync ") + kcc),
             qPrintable(syncs.join(QLatin1Char('\n'))));
}

void TestValueStore::toolRefusesBadInput_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("words");

    // Puts one case into one call. The words are parts that the error line must contain, as a rule
    // the input first and then the reason.
    const auto row = [](const char* tag, const QStringList& args, int code,
                        const QStringList& words) { QTest::newRow(tag) << args << code << words; };
    row("no command", {}, 2, {QStringLiteral("(no command)"), QStringLiteral("unknown command")});
    row("unknown command", {QStringLiteral("erase")}, 2,
        {QStringLiteral("erase"), QStringLiteral("unknown command")});
    row("write without value",
        {QStringLiteral("write"), QStringLiteral("k"), QStringLiteral("int")}, 2,
        {QStringLiteral("write"), QStringLiteral("takes <key> <type> <text>")});
    row("write with one too many",
        {QStringLiteral("write"), QStringLiteral("k"), QStringLiteral("int"), QStringLiteral("1"),
         QStringLiteral("2")},
        2, {QStringLiteral("write"), QStringLiteral("takes")});
    row("int not a number",
        {QStringLiteral("write"), QStringLiteral("k"), QStringLiteral("int"),
         QStringLiteral("abc")},
        2, {QStringLiteral("int \"abc\""), QStringLiteral("not a number")});
    // A proper number, but above the largest int, 2147483647. As a longlong it would be accepted.
    row("int too large",
        {QStringLiteral("write"), QStringLiteral("k"), QStringLiteral("int"),
         QStringLiteral("99999999999")},
        2, {QStringLiteral("int \"99999999999\"")});
    row("double not a number",
        {QStringLiteral("write"), QStringLiteral("k"), QStringLiteral("double"),
         QStringLiteral("1.5x")},
        2, {QStringLiteral("double \"1.5x\"")});
    row("bool neither",
        {QStringLiteral("write"), QStringLiteral("k"), QStringLiteral("bool"),
         QStringLiteral("yes")},
        2, {QStringLiteral("bool \"yes\""), QStringLiteral("neither")});
    // 1e400 is above the largest double, about 1.8e308, and has to be refused and not turned into
    // infinity.
    row("json out of range",
        {QStringLiteral("write"), QStringLiteral("k"), QStringLiteral("json"),
         QStringLiteral("[1e400]")},
        2, {QStringLiteral("json \"[1e400]\""), QStringLiteral("JSON")});
    row("json not JSON",
        {QStringLiteral("write"), QStringLiteral("k"), QStringLiteral("json"), QStringLiteral("{")},
        2, {QStringLiteral("json \"{\""), QStringLiteral("JSON")});
    // Good JSON inside the brackets that the tool puts around it, so the count of elements is what
    // has to catch it.
    row("json two values",
        {QStringLiteral("write"), QStringLiteral("k"), QStringLiteral("json"),
         QStringLiteral("1, 2")},
        2, {QStringLiteral("json \"1, 2\"")});
    row("unknown type",
        {QStringLiteral("write"), QStringLiteral("k"), QStringLiteral("float"),
         QStringLiteral("1")},
        2, {QStringLiteral("type \"float\"")});
    row("empty key",
        {QStringLiteral("write"), QStringLiteral(""), QStringLiteral("int"), QStringLiteral("1")},
        2, {QStringLiteral("key \"\""), QStringLiteral("empty")});
    row("read without keys", {QStringLiteral("read")}, 2,
        {QStringLiteral("read"), QStringLiteral("takes <key>")});
    // The first key is good. The second must stop the tool before it prints anything for the
    // first, which the check for an empty stdout shows.
    row("read an empty key", {QStringLiteral("read"), QStringLiteral("a"), QStringLiteral("")}, 2,
        {QStringLiteral("key \"\""), QStringLiteral("empty")});
    row("count not a number",
        {QStringLiteral("writemany"), QStringLiteral("p"), QStringLiteral("ten")}, 2,
        {QStringLiteral("count \"ten\"")});
    // Converts to an int without trouble, so it is the test for a negative number that refuses it.
    row("count negative", {QStringLiteral("writemany"), QStringLiteral("p"), QStringLiteral("-1")},
        2, {QStringLiteral("count \"-1\"")});
    row("shared without tag",
        {QStringLiteral("writeshared"), QStringLiteral("p"), QStringLiteral("3")}, 2,
        {QStringLiteral("writeshared"), QStringLiteral("takes")});
    row("dump with arguments", {QStringLiteral("dump"), QStringLiteral("x")}, 2,
        {QStringLiteral("dump"), QStringLiteral("no arguments")});
}

// Each bad input is one line on stderr that names it and what is wrong,
// with a non-zero exit, before the store is touched at all.
void TestValueStore::toolRefusesBadInput() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, words);
    const std::unique_ptr<QProcess> tool =
        startTool(arguments, QString(), QProcess::SeparateChannels);
    QVERIFY(tool->waitForFinished(30000));
    const QString errors = QString::fromLocal8Bit(tool->readAllStandardError());
    QCOMPARE(tool->exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool->exitCode(), exitCode);
    // One line break means one line, however many things are wrong with the arguments.
    QCOMPARE(errors.count(QLatin1Char('\n')), 1);
    QVERIFY2(errors.startsWith(QLatin1String("kccstoretool: ")), qPrintable(errors));
    for (const QString& word : words)
        QVERIFY2(errors.contains(word), qPrintable(errors));
    QCOMPARE(tool->readAllStandardOutput(), QByteArray());
    // init() makes only the data folder, and the store adds its own folder inside when it is first
    // written. If that is missing, the tool gave up before it touched the store.
    QVERIFY(!QFileInfo::exists(kccFolder()));
}

VDR_TEST_MAIN(TestValueStore)
#include "tst_valuestore.moc"
