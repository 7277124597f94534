/*
 * Tests the feature switches on two levels. The decide functions get the callbacks of a fake host
 * that logs each question, so their rows check the answer together with the exact questions asked,
 * in order. The public accessors run against a JSON profile given to the host platform instead,
 * which shows what they cache, what they read again and which store or configuration centre proxy
 * they use. Accessor results outlive a single call, so init() sets an empty profile and resets the
 * switches before each row; a test then sets its own profile before its first accessor call.
 */
#include "common/testmain.h"
#include "platform/hostplatform.h"

#include "cloudconfig/kfpccombcloudmanager.h"
#include "cloudconfig/kfpccombcloudmgr.h"
#include "cloudconfig/kfpccombcloudrequest.h"
#include "frame/featureswitches.h"
#include "frame/featureswitches_p.h"
#include "host/krtkcc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include <functional>

using namespace zizuredarazar;
using switches::HostAnswers;

namespace {

// Answers like a host and writes down every question, in order.
struct RecordingHost {
    // Keys the host answers true for; a key not listed is answered false. The decisions use this
    // one set for both routing keys such as Trellis and the switch keys themselves.
    QSet<QString> support;
    QSet<QString> values; // "group/key" that are true
    // Absent and false are different here: an absent name hands the caller's default back, while a
    // stored false overrides a default of true.
    QMap<QString, bool> product;
    QSet<int> nuolite;
    bool intranet = false;
    // Given to every centre question whatever its key or default, so a row can tell an answer of
    // the centre from a default that was merely passed along.
    bool centreAnswer = false;
    // Grows over the life of the object and is never cleared, so two decisions made on one host
    // leave their questions in one list, in the order they were asked.
    QStringList asked;

    // The callbacks capture this, not copies. Fields may therefore still be changed after the
    // call, but the RecordingHost has to stay at its address and outlive the returned HostAnswers.
    HostAnswers answers() {
        HostAnswers host;
        host.kcmcSupport = [this](const QString& key) {
            asked << QStringLiteral("support:") + key;
            return support.contains(key);
        };
        host.kcmcBoolValue = [this](const QString& group, const QString& key) {
            asked << QStringLiteral("value:") + group + QStringLiteral("/") + key;
            return values.contains(group + QStringLiteral("/") + key);
        };
        // The default is logged as 1 or 0 after the slash, so "product:useSyncAssist/1" also
        // checks that the switch was asked with a default of true.
        host.funcSwitchState = [this](const QString& name, bool defaultValue) {
            asked << QStringLiteral("product:%1/%2").arg(name).arg(defaultValue);
            return product.value(name, defaultValue);
        };
        // Logged in lower-case hex without padding: flag 128 gives "nuolite:0x80" and 0x40000
        // gives "nuolite:0x40000".
        host.nuoliteSupported = [this](int flag) {
            asked << QStringLiteral("nuolite:0x%1").arg(flag, 0, 16);
            return nuolite.contains(flag);
        };
        host.isIntranet = [this] {
            asked << QStringLiteral("intranet");
            return intranet;
        };
        // The whole request goes into the line as path|project|group|key/default. A switch that
        // asked under the wrong group would fail on the log even if the answer happened to match.
        host.centreQuery = [this](const KFpcCombCloudRequest& request, const QString& key,
                                  bool defaultValue) {
            asked << QStringLiteral("centre:%1|%2|%3|%4/%5")
                         .arg(request.path)
                         .arg(request.projectId)
                         .arg(request.groupId)
                         .arg(key)
                         .arg(defaultValue);
            return centreAnswer;
        };
        return host;
    }
};

// Text that does not parse yields an empty object rather than an error, so a typing mistake in a
// profile shows up only as a host with nothing set.
QJsonObject jsonObject(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// One cached accessor, the profile under which the host would answer true,
// and the one under which it would answer false.
struct CachedCase {
    const char* name;
    std::function<bool()> accessor;
    const char* trueProfile;
    const char* falseProfile;
};

// Built once, on the first call, and kept until exit, so references into the list stay valid. The
// false profile of isCloudStyle2024V2 leaves CloudStyle2024V2 supported on purpose: that gate is
// read at each call, and turning it off would hide the cached value. Both conflict prompt profiles
// likewise keep the winEnterprise edition and differ only in the configs entry. The 128 in the
// share profile is flag 0x80, written in decimal because JSON has no hex numbers.
const QList<CachedCase>& cachedCases() {
    static const QList<CachedCase> cases{
        {"isCloudStyle2024V2", isCloudStyle2024V2,
         R"({"kcmc":{"support":{"CloudStyle2024V2":true,"enable_cloud_style2024V2":true}}})",
         R"({"kcmc":{"support":{"CloudStyle2024V2":true}}})"},
        {"isCloudStyle2024", isCloudStyle2024,
         R"({"kcmc":{"support":{"enable_cloud_style2024":true}}})", R"({})"},
        {"isConflictPromptEnabled", isConflictPromptEnabled,
         R"({"kcmc":{"values":{"CloudSwitch":{"winEnterprise":true}}},
             "configs":{"Support/enableConflictPrompt":true}})",
         R"({"kcmc":{"values":{"CloudSwitch":{"winEnterprise":true}}}})"},
        {"isSupportShareAndCooperationV2", isSupportShareAndCooperationV2, R"({})",
         R"({"nuolite":{"supported":[128]}})"},
        {"isSyncAssistEnabled", isSyncAssistEnabled, R"({})", R"({"domain":{"intranet":true}})"},
    };
    return cases;
}

} // namespace

