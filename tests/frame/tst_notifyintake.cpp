/*
 * Drives KCAOptControl and the notification receiver beneath it, then checks what arrives in the
 * state manager. Both singletons are initialised inside initCreatesOneReceiver and the slots after
 * it build on that, so running one of those alone by name starts without a receiver. Operations go
 * in through the IKCANotifyReceiverProxy pointer from notifyReceiver(); their effect is read back
 * from the signals a Subscriber recorded and from the state report rendered as one line of text.
 */
#include "common/recordingcontrols.h"
#include "common/testmain.h"
#include "platform/hostplatform.h"
#include "state/statetestsupport.h"

#include "actions/kcafilestatebtnactionhandler.h"
#include "frame/kcanotifyreceiver.h"
#include "frame/kcaoptcontrol.h"
#include "frame/kcauihandler.h"
#include "state/kcastaterelateditemmgr.h"

#include <QJsonDocument>

using namespace zizuredarazar;
using namespace vdrtest;

// Test tables store their cells through the meta-type system, so this pointer type is declared to
// it for the metaObject column of classNames_data.
Q_DECLARE_METATYPE(const QMetaObject*)

namespace {

// Text that does not parse gives an empty object and no error, so a typo in a literal shows up
// only later, as a failed comparison.
QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

// Searches the QObject tree instead of asking notifyReceiver(), so that the tests can hold the two
// answers against each other. The result is null while no receiver exists.
KCANotifyReceiver* receiverObject() {
    return KCAOptControl::instance()->findChild<KCANotifyReceiver*>();
}

} // namespace

// The receiver before and after init: one process, tests in this order.
class TestNotifyIntake : public QObject {
    Q_OBJECT

private slots:
    // Has to stay first: a receiver, once made, survives uninit(), so a later slot could no longer
    // see the null state.
    void noReceiverBeforeInit();
    void initCreatesOneReceiver();
    void receiverIsTheInterfaceOfItsObject();
    void classNames_data();
    void classNames();
    void operationsReachTheStateManager_data();
    void operationsReachTheStateManager();
    void removeOperation();
    void dispatchOtherActionCreatesNothing();
    void clicksShareOneActionHandler();
    void actionControlIsKeptAsGiven();
};

void TestNotifyIntake::noReceiverBeforeInit() {
    QCOMPARE(KCAOptControl::instance()->notifyReceiver(), nullptr);
    QCOMPARE(receiverObject(), nullptr);
}

void TestNotifyIntake::initCreatesOneReceiver() {
    QVERIFY(KCAOptControl::instance()->init());
    IKCANotifyReceiverProxy* first = KCAOptControl::instance()->notifyReceiver();
    QVERIFY(first);
    // A second init() succeeds again, and neither it nor uninit() replaces the receiver: the
    // pointer handed out first is still the current one, and the tree still holds a single object.
    QVERIFY(KCAOptControl::instance()->init());
    KCAOptControl::instance()->uninit();
    QCOMPARE(KCAOptControl::instance()->notifyReceiver(), first);
    QCOMPARE(KCAOptControl::instance()->findChildren<KCANotifyReceiver*>().size(), 1);
    // Set-up for the slots below, which read their results from the state manager.
    QVERIFY(KCAStateMgr::instance()->init());
}

void TestNotifyIntake::receiverIsTheInterfaceOfItsObject() {
    KCANotifyReceiver* object = receiverObject();
    QVERIFY(object);
    QCOMPARE(object->parent(), KCAOptControl::instance());
    // The void pointer is cast straight to the interface because qt_metacast returns the address
    // of the part it was asked for by name. With several base classes that address can differ from
    // the object's own, so comparing it with object would be wrong.
    void* cast = object->qt_metacast("IKCANotifyReceiverProxy");
    QVERIFY(cast);
    QCOMPARE(static_cast<IKCANotifyReceiverProxy*>(cast),
             KCAOptControl::instance()->notifyReceiver());
    // The counts include inherited entries, so equality with QObject means the receiver adds no
    // signal, slot, invokable or property of its own.
    QCOMPARE(object->metaObject()->methodCount(), QObject::staticMetaObject.methodCount());
    QCOMPARE(object->metaObject()->propertyCount(), QObject::staticMetaObject.propertyCount());
}

