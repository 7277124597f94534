/*
 * Tests how a cloud switch gets from packed flag words to a yes or no answer, and how the manager
 * behind it reads stored values and sets up its proxies. The pure parts (mask packing, request
 * ordering, record validity) are checked on values alone. The decision is checked twice: with
 * recording lambdas as sources, and through a host profile set as JSON. The manager tests rely on
 * the event loop, because queryBool answers at once while the proxy appears only after queued
 * calls are processed. Every test and data row starts from a profile that holds nothing but the
 * shared data folder.
 */
#include "common/testmain.h"
#include "platform/hostplatform.h"

#include "cloudconfig/editioncloudswitch.h"
#include "cloudconfig/editioncloudswitch_p.h"
#include "cloudconfig/kcloudfpccombproxy.h"
#include "cloudconfig/kcloudswitchmasks.h"
#include "cloudconfig/kfpccombcloudmgr.h"
#include "cloudconfig/kfpccombcloudrequest.h"
#include "cloudconfig/kfpccombconfigcenterinfo.h"
#include "host/krtkcc.h"

#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

// Sets only the two fields whose defaults make the record invalid, groupId 0 and an empty key. The
// project (60), path and section come from the record's defaults, which is why later tests look
// for "60_61458".
KFpcCombConfigCenterInfo conflictPromptInfo() {
    KFpcCombConfigCenterInfo info;
    info.groupId = 61458;
    info.key = QStringLiteral("enableConflictPrompt");
    return info;
}

// Packed, the support flags become 0x1FF7 and the centre flags 0x483, while defaultMask stays 0.
// Bit 0x8 is thus unsupported, and bit 0x4 is supported but not set for the centre. The edition
// tests depend on both facts, so changing these numbers changes their expected sources.
KCloudSwitchMasks conflictPromptMasks() {
    KCloudSwitchMasks masks;
    masks.setSupportMask(0x7070707);
    masks.setCentreMask(0x1010003);
    return masks;
}

// Counts the queued calls that reach an object.
class QueuedCallCounter : public QObject {
public:
    // The watched object must live in the same thread as the counter, as Qt requires of event
    // filters. Qt drops the filter by itself when the counter is destroyed.
    explicit QueuedCallCounter(QObject* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MetaCall)
            ++count;
        // Returning false lets the event go on to the watched object, so the queued slot still
        // runs and the count does not alter the behaviour under test.
        return false;
    }
};

KFpcCombCloudRequest request(const QString& path, qint64 projectId, qint64 groupId) {
    KFpcCombCloudRequest r;
    r.path = path;
    r.projectId = projectId;
    r.groupId = groupId;
    return r;
}

} // namespace

// Needed for the request to travel through QTest columns and QFETCH. It has to stand at global
// scope and before the first use of the type as a column.
Q_DECLARE_METATYPE(KFpcCombCloudRequest)

class TestCloudSwitches : public QObject {
    Q_OBJECT

private slots:
    void init();

    void toSwitchMask_data();
    void toSwitchMask();
    void masksStartEmptyAndSetters();

    void requestOrdering_data();
    void requestOrdering();

    void centerInfoDefaultsAndValidity_data();
    void centerInfoDefaultsAndValidity();
    void centerInfoIsMetaType();

    void editionDecides_data();
    void editionDecides();

    void configsConversions_data();
    void configsConversions();

    void mgrAnswersFromValueStore_data();
    void mgrAnswersFromValueStore();
    void mgrQueuesOneProxyPerGroup();
    void mgrSkipsInvalidInfo();

private:
    void useProfile(const char* json);

    // One folder serves the whole run, so a value written to the store by one test is still there
    // for the next. A test that needs an empty store must bring its own folder, as
    // mgrAnswersFromValueStore does.
    QTemporaryDir dataDir;
};

// QtTest calls this before each test function and again before each data row, so a profile set by
// one row does not carry over to the next.
void TestCloudSwitches::init() {
    useProfile("{}");
}

