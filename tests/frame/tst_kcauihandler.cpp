/*
 * Drives the one handler object against a host platform whose features are switched by named
 * values and whose calls land in a journal. Before every test, init() restores the switches,
 * undoes any registration and empties the journal, so a test starts unregistered with nothing
 * recorded. A test then changes a switch, calls init() or uninit() on the handler and compares the
 * journal entry by entry, in order. Because hostCalls() empties the journal as it reads it, each
 * comparison covers just the calls made since the one before. The folder values are the exception:
 * they are set once, in initTestCase().
 */
#include "common/messagecatcher.h"
#include "common/recordingcontrols.h"
#include "common/testmain.h"
#include "platform/hostplatform.h"

#include "frame/kcauihandler.h"
#include "frame/moduledirs.h"

#include <kskin.h>

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

using namespace zizuredarazar;

namespace {

// Reading also empties the journal. A bare hostCalls() in a test therefore throws away the calls
// of its setup, and the next comparison sees only what follows.
QStringList hostCalls() {
    QStringList calls = hostplatform::callJournal();
    hostplatform::clearCallJournal();
    return calls;
}

// Searches the application's children afresh on each call, because the tests switch the skin off
// and on. The result is null while "application.skin" is false.
KSkin* applicationSkin() {
    return qApp->findChild<KSkin*>();
}

} // namespace

class TestKCAUiHandler : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void moduleFoldersAndPackageName();
    void uninitUndoesOnlyWhatInitDid();
    void initRegistersWithTheExactArguments();
    void secondInitAsksNothing();
    void initWithoutSkinStillInstallsTranslations();
    void initWithoutTranslatorKeepsTheSkinPackage();
    void uninitAllowsRegisteringAgain();
    void failedInitSaysWhy_data();
    void failedInitSaysWhy();
    void createButtonRefusals_data();
    void createButtonRefusals();
    void panelControlIsKeptAsGiven();

private:
    // Lives as long as the test object, so the paths built on it stay reserved through every test.
    QTemporaryDir folders;
    QString resources;
};

// The folders are fixed before anything asks for them: the module keeps them
// for the rest of the process.
void TestKCAUiHandler::initTestCase() {
    // When the folder cannot be created, failing here keeps QtTest from running the tests that
    // build on it.
    QVERIFY(folders.isValid());
    resources = QDir(folders.path()).filePath(QStringLiteral("Stage/Resources"));
    hostplatform::setValue(QStringLiteral("dirs.resources"), resources);
    // The last folder is in mixed case, while the tests expect the package name in lower case:
    // VirededuRerozu here, virededurerozu there.
    hostplatform::setValue(QStringLiteral("dirs.frameworks"),
                           QDir(folders.path()).filePath(QStringLiteral("Plugins/VirededuRerozu")));
}

// QtTest runs this before every test and before each row of a data-driven one, so a switch set by
// one row never reaches the next.
void TestKCAUiHandler::init() {
    hostplatform::removeValue(QStringLiteral("application.skin"));
    hostplatform::removeValue(QStringLiteral("application.translator"));
    hostplatform::removeValue(QStringLiteral("kcmc.support.Collabration"));
    // The handler outlives each test, so what the previous one registered has to be undone here.
    // The switches go back first and the journal is emptied last, since this call may itself
    // record removals.
    KCAUiHandler::instance()->uninit();
    hostCalls();
}

void TestKCAUiHandler::moduleFoldersAndPackageName() {
    QCOMPARE(resourcesDir(), resources);
    // The sub-theme folder is a fixed path below the resources, here
    // Stage/Resources/mui/default/subtheme.
    QCOMPARE(subThemeDir(), resources + QStringLiteral("/mui/default/subtheme"));
    QCOMPARE(skinPackageName(), QStringLiteral("virededurerozu"));

    // Once the host has answered, its later answers do not move the module.
    hostplatform::setValue(QStringLiteral("dirs.frameworks"),
                           QDir(folders.path()).filePath(QStringLiteral("Other/Elsewhere")));
    // Neither folder value is put back, here or in init(), so the tests that follow run with the
    // changed answers too.
    hostplatform::setValue(QStringLiteral("dirs.resources"),
                           QDir(folders.path()).filePath(QStringLiteral("Other/Resources")));
    QCOMPARE(skinPackageName(), QStringLiteral("virededurerozu"));
    QCOMPARE(resourcesDir(), resources);
}