void TestNotifyIntake::classNames_data() {
    QTest::addColumn<const QMetaObject*>("metaObject");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withoutMethods");

    QTest::newRow("receiver") << &KCANotifyReceiver::staticMetaObject
                              << "zizuredarazar::KCANotifyReceiver" << true;
    QTest::newRow("opt control") << &KCAOptControl::staticMetaObject
                                 << "zizuredarazar::KCAOptControl" << true;
    QTest::newRow("ui handler") << &KCAUiHandler::staticMetaObject << "zizuredarazar::KCAUiHandler"
                                << true;
    QTest::newRow("state manager")
        << &KCAStateMgr::staticMetaObject << "zizuredarazar::KCAStateMgr" << false;
    QTest::newRow("related item") << &KCAStateRelatedItem::staticMetaObject
                                  << "zizuredarazar::KCAStateRelatedItem" << false;
    QTest::newRow("related item manager") << &KCAStateRelatedItemMgr::staticMetaObject
                                          << "zizuredarazar::KCAStateRelatedItemMgr" << true;
}

void TestNotifyIntake::classNames() {
    QFETCH(const QMetaObject*, metaObject);
    QFETCH(QString, name);
    QFETCH(bool, withoutMethods);
    QCOMPARE(QString::fromLatin1(metaObject->className()), name);
    // methodOffset() is the number of inherited methods; a total equal to it means the class
    // declares none itself.
    if (withoutMethods)
        QCOMPARE(metaObject->methodCount(), metaObject->methodOffset());
}

// In the "after" text of the first row, 0|6|0 shows majorState 6 in the middle of the cloud
// numbers, the middle 1 of 010 is isDirty, and "3 u" is lockType and lockUserId. A blank record
// reads "0|0|0 000 0 ", trailing space included. Rows with a path use one of their own, so no
// record leaks from row to row.
void TestNotifyIntake::operationsReachTheStateManager_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("withRelated");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("notifications");

    QTest::newRow("state") << "state"
                           << "/in/state.docx" << true << "0|6|0 010 3 u" << 1;
    // Without a related object the whole state update is dropped: the file's record stays blank
    // and nobody is notified.
    QTest::newRow("state without related object")
        << "state"
        << "/in/norelated.docx" << false << "0|0|0 000 0 " << 0;
    QTest::newRow("state with empty path") << "state"
                                           << "" << true << "0|0|0 000 0 " << 0;
    QTest::newRow("cloud") << "cloud"
                           << "/in/cloud.docx" << true << "0|6|0 000 0 " << 1;
    QTest::newRow("cloud with empty path") << "cloud"
                                           << "" << true << "0|0|0 000 0 " << 0;
    QTest::newRow("modify") << "modify"
                            << "/in/modify.docx" << true << "0|6|0 010 0 " << 1;
    QTest::newRow("modify with empty path") << "modify"
                                            << "" << true << "0|0|0 000 0 " << 0;
    // A valid path is not enough; with empty objects the call leaves no trace.
    QTest::newRow("modify with empty objects")
        << "modifyEmpty"
        << "/in/modifyempty.docx" << true << "0|0|0 000 0 " << 0;
    QTest::newRow("lock") << "lock"
                          << "/in/lock.docx" << true << "0|6|0 000 3 u" << 1;
    QTest::newRow("lock with empty path") << "lock"
                                          << "" << true << "0|0|0 000 0 " << 0;
}

