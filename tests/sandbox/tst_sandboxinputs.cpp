// The sandbox and the host-profile probe, run as a user runs them, with every
// kind of bad input: each is refused with one line on stderr naming the input
// and what is wrong, and a non-zero exit, before anything is played or written.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

// Each row starts a real process through run() and judges it from outside: exit code, output
// streams and the files left behind. Rows are written with the placeholders {input} and {tmp},
// because the temporary folder is made anew for each run; expand() fills them in.
class TestSandboxInputs : public QObject {
    Q_OBJECT

private slots:
    void badInputStopsBeforeAnyWork_data();
    void badInputStopsBeforeAnyWork();
    void inputsAtTheLimitsArePlayed_data();
    void inputsAtTheLimitsArePlayed();

private:
    struct Run {
        // The defaults describe a failed run, so a process that never finished cannot pass the
        // NormalExit check.
        int exitCode = -1;
        QProcess::ExitStatus status = QProcess::CrashExit;
        QString out;
        QString err;
    };
    Run run(const QString& tool, const QStringList& arguments, const QByteArray& input,
            const QStringList& environment);
    QString expand(QString text) const;
    QStringList writtenUnder(const QString& folder) const;

    // Replaced by each run() and kept until the next one, so a test can still inspect what the
    // process wrote. expand() and the checks read it, so run() has to come first.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Qt warns on stderr without one; the rows count the lines there.
    QTemporaryDir m_runtimeDir;
};

namespace {

// Table columns shared by both tests.
void addColumns() {
    // A row streams its values in exactly this order and with these types; a new column means
    // changing row() and the rows written out by hand.
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("words");
}

// A headless story from {input}; the run's working folder is {tmp}, so its
// pictures would go to {tmp}/sandbox-output.
QStringList story(const QStringList& more = QStringList()) {
    return QStringList{QStringLiteral("--headless"), QStringLiteral("--no-gallery"),
                       QStringLiteral("--scenario"), QStringLiteral("{input}")} +
           more;
}

// The default story, headless.
QStringList headlessDefault(const QStringList& more) {
    return QStringList{QStringLiteral("--headless"), QStringLiteral("--no-gallery")} + more;
}

const QByteArray openW1 = R"({"call":"openWindow","window":"w1","path":"C:/Docs/A.docx"})"
                          "\n";

// Fixes what the bad-input rows share: the sandbox as tool and exit code 2. The words come before
// the environment here, unlike in the columns, so that the environment can be left out.
void row(const char* name, const QStringList& arguments, const QByteArray& input,
         const QStringList& words, const QStringList& environment = QStringList()) {
    QTest::newRow(name) << QStringLiteral("sandbox") << arguments << input << environment << 2
                        << words;
}

} // namespace

// {input} always becomes a path, even when the row gave no input and no such file exists. The text
// is taken by value because replace() works in place.
QString TestSandboxInputs::expand(QString text) const {
    text.replace(QStringLiteral("{input}"), m_dir->filePath(QStringLiteral("input")));
    return text.replace(QStringLiteral("{tmp}"), m_dir->path());
}

