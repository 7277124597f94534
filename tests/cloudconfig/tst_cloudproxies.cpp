/*
 * Checks the proxies that load one group of a project's values from a configuration centre into a
 * local key-value store and answer switch queries, and the manager that maps requests to such
 * proxies. A test describes the centre in the host platform's profile, initialises a proxy or
 * queries the manager, then compares the store, the answers and the journal of centre calls.
 * Profile, centre, store and journal are shared by the whole process, so every test starts from a
 * reset centre and a new data directory. A load reads the group as it stands at that moment, so
 * group values are set before the project becomes ready or an event is sent.
 */
#include "common/testmain.h"
#include "platform/configcentre/kfpccombcontrol.h"
#include "platform/hostplatform.h"

#include "cloudconfig/kcloudfpccombproxy.h"
#include "cloudconfig/kfpccombcloudmanager.h"
#include "cloudconfig/kfpccombcloudproxy.h"
#include "cloudconfig/kfpccombcloudrequest.h"
#include "cloudconfig/kfpccombstorewriter.h"
#include "host/kfpccomb.h"
#include "host/krtkcc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <memory>

namespace {

// Joined to a key without adding a separator, so the trailing slash is part of it: the key switch
// is stored as vexsuite/plugins/cloudModule/switch.
const QString prefix = QStringLiteral("vexsuite/plugins/cloudModule/");
const qint64 project = 60;
const qint64 group = 55387;
// The leading 1 is what Qt's SLOT macro puts before a signature. Tests compare this text as a
// whole with journal lines and with the slot of a watch, so even the space after the comma counts.
const QString updateSlot = QStringLiteral("1onWatchFpcDataUpdateEvent(qint64, qint64)");

// Text that does not parse gives an empty object without any error, so a typo in a literal shows
// up as a group without entries.
QJsonValue json(const char* text) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text));
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// The default is an invalid QVariant, so an invalid result means that nothing is stored under the
// key.
QVariant stored(const QString& key) {
    return krt::kcc::value(prefix + key, QVariant(), krt::kcc::ReadOptions());
}

// Counts lines equal to the whole text. A line for the same project and group with anything
// appended is not counted.
int journalCount(const QString& line) {
    return hostplatform::callJournal().count(line);
}

// Sets the tag alone and leaves the value to the caller. The tests use 0 for a boolean, 1 for a
// number, 2 for a string, 3 for an object and 4 for an array; 7 stands for a tag the conversion
// does not know.
QSharedPointer<KFpccombValueNode> node(qint32 tag) {
    auto made = QSharedPointer<KFpccombValueNode>::create();
    made->tag = tag;
    return made;
}

QSharedPointer<KFpccombValueNode> boolNode(bool value) {
    auto made = node(0);
    made->boolValue = value;
    return made;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and calls init and cleanup
// around every data row, so rows share no state through the centre or the store. In the queries
// below, the second argument is the default and the third says whether the run's cache is
// preferred over the store.
class TestCloudProxies : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void initRefusals_data();
    void initRefusals();
    void withoutCentreAnswersFromStore();
    void queryBeforeReadinessKeepsStoreAnswer();
    void readinessAtInitAnswersCentre();
    void callbackForAnotherProjectIsIgnored();
    void translationEntries_data();
    void translationEntries();
    void nodeConversion();
    void entriesThatAreDropped();
    void failedFetches_data();
    void failedFetches();
    void updateEventReadsOwnProject();
    void appQuitRemovesWatch_data();
    void appQuitRemovesWatch();
    void writeOnlyProxySharesDataPath();

    void managerOneProxyPerRequest();
    void managerRefusedRequestAnswersDefault_data();
    void managerRefusedRequestAnswersDefault();

private:
    void setGroup(qint64 projectId, qint64 groupId, const QJsonValue& entries);
    void setReady(qint64 projectId, bool ready);

    // Owns the directory the store writes to. It outlives cleanup and is deleted when the next
    // init replaces it.
    std::unique_ptr<QTemporaryDir> dataDir;
};

