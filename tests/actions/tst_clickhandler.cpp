// The one handler of clicks: the button and KCAOptControl::dispatchAction reach
// the same one, whichever comes first, and it never outlives its owner or
// dangles once the owner is gone. The first case must run before anything in
// the process makes KCAOptControl.

#include "common/testmain.h"

#include "actions/kcafilestatebtnactionhandler.h"
#include "frame/kcaoptcontrol.h"

#include <QPointer>

using zizuredarazar::KCAFileStateBtnActionHandler;
using zizuredarazar::KCAOptControl;

class TestClickHandler : public QObject {
    Q_OBJECT
private slots:
    void madeBeforeItsOwnerJoinsIt();
    void dispatchReachesTheButtonsHandler();
    void goneWithItsOwner();
};

void TestClickHandler::madeBeforeItsOwnerJoinsIt() {
    const QPointer<KCAFileStateBtnActionHandler> early =
        KCAFileStateBtnActionHandler::clickHandler();
    QVERIFY(early);
    QCOMPARE(early->parent(), nullptr);

    KCAOptControl* control = KCAOptControl::instance();
    QCOMPARE(early->parent(), control);
    QCOMPARE(KCAFileStateBtnActionHandler::clickHandler(), early.data());
}

void TestClickHandler::dispatchReachesTheButtonsHandler() {
    KCAFileStateBtnActionHandler* handler = KCAFileStateBtnActionHandler::clickHandler();
    KCAOptControl::instance()->dispatchAction(1, nullptr, {});
    KCAOptControl::instance()->dispatchAction(1, nullptr, {});
    const auto handlers = KCAOptControl::instance()->findChildren<KCAFileStateBtnActionHandler*>();
    QCOMPARE(handlers, QList<KCAFileStateBtnActionHandler*>{handler});
    QCOMPARE(KCAFileStateBtnActionHandler::clickHandler(), handler);
}

void TestClickHandler::goneWithItsOwner() {
    auto* owner = new QObject;
    KCAFileStateBtnActionHandler::setClickHandlerOwner(owner);
    const QPointer<KCAFileStateBtnActionHandler> handler =
        KCAFileStateBtnActionHandler::clickHandler();
    QCOMPARE(handler->parent(), owner);
    QVERIFY(KCAOptControl::instance()->findChildren<KCAFileStateBtnActionHandler*>().isEmpty());

    delete owner;
    QVERIFY(!handler);
    // The next click gets a handler of its own, with no owner to die with.
    KCAFileStateBtnActionHandler* next = KCAFileStateBtnActionHandler::clickHandler();
    QVERIFY(next);
    QCOMPARE(next->parent(), nullptr);

    KCAFileStateBtnActionHandler::setClickHandlerOwner(KCAOptControl::instance());
    QCOMPARE(next->parent(), KCAOptControl::instance());
}

VDR_TEST_MAIN(TestClickHandler)
#include "tst_clickhandler.moc"
