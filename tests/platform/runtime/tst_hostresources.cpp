/*
 * Tests how a plug-in's module file, resource folder and frameworks folder are found, how its
 * translation catalogues are installed and removed, and how a skin keeps its sub-packages. The
 * tests steer the host through profile values, then check return values, the text that translate()
 * gives and the call journal. Installed catalogues act on the whole application, not on one test,
 * so init() starts from a fresh profile and journal and cleanup() takes the plug-in's catalogues
 * out again.
 */
#include "common/testmain.h"
#include "platform/hostplatform.h"

#include <kapptranslators.h>
#include <krtdirs.h>
#include <kskin.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A function of this executable, whose address names it as a plug-in would.
void functionOfThisExecutable() {}

// The address of a function lies inside the module that holds its code, which is enough to find
// that module's file. The cast is needed because a function pointer does not convert to const
// void* by itself.
const void* ownAddress() {
    return reinterpret_cast<const void*>(&functionOfThisExecutable);
}

// translate() returns the source text when no installed translator knows it, so the result tells
// whether a catalogue is active: "Hallo" with the German one, "Hello" with none.
QString hello() {
    return QCoreApplication::translate("HostTest", "Hello");
}

// Asks the host again at each call, because the profile value application.translator can leave it
// without a registry. The value must be on when a test uses the result, which is dereferenced
// directly.
krt::KAppTranslators* registry() {
    return KCoreApplication::hostInstance()->translator();
}

// Install, uninstall and installedFiles() must be given the same name. The expected journal lines
// spell it out, so they change with it.
const QString plugin = QStringLiteral("hosttestplugin");

} // namespace

// QtTest runs the private slots as tests in the order declared here. A slot ending in _data fills
// the table for the slot of the same name, and init() and cleanup() run around every row of it.
class TestHostResources : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void moduleFileFromAddress();
    void pluginDirs_data();
    void pluginDirs();
    void installPicksLocaleCatalogue_data();
    void installPicksLocaleCatalogue();
    void installTwiceInstallsOnce();
    void withoutRegistryNothingIsInstalled();
    void skinSubPackages();
};

// The empty profile comes first, since it replaces what was set before, including values from an
// earlier row. The journal is cleared last, so a test can compare the whole journal with its own
// calls.
void TestHostResources::init() {
    hostplatform::setProfile(QJsonObject());
    // PLATFORM_TEST_RESOURCES must be a string literal, as it is pasted into other literals. The
    // catalogues are expected in its translations subfolder.
    hostplatform::setValue(QStringLiteral("dirs.resources"),
                           QStringLiteral(PLATFORM_TEST_RESOURCES));
    hostplatform::clearCallJournal();
}

void TestHostResources::cleanup() {
    // A test may end with the registry switched off, also when a failed QCOMPARE returns early.
    // Without this cleanup a German catalogue could stay active and break the next check for
    // "Hello".
    hostplatform::setValue(QStringLiteral("application.translator"), true);
    krt::KAppTranslators::uninstallPluginTranslation(plugin, ownAddress());
}