// The centre is reset before the directory changes, so that no callback left from earlier work
// meets the new store. The journal is cleared last, because several tests expect it to be exactly
// empty.
void TestCloudProxies::init() {
    hostplatform::resetCentre();
    dataDir = std::make_unique<QTemporaryDir>();
    QJsonObject profile;
    profile.insert(QStringLiteral("dataDir"), dataDir->path());
    // An empty project list still means that a centre exists, with no project ready. The test
    // without a centre has to remove the whole configCentre value.
    profile.insert(QStringLiteral("configCentre"),
                   QJsonObject{{QStringLiteral("projects"), QJsonObject()}});
    hostplatform::setProfile(profile);
    hostplatform::clearCallJournal();
}

void TestCloudProxies::cleanup() {
    // Callbacks still running on the centre's threads must not outlive a test.
    hostplatform::resetCentre();
}

// Changes the profile only and tells no proxy about it. For project 60 and group 55387 the path
// becomes configCentre.projects.60.groups.55387.
void TestCloudProxies::setGroup(qint64 projectId, qint64 groupId, const QJsonValue& entries) {
    hostplatform::setValue(
        QStringLiteral("configCentre.projects.%1.groups.%2").arg(projectId).arg(groupId), entries);
}

// Sets the state that a later init finds. To notify proxies that have already subscribed, tests
// call hostplatform::centreSetReady instead.
void TestCloudProxies::setReady(qint64 projectId, bool ready) {
    hostplatform::setValue(QStringLiteral("configCentre.projects.%1.ready").arg(projectId), ready);
}

// Each refused row spoils exactly one argument of the accepted row, so a failure points to the
// check concerned.
void TestCloudProxies::initRefusals_data() {
    QTest::addColumn<qint64>("projectId");
    QTest::addColumn<qint64>("groupId");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("accepted") << project << group << prefix << true;
    QTest::newRow("project 0") << qint64(0) << group << prefix << false;
    QTest::newRow("negative project") << qint64(-1) << group << prefix << false;
    QTest::newRow("group 0") << project << qint64(0) << prefix << false;
    QTest::newRow("empty prefix") << project << group << QString() << false;
}

void TestCloudProxies::initRefusals() {
    QFETCH(qint64, projectId);
    QFETCH(qint64, groupId);
    QFETCH(QString, prefix);
    QFETCH(bool, accepted);

    // The fetched column hides the file's constant, hence ::prefix. The store holds true and the
    // query's default is false, so an answer of true proves that the store was read, and the
    // expected answer equals the accepted flag.
    QVERIFY(krt::kcc::flushWrite(::prefix + QStringLiteral("switch"), true, nullptr, {}, {}));
    KFpccombCloudProxy proxy;
    QCOMPARE(proxy.init(projectId, groupId, prefix), accepted);
    // A refused proxy answers the default without reading the store.
    QCOMPARE(proxy.cachedBool(QStringLiteral("switch"), false, true), accepted);
    // The project is not ready, so an accepted proxy subscribes once to wait for it. The group 0
    // and empty prefix rows look at project 60 too and must find no subscriber there.
    QCOMPARE(hostplatform::centreSubscriberCount(projectId), accepted ? 1 : 0);
}

void TestCloudProxies::withoutCentreAnswersFromStore() {
    // Without this value KFpccomb::getInstance returns null, which the proxy has to cope with in
    // init, in queries and at quit.
    hostplatform::removeValue(QStringLiteral("configCentre"));
    QVERIFY(!KFpccomb::getInstance());
    QVERIFY(krt::kcc::flushWrite(prefix + QStringLiteral("switch"), true, nullptr, {}, {}));

    KFpccombCloudProxy proxy;
    QVERIFY(proxy.init(project, group, prefix));
    QCOMPARE(proxy.cachedBool(QStringLiteral("switch"), false, true), true);
    // Neither the centre nor the store knows this key, so the default is what remains.
    QCOMPARE(proxy.cachedBool(QStringLiteral("absent"), true, true), true);
    QVERIFY(hostplatform::callJournal().isEmpty());
    // No centre: the quit signal has nothing to remove.
    QMetaObject::invokeMethod(&proxy, "onAppQuit");
    QVERIFY(hostplatform::callJournal().isEmpty());
}