// Text that does not parse as a JSON object gives an empty object without any error, so a typing
// slip in a profile shows up only as missing settings.
void TestCloudSwitches::useProfile(const char* json) {
    QJsonObject profile = QJsonDocument::fromJson(QByteArray(json)).object();
    // Inserted after parsing, so it overrides a dataDir given in the JSON and keeps the tests
    // inside the temporary folder.
    profile.insert(QStringLiteral("dataDir"), dataDir.path());
    hostplatform::setProfile(profile);
}

// The rows pin a packing of four bytes into 13 bits. The lowest byte keeps its low four bits in
// place; each higher byte gives its low three bits, moved to bits 4-6, 7-9 and 10-12. For
// 0x1010003 that is 0x3 from byte 0, nothing from byte 1, 0x80 from byte 2 and 0x400 from byte 3,
// together 0x483.
void TestCloudSwitches::toSwitchMask_data() {
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<quint64>("mask");

    QTest::newRow("every flag") << 0xFFFFFFFFu << quint64(0x1FFF);
    QTest::newRow("conflict prompt support") << 0x7070707u << quint64(0x1FF7);
    QTest::newRow("conflict prompt centre") << 0x1010003u << quint64(0x483);
    QTest::newRow("high nibbles only") << 0xF0F0F0F0u << quint64(0);
    QTest::newRow("bit 0x8 of the lowest byte is carried") << 0x8u << quint64(0x8);
    QTest::newRow("bit 0x8 of the higher bytes is dropped") << 0x08080800u << quint64(0);
    QTest::newRow("one bit per byte group")
        << (0x2u | 0x400u | 0x20000u | 0x1000000u) << quint64(0x2 | 0x40 | 0x100 | 0x400);
}

void TestCloudSwitches::toSwitchMask() {
    QFETCH(quint32, flags);
    QFETCH(quint64, mask);
    QCOMPARE(KCloudSwitchMasks::toSwitchMask(flags), mask);
}

void TestCloudSwitches::masksStartEmptyAndSetters() {
    KCloudSwitchMasks masks;
    QCOMPARE(masks.supportMask, quint64(0));
    QCOMPARE(masks.centreMask, quint64(0));
    QCOMPARE(masks.defaultMask, quint64(0));
    masks = conflictPromptMasks();
    QCOMPARE(masks.supportMask, quint64(0x1FF7));
    QCOMPARE(masks.centreMask, quint64(0x483));
    QCOMPARE(masks.defaultMask, quint64(0));
}

void TestCloudSwitches::requestOrdering_data() {
    QTest::addColumn<KFpcCombCloudRequest>("a");
    QTest::addColumn<KFpcCombCloudRequest>("b");
    QTest::addColumn<int>("order"); // -1 a < b, 0 same key, 1 a > b

    QTest::newRow("path first") << request(QStringLiteral("a/"), 60, 9)
                                << request(QStringLiteral("b/"), 1, 1) << -1;
    QTest::newRow("then project") << request(QStringLiteral("p/"), 1, 9)
                                  << request(QStringLiteral("p/"), 60, 1) << -1;
    QTest::newRow("then group") << request(QStringLiteral("p/"), 60, 55387)
                                << request(QStringLiteral("p/"), 60, 61458) << -1;
    // The expected order is that of ids compared as unsigned numbers, where -1 becomes the largest
    // value. It therefore follows 60, and in the next row even the largest signed 64-bit id.
    QTest::newRow("unset project sorts after every id")
        << request(QStringLiteral("p/"), -1, 1) << request(QStringLiteral("p/"), 60, 1) << 1;
    QTest::newRow("unset group sorts after every id")
        << request(QStringLiteral("p/"), 60, -1)
        << request(QStringLiteral("p/"), 60, 0x7FFFFFFFFFFFFFFF) << 1;
    QTest::newRow("same key") << request(QStringLiteral("p/"), 60, 55387)
                              << request(QStringLiteral("p/"), 60, 55387) << 0;
    QTest::newRow("defaults") << KFpcCombCloudRequest() << request(QString(), -1, -1) << 0;
}