// Uninit without init, or twice, asks the host for nothing; after init it
// removes both registrations once.
void TestKCAUiHandler::uninitUndoesOnlyWhatInitDid() {
    KCAUiHandler::instance()->uninit();
    QCOMPARE(hostCalls(), QStringList());
    QVERIFY(KCAUiHandler::instance()->init());
    hostCalls();
    KCAUiHandler::instance()->uninit();
    // The lists are compared in order: the skin package must go before the catalogue, the same
    // order in which init() registers them.
    QCOMPARE(hostCalls(),
             QStringList(
                 {QStringLiteral("KSkin::removeSubPackage virededurerozu"),
                  QStringLiteral("KAppTranslators::uninstallPluginTranslation virededurerozu")}));
    KCAUiHandler::instance()->uninit();
    QCOMPARE(hostCalls(), QStringList());
}

void TestKCAUiHandler::initRegistersWithTheExactArguments() {
    QVERIFY(KCAUiHandler::instance()->init());
    // An entry is the call's name, a space and its arguments joined by bars. The first one ends in
    // a bar, so whatever follows the folder must be empty.
    QCOMPARE(hostCalls(),
             QStringList(
                 {QStringLiteral("KSkin::addSubPackage virededurerozu|") + subThemeDir() +
                      QStringLiteral("|"),
                  QStringLiteral(
                      "KAppTranslators::installPluginTranslation virededurerozu|virededurerozu")}));
    // Looks at the skin itself as well as the journal: the call must have left exactly one folder
    // there.
    QVERIFY(applicationSkin());
    QCOMPARE(applicationSkin()->subPackageDirs(), QStringList(subThemeDir()));
}

void TestKCAUiHandler::secondInitAsksNothing() {
    QVERIFY(KCAUiHandler::instance()->init());
    hostCalls();
    // Being registered already counts as success, so the result is still true although the host is
    // not asked.
    QVERIFY(KCAUiHandler::instance()->init());
    QCOMPARE(hostCalls(), QStringList());
}

// A retry registers only what is still missing.
void TestKCAUiHandler::initWithoutSkinStillInstallsTranslations() {
    hostplatform::setValue(QStringLiteral("application.skin"), false);
    QVERIFY(!applicationSkin());
    QVERIFY(!KCAUiHandler::instance()->init());
    QCOMPARE(hostCalls(),
             QStringList(QStringLiteral(
                 "KAppTranslators::installPluginTranslation virededurerozu|virededurerozu")));
    // Still false because the skin is still missing, yet nothing is recorded: the catalogue is in,
    // and without a skin there is nothing to add the package to.
    QVERIFY(!KCAUiHandler::instance()->init());
    QCOMPARE(hostCalls(), QStringList());

    hostplatform::removeValue(QStringLiteral("application.skin"));
    QVERIFY(applicationSkin());
    QVERIFY(KCAUiHandler::instance()->init());
    QCOMPARE(hostCalls(), QStringList(QStringLiteral("KSkin::addSubPackage virededurerozu|") +
                                      subThemeDir() + QStringLiteral("|")));
    // The two registrations came from different init() calls, and one uninit() still removes both
    // in the usual order.
    KCAUiHandler::instance()->uninit();
    QCOMPARE(hostCalls(),
             QStringList(
                 {QStringLiteral("KSkin::removeSubPackage virededurerozu"),
                  QStringLiteral("KAppTranslators::uninstallPluginTranslation virededurerozu")}));
}

void TestKCAUiHandler::initWithoutTranslatorKeepsTheSkinPackage() {
    hostplatform::setValue(QStringLiteral("application.translator"), false);
    QVERIFY(!KCAUiHandler::instance()->init());
    QCOMPARE(hostCalls(), QStringList(QStringLiteral("KSkin::addSubPackage virededurerozu|") +
                                      subThemeDir() + QStringLiteral("|")));
    // A failed init() is not rolled back: the package it managed to add stays in the skin.
    QCOMPARE(applicationSkin()->subPackageNames(), QStringList(QStringLiteral("virededurerozu")));

    KCAUiHandler::instance()->uninit();
    // Only the half that was registered is removed, so no uninstall of the catalogue is recorded.
    QCOMPARE(hostCalls(), QStringList(QStringLiteral("KSkin::removeSubPackage virededurerozu")));
    QVERIFY(applicationSkin()->subPackageNames().isEmpty());

    // The uninit() above took the package out, so this failing init() adds it again. Once the
    // translator is back, the next init() has just the catalogue left to install.
    QVERIFY(!KCAUiHandler::instance()->init());
    hostplatform::removeValue(QStringLiteral("application.translator"));
    hostCalls();
    QVERIFY(KCAUiHandler::instance()->init());
    QCOMPARE(hostCalls(),
             QStringList(QStringLiteral(
                 "KAppTranslators::installPluginTranslation virededurerozu|virededurerozu")));
}

