/*
 * Compares what the host services keep in memory with what they write below the data directory:
 * log lines, events and settings. A test calls the service, reads the journal through hostplatform
 * and then reads the file back, mostly through fileLines(). The journals and the directory are
 * shared by all tests in the process, so init() clears them first, and the exact counts checked
 * here depend on that clean start.
 */
#include "common/testmain.h"
#include "platform/hostplatform.h"

#include <kcoreapplication.h>
#include <kdcinfoc.h>
#include <kvexcloudsettings.h>
#include <kxlogger.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <memory>
#include <vector>

class TestHostJournals : public QObject {
    Q_OBJECT

private slots:
    void init();

    void loggerWritesFileAndJournal();
    void loggerFromSeveralThreads();
    void loggerTagStaysInLogsFolder_data();
    void loggerTagStaysInLogsFolder();
    void dcEventFileMatchesJournal();
    void dcInstanceFollowsApplication();
    void cloudSettingsPersistInDataDir();

private:
    static QList<QByteArray> fileLines(const QString& relativePath);
};

// The files have to go along with the journals: log lines left by an earlier test or run would
// break checks such as one line per file. The profile is reset too, because
// dcInstanceFollowsApplication() changes it.
void TestHostJournals::init() {
    hostplatform::setProfile(QJsonObject());
    hostplatform::clearLogJournal();
    hostplatform::clearDcJournal();
    QDir(hostplatform::dataDir()).removeRecursively();
}

