// The frame clock behind every transfer overlay: one timer for all, a beat
// that steps each overlay at its own period, overlays of hidden windows
// standing still and going on from where they stood.

#include "buttonfixture.h"
#include "common/testmain.h"

#include "frame/kcauihandler.h"

#include <QAbstractEventDispatcher>

#include <memory>
#include <vector>

using namespace zizuredarazar;
using namespace vdrtest;

class TestFrameClock : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void oneTimerStepsEveryOverlay_data();
    void oneTimerStepsEveryOverlay();
    void hiddenWindowStandsStillAndResumesInPhase_data();
    void hiddenWindowStandsStillAndResumesInPhase();
    void clockStandsWhileNoOverlayIsShown();
    void periodsStepApart();
    void windowsGoWhileWaited();

private:
    // A shown top-level window with one button showing a transfer.
    KCAFileStateButton* openWindow(int major = 13);
    QWidget* overlayOf(const KCAFileStateButton* button) const;
    QImage pictureOf(const KCAFileStateButton* button) const;

    bool style2024 = false;
    std::vector<std::unique_ptr<QWidget>> windows;
};

void TestFrameClock::initTestCase() {
    hostplatform::setProfile(QJsonObject{
        {QStringLiteral("dpiScale"), 1.0},
        {QStringLiteral("dirs"),
         QJsonObject{{QStringLiteral("resources"), QStringLiteral(VDR_RESOURCES_DIR)}}}});
    QVERIFY(KCAUiHandler::instance()->init());
}

void TestFrameClock::init() {
    style2024 = false;
    applySwitches(Switches());
}

void TestFrameClock::cleanup() {
    windows.clear();
    QCOMPARE(KCAFrameClock::overlayCount(), 0);
    QVERIFY(!KCAFrameClock::isRunning());
}

KCAFileStateButton* TestFrameClock::openWindow(int major) {
    windows.emplace_back(new QWidget);
    QWidget* window = windows.back().get();
    window->resize(200, 40);
    auto* button = new KCAFileStateButton(window, 1);
    button->resize(120, 24);
    window->show();
    button->stateRelatedItem()->notifyStateChanged(
        cloudState(Assist::Established, major, Minor::None), fileItem(QStringLiteral("c:\\a.docx")),
        QJsonObject());
    // The pictures compared are the overlay's over the button's look.
    return button;
}

QWidget* TestFrameClock::overlayOf(const KCAFileStateButton* button) const {
    return style2024 ? static_cast<QWidget*>(rotatingOf(button)) : arrowOf(button);
}

// What the overlay shows: the angle of the symbol, or the arrow in its slot.
QImage TestFrameClock::pictureOf(const KCAFileStateButton* button) const {
    return shownPicture(overlayOf(button));
}

namespace {

int distinct(const QList<QImage>& pictures) {
    QList<QImage> seen;
    for (const QImage& p : pictures) {
        if (!seen.contains(p))
            seen << p;
    }
    return seen.size();
}

} // namespace

void TestFrameClock::oneTimerStepsEveryOverlay_data() {
    QTest::addColumn<bool>("rotation");
    QTest::newRow("arrows") << false;
    QTest::newRow("rotations") << true;
}

// Twenty windows animating: no overlay, button or window holds a timer of its
// own, the clock steps all twenty, and one beat moves every one of them.
void TestFrameClock::oneTimerStepsEveryOverlay() {
    QFETCH(bool, rotation);
    style2024 = rotation;
    applySwitches(Switches{false, false, rotation});
    QList<KCAFileStateButton*> buttons;
    for (int i = 0; i < 20; ++i)
        buttons << openWindow();
    QCOMPARE(KCAFrameClock::overlayCount(), 20);
    QVERIFY(KCAFrameClock::isRunning());
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (const auto& window : windows) {
        QList<QObject*> objects{window.get()};
        objects += window->findChildren<QObject*>();
        for (QObject* o : qAsConst(objects))
            QVERIFY2(dispatcher->registeredTimers(o).isEmpty(), o->metaObject()->className());
    }

    QList<QImage> before;
    for (const KCAFileStateButton* b : qAsConst(buttons))
        before << pictureOf(b);
    KCAFrameClock::instance()->beatForTesting(rotation ? 100 : 67);
    for (int i = 0; i < buttons.size(); ++i)
        QVERIFY2(pictureOf(buttons.at(i)) != before.at(i), qPrintable(QString::number(i)));

    // Ending the transfers stops the clock.
    for (KCAFileStateButton* b : qAsConst(buttons))
        b->stateRelatedItem()->notifyStateChanged(
            cloudState(Assist::Established, Major::Synced, Minor::None),
            fileItem(QStringLiteral("c:\\a.docx")), QJsonObject());
    QCOMPARE(KCAFrameClock::overlayCount(), 0);
    QVERIFY(!KCAFrameClock::isRunning());
}

void TestFrameClock::hiddenWindowStandsStillAndResumesInPhase_data() {
    QTest::addColumn<bool>("rotation");
    QTest::addColumn<bool>("minimise");
    QTest::newRow("arrow, hidden") << false << false;
    QTest::newRow("arrow, minimised") << false << true;
    QTest::newRow("rotation, hidden") << true << false;
    QTest::newRow("rotation, minimised") << true << true;
}

