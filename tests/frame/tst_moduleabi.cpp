#include "common/testmain.h"
#include "platform/hostplatform.h"

#include "frame/virededurerozu.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

// Loads the built module as a host does and drives it only through its eight
// exports. Its own process: the module's singletons live once per load.
class TestModuleAbi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void onlyTheEightExportsAreDefined();
    void standInOnlyCallsAreWeak();
    void receiverIsNullBeforeInit();
    void uninitWithoutInitAsksNothing();
    void initWithoutSkinFailsAndRetries();
    void initTwiceAsksTheHostOnce();
    void receiverStaysOneObject();
    void stateReports();
    void receiverPushesReachTheReport();
    void buttonFactoryRefusals();

private:
    template <typename Fn>
    Fn resolve(const char* name) {
        return reinterpret_cast<Fn>(module.resolve(name));
    }

    QLibrary module;
    InitZizuredarAzarFn initModule = nullptr;
    InitZizuredarAzarButtonFn createButton = nullptr;
    SetActionControlFn setActions = nullptr;
    SetPanelControlFn setPanels = nullptr;
    SetCloudDataContorlFn setCloudData = nullptr;
    GetNotifyReceiverObjFn receiver = nullptr;
    GetStateMgrInfoFn stateInfo = nullptr;
    UninitZizuredarAzarFn uninitModule = nullptr;
    QString subTheme;
};

void TestModuleAbi::initTestCase() {
    module.setFileName(QStringLiteral(VDR_MODULE_PATH));
    QVERIFY2(module.load(), qPrintable(module.errorString()));
    initModule = resolve<InitZizuredarAzarFn>("initZizuredarAzar");
    createButton = resolve<InitZizuredarAzarButtonFn>("initZizuredarAzarButton");
    setActions = resolve<SetActionControlFn>("setActionControl");
    setPanels = resolve<SetPanelControlFn>("setPanelControl");
    setCloudData = resolve<SetCloudDataContorlFn>("setCloudDataContorl");
    receiver = resolve<GetNotifyReceiverObjFn>("getNotifyReceiverObj");
    stateInfo = resolve<GetStateMgrInfoFn>("getStateMgrInfo");
    uninitModule = resolve<UninitZizuredarAzarFn>("uninitZizuredarAzar");
    QVERIFY(initModule && createButton && setActions && setPanels && setCloudData && receiver &&
            stateInfo && uninitModule);

    // The host finds the module's folders from the module's own file.
    const QString moduleFolder = QFileInfo(QStringLiteral(VDR_MODULE_PATH)).canonicalPath();
    subTheme = QDir(moduleFolder).filePath("resources/mui/default/subtheme");
    hostplatform::clearCallJournal();
}

void TestModuleAbi::onlyTheEightExportsAreDefined() {
    const QString nm = QStandardPaths::findExecutable("nm");
    if (nm.isEmpty())
        QSKIP("nm is not installed");
    QProcess process;
    process.start(nm, {"-D", "--defined-only", QStringLiteral(VDR_MODULE_PATH)});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);

    const QStringList linkerSymbols{"_init", "_fini", "__bss_start", "_edata", "_end"};
    QStringList ours;
    const QStringList lines = QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n');
    for (const QString& line : lines) {
        const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
        if (fields.size() < 3)
            continue;
        const QString name = fields.at(2).section('@', 0, 0);
        if (!linkerSymbols.contains(name))
            ours << name;
    }
    ours.sort();
    QCOMPARE(ours, QStringList({"getNotifyReceiverObj", "getStateMgrInfo", "initZizuredarAzar",
                                "initZizuredarAzarButton", "setActionControl",
                                "setCloudDataContorl", "setPanelControl", "uninitZizuredarAzar"}));
}

// What only the stand-in offers is referenced weakly: the module must still
// load, and never call it, on a host library that lacks it.
void TestModuleAbi::standInOnlyCallsAreWeak() {
    const QString nm = QStandardPaths::findExecutable("nm");
    if (nm.isEmpty())
        QSKIP("nm is not installed");
    QProcess process;
    process.start(nm, {"-D", "-C", "--undefined-only", QStringLiteral(VDR_MODULE_PATH)});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QStringList lines = QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n');
    QStringList standInOnly;
    for (const QString& line : lines) {
        if (line.contains(QLatin1String("krt::kcc::lastWriteProblem")))
            standInOnly << line.simplified();
    }
    QCOMPARE(standInOnly.size(), 1);
    QVERIFY2(standInOnly.first().startsWith(QLatin1String("w ")), qPrintable(standInOnly.first()));
}

void TestModuleAbi::receiverIsNullBeforeInit() {
    QCOMPARE(receiver(), nullptr);
}

// Nothing was registered, so there is nothing to remove.
void TestModuleAbi::uninitWithoutInitAsksNothing() {
    uninitModule();
    uninitModule();
    QCOMPARE(hostplatform::callJournal(), QStringList());
}

