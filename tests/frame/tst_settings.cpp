/*
 * Exercises the display-type and log settings, the log writer with its escaping and cutting of
 * values, and the click telemetry. A test usually puts a value into the cloud settings with
 * storeSetting, calls the function, and compares the return value or what the hostplatform
 * journals recorded. Some settings are remembered after their first read, so init() drops the
 * remembered values along with the stores and journals, and a test must store its setting before
 * the first call that reads it.
 */
#include "common/testmain.h"
#include "platform/hostplatform.h"

#include "frame/logging.h"
#include "frame/settings.h"
#include "frame/telemetry.h"

#include <kdcinfoc.h>
#include <kvexcloudsettings.h>

#include <QDir>
#include <QFile>

using namespace zizuredarazar;

namespace {

const char* const kGroup = "usercenter/zizuredarazar/";

// An invalid QVariant stands for "absent" and removes the key, which is how the "absent" rows
// work. QVariant(false) and QVariant(0) are valid and are stored as values.
void storeSetting(const QString& key, const QVariant& value) {
    krt::KVEXCloudSettings settings;
    if (value.isValid())
        settings.setValue(QLatin1String(kGroup) + key, value);
    else
        settings.remove(QLatin1String(kGroup) + key);
}

// Puts the tag in front of the text, so comparing one string checks both, in journal order.
QStringList loggedLines() {
    QStringList lines;
    for (const hostplatform::LogLine& line : hostplatform::logJournal())
        lines << line.tag + QStringLiteral(": ") + line.text;
    return lines;
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void init();

    void displayType_data();
    void displayType();
    void displayTypeIsReadOncePerProcess();
    void logSetting_data();
    void logSetting();
    void logAbsentAtFirstCallNeverLogs();
    void logLineFormat_data();
    void logLineFormat();
    void loggedValuesCannotForgeLines_data();
    void loggedValuesCannotForgeLines();
    void longValuesAreCut();
    void clickTelemetry();
    void clickTelemetryWithoutDataCollection();
};

// Qt Test calls this before each test function and again before each data row. Without the reset,
// the first display type or log flag read would decide the results of all later rows.
void TestSettings::init() {
    hostplatform::setProfile(QJsonObject());
    krt::KVEXCloudSettings().clear();
    resetSettingsForTesting();
    hostplatform::clearLogJournal();
    hostplatform::clearDcJournal();
}

// Numbers other than 0 come out as 1, even 2 and -1, and so does a missing key. The text "wide"
// gives 0 because text that is no number converts to 0, not to the default.
void TestSettings::displayType_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("flag");

    QTest::newRow("absent") << QVariant() << 1;
    QTest::newRow("1") << QVariant(1) << 1;
    QTest::newRow("2") << QVariant(2) << 1;
    QTest::newRow("0") << QVariant(0) << 0;
    QTest::newRow("-1") << QVariant(-1) << 1;
    QTest::newRow("text that is no number") << QVariant(QStringLiteral("wide")) << 0;
    QTest::newRow("text of a number") << QVariant(QStringLiteral("0")) << 0;
}

void TestSettings::displayType() {
    QFETCH(QVariant, stored);
    QFETCH(int, flag);
    storeSetting(QStringLiteral("fileStateBtnDisplayType"), stored);
    QCOMPARE(fileStateBtnDisplayType(), flag);
}

void TestSettings::displayTypeIsReadOncePerProcess() {
    storeSetting(QStringLiteral("fileStateBtnDisplayType"), 0);
    QCOMPARE(fileStateBtnDisplayType(), 0);
    // The store now says 1, but the value from the first read is kept, so the answer stays 0.
    storeSetting(QStringLiteral("fileStateBtnDisplayType"), 1);
    QCOMPARE(fileStateBtnDisplayType(), 0);
}

// Text follows QVariant's rule for booleans: empty text, "0" and "false" are false, other text is
// true, hence "maybe" switches logging on.
void TestSettings::logSetting_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("absent") << QVariant() << false;
    QTest::newRow("true") << QVariant(true) << true;
    QTest::newRow("false") << QVariant(false) << false;
    QTest::newRow("text true") << QVariant(QStringLiteral("true")) << true;
    QTest::newRow("text 0") << QVariant(QStringLiteral("0")) << false;
    QTest::newRow("other text reads as true") << QVariant(QStringLiteral("maybe")) << true;
}

// Not cached: every call reads the store.
void TestSettings::logSetting() {
    QFETCH(QVariant, stored);
    QFETCH(bool, enabled);
    storeSetting(QStringLiteral("zizuredarAzarLog"), stored);
    QCOMPARE(zizuredarAzarLogEnabled(), enabled);
    // Writing the opposite value and reading again without a reset would fail if the first answer
    // had been remembered.
    storeSetting(QStringLiteral("zizuredarAzarLog"), !enabled);
    QCOMPARE(zizuredarAzarLogEnabled(), !enabled);
}

