/*
 * Resolves the module's exports by name from the loaded library and checks its symbol table, its
 * calls to the host and the state it reports. The tests share one loaded module without any reset
 * between them, so their order matters. The receiver must be null before the first init, the
 * failing init comes next, and initTwiceAsksTheHostOnce() then leaves the module initialised for
 * the tests after it. Tests that compare the host's call journal empty it themselves before
 * handing over.
 */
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
    // The cast checks nothing, so Fn has to match the export's real signature. A name that is not
    // found gives null, which initTestCase() catches.
    template <typename Fn>
    Fn resolve(const char* name) {
        return reinterpret_cast<Fn>(module.resolve(name));
    }

    // Nothing here calls unload(), and QLibrary's destructor leaves a library loaded, so the
    // resolved pointers stay valid throughout.
    QLibrary module;
    InitZizuredarAzarFn initModule = nullptr;
    InitZizuredarAzarButtonFn createButton = nullptr;
    SetActionControlFn setActions = nullptr;
    SetPanelControlFn setPanels = nullptr;
    SetCloudDataContorlFn setCloudData = nullptr;
    GetNotifyReceiverObjFn receiver = nullptr;
    GetStateMgrInfoFn stateInfo = nullptr;
    UninitZizuredarAzarFn uninitModule = nullptr;
    // The folder expected in the addSubPackage call. It is worked out from the module's path,
    // since no export reports it.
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
    // The tests call these pointers unchecked. A failure here makes QtTest skip them all instead
    // of calling through null.
    QVERIFY(initModule && createButton && setActions && setPanels && setCloudData && receiver &&
            stateInfo && uninitModule);

    // The host finds the module's folders from the module's own file.
    const QString moduleFolder = QFileInfo(QStringLiteral(VDR_MODULE_PATH)).canonicalPath();
    // canonicalPath() follows symbolic links, so this starts from the folder where the module's
    // file really lies. A module in /x/y gives /x/y/resources/mui/default/subtheme.
    subTheme = QDir(moduleFolder).filePath(QStringLiteral("resources/mui/default/subtheme"));
    // Drops anything recorded while loading, because the first journal comparison expects an empty
    // list.
    hostplatform::clearCallJournal();
}

void TestModuleAbi::onlyTheEightExportsAreDefined() {
    const QString nm = QStandardPaths::findExecutable(QStringLiteral("nm"));
    if (nm.isEmpty())
        QSKIP("nm is not installed");
    QProcess process;
    // With -D nm reads the dynamic symbol table, which is what a host can resolve, and
    // --defined-only leaves out the module's own imports.
    process.start(nm, {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                       QStringLiteral(VDR_MODULE_PATH)});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);

    // The linker may define these names in any shared library, so they do not count as exports of
    // the module.
    const QStringList linkerSymbols{QStringLiteral("_init"), QStringLiteral("_fini"),
                                    QStringLiteral("__bss_start"), QStringLiteral("_edata"),
                                    QStringLiteral("_end")};
    QStringList ours;
    const QStringList lines =
        QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A defined symbol prints as address, type and name, so the name is field 2. Shorter
        // lines, such as the empty one after the last newline, carry no symbol.
        if (fields.size() < 3)
            continue;
        // Cuts off a symbol version if there is one: both name@V1 and name@@V1 become name.
        const QString name = fields.at(2).section(QLatin1Char('@'), 0, 0);
        if (!linkerSymbols.contains(name))
            ours << name;
    }
    // Sorting makes the comparison independent of nm's order. The expected list must therefore
    // stay alphabetical when an export is added.
    ours.sort();
    QCOMPARE(
        ours,
        QStringList({QStringLiteral("getNotifyReceiverObj"), QStringLiteral("getStateMgrInfo"),
                     QStringLiteral("initZizuredarAzar"), QStringLiteral("initZizuredarAzarButton"),
                     QStringLiteral("setActionControl"), QStringLiteral("setCloudDataContorl"),
                     QStringLiteral("setPanelControl"), QStringLiteral("uninitZizuredarAzar")}));
}