// Checks both directions of the less-than operator against equality: for equal keys neither side
// may be less, which ordered containers need in order to recognise a duplicate key.
void TestCloudSwitches::requestOrdering() {
    QFETCH(KFpcCombCloudRequest, a);
    QFETCH(KFpcCombCloudRequest, b);
    QFETCH(int, order);
    QCOMPARE(a < b, order < 0);
    QCOMPARE(b<a, order> 0);
    QCOMPARE(a == b, order == 0);
    QCOMPARE(a != b, order != 0);
}

// Each invalid row spoils a single field of an otherwise valid record, so a failure points to the
// check for that field. Ids must be above zero, and path, section and key must not be empty.
void TestCloudSwitches::centerInfoDefaultsAndValidity_data() {
    QTest::addColumn<int>("projectId");
    QTest::addColumn<int>("groupId");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("valid");

    const QString path = QStringLiteral("vexsuite/plugins/cloudModule/");
    QTest::newRow("conflict prompt") << 60 << 61458 << path << "Support/"
                                     << "k" << true;
    QTest::newRow("project 0") << 0 << 61458 << path << "Support/"
                               << "k" << false;
    QTest::newRow("group 0") << 60 << 0 << path << "Support/"
                             << "k" << false;
    QTest::newRow("negative group") << 60 << -4 << path << "Support/"
                                    << "k" << false;
    QTest::newRow("no path") << 60 << 1 << QString() << "Support/"
                             << "k" << false;
    QTest::newRow("no section") << 60 << 1 << path << QString() << "k" << false;
    QTest::newRow("no key") << 60 << 1 << path << "Support/" << QString() << false;
}

void TestCloudSwitches::centerInfoDefaultsAndValidity() {
    QFETCH(int, projectId);
    QFETCH(int, groupId);
    QFETCH(QString, path);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, valid);

    const KFpcCombConfigCenterInfo defaults;
    QCOMPARE(defaults.projectId, 60);
    QCOMPARE(defaults.groupId, 0);
    QCOMPARE(defaults.path, QStringLiteral("vexsuite/plugins/cloudModule/"));
    QCOMPARE(defaults.section, QStringLiteral("Support/"));
    QVERIFY(defaults.key.isEmpty());
    QVERIFY(!defaults.isValid());

    KFpcCombConfigCenterInfo info;
    info.projectId = projectId;
    info.groupId = groupId;
    info.path = path;
    info.section = section;
    info.key = key;
    QCOMPARE(info.isValid(), valid);
}

// The lookup by name comes before qMetaTypeId, which would itself register the type and hide a
// missing registration. The name has to be known for a queued call to carry the record as an
// argument.
void TestCloudSwitches::centerInfoIsMetaType() {
    KFpcCombCloudMgr mgr;
    const int type = QMetaType::type("KFpcCombConfigCenterInfo");
    QVERIFY(type != QMetaType::UnknownType);
    QCOMPARE(type, qMetaTypeId<KFpcCombConfigCenterInfo>());
    // Default construction through the meta-type gives the record's defaults.
    void* made = QMetaType::create(type);
    const KFpcCombConfigCenterInfo* info = static_cast<KFpcCombConfigCenterInfo*>(made);
    QCOMPARE(info->projectId, 60);
    QCOMPARE(info->path, QStringLiteral("vexsuite/plugins/cloudModule/"));
    // Pairs with QMetaType::create: it runs the destructor and frees the memory, so info must not
    // be used after it.
    QMetaType::destroy(type, made);
}