void TestCloudProxies::queryBeforeReadinessKeepsStoreAnswer() {
    setGroup(project, group, json(R"({"switch": true, "later": true})"));
    // The store says false while the centre and the query's default both say true, so the first
    // answer of false can come from the store alone.
    QVERIFY(krt::kcc::flushWrite(prefix + QStringLiteral("switch"), false, nullptr, {}, {}));

    KFpccombCloudProxy proxy;
    QVERIFY(proxy.init(project, group, prefix));
    QCOMPARE(hostplatform::centreSubscriberCount(project), 1);
    QCOMPARE(journalCount(QStringLiteral("KFpccomb::getData 60|55387")), 0);
    // This answer, given before any load, is fixed for the run: cached queries for switch stay
    // false even after the centre has delivered true.
    QCOMPARE(proxy.cachedBool(QStringLiteral("switch"), true, true), false);

    // The load runs on a thread of the centre, so the results are polled with QTRY_COMPARE. Each
    // key is waited for separately because the entries are written one after another.
    hostplatform::centreSetReady(project);
    QTRY_COMPARE(stored(QStringLiteral("switch")), QVariant(true));
    QTRY_COMPARE(stored(QStringLiteral("later")), QVariant(true));
    // The answer of the run stays; a key first asked after the load gets the
    // centre's value from the cache; without preferring the cache the store
    // answers, and it now holds the centre's value.
    QTRY_COMPARE(proxy.cachedBool(QStringLiteral("later"), false, true), true);
    QCOMPARE(proxy.cachedBool(QStringLiteral("switch"), true, true), false);
    QCOMPARE(proxy.cachedBool(QStringLiteral("switch"), false, false), true);
    QCOMPARE(proxy.cachedBool(QStringLiteral("switch"), true, true), false);
    QCOMPARE(proxy.cachedBool(QStringLiteral("absent"), true, true), true);

    // Each further readiness event loads again without replacing the cache.
    hostplatform::clearCallJournal();
    hostplatform::centreSetReady(project);
    QTRY_COMPARE(journalCount(QStringLiteral("KFpccomb::getData 60|55387")), 1);
    QCOMPARE(proxy.cachedBool(QStringLiteral("switch"), true, true), false);
}

void TestCloudProxies::readinessAtInitAnswersCentre() {
    setGroup(project, group, json(R"({"switch": true})"));
    setReady(project, true);
    QVERIFY(krt::kcc::flushWrite(prefix + QStringLiteral("switch"), false, nullptr, {}, {}));

    KFpccombCloudProxy proxy;
    QVERIFY(proxy.init(project, group, prefix));
    // Loaded inside init: no subscription, the centre's value at once.
    QCOMPARE(journalCount(QStringLiteral("KFpccomb::getData 60|55387")), 1);
    QCOMPARE(hostplatform::centreSubscriberCount(project), 0);
    // Plain comparisons are enough here: with the project ready, the fetch and the store writes
    // are over when init returns.
    QCOMPARE(stored(QStringLiteral("switch")), QVariant(true));
    QCOMPARE(proxy.cachedBool(QStringLiteral("switch"), false, true), true);
}

// The ids sent are 61 and then 60 + 2^32 = 4294967356, whose low 32 bits are 60 again, so a
// comparison cut to 32 bits would take it for the proxy's own. The slots run directly on this
// thread, so the journal can be checked right after each call.
void TestCloudProxies::callbackForAnotherProjectIsIgnored() {
    setGroup(project, group, json(R"({"switch": true})"));
    KFpccombCloudProxy proxy;
    QVERIFY(proxy.init(project, group, prefix));

    QMetaObject::invokeMethod(&proxy, "onWatchFpcDataInitEvent", Q_ARG(qlonglong, 61),
                              Q_ARG(bool, true));
    // Ids are compared whole, not narrowed.
    QMetaObject::invokeMethod(&proxy, "onWatchFpcDataInitEvent",
                              Q_ARG(qlonglong, project + (qlonglong(1) << 32)), Q_ARG(bool, true));
    QCOMPARE(journalCount(QStringLiteral("KFpccomb::getData 60|55387")), 0);
    // The init slot loads like the callback, whatever the success flag.
    QMetaObject::invokeMethod(&proxy, "onWatchFpcDataInitEvent", Q_ARG(qlonglong, project),
                              Q_ARG(bool, false));
    QCOMPARE(journalCount(QStringLiteral("KFpccomb::getData 60|55387")), 1);
    QCOMPARE(proxy.cachedBool(QStringLiteral("switch"), false, true), true);
}

