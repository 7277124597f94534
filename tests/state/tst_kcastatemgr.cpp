/*
 * Drives the process-wide KCAStateMgr with the pushes a host would make, and checks what it
 * stores, which buttons it notifies and what it logs. The usual path through a test is: a
 * Subscriber shows a file, its received list is cleared because showing a file notifies too, one
 * or more updates are pushed, then the notifications are compared with the stored report. The
 * tests share one manager whose records outlive a test, so each test uses its own path prefix to
 * start from default records. initTestCase has to come first, since it turns on the logging that
 * the log test reads and initialises the manager.
 */
#include "common/recordingcontrols.h"
#include "common/testmain.h"
#include "platform/hostplatform.h"
#include "statetestsupport.h"

#include "frame/settings.h"
#include "state/kcastatejson.h"

#include <kvexcloudsettings.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QWidget>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count (GCC installs no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

using namespace zizuredarazar;
using namespace vdrtest;

namespace {

// Text that does not parse gives an empty object. Used as a step it has no slot name, so runStep
// returns false and the row fails instead of passing unnoticed.
QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

// One step of a scripted update: {"slot": ..., the slot's JSON arguments by
// name, optional "path" overriding the row's path, "related": "button",
// "stranger" or "null" for onUpdateStateMgrInfo}.
bool runStep(const QJsonObject& step, const QString& rowPath, QObject* button, QObject* stranger) {
    const QString slot = step.value(QStringLiteral("slot")).toString();
    // Asks whether the key is present, not whether the text is empty, because an empty path is one
    // of the cases the rows test.
    const QString path = step.contains(QStringLiteral("path"))
                             ? step.value(QStringLiteral("path")).toString()
                             : rowPath;
    // A member the step leaves out reads as an empty object, so rows list just the arguments that
    // matter to them.
    const QJsonObject cloud = step.value(QStringLiteral("cloudState")).toObject();
    const QJsonObject extra = step.value(QStringLiteral("extra")).toObject();
    if (slot == QLatin1String("cloud"))
        return updateCloudState(path, cloud, extra);
    if (slot == QLatin1String("modify"))
        return updateModifyInfo(path, cloud, step.value(QStringLiteral("modifyInfo")).toObject(),
                                extra);
    if (slot == QLatin1String("lock"))
        return updateLockInfo(path, cloud, step.value(QStringLiteral("lockInfo")).toObject(),
                              extra);
    if (slot == QLatin1String("remove"))
        return removeStateMgrInfo(path);
    if (slot == QLatin1String("stateMgrInfo")) {
        const QString related = step.value(QStringLiteral("related")).toString();
        // Any word other than the two named ones gives a null object, so "null" in a step needs no
        // case of its own.
        QObject* object = related == QLatin1String("button")     ? button
                          : related == QLatin1String("stranger") ? stranger
                                                                 : nullptr;
        return updateStateMgrInfo(object, path, step.value(QStringLiteral("itemInfo")).toObject(),
                                  step.value(QStringLiteral("state")).toObject(), extra);
    }
    // Reached for an unknown slot name. The callers check the result, so a mistyped slot fails the
    // row. True does not mean that something changed: rows that expect no notification still
    // require it.
    return false;
}

QJsonObject step(const char* text) {
    return json(text);
}

// Heap bytes in use, as the allocator of this build counts them.
qint64 heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer puts its own allocator in place of malloc, so the C library's counters would
    // not see these allocations.
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    return qint64(mallinfo2().uordblks);
#endif
}

// A missing cloudState or majorState also reads as 0, so a result of 0 cannot tell a default
// record from an incomplete report.
int majorStateOf(const QJsonObject& report) {
    return report.value(QStringLiteral("cloudState"))
        .toObject()
        .value(QStringLiteral("majorState"))
        .toInt();
}

} // namespace

class TestKCAStateMgr : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void metaObjectListsTheNineSlotEntries();
    void slotRules_data();
    void slotRules();
    void logLinesOfTheSlots_data();
    void logLinesOfTheSlots();
    void relatedItemInterface();
    void fanOutToTheItemsOfOneFile();
    void itemInfoIsMergedBeforeTheState();
    void destroyedButtonIsNoLongerNotified();
    void registrationAndRemovalOfItems();
    void queries();
    void queriesOfUnseenPathsKeepNothing();
    void subscribersChangeItemsDuringNotification_data();
    void subscribersChangeItemsDuringNotification();
    void oneKeyForTheRecordAndItsButtons_data();
    void oneKeyForTheRecordAndItsButtons();
    void nestedPushesReachEveryButtonInOrder_data();
    void nestedPushesReachEveryButtonInOrder();
    void itemsOfAFileHearInRegistrationOrder();
    void buttonsGivenAnotherFileDuringTheWalk();
    void pathsPushedInTurnKeepTheirOwnRecords_data();
    void pathsPushedInTurnKeepTheirOwnRecords();
    void pathOverTheHostsBufferIsNotKeptByReference_data();
    void pathOverTheHostsBufferIsNotKeptByReference();
};

// Logging on for the whole process, so the slots' lines can be read back.
void TestKCAStateMgr::initTestCase() {
    // Written before the settings are reset and the manager is initialised. The log test later
    // expects lines in the journal and depends on this.
    krt::KVEXCloudSettings().setValue(QStringLiteral("usercenter/zizuredarazar/zizuredarAzarLog"),
                                      true);
    resetSettingsForTesting();
    QVERIFY(KCAStateMgr::instance()->init());
}

void TestKCAStateMgr::metaObjectListsTheNineSlotEntries() {
    const QMetaObject* mo = KCAStateMgr::instance()->metaObject();
    QCOMPARE(mo->className(), "zizuredarazar::KCAStateMgr");
    QStringList signatures;
    // Starting at methodOffset leaves out the methods inherited from QObject, so the list holds
    // what the class itself declares.
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
        // Each method declared by the class must be a slot; a signal or an invokable method added
        // to it would fail here.
        QCOMPARE(mo->method(i).methodType(), QMetaMethod::Slot);
        signatures << QString::fromLatin1(mo->method(i).methodSignature());
    }
    // Nine entries come from five slots: four have a default last argument, for which moc adds a
    // second, shorter entry right after the full one, and removal has one form. The order is
    // compared as well, so reordering the declarations breaks this list.
    const QStringList expected{
        QStringLiteral(
            "onUpdateStateMgrInfo(QObject*,QString,QJsonObject,QJsonObject,QJsonObject)"),
        QStringLiteral("onUpdateStateMgrInfo(QObject*,QString,QJsonObject,QJsonObject)"),
        QStringLiteral("onUpdateCloudState(QString,QJsonObject,QJsonObject)"),
        QStringLiteral("onUpdateCloudState(QString,QJsonObject)"),
        QStringLiteral("onUpdateModifyInfo(QString,QJsonObject,QJsonObject,QJsonObject)"),
        QStringLiteral("onUpdateModifyInfo(QString,QJsonObject,QJsonObject)"),
        QStringLiteral("onUpdateLockInfo(QString,QJsonObject,QJsonObject,QJsonObject)"),
        QStringLiteral("onUpdateLockInfo(QString,QJsonObject,QJsonObject)"),
        QStringLiteral("onRemoveStateMgrInfo(QString)"),
    };
    QCOMPARE(signatures, expected);
}