// What only the stand-in offers is referenced weakly: the module must still
// load, and never call it, on a host library that lacks it.
void TestModuleAbi::standInOnlyCallsAreWeak() {
    const QString nm = QStandardPaths::findExecutable(QStringLiteral("nm"));
    if (nm.isEmpty())
        QSKIP("nm is not installed");
    QProcess process;
    // The -C option demangles C++ names, so the function can be found by its readable name below.
    process.start(nm, {QStringLiteral("-D"), QStringLiteral("-C"),
                       QStringLiteral("--undefined-only"), QStringLiteral(VDR_MODULE_PATH)});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QStringList lines =
        QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    QStringList standInOnly;
    for (const QString& line : lines) {
        if (line.contains(QLatin1String("krt::kcc::lastWriteProblem")))
            standInOnly << line.simplified();
    }
    QCOMPARE(standInOnly.size(), 1);
    // nm marks a weak undefined symbol with a small w and an ordinary one with U. An ordinary
    // reference could keep the module from loading where the function is absent.
    QVERIFY2(standInOnly.first().startsWith(QLatin1String("w ")), qPrintable(standInOnly.first()));
}

// Has to run before any test that calls initModule(), because the receiver then exists for the
// rest of the process.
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
    hostplatform::setValue(QStringLiteral("application.skin"), false);
    // The one call expected of an init without a skin: the catalogue goes in although the package
    // cannot.
    const QStringList install{
        QStringLiteral("KAppTranslators::installPluginTranslation virededurerozu|virededurerozu")};
    QVERIFY(!initModule());
    QCOMPARE(hostplatform::callJournal(), install);
    hostplatform::clearCallJournal();
    // The catalogue is in; a retry does not install it again.
    QVERIFY(!initModule());
    QCOMPARE(hostplatform::callJournal(), QStringList());
    // Later tests need the skin back for init to succeed. No init runs between this line and the
    // uninit, so the package is still unregistered when the removal is checked.
    hostplatform::removeValue(QStringLiteral("application.skin"));
    // Only the catalogue was registered, so only the catalogue goes.
    uninitModule();
    QCOMPARE(
        hostplatform::callJournal(),
        QStringList(QStringLiteral("KAppTranslators::uninstallPluginTranslation virededurerozu")));
    hostplatform::clearCallJournal();
}

// Leaves the module initialised on purpose: the receiver and report tests below call it without an
// init of their own.
void TestModuleAbi::initTwiceAsksTheHostOnce() {
    QVERIFY(initModule());
    QCOMPARE(hostplatform::callJournal(),
             QStringList(
                 {QStringLiteral("KSkin::addSubPackage virededurerozu|") + subTheme +
                      QStringLiteral("|"),
                  QStringLiteral(
                      "KAppTranslators::installPluginTranslation virededurerozu|virededurerozu")}));
    hostplatform::clearCallJournal();
    QVERIFY(initModule());
    QCOMPARE(hostplatform::callJournal(), QStringList());
}

void TestModuleAbi::receiverStaysOneObject() {
    zizuredarazar::IKCANotifyReceiverProxy* first = receiver();
    QVERIFY(first);
    QCOMPARE(receiver(), first);
    uninitModule();
    // The receiver survives uninit at the same address, so a host may go on holding the pointer it
    // was given.
    QCOMPARE(receiver(), first);
    // Initialises again for the tests that follow as well as for the comparison below.
    QVERIFY(initModule());
    QCOMPARE(receiver(), first);
}

void TestModuleAbi::stateReports() {
    QJsonObject untouched{{QStringLiteral("host"), QStringLiteral("value")}};
    // An empty path is refused, and the host's object must come back exactly as it was passed in.
    QVERIFY(!stateInfo(QString(), untouched));
    QCOMPARE(untouched, QJsonObject({{QStringLiteral("host"), QStringLiteral("value")}}));

    QJsonObject report{{QStringLiteral("host"), QStringLiteral("value")}};
    // A path the module has never seen is no failure: the report is filled with zeros, false flags
    // and empty strings, next to the key the host had already put in.
    QVERIFY(stateInfo(QStringLiteral("/abi/never-seen.docx"), report));
    const QJsonObject expected{
        {QStringLiteral("host"), QStringLiteral("value")},
        {QStringLiteral("cloudState"), QJsonObject{{QStringLiteral("assistState"), 0},
                                                   {QStringLiteral("majorState"), 0},
                                                   {QStringLiteral("minorState"), 0}}},
        {QStringLiteral("modifyInfo"), QJsonObject{{QStringLiteral("isNew"), false},
                                                   {QStringLiteral("isDirty"), false},
                                                   {QStringLiteral("isSaving"), false}}},
        {QStringLiteral("lockInfo"),
         QJsonObject{{QStringLiteral("lockType"), 0},
                     {QStringLiteral("lockUserId"), QStringLiteral("")},
                     {QStringLiteral("lockDevName"), QStringLiteral("")},
                     {QStringLiteral("lockDevId"), QStringLiteral("")},
                     {QStringLiteral("clientType"), QStringLiteral("")},
                     {QStringLiteral("userVer"), QStringLiteral("")}}},
    };
    QCOMPARE(report, expected);
}