// Editions are asked in the order win32, winEnterprise, winOverseas, and asking stops at the first
// that applies. That edition's bit then selects the source: win32 is in the centre mask 0x483,
// while winEnterprise, bit 0x4, is not and goes to configs. The same bit in defaultMask gives the
// default handed to the source.
void TestCloudSwitches::editionDecides_data() {
    QTest::addColumn<QStringList>("editions");
    QTest::addColumn<quint64>("defaultMask");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("asked");

    const QStringList all{QStringLiteral("win32"), QStringLiteral("winEnterprise"),
                          QStringLiteral("winOverseas")};
    QTest::newRow("win32 through the centre, default off")
        << QStringList{QStringLiteral("win32")} << quint64(0) << QStringLiteral("centre/0")
        << QStringList{QStringLiteral("win32")};
    QTest::newRow("win32 before winEnterprise")
        << QStringList{QStringLiteral("win32"), QStringLiteral("winEnterprise")} << quint64(0)
        << QStringLiteral("centre/0") << QStringList{QStringLiteral("win32")};
    QTest::newRow("winEnterprise through configs")
        << QStringList{QStringLiteral("winEnterprise")} << quint64(0) << QStringLiteral("configs/0")
        << QStringList{QStringLiteral("win32"), QStringLiteral("winEnterprise")};
    QTest::newRow("winEnterprise default from its bit")
        << QStringList{QStringLiteral("winEnterprise")} << quint64(0x4)
        << QStringLiteral("configs/1")
        << QStringList{QStringLiteral("win32"), QStringLiteral("winEnterprise")};
    QTest::newRow("win32 default from its bit only")
        << QStringList{QStringLiteral("win32")} << quint64(0x4) << QStringLiteral("centre/0")
        << QStringList{QStringLiteral("win32")};
    // Bit 0x8 is the one bit of 0x1FFF that the support mask 0x1FF7 lacks. The answer is off even
    // though the default bit is set: an unsupported edition does not fall back to its default.
    QTest::newRow("winOverseas not supported: no store read")
        << QStringList{QStringLiteral("winOverseas")} << quint64(0x8) << QStringLiteral("off")
        << all;
    // With every default bit set the switch is still off, since no edition applies whose bit could
    // be looked up.
    QTest::newRow("no edition") << QStringList() << quint64(0x1FFF) << "off" << all;
}

void TestCloudSwitches::editionDecides() {
    QFETCH(QStringList, editions);
    QFETCH(quint64, defaultMask);
    QFETCH(QString, expected);
    QFETCH(QStringList, asked);

    KCloudSwitchMasks masks = conflictPromptMasks();
    masks.defaultMask = defaultMask;
    QStringList editionsAsked;
    QString read = QStringLiteral("off");
    KCloudSwitchSources sources;
    // The lambdas hold references to locals of this function, which is sound because
    // evaluateCloudSwitch calls them before it returns and sources does not outlive them.
    sources.edition = [&](const QString& key) {
        editionsAsked << key;
        return editions.contains(key);
    };
    // Each source answers the opposite of the default, so the result shows
    // whether a source was asked at all.
    QString infoSeen;
    sources.centre = [&](const KFpcCombConfigCenterInfo& info, bool defaultValue) {
        // Rebuilds project, group and key from the record received, so the later comparison shows
        // that the source got the caller's info.
        infoSeen = QStringLiteral("%1_%2/%3").arg(info.projectId).arg(info.groupId).arg(info.key);
        read = QStringLiteral("centre/%1").arg(defaultValue);
        return !defaultValue;
    };
    sources.configs = [&](const KFpcCombConfigCenterInfo& info, bool defaultValue) {
        infoSeen = QStringLiteral("%1_%2/%3").arg(info.projectId).arg(info.groupId).arg(info.key);
        read = QStringLiteral("configs/%1").arg(defaultValue);
        return !defaultValue;
    };

    const bool result = evaluateCloudSwitch(masks, conflictPromptInfo(), sources);
    QCOMPARE(read, expected);
    QCOMPARE(infoSeen, expected == QLatin1String("off")
                           ? QString()
                           : QStringLiteral("60_61458/enableConflictPrompt"));
    QCOMPARE(editionsAsked, asked);
    // A source returns the negated default, so "centre/0" and "configs/0" mean true and
    // "configs/1" means false. "off" means false because no source was asked.
    QCOMPARE(result, expected != QLatin1String("off") && !expected.endsWith(QStringLiteral("/1")));
}