void TestKCAStateMgr::slotRules_data() {
    QTest::addColumn<QJsonArray>("steps");
    QTest::addColumn<int>("notifications");
    QTest::addColumn<QString>("after");

    // The layout is assist|major|minor, then the new, dirty and saving digits, then the lock type
    // and the lock user id. The text ends in a space because the id after it is empty.
    const QString untouched = QStringLiteral("0|0|0 000 0 ");
    const double nan = std::numeric_limits<double>::quiet_NaN();

    // The second push finds the values already stored, so the button hears one notification, not
    // two.
    QTest::newRow("cloud: same object twice notifies once")
        << QJsonArray{step(
                          R"({"slot": "cloud", "cloudState": {"assistState": 2, "majorState": 6}})"),
                      step(
                          R"({"slot": "cloud", "cloudState": {"assistState": 2, "majorState": 6}})")}
        << 1 << "2|6|0 000 0 ";
    QTest::newRow("cloud: empty object")
        << QJsonArray{step(R"({"slot": "cloud", "cloudState": {}})")} << 0 << untouched;
    QTest::newRow("cloud: values it already has")
        << QJsonArray{step(R"({"slot": "cloud", "cloudState": {"majorState": 0}})")} << 0
        << untouched;
    // An update without a path is dropped. The text still describes the row's own path, which
    // stays at its defaults.
    QTest::newRow("cloud: empty path")
        << QJsonArray{step(R"({"slot": "cloud", "path": "", "cloudState": {"majorState": 6}})")}
        << 0 << untouched;
    // The two pushes spell the path differently but meet in one record, which ends with 6 from the
    // first and 600 from the second. Both bring news, so the button hears two.
    QTest::newRow("cloud: other letter case names the same record")
        << QJsonArray{step(R"({"slot": "cloud", "cloudState": {"majorState": 6}})"),
                      step(R"({"slot": "cloud", "path": "/SLOTRULES/CASE.DOCX",
                               "cloudState": {"minorState": 600}})")}
        << 2 << "0|6|600 000 0 ";
    QTest::newRow("cloud: NaN leaves the state")
        << QJsonArray{QJsonObject{
               {QStringLiteral("slot"), QStringLiteral("cloud")},
               {QStringLiteral("cloudState"), QJsonObject{{QStringLiteral("majorState"), nan}}}}}
        << 0 << untouched;
    // 1e10 lies outside the int range, so the values end at the largest and the smallest int.
    QTest::newRow("cloud: out of range saturates")
        << QJsonArray{step(
               R"({"slot": "cloud", "cloudState": {"majorState": 1e10, "minorState": -1e10}})")}
        << 1 << "0|2147483647|-2147483648 000 0 ";
    QTest::newRow("modify: same objects twice notifies once")
        << QJsonArray{step(
                          R"({"slot": "modify", "cloudState": {}, "modifyInfo": {"isDirty": true}})"),
                      step(
                          R"({"slot": "modify", "cloudState": {}, "modifyInfo": {"isDirty": true}})")}
        << 1 << "0|0|0 010 0 ";
    // An empty modifyInfo makes the slot ignore the whole push, so even the new majorState is not
    // stored.
    QTest::newRow("modify: empty modifyInfo ignores a new cloud state")
        << QJsonArray{step(
               R"({"slot": "modify", "cloudState": {"majorState": 6}, "modifyInfo": {}})")}
        << 0 << untouched;
    // Here modifyInfo is not empty, though it says nothing new, so the cloud state is merged too
    // and its change is enough to notify.
    QTest::newRow("modify: a changed cloud state alone notifies")
        << QJsonArray{step(R"({"slot": "modify", "cloudState": {"majorState": 6},
                               "modifyInfo": {"isDirty": false}})")}
        << 1 << "0|6|0 000 0 ";
    QTest::newRow("modify: both merged")
        << QJsonArray{step(R"({"slot": "modify", "cloudState": {"majorState": 6},
                               "modifyInfo": {"isNew": true, "isSaving": true}})")}
        << 1 << "0|6|0 101 0 ";
    // Unlike the cloud and modify slots, the lock slot notifies for every push that has a
    // non-empty lockInfo, repeated values included.
    QTest::newRow("lock: same objects twice notifies twice")
        << QJsonArray{step(R"({"slot": "lock", "cloudState": {}, "lockInfo": {"lockType": 3}})"),
                      step(R"({"slot": "lock", "cloudState": {}, "lockInfo": {"lockType": 3}})")}
        << 2 << "0|0|0 000 3 ";
    // The same rule as for an empty modifyInfo: without lock content the cloud part is not merged
    // either.
    QTest::newRow("lock: empty lockInfo ignores a new cloud state")
        << QJsonArray{step(R"({"slot": "lock", "cloudState": {"majorState": 6}, "lockInfo": {}})")}
        << 0 << untouched;
    QTest::newRow("lock: cloud state and lock merged")
        << QJsonArray{step(R"({"slot": "lock", "cloudState": {"majorState": 6},
                               "lockInfo": {"lockType": 2, "lockUserId": "u7"}})")}
        << 1 << "0|6|0 000 2 u7";
    // The item merge counts errCode as taken even though NaN gives it no value. That is enough for
    // a notification, while the state text stays at its defaults.
    QTest::newRow("stateMgrInfo: NaN errCode counts as a change")
        << QJsonArray{QJsonObject{
               {QStringLiteral("slot"), QStringLiteral("stateMgrInfo")},
               {QStringLiteral("related"), QStringLiteral("button")},
               {QStringLiteral("itemInfo"), QJsonObject{{QStringLiteral("errCode"), nan}}},
               {QStringLiteral("state"), QJsonObject()}}}
        << 1 << untouched;
    // A null object stops the push at the start: the cloud state and the lock are dropped along
    // with the item info.
    QTest::newRow("stateMgrInfo: null related object changes nothing")
        << QJsonArray{step(
               R"({"slot": "stateMgrInfo", "related": "null", "itemInfo": {"fileId": "x"},
                               "state": {"cloudState": {"majorState": 6},
                                         "lockInfo": {"lockType": 1}}})")}
        << 0 << untouched;
    // A fileId is not part of the state record, so the report stays untouched, yet the buttons of
    // the path are told.
    QTest::newRow("stateMgrInfo: item info alone notifies the path")
        << QJsonArray{step(
               R"({"slot": "stateMgrInfo", "related": "button", "itemInfo": {"fileId": "x"},
                               "state": {}})")}
        << 1 << untouched;
    QTest::newRow("stateMgrInfo: repeated item info notifies every time")
        << QJsonArray{step(
                          R"({"slot": "stateMgrInfo", "related": "button", "itemInfo": {"fileId": "x"},
                               "state": {}})"),
                      step(
                          R"({"slot": "stateMgrInfo", "related": "button", "itemInfo": {"fileId": "x"},
                               "state": {}})")}
        << 2 << untouched;
    // An object without a registered item loses its item info, but the state is still merged for
    // the path. The row's subscriber shows that path and hears it.
    QTest::newRow("stateMgrInfo: object without an item still merges the state")
        << QJsonArray{step(
               R"({"slot": "stateMgrInfo", "related": "stranger", "itemInfo": {"fileId": "x"},
                               "state": {"cloudState": {"majorState": 7}}})")}
        << 1 << "0|7|0 000 0 ";
    // With the item info dropped and majorState already 0, there is nothing left to report.
    QTest::newRow("stateMgrInfo: object without an item, nothing new")
        << QJsonArray{step(
               R"({"slot": "stateMgrInfo", "related": "stranger", "itemInfo": {"fileId": "x"},
                               "state": {"cloudState": {"majorState": 0}}})")}
        << 0 << untouched;
    // A number, an array and null in place of an object carry no members to merge, so they neither
    // change the record nor fail the call.
    QTest::newRow("stateMgrInfo: members that are not objects are ignored")
        << QJsonArray{step(R"({"slot": "stateMgrInfo", "related": "stranger", "itemInfo": {},
                               "state": {"cloudState": 6, "modifyInfo": [true], "lockInfo": null}})")}
        << 0 << untouched;
    // The three parts are merged first and announced together, so the button hears one
    // notification instead of three.
    QTest::newRow("stateMgrInfo: all three members")
        << QJsonArray{step(R"({"slot": "stateMgrInfo", "related": "stranger", "itemInfo": {},
                               "state": {"cloudState": {"assistState": 2, "majorState": 6},
                                         "modifyInfo": {"isDirty": true},
                                         "lockInfo": {"lockType": 3, "lockUserId": "me"}}})")}
        << 1 << "2|6|0 010 3 me";
    QTest::newRow("stateMgrInfo: the same state twice notifies once")
        << QJsonArray{step(R"({"slot": "stateMgrInfo", "related": "stranger", "itemInfo": {},
                               "state": {"modifyInfo": {"isNew": true}}})"),
                      step(R"({"slot": "stateMgrInfo", "related": "stranger", "itemInfo": {},
                               "state": {"modifyInfo": {"isNew": true}}})")}
        << 1 << "0|0|0 100 0 ";
    QTest::newRow("stateMgrInfo: empty path")
        << QJsonArray{step(R"({"slot": "stateMgrInfo", "related": "button", "path": "",
                               "itemInfo": {"fileId": "x"}, "state": {"cloudState": {"majorState": 6}}})")}
        << 0 << untouched;
    // The single notification belongs to the cloud push; the removal is silent. The report
    // afterwards shows defaults, so 6 and 600 are gone.
    QTest::newRow("remove: notifies no one and forgets the record")
        << QJsonArray{step(
                          R"({"slot": "cloud", "cloudState": {"majorState": 6, "minorState": 600}})"),
                      step(R"({"slot": "remove"})")}
        << 1 << untouched;
    // After the removal, assistState 2 and minorState 600 must not come back: the last push sets
    // majorState on a fresh record, giving 0|6|0.
    QTest::newRow("remove: the next update starts from a default record")
        << QJsonArray{step(
                          R"({"slot": "cloud", "cloudState": {"assistState": 2, "minorState": 600}})"),
                      step(R"({"slot": "remove"})"),
                      step(R"({"slot": "cloud", "cloudState": {"majorState": 6}})")}
        << 2 << "0|6|0 000 0 ";
    // The record of the row's own path survives, which shows that an empty path is not read as
    // "everything".
    QTest::newRow("remove: empty path removes nothing")
        << QJsonArray{step(R"({"slot": "cloud", "cloudState": {"majorState": 6}})"),
                      step(R"({"slot": "remove", "path": ""})")}
        << 1 << "0|6|0 000 0 ";
}

