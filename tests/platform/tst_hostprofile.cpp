/*
 * Checks the JSON profile that a process shares through hostplatform: access by dotted path,
 * loading from a file and at process start, the data folder taken from it, and use from several
 * threads. The load tests put their files into one temporary folder and compare the whole profile
 * afterwards, so that a change in the wrong place shows as well. Loading at start happens in
 * another process: that test starts a probe program with a profile path in its environment and
 * judges it by its exit code, its stderr and the JSON it prints.
 */
#include "common/testmain.h"
#include "platform/hostplatform.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <vector>

class TestHostProfile : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each data row as well as before each function, so no row sees what
    // an earlier one stored.
    void init() { hostplatform::setProfile(QJsonObject()); }

    void dottedPaths_data();
    void dottedPaths();
    void removeValueKeepsSiblings();
    void loadProfileFailureKeepsProfile_data();
    void loadProfileFailureKeepsProfile();
    void loadProfileReplacesProfile();
    void startupProfile_data();
    void startupProfile();
    void dataDirPrecedence();
    void concurrentAccess();

private:
    QString writeFile(const QString& name, const QByteArray& content);
    QString existingPath(const QString& name) const;
    // One folder for the whole run, so files stay from row to row. A row that needs a missing file
    // must use a name that no other row writes.
    QTemporaryDir m_dir;
};

// Replaces what an earlier row left under that name. The QFile is closed when it goes out of
// scope, so the content is on its way to the system before the caller uses the path.
QString TestHostProfile::writeFile(const QString& name, const QByteArray& content) {
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(content);
    return path;
}

// A name in the test's folder, or a path of the system such as /dev/zero.
QString TestHostProfile::existingPath(const QString& name) const {
    // For "." this gives the folder's own path with "/." at the end, which is still a folder, as
    // the "a folder" row needs.
    return QDir::isAbsolutePath(name) ? name : m_dir.filePath(name);
}