TestSandboxInputs::Run TestSandboxInputs::run(const QString& tool, const QStringList& arguments,
                                              const QByteArray& input,
                                              const QStringList& environment) {
    m_dir = std::make_unique<QTemporaryDir>();
    // A null array means no input file at all, while an empty but non-null one would still create
    // an empty file.
    if (!input.isNull()) {
        QFile file(m_dir->filePath(QStringLiteral("input")));
        // The content is expanded as well, so a profile can name a path below itself, as the "data
        // folder under a file" row does. Leaving this block closes the file, so its content is on
        // disk before the process starts.
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(expand(QString::fromUtf8(input)).toUtf8()) < 0)
            qFatal("cannot write the row's input");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Emptied so that a profile set in the caller's shell does not change the results.
    env.insert(QStringLiteral("HOST_PLATFORM_PROFILE"), QString());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeDir.path());
    env.insert(QStringLiteral("HOST_PLATFORM_DATA_DIR"), m_dir->filePath(QStringLiteral("data")));
    // The row's own variables go in last and so replace the defaults above, such as
    // HOST_PLATFORM_DATA_DIR.
    for (const QString& pair : environment) {
        // Splits at the first "=", so a value may hold more of them. The value is expanded, the
        // name is not.
        const int eq = pair.indexOf(QLatin1Char('='));
        env.insert(pair.left(eq), expand(pair.mid(eq + 1)));
    }
    QStringList args;
    for (const QString& a : arguments)
        args << expand(a);
    QProcess process;
    process.setProcessEnvironment(env);
    // Relative paths, such as the default picture folder, then land where writtenUnder() looks.
    process.setWorkingDirectory(m_dir->path());
    // Any tool name other than "sandbox" runs the probe.
    process.start(tool == QLatin1String("sandbox") ? QStringLiteral(SANDBOX_PATH)
                                                   : QStringLiteral(PROFILE_PROBE_PATH),
                  args);
    Run r;
    // Two minutes at most, so a hang fails the row and not the whole suite. The second wait lets
    // the killed process end before its object is destroyed, and the caller gets the failing
    // defaults.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return r;
    }
    r.exitCode = process.exitCode();
    r.status = process.exitStatus();
    r.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(process.readAllStandardError());
    return r;
}

// The names of the files and folders under folder (the probe file a check
// makes is gone again).
QStringList TestSandboxInputs::writtenUnder(const QString& folder) const {
    // Collects bare names, not paths, with a folder listed before its content. Hidden entries
    // count too, so a stray dot file does not go unnoticed.
    QStringList found;
    QDir dir(folder);
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        found << info.fileName();
        if (info.isDir())
            found << writtenUnder(info.filePath());
    }
    return found;
}