void TestHostResources::moduleFileFromAddress() {
    QCOMPARE(krt::dirs::moduleFile(ownAddress()),
             QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    // An address in another module must lead to that module's file, not to the executable.
    const QString library =
        krt::dirs::moduleFile(reinterpret_cast<const void*>(&hostplatform::dataDir));
    // At least one numeric version part is required: libhostplatform.so.1 and
    // libhostplatform.so.1.2 match, a bare libhostplatform.so does not.
    QVERIFY2(QRegularExpression(QStringLiteral("^libhostplatform\\.so\\.[0-9]+(\\.[0-9]+)*$"))
                 .match(QFileInfo(library).fileName())
                 .hasMatch(),
             qPrintable(library));
    QVERIFY(QFileInfo(library).isAbsolute());
    QCOMPARE(krt::dirs::moduleFile(nullptr), QString());
}

void TestHostResources::pluginDirs_data() {
    QTest::addColumn<QString>("resourcesOverride");
    QTest::addColumn<QString>("frameworksOverride");
    QTest::addColumn<QString>("resources");
    QTest::addColumn<QString>("frameworks");

    // Links are resolved before the folder is taken, because the defaults follow the real module
    // file. For an executable /b/tests/tst the first row expects /b/tests/resources and /b/tests.
    const QString folder =
        QFileInfo(QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath())
            .absolutePath();
    QTest::newRow("next to the module file")
        << QString() << QString() << folder + QStringLiteral("/resources") << folder;
    // An override is taken as it stands: neither the plug-in name nor a subfolder is appended to
    // it.
    QTest::newRow("profile overrides") << "/opt/res"
                                       << "/opt/Frameworks/VireDeDurerozu"
                                       << "/opt/res"
                                       << "/opt/Frameworks/VireDeDurerozu";
}

void TestHostResources::pluginDirs() {
    QFETCH(QString, resourcesOverride);
    QFETCH(QString, frameworksOverride);
    QFETCH(QString, resources);
    QFETCH(QString, frameworks);

    // init() has set this value for the translation tests. If it stayed, the row without overrides
    // would get that folder instead of the default next to the module.
    hostplatform::removeValue(QStringLiteral("dirs.resources"));
    if (!resourcesOverride.isEmpty())
        hostplatform::setValue(QStringLiteral("dirs.resources"), resourcesOverride);
    if (!frameworksOverride.isEmpty())
        hostplatform::setValue(QStringLiteral("dirs.frameworks"), frameworksOverride);
    QCOMPARE(krt::dirs::resources(plugin, ownAddress()), resources);
    QCOMPARE(krt::dirs::frameworks(plugin, ownAddress()), frameworks);
}

void TestHostResources::installPicksLocaleCatalogue_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("translated");

    QTest::newRow("language fallback") << "de_DE"
                                       << "hosttest_de.qm"
                                       << "Hallo";
    // The country catalogue wins although a plain French one exists too, as the fr_BE row shows by
    // falling back to hosttest_fr.qm.
    QTest::newRow("full locale first") << "fr_CA"
                                       << "hosttest_fr_CA.qm"
                                       << "Allo";
    QTest::newRow("language of another country") << "fr_BE"
                                                 << "hosttest_fr.qm"
                                                 << "Bonjour";
    QTest::newRow("no catalogue for the locale") << "it_IT" << QString() << "Hello";
}

void TestHostResources::installPicksLocaleCatalogue() {
    QFETCH(QString, locale);
    QFETCH(QString, catalogue);
    QFETCH(QString, translated);

    hostplatform::setValue(QStringLiteral("locale"), locale);
    // Changing the locale installs nothing by itself, so the text is still the source text. This
    // also catches a catalogue left over from an earlier row.
    QCOMPARE(hello(), QStringLiteral("Hello"));

    krt::KAppTranslators::installPluginTranslation(plugin, {QStringLiteral("hosttest")},
                                                   ownAddress());
    QCOMPARE(hello(), translated);
    // The row without a catalogue needs a truly empty list. Without this case the bare folder
    // prefix would be expected as an installed file.
    const QStringList expectedFiles =
        catalogue.isEmpty()
            ? QStringList()
            : QStringList{QStringLiteral(PLATFORM_TEST_RESOURCES "/translations/") + catalogue};
    QCOMPARE(registry()->installedFiles(plugin), expectedFiles);

    krt::KAppTranslators::uninstallPluginTranslation(plugin, ownAddress());
    QCOMPARE(hello(), QStringLiteral("Hello"));
    QCOMPARE(registry()->installedFiles(plugin), QStringList());
    // Exactly two lines are expected, so translate() and installedFiles() must not write to the
    // journal. The plug-in name and its catalogue name are joined by a bar.
    QCOMPARE(
        hostplatform::callJournal(),
        QStringList(
            {QStringLiteral("KAppTranslators::installPluginTranslation hosttestplugin|hosttest"),
             QStringLiteral("KAppTranslators::uninstallPluginTranslation hosttestplugin")}));
}