// The type sent along with a translated text depends on the project: 60 gives 0, 119 gives 1 and
// 128 gives 2.
void TestCloudProxies::translationEntries_data() {
    QTest::addColumn<qint64>("projectId");
    QTest::addColumn<int>("type");

    QTest::newRow("project 60") << qint64(60) << 0;
    QTest::newRow("project 119") << qint64(119) << 1;
    QTest::newRow("project 128") << qint64(128) << 2;
}

// An entry is forwarded when its key contains i18n in lower case, so NOTE_I18N_FR is stored only.
// Of the four matching keys, i18n_count gives 5, i18n_empty and i18n_list give empty text and drop
// out, and title_i18n_de gives Titel. Forwarded or not, all six entries reach the store with their
// own types.
void TestCloudProxies::translationEntries() {
    QFETCH(qint64, projectId);
    QFETCH(int, type);

    setGroup(projectId, group, json(R"({
        "title_i18n_de": "Titel",
        "i18n_count": 5,
        "NOTE_I18N_FR": "Note",
        "i18n_empty": "",
        "i18n_list": [1],
        "plain": "kept"
    })"));
    setReady(projectId, true);
    KFpccombCloudProxy proxy;
    QVERIFY(proxy.init(projectId, group, prefix));

    const QList<hostplatform::CentreI18nEntry> forwarded = hostplatform::centreI18nCache();
    QStringList texts;
    for (const hostplatform::CentreI18nEntry& entry : forwarded) {
        texts << entry.text;
        QCOMPARE(entry.type, type);
    }
    // In key order; texts that come out empty are not forwarded.
    QCOMPARE(texts, (QStringList{QStringLiteral("5"), QStringLiteral("Titel")}));
    QCOMPARE(stored(QStringLiteral("title_i18n_de")), QVariant(QStringLiteral("Titel")));
    // JSON numbers are doubles, so the 5 from the profile is stored as 5.0, although its forwarded
    // text is 5.
    QCOMPARE(stored(QStringLiteral("i18n_count")), QVariant(5.0));
    QCOMPARE(stored(QStringLiteral("NOTE_I18N_FR")), QVariant(QStringLiteral("Note")));
    QCOMPARE(stored(QStringLiteral("i18n_empty")), QVariant(QStringLiteral("")));
    QCOMPARE(stored(QStringLiteral("i18n_list")), QVariant(QVariantList{1.0}));
    QCOMPARE(stored(QStringLiteral("plain")), QVariant(QStringLiteral("kept")));
}

// A null pointer and an unknown tag are treated differently inside a container: the null pointer
// is left out, while the unknown tag stays as a JSON null. At the top level both give an invalid
// QVariant, which is how a load can tell that there is nothing to store.
void TestCloudProxies::nodeConversion() {
    KFpccombProxyBase::Entries members;
    members.insert(QStringLiteral("first"), boolNode(true));
    members.insert(QStringLiteral("second"), QSharedPointer<KFpccombValueNode>());
    members.insert(QStringLiteral("third"), node(7));
    auto object = node(3);
    object->members = members;

    // Of the three members, first stays true, second is a null pointer and vanishes, and third has
    // tag 7 and becomes null.
    const QVariantMap expected{{QStringLiteral("first"), true},
                               {QStringLiteral("third"), QJsonValue(QJsonValue::Null).toVariant()}};
    const QVariant converted = KFpccombProxyBase::toVariant(object);
    QCOMPARE(converted.userType(), int(QMetaType::QVariantMap));
    QCOMPARE(converted.toMap(), expected);

    auto array = node(4);
    // Four elements become three. The null pointer leaves no gap, so the elements after it move
    // down by one index.
    array->elements = {boolNode(false), QSharedPointer<KFpccombValueNode>(), node(7), object};
    const QVariantList list = KFpccombProxyBase::toVariant(array).toList();
    QCOMPARE(list, (QVariantList{false, QJsonValue(QJsonValue::Null).toVariant(), expected}));

    auto number = node(1);
    number->numberValue = 2.5;
    auto text = node(2);
    text->stringValue = QStringLiteral("x");
    QCOMPARE(KFpccombProxyBase::toVariant(number), QVariant(2.5));
    QCOMPARE(KFpccombProxyBase::toVariant(text), QVariant(QStringLiteral("x")));
    QVERIFY(!KFpccombProxyBase::toVariant(node(7)).isValid());
    QVERIFY(!KFpccombProxyBase::toVariant(QSharedPointer<KFpccombValueNode>()).isValid());

    // The same object end to end, from the centre's profile into the cache.
    setGroup(project, group, json(R"({"object": {"first": true, "second": {"$null": true},
                                                  "third": {"$tag": 7}}})"));
    setReady(project, true);
    KFpccombCloudProxy proxy;
    QVERIFY(proxy.init(project, group, prefix));
    QCOMPARE(proxy.cachedValue(QStringLiteral("object"), QVariant(), true).toMap(), expected);
}