void TestSandboxInputs::badInputStopsBeforeAnyWork_data() {
    addColumns();
    // A null array: these rows get no input file.
    const QByteArray none;

    // The host profile named on the command line.
    row("profile missing",
        headlessDefault({QStringLiteral("--profile"), QStringLiteral("{tmp}/absent.json")}), none,
        {QStringLiteral("absent.json"), QStringLiteral("does not exist")});
    row("profile malformed",
        headlessDefault({QStringLiteral("--profile"), QStringLiteral("{input}")}), R"({"a": tru})",
        {QStringLiteral("input"), QStringLiteral("JSON parse error at offset")});
    // The brackets balance, so depth is the only thing wrong with these 5000 nested arrays.
    row("profile too deep",
        headlessDefault({QStringLiteral("--profile"), QStringLiteral("{input}")}),
        QByteArray(5000, '[') + QByteArray(5000, ']'),
        {QStringLiteral("input"), QStringLiteral("too deeply nested")});
    row("profile not an object",
        headlessDefault({QStringLiteral("--profile"), QStringLiteral("{input}")}), "[1, 2]",
        {QStringLiteral("input"), QStringLiteral("not a JSON object")});
    // This device never ends, so the limit has to act while reading; waiting for the end of the
    // file would hang the run.
    row("profile endless",
        headlessDefault({QStringLiteral("--profile"), QStringLiteral("/dev/zero")}), none,
        {QStringLiteral("/dev/zero"), QStringLiteral("larger than 4 MiB")});
    row("profile a folder", headlessDefault({QStringLiteral("--profile"), QStringLiteral("{tmp}")}),
        none, {QStringLiteral("host profile"), QStringLiteral("a folder")});

    // Numbers of the story: JSON numbers are doubles, the player's are ints.
    row("wait of 1e12 ms", story(), openW1 + R"({"call":"wait","ms":1e12})",
        {QStringLiteral("input: line 2:"),
         QStringLiteral("\"ms\" must be a whole number from 0 to 86400000")});
    // Above 2147483647, the largest 32-bit int, so the range has to be checked on the double,
    // before any conversion. The upper limit of 86400000 ms is 24 hours.
    row("wait of 3000000000 ms", story(), R"({"call":"wait","ms":3000000000})",
        {QStringLiteral("input: line 1:"),
         QStringLiteral("\"ms\" must be a whole number from 0 to 86400000")});
    row("wait of 2500.5 ms", story(),
        "# half a millisecond\n"
        R"({"call":"wait","ms":2500.5})",
        {QStringLiteral("input: line 2:"),
         QStringLiteral("\"ms\" must be a whole number from 0 to 86400000")});
    // Both sizes are wrong here, but just one line is allowed on stderr; the expected one names
    // the width.
    row("resize to 300.5 x 1e10", story(),
        openW1 + R"({"call":"resize","window":"w1","width":300.5,"height":1e10})",
        {QStringLiteral("input: line 2:"),
         QStringLiteral("\"width\" must be a whole number from 1 to 16384")});
    row("resize to -100 x -5", story(),
        openW1 + R"({"call":"resize","window":"w1","width":-100,"height":-5})",
        {QStringLiteral("input: line 2:"),
         QStringLiteral("\"width\" must be a whole number from 1 to 16384")});
    // With a valid width the height has to be caught by its own check.
    row("resize to 300 x 1e10", story(),
        openW1 + R"({"call":"resize","window":"w1","width":300,"height":1e10})",
        {QStringLiteral("input: line 2:"),
         QStringLiteral("\"height\" must be a whole number from 1 to 16384")});

    // "inf" and "1e308" parse as numbers but exceed 100. "nan" compares false with everything, so
    // a check that merely asks for "too small" or "too large" would let it through.
    for (const char* speed : {"-1", "abc", "0", "inf", "1e308", "nan", " "}) {
        const QByteArray name = QByteArray("speed ") + (qstrcmp(speed, " ") ? speed : "blank");
        // The "--speed=" form keeps "-1" attached to its option; on its own it could be read as
        // another option.
        row(name.constData(),
            headlessDefault({QStringLiteral("--speed=%1").arg(QLatin1String(speed))}), none,
            {QStringLiteral("--speed \"%1\": must be a number above 0 and at most 100")
                 .arg(QLatin1String(speed))});
    }

    // The data folder, wherever it is named.
    row("data folder is a file", headlessDefault({}), "x",
        {QStringLiteral("data folder"), QStringLiteral("input"),
         QStringLiteral("from HOST_PLATFORM_DATA_DIR"), QStringLiteral("is a file, not a folder")},
        {QStringLiteral("HOST_PLATFORM_DATA_DIR={input}")});
    // The input file is both the profile and the obstacle, since its dataDir lies below itself.
    // run() also sets HOST_PLATFORM_DATA_DIR, so the expected text shows that the profile's folder
    // takes precedence.
    row("data folder under a file",
        headlessDefault({QStringLiteral("--profile"), QStringLiteral("{input}")}),
        R"({"dataDir": "{input}/data"})",
        {QStringLiteral("data folder"), QStringLiteral("from the host profile's \"dataDir\""),
         QStringLiteral("input\" is a file, not a folder")});
    // Replaces the usual data folder, so the refusal comes from the folder named here.
    row("data folder read-only", headlessDefault({}), none,
        {QStringLiteral("data folder \"/sys\""), QStringLiteral("cannot be written"),
         QStringLiteral("Permission denied")},
        {QStringLiteral("HOST_PLATFORM_DATA_DIR=/sys")});

    row("record under a file",
        headlessDefault({QStringLiteral("--record"), QStringLiteral("{input}/pushes.jsonl")}), "x",
        {QStringLiteral("--record"), QStringLiteral("pushes.jsonl"),
         QStringLiteral("is a file, not a folder")});
    row("record into a folder",
        headlessDefault({QStringLiteral("--record"), QStringLiteral("{tmp}")}), none,
        {QStringLiteral("--record"), QStringLiteral("is a folder, not a file")});
    row("record read-only",
        headlessDefault({QStringLiteral("--record"), QStringLiteral("/sys/pushes.jsonl")}), none,
        {QStringLiteral("--record \"/sys/pushes.jsonl\""), QStringLiteral("Permission denied")});

    // The same window on the same document is accepted, as the limits test shows; a second path is
    // what makes this an error. The message has to name both documents and the line of the first
    // opening.
    row("window reopened on another document", story(),
        openW1 + R"({"call":"openWindow","window":"w1","path":"C:/Docs/B.docx"})",
        {QStringLiteral("input: line 2:"),
         QStringLiteral("window \"w1\" was opened on \"C:/Docs/A.docx\" at line 1"),
         QStringLiteral("C:/Docs/B.docx")});
    // In a raw string the escape reaches the file as written, so it is the JSON parser that turns
    // it into a NUL; a real NUL byte in the file would be a different case.
    row("screenshot name with a NUL", story(),
        openW1 + R"({"call":"screenshot","name":"a\u0000b"})",
        {QStringLiteral("input: line 2:"),
         QStringLiteral("\"name\" must not hold control characters (it holds U+0000)")});
    row("screenshot name with a tab", story(), openW1 + R"({"call":"screenshot","name":"a\tb"})",
        {QStringLiteral("input: line 2:"), QStringLiteral("(it holds U+0009)")});

    row("output is a file",
        headlessDefault({QStringLiteral("--output"), QStringLiteral("{input}")}), "x",
        {QStringLiteral("--output"), QStringLiteral("input"),
         QStringLiteral("is a file, not a folder")});
    // The folder does not exist, so the message has to name the parent in which it could not be
    // made.
    row("output read-only",
        headlessDefault({QStringLiteral("--output"), QStringLiteral("/sys/out")}), none,
        {QStringLiteral("--output \"/sys/out\""), QStringLiteral("cannot be made in \"/sys\""),
         QStringLiteral("Permission denied")});
    // The gallery rows spell out their arguments because headlessDefault() adds --no-gallery.
    row("gallery under a file", {QStringLiteral("--gallery"), QStringLiteral("{input}/sheet.png")},
        "x",
        {QStringLiteral("--gallery"), QStringLiteral("sheet.png"),
         QStringLiteral("is a file, not a folder")});
    row("gallery read-only", {QStringLiteral("--gallery"), QStringLiteral("/sys/sheet.png")}, none,
        {QStringLiteral("--gallery \"/sys/sheet.png\""), QStringLiteral("Permission denied")});

    // Like the endless profile, but stories have a higher limit: 16 MiB against 4.
    row("story endless",
        headlessDefault({QStringLiteral("--scenario"), QStringLiteral("/dev/zero")}), none,
        {QStringLiteral("/dev/zero"), QStringLiteral("larger than 16 MiB")});
    row("story a folder", headlessDefault({QStringLiteral("--scenario"), QStringLiteral("{tmp}")}),
        none, {QStringLiteral("cannot read"), QStringLiteral("a folder")});
    // An option given an empty value would fall back to its default without
    // a word (no pictures at all for --output).
    for (const char* option : {"output", "profile", "scenario", "record", "gallery", "speed"}) {
        const QByteArray name = QByteArray("empty --") + option;
        row(name.constData(), headlessDefault({QStringLiteral("--%1=").arg(QLatin1String(option))}),
            none, {QStringLiteral("--%1 was given an empty value").arg(QLatin1String(option))});
    }
    row("stray argument", headlessDefault({QStringLiteral("story.jsonl")}), none,
        {QStringLiteral("unexpected argument \"story.jsonl\"")});

    // Written out in full because row() always names the sandbox. The input is a valid empty
    // profile, so the argument itself is the only thing to refuse.
    QTest::newRow("probe given arguments")
        << QStringLiteral("probe")
        << QStringList{QStringLiteral("--profile"), QStringLiteral("{input}")} << QByteArray("{}")
        << QStringList() << 2
        << QStringList{QStringLiteral("hostprofileprobe:"),
                       QStringLiteral("unexpected argument \"--profile\""),
                       QStringLiteral("HOST_PLATFORM_PROFILE")};
}

