/*
 * Sends updates to KCAStateMgr before init() and follows them past it. Before init() the record of
 * the path fills up while the item learns nothing; afterwards the item hears new updates and gets
 * the earlier values with them. The steps share one singleton, so their order matters: what must
 * hold before init() cannot be checked later.
 */
#include "common/testmain.h"
#include "statetestsupport.h"

#include "state/kcastaterelateditemmgr.h"

#include <QDir>
#include <QJsonDocument>

#include <memory>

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
    const QString path = QStringLiteral("/early/Report.docx");
    Subscriber early;
    auto goneBeforeInit = std::make_unique<Subscriber>();
    QVERIFY(KCAStateMgr::instance()->findChildren<KCAStateRelatedItemMgr*>().isEmpty());

    QVERIFY(updateStateMgrInfo(
        early.button, path, {{QStringLiteral("filePath"), path}},
        {{QStringLiteral("cloudState"), QJsonObject{{QStringLiteral("majorState"), 6}}}}));
    QVERIFY(updateCloudState(path, {{QStringLiteral("minorState"), 600}}));
    QVERIFY(updateLockInfo(path, {}, {{QStringLiteral("lockType"), 2}}));
    QCOMPARE(early.received.size(), 0);
    // The updates add up: 6 comes from the first call, 600 from the second and lock type 2 from
    // the third. The second call names no majorState and leaves the 6 alone.
    QCOMPARE(reportText(stateReport(path)), QStringLiteral("0|6|600 000 2 "));
    QCOMPARE(stateText(KCAStateMgr::instance()->stateInfo(early.item)),
             QStringLiteral("0|0|0 000 0 "));
    QVERIFY(early.info().filePath.isEmpty());
    // Destroyed after the updates but before init(), which then has to cope with an item that no
    // longer exists.
    goneBeforeInit.reset();

    QVERIFY(KCAStateMgr::instance()->init());
    // A repeated init() reports success and adds no second KCAStateRelatedItemMgr child.
    QVERIFY(KCAStateMgr::instance()->init());
    QCOMPARE(KCAStateMgr::instance()->findChildren<KCAStateRelatedItemMgr*>().size(), 1);

    // Init adopts the item made before it (the one destroyed meanwhile is
    // gone for good); it hears its file like a button made now, and first,
    // since it was made first.
    Subscriber late;
    QStringList heard;
    early.onNotified = [&heard](Subscriber&) { heard << QStringLiteral("early"); };
    late.onNotified = [&heard](Subscriber&) { heard << QStringLiteral("late"); };
    QVERIFY(early.show(path));
    QVERIFY(late.show(path));
    QCOMPARE(early.info().filePath, QDir::toNativeSeparators(path.toLower()));
    // Drops whatever show() has announced, so the order compared below comes from this one update.
    heard.clear();
    QVERIFY(updateCloudState(path, {{QStringLiteral("majorState"), 7}}));
    QCOMPARE(heard, QStringList({QStringLiteral("early"), QStringLiteral("late")}));
    QCOMPARE(early.received.last().state.cloudState.majorState, 7);
    // 600 was sent before init(); it reaches the item along with the new 7.
    QCOMPARE(early.received.last().state.cloudState.minorState, 600);
    QCOMPARE(KCAStateMgr::instance()->stateInfo(early.item).cloudState.majorState, 7);
    QCOMPARE(late.received.last().state.cloudState.majorState, 7);
}

VDR_TEST_MAIN(TestItemsBeforeInit)
#include "tst_itemsbeforeinit.moc"
