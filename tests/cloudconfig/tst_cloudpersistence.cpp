// A value fetched from the configuration centre in one run is the answer at
// the start of the next run, before the centre is ready. The next run is this
// executable again, started with --answer-switches <data folder>.

#include "common/testmain.h"
#include "platform/hostplatform.h"

#include "cloudconfig/kfpccombcloudmanager.h"
#include "cloudconfig/kfpccombcloudmgr.h"
#include "cloudconfig/kfpccombcloudrequest.h"
#include "cloudconfig/kfpccombconfigcenterinfo.h"
#include "frame/featureswitches.h"
#include "host/kfpccomb.h"
#include "host/krtkcc.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Shared by runChild, which passes it, and main, which looks for it as the first argument.
const char* const childFlag = "--answer-switches";

// Malformed text gives an empty object rather than an error, so a slip in a literal shows up only
// as missing settings.
QJsonObject jsonObject(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// The centre as the second run finds it: it knows other values, but the
// project is not ready.
void useNotReadyCentre(const QString& dataDir) {
    // Project 60 has no "ready" entry here, unlike in the first run. Its two values are the
    // reverse of those the first run stores, so an answer taken from this centre instead of the
    // store would show.
    QJsonObject profile = jsonObject(R"({
        "kcmc": {"support": {"Trellis": true, "CloudStyle2024V2": true},
                 "values": {"CloudSwitch": {"win32": true}}},
        "configCentre": {"projects": {"60": {"groups": {
            "55387": {"enable_cloud_style2024V2": true},
            "61458": {"enableConflictPrompt": false}}}}}
    })");
    profile.insert(QStringLiteral("dataDir"), dataDir);
    hostplatform::setProfile(profile);
}

int answerSwitches(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    useNotReadyCentre(QString::fromLocal8Bit(argv[2]));
    // Guards the premise: if the centre had already finished for project 60, the printed answers
    // would prove nothing about the store. The exit code makes runChild report a failure.
    if (!KFpccomb::getInstance() || KFpccomb::getInstance()->hasInitFinished(60))
        return 3;
    // The parent compares this line word for word, so its format and the expected strings must
    // change together.
    std::printf("style2024V2=%d conflictPrompt=%d\n", int(zizuredarazar::isCloudStyle2024V2()),
                int(zizuredarazar::isConflictPromptEnabled()));
    return 0;
}

} // namespace

class TestCloudPersistence : public QObject {
    Q_OBJECT

private slots:
    void nextRunAnswersFromStore();

private:
    QString runChild(const QString& dataDir);
};

// Gives back what the child printed, or a failure message in its place, so that the caller's
// QCOMPARE shows the reason.
QString TestCloudPersistence::runChild(const QString& dataDir) {
    QProcess child;
    // The child's error output goes straight to this process's own, leaving standard output with
    // the answers.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QLatin1String(childFlag), dataDir});
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0)
        return QStringLiteral("child failed with exit code %1").arg(child.exitCode());
    return QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
}

void TestCloudPersistence::nextRunAnswersFromStore() {
    QTemporaryDir firstRun;
    QTemporaryDir emptyRun;

    // Nothing fetched yet: the next run has only the defaults.
    QCOMPARE(runChild(emptyRun.path()), QStringLiteral("style2024V2=1 conflictPrompt=0"));

    QJsonObject profile = jsonObject(R"({
        "configCentre": {"projects": {"60": {"ready": true, "groups": {
            "55387": {"enable_cloud_style2024V2": false},
            "61458": {"enableConflictPrompt": true}}}}}
    })");
    profile.insert(QStringLiteral("dataDir"), firstRun.path());
    hostplatform::setProfile(profile);

    KFpcCombCloudRequest styles;
    styles.path = QStringLiteral("vexsuite/plugins/cloudModule/");
    styles.projectId = 60;
    styles.groupId = 55387;
    KFpcCombCloudManager manager;
    // The fallback passed in is true, so false can only have come from the fetched value.
    QCOMPARE(manager.queryBool(styles, QStringLiteral("enable_cloud_style2024V2"), true, true),
             false);

    KFpcCombConfigCenterInfo conflict;
    conflict.groupId = 61458;
    conflict.key = QStringLiteral("enableConflictPrompt");
    KFpcCombCloudMgr mgr;
    // The first query answers with the fallback, although the centre holds true; the proxy turns
    // up later, while QTRY_VERIFY runs the event loop.
    QCOMPARE(mgr.queryBool(conflict, false), false);
    QTRY_VERIFY(mgr.proxy(60, 61458));
    QCOMPARE(krt::kcc::value(conflict.path + conflict.key, QVariant(), {}), QVariant(true));
    QVERIFY(QFileInfo::exists(firstRun.filePath(QStringLiteral("kcc/store.db"))));

    // Both answers are the opposite of the empty run's 1 and 0, so neither can be a default.
    QCOMPARE(runChild(firstRun.path()), QStringLiteral("style2024V2=0 conflictPrompt=1"));
}

// The flag is checked before any application object exists, because answerSwitches creates its own
// and a process may have only one at a time.
int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], childFlag) == 0)
        return answerSwitches(argc, argv);
    KxApplication app(argc, argv);
    TestCloudPersistence tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_cloudpersistence.moc"