// QtTest runs the private slots in the order declared and pairs each test with the slot of the
// same name ending in _data. The first four tests use only a RecordingHost; the later ones go
// through the profile and the real accessors.
class TestFeatureSwitches : public QObject {
    Q_OBJECT

private slots:
    void init();

    void cloudSwitchRoutes_data();
    void cloudSwitchRoutes();
    void cloudStyle2024V2Gate_data();
    void cloudStyle2024V2Gate();
    void shareAndCooperationV2_data();
    void shareAndCooperationV2();
    void syncAssistSteps_data();
    void syncAssistSteps();

    void accessorsCacheTheFirstAnswer_data();
    void accessorsCacheTheFirstAnswer();
    void cloudStyle2024V2GateTurnsTrueLater();
    void syncAssistWithoutDomainManager_data();
    void syncAssistWithoutDomainManager();
    void conflictPromptFollowsEdition_data();
    void conflictPromptFollowsEdition();
    void centreRouteReadsValueStore();

private:
    void useProfile(const QJsonObject& profile);

    QTemporaryDir dataDir;
};

// QtTest calls this before each data row as well as before each test without rows. Without the
// reset, a row would get the answer cached by the row before it.
void TestFeatureSwitches::init() {
    useProfile(QJsonObject());
    resetFeatureSwitchesForTesting();
}

// Replaces the whole profile, so nothing of an earlier one carries over. The data directory is
// added last and overrides a "dataDir" in the argument; it is the same directory for all tests
// that come through here.
void TestFeatureSwitches::useProfile(const QJsonObject& profile) {
    QJsonObject withData = profile;
    withData.insert(QStringLiteral("dataDir"), dataDir.path());
    hostplatform::setProfile(withData);
}

void TestFeatureSwitches::cloudSwitchRoutes_data() {
    QTest::addColumn<bool>("trellis");
    QTest::addColumn<bool>("keySupported");
    QTest::addColumn<bool>("centreAnswer");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QStringList>("asked");

    // The %1 left at the end takes the default: centre.arg(0) ends in "style_key/0" and
    // centre.arg(1) in "style_key/1".
    const QString centre =
        QStringLiteral("centre:vexsuite/plugins/cloudModule/|60|55387|style_key/%1");
    // On the plain route the key's own support is the answer. The default is neither asked about
    // nor used, which is why the last row expects false despite a default of true.
    const QStringList plain{QStringLiteral("support:Trellis"), QStringLiteral("support:style_key")};
    QTest::newRow("centre route answers the centre")
        << true << false << true << false << true
        << QStringList{QStringLiteral("support:Trellis"), centre.arg(0)};
    // The key is supported and the default is true, yet false is expected: on the centre route
    // only the centre's answer counts, and the support question for the key is not asked.
    QTest::newRow("centre route passes the default")
        << true << true << false << true << false
        << QStringList{QStringLiteral("support:Trellis"), centre.arg(1)};
    QTest::newRow("plain route: key on, default off")
        << false << true << false << false << true << plain;
    QTest::newRow("plain route: key off, default on")
        << false << false << true << true << false << plain;
}