// At the top level of a group, an unknown tag, a null node and an empty key are all skipped
// without stopping the load. The entry kept is false on purpose: it shows that the load went
// through and that false counts as a value.
void TestCloudProxies::entriesThatAreDropped() {
    setGroup(project, group, json(R"({"unknown": {"$tag": 7}, "none": {"$null": true},
                                      "": true, "kept": false})"));
    setReady(project, true);
    KFpccombCloudProxy proxy;
    QVERIFY(proxy.init(project, group, prefix));

    QCOMPARE(stored(QStringLiteral("kept")), QVariant(false));
    QVERIFY(!stored(QStringLiteral("unknown")).isValid());
    QVERIFY(!stored(QStringLiteral("none")).isValid());
    // An empty key reads the bare prefix, which is where the entry with the empty name would have
    // been written.
    QVERIFY(!stored(QString()).isValid());
    QCOMPARE(proxy.cachedValue(QStringLiteral("unknown"), QStringLiteral("default"), true),
             QVariant(QStringLiteral("default")));
    QCOMPARE(proxy.cachedValue(QStringLiteral("none"), QStringLiteral("default"), true),
             QVariant(QStringLiteral("default")));
}

void TestCloudProxies::failedFetches_data() {
    QTest::addColumn<QJsonValue>("groupValue");

    QTest::newRow("no data") << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("empty item list") << QJsonValue(QJsonArray());
    // An array describes the list of items the centre returns. With a null first item the fetch
    // counts as failed, and the switch in the second item is not used instead.
    QTest::newRow("null first entry") << json(R"([0, {"switch": true}])");
}

void TestCloudProxies::failedFetches() {
    QFETCH(QJsonValue, groupValue);

    // An undefined value stands for a group the profile does not contain at all, so nothing is set
    // for that row.
    if (!groupValue.isUndefined())
        setGroup(project, group, groupValue);
    setReady(project, true);
    KFpccombCloudProxy proxy;
    // Must come before init: the project is ready, so init itself runs the load, and the load adds
    // the watch as its last step.
    proxy.setWatchUpdates(true);
    QVERIFY(proxy.init(project, group, prefix));

    QCOMPARE(journalCount(QStringLiteral("KFpccomb::getData 60|55387")), 1);
    QVERIFY(!stored(QStringLiteral("switch")).isValid());
    QCOMPARE(proxy.cachedBool(QStringLiteral("switch"), false, true), false);
    // The load still ends with its watch.
    QCOMPARE(journalCount(QStringLiteral("KFpccomb::addWatch 60|55387|") + updateSlot), 1);
}