// A window hidden (or minimised) with its overlay at some picture shows the
// same picture when shown again, and from there steps with the others.
void TestFrameClock::hiddenWindowStandsStillAndResumesInPhase() {
    QFETCH(bool, rotation);
    QFETCH(bool, minimise);
    style2024 = rotation;
    applySwitches(Switches{false, false, rotation});
    KCAFileStateButton* staying = openWindow();
    KCAFileStateButton* leaving = openWindow();
    KCAFrameClock* clock = KCAFrameClock::instance();
    const int period = rotation ? 100 : 67;
    for (int i = 0; i < 3; ++i)
        clock->beatForTesting(period);
    QCOMPARE(pictureOf(leaving), pictureOf(staying));
    const QImage stoodAt = pictureOf(leaving);
    const int waitAt = clock->waitMsForTesting(overlayOf(leaving));

    QWidget* window = leaving->window();
    if (minimise)
        window->showMinimized();
    else
        window->hide();
    QList<QImage> stayingSeen;
    for (int i = 0; i < 5; ++i) {
        clock->beatForTesting(period);
        stayingSeen << pictureOf(staying);
        QCOMPARE(pictureOf(leaving), stoodAt);
    }
    QCOMPARE(clock->waitMsForTesting(overlayOf(leaving)), waitAt);
    QVERIFY(distinct(stayingSeen) > 1);
    QVERIFY(overlayOf(leaving)->isVisibleTo(leaving));

    if (minimise)
        window->showNormal();
    else
        window->show();
    // Where it stood, then on beat by beat as the staying one went on from
    // the same picture.
    QCOMPARE(pictureOf(leaving), stoodAt);
    QList<QImage> leavingSeen;
    for (int i = 0; i < 5; ++i) {
        clock->beatForTesting(period);
        leavingSeen << pictureOf(leaving);
    }
    QCOMPARE(leavingSeen, stayingSeen);
}

void TestFrameClock::clockStandsWhileNoOverlayIsShown() {
    KCAFileStateButton* button = openWindow();
    QVERIFY(KCAFrameClock::isRunning());
    QWidget* window = button->window();
    window->hide();
    KCAFrameClock::instance()->beatForTesting(67);
    QVERIFY(!KCAFrameClock::isRunning());
    QCOMPARE(KCAFrameClock::overlayCount(), 1);
    window->show();
    QVERIFY(KCAFrameClock::isRunning());

    window->showMinimized();
    KCAFrameClock::instance()->beatForTesting(67);
    QVERIFY(!KCAFrameClock::isRunning());
    window->showNormal();
    QTRY_VERIFY(KCAFrameClock::isRunning());
}

// Arrows step every 67 ms, rotations every 100 ms: a beat of one period moves
// only the overlays of that period.
void TestFrameClock::periodsStepApart() {
    KCAFileStateButton* arrow = openWindow();
    applySwitches(Switches{false, false, true});
    KCAFileStateButton* rotating = openWindow();
    KCADynamicWidget* arrowOverlay = arrowOf(arrow);
    KCADynamicOptimizedWidget* rotatingOverlay = rotatingOf(rotating);
    QVERIFY(arrowOverlay);
    QVERIFY(rotatingOverlay);
    KCAFrameClock* clock = KCAFrameClock::instance();
    QCOMPARE(clock->waitMsForTesting(arrowOverlay), 67);
    QCOMPARE(clock->waitMsForTesting(rotatingOverlay), 100);
    const QImage underArrow = beneathOverlay(arrowOverlay);
    const QImage underRotating = beneathOverlay(rotatingOverlay);
    const int offset = arrowOffsetShown(arrowOverlay, underArrow, uploadArt());
    QCOMPARE(offset, 0);
    QCOMPARE(angleShown(rotatingOverlay, underRotating), 0.0);
    clock->beatForTesting(100);
    QCOMPARE(angleShown(rotatingOverlay, underRotating), 36.0);
    QCOMPARE(arrowOffsetShown(arrowOverlay, underArrow, uploadArt()), offset);
    clock->beatForTesting(67);
    QCOMPARE(angleShown(rotatingOverlay, underRotating), 36.0);
    QCOMPARE(arrowOffsetShown(arrowOverlay, underArrow, uploadArt()), offset - 1);
}

// A window deleted while the clock stands watching it for its showing, and a
// button deleted with its backdrop on the way: nothing is left behind and
// nothing is touched.
void TestFrameClock::windowsGoWhileWaited() {
    KCAFileStateButton* hidden = openWindow();
    KCAFileStateButton* painted = openWindow();
    hidden->window()->hide();
    painted->window()->hide();
    KCAFrameClock::instance()->beatForTesting(67);
    QVERIFY(!KCAFrameClock::isRunning());
    windows.erase(windows.begin());
    QCOMPARE(KCAFrameClock::overlayCount(), 1);

    painted->window()->show();
    QVERIFY(KCAFrameClock::isRunning());
    QVERIFY(QTest::qWaitForWindowExposed(painted->window()));
    QCoreApplication::processEvents();
    painted->repaint();
    QVERIFY(backdropPending(painted));
    windows.clear();
    QCoreApplication::processEvents();
    QCOMPARE(KCAFrameClock::overlayCount(), 0);
    QVERIFY(!KCAFrameClock::isRunning());
}

VDR_TEST_MAIN(TestFrameClock)
#include "tst_frameclock.moc"