void TestFeatureSwitches::cloudSwitchRoutes() {
    QFETCH(bool, trellis);
    QFETCH(bool, keySupported);
    QFETCH(bool, centreAnswer);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    QFETCH(QStringList, asked);

    RecordingHost host;
    if (trellis)
        host.support << QStringLiteral("Trellis");
    if (keySupported)
        host.support << QStringLiteral("style_key");
    host.centreAnswer = centreAnswer;
    // The second check compares the complete list, so one question too many fails as surely as a
    // missing one or a wrong order.
    QCOMPARE(switches::decideCloudSwitch(host.answers(), 55387, QStringLiteral("style_key"),
                                         defaultValue),
             expected);
    QCOMPARE(host.asked, asked);
}

void TestFeatureSwitches::cloudStyle2024V2Gate_data() {
    QTest::addColumn<bool>("trellis");
    QTest::addColumn<bool>("gate");
    QTest::addColumn<bool>("keyOrCentre");
    QTest::addColumn<bool>("expected");

    QTest::newRow("plain route, key and gate on") << false << true << true << true;
    QTest::newRow("plain route, key off: the default true plays no part")
        << false << true << false << false;
    QTest::newRow("plain route, gate off") << false << false << true << false;
    QTest::newRow("centre says true, gate off") << true << false << true << false;
    QTest::newRow("centre says true, gate on") << true << true << true << true;
    QTest::newRow("centre says false, gate on") << true << true << false << false;
}

// The result is the value and the gate together. The value comes from the centre when Trellis is
// supported and from the key's support otherwise; the gate is the support of CloudStyle2024V2 on
// both routes.
void TestFeatureSwitches::cloudStyle2024V2Gate() {
    QFETCH(bool, trellis);
    QFETCH(bool, gate);
    QFETCH(bool, keyOrCentre);
    QFETCH(bool, expected);

    RecordingHost host;
    if (trellis)
        host.support << QStringLiteral("Trellis");
    if (gate)
        host.support << QStringLiteral("CloudStyle2024V2");
    if (keyOrCentre)
        host.support << QStringLiteral("enable_cloud_style2024V2");
    // Both sources get the same answer, so the row need not know which route is taken; the
    // question looked for below tells the routes apart.
    host.centreAnswer = keyOrCentre;
    const HostAnswers answers = host.answers();
    const bool value = switches::decideCloudStyle2024V2Value(answers);
    QCOMPARE(switches::applyCloudStyle2024V2Gate(answers, value), expected);
    const QString expectedQuestion =
        trellis ? QStringLiteral(
                      "centre:vexsuite/plugins/cloudModule/|60|55387|enable_cloud_style2024V2/1")
                : QStringLiteral("support:enable_cloud_style2024V2");
    QVERIFY2(host.asked.contains(expectedQuestion),
             qPrintable(host.asked.join(QStringLiteral(", "))));
    // The gate has to be the last question in all rows, including those where the value is already
    // false, so it may be neither skipped in that case nor folded into the value.
    QCOMPARE(host.asked.last(), QStringLiteral("support:CloudStyle2024V2"));
}

void TestFeatureSwitches::shareAndCooperationV2_data() {
    QTest::addColumn<QList<int>>("nuolite");
    QTest::addColumn<int>("product"); // -1 absent, else the host's answer
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QStringList>("asked");

    const QString product = QStringLiteral("product:isSupportShareAndCooperationV2/1");
    // The first supported flag ends the decision with false, so the expected list stops there.
    // With 0x40000 set, neither 0x80 nor the product switch is asked, though the latter would say
    // true.
    QTest::newRow("flag 0x40000 wins over the product switch")
        << QList<int>{0x40000} << 1 << false << QStringList{QStringLiteral("nuolite:0x40000")};
    QTest::newRow("flag 0x80") << QList<int>{0x80} << 1 << false
                               << QStringList{QStringLiteral("nuolite:0x40000"),
                                              QStringLiteral("nuolite:0x80")};
    QTest::newRow("product switch off")
        << QList<int>{} << 0 << false
        << QStringList{QStringLiteral("nuolite:0x40000"), QStringLiteral("nuolite:0x80"), product};
    QTest::newRow("product switch absent: its default true")
        << QList<int>{} << -1 << true
        << QStringList{QStringLiteral("nuolite:0x40000"), QStringLiteral("nuolite:0x80"), product};
}