// Follows one switch through three updates: false, then the text on, then a fetch that fails. The
// store follows the first two and keeps on after the third, while the cached answer stays at the
// true loaded in init.
void TestCloudProxies::updateEventReadsOwnProject() {
    setGroup(project, group, json(R"({"switch": true})"));
    setReady(project, true);
    KFpccombCloudProxy proxy;
    proxy.setWatchUpdates(true);
    QVERIFY(proxy.init(project, group, prefix));
    QCOMPARE(proxy.cachedBool(QStringLiteral("switch"), false, true), true);
    const QList<hostplatform::CentreWatch> watches = hostplatform::centreWatches();
    QCOMPARE(watches.size(), 1);
    QCOMPARE(watches.first().receiver.data(), &proxy);
    QCOMPARE(watches.first().slot, updateSlot.toLatin1());

    // An event naming another project still reads the proxy's own.
    setGroup(project, group, json(R"({"switch": false})"));
    hostplatform::clearCallJournal();
    // The slot runs directly on this thread, so its fetch is in the journal on return. Its store
    // write is only queued, and has to be waited for with KFpccombStoreWriter::drain before the
    // store is compared.
    QVERIFY(QMetaObject::invokeMethod(&proxy, "onWatchFpcDataUpdateEvent", Q_ARG(qlonglong, 61),
                                      Q_ARG(qlonglong, group)));
    // The filter picks every line containing getData, so a fetch for project 61 would show up here
    // as well.
    QCOMPARE(hostplatform::callJournal().filter(QStringLiteral("getData")),
             QStringList{QStringLiteral("KFpccomb::getData 60|55387")});
    // An update's values go to the store on the writer's thread.
    KFpccombStoreWriter::drain();
    QCOMPARE(stored(QStringLiteral("switch")), QVariant(false));
    // New values reach the switches through the store, not the run's cache.
    QCOMPARE(proxy.cachedBool(QStringLiteral("switch"), false, true), true);

    // The centre finds the slot by the watch's text.
    QCOMPARE(hostplatform::centreUpdateGroup(project, group, json(R"({"switch": "on"})")), 1);
    KFpccombStoreWriter::drain();
    QCOMPARE(stored(QStringLiteral("switch")), QVariant(QStringLiteral("on")));
    // A failed fetch writes nothing.
    QCOMPARE(hostplatform::centreUpdateGroup(project, group, QJsonValue(QJsonValue::Undefined)), 1);
    KFpccombStoreWriter::drain();
    QCOMPARE(stored(QStringLiteral("switch")), QVariant(QStringLiteral("on")));
}

void TestCloudProxies::appQuitRemovesWatch_data() {
    QTest::addColumn<bool>("watchUpdates");
    QTest::newRow("with a watch") << true;
    QTest::newRow("without a watch") << false;
}

void TestCloudProxies::appQuitRemovesWatch() {
    QFETCH(bool, watchUpdates);

    setGroup(project, group, json(R"({"switch": true})"));
    setReady(project, true);
    KFpccombCloudProxy proxy;
    proxy.setWatchUpdates(watchUpdates);
    QVERIFY(proxy.init(project, group, prefix));
    QCOMPARE(hostplatform::centreWatches().size(), watchUpdates ? 1 : 0);
    QCOMPARE(journalCount(QStringLiteral("KFpccomb::addWatch 60|55387|") + updateSlot),
             watchUpdates ? 1 : 0);

    // The signal is private to QCoreApplication and cannot be emitted from here, so it is invoked
    // by name. The direct connection runs the connected slots before the call returns, and the
    // application does not really quit.
    QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit",
                                      Qt::DirectConnection));
    // Expected once in both rows: the quit handler asks for the removal even if no watch was ever
    // added.
    QCOMPARE(journalCount(QStringLiteral("KFpccomb::removeWatch 60|55387|") + updateSlot), 1);
    QVERIFY(hostplatform::centreWatches().isEmpty());
    // The proxy stays usable after the quit.
    QCOMPARE(proxy.cachedBool(QStringLiteral("switch"), false, true), true);
}

// The other proxy class goes through the same steps: it waits for readiness, stores the known
// values, forwards the one translated text and drops the entry with an unknown tag.
void TestCloudProxies::writeOnlyProxySharesDataPath() {
    setGroup(project, group, json(R"({"switch": true, "i18n_title": "T", "bad": {"$tag": 9}})"));
    KCloudFpccombProxy proxy;
    QVERIFY(proxy.init(project, group, prefix));
    QVERIFY(!stored(QStringLiteral("switch")).isValid());

    // Until this event init has only subscribed, which is why the store was still empty above.
    hostplatform::centreSetReady(project);
    QTRY_COMPARE(stored(QStringLiteral("switch")), QVariant(true));
    QTRY_COMPARE(stored(QStringLiteral("i18n_title")), QVariant(QStringLiteral("T")));
    QVERIFY(!stored(QStringLiteral("bad")).isValid());
    QCOMPARE(hostplatform::centreI18nCache().size(), 1);
}