void TestKCAStateMgr::slotRules() {
    QFETCH(QJsonArray, steps);
    QFETCH(int, notifications);
    QFETCH(QString, after);

    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    // The row's name is part of its path, which gives each row a fresh record, so names must
    // differ by more than letter case. The letter-case row needs a fixed path, because its second
    // step pushes to "/SLOTRULES/CASE.DOCX".
    const QString path = tag.contains(QStringLiteral("other letter case"))
                             ? QStringLiteral("/slotrules/case.docx")
                             : QStringLiteral("/slotrules/") + tag + QStringLiteral(".docx");
    Subscriber subscriber;
    // An object with no item registered for it, used where a step says "stranger".
    QObject stranger;
    QVERIFY(subscriber.show(path));
    // Showing the file notifies as well, so the list is emptied before the steps are counted.
    subscriber.received.clear();

    for (const QJsonValue& s : steps)
        QVERIFY(runStep(s.toObject(), path, subscriber.button, &stranger));

    QCOMPARE(subscriber.received.size(), notifications);
    const QJsonObject report = stateReport(path);
    QCOMPARE(reportText(report), after);
    // The remove rows are left out: after a removal the record is back at its defaults, while the
    // button still remembers the state it heard before.
    if (notifications > 0 && !tag.startsWith(QStringLiteral("remove"))) {
        // What the button heard last is what the host's query answers.
        QCOMPARE(stateText(subscriber.received.last().state), after);
        // The item holds the key of the path, whatever spelling the row used.
        QCOMPARE(subscriber.received.last().item.filePath, zizuredarazar::stateKey(path));
    }
}

void TestKCAStateMgr::logLinesOfTheSlots_data() {
    QTest::addColumn<QJsonObject>("update");
    QTest::addColumn<QString>("line");

    // The path is logged as the host wrote it, not as its state key.
    QTest::newRow("stateMgrInfo") << step(R"({"slot": "stateMgrInfo", "related": "button",
                                              "path": "/Log/Info.DOCX", "itemInfo": {"fileId": "f"},
                                              "state": {}})")
                                  << "[zizuredarazar::KCAStateMgr::onUpdateStateMgrInfo]"
                                     "filePath=/Log/Info.DOCX";
    // A new record already has majorState 0, so this push brings nothing new. Without a
    // notification there is no line either.
    QTest::newRow("stateMgrInfo without news")
        << step(R"({"slot": "stateMgrInfo", "related": "stranger", "path": "/log/quiet.docx",
                    "itemInfo": {}, "state": {"cloudState": {"majorState": 0}}})")
        << "";
    // This is news just once, as the record stays in the shared manager. A second row that pushed
    // the same value to this path would log nothing.
    QTest::newRow("cloud") << step(R"({"slot": "cloud", "path": "/Log/Cloud.DOCX",
                                       "cloudState": {"majorState": 6}})")
                           << "[zizuredarazar::KCAStateMgr::onUpdateCloudState]"
                              "filePath=/Log/Cloud.DOCX";
    QTest::newRow("cloud without news")
        << step(R"({"slot": "cloud", "path": "/log/quiet.docx", "cloudState": {"majorState": 0}})")
        << "";
    QTest::newRow("modify") << step(R"({"slot": "modify", "path": "/Log/Modify.docx",
                                        "cloudState": {}, "modifyInfo": {"isDirty": true}})")
                            << "[zizuredarazar::KCAStateMgr::onUpdateModifyInfo]"
                               "filePath=/Log/Modify.docx";
    QTest::newRow("modify without news")
        << step(R"({"slot": "modify", "path": "/log/quiet.docx", "cloudState": {},
                    "modifyInfo": {"isDirty": false}})")
        << "";
    // lockType 0 equals the default, but a lock push with content notifies regardless, so its line
    // is written as well.
    QTest::newRow("lock without news still logs")
        << step(R"({"slot": "lock", "path": "/Log/Lock.docx", "cloudState": {},
                    "lockInfo": {"lockType": 0}})")
        << "[zizuredarazar::KCAStateMgr::onUpdateLockInfo]filePath=/Log/Lock.docx";
    // Names the file of the earlier cloud row, so there is a record to remove; the removal still
    // logs nothing.
    QTest::newRow("remove") << step(R"({"slot": "remove", "path": "/Log/Cloud.DOCX"})") << "";
}