// Text that is not recognised, such as "yes" or "1.0", counts as false and does not fall back to
// the default; those rows use default true to show the difference. Only a missing or null value
// yields the default.
void TestCloudSwitches::configsConversions_data() {
    QTest::addColumn<QByteArray>("configs");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");

    QTest::newRow("TRUE in capitals") << QByteArray(R"("TRUE")") << false << true;
    QTest::newRow("true") << QByteArray(R"("true")") << false << true;
    QTest::newRow("number 1") << QByteArray("1") << false << true;
    QTest::newRow("text 1") << QByteArray(R"("1")") << false << true;
    QTest::newRow("number 0") << QByteArray("0") << true << false;
    QTest::newRow("false") << QByteArray(R"("false")") << true << false;
    QTest::newRow("1.0 is not 1") << QByteArray(R"("1.0")") << true << false;
    QTest::newRow("yes") << QByteArray(R"("yes")") << true << false;
    QTest::newRow("bool true") << QByteArray("true") << false << true;
    QTest::newRow("missing: default on") << QByteArray() << true << true;
    QTest::newRow("missing: default off") << QByteArray() << false << false;
    QTest::newRow("JSON null: default") << QByteArray("null") << true << true;
}

void TestCloudSwitches::configsConversions() {
    QFETCH(QByteArray, configs);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);

    // The rows for a missing value keep the empty profile from init, so there is no configs
    // section at all.
    if (!configs.isEmpty()) {
        const QByteArray profile =
            R"({"configs":{"Support/enableConflictPrompt":)" + configs + "}}";
        useProfile(profile.constData());
    }
    QCOMPARE(readConfigsSwitch(conflictPromptInfo(), defaultValue), expected);

    // The same through the edition that reads configs, whose default is off.
    useProfile(QByteArray(R"({"kcmc":{"values":{"CloudSwitch":{"winEnterprise":true}}},)"
                          R"("configs":{"Support/enableConflictPrompt":)" +
                          (configs.isEmpty() ? QByteArray("null") : configs) + "}}")
                   .constData());
    const bool viaEdition = evaluateCloudSwitch(conflictPromptMasks(), conflictPromptInfo());
    // The conditional applies to the whole "or" expression. Missing and null values expect false
    // here whatever the row's default is, because this path takes its default from defaultMask,
    // which is 0. For example, "missing: default on" expects true from the direct read above but
    // false here.
    QCOMPARE(viaEdition, configs.isEmpty() || configs == "null" ? false : expected);
}

void TestCloudSwitches::mgrAnswersFromValueStore_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");

    QTest::newRow("nothing stored: default on") << QVariant() << true << true;
    QTest::newRow("nothing stored: default off") << QVariant() << false << false;
    QTest::newRow("stored true") << QVariant(true) << false << true;
    QTest::newRow("stored false") << QVariant(false) << true << false;
    QTest::newRow("stored text true") << QVariant(QStringLiteral("true")) << false << true;
    QTest::newRow("stored number") << QVariant(0.0) << true << false;
}

void TestCloudSwitches::mgrAnswersFromValueStore() {
    QFETCH(QVariant, stored);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);

    // A fresh folder for each row keeps a value stored by one row from answering the "nothing
    // stored" rows.
    QTemporaryDir rowData;
    hostplatform::setValue(QStringLiteral("dataDir"), rowData.path());
    const KFpcCombConfigCenterInfo info = conflictPromptInfo();
    if (stored.isValid())
        QVERIFY(krt::kcc::flushWrite(info.path + info.key, stored, nullptr, {}, {}));
    // A value under the configs section must not be what is read.
    QVERIFY(krt::kcc::flushWrite(info.section + info.key, !expected, nullptr, {}, {}));

    // No events are processed here, so the answer has to come straight from the store, before any
    // proxy exists. A call still queued when the manager is destroyed is discarded by Qt.
    KFpcCombCloudMgr mgr;
    QCOMPARE(mgr.queryBool(info, defaultValue), expected);
}