// The first logLine call finds no setting and fixes the flag as off, so the second line is lost
// too, although the setting is true by then. zizuredarAzarLogEnabled() differs here, since it
// looks at the store again.
void TestSettings::logAbsentAtFirstCallNeverLogs() {
    logLine(QStringLiteral("zizuredarazar::KCAStateMgr::onUpdateCloudState"),
            QStringLiteral("filePath=/a"));
    storeSetting(QStringLiteral("zizuredarAzarLog"), true);
    logLine(QStringLiteral("zizuredarazar::KCAStateMgr::onUpdateCloudState"),
            QStringLiteral("filePath=/b"));
    QCOMPARE(loggedLines(), QStringList());
}

void TestSettings::logLineFormat_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("line");

    QTest::newRow("state manager")
        << "zizuredarazar::KCAStateMgr::onUpdateCloudState"
        << "filePath=/d/A.docx"
        << "virededurerozu: [zizuredarazar::KCAStateMgr::onUpdateCloudState]filePath=/d/A.docx";
    // If the line were built by chained arg() calls, a %1 or %2 inside a value could be taken for
    // a placeholder; both must come out as they went in.
    QTest::newRow("percent signs are not expanded again")
        << "where%2"
        << "filePath=/d/%1.docx"
        << "virededurerozu: [where%2]filePath=/d/%1.docx";
    QTest::newRow("empty message") << "zizuredarazar::X::y"
                                   << ""
                                   << "virededurerozu: [zizuredarazar::X::y]";
}

void TestSettings::logLineFormat() {
    QFETCH(QString, where);
    QFETCH(QString, message);
    QFETCH(QString, line);
    storeSetting(QStringLiteral("zizuredarAzarLog"), true);
    logLine(where, message);
    QCOMPARE(loggedLines(), QStringList(line));

    // The flag of the first call stays for the process.
    storeSetting(QStringLiteral("zizuredarAzarLog"), false);
    // Two lines in the journal mean this call was still written, although the setting had been
    // turned off.
    logLine(where, message);
    QCOMPARE(loggedLines().size(), 2);
}

void TestSettings::loggedValuesCannotForgeLines_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("logged");

    QTest::newRow("newline and a forged line")
        << "/d/a.docx\n2025-01-01T00:00:00.000 [zizuredarazar::Injected]filePath=evil"
        << "/d/a.docx\\x0a2025-01-01T00:00:00.000 [zizuredarazar::Injected]filePath=evil";
    QTest::newRow("carriage return") << "/d/a\r.docx"
                                     << "/d/a\\x0d.docx";
    // Assembled from pieces because a NUL inside a plain C string would end the text there.
    QTest::newRow("NUL") << QStringLiteral("/d/a") + QChar(0) + QStringLiteral(".docx")
                         << QStringLiteral("/d/a\\x00.docx");
    QTest::newRow("ESC of a terminal colour") << "/d/\x1b[31ma.docx"
                                              << "/d/\\x1b[31ma.docx";
    QTest::newRow("tab, DEL and a C1 control")
        << QStringLiteral("/d/\ta") + QChar(0x7f) + QChar(0x85)
        << QStringLiteral("/d/\\x09a\\x7f\\x85");
    QTest::newRow("line and paragraph separators")
        << QStringLiteral("/d/a") + QChar(0x2028) + QStringLiteral("b") + QChar(0x2029)
        << QStringLiteral("/d/a\\u2028b\\u2029");
    QTest::newRow("right-to-left override")
        << QStringLiteral("/d/") + QChar(0x202e) + QStringLiteral("xcod.exe")
        << QStringLiteral("/d/\\u202excod.exe");
    // Escaping must stop at control and layout characters; ordinary letters of other scripts and
    // characters outside the basic plane pass unchanged.
    QTest::newRow("other scripts and a surrogate pair stay")
        << QString::fromUtf8("/d/Bericht \xc3\xa4 \xe6\x96\x87 \xf0\x9f\x93\x84.docx")
        << QString::fromUtf8("/d/Bericht \xc3\xa4 \xe6\x96\x87 \xf0\x9f\x93\x84.docx");
}