void TestFeatureSwitches::shareAndCooperationV2() {
    QFETCH(QList<int>, nuolite);
    QFETCH(int, product);
    QFETCH(bool, expected);
    QFETCH(QStringList, asked);

    RecordingHost host;
    for (int flag : nuolite)
        host.nuolite << flag;
    // With -1 nothing is inserted and the fake returns the default it is asked with, which is true
    // here; 0 inserts an explicit false.
    if (product >= 0)
        host.product.insert(QStringLiteral("isSupportShareAndCooperationV2"), product == 1);
    QCOMPARE(switches::decideSupportShareAndCooperationV2(host.answers()), expected);
    QCOMPARE(host.asked, asked);
}

void TestFeatureSwitches::syncAssistSteps_data() {
    QTest::addColumn<bool>("intranet");
    QTest::addColumn<bool>("intranetVersion");
    QTest::addColumn<bool>("lite");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QVariantMap>("product");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QStringList>("asked");

    // The four questions asked before any product switch, in order. Rows decided earlier expect a
    // shorter list, and rows that get past force append the product questions to this one.
    const QStringList upToForce{
        QStringLiteral("intranet"), QStringLiteral("support:IntranetVersion"),
        QStringLiteral("nuolite:0x40000"), QStringLiteral("value:CooperationSyncAssist/force")};
    const QString cooperation = QStringLiteral("product:isSupportShareAndCooperation/1");
    const QString syncAssist = QStringLiteral("product:useSyncAssist/1");
    const QString syncAssistV2 = QStringLiteral("product:useSyncAssistV2/1");

    QTest::newRow("intranet domain beats force")
        << true << false << false << true << QVariantMap() << false
        << QStringList{QStringLiteral("intranet")};
    QTest::newRow("intranet version")
        << false << true << false << true << QVariantMap() << false
        << QStringList{QStringLiteral("intranet"), QStringLiteral("support:IntranetVersion")};
    // Expects the first three questions only: the flag answers false before force is read, so
    // force being true in this row changes nothing.
    QTest::newRow("flag 0x40000 beats the product switches")
        << false << false << true << true
        << QVariantMap{{QStringLiteral("useSyncAssist"), true},
                       {QStringLiteral("useSyncAssistV2"), true}}
        << false << QStringList(upToForce.mid(0, 3));
    QTest::newRow("force beats co-operation off")
        << false << false << false << true
        << QVariantMap{{QStringLiteral("isSupportShareAndCooperation"), false}} << true
        << upToForce;
    QTest::newRow("co-operation off beats sync assist on")
        << false << false << false << false
        << QVariantMap{{QStringLiteral("isSupportShareAndCooperation"), false},
                       {QStringLiteral("useSyncAssist"), true}}
        << false << upToForce + QStringList{cooperation};
    // useSyncAssist is true by default and settles the answer, so useSyncAssistV2 is not asked.
    // The next two rows turn useSyncAssist off, and only then is V2 asked and its answer taken.
    QTest::newRow("nothing set: the product defaults")
        << false << false << false << false << QVariantMap() << true
        << upToForce + QStringList{cooperation, syncAssist};
    QTest::newRow("sync assist off, V2 on")
        << false << false << false << false
        << QVariantMap{{QStringLiteral("useSyncAssist"), false},
                       {QStringLiteral("useSyncAssistV2"), true}}
        << true << upToForce + QStringList{cooperation, syncAssist, syncAssistV2};
    QTest::newRow("sync assist and V2 off")
        << false << false << false << false
        << QVariantMap{{QStringLiteral("useSyncAssist"), false},
                       {QStringLiteral("useSyncAssistV2"), false}}
        << false << upToForce + QStringList{cooperation, syncAssist, syncAssistV2};
}