void TestCloudSwitches::mgrQueuesOneProxyPerGroup() {
    KFpcCombCloudMgr mgr;
    const KFpcCombConfigCenterInfo info = conflictPromptInfo();
    KFpcCombConfigCenterInfo otherKey = info;
    otherKey.key = QStringLiteral("another");
    KFpcCombConfigCenterInfo otherGroup = info;
    otherGroup.groupId = 55387;
    QueuedCallCounter queued(&mgr);

    mgr.queryBool(info, false);
    // Made only by the queued call, on the manager's thread.
    QVERIFY(!mgr.proxy(60, 61458));
    QCoreApplication::processEvents();
    // Held in a QPointer so that it turns null when the proxy is deleted further down and no stale
    // pointer remains.
    QPointer<KCloudFpccombProxy> first = mgr.proxy(60, 61458);
    QVERIFY(first);
    QCOMPARE(first->parent(), &mgr);

    // These three queries repeat the group, use another key in the same group, and use a new
    // group. Only the last may add a proxy, so four queued calls in total leave two proxies.
    mgr.queryBool(info, false);
    mgr.queryBool(otherKey, true);
    mgr.queryBool(otherGroup, true);
    QCoreApplication::processEvents();
    // Every query queues its call; repeats are ignored by the slot.
    QCOMPARE(queued.count, 4);
    QCOMPARE(mgr.proxy(60, 61458), first.data());
    QVERIFY(mgr.proxy(60, 55387));
    QVERIFY(mgr.proxy(60, 55387) != first.data());
    QCOMPARE(mgr.findChildren<KCloudFpccombProxy*>().size(), 2);

    // The key stays taken even when its proxy is gone.
    delete first;
    mgr.queryBool(info, false);
    QCoreApplication::processEvents();
    // A null result alone could also mean that the lookup failed, so the child count of 1 confirms
    // that no replacement was made and only the proxy of group 55387 remains.
    QVERIFY(!mgr.proxy(60, 61458));
    QCOMPARE(mgr.findChildren<KCloudFpccombProxy*>().size(), 1);
}

// The stored true value sits under the very path and key that both records still name. Getting the
// default false back therefore shows that an invalid record is turned away before the store is
// read.
void TestCloudSwitches::mgrSkipsInvalidInfo() {
    QVERIFY(
        krt::kcc::flushWrite(QStringLiteral("vexsuite/plugins/cloudModule/enableConflictPrompt"),
                             true, nullptr, {}, {}));
    KFpcCombCloudMgr mgr;
    KFpcCombConfigCenterInfo noGroup = conflictPromptInfo();
    noGroup.groupId = 0;
    KFpcCombConfigCenterInfo noSection = conflictPromptInfo();
    noSection.section.clear();
    QueuedCallCounter queued(&mgr);

    QCOMPARE(mgr.queryBool(noGroup, false), false);
    QCOMPARE(mgr.queryBool(noSection, false), false);
    QCoreApplication::processEvents();
    // Must be checked before the call made by hand below, which is itself a queued call and would
    // be counted.
    QCOMPARE(queued.count, 0);
    // Even a slot call made by hand with an invalid info makes no proxy.
    QMetaObject::invokeMethod(&mgr, "onInitFpccombCloudProxy", Qt::QueuedConnection,
                              Q_ARG(KFpcCombConfigCenterInfo, noGroup));
    QCoreApplication::processEvents();
    QVERIFY(mgr.findChildren<KCloudFpccombProxy*>().isEmpty());
}

VDR_TEST_MAIN(TestCloudSwitches)
#include "tst_cloudswitches.moc"
