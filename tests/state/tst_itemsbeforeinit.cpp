#include "common/testmain.h"
#include "statetestsupport.h"

#include "state/kcastaterelateditemmgr.h"

#include <QJsonDocument>

using namespace zizuredarazar;
using namespace vdrtest;

// The state manager before initZizuredarAzar: its own process, since the
// singleton can be initialised only once.
class TestItemsBeforeInit : public QObject {
    Q_OBJECT

private slots:
    void updatesBeforeInitAreStoredAndTellNoOne();
};

void TestItemsBeforeInit::updatesBeforeInitAreStoredAndTellNoOne() {
    const QString path = "/early/Report.docx";
    Subscriber early;
    QVERIFY(KCAStateMgr::instance()->findChildren<KCAStateRelatedItemMgr*>().isEmpty());

    QVERIFY(updateStateMgrInfo(early.button, path, {{"filePath", path}},
                               {{"cloudState", QJsonObject{{"majorState", 6}}}}));
    QVERIFY(updateCloudState(path, {{"minorState", 600}}));
    QVERIFY(updateLockInfo(path, {}, {{"lockType", 2}}));
    QCOMPARE(early.received.size(), 0);
    QCOMPARE(reportText(stateReport(path)), QString("0|6|600 000 2 "));
    QCOMPARE(stateText(KCAStateMgr::instance()->stateInfo(early.item)), QString("0|0|0 000 0 "));
    QVERIFY(early.info().filePath.isEmpty());

    QVERIFY(KCAStateMgr::instance()->init());
    QVERIFY(KCAStateMgr::instance()->init());
    QCOMPARE(KCAStateMgr::instance()->findChildren<KCAStateRelatedItemMgr*>().size(), 1);

    // The early registration was dropped for good; a button made now is heard.
    Subscriber late;
    QVERIFY(early.show(path));
    QVERIFY(late.show(path));
    QVERIFY(updateCloudState(path, {{"majorState", 7}}));
    QCOMPARE(early.received.size(), 0);
    QVERIFY(early.info().filePath.isEmpty());
    QCOMPARE(late.received.size(), 2);
    QCOMPARE(late.received.last().state.cloudState.majorState, 7);
    QCOMPARE(late.received.last().state.cloudState.minorState, 600);
}

VDR_TEST_MAIN(TestItemsBeforeInit)
#include "tst_itemsbeforeinit.moc"
