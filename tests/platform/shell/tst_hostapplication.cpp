/*
 * Tests that the application object and its helper objects answer from the host profile as it
 * stands at the time of the call. Table rows carry a profile key and a small callable, so two
 * generic functions can ask, change the value and ask again. The other tests cover the application
 * name, the life of the skin object, the search for the main window around a widget and the
 * journal of button notifications. They share one application instance, which is why profile and
 * journal are reset before each row.
 */
#include "common/testmain.h"
#include "platform/hostplatform.h"

#include <ikapplication.h>
#include <ikbuttonservice.h>
#include <kappskin.h>
#include <kdomainmgr.h>
#include <kmainwindow.h>
#include <kskin.h>
#include <kvexuserinfo.h>
#include <nuolite.h>

#include <QPointer>

#include <functional>

namespace {

// The cast gives null if the running application is of another class. The tests use the result
// unchecked, so the main function of this program has to create a KxApplication.
KxApplication* app() {
    return qobject_cast<KxApplication*>(QCoreApplication::instance());
}

using Getter = std::function<bool()>;
using Query = std::function<QVariant()>;

} // namespace

// QFETCH moves values through the meta-type system, which must know both callable types. The macro
// specialises a Qt template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Getter)
Q_DECLARE_METATYPE(Query)

class TestHostApplication : public QObject {
    Q_OBJECT

private slots:
    // A value set by the previous row would otherwise change the default that the next row checks
    // first.
    void init() {
        hostplatform::setProfile(QJsonObject());
        hostplatform::clearCallJournal();
    }

    void applicationName();
    void hostObjectsFollowProfile_data();
    void hostObjectsFollowProfile();
    void queriesAnswerFromProfile_data();
    void queriesAnswerFromProfile();
    void skinFollowsProfile();
    void findMainWindow();
    void buttonServiceJournal();
};

void TestHostApplication::applicationName() {
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("hostoffice"));
}

// A row holds a callable instead of a pointer, because the object must be fetched anew after the
// profile has changed.
void TestHostApplication::hostObjectsFollowProfile_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<Getter>("exists");

    QTest::newRow("translator") << "application.translator"
                                << Getter([] { return app()->translator() != nullptr; });
    QTest::newRow("dcInfo") << "application.dcInfo"
                            << Getter([] { return app()->getDcInfo() != nullptr; });
    QTest::newRow("domainMgr") << "application.domainMgr"
                               << Getter([] { return app()->getDomainMgr() != nullptr; });
    QTest::newRow("buttonService")
        << "application.buttonService" << Getter([] { return app()->buttonService() != nullptr; });
    // This accessor is static and can give null while the application object itself still exists.
    QTest::newRow("coreApplication")
        << "application.coreApplication"
        << Getter([] { return KxApplication::coreApplication() != nullptr; });
    QTest::newRow("nuolite common")
        << "nuolite.common" << Getter([] { return nuolite::getNuoliteCommonInst() != nullptr; });
}

// Each host object exists by default and is null while the profile says so,
// read at every call.
void TestHostApplication::hostObjectsFollowProfile() {
    QFETCH(QString, key);
    QFETCH(Getter, exists);

    QVERIFY(exists());
    hostplatform::setValue(key, false);
    QVERIFY(!exists());
    // Switching back on shows that the null answer was not remembered from the call before.
    hostplatform::setValue(key, true);
    QVERIFY(exists());
}

// The answers are wrapped in QVariant so that bool, int and string queries fit one column. Default
// and configured value differ in the rows, except in the last one, where the profile value is
// ignored.
void TestHostApplication::queriesAnswerFromProfile_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("setTo");
    QTest::addColumn<Query>("query");
    QTest::addColumn<QVariant>("byDefault");
    QTest::addColumn<QVariant>("configured");

    QTest::newRow("relayoutOnResize") << "application.relayoutOnResize" << QJsonValue(false)
                                      << Query([] { return QVariant(app()->relayoutOnResize()); })
                                      << QVariant(true) << QVariant(false);
    QTest::newRow("keepsLayoutInNormalWindow")
        << "application.keepsLayoutInNormalWindow" << QJsonValue(true)
        << Query([] { return QVariant(app()->keepsLayoutInNormalWindow()); }) << QVariant(false)
        << QVariant(true);
    QTest::newRow("blockingFlowCount")
        << "application.blockingFlowCount" << QJsonValue(2)
        << Query([] { return QVariant(KxApplication::coreApplication()->blockingFlowCount()); })
        << QVariant(0) << QVariant(2);
    // blockingFlowCount() and isCommandLocked() are asked through coreApplication(), which is
    // there because its own profile switch is absent in these rows.
    QTest::newRow("commandLocked") << "application.commandLocked" << QJsonValue(true) << Query([] {
        return QVariant(KxApplication::coreApplication()->isCommandLocked());
    }) << QVariant(false) << QVariant(true);
    QTest::newRow("intranet") << "domain.intranet" << QJsonValue(true)
                              << Query([] { return QVariant(app()->getDomainMgr()->isIntranet()); })
                              << QVariant(false) << QVariant(true);
    QTest::newRow("logined") << "user.logined" << QJsonValue(true)
                             << Query([] { return QVariant(app()->currentUserInfo()->logined()); })
                             << QVariant(false) << QVariant(true);
    QTest::newRow("userId") << QStringLiteral("user.userId") << QJsonValue(QStringLiteral("U-42"))
                            << Query([] { return QVariant(app()->currentUserInfo()->userId()); })
                            << QVariant(QString()) << QVariant(QStringLiteral("U-42"));
    QTest::newRow("prompt suppressed")
        << "nuolite.promptSuppressed" << QJsonValue(true)
        << Query([] { return QVariant(nuolite::getNuoliteCommonInst()->isPromptSuppressed(0, 0)); })
        << QVariant(false) << QVariant(true);
    // The string "false" must not act as the bool false. The default true stays, so both expected
    // answers are true.
    QTest::newRow("a value of another type counts as absent")
        << QStringLiteral("application.relayoutOnResize") << QJsonValue(QStringLiteral("false"))
        << Query([] { return QVariant(app()->relayoutOnResize()); }) << QVariant(true)
        << QVariant(true);
}