// Through the interface's virtual operations, as the host's binary calls them.
void TestModuleAbi::receiverPushesReachTheReport() {
    zizuredarazar::IKCANotifyReceiverProxy* r = receiver();
    QVERIFY(r);
    QObject button;
    // The pushes and the query spell one path in different cases, /abi/A.docx, /abi/a.docx,
    // /ABI/A.docx and /Abi/A.DOCX. All must meet in one record, so case does not count.
    r->updateStateMgrInfo(
        &button, QStringLiteral("/abi/A.docx"),
        {{QStringLiteral("filePath"), QStringLiteral("/abi/A.docx")}},
        {{QStringLiteral("modifyInfo"), QJsonObject{{QStringLiteral("isDirty"), true}}}}, {});
    r->updateCloudState(QStringLiteral("/abi/a.docx"),
                        {{QStringLiteral("assistState"), 2}, {QStringLiteral("majorState"), 6}},
                        {});
    r->updateLockInfo(
        QStringLiteral("/ABI/A.docx"), {},
        {{QStringLiteral("lockType"), 3}, {QStringLiteral("lockUserId"), QStringLiteral("u1")}},
        {});
    // One call feeds two parts of the report: minorState from the second argument goes to
    // cloudState, isSaving from the third to modifyInfo.
    r->updateModifyInfo(QStringLiteral("/abi/a.docx"), {{QStringLiteral("minorState"), 600}},
                        {{QStringLiteral("isSaving"), true}}, {});

    QJsonObject report;
    QVERIFY(stateInfo(QStringLiteral("/Abi/A.DOCX"), report));
    // The pushes merge key by key: 2 and 6 come from updateCloudState(), 600 from the later
    // updateModifyInfo(), which must not reset the other two.
    QCOMPARE(report.value(QStringLiteral("cloudState")).toObject(),
             QJsonObject({{QStringLiteral("assistState"), 2},
                          {QStringLiteral("majorState"), 6},
                          {QStringLiteral("minorState"), 600}}));
    // isDirty comes from the first push and isSaving from the last. isNew was never pushed and
    // keeps its default.
    QCOMPARE(report.value(QStringLiteral("modifyInfo")).toObject(),
             QJsonObject({{QStringLiteral("isNew"), false},
                          {QStringLiteral("isDirty"), true},
                          {QStringLiteral("isSaving"), true}}));
    QCOMPARE(report.value(QStringLiteral("lockInfo"))
                 .toObject()
                 .value(QStringLiteral("lockUserId"))
                 .toString(),
             QStringLiteral("u1"));

    r->removeStateMgrInfo(QStringLiteral("/abi/a.docx"));
    // After the removal the query still succeeds. The report object still holds majorState 6 from
    // the query above, so reading 0 proves that the old value is overwritten.
    QVERIFY(stateInfo(QStringLiteral("/abi/a.docx"), report));
    QCOMPARE(report.value(QStringLiteral("cloudState"))
                 .toObject()
                 .value(QStringLiteral("majorState"))
                 .toInt(),
             0);
}

// Refuses in turn for the wrong type, for a missing parent and for the switch being off, with the
// other arguments valid each time. The parent must have gained no child from any of the calls.
void TestModuleAbi::buttonFactoryRefusals() {
    QWidget parent;
    QCOMPARE(createButton(&parent, 2, 0), nullptr);
    QCOMPARE(createButton(nullptr, 1, 0), nullptr);
    hostplatform::setValue(QStringLiteral("kcmc.support.Collabration"), false);
    QCOMPARE(createButton(&parent, 1, 0), nullptr);
    hostplatform::removeValue(QStringLiteral("kcmc.support.Collabration"));
    QVERIFY(parent.children().isEmpty());
}

VDR_TEST_MAIN(TestModuleAbi)
#include "tst_moduleabi.moc"