// A plug-in that registers again after a failed start must not stack copies.
void TestHostResources::installTwiceInstallsOnce() {
    hostplatform::setValue(QStringLiteral("locale"), QStringLiteral("de_DE"));
    for (int i = 0; i < 2; ++i)
        krt::KAppTranslators::installPluginTranslation(plugin, {QStringLiteral("hosttest")},
                                                       ownAddress());
    // The list size alone could hide a second translator that is active but not listed. The check
    // after a single uninstall covers that: a leftover copy would still answer "Hallo".
    QCOMPARE(registry()->installedFiles(plugin).size(), 1);
    krt::KAppTranslators::uninstallPluginTranslation(plugin, ownAddress());
    QCOMPARE(hello(), QStringLiteral("Hello"));
}

void TestHostResources::withoutRegistryNothingIsInstalled() {
    hostplatform::setValue(QStringLiteral("locale"), QStringLiteral("de_DE"));
    hostplatform::setValue(QStringLiteral("application.translator"), false);
    krt::KAppTranslators::installPluginTranslation(plugin, {QStringLiteral("hosttest")},
                                                   ownAddress());
    QCOMPARE(hello(), QStringLiteral("Hello"));
    // The call is journaled even though it had no registry to install into.
    QCOMPARE(hostplatform::callJournal().size(), 1);

    // What was installed while the registry was there is still removed.
    hostplatform::setValue(QStringLiteral("application.translator"), true);
    // The locale is still de_DE from above. The earlier attempt without a registry must not count
    // as an installation, or this one would be skipped as a duplicate.
    krt::KAppTranslators::installPluginTranslation(plugin, {QStringLiteral("hosttest")},
                                                   ownAddress());
    QCOMPARE(hello(), QStringLiteral("Hallo"));
    hostplatform::setValue(QStringLiteral("application.translator"), false);
    krt::KAppTranslators::uninstallPluginTranslation(plugin, ownAddress());
    QCOMPARE(hello(), QStringLiteral("Hello"));
}

// A local skin starts without sub-packages, so the expected lists hold just what this test adds,
// in the order of adding.
void TestHostResources::skinSubPackages() {
    KSkin skin(nullptr);
    QVERIFY(skin.addSubPackage(QStringLiteral("one"), QStringLiteral("/skins/one"), QString()));
    QVERIFY(skin.addSubPackage(QStringLiteral("two"), QStringLiteral("/skins/two"),
                               QStringLiteral("dark")));
    // An empty name is refused and leaves no trace in the two lists, yet the call shows up in the
    // journal below.
    QVERIFY(!skin.addSubPackage(QString(), QStringLiteral("/skins/none"), QString()));
    QCOMPARE(skin.subPackageNames(), QStringList({QStringLiteral("one"), QStringLiteral("two")}));
    QCOMPARE(skin.subPackageDirs(),
             QStringList({QStringLiteral("/skins/one"), QStringLiteral("/skins/two")}));

    QVERIFY(skin.removeSubPackage(QStringLiteral("one")));
    // The second removal finds nothing and reports false, without touching the entry that is left.
    QVERIFY(!skin.removeSubPackage(QStringLiteral("one")));
    QCOMPARE(skin.subPackageDirs(), QStringList({QStringLiteral("/skins/two")}));

    // Refused calls are recorded like successful ones, which gives five lines for three additions
    // and two removals. An empty last argument leaves nothing behind the final bar.
    QCOMPARE(hostplatform::callJournal(),
             QStringList({QStringLiteral("KSkin::addSubPackage one|/skins/one|"),
                          QStringLiteral("KSkin::addSubPackage two|/skins/two|dark"),
                          QStringLiteral("KSkin::addSubPackage |/skins/none|"),
                          QStringLiteral("KSkin::removeSubPackage one"),
                          QStringLiteral("KSkin::removeSubPackage one")}));
}

// The moc output has to be included below because the Q_OBJECT class is defined in a source file,
// not in a header.
VDR_TEST_MAIN(TestHostResources)
#include "tst_hostresources.moc"