// A slot that notifies writes its line first; one that does not, writes none.
void TestKCAStateMgr::logLinesOfTheSlots() {
    QFETCH(QJsonObject, update);
    QFETCH(QString, line);

    const QString path = update.value(QStringLiteral("path")).toString();
    Subscriber subscriber;
    QObject stranger;
    QVERIFY(subscriber.show(path));
    subscriber.received.clear();
    // Cleared after the file is shown, so that the journal holds nothing but the lines of the
    // update under test.
    hostplatform::clearLogJournal();
    // Takes the length of the journal at the moment the button is told. A line written after the
    // notification would be recorded as 0 instead of 1.
    QList<int> linesWhenNotified;
    subscriber.onNotified = [&linesWhenNotified](Subscriber&) {
        linesWhenNotified << hostplatform::logJournal().size();
    };

    QVERIFY(runStep(update, path, subscriber.button, &stranger));

    QStringList lines;
    for (const hostplatform::LogLine& logged : hostplatform::logJournal()) {
        QCOMPARE(logged.tag, QStringLiteral("virededurerozu"));
        lines << logged.text;
    }
    QCOMPARE(lines, line.isEmpty() ? QStringList() : QStringList(line));
    // The list {1} proves two things at once: the button was told exactly once, and the line was
    // already in the journal by then.
    QCOMPARE(linesWhenNotified, line.isEmpty() ? QList<int>() : QList<int>({1}));
}

void TestKCAStateMgr::relatedItemInterface() {
    QObject plain;
    QWidget widget;
    // Each item is a child of the object it describes, so Qt deletes it with its parent and the
    // test must not delete it.
    auto* plainItem = new KCAStateRelatedItem(&plain);
    auto* widgetItem = new KCAStateRelatedItem(&widget);
    QCOMPARE(plainItem->parent(), &plain);
    QCOMPARE(plainItem->relatedObject(), &plain);
    // A plain QObject is no widget, so callers have to expect null from relatedWidget.
    QCOMPARE(plainItem->relatedWidget(), nullptr);
    QCOMPARE(widgetItem->relatedObject(), &widget);
    QCOMPARE(widgetItem->relatedWidget(), &widget);

    const QMetaObject* mo = &KCAStateRelatedItem::staticMetaObject;
    // One signal with a default argument gives two entries, the full form first and the shorter
    // one after it.
    QCOMPARE(mo->methodCount() - mo->methodOffset(), 2);
    QCOMPARE(mo->method(mo->methodOffset()).methodSignature(),
             QByteArray("sigStateChanged(KCAStateInfo,KCAStateRelatedItemInfo,QJsonObject)"));
    QCOMPARE(mo->method(mo->methodOffset() + 1).methodSignature(),
             QByteArray("sigStateChanged(KCAStateInfo,KCAStateRelatedItemInfo)"));

    // The short form emits the full signal with an empty extra object.
    QList<QJsonObject> extras;
    connect(plainItem, &KCAStateRelatedItem::sigStateChanged, this,
            [&extras](const KCAStateInfo&, const KCAStateRelatedItemInfo&,
                      const QJsonObject& extra) { extras << extra; });
    KCAStateInfo state;
    KCAStateRelatedItemInfo info;
    // Goes through the second entry by index to reach the short form. The direct call means that
    // the lambda has run when invoke returns.
    QVERIFY(mo->method(mo->methodOffset() + 1)
                .invoke(plainItem, Qt::DirectConnection, Q_ARG(KCAStateInfo, state),
                        Q_ARG(KCAStateRelatedItemInfo, info)));
    plainItem->notifyStateChanged(state, info, {{QStringLiteral("k"), 1}});
    // The short form arrives with an empty object and notifyStateChanged passes its extra object
    // on unchanged, in the order of the two calls.
    QCOMPARE(extras, QList<QJsonObject>({QJsonObject(), QJsonObject({{QStringLiteral("k"), 1}})}));
}

void TestKCAStateMgr::fanOutToTheItemsOfOneFile() {
    // blank shows no file at any point. An item without a path must not be reached by a push for
    // some file.
    Subscriber a1, a2, b, blank;
    QVERIFY(a1.show(QStringLiteral("/Fan/A.docx")));
    QVERIFY(a2.show(QStringLiteral("/fan/a.DOCX")));
    QVERIFY(b.show(QStringLiteral("/fan/b.docx")));
    for (Subscriber* s : {&a1, &a2, &b, &blank})
        s->received.clear();

    const QJsonObject extra{{QStringLiteral("origin"), QStringLiteral("fan")},
                            {QStringLiteral("n"), 1}};
    // A third spelling of the path: neither a1 nor a2 used these letters, yet both show this file.
    QVERIFY(updateCloudState(QStringLiteral("/FAN/A.DOCX"), json(R"({"majorState": 13})"), extra));

    QCOMPARE(a1.received.size(), 1);
    QCOMPARE(a2.received.size(), 1);
    QCOMPARE(b.received.size(), 0);
    QCOMPARE(blank.received.size(), 0);
    for (Subscriber* s : {&a1, &a2}) {
        QCOMPARE(s->received.first().extra, extra);
        QCOMPARE(s->received.first().state.cloudState.majorState, 13);
        // The state an item is asked for later must equal the one its button was sent.
        QCOMPARE(stateText(KCAStateMgr::instance()->stateInfo(s->item)),
                 stateText(s->received.first().state));
    }
    QCOMPARE(a1.received.first().item.filePath,
             zizuredarazar::stateKey(QStringLiteral("/fan/a.docx")));
    QVERIFY(blank.info().filePath.isEmpty());
    // The record of the neighbouring file stays at its defaults, so the push has not leaked into
    // it.
    QCOMPARE(reportText(stateReport(QStringLiteral("/fan/b.docx"))),
             QStringLiteral("0|0|0 000 0 "));

    // A second update on the other file reaches only its button, with an
    // empty extra object when the host leaves it out.
    QVERIFY(updateLockInfo(QStringLiteral("/fan/b.docx"), {}, json(R"({"lockType": 1})")));
    QCOMPARE(a1.received.size(), 1);
    QCOMPARE(b.received.size(), 1);
    QVERIFY(b.received.first().extra.isEmpty());
}