void TestModuleAbi::initWithoutSkinFailsAndRetries() {
    hostplatform::setValue("application.skin", false);
    const QStringList install{
        "KAppTranslators::installPluginTranslation virededurerozu|virededurerozu"};
    QVERIFY(!initModule());
    QCOMPARE(hostplatform::callJournal(), install);
    hostplatform::clearCallJournal();
    // The catalogue is in; a retry does not install it again.
    QVERIFY(!initModule());
    QCOMPARE(hostplatform::callJournal(), QStringList());
    hostplatform::removeValue("application.skin");
    // Only the catalogue was registered, so only the catalogue goes.
    uninitModule();
    QCOMPARE(hostplatform::callJournal(),
             QStringList("KAppTranslators::uninstallPluginTranslation virededurerozu"));
    hostplatform::clearCallJournal();
}

void TestModuleAbi::initTwiceAsksTheHostOnce() {
    QVERIFY(initModule());
    QCOMPARE(
        hostplatform::callJournal(),
        QStringList({"KSkin::addSubPackage virededurerozu|" + subTheme + "|",
                     "KAppTranslators::installPluginTranslation virededurerozu|virededurerozu"}));
    hostplatform::clearCallJournal();
    QVERIFY(initModule());
    QCOMPARE(hostplatform::callJournal(), QStringList());
}

void TestModuleAbi::receiverStaysOneObject() {
    zizuredarazar::IKCANotifyReceiverProxy* first = receiver();
    QVERIFY(first);
    QCOMPARE(receiver(), first);
    uninitModule();
    QCOMPARE(receiver(), first);
    QVERIFY(initModule());
    QCOMPARE(receiver(), first);
}

void TestModuleAbi::stateReports() {
    QJsonObject untouched{{"host", "value"}};
    QVERIFY(!stateInfo(QString(), untouched));
    QCOMPARE(untouched, QJsonObject({{"host", "value"}}));

    QJsonObject report{{"host", "value"}};
    QVERIFY(stateInfo("/abi/never-seen.docx", report));
    const QJsonObject expected{
        {"host", "value"},
        {"cloudState", QJsonObject{{"assistState", 0}, {"majorState", 0}, {"minorState", 0}}},
        {"modifyInfo", QJsonObject{{"isNew", false}, {"isDirty", false}, {"isSaving", false}}},
        {"lockInfo", QJsonObject{{"lockType", 0},
                                 {"lockUserId", ""},
                                 {"lockDevName", ""},
                                 {"lockDevId", ""},
                                 {"clientType", ""},
                                 {"userVer", ""}}},
    };
    QCOMPARE(report, expected);
}

// Through the interface's virtual operations, as the host's binary calls them.
void TestModuleAbi::receiverPushesReachTheReport() {
    zizuredarazar::IKCANotifyReceiverProxy* r = receiver();
    QVERIFY(r);
    QObject button;
    r->updateStateMgrInfo(&button, "/abi/A.docx", {{"filePath", "/abi/A.docx"}},
                          {{"modifyInfo", QJsonObject{{"isDirty", true}}}}, {});
    r->updateCloudState("/abi/a.docx", {{"assistState", 2}, {"majorState", 6}}, {});
    r->updateLockInfo("/ABI/A.docx", {}, {{"lockType", 3}, {"lockUserId", "u1"}}, {});
    r->updateModifyInfo("/abi/a.docx", {{"minorState", 600}}, {{"isSaving", true}}, {});

    QJsonObject report;
    QVERIFY(stateInfo("/Abi/A.DOCX", report));
    QCOMPARE(report.value("cloudState").toObject(),
             QJsonObject({{"assistState", 2}, {"majorState", 6}, {"minorState", 600}}));
    QCOMPARE(report.value("modifyInfo").toObject(),
             QJsonObject({{"isNew", false}, {"isDirty", true}, {"isSaving", true}}));
    QCOMPARE(report.value("lockInfo").toObject().value("lockUserId").toString(), QString("u1"));

    r->removeStateMgrInfo("/abi/a.docx");
    QVERIFY(stateInfo("/abi/a.docx", report));
    QCOMPARE(report.value("cloudState").toObject().value("majorState").toInt(), 0);
}

void TestModuleAbi::buttonFactoryRefusals() {
    QWidget parent;
    QCOMPARE(createButton(&parent, 2, 0), nullptr);
    QCOMPARE(createButton(nullptr, 1, 0), nullptr);
    hostplatform::setValue("kcmc.support.Collabration", false);
    QCOMPARE(createButton(&parent, 1, 0), nullptr);
    hostplatform::removeValue("kcmc.support.Collabration");
    QVERIFY(parent.children().isEmpty());
}

VDR_TEST_MAIN(TestModuleAbi)
#include "tst_moduleabi.moc"