// A file that cannot be opened gives an empty list, so a missing file shows up as a wrong line
// count in the caller. Callers therefore check the size before they index.
QList<QByteArray> TestHostJournals::fileLines(const QString& relativePath) {
    QFile file(QDir(hostplatform::dataDir()).filePath(relativePath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    // Splitting text that ends in a newline leaves an empty last piece: "a\nb\n" gives "a", "b"
    // and "". Just that piece is dropped, so blank lines elsewhere still count.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TestHostJournals::loggerWritesFileAndJournal() {
    // The lower bound lies one millisecond early, which leaves room for a stamp cut to whole
    // milliseconds.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    KxLogger::writeInfo(QStringLiteral("virededurerozu"), QStringLiteral("[where]what=1"));
    KxLogger::writeInfo(QStringLiteral("other"), QStringLiteral("second line"));

    const QList<hostplatform::LogLine> journal = hostplatform::logJournal();
    QCOMPARE(journal.size(), 2);
    QCOMPARE(journal.at(0).tag, QStringLiteral("virededurerozu"));
    QCOMPARE(journal.at(0).text, QStringLiteral("[where]what=1"));
    QCOMPARE(journal.at(1).tag, QStringLiteral("other"));

    // The journal holds both writes in one sequence, while on disk each tag has its own file. Two
    // writes therefore give two journal entries but one line in each file.
    const QList<QByteArray> lines = fileLines(QStringLiteral("logs/virededurerozu.log"));
    QCOMPARE(lines.size(), 1);
    // A line is the time stamp, one space, then the text. The ISO stamp contains no space, so the
    // first one ends it even if the text has more.
    const int space = lines.at(0).indexOf(' ');
    const QDateTime stamp =
        QDateTime::fromString(QString::fromUtf8(lines.at(0).left(space)), Qt::ISODateWithMs);
    QVERIFY2(stamp.isValid(), lines.at(0).constData());
    QVERIFY(stamp >= before && stamp <= QDateTime::currentDateTime());
    QCOMPARE(lines.at(0).mid(space + 1), QByteArray("[where]what=1"));
    QCOMPARE(fileLines(QStringLiteral("logs/other.log")).size(), 1);
}

void TestHostJournals::loggerTagStaysInLogsFolder_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("file");
    // Slashes and backslashes become underscores, and a name with a leading dot gets an underscore
    // in front: "../escape" turns into ".._escape" and then "_.._escape". An empty tag becomes
    // "_".
    QTest::newRow("parent folder") << "../escape"
                                   << "logs/_.._escape.log";
    QTest::newRow("absolute") << "/tmp/x"
                              << "logs/_tmp_x.log";
    QTest::newRow("backslash") << "a\\b"
                               << "logs/a_b.log";
    QTest::newRow("hidden") << ".x"
                            << "logs/_.x.log";
    QTest::newRow("empty") << ""
                           << "logs/_.log";
}

// A tag is a name inside the logs folder, whatever characters it holds.
void TestHostJournals::loggerTagStaysInLogsFolder() {
    QFETCH(QString, tag);
    QFETCH(QString, file);
    KxLogger::writeInfo(tag, QStringLiteral("line"));
    QCOMPARE(fileLines(file).size(), 1);
    QVERIFY(fileLines(file).at(0).endsWith(" line"));
    // Lists files lying directly in the data directory, without entering subfolders. An unchanged
    // "../escape" would leave its file right here, one level above the logs folder.
    const QStringList outside =
        QDir(hostplatform::dataDir()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    QCOMPARE(outside, QStringList());
    // The cleaning applies to the file name; the journal must keep the tag as it was passed.
    QCOMPARE(hostplatform::logJournal().last().tag, tag);
}

// Lines written at the same time from several threads stay whole.
void TestHostJournals::loggerFromSeveralThreads() {
    constexpr int threads = 4;
    constexpr int linesPerThread = 250;
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 0; t < threads; ++t) {
        // The thread number is captured by value because the loop goes on changing t while the
        // threads run.
        workers.emplace_back(QThread::create([t] {
            for (int i = 0; i < linesPerThread; ++i)
                KxLogger::writeInfo(QStringLiteral("mt"),
                                    QStringLiteral("thread=%1, line=%2").arg(t).arg(i));
        }));
        workers.back()->start();
    }
    // All threads must have finished before the journal and the file are read, or the counts could
    // fall short. wait() returns false after 60 seconds, which fails the test.
    for (auto& worker : workers)
        QVERIFY(worker->wait(60000));

    QCOMPARE(hostplatform::logJournal().size(), threads * linesPerThread);
    const QList<QByteArray> lines = fileLines(QStringLiteral("logs/mt.log"));
    QCOMPARE(lines.size(), threads * linesPerThread);
    // The stamp is removed before a text goes into the set, so a line written twice counts once. 4
    // * 250 = 1000 lines and 1000 different texts together mean that none was lost, doubled or
    // mixed with another.
    QSet<QByteArray> seen;
    for (const QByteArray& line : lines) {
        const QByteArray text = line.mid(line.indexOf(' ') + 1);
        QVERIFY2(text.startsWith("thread="), line.constData());
        seen.insert(text);
    }
    QCOMPARE(seen.size(), threads * linesPerThread);
}

// Posts two events with different arguments, so that swapped or dropped fields show: the 7 and 3
// of the second must come back as appId and flags.
void TestHostJournals::dcEventFileMatchesJournal() {
    KDcInfoC* dc = KDcInfoC::instance();
    QVERIFY(dc);
    const QHash<QString, QString> params{{QStringLiteral("status"), QStringLiteral("synced")},
                                         {QStringLiteral("btntype"), QStringLiteral("1")}};
    dc->postGeneralEvent(QStringLiteral("evt_one"), params, 0, 0, KDcProbabilityAlways, true);
    dc->postGeneralEvent(QStringLiteral("evt_two"), {}, 7, 3, KDcProbabilityNone, false);

    const QList<hostplatform::DcEvent> journal = hostplatform::dcJournal();
    const QList<QByteArray> lines = fileLines(QStringLiteral("dc/events.jsonl"));
    QCOMPARE(journal.size(), 2);
    QCOMPARE(lines.size(), 2);

    QCOMPARE(journal.at(0).name, QStringLiteral("evt_one"));
    QCOMPARE(journal.at(0).params, params);
    QCOMPARE(journal.at(0).probability, int(KDcProbabilityAlways));
    QVERIFY(journal.at(0).immediately);
    QCOMPARE(journal.at(1).appId, 7u);
    QCOMPARE(journal.at(1).flags, 3u);

    // Line i is compared with journal entry i, so the file must hold one JSON object per line in
    // posting order.
    for (int i = 0; i < journal.size(); ++i) {
        const QJsonObject event = QJsonDocument::fromJson(lines.at(i)).object();
        QCOMPARE(event.value(QStringLiteral("name")).toString(), journal.at(i).name);
        QHash<QString, QString> fileParams;
        const QJsonObject p = event.value(QStringLiteral("params")).toObject();
        // toString() gives an empty string for a JSON value that is not a string, so a parameter
        // written as a number would fail the comparison.
        for (auto it = p.begin(); it != p.end(); ++it)
            fileParams.insert(it.key(), it.value().toString());
        QCOMPARE(fileParams, journal.at(i).params);
        // Both times must be equal to the millisecond, so the file and the journal need the same
        // clock reading.
        QCOMPARE(QDateTime::fromString(event.value(QStringLiteral("time")).toString(),
                                       Qt::ISODateWithMs),
                 journal.at(i).time);
    }
}

// The instance is fetched once while it is available and again after the profile turns it off. A
// pointer remembered from the first call would fail here: both ways of asking must follow the
// profile at once.
void TestHostJournals::dcInstanceFollowsApplication() {
    KCoreApplication* app = KCoreApplication::hostInstance();
    QVERIFY(app);
    QCOMPARE(KDcInfoC::instance(), app->getDcInfo());
    hostplatform::setValue(QStringLiteral("application.dcInfo"), false);
    QCOMPARE(KDcInfoC::instance(), nullptr);
    QCOMPARE(app->getDcInfo(), nullptr);
}

void TestHostJournals::cloudSettingsPersistInDataDir() {
    QCOMPARE(QFileInfo(krt::KVEXCloudSettings::filePath()).absolutePath(), hostplatform::dataDir());
    {
        // The block destroys this object before the file is looked for, so the value has to reach
        // the disk by then. The second object is built with another constructor and reads the same
        // value by its full path, which shows that nested groups join with slashes and that both
        // constructors lead to the same store.
        krt::KVEXCloudSettings settings;
        settings.beginGroup(QStringLiteral("usercenter"));
        settings.beginGroup(QStringLiteral("zizuredarazar"));
        settings.setValue(QStringLiteral("fileStateBtnDisplayType"), 2);
    }
    QVERIFY(QFileInfo::exists(
        QDir(hostplatform::dataDir()).filePath(QStringLiteral("cloudsettings.ini"))));
    krt::KVEXCloudSettings settings(QSettings::UserScope);
    QCOMPARE(
        settings.value(QStringLiteral("usercenter/zizuredarazar/fileStateBtnDisplayType")).toInt(),
        2);
}

VDR_TEST_MAIN(TestHostJournals)
#include "tst_hostjournals.moc"