void TestKCAStateMgr::itemInfoIsMergedBeforeTheState() {
    Subscriber s;
    const QJsonObject item{{QStringLiteral("filePath"), QStringLiteral("/Merge/Order.docx")},
                           {QStringLiteral("fileId"), QStringLiteral("id-1")},
                           {QStringLiteral("errCode"), 4}};
    // The button has no file before this call. It can be reached only because filePath is stored
    // in its item before the buttons of the path are looked up; with the steps swapped, this first
    // notification would be lost.
    QVERIFY(updateStateMgrInfo(s.button, QStringLiteral("/merge/order.docx"), item,
                               json(R"({"cloudState": {"majorState": 20, "minorState": 201}})"),
                               json(R"({"why": "first"})")));
    // One notification carries the item fields and the cloud state together. No clearing is
    // needed, as this subscriber has not shown a file before.
    QCOMPARE(s.received.size(), 1);
    const Notification& n = s.received.first();
    QCOMPARE(n.item.filePath, zizuredarazar::stateKey(QStringLiteral("/merge/order.docx")));
    QCOMPARE(n.item.fileId, QStringLiteral("id-1"));
    QCOMPARE(n.item.errCode, 4);
    QCOMPARE(n.state.cloudState.majorState, 20);
    QCOMPARE(n.state.cloudState.minorState, 201);
    QCOMPARE(n.extra, json(R"({"why": "first"})"));
    QCOMPARE(s.info().fileId, QStringLiteral("id-1"));

    // A description naming another file than the update's path: the
    // description changes, the button of that other file is not told.
    QVERIFY(updateStateMgrInfo(s.button, QStringLiteral("/merge/elsewhere.docx"),
                               {{QStringLiteral("filePath"), QStringLiteral("/merge/x.docx")}},
                               json(R"({"cloudState": {"majorState": 6}})")));
    // The item now points to /merge/x.docx while the push was for /merge/elsewhere.docx, so the
    // count stays at 1.
    QCOMPARE(s.received.size(), 1);
    QCOMPARE(s.info().filePath, zizuredarazar::stateKey(QStringLiteral("/merge/x.docx")));
}

void TestKCAStateMgr::destroyedButtonIsNoLongerNotified() {
    // Held by pointer so that it can be destroyed in the middle of the test, before the push.
    auto gone = std::make_unique<Subscriber>();
    Subscriber stays;
    QVERIFY(gone->show(QStringLiteral("/destroy/a.docx")));
    QVERIFY(stays.show(QStringLiteral("/destroy/a.docx")));
    stays.received.clear();
    gone.reset();

    // The manager has to have dropped the destroyed item by now. Otherwise this push would reach
    // through a dangling pointer.
    QVERIFY(updateCloudState(QStringLiteral("/destroy/a.docx"), json(R"({"majorState": 6})")));
    QCOMPARE(stays.received.size(), 1);
}

void TestKCAStateMgr::registrationAndRemovalOfItems() {
    Subscriber s;
    QVERIFY(s.show(QStringLiteral("/register/a.docx")));

    // Registering again keeps the entry and its description.
    KCAStateMgr::instance()->registerItem(s.item);
    QCOMPARE(s.info().filePath, zizuredarazar::stateKey(QStringLiteral("/register/a.docx")));

    KCAStateMgr::instance()->unregisterItem(s.item);
    // Unregistering discards the description too, so the item no longer names a file and the next
    // push passes it by.
    QVERIFY(s.info().filePath.isEmpty());
    s.received.clear();
    QVERIFY(updateCloudState(QStringLiteral("/register/a.docx"), json(R"({"majorState": 6})")));
    QCOMPARE(s.received.size(), 0);

    // An unregistered item's object is a stranger: its item info is not taken.
    QVERIFY(s.show(QStringLiteral("/register/a.docx")));
    QVERIFY(s.info().filePath.isEmpty());

    // Registering again starts with an empty description, which the show call below fills. The
    // null calls in between must leave the item registered.
    KCAStateMgr::instance()->registerItem(s.item);
    KCAStateMgr::instance()->registerItem(nullptr);
    KCAStateMgr::instance()->unregisterItem(nullptr);
    QVERIFY(s.show(QStringLiteral("/register/a.docx")));
    // One notification since the clear above: neither the push after unregistering nor the show by
    // the stranger has reached the button.
    QCOMPARE(s.received.size(), 1);
}

void TestKCAStateMgr::queries() {
    QJsonObject untouched{{QStringLiteral("mine"), 1}};
    // An empty path is refused, and the caller's report must come back just as it was passed in.
    QVERIFY(!KCAStateMgr::instance()->getStateMgrInfo(QString(), untouched));
    QCOMPARE(untouched, QJsonObject({{QStringLiteral("mine"), 1}}));

    QJsonObject report{{QStringLiteral("mine"), 1}};
    // An unseen path is not an error: the query succeeds, fills in the defaults and keeps the
    // caller's own key.
    QVERIFY(KCAStateMgr::instance()->getStateMgrInfo(QStringLiteral("/queries/never-seen.docx"),
                                                     report));
    QCOMPARE(report.value(QStringLiteral("mine")).toInt(), 1);
    QCOMPARE(reportText(report), QStringLiteral("0|0|0 000 0 "));
    // QJsonObject returns its keys sorted, so the list is alphabetical and independent of the
    // order of writing.
    QCOMPARE(report.value(QStringLiteral("lockInfo")).toObject().keys(),
             QStringList({QStringLiteral("clientType"), QStringLiteral("lockDevId"),
                          QStringLiteral("lockDevName"), QStringLiteral("lockType"),
                          QStringLiteral("lockUserId"), QStringLiteral("userVer")}));

    // A null item is allowed and is answered with defaults, so a caller need not check first.
    QCOMPARE(stateText(KCAStateMgr::instance()->stateInfo(nullptr)),
             QStringLiteral("0|0|0 000 0 "));
    QVERIFY(KCAStateMgr::instance()->itemInfo(nullptr).filePath.isNull());

    // An item that shows no file yet has the default state, whatever is stored.
    Subscriber s;
    QVERIFY(updateCloudState(QStringLiteral("/queries/a.docx"), json(R"({"majorState": 6})")));
    QCOMPARE(KCAStateMgr::instance()->stateInfo(s.item).cloudState.majorState, 0);
    QVERIFY(s.show(QStringLiteral("/Queries/A.docx")));
    // The item reads the state stored before it showed the file, found through a path in another
    // letter case.
    QCOMPARE(KCAStateMgr::instance()->stateInfo(s.item).cloudState.majorState, 6);

    RecordingHost host;
    KCAStateMgr::instance()->setCloudDataControl(&host.cloud);
    QCOMPARE(KCAStateMgr::instance()->cloudDataControl(), &host.cloud);
    // The manager outlives the local host object, so the pointer is taken back before the host
    // goes out of scope.
    KCAStateMgr::instance()->setCloudDataControl(nullptr);
    QCOMPARE(KCAStateMgr::instance()->cloudDataControl(), nullptr);
    // Setting and reading the control must not call into the host.
    QVERIFY(host.journal.calls.isEmpty());
}