// Each operation, called on the GUI thread, has reached the state manager
// when it returns; the extra object travels through unchanged.
void TestNotifyIntake::operationsReachTheStateManager() {
    QFETCH(QString, operation);
    QFETCH(QString, path);
    QFETCH(bool, withRelated);
    QFETCH(QString, after);
    QFETCH(int, notifications);

    // Rows with an empty path still watch a real file, so an update that landed somewhere by
    // mistake could be noticed.
    const QString shown = path.isEmpty() ? QStringLiteral("/in/empty.docx") : path;
    Subscriber s;
    QVERIFY(s.show(shown));
    // Anything received while showing the file is dropped, so the count below covers the operation
    // alone.
    s.received.clear();
    IKCANotifyReceiverProxy* r = KCAOptControl::instance()->notifyReceiver();
    // Also passed along with the modify and lock operations, whose rows expect the 6 as well: the
    // cloud part is merged in the same call.
    const QJsonObject cloud = json(R"({"majorState": 6})");
    const QJsonObject extra = json(R"({"extra": [1, 2]})");

    if (operation == QLatin1String("state"))
        r->updateStateMgrInfo(withRelated ? s.button.data() : nullptr, path,
                              {{QStringLiteral("fileId"), QStringLiteral("f")}},
                              json(R"({"cloudState": {"majorState": 6},
                                       "modifyInfo": {"isDirty": true},
                                       "lockInfo": {"lockType": 3, "lockUserId": "u"}})"),
                              extra);
    else if (operation == QLatin1String("cloud"))
        r->updateCloudState(path, cloud, extra);
    else if (operation == QLatin1String("modify"))
        r->updateModifyInfo(path, cloud, {{QStringLiteral("isDirty"), true}}, extra);
    else if (operation == QLatin1String("modifyEmpty"))
        r->updateModifyInfo(path, {}, {}, {});
    else if (operation == QLatin1String("lock"))
        r->updateLockInfo(
            path, cloud,
            {{QStringLiteral("lockType"), 3}, {QStringLiteral("lockUserId"), QStringLiteral("u")}},
            extra);

    // No event loop runs between the call and this check, so a queued notification would be missed
    // and the count would fail.
    QCOMPARE(s.received.size(), notifications);
    QCOMPARE(reportText(stateReport(shown)), after);
    if (notifications > 0)
        QCOMPARE(s.received.first().extra, extra);
    // The item description is taken under the same conditions as the state: a related object and a
    // path that is not empty.
    if (operation == QLatin1String("state"))
        QCOMPARE(s.info().fileId, withRelated && !path.isEmpty() ? QStringLiteral("f") : QString());
}

void TestNotifyIntake::removeOperation() {
    IKCANotifyReceiverProxy* r = KCAOptControl::instance()->notifyReceiver();
    r->updateCloudState(QStringLiteral("/in/remove.docx"), json(R"({"majorState": 6})"), {});
    // Removing an empty path must leave the existing record alone, which the 6 in the next
    // comparison proves.
    r->removeStateMgrInfo(QStringLiteral(""));
    QCOMPARE(reportText(stateReport(QStringLiteral("/in/remove.docx"))),
             QStringLiteral("0|6|0 000 0 "));
    // The spelling differs from the stored one only in case, yet it hits the same record;
    // afterwards the report reads as blank.
    r->removeStateMgrInfo(QStringLiteral("/IN/Remove.docx"));
    QCOMPARE(reportText(stateReport(QStringLiteral("/in/remove.docx"))),
             QStringLiteral("0|0|0 000 0 "));
}

// Must run before clicksShareOneActionHandler, whose handler remains a child of the singleton and
// would make this search find something.
void TestNotifyIntake::dispatchOtherActionCreatesNothing() {
    Subscriber s;
    KCAOptControl::instance()->dispatchAction(2, s.item, {});
    KCAOptControl::instance()->dispatchAction(0, s.item, {});
    QVERIFY(KCAOptControl::instance()->findChildren<KCAFileStateBtnActionHandler*>().isEmpty());
}

void TestNotifyIntake::clicksShareOneActionHandler() {
    Subscriber s;
    KCAOptControl::instance()->dispatchAction(1, s.item, {});
    const auto handlers = KCAOptControl::instance()->findChildren<KCAFileStateBtnActionHandler*>();
    QCOMPARE(handlers.size(), 1);
    // The list is compared by pointer, so the second click has to reuse the very same handler and
    // not replace it.
    KCAOptControl::instance()->dispatchAction(1, s.item, {});
    QCOMPARE(KCAOptControl::instance()->findChildren<KCAFileStateBtnActionHandler*>(), handlers);
}

void TestNotifyIntake::actionControlIsKeptAsGiven() {
    RecordingHost host;
    KCAOptControl::instance()->setActionControl(&host.action);
    QCOMPARE(KCAOptControl::instance()->actionControl(), &host.action);
    // The singleton outlives the local host, so the pointer is taken back before host goes out of
    // scope.
    KCAOptControl::instance()->setActionControl(nullptr);
    QCOMPARE(KCAOptControl::instance()->actionControl(), nullptr);
}

VDR_TEST_MAIN(TestNotifyIntake)
#include "tst_notifyintake.moc"