// Bad JSON gives an empty object without complaint, so a typing error in an expected value appears
// as a failed comparison.
static QJsonObject parseObject(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

void TestHostProfile::dottedPaths_data() {
    QTest::addColumn<QString>("setPath");
    QTest::addColumn<QJsonValue>("setTo");
    QTest::addColumn<QString>("readPath");
    QTest::addColumn<QJsonValue>("expected");
    QTest::addColumn<QJsonObject>("profileAfter");

    // The same text that dottedPaths() passes as the default. No row stores it, so getting it back
    // means that the path led nowhere.
    const QJsonValue absent(QStringLiteral("<default>"));
    QTest::newRow("top level") << QStringLiteral("locale") << QJsonValue(QStringLiteral("de_DE"))
                               << QStringLiteral("locale") << QJsonValue(QStringLiteral("de_DE"))
                               << parseObject(R"({"locale":"de_DE"})");
    QTest::newRow("creates the objects on the way")
        << "kcmc.support.Trellis" << QJsonValue(true) << "kcmc.support.Trellis" << QJsonValue(true)
        << parseObject(R"({"kcmc":{"support":{"Trellis":true}}})");
    QTest::newRow("reads an object") << "kcmc.support.Trellis" << QJsonValue(true) << "kcmc.support"
                                     << QJsonValue(parseObject(R"({"Trellis":true})"))
                                     << parseObject(R"({"kcmc":{"support":{"Trellis":true}}})");
    // Dots alone split a path. This one has two levels, and the slash stays inside the second key.
    // The value is the text "TRUE" and must not turn into a bool.
    QTest::newRow("key with a slash")
        << QStringLiteral("configs.Support/enableConflictPrompt")
        << QJsonValue(QStringLiteral("TRUE"))
        << QStringLiteral("configs.Support/enableConflictPrompt")
        << QJsonValue(QStringLiteral("TRUE"))
        << parseObject(R"({"configs":{"Support/enableConflictPrompt":"TRUE"}})");
    QTest::newRow("missing leaf gives the default")
        << QStringLiteral("user.userId") << QJsonValue(QStringLiteral("u1"))
        << QStringLiteral("user.logined") << absent << parseObject(R"({"user":{"userId":"u1"}})");
    // Reading below a string gives the default and leaves the string where it is.
    QTest::newRow("path through a scalar gives the default")
        << QStringLiteral("dataDir") << QJsonValue(QStringLiteral("/tmp/x"))
        << QStringLiteral("dataDir.sub") << absent << parseObject(R"({"dataDir":"/tmp/x"})");
    // QJsonValue() is the JSON null. A key taken for missing would give the default text instead.
    QTest::newRow("stored null is a value, not absence")
        << "configs.k" << QJsonValue(QJsonValue::Null) << "configs.k" << QJsonValue()
        << parseObject(R"({"configs":{"k":null}})");
    QTest::newRow("empty path is ignored") << "" << QJsonValue(1) << "" << absent << QJsonObject();
}

void TestHostProfile::dottedPaths() {
    QFETCH(QString, setPath);
    QFETCH(QJsonValue, setTo);
    QFETCH(QString, readPath);
    QFETCH(QJsonValue, expected);
    QFETCH(QJsonObject, profileAfter);

    hostplatform::setValue(setPath, setTo);
    QCOMPARE(hostplatform::value(readPath, QStringLiteral("<default>")), expected);
    QCOMPARE(hostplatform::profile(), profileAfter);
}

void TestHostProfile::removeValueKeepsSiblings() {
    hostplatform::setProfile(parseObject(R"({"a":{"b":{"c":1,"d":2}},"e":3})"));
    // Removing a.b.c leaves d beside it. The next two paths lead through a number and through a
    // missing key, and neither may change or create anything.
    hostplatform::removeValue(QStringLiteral("a.b.c"));
    hostplatform::removeValue(QStringLiteral("e.f"));
    hostplatform::removeValue(QStringLiteral("x.y"));
    QCOMPARE(hostplatform::profile(), parseObject(R"({"a":{"b":{"d":2}},"e":3})"));
    // Writing below a scalar does replace it: e was 3 and becomes {"f":4}.
    hostplatform::setValue(QStringLiteral("e.f"), 4);
    QCOMPARE(hostplatform::value(QStringLiteral("e")), QJsonValue(parseObject(R"({"f":4})")));
}

// Empty content means that nothing is written and the name is used as it stands, so these rows
// cannot express a file that exists and is empty.
void TestHostProfile::loadProfileFailureKeepsProfile_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("problem");

    QTest::newRow("missing file") << "absent.json" << QByteArray() << "does not exist";
    // Counted from 0, the quote that opens "x" is at 16, where a comma or a closing brace had to
    // come. The reported offset 17 is just behind it.
    QTest::newRow("malformed") << "broken.json" << QByteArray(R"({"locale": "de" "x": 1})")
                               << "parse error at offset 17";
    QTest::newRow("not an object") << "array.json" << QByteArray("[1, 2]") << "not a JSON object";
    // 2000 arrays inside each other are well-formed, but QJsonDocument stops at 1024 levels.
    QTest::newRow("too deep") << "deep.json" << QByteArray(2000, '[') + QByteArray(2000, ']')
                              << "too deeply nested";
    // Whitespace around a valid object: only the size is wrong.
    QTest::newRow("larger than a profile")
        << "large.json" << QByteArray(4 * 1024 * 1024, ' ') + "{}"
        << "larger than 4 MiB";
    // A device has no length to ask for and this one never ends, so the row can pass only if the
    // reading itself stops at the limit.
    QTest::newRow("endless device") << "/dev/zero" << QByteArray() << "larger than 4 MiB";
    QTest::newRow("a folder") << "." << QByteArray() << "a folder, not a file";
}

void TestHostProfile::loadProfileFailureKeepsProfile() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);

    const QString path = content.isEmpty() ? existingPath(fileName) : writeFile(fileName, content);
    // Without a value in the profile, one that was emptied by the failed load would look the same
    // as one left alone.
    hostplatform::setValue(QStringLiteral("locale"), QStringLiteral("fr_FR"));

    QString error;
    QVERIFY(!hostplatform::loadProfile(path, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    QVERIFY2(error.contains(problem), qPrintable(error));
    QCOMPARE(hostplatform::profile(), parseObject(R"({"locale":"fr_FR"})"));
}

void TestHostProfile::loadProfileReplacesProfile() {
    hostplatform::setValue(QStringLiteral("locale"), QStringLiteral("fr_FR"));
    const QString path = writeFile(QStringLiteral("good.json"), R"({"user":{"logined":true}})");
    QString error;
    QVERIFY(hostplatform::loadProfile(path, &error));
    QVERIFY(error.isEmpty());
    // The locale set above is gone: loading replaces the profile and does not merge into it.
    QCOMPARE(hostplatform::profile(), parseObject(R"({"user":{"logined":true}})"));
}

// An empty message marks the good start, for which the probe must print nothing at all on stderr.
void TestHostProfile::startupProfile_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QJsonValue>("probe");

    QTest::newRow("valid") << "start.json" << QByteArray(R"({"probe": [1, "two"]})") << QString()
                           << QJsonValue(QJsonArray{1, QStringLiteral("two")});
    QTest::newRow("missing") << "nothing-here.json" << QByteArray() << "does not exist"
                             << QJsonValue();
    QTest::newRow("malformed") << "start-broken.json" << QByteArray("{\"probe\": tru}")
                               << "JSON parse error at offset" << QJsonValue();
    QTest::newRow("endless device")
        << "/dev/zero" << QByteArray() << "larger than 4 MiB" << QJsonValue();
}