// Path, project and group together identify a request. The two requests here differ in the group
// alone, and still get a proxy and a fetch each.
void TestCloudProxies::managerOneProxyPerRequest() {
    setGroup(project, group, json(R"({"a": true, "b": false})"));
    setGroup(project, 61458, json(R"({"a": false})"));
    setReady(project, true);
    KFpcCombCloudManager manager;

    KFpcCombCloudRequest styles;
    styles.path = prefix;
    styles.projectId = project;
    styles.groupId = group;
    KFpcCombCloudRequest other = styles;
    other.groupId = 61458;

    // The first query creates the proxy, whose init loads at once because the project is ready, so
    // even this query gets the centre's value. Each default is the opposite of the expected
    // answer, so a default cannot pass for a loaded value.
    QCOMPARE(manager.queryBool(styles, QStringLiteral("a"), false, true), true);
    QCOMPARE(manager.queryBool(styles, QStringLiteral("b"), true, true), false);
    QCOMPARE(manager.proxyCount(), 1);
    // The second query used the same proxy, so two queries cost one fetch.
    QCOMPARE(journalCount(QStringLiteral("KFpccomb::getData 60|55387")), 1);

    QCOMPARE(manager.queryBool(other, QStringLiteral("a"), true, true), false);
    QCOMPARE(manager.proxyCount(), 2);
    QVERIFY(manager.findProxy(styles) != manager.findProxy(other));
    // As QObject parent the manager deletes its proxies along with itself, so a pointer from
    // findProxy must not be kept beyond the manager's life.
    QCOMPARE(manager.findProxy(styles)->parent(), &manager);
    QCOMPARE(journalCount(QStringLiteral("KFpccomb::getData 60|61458")), 1);
}

void TestCloudProxies::managerRefusedRequestAnswersDefault_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("projectId");
    QTest::addColumn<qint64>("groupId");

    QTest::newRow("group 0") << prefix << project << qint64(0);
    QTest::newRow("project 0") << prefix << qint64(0) << group;
    QTest::newRow("empty path") << QString() << project << group;
}

// Both the centre and the store hold true for the key under the regular prefix, so an answer of
// false can only be the default.
void TestCloudProxies::managerRefusedRequestAnswersDefault() {
    QFETCH(QString, path);
    QFETCH(qint64, projectId);
    QFETCH(qint64, groupId);

    setGroup(project, group, json(R"({"a": true})"));
    QVERIFY(krt::kcc::flushWrite(prefix + QStringLiteral("a"), true, nullptr, {}, {}));
    KFpcCombCloudManager manager;
    KFpcCombCloudRequest refused;
    refused.path = path;
    refused.projectId = projectId;
    refused.groupId = groupId;

    QCOMPARE(manager.queryBool(refused, QStringLiteral("a"), false, true), false);
    // Without preferring the cache an accepted proxy would read the store; a refused one gives the
    // default here too.
    QCOMPARE(manager.queryBool(refused, QStringLiteral("a"), false, false), false);
    // It is mapped all the same, so it is never made twice.
    QCOMPARE(manager.proxyCount(), 1);
    QVERIFY(manager.findProxy(refused));
    // A request that was never queried has no proxy, and the lookup returns null, so callers have
    // to check the result.
    QVERIFY(!manager.findProxy(KFpcCombCloudRequest()));
    // A refused proxy neither subscribes nor loads, not even once the project is ready.
    QCOMPARE(hostplatform::callJournal(), QStringList());
    hostplatform::centreSetReady(project);
    QCOMPARE(manager.queryBool(refused, QStringLiteral("a"), false, true), false);
    QCOMPARE(hostplatform::callJournal(), QStringList());
}

// The class is declared in a .cpp file, so the .moc file included below must supply its
// meta-object code; without it the program does not link.
VDR_TEST_MAIN(TestCloudProxies)
#include "tst_cloudproxies.moc"
