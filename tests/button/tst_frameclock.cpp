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
    double pictureOf(const KCAFileStateButton* button) const;

    bool style2024 = false;
    std::vector<std::unique_ptr<QWidget>> windows;
};

void TestFrameClock::initTestCase() {
    hostplatform::setProfile(
        QJsonObject{{"dpiScale", 1.0}, {"dirs", QJsonObject{{"resources", VDR_RESOURCES_DIR}}}});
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
    button->stateRelatedItem()->notifyStateChanged(cloudState(2, major, 0), fileItem("c:\\a.docx"),
                                                   QJsonObject());
    return button;
}

QWidget* TestFrameClock::overlayOf(const KCAFileStateButton* button) const {
    return style2024 ? static_cast<QWidget*>(ButtonTestProbe::rotateWidget(button))
                     : ButtonTestProbe::arrowWidget(button);
}

// The angle, or the arrow's offset with its pause.
double TestFrameClock::pictureOf(const KCAFileStateButton* button) const {
    if (style2024)
        return ButtonTestProbe::angle(ButtonTestProbe::rotateWidget(button));
    const KCADynamicWidget* arrow = ButtonTestProbe::arrowWidget(button);
    return ButtonTestProbe::offset(arrow) + (ButtonTestProbe::paused(arrow) ? 100 : 0);
}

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

    QList<double> before;
    for (const KCAFileStateButton* b : qAsConst(buttons))
        before << pictureOf(b);
    KCAFrameClock::instance()->beatForTesting(rotation ? 100 : 67);
    for (int i = 0; i < buttons.size(); ++i)
        QVERIFY2(pictureOf(buttons.at(i)) != before.at(i), qPrintable(QString::number(i)));

    // Ending the transfers stops the clock.
    for (KCAFileStateButton* b : qAsConst(buttons))
        b->stateRelatedItem()->notifyStateChanged(cloudState(2, 6, 0), fileItem("c:\\a.docx"),
                                                  QJsonObject());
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
    const double stoodAt = pictureOf(leaving);
    const int waitAt = ButtonTestProbe::waitMs(overlayOf(leaving));

    QWidget* window = leaving->window();
    if (minimise)
        window->showMinimized();
    else
        window->hide();
    QList<double> stayingSeen;
    for (int i = 0; i < 5; ++i) {
        clock->beatForTesting(period);
        stayingSeen << pictureOf(staying);
        QCOMPARE(pictureOf(leaving), stoodAt);
    }
    QCOMPARE(ButtonTestProbe::waitMs(overlayOf(leaving)), waitAt);
    QVERIFY(QSet<double>(stayingSeen.begin(), stayingSeen.end()).size() > 1);
    QVERIFY(overlayOf(leaving)->isVisibleTo(leaving));

    if (minimise)
        window->showNormal();
    else
        window->show();
    // Where it stood, then on beat by beat as the staying one went on from
    // the same picture.
    QCOMPARE(pictureOf(leaving), stoodAt);
    QList<double> leavingSeen;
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
    QVERIFY(ButtonTestProbe::arrowWidget(arrow));
    QVERIFY(ButtonTestProbe::rotateWidget(rotating));
    QCOMPARE(ButtonTestProbe::waitMs(ButtonTestProbe::arrowWidget(arrow)), 67);
    QCOMPARE(ButtonTestProbe::waitMs(ButtonTestProbe::rotateWidget(rotating)), 100);
    const int offset = ButtonTestProbe::offset(ButtonTestProbe::arrowWidget(arrow));
    KCAFrameClock::instance()->beatForTesting(100);
    QCOMPARE(ButtonTestProbe::angle(ButtonTestProbe::rotateWidget(rotating)), 36.0);
    QCOMPARE(ButtonTestProbe::offset(ButtonTestProbe::arrowWidget(arrow)), offset);
    KCAFrameClock::instance()->beatForTesting(67);
    QCOMPARE(ButtonTestProbe::angle(ButtonTestProbe::rotateWidget(rotating)), 36.0);
    QCOMPARE(ButtonTestProbe::offset(ButtonTestProbe::arrowWidget(arrow)), offset - 1);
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
    QVERIFY(ButtonTestProbe::backdropRefreshPending(painted));
    windows.clear();
    QCoreApplication::processEvents();
    QCOMPARE(KCAFrameClock::overlayCount(), 0);
    QVERIFY(!KCAFrameClock::isRunning());
}

VDR_TEST_MAIN(TestFrameClock)
#include "tst_frameclock.moc"