void TestSandboxInputs::badInputStopsBeforeAnyWork() {
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, environment);
    QFETCH(int, exitCode);
    QFETCH(QStringList, words);

    const Run r = run(tool, arguments, input, environment);
    // Checked before the exit code, which means nothing after a crash or a timeout.
    QCOMPARE(r.status, QProcess::NormalExit);
    QVERIFY2(r.exitCode == exitCode,
             qPrintable(QStringLiteral("exit %1\nstderr: %2").arg(r.exitCode).arg(r.err)));
    // Exactly one newline, and that at the very end, means exactly one complete line.
    QVERIFY2(r.err.endsWith(QLatin1Char('\n')) && r.err.count(QLatin1Char('\n')) == 1,
             qPrintable(QStringLiteral("not one line on stderr:\n%1").arg(r.err)));
    const QString prefix = tool == QLatin1String("sandbox") ? QStringLiteral("sandbox: ")
                                                            : QStringLiteral("hostprofileprobe: ");
    QVERIFY2(r.err.startsWith(prefix), qPrintable(r.err));
    for (const QString& word : words)
        QVERIFY2(r.err.contains(expand(word)),
                 qPrintable(QStringLiteral("\"%1\" not in: %2").arg(expand(word), r.err)));
    QVERIFY2(r.out.isEmpty(), qPrintable(QStringLiteral("work started:\n%1").arg(r.out)));
    // Nothing but the row's input and an empty data folder: no pictures, no
    // logs, no settings.
    QStringList written = writtenUnder(m_dir->path());
    // The data folder may exist, but removing its name does not hide its content: a file inside it
    // is listed under its own name and fails the comparison below.
    written.removeAll(QStringLiteral("input"));
    written.removeAll(QStringLiteral("data"));
    QCOMPARE(written, QStringList());
}