// A host process started with a bad profile reports it and runs on defaults.
void TestHostProfile::startupProfile() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(QJsonValue, probe);

    const QString path = content.isEmpty() ? existingPath(fileName) : writeFile(fileName, content);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOST_PLATFORM_PROFILE"), path);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(PROFILE_PROBE_PATH), QStringList());
    // The time limit also catches a probe that goes on reading /dev/zero.
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    const QString stderrText = QString::fromLocal8Bit(process.readAllStandardError());
    if (message.isEmpty()) {
        QCOMPARE(stderrText, QString());
    } else {
        QVERIFY2(stderrText.contains(path), qPrintable(stderrText));
        QVERIFY2(stderrText.contains(message), qPrintable(stderrText));
    }
    const QJsonObject answer = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    // A missing key would give an undefined value, which is not equal to null. The rows that
    // expect QJsonValue() therefore need the probe to print an explicit null.
    QCOMPARE(answer.value(QStringLiteral("probe")), probe);
    if (!message.isEmpty())
        QCOMPARE(answer.value(QStringLiteral("profile")), QJsonValue(QJsonObject()));
}

void TestHostProfile::dataDirPrecedence() {
    // init() has just emptied the profile, so no configured folder competes with the environment
    // here.
    const QString fromEnvironment = qEnvironmentVariable("HOST_PLATFORM_DATA_DIR");
    QVERIFY2(!fromEnvironment.isEmpty(), "the test runs with HOST_PLATFORM_DATA_DIR set");
    QCOMPARE(hostplatform::dataDir(), QDir(fromEnvironment).absolutePath());

    // Neither of the two levels exists yet, so the isDir() check shows that asking for the folder
    // also makes it, parents included.
    const QString configured = m_dir.filePath(QStringLiteral("configured/data"));
    hostplatform::setValue(QStringLiteral("dataDir"), configured);
    QCOMPARE(hostplatform::dataDir(), configured);
    QVERIFY(QFileInfo(configured).isDir());
}

// Readers and writers on several threads at once: nothing written is lost.
void TestHostProfile::concurrentAccess() {
    constexpr int threads = 4;
    constexpr int writesPerThread = 200;
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value, because the loop variable moves on while the thread runs.
        workers.emplace_back(QThread::create([t] {
            for (int i = 0; i < writesPerThread; ++i) {
                // The threads write below different t<n>, but all of these hang in the one
                // "threads" object. Changes made without a lock would drop a neighbour's keys, and
                // 4 times 200 must remain.
                hostplatform::setValue(QStringLiteral("threads.t%1.k%2").arg(t).arg(i), i);
                // Reads the branch that the next thread is filling: thread 3 reads t0, since (3 +
                // 1) % 4 is 0.
                hostplatform::value(QStringLiteral("threads.t%1").arg((t + 1) % threads));
            }
        }));
        workers.back()->start();
    }
    for (auto& worker : workers)
        QVERIFY(worker->wait(60000));

    const QJsonObject all = hostplatform::value(QStringLiteral("threads")).toObject();
    QCOMPARE(all.size(), threads);
    for (int t = 0; t < threads; ++t) {
        const QJsonObject written = all.value(QStringLiteral("t%1").arg(t)).toObject();
        // The exact size shows a key lost anywhere in the run, even when the last one, k199, is
        // there.
        QCOMPARE(written.size(), writesPerThread);
        QCOMPARE(written.value(QStringLiteral("k%1").arg(writesPerThread - 1)).toInt(),
                 writesPerThread - 1);
    }
}

VDR_TEST_MAIN(TestHostProfile)
#include "tst_hostprofile.moc"
