#include "common/testmain.h"
#include "platform/hostplatform.h"

#include "frame/logging.h"
#include "frame/settings.h"
#include "frame/telemetry.h"

#include <kdcinfoc.h>
#include <kvexcloudsettings.h>

using namespace zizuredarazar;

namespace {

const char* const kGroup = "usercenter/zizuredarazar/";

void storeSetting(const QString& key, const QVariant& value) {
    krt::KVEXCloudSettings settings;
    if (value.isValid())
        settings.setValue(kGroup + key, value);
    else
        settings.remove(kGroup + key);
}

QStringList loggedLines() {
    QStringList lines;
    for (const hostplatform::LogLine& line : hostplatform::logJournal())
        lines << line.tag + ": " + line.text;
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
    void clickTelemetry();
    void clickTelemetryWithoutDataCollection();
};

void TestSettings::init() {
    hostplatform::setProfile(QJsonObject());
    krt::KVEXCloudSettings().clear();
    resetSettingsForTesting();
    hostplatform::clearLogJournal();
    hostplatform::clearDcJournal();
}

void TestSettings::displayType_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("flag");

    QTest::newRow("absent") << QVariant() << 1;
    QTest::newRow("1") << QVariant(1) << 1;
    QTest::newRow("2") << QVariant(2) << 1;
    QTest::newRow("0") << QVariant(0) << 0;
    QTest::newRow("-1") << QVariant(-1) << 1;
    QTest::newRow("text that is no number") << QVariant("wide") << 0;
    QTest::newRow("text of a number") << QVariant("0") << 0;
}

void TestSettings::displayType() {
    QFETCH(QVariant, stored);
    QFETCH(int, flag);
    storeSetting("fileStateBtnDisplayType", stored);
    QCOMPARE(fileStateBtnDisplayType(), flag);
}

void TestSettings::displayTypeIsReadOncePerProcess() {
    storeSetting("fileStateBtnDisplayType", 0);
    QCOMPARE(fileStateBtnDisplayType(), 0);
    storeSetting("fileStateBtnDisplayType", 1);
    QCOMPARE(fileStateBtnDisplayType(), 0);
}

void TestSettings::logSetting_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("absent") << QVariant() << false;
    QTest::newRow("true") << QVariant(true) << true;
    QTest::newRow("false") << QVariant(false) << false;
    QTest::newRow("text true") << QVariant("true") << true;
    QTest::newRow("text 0") << QVariant("0") << false;
    QTest::newRow("other text reads as true") << QVariant("maybe") << true;
}

// Not cached: every call reads the store.
void TestSettings::logSetting() {
    QFETCH(QVariant, stored);
    QFETCH(bool, enabled);
    storeSetting("zizuredarAzarLog", stored);
    QCOMPARE(zizuredarAzarLogEnabled(), enabled);
    storeSetting("zizuredarAzarLog", !enabled);
    QCOMPARE(zizuredarAzarLogEnabled(), !enabled);
}

void TestSettings::logAbsentAtFirstCallNeverLogs() {
    logLine("zizuredarazar::KCAStateMgr::onUpdateCloudState", "filePath=/a");
    storeSetting("zizuredarAzarLog", true);
    logLine("zizuredarazar::KCAStateMgr::onUpdateCloudState", "filePath=/b");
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
    storeSetting("zizuredarAzarLog", true);
    logLine(where, message);
    QCOMPARE(loggedLines(), QStringList(line));

    // The flag of the first call stays for the process.
    storeSetting("zizuredarAzarLog", false);
    logLine(where, message);
    QCOMPARE(loggedLines().size(), 2);
}

void TestSettings::clickTelemetry() {
    const QHash<QString, QString> params{{"state", "synced"}, {"displaytype", "1"}};
    postClickTelemetry(params);
    const QList<hostplatform::DcEvent> events = hostplatform::dcJournal();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first().name, QString("nuo_cooperationarea_sync_clickonbtn2022"));
    QCOMPARE(events.first().params, params);
    QCOMPARE(events.first().appId, 0u);
    QCOMPARE(events.first().flags, 0u);
    QCOMPARE(events.first().probability, int(KDcProbabilityAlways));
    QVERIFY(events.first().immediately);
}

void TestSettings::clickTelemetryWithoutDataCollection() {
    hostplatform::setValue("application.dcInfo", false);
    postClickTelemetry({{"state", "synced"}});
    QVERIFY(hostplatform::dcJournal().isEmpty());
}

VDR_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