void TestFeatureSwitches::syncAssistSteps() {
    QFETCH(bool, intranet);
    QFETCH(bool, intranetVersion);
    QFETCH(bool, lite);
    QFETCH(bool, force);
    QFETCH(QVariantMap, product);
    QFETCH(bool, expected);
    QFETCH(QStringList, asked);

    RecordingHost host;
    host.intranet = intranet;
    if (intranetVersion)
        host.support << QStringLiteral("IntranetVersion");
    if (lite)
        host.nuolite << 0x40000;
    if (force)
        host.values << QStringLiteral("CooperationSyncAssist/force");
    // Only the names in the map are inserted; the others stay absent and so keep the default they
    // are asked with.
    for (auto it = product.constBegin(); it != product.constEnd(); ++it)
        host.product.insert(it.key(), it.value().toBool());
    QCOMPARE(switches::decideSyncAssist(host.answers()), expected);
    QCOMPARE(host.asked, asked);
}

// Two rows for each accessor, one starting from either answer, because a cache that held only true
// or only false would pass a single direction. The row carries an index, and the test looks the
// case up again.
void TestFeatureSwitches::accessorsCacheTheFirstAnswer_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("firstAnswer");
    for (int i = 0; i < cachedCases().size(); ++i) {
        QTest::addRow("%s first true", cachedCases().at(i).name) << i << true;
        QTest::addRow("%s first false", cachedCases().at(i).name) << i << false;
    }
}

void TestFeatureSwitches::accessorsCacheTheFirstAnswer() {
    QFETCH(int, index);
    QFETCH(bool, firstAnswer);
    const CachedCase& c = cachedCases().at(index);
    const char* first = firstAnswer ? c.trueProfile : c.falseProfile;
    const char* second = firstAnswer ? c.falseProfile : c.trueProfile;

    useProfile(jsonObject(first));
    QCOMPARE(c.accessor(), firstAnswer);
    // The profile now asks for the opposite answer, but the accessor has to repeat its first one.
    useProfile(jsonObject(second));
    QCOMPARE(c.accessor(), firstAnswer);

    // The second profile is still set, so after the reset the answer has to flip. This also proves
    // that the two profiles really differ; otherwise the check above would pass without any cache.
    resetFeatureSwitchesForTesting();
    QCOMPARE(c.accessor(), !firstAnswer);
}

// The first call caches a value of true but returns false because the gate is off. The second
// profile no longer supports the key, so its true can come only from the cached value, and the
// empty profile then closes the gate again.
void TestFeatureSwitches::cloudStyle2024V2GateTurnsTrueLater() {
    useProfile(jsonObject(R"({"kcmc":{"support":{"enable_cloud_style2024V2":true}}})"));
    QCOMPARE(isCloudStyle2024V2(), false);

    // The value was taken at the first call; only the gate is read again.
    useProfile(jsonObject(R"({"kcmc":{"support":{"CloudStyle2024V2":true}}})"));
    QCOMPARE(isCloudStyle2024V2(), true);
    useProfile(QJsonObject());
    QCOMPARE(isCloudStyle2024V2(), false);
}

void TestFeatureSwitches::syncAssistWithoutDomainManager_data() {
    QTest::addColumn<bool>("domainMgr");
    QTest::addColumn<bool>("intranet");
    QTest::addColumn<bool>("expected");

    QTest::newRow("intranet domain") << true << true << false;
    QTest::newRow("internet domain") << true << false << true;
    // The domain still says intranet here, but with no manager to report it the answer is the same
    // as for an internet domain.
    QTest::newRow("no domain manager counts as not intranet") << false << true << true;
}

void TestFeatureSwitches::syncAssistWithoutDomainManager() {
    QFETCH(bool, domainMgr);
    QFETCH(bool, intranet);
    QFETCH(bool, expected);

    QJsonObject profile;
    profile.insert(QStringLiteral("application"),
                   QJsonObject{{QStringLiteral("domainMgr"), domainMgr}});
    profile.insert(QStringLiteral("domain"), QJsonObject{{QStringLiteral("intranet"), intranet}});
    useProfile(profile);
    QCOMPARE(isSyncAssistEnabled(), expected);
}