// A host may ask about any number of files it never pushed: each query
// answers defaults and leaves no record behind (a record takes a few hundred
// bytes, so thousands of them would show here by far).
void TestKCAStateMgr::queriesOfUnseenPathsKeepNothing() {
    constexpr int kPaths = 4000;
    const auto pathOf = [](int i) {
        // A long name makes a kept path cost more on the heap, so a leak shows clearly.
        return QStringLiteral("/queries/unseen/%1/a document with a longer name.docx").arg(i);
    };
    QJsonObject warmUp;
    // The first query may allocate things that stay for good. Running one before the measurement
    // keeps them out of the difference; index -1 is not used in the loop.
    QVERIFY(KCAStateMgr::instance()->getStateMgrInfo(pathOf(-1), warmUp));

    const qint64 before = heapInUse();
    for (int i = 0; i < kPaths; ++i) {
        // Declared inside the loop so that the report is freed each time and does not count as
        // memory kept by the manager.
        QJsonObject report;
        QVERIFY(KCAStateMgr::instance()->getStateMgrInfo(pathOf(i), report));
        QCOMPARE(majorStateOf(report), 0);
    }
    const qint64 grown = heapInUse() - before;
    // 65536 bytes over 4000 paths leaves about 16 bytes for each. Records of even 200 bytes would
    // add up to 800000, so the limit allows for noise but not for records.
    QVERIFY2(grown < 64 * 1024, qPrintable(QStringLiteral("%1 bytes kept").arg(grown)));
}

void TestKCAStateMgr::subscribersChangeItemsDuringNotification_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("notifiedDuringWalk");

    // Three buttons show the file; the first one notified acts.
    QTest::newRow("deletes the other buttons") << "deleteOthers" << 1;
    // The button has already heard this push when it deletes itself, and the other two must still
    // be reached, hence 3.
    QTest::newRow("deletes its own button") << "deleteItself" << 3;
    // The new items show no file yet, so they do not take part in the walk and the count stays at
    // the three old buttons.
    QTest::newRow("creates new items") << "createItems" << 3;
}

void TestKCAStateMgr::subscribersChangeItemsDuringNotification() {
    QFETCH(QString, action);
    QFETCH(int, notifiedDuringWalk);

    const QString path = QStringLiteral("/reentry/") + action + QStringLiteral(".docx");
    // Holding the subscribers by pointer keeps them in place, and they outlive their buttons, so
    // their counts can still be read after a button is deleted.
    std::vector<std::unique_ptr<Subscriber>> subscribers;
    for (int i = 0; i < 3; ++i) {
        subscribers.push_back(std::make_unique<Subscriber>());
        QVERIFY(subscribers.back()->show(path));
    }
    for (auto& s : subscribers)
        s->received.clear();
    std::vector<std::unique_ptr<Subscriber>> created;
    bool acted = false;
    auto act = [&](Subscriber& self) {
        // The three buttons share this handler. The flag lets just the first one reached act,
        // whichever it is.
        if (acted)
            return;
        acted = true;
        if (action == QLatin1String("deleteOthers")) {
            // The two deleted buttons were due to be told by the same push. The walk has to notice
            // that they are gone and skip them.
            for (auto& s : subscribers) {
                if (s.get() != &self)
                    delete s->button.data();
            }
        } else if (action == QLatin1String("deleteItself")) {
            // The button is destroyed while its own handler is still running, so nothing after
            // this line may use it.
            delete self.button.data();
        } else {
            // A new subscriber registers its item at once, so the set of items grows while the
            // manager is going through it.
            for (int i = 0; i < 3; ++i)
                created.push_back(std::make_unique<Subscriber>());
        }
    };
    for (auto& s : subscribers)
        s->onNotified = act;

    QVERIFY(updateCloudState(path, json(R"({"majorState": 16})")));

    int notified = 0;
    for (auto& s : subscribers)
        notified += s->received.size();
    QCOMPARE(notified, notifiedDuringWalk);
    for (auto& s : created)
        QCOMPARE(s->received.size(), 0);

    // The next update reaches exactly the buttons that are left; new items
    // join once they show the file.
    int alive = 0;
    for (auto& s : subscribers) {
        // A deleted button reads as null here. That leaves 1 alive after deleteOthers, 2 after
        // deleteItself and 3 after createItems.
        alive += s->button ? 1 : 0;
        s->received.clear();
        // The old handler must not run again during the second push.
        s->onNotified = nullptr;
    }
    for (auto& s : created)
        QVERIFY(s->show(path));
    // Showing the created items tells the old buttons of the same file too, so both groups are
    // cleared once the last one has its file.
    for (auto& s : subscribers)
        s->received.clear();
    for (auto& s : created)
        s->received.clear();
    QVERIFY(updateCloudState(path, json(R"({"majorState": 6})")));
    notified = 0;
    for (auto& s : subscribers)
        notified += s->received.size();
    for (auto& s : created)
        notified += s->received.size();
    // The totals are 1, 2 and 6: after createItems, three old and three new buttons show the file.
    QCOMPARE(notified, alive + int(created.size()));
}

void TestKCAStateMgr::oneKeyForTheRecordAndItsButtons_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("pushed");

    QTest::newRow("plain ascii") << "/OneKey/Plain.docx"
                                 << "/onekey/PLAIN.docx";
    // Both sides use the same string, yet its key is one code unit longer than the path. Record
    // and button must still agree on one form.
    QTest::newRow("dotted capital I")
        << QStringLiteral("/OneKey/\u0130zmir.docx") << QStringLiteral("/OneKey/\u0130zmir.docx");
    QTest::newRow("dotted capital I against lower case")
        << QStringLiteral("/OneKey/\u0130zmir2.docx")
        << QStringLiteral("/onekey/i\u0307zmir2.docx");
    // The path shown and the path pushed use two different sigmas, and neither is the one the key
    // holds.
    QTest::newRow("capital against final sigma")
        << QStringLiteral("/OneKey/\u0391\u03a1\u03a7\u0395\u0399\u039f\u03a3.docx")
        << QStringLiteral("/onekey/\u03b1\u03c1\u03c7\u03b5\u03b9\u03bf\u03c2.docx");
#ifdef Q_OS_WIN
    QTest::newRow("separators") << "C:/OneKey/Sep.docx"
                                << "c:\\onekey\\sep.docx";