void TestKCAUiHandler::uninitAllowsRegisteringAgain() {
    QVERIFY(KCAUiHandler::instance()->init());
    KCAUiHandler::instance()->uninit();
    hostCalls();
    QVERIFY(KCAUiHandler::instance()->init());
    // Two calls again, one for the package and one for the catalogue: uninit() must have forgotten
    // both registrations.
    QCOMPARE(hostCalls().size(), 2);
    QCOMPARE(applicationSkin()->subPackageNames(), QStringList(QStringLiteral("virededurerozu")));
}

void TestKCAUiHandler::failedInitSaysWhy_data() {
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QStringList>("reasons");

    QTest::newRow("nothing missing") << QString() << QStringList();
    QTest::newRow("no skin") << QStringLiteral("application.skin")
                             << QStringList(QStringLiteral(
                                    "skin sub-package \"virededurerozu\" not registered: "
                                    "no host skin (KSkin) among the application's objects"));
    QTest::newRow("no translator registry")
        << QStringLiteral("application.translator")
        << QStringList(QStringLiteral(
               "catalogue \"virededurerozu\" not installed: the host application has no "
               "translator registry"));
}

// A failed init says why in the category "zizuredarazar.init", with the
// module's own log off; one that works says nothing.
void TestKCAUiHandler::failedInitSaysWhy() {
    QFETCH(QString, missing);
    QFETCH(QStringList, reasons);
    // The "nothing missing" row carries an empty name, which leaves both the skin and the
    // translator in place.
    if (!missing.isEmpty())
        hostplatform::setValue(missing, false);
    vdrtest::MessageCatcher catcher;
    // The row's reasons decide the expected result: an empty list means init() must succeed, a
    // filled one that it must fail.
    QCOMPARE(KCAUiHandler::instance()->init(), reasons.isEmpty());

    const QVector<vdrtest::CaughtMessage> said = catcher.of(QStringLiteral("zizuredarazar.init"));
    // However many reasons there are, they share one warning, joined by "; ". With no reasons the
    // list is empty and the loop below checks nothing.
    QCOMPARE(said.size(), reasons.isEmpty() ? 0 : 1);
    for (const vdrtest::CaughtMessage& message : said) {
        QCOMPARE(message.type, QtWarningMsg);
        QCOMPARE(message.text,
                 QStringLiteral("initZizuredarAzar failed: ") + reasons.join(QStringLiteral("; ")));
    }
}

// Four rows break a single condition each, and the second breaks all three at once. Type 1 appears
// wherever the type is not what is being refused.
void TestKCAUiHandler::createButtonRefusals_data() {
    QTest::addColumn<bool>("collaboration");
    QTest::addColumn<bool>("withParent");
    QTest::addColumn<int>("buttonType");

    QTest::newRow("switch off") << false << true << 1;
    QTest::newRow("switch off, other arguments bad too") << false << false << 2;
    QTest::newRow("no parent") << true << false << 1;
    QTest::newRow("other button type") << true << true << 2;
    QTest::newRow("button type 0") << true << true << 0;
}

void TestKCAUiHandler::createButtonRefusals() {
    QFETCH(bool, collaboration);
    QFETCH(bool, withParent);
    QFETCH(int, buttonType);
    hostplatform::setValue(QStringLiteral("kcmc.support.Collabration"), collaboration);
    QWidget parent;
    QWidget* button =
        KCAUiHandler::instance()->createButton(withParent ? &parent : nullptr, buttonType, 7);
    QCOMPARE(button, nullptr);
    // A refused call must leave no trace on the parent, neither a child widget nor a dynamic
    // property.
    QVERIFY(parent.children().isEmpty());
    QVERIFY(parent.dynamicPropertyNames().isEmpty());
}

void TestKCAUiHandler::panelControlIsKeptAsGiven() {
    vdrtest::RecordingHost host;
    // Holds only while no earlier test has set a panel control, as init() does not reset it.
    QCOMPARE(KCAUiHandler::instance()->panelControl(), nullptr);
    KCAUiHandler::instance()->setPanelControl(&host.panel);
    QCOMPARE(KCAUiHandler::instance()->panelControl(), &host.panel);
    // The handler outlives the local host, so the pointer is taken back before the panel is
    // destroyed.
    KCAUiHandler::instance()->setPanelControl(nullptr);
    QCOMPARE(KCAUiHandler::instance()->panelControl(), nullptr);
    // Storing and clearing the pointer must not call anything on the controls.
    QVERIFY(host.journal.calls.isEmpty());
}

VDR_TEST_MAIN(TestKCAUiHandler)
#include "tst_kcauihandler.moc"