void TestSandboxInputs::inputsAtTheLimitsArePlayed_data() {
    addColumns();
    // Seven steps in all, the count the test looks for. They include a second opening of the same
    // document, both ends of the wait range, 1 and 16384 as sizes, and 1.2e2, which is the whole
    // number 120 despite its spelling.
    const QByteArray limits = openW1 +
                              R"({"call":"openWindow","window":"w1","path":"C:/Docs/A.docx"})"
                              "\n"
                              R"({"call":"wait","ms":86400000})"
                              "\n"
                              R"({"call":"wait","ms":0})"
                              "\n"
                              R"({"call":"resize","window":"w1","width":1,"height":16384})"
                              "\n"
                              R"({"call":"resize","window":"w1","width":640,"height":1.2e2})"
                              "\n"
                              R"({"call":"screenshot","name":"limits"})"
                              "\n";
    // The wait is a full day, but run() allows two minutes, so the row also shows that a headless
    // story does not sit through its waits. The recording goes into folders that do not exist yet,
    // which must not be refused.
    QTest::newRow("largest wait at the smallest speed, sizes at the ends")
        << QStringLiteral("sandbox")
        << story({QStringLiteral("--speed"), QStringLiteral("1e-9"), QStringLiteral("--record"),
                  QStringLiteral("{tmp}/new/folder/pushes.jsonl")})
        << limits << QStringList() << 0
        << QStringList{QStringLiteral("steps played:     7"),
                       QStringLiteral("sandbox-output/limits.png")};
    // None of the three folder levels exists beforehand; a missing data folder is accepted where a
    // file in its place is refused.
    QTest::newRow("largest speed, data folder made on the way")
        << QStringLiteral("sandbox") << story({QStringLiteral("--speed"), QStringLiteral("100")})
        << openW1 << QStringList{QStringLiteral("HOST_PLATFORM_DATA_DIR={tmp}/not/yet/there")} << 0
        << QStringList{QStringLiteral("steps played:     1")};
}

// The limits themselves are taken: the checks refuse nothing a story may hold.
void TestSandboxInputs::inputsAtTheLimitsArePlayed() {
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, environment);
    QFETCH(int, exitCode);
    QFETCH(QStringList, words);

    const Run r = run(tool, arguments, input, environment);
    QCOMPARE(r.status, QProcess::NormalExit);
    QVERIFY2(
        r.exitCode == exitCode,
        qPrintable(
            QStringLiteral("exit %1\nstderr: %2\nstdout: %3").arg(r.exitCode).arg(r.err, r.out)));
    // These words are looked for on stdout, the reverse of the bad-input test, where stdout has to
    // stay empty.
    for (const QString& word : words)
        QVERIFY2(r.out.contains(word), qPrintable(r.out));
    // Checks the report as well as the exit code, so a failure that is only printed is caught too.
    QVERIFY(!r.out.contains(QLatin1String("FAILED")));
}

// The test process itself shows no window and needs no GUI application; the tools it starts get
// the offscreen platform from run().
QTEST_GUILESS_MAIN(TestSandboxInputs)
#include "tst_sandboxinputs.moc"