void TestHostApplication::queriesAnswerFromProfile() {
    QFETCH(QString, key);
    QFETCH(QJsonValue, setTo);
    QFETCH(Query, query);
    QFETCH(QVariant, byDefault);
    QFETCH(QVariant, configured);

    // init() left the key absent, so this first answer is the default.
    QCOMPARE(query(), byDefault);
    hostplatform::setValue(key, setTo);
    QCOMPARE(query(), configured);
}

// The module looks the skin up among the application's descendants, so the
// profile switch must make it disappear there, not only in skin().
void TestHostApplication::skinFollowsProfile() {
    // Fetched once and used across both switches: the KAppSkin object stays valid while the KSkin
    // behind it is deleted and made anew.
    KAppSkin* appSkin = app()->skin();
    QVERIFY(appSkin);
    // A QPointer turns null when its object is deleted, so the deletion can be checked without
    // touching a dangling pointer.
    QPointer<KSkin> skin = app()->findChild<KSkin*>();
    QVERIFY(skin);
    QCOMPARE(appSkin->liteSkin(), skin.data());
    // Marks the old skin. The mark must be missing from the renewed skin at the end.
    QVERIFY(skin->addSubPackage(QStringLiteral("pkg"), QStringLiteral("/skins/pkg"), QString()));

    hostplatform::setValue(QStringLiteral("application.skin"), false);
    // No event loop runs between the switch and this check, so the skin must be gone when
    // setValue() returns. A deletion put off with deleteLater() would fail here.
    QVERIFY(skin.isNull());
    QCOMPARE(app()->findChild<KSkin*>(), nullptr);
    QCOMPARE(appSkin->liteSkin(), nullptr);

    hostplatform::setValue(QStringLiteral("application.skin"), true);
    KSkin* renewed = app()->findChild<KSkin*>();
    QVERIFY(renewed);
    QCOMPARE(appSkin->liteSkin(), renewed);
    // Sub-packages go with the old skin and are not carried over, so whoever needs one has to add
    // it again.
    QCOMPARE(renewed->subPackageDirs(), QStringList());
}

// The search starts at the widget itself and goes up through its parents, so a main window finds
// itself. A widget without a main window above it gives null, and so does a null argument.
void TestHostApplication::findMainWindow() {
    KMainWindow window;
    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    auto* nested = new QWidget(central);
    QWidget loose;
    auto* looseChild = new QWidget(&loose);

    QCOMPARE(app()->findMainWindow(nested), &window);
    QCOMPARE(app()->findMainWindow(central), &window);
    QCOMPARE(app()->findMainWindow(&window), &window);
    QCOMPARE(app()->findMainWindow(looseChild), nullptr);
    QCOMPARE(app()->findMainWindow(nullptr), nullptr);

    // Although inner has window as its parent, the nearest main window wins for innerChild. Being
    // declared later, inner is destroyed first and leaves its parent in time; in the other order
    // window would try to delete an object on the stack.
    KMainWindow inner(&window);
    auto* innerChild = new QWidget(&inner);
    QCOMPARE(app()->findMainWindow(innerChild), &inner);
}

void TestHostApplication::buttonServiceJournal() {
    IKButtonService* service = app()->buttonService();
    QVERIFY(service);
    QWidget button;
    service->buttonCreated(&button, true);
    service->buttonDestroyed(&button);
    // The address changes from run to run, so the expected lines are built from the widget at run
    // time.
    const QString address = hostplatform::addressText(&button);
    QCOMPARE(hostplatform::callJournal(),
             QStringList({QStringLiteral("ButtonService::buttonCreated %1|true").arg(address),
                          QStringLiteral("ButtonService::buttonDestroyed %1").arg(address)}));
}

VDR_TEST_MAIN(TestHostApplication)
#include "tst_hostapplication.moc"