#endif
}

// Whatever form of the path the host uses, the push reaches the button, and
// the record it heard is the one the host's query and the click read.
void TestKCAStateMgr::oneKeyForTheRecordAndItsButtons() {
    QFETCH(QString, shown);
    QFETCH(QString, pushed);

    Subscriber s;
    QVERIFY(s.show(shown));
    s.received.clear();
    QVERIFY(updateCloudState(pushed, json(R"({"assistState": 2, "majorState": 7})")));

    QCOMPARE(s.received.size(), 1);
    const QString heard = stateText(s.received.first().state);
    QCOMPARE(heard, QStringLiteral("2|7|0 000 0 "));
    // What the button heard, what its item answers and what the host's query returns for either
    // spelling must be the same record.
    QCOMPARE(stateText(KCAStateMgr::instance()->stateInfo(s.item)), heard);
    QCOMPARE(reportText(stateReport(shown)), heard);
    QCOMPARE(reportText(stateReport(pushed)), heard);
    // The button was given the other spelling, so equality with the key of the pushed path shows
    // that both lead to one key.
    QCOMPARE(s.received.first().item.filePath, zizuredarazar::stateKey(pushed));
}

void TestKCAStateMgr::nestedPushesReachEveryButtonInOrder_data() {
    // Three buttons show one file. "pushes" lists, per push made from inside a
    // subscriber, which button makes it and on hearing which major state.
    QTest::addColumn<QList<int>>("pushers");
    // Has one more entry than the pushers: pusher i waits for entry i and then pushes entry i + 1.
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("first button pushes") << QList<int>{0} << QList<int>{13, 16};
    QTest::newRow("middle button pushes") << QList<int>{1} << QList<int>{13, 16};
    QTest::newRow("last button pushes") << QList<int>{2} << QList<int>{13, 16};
    // Button 0 pushes 16 when it hears 13, then button 2 pushes 17 when it hears 16.
    QTest::newRow("two levels, two buttons") << QList<int>{0, 2} << QList<int>{13, 16, 17};
    // One button makes both pushes, so its two handlers have to be chained.
    QTest::newRow("two levels, one button") << QList<int>{1, 1} << QList<int>{13, 16, 17};
}

// A host observer that hears a state pushes the next one for the same file
// from inside its handler: every button hears every state in the order pushed,
// none an older one after a newer one, and all end on the record's last.
void TestKCAStateMgr::nestedPushesReachEveryButtonInOrder() {
    QFETCH(QList<int>, pushers);
    QFETCH(QList<int>, expected);

    const QString path =
        QStringLiteral("/nested/%1.docx").arg(QString::fromUtf8(QTest::currentDataTag()));
    std::vector<std::unique_ptr<Subscriber>> buttons;
    for (int i = 0; i < 3; ++i) {
        buttons.push_back(std::make_unique<Subscriber>());
        QVERIFY(buttons.back()->show(path));
    }
    for (auto& button : buttons)
        button->received.clear();
    for (int i = 0; i < pushers.size(); ++i) {
        const int heard = expected.at(i);
        const int next = expected.at(i + 1);
        Subscriber* pusher = buttons.at(pushers.at(i)).get();
        // A button listed twice already has a handler. Keeping the earlier one lets both run;
        // replacing it would lose the first push, and the chain would stop.
        auto previous = pusher->onNotified;
        // Captures by value, because the handler runs after the loop variables have gone.
        pusher->onNotified = [previous, heard, next, path](Subscriber& self) {
            if (previous)
                previous(self);
            // Reacts to one particular push: the state and the number in the extra object must
            // both match, so the handler does not push again for another state.
            if (self.received.last().state.cloudState.majorState == heard &&
                self.received.last().extra.value(QStringLiteral("n")).toInt() == heard)
                updateCloudState(path, {{QStringLiteral("majorState"), next}},
                                 {{QStringLiteral("n"), next}});
        };
    }

    // If a nested push were sent out at once, button 0 would push 16 on hearing 13 before buttons
    // 1 and 2 had heard 13, and they would get 16 first and 13 after it. The nested state has to
    // wait until the current one has reached the three buttons. The checks follow directly, so the
    // whole chain must be done when this call returns.
    QVERIFY(updateCloudState(path, {{QStringLiteral("majorState"), expected.first()}},
                             {{QStringLiteral("n"), expected.first()}}));

    const int last = expected.last();
    QCOMPARE(majorStateOf(stateReport(path)), last);
    for (std::size_t b = 0; b < buttons.size(); ++b) {
        QList<int> heard;
        for (const Notification& n : buttons.at(b)->received) {
            // The state and the extra object must belong to the same push. A delayed notification
            // that read the newest record would pair extra 13 with state 16.
            QCOMPARE(n.extra.value(QStringLiteral("n")).toInt(), n.state.cloudState.majorState);
            heard << n.state.cloudState.majorState;
        }
        QCOMPARE(heard, expected);
    }
}

// Emission follows registration, not the items' addresses nor the order in
// which they got their file.
void TestKCAStateMgr::itemsOfAFileHearInRegistrationOrder() {
    const QString path = QStringLiteral("/order/a.docx");
    std::vector<std::unique_ptr<Subscriber>> buttons;
    // Creating a subscriber registers its item, so the registration order is 0 to 5.
    for (int i = 0; i < 6; ++i)
        buttons.push_back(std::make_unique<Subscriber>());
    QList<int> heard;
    for (int i = 0; i < 6; ++i)
        buttons.at(i)->onNotified = [&heard, i](Subscriber&) { heard << i; };
    // The files are handed out in a scrambled order, to tell registration order apart from the
    // order in which the items got their file.
    for (int i : {4, 1, 5, 0, 3, 2})
        QVERIFY(buttons.at(i)->show(path));
    // An item that leaves the file and comes back keeps its place.
    QVERIFY(buttons.at(3)->show(QStringLiteral("/order/elsewhere.docx")));
    QVERIFY(buttons.at(3)->show(path));
    // The show calls notified buttons as well, so their entries are dropped before the push that
    // counts.
    heard.clear();

    QVERIFY(updateCloudState(path, json(R"({"majorState": 6})")));
    QCOMPARE(heard, QList<int>({0, 1, 2, 3, 4, 5}));
}