// The two stores are mostly given opposite answers, so the result shows which one was read. For
// winEnterprise the value store holds false and the configs store "TRUE", and true is expected;
// with win32 set as well, the same pair gives false. In the last two rows both stores say true, so
// only the edition can turn the switch off.
void TestFeatureSwitches::conflictPromptFollowsEdition_data() {
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<QVariant>("stored"); // under the cloud module path, invalid: none
    QTest::addColumn<bool>("centreRoute");
    QTest::addColumn<bool>("expected");

    const QByteArray configsTrue = R"("configs":{"Support/enableConflictPrompt":"TRUE"})";
    QTest::newRow("win32 reads the value store")
        << QByteArray(R"({"kcmc":{"values":{"CloudSwitch":{"win32":true}}},)" + configsTrue + "}")
        << QVariant(true) << true << true;
    QTest::newRow("win32 ignores the configs store")
        << QByteArray(R"({"kcmc":{"values":{"CloudSwitch":{"win32":true}}},)" + configsTrue + "}")
        << QVariant() << true << false;
    QTest::newRow("win32 wins over winEnterprise")
        << QByteArray(R"({"kcmc":{"values":{"CloudSwitch":{"win32":true,"winEnterprise":true}}},)" +
                      configsTrue + "}")
        << QVariant(false) << true << false;
    QTest::newRow("winEnterprise reads the configs store")
        << QByteArray(R"({"kcmc":{"values":{"CloudSwitch":{"winEnterprise":true}}},)" +
                      configsTrue + "}")
        << QVariant(false) << false << true;
    QTest::newRow("winOverseas is off")
        << QByteArray(R"({"kcmc":{"values":{"CloudSwitch":{"winOverseas":true}}},)" + configsTrue +
                      "}")
        << QVariant(true) << false << false;
    QTest::newRow("no edition is off")
        << QByteArray("{" + configsTrue + "}") << QVariant(true) << false << false;
}

void TestFeatureSwitches::conflictPromptFollowsEdition() {
    QFETCH(QByteArray, profile);
    QFETCH(QVariant, stored);
    QFETCH(bool, centreRoute);
    QFETCH(bool, expected);

    // Each row has a directory of its own, so a value stored by one row is not there for the next.
    // The directory goes away when the row ends, and init() then sets the profile back to the
    // shared one.
    QTemporaryDir rowData;
    QJsonObject withData = QJsonDocument::fromJson(profile).object();
    // Catches a row whose pieced-together JSON does not parse; it would otherwise run as a host
    // without an edition and could pass where false is expected.
    QVERIFY(!withData.isEmpty());
    withData.insert(QStringLiteral("dataDir"), rowData.path());
    hostplatform::setProfile(withData);
    // An invalid variant means that nothing is written, which is not the same as storing false.
    // The write comes after setProfile() so that it goes to this row's host, and before the
    // accessor, which caches what it finds.
    if (stored.isValid())
        QVERIFY(krt::kcc::flushWrite(
            QStringLiteral("vexsuite/plugins/cloudModule/enableConflictPrompt"), stored, nullptr,
            {}, {}));
    QCOMPARE(isConflictPromptEnabled(), expected);
    // The centre route arranges the proxy of the switch's own project and group.
    if (centreRoute)
        QTRY_VERIFY(KFpcCombCloudMgr::instance()->proxy(60, 61458));
}

void TestFeatureSwitches::centreRouteReadsValueStore() {
    // No configuration centre: the proxy is bound but never loads, so the
    // switches answer from the value store, or their default true.
    useProfile(jsonObject(R"({"kcmc":{"support":{"Trellis":true,"CloudStyle2024V2":true}}})"));
    QVERIFY(krt::kcc::flushWrite(
        QStringLiteral("vexsuite/plugins/cloudModule/enable_cloud_style2024V2"), false, nullptr, {},
        {}));
    // The stored false beats the default of true. The other style switch has nothing stored in
    // this test and so falls back to its default.
    QCOMPARE(isCloudStyle2024V2(), false);
    QCOMPARE(isCloudStyle2024(), true);
    // Both style switches go through the one request of their group.
    KFpcCombCloudRequest styles;
    styles.path = QStringLiteral("vexsuite/plugins/cloudModule/");
    styles.projectId = 60;
    styles.groupId = 55387;
    // Both accessors have been called by now, and the count is still one because their requests
    // have the same path, project and group; the key is not part of what a proxy is found by.
    QCOMPARE(KFpcCombCloudManager::instance()->proxyCount(), 1);
    QVERIFY(KFpcCombCloudManager::instance()->findProxy(styles));
}

// Builds the host application object before the test object, then runs the slots. The moc include
// has to follow because the class with Q_OBJECT is defined in this source file and not in a
// header.
VDR_TEST_MAIN(TestFeatureSwitches)
#include "tst_featureswitches.moc"