// Whatever a value from outside holds, one call writes one line, and the line
// has no control character.
void TestSettings::loggedValuesCannotForgeLines() {
    QFETCH(QString, value);
    QFETCH(QString, logged);
    storeSetting(QStringLiteral("zizuredarAzarLog"), true);
    const QString where = QStringLiteral("zizuredarazar::KCAStateMgr::onUpdateCloudState");
    // The value is escaped here and goes through logLine after that; the expected line is the same
    // as for the raw value, so a second pass must not alter text already escaped.
    logLine(where, QStringLiteral("filePath=") + logValue(value));
    // A caller that forgot logValue still writes one line.
    logLine(where, QStringLiteral("filePath=") + value);

    const QString line =
        QStringLiteral("virededurerozu: [") + where + QStringLiteral("]filePath=") + logged;
    QCOMPARE(loggedLines(), QStringList({line, line}));

    QFile file(QDir(hostplatform::dataDir()).filePath(QStringLiteral("logs/virededurerozu.log")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file ends in a newline, so the last piece of the split is empty, and two written lines
    // make at least three pieces.
    const QList<QByteArray> onDisk = file.readAll().split('\n');
    QVERIFY(onDisk.size() >= 3);
    QVERIFY(onDisk.last().isEmpty());
    // Takes the two pieces before the empty one, because the file may hold older lines in front.
    // With exactly three pieces this is mid(0, 2).
    for (const QByteArray& last : onDisk.mid(onDisk.size() - 3, 2)) {
        // Only the end is compared, since the line on disk may begin with text that the journal
        // line lacks.
        QVERIFY2(last.endsWith((QStringLiteral("]filePath=") + logged).toUtf8()), last.constData());
        // char may be signed, so without the uchar cast the bytes of non-ASCII UTF-8 could count
        // as negative and fail the lower bound.
        for (const char c : last)
            QVERIFY2(uchar(c) >= 0x20 && uchar(c) != 0x7f, last.constData());
    }
}

// A value longer than the limit is cut there, and the line says so; a value
// of exactly the limit is whole.
void TestSettings::longValuesAreCut() {
    const QString atLimit(kLogValueLimit, QLatin1Char('a'));
    QCOMPARE(logValue(atLimit), atLimit);

    // The length is 3 + 1048576 + 1 = 1048580, the number the cut mark must show: it counts the
    // original characters, including the newline that lies beyond the cut.
    const QString huge =
        QStringLiteral("/d/") + QString(1024 * 1024, QLatin1Char('b')) + QStringLiteral("\n");
    const QString cut = logValue(huge);
    QCOMPARE(cut, huge.left(kLogValueLimit) + QString::fromUtf8("\u2026[cut, 1048580 characters]"));

    // Escapes count toward the limit, and a surrogate pair is never split.
    const QString controls(kLogValueLimit, QChar(0x1b));
    QString escapes;
    // One ESC becomes four characters, so a quarter of the limit, 1024 escapes for 4096, already
    // fills it. The mark still gives the 4096 characters of the input.
    for (int i = 0; i < kLogValueLimit / 4; ++i)
        escapes += QStringLiteral("\\x1b");
    QCOMPARE(logValue(controls), escapes + QString::fromUtf8("\u2026[cut, 4096 characters]"));
    // The leading x shifts the pairs to odd positions, so the limit of 4096 falls between the
    // halves of one pair. That pair is kept whole, which gives 4097 characters: x and 2048 pairs.
    // The total is 1 + 2 * 4096 = 8193.
    QString pairs = QStringLiteral("x");
    for (int i = 0; i < kLogValueLimit; ++i)
        pairs += QString::fromUtf8("\xf0\x9f\x93\x84");
    const QString cutPairs = logValue(pairs);
    QCOMPARE(cutPairs,
             pairs.left(kLogValueLimit + 1) + QString::fromUtf8("\u2026[cut, 8193 characters]"));
}

void TestSettings::clickTelemetry() {
    const QHash<QString, QString> params{{QStringLiteral("state"), QStringLiteral("synced")},
                                         {QStringLiteral("displaytype"), QStringLiteral("1")}};
    postClickTelemetry(params);
    const QList<hostplatform::DcEvent> events = hostplatform::dcJournal();
    // A failed QCOMPARE returns from the test, so first() below is not reached on an empty list.
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first().name, QStringLiteral("nuo_cooperationarea_sync_clickonbtn2022"));
    QCOMPARE(events.first().params, params);
    QCOMPARE(events.first().appId, 0u);
    QCOMPARE(events.first().flags, 0u);
    // QCOMPARE wants both sides of one type, hence the int conversion here and the unsigned zeros
    // above.
    QCOMPARE(events.first().probability, int(KDcProbabilityAlways));
    QVERIFY(events.first().immediately);
}

void TestSettings::clickTelemetryWithoutDataCollection() {
    // The previous test leaves this value unset and sees its event, so absence counts as
    // permission and only an explicit false is tested as a refusal.
    hostplatform::setValue(QStringLiteral("application.dcInfo"), false);
    postClickTelemetry({{QStringLiteral("state"), QStringLiteral("synced")}});
    QVERIFY(hostplatform::dcJournal().isEmpty());
}

VDR_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