// The first button told of a change gives the two others another file before
// they are reached: they hear nothing more of the old file, and from then on
// each file's pushes reach exactly its own buttons.
void TestKCAStateMgr::buttonsGivenAnotherFileDuringTheWalk() {
    const QString path = QStringLiteral("/moved/old.docx");
    const QString other = QStringLiteral("/moved/new.docx");
    std::vector<std::unique_ptr<Subscriber>> buttons;
    for (int i = 0; i < 3; ++i) {
        buttons.push_back(std::make_unique<Subscriber>());
        QVERIFY(buttons.back()->show(path));
    }
    for (auto& button : buttons)
        button->received.clear();
    bool moved = false;
    buttons.at(0)->onNotified = [&](Subscriber&) {
        // Keeps the handler from moving the buttons again when button 0 hears the later push.
        if (moved)
            return;
        moved = true;
        // Showing a file is itself an update, so this starts a push for the new file while the one
        // for the old file is still under way.
        QVERIFY(buttons.at(1)->show(other));
        QVERIFY(buttons.at(2)->show(other));
    };

    QVERIFY(updateCloudState(path, json(R"({"majorState": 16})")));
    QCOMPARE(buttons.at(0)->received.size(), 1);
    for (int i : {1, 2}) {
        // The number of notifications is left open here; what counts is that none of them names
        // the old file.
        for (const Notification& n : buttons.at(i)->received)
            QCOMPARE(n.item.filePath, zizuredarazar::stateKey(other));
        buttons.at(i)->received.clear();
    }
    buttons.at(0)->received.clear();

    // The old file's record holds 16, so 6 is news, and 7 is news for the other file. Buttons 1
    // and 2 must hear the 7 alone.
    QVERIFY(updateCloudState(path, json(R"({"majorState": 6})")));
    QVERIFY(updateCloudState(other, json(R"({"majorState": 7})")));
    QCOMPARE(buttons.at(0)->received.size(), 1);
    QCOMPARE(buttons.at(0)->received.first().state.cloudState.majorState, 6);
    for (int i : {1, 2}) {
        QCOMPARE(buttons.at(i)->received.size(), 1);
        QCOMPARE(buttons.at(i)->received.first().state.cloudState.majorState, 7);
    }
}

void TestKCAStateMgr::pathsPushedInTurnKeepTheirOwnRecords_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("firstAgain");

    // Paths of one length, so that nothing but their letters tells them apart.
    QTest::newRow("ascii") << "/Turn/Doc A.docx"
                           << "/Turn/Doc B.docx"
                           << "/TURN/doc a.DOCX";
    // The first two paths differ in a single letter, and the third is the first one in lower case.
    QTest::newRow("one letter's case") << "/Turn/Case.docx"
                                       << "/Turn/Casf.docx"
                                       << "/turn/case.docx";
    QTest::newRow("non-ascii") << QStringLiteral("/Turn/\u00c4rger.docx")
                               << QStringLiteral("/Turn/\u00c4rges.docx")
                               << QStringLiteral("/turn/\u00e4rger.docx");
    // The third path ends in the final sigma, which folds to the same key as the capital in the
    // first; the second path has a tau there.
    QTest::newRow("folded letters")
        << QStringLiteral("/Turn/\u039f\u03a3.docx") << QStringLiteral("/Turn/\u039f\u03a4.docx")
        << QStringLiteral("/turn/\u03bf\u03c2.docx");
}

// Pushes for one path after another, and again for the first in another form
// of it: each reaches the record and the button of its own file.
void TestKCAStateMgr::pathsPushedInTurnKeepTheirOwnRecords() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, firstAgain);
    // Guards the rows: with different lengths they would no longer test what they are meant to.
    QCOMPARE(first.size(), second.size());

    Subscriber a;
    Subscriber b;
    QVERIFY(a.show(first));
    QVERIFY(b.show(second));
    a.received.clear();
    b.received.clear();

    QVERIFY(updateCloudState(first, json(R"({"majorState": 6})")));
    QVERIFY(updateCloudState(second, json(R"({"majorState": 7})")));
    // Repeats the push just made, then goes back to the first path with its old value. Neither is
    // news, so the buttons hear nothing from these two.
    QVERIFY(updateCloudState(second, json(R"({"majorState": 7})")));
    QVERIFY(updateCloudState(first, json(R"({"majorState": 6})")));
    QVERIFY(updateCloudState(firstAgain, json(R"({"majorState": 10})")));
    QVERIFY(updateCloudState(second, json(R"({"majorState": 13})")));

    // Six pushes give two notifications to each button: 6 and 10 for the first file, 7 and 13 for
    // the second.
    QCOMPARE(a.received.size(), 2);
    QCOMPARE(a.received.at(0).state.cloudState.majorState, 6);
    QCOMPARE(a.received.at(1).state.cloudState.majorState, 10);
    QCOMPARE(b.received.size(), 2);
    QCOMPARE(b.received.at(0).state.cloudState.majorState, 7);
    QCOMPARE(b.received.at(1).state.cloudState.majorState, 13);
    QCOMPARE(majorStateOf(stateReport(first)), 10);
    QCOMPARE(majorStateOf(stateReport(firstAgain)), 10);
    QCOMPARE(majorStateOf(stateReport(second)), 13);

    // Removing the second record must leave the first one at 10.
    QVERIFY(removeStateMgrInfo(second));
    QCOMPARE(majorStateOf(stateReport(first)), 10);
    QCOMPARE(majorStateOf(stateReport(second)), 0);
}

void TestKCAStateMgr::pathOverTheHostsBufferIsNotKeptByReference_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    QTest::newRow("mixed case") << "/Raw/One.docx"
                                << "/Raw/Two.docx";
    // Outside Windows this path equals its key, so no conversion is needed. That is the case in
    // which a string still pointing into the host's buffer could end up being stored.
    QTest::newRow("already a key") << "/raw/one.docx"
                                   << "/raw/two.docx";
}

// A host that wraps its own buffer in the path it pushes and writes the next
// path into the same buffer: each push reaches its own record, and what the
// store keeps does not change with the buffer.
void TestKCAStateMgr::pathOverTheHostsBufferIsNotKeptByReference() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    // The second path is copied over the first one, so it has to fill the buffer exactly.
    QCOMPARE(first.size(), second.size());

    std::vector<QChar> buffer(first.constData(), first.constData() + first.size());
    // fromRawData makes a string that points into the buffer without copying it, so its text
    // changes when the buffer does.
    QVERIFY(updateCloudState(QString::fromRawData(buffer.data(), int(buffer.size())),
                             json(R"({"majorState": 6})")));
    std::copy(second.constData(), second.constData() + second.size(), buffer.begin());
    QVERIFY(updateCloudState(QString::fromRawData(buffer.data(), int(buffer.size())),
                             json(R"({"majorState": 7})")));
    // From here on, a key still pointing into the buffer would read as a row of x, and the queries
    // below would miss its record.
    std::fill(buffer.begin(), buffer.end(), QLatin1Char('x'));

    QCOMPARE(majorStateOf(stateReport(first)), 6);
    QCOMPARE(majorStateOf(stateReport(second)), 7);
    const QString overwritten(int(buffer.size()), QLatin1Char('x'));
    // Looks for the opposite sign: a record that has become reachable under the overwritten text.
    QCOMPARE(majorStateOf(stateReport(overwritten)), 0);
    // Both rows lead to the same two keys, as letter case does not count. Without this removal the
    // second row would find the values of the first already stored.
    for (const QString& path : {first, second, overwritten})
        QVERIFY(removeStateMgrInfo(path));
}

VDR_TEST_MAIN(TestKCAStateMgr)
#include "tst_kcastatemgr.moc"
