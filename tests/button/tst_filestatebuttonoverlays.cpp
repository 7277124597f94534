// Painting through the host style and the two transfer overlays.

#include "buttononparent.h"
#include "common/recordingcontrols.h"
#include "common/testmain.h"

#include "frame/kcauihandler.h"
#include "host/kdrawhelper.h"
#include "host/kstyleoptiontoolbutton.h"
#include "platform/shell/khoststyle.h"

#include <QPainter>

using namespace zizuredarazar;
using namespace vdrtest;

namespace {

// The host style, recording the option of each host tool-button control it draws.
class RecordingStyle : public KHostStyle {
public:
    // The option is copied before it is passed on, since the caller's object need not outlive the
    // draw. Other controls, and options that fromOption does not take for a host tool button,
    // leave no entry. The base class paints in each case, so the pixels stay real.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        if (int(control) == KCC_HostToolButton) {
            if (const auto* host = KStyleOptionToolButton::fromOption(option))
                options << *host;
        }
        KHostStyle::drawComplexControl(control, option, painter, widget);
    }
    mutable QList<KStyleOptionToolButton> options;
};

// Counts paint events however they come about: grab() and render() deliver them too, not just the
// screen. A test that grabs a watched widget has to take the filter off meanwhile or expect the
// extra count.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

} // namespace

class TestFileStateButtonOverlays : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void arrowStrokes_data();
    void arrowStrokes();
    void arrowIsReusedAcrossTransfers();
    void rotationTurnsOnceASecond();
    void overlayGeometry_data();
    void overlayGeometry();
    void animationRepaintsOverlayOnly_data();
    void animationRepaintsOverlayOnly();
    void resentTransferKeepsAnimating_data();
    void resentTransferKeepsAnimating();
    void overlayShowsButtonBeneath_data();
    void overlayShowsButtonBeneath();
    void backdropsOfAWindowAreRenderedOnce_data();
    void backdropsOfAWindowAreRenderedOnce();
    void backdropRenderAsksNothingOfTheHost();
    void rotatingOverlayFollowsTheScale();
    void paintsOnWhilePanelShown_data();
    void paintsOnWhilePanelShown();
    void paintUsesFallbackUntilSkinIconSet();
    void fallbackIconIsPainted_data();
    void fallbackIconIsPainted();

private:
    void showState(int major);

    ButtonOnParent fixture;
    RecordingHost*& host = fixture.host;
    QWidget*& parent = fixture.parent;
    KCAFileStateButton*& button = fixture.button;
};

// Profile and skin are set up once for the whole class, and init() keeps this profile for each
// test. A test that changes the scale or calls uninit() on the handler therefore has to put it
// back before it ends.
void TestFileStateButtonOverlays::initTestCase() {
    hostplatform::setProfile(QJsonObject{
        {QStringLiteral("dpiScale"), 1.0},
        {QStringLiteral("dirs"),
         QJsonObject{{QStringLiteral("resources"), QStringLiteral(VDR_RESOURCES_DIR)}}}});
    QVERIFY(KCAUiHandler::instance()->init());
}

// Fixed sizes make the pixel positions repeatable: the rectangles in overlayGeometry belong to a
// button of 120 by 24. Tests that need real painting show the parent themselves, after they have
// set their switches.
void TestFileStateButtonOverlays::init() {
    ButtonOnParent::Options options;
    options.profile = ButtonOnParent::Profile::Kept;
    options.parentSize = QSize(200, 40);
    fixture.setUp(options);
    button->resize(120, 24);
}

void TestFileStateButtonOverlays::cleanup() {
    fixture.tearDown();
}

// The file path is the same in each call, so consecutive calls are state changes of one document
// and not a switch to another.
void TestFileStateButtonOverlays::showState(int major) {
    button->stateRelatedItem()->notifyStateChanged(
        cloudState(Assist::Established, major, Minor::None), fileItem(QStringLiteral("c:\\a.docx")),
        QJsonObject());
}

void TestFileStateButtonOverlays::arrowStrokes_data() {
    QTest::addColumn<int>("major");
    QTest::addColumn<QStringList>("ticks"); // offset, paused, wait until the next step

    // The pause lasts three steps, so that every arrow steps on one beat.
    QStringList up;
    // Starting from offset 0, the upload arrow goes one further per step until -11, then wraps to
    // 1, twelve offsets away. There it waits 3 * 67 = 201 ms, is seen at 1 once more and reaches
    // 0, where the next round begins.
    for (int offset = -1; offset >= -11; --offset)
        up << QStringLiteral("%1 run 67").arg(offset);
    up << QStringLiteral("1 pause 201") << QStringLiteral("1 run 67") << QStringLiteral("0 run 67");
    QTest::newRow("upload rises") << int(Major::Uploading) << up;

    // The same ring the other way: from 0 to 1, a wrap to -11 with the long wait, once more at
    // -11, then up to 1 and a wrap again. The list ends on the second wrap, so a whole downward
    // stroke is covered.
    QStringList down{QStringLiteral("1 run 67"), QStringLiteral("-11 pause 201"),
                     QStringLiteral("-11 run 67")};
    for (int offset = -10; offset <= 1; ++offset)
        down << QStringLiteral("%1 run 67").arg(offset);
    down << QStringLiteral("-11 pause 201");
    QTest::newRow("download falls") << int(Major::DownloadWaiting) << down;
}

namespace {

// Folds the two ends of the ring into one label, -11 and 1 both becoming "-11|1", because the
// picture repeats after twelve offsets. Other offsets keep their number, so a wrong step between
// the ends still shows.
QString sameLook(int offset) {
    return offset == -11 || offset == 1 ? QStringLiteral("-11|1") : QString::number(offset);
}

} // namespace

void TestFileStateButtonOverlays::arrowStrokes() {
    QFETCH(int, major);
    QFETCH(QStringList, ticks);
    parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent));
    showState(major);
    KCADynamicWidget* arrow = arrowOf(button);
    QVERIFY(arrow);
    // The overlay's backdrop arrives after the button's paint. Reading the pixels beneath before
    // that would give the offset search a wrong background to compare against.
    QTRY_VERIFY(!backdropPending(button));
    const QImage beneath = beneathOverlay(arrow);
    const QString art = major == 13 ? uploadArt() : downloadArt();
    KCAFrameClock* clock = KCAFrameClock::instance();
    QCOMPARE(arrowOffsetShown(arrow, beneath, art), 0);
    QVERIFY(arrow->isAnimating());
    QCOMPARE(clock->waitMsForTesting(arrow), 67);

    // Step by step on the clock's beats; a pause is a step that waits longer.
    QStringList seen;
    for (int i = 0; i < ticks.size(); ++i) {
        stepOnce(arrow, 67);
        const int wait = clock->waitMsForTesting(arrow);
        seen << QStringLiteral("%1 %2 %3")
                    .arg(sameLook(arrowOffsetShown(arrow, beneath, art)))
                    .arg(wait > 67 ? QStringLiteral("pause") : QStringLiteral("run"))
                    .arg(wait);
    }
    // The top and the bottom of the stroke show the same picture: that is
    // the seamless wrap, and the pixels cannot tell them apart.
    QStringList expected;
    // The expected offsets are folded the same way as the seen ones. The tail keeps its leading
    // blank: "-11 run 67" splits into "-11" and " run 67" and becomes "-11|1 run 67".
    for (const QString& tick : qAsConst(ticks)) {
        const int space = tick.indexOf(QLatin1Char(' '));
        expected << sameLook(tick.left(space).toInt()) + tick.mid(space);
    }
    QCOMPARE(seen, expected);
}

void TestFileStateButtonOverlays::arrowIsReusedAcrossTransfers() {
    parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent));
    showState(13);
    // A QPointer, so that an arrow deleted and made anew would show as a difference in the
    // comparisons below instead of as a stale address that may have been reused.
    QPointer<KCADynamicWidget> arrow = arrowOf(button);
    QVERIFY(arrow);
    QTRY_VERIFY(!backdropPending(button));
    const QImage beneath = beneathOverlay(arrow);
    // The upload arrow shows, and not the download one.
    QCOMPARE(arrowOffsetShown(arrow, beneath, uploadArt()), 0);
    QCOMPARE(arrowOffsetShown(arrow, beneath, downloadArt()), NoOffset);
    // Three steps up, from 0 to -1, -2 and -3, leave the arrow in mid-stroke, so that the change
    // to a download below can tell going on from starting over at 0.
    for (int i = 0; i < 3; ++i)
        stepOnce(arrow, 67);

    showState(14);
    QCOMPARE(arrowOf(button), arrow.data());
    // The stroke continues from where it was, now downwards.
    QCOMPARE(arrowOffsetShown(arrow, beneath, downloadArt()), -3);
    QCOMPARE(arrowOffsetShown(arrow, beneath, uploadArt()), NoOffset);
    stepOnce(arrow, 67);
    QCOMPARE(arrowOffsetShown(arrow, beneath, downloadArt()), -2);

    // State 10 is no transfer: the arrow is hidden and stopped but kept, and the clock has no wait
    // left for it. The next transfer must then find the same object rather than add a second
    // child.
    showState(10);
    QVERIFY(!arrow->isVisibleTo(button));
    QVERIFY(!arrow->isAnimating());
    QCOMPARE(KCAFrameClock::instance()->waitMsForTesting(arrow), 0);

    showState(13);
    QCOMPARE(arrowOf(button), arrow.data());
    QCOMPARE(button->findChildren<KCADynamicWidget*>().size(), 1);
    QVERIFY(arrow->isVisibleTo(button));
    QVERIFY(arrow->isAnimating());
    QCOMPARE(KCAFrameClock::instance()->waitMsForTesting(arrow), 67);
    // The upload picture again.
    QVERIFY(arrowOffsetShown(arrow, beneath, uploadArt()) != NoOffset);
    QCOMPARE(arrowOffsetShown(arrow, beneath, downloadArt()), NoOffset);
}

// Ten steps of 100 ms and 36 degrees each make one turn: 36, 72 and so on to 324, then 0 and not
// 360. The backdrop has to be in place first, because the angle is read from the pixels above it.
void TestFileStateButtonOverlays::rotationTurnsOnceASecond() {
    applySwitches(Switches{false, false, true});
    parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent));
    showState(13);
    QPointer<KCADynamicOptimizedWidget> rotating = rotatingOf(button);
    QVERIFY(rotating);
    QVERIFY(!arrowOf(button));
    QTRY_VERIFY(!backdropPending(button));
    const QImage beneath = beneathOverlay(rotating);
    // The symbol shows, upright.
    QVERIFY(shownPicture(rotating) != beneath);
    QCOMPARE(angleShown(rotating, beneath), 0.0);
    QVERIFY(rotating->isRotating());
    QCOMPARE(KCAFrameClock::instance()->waitMsForTesting(rotating), 100);

    QList<double> angles;
    for (int i = 0; i < 10; ++i) {
        stepOnce(rotating, 100);
        angles << angleShown(rotating, beneath);
    }
    QCOMPARE(angles, (QList<double>{36, 72, 108, 144, 180, 216, 252, 288, 324, 0}));

    // One further step leaves the symbol at 36 degrees. Hiding stops it there, and the next
    // transfer, a download this time, goes on from 36 with the same widget.
    stepOnce(rotating, 100);
    showState(10);
    QVERIFY(!rotating->isVisibleTo(button));
    QVERIFY(!rotating->isRotating());

    showState(14);
    QCOMPARE(rotatingOf(button), rotating.data());
    QVERIFY(rotating->isVisibleTo(button));
    QVERIFY(rotating->isRotating());
    QCOMPARE(KCAFrameClock::instance()->waitMsForTesting(rotating), 100);
    QCOMPARE(angleShown(rotating, beneath), 36.0);
}

// Sync assist lifts both overlays by two pixels, from y 11 to 9 and from 6 to 4, while the
// horizontal place and the size stay. The figures hold for a scale of 1.
void TestFileStateButtonOverlays::overlayGeometry_data() {
    QTest::addColumn<bool>("syncAssist");
    QTest::addColumn<bool>("style2024");
    QTest::addColumn<QRect>("geometry");

    QTest::newRow("arrow") << false << false << QRect(9, 11, 7, 8);
    QTest::newRow("arrow, sync assist") << true << false << QRect(9, 9, 7, 8);
    QTest::newRow("rotation") << false << true << QRect(4, 6, 16, 16);
    QTest::newRow("rotation, sync assist") << true << true << QRect(4, 4, 16, 16);
}

void TestFileStateButtonOverlays::overlayGeometry() {
    QFETCH(bool, syncAssist);
    QFETCH(bool, style2024);
    QFETCH(QRect, geometry);
    applySwitches(Switches{syncAssist, false, style2024});
    showState(16);
    QWidget* overlay = style2024 ? static_cast<QWidget*>(rotatingOf(button)) : arrowOf(button);
    QVERIFY(overlay);
    QCOMPARE(overlay->geometry(), geometry);
    QCOMPARE(overlay->parentWidget(), button);
}

void TestFileStateButtonOverlays::animationRepaintsOverlayOnly_data() {
    QTest::addColumn<bool>("style2024");
    QTest::newRow("arrow") << false;
    QTest::newRow("rotation") << true;
}

void TestFileStateButtonOverlays::animationRepaintsOverlayOnly() {
    QFETCH(bool, style2024);
    applySwitches(Switches{false, false, style2024});
    parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent));
    showState(13);
    QWidget* overlay = style2024 ? static_cast<QWidget*>(rotatingOf(button)) : arrowOf(button);
    QVERIFY(overlay);
    PaintCounter onButton;
    PaintCounter onOverlay;
    button->installEventFilter(&onButton);
    overlay->installEventFilter(&onOverlay);
    QTRY_VERIFY(onOverlay.paints > 0);
    QTRY_VERIFY(onButton.paints > 0);
    // The backdrop that follows the button's paint is in place.
    QTRY_VERIFY(!backdropPending(button));
    overlay->removeEventFilter(&onOverlay);
    const QImage start = shownPicture(overlay);
    overlay->installEventFilter(&onOverlay);
    QCoreApplication::processEvents();
    onButton.paints = 0;
    onOverlay.paints = 0;

    // The clock's own timer steps the overlay, which repaints itself alone.
    // (A grab would paint it too: the pictures are taken outside the count.)
    QTRY_VERIFY_WITH_TIMEOUT(onOverlay.paints >= 5, 5000);
    // Five repaints of the overlay take about 5 * 67 ms for the arrow and 5 * 100 ms for the
    // rotation, well inside the limit. In that time the button must not be painted once.
    QCOMPARE(onButton.paints, 0);
    button->removeEventFilter(&onButton);
    overlay->removeEventFilter(&onOverlay);
    QVERIFY(shownPicture(overlay) != start);
}

// 13, 15 and 17 share the upload picture and 14 is a download. The arrow rows stay with one
// direction, since a new direction changes the arrow's picture, while the rotating overlay must
// keep its picture across both.
void TestFileStateButtonOverlays::resentTransferKeepsAnimating_data() {
    QTest::addColumn<bool>("style2024");
    QTest::addColumn<QList<int>>("majors"); // pushed in turn, one every 20 ms
    QTest::newRow("arrow, upload") << false << QList<int>{13};
    QTest::newRow("arrow, three upload codes") << false << QList<int>{13, 15, 17};
    QTest::newRow("arrow, download") << false << QList<int>{14};
    QTest::newRow("rotation, upload") << true << QList<int>{13};
    QTest::newRow("rotation, upload and download") << true << QList<int>{13, 14};
}

// A host that re-sends the running transfer faster than the overlay steps:
// the overlay keeps moving, its picture is not reloaded and the button itself
// is not repainted.
void TestFileStateButtonOverlays::resentTransferKeepsAnimating() {
    QFETCH(bool, style2024);
    QFETCH(QList<int>, majors);
    applySwitches(Switches{false, false, style2024});
    parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent));
    showState(majors.first());
    KCADynamicWidget* arrow = arrowOf(button);
    KCADynamicOptimizedWidget* rotating = rotatingOf(button);
    QVERIFY(style2024 ? bool(rotating) : bool(arrow));
    // The overlay's steps, as seen between the pushes.
    int ticks = 0;
    QWidget* overlay = style2024 ? static_cast<QWidget*>(rotating) : arrow;
    auto picture = [&]() { return shownPicture(overlay); };
    QImage lastPicture = picture();
    // Reloading the picture would render the same pixels: only its identity
    // tells.
    auto pictureKey = [&]() {
        return style2024 ? ButtonTestProbe::pictureKey(rotating)
                         : ButtonTestProbe::pictureKey(arrow);
    };
    const qint64 pictureBefore = pictureKey();
    PaintCounter onButton;
    button->installEventFilter(&onButton);
    QTRY_VERIFY(onButton.paints > 0);
    QTRY_VERIFY(!backdropPending(button));
    QCoreApplication::processEvents();
    onButton.paints = 0;

    int pushes = 0;
    QTimer resend;
    connect(&resend, &QTimer::timeout, this, [&]() {
        showState(majors.at(pushes++ % majors.size()));
        // Adds 1 when the picture differs from the last look. With a push every 20 ms, about three
        // pushes fall into an arrow step of 67 ms and five into a rotation step of 100 ms. If a
        // push restarted the wait, no step would fall due and the count would stay 0.
        ticks += picture() != lastPicture;
        lastPicture = picture();
    });
    resend.start(20);
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 5, 3000);
    resend.stop();
    QVERIFY(pushes > 5);
    QCOMPARE(pictureKey(), pictureBefore);
    QCOMPARE(onButton.paints, 0);
}

void TestFileStateButtonOverlays::overlayShowsButtonBeneath_data() {
    QTest::addColumn<bool>("style2024");
    QTest::addColumn<int>("major");
    QTest::addColumn<bool>("gradient");
    QTest::newRow("arrow") << false << int(Major::Uploading) << false;
    QTest::newRow("rotation") << true << int(Major::DownloadWaiting) << false;
    QTest::newRow("arrow, gradient toolbar") << false << int(Major::Uploading) << true;
    QTest::newRow("rotation, gradient toolbar") << true << int(Major::DownloadWaiting) << true;
}

void TestFileStateButtonOverlays::overlayShowsButtonBeneath() {
    // The overlays are opaque, so that a tick does not repaint the button: with
    // its moving picture taken away, an overlay must look exactly like the
    // window without it, on a toolbar of one colour as on a gradient.
    QFETCH(bool, style2024);
    QFETCH(int, major);
    QFETCH(bool, gradient);
    // The brush runs from the top to the bottom of the parent, so the rows beneath the overlay
    // differ and a backdrop taken at the wrong height would show.
    if (gradient) {
        QLinearGradient shade(0, 0, 0, parent->height());
        shade.setColorAt(0, QColor(250, 250, 255));
        shade.setColorAt(1, QColor(120, 140, 200));
        QPalette palette = parent->palette();
        palette.setBrush(QPalette::Window, shade);
        parent->setPalette(palette);
        parent->setAutoFillBackground(true);
    }
    applySwitches(Switches{false, false, style2024});
    // Made before the transfer is shown, so that the overlay loads the empty picture, and kept to
    // the end of the test. With no art on top, what the overlay paints is its backdrop alone.
    const EmptyOverlayArt empty;
    QVERIFY(empty.registered);
    parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent));
    showState(major);
    QWidget* overlay = nullptr;
    if (style2024) {
        KCADynamicOptimizedWidget* rotating = rotatingOf(button);
        QVERIFY(rotating);
        rotating->setRotating(false);
        overlay = rotating;
    } else {
        KCADynamicWidget* arrow = arrowOf(button);
        QVERIFY(arrow);
        arrow->setAnimating(false);
        overlay = arrow;
    }
    // The overlay's place in the parent's coordinates. The window is grabbed over just this area,
    // and the pictures are brought to RGB32 so that the comparison is not upset by the pixel
    // format.
    const QRect area(overlay->mapTo(parent, QPoint(0, 0)), overlay->size());
    auto seen = [this, &area]() {
        return parent->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Hiding the overlay uncovers the button itself, which gives the reference. After it is shown
    // again the backdrop may need another round of events, hence the repeated comparison.
    overlay->hide();
    const QImage beneath = seen();
    overlay->show();
    QTRY_COMPARE(seen(), beneath);
    QCOMPARE(overlay->grab().toImage().convertToFormat(QImage::Format_RGB32), beneath);

    // Not a plain fill: the button's icon lies under the overlay.
    QSet<QRgb> colours;
    for (int y = 0; y < beneath.height(); ++y) {
        for (int x = 0; x < beneath.width(); ++x)
            colours.insert(beneath.pixel(x, y));
    }
    QVERIFY(colours.size() > 1);
}

void TestFileStateButtonOverlays::backdropsOfAWindowAreRenderedOnce_data() {
    QTest::addColumn<bool>("style2024");
    QTest::newRow("arrows") << false;
    QTest::newRow("rotations") << true;
}

// A window repainted with many animating buttons renders what lies beneath
// their overlays once, and each overlay still shows exactly the window
// without it, on a gradient that differs from button to button.
void TestFileStateButtonOverlays::backdropsOfAWindowAreRenderedOnce() {
    QFETCH(bool, style2024);
    applySwitches(Switches{false, false, style2024});
    const EmptyOverlayArt empty;
    QVERIFY(empty.registered);
    parent->resize(640, 80);
    QLinearGradient shade(0, 0, parent->width(), parent->height());
    shade.setColorAt(0, QColor(250, 250, 255));
    shade.setColorAt(1, QColor(120, 140, 200));
    QPalette palette = parent->palette();
    palette.setBrush(QPalette::Window, shade);
    parent->setPalette(palette);
    parent->setAutoFillBackground(true);
    QList<KCAFileStateButton*> buttons{button};
    for (int i = 1; i < 5; ++i)
        buttons << new KCAFileStateButton(parent, 1);
    for (int i = 0; i < buttons.size(); ++i) {
        // Five buttons in a staggered row: x runs 5, 130, 255, 380, 505, and y is 7 + (9 * i) %
        // 40, so 7, 16, 25, 34, 43. The last one ends at 625 by 67, inside the 640 by 80 parent,
        // and no two overlap or lie on the same part of the gradient.
        buttons.at(i)->setGeometry(5 + 125 * i, 7 + 9 * i % 40, 120, 24);
        buttons.at(i)->stateRelatedItem()->notifyStateChanged(
            cloudState(Assist::Established, Major::Uploading, Minor::None),
            fileItem(QStringLiteral("c:\\%1.docx").arg(i)), QJsonObject());
    }
    parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent));
    QList<QWidget*> overlays;
    for (KCAFileStateButton* b : qAsConst(buttons)) {
        if (style2024) {
            KCADynamicOptimizedWidget* rotating = rotatingOf(b);
            QVERIFY(rotating);
            rotating->setRotating(false);
            overlays << rotating;
        } else {
            KCADynamicWidget* arrow = arrowOf(b);
            QVERIFY(arrow);
            arrow->setAnimating(false);
            overlays << arrow;
        }
    }
    auto pending = [&buttons]() {
        return std::any_of(buttons.begin(), buttons.end(),
                           [](const KCAFileStateButton* b) { return backdropPending(b); });
    };
    QTRY_VERIFY(!pending());

    const int rendersBefore = KCABackdropScheduler::rendersForTesting();
    parent->repaint();
    // repaint() paints at once while the backdrops are left for later, so requests are still open
    // here. A single render must then serve the whole window, not one for each of the five
    // buttons.
    QVERIFY(pending());
    QTRY_VERIFY(!pending());
    QCOMPARE(KCABackdropScheduler::rendersForTesting() - rendersBefore, 1);

    for (QWidget* overlay : qAsConst(overlays)) {
        const QRect area(overlay->mapTo(parent, QPoint(0, 0)), overlay->size());
        overlay->hide();
        const QImage beneath = parent->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
        overlay->show();
        QTRY_VERIFY(!pending());
        const QImage seen = overlay->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(seen.size(), beneath.size());
        // A gradient drawn in another piece may round one level otherwise.
        int difference = 0;
        for (int y = 0; y < seen.height(); ++y) {
            for (int x = 0; x < seen.width(); ++x) {
                const QRgb a = seen.pixel(x, y);
                const QRgb b = beneath.pixel(x, y);
                difference =
                    std::max({difference, std::abs(qRed(a) - qRed(b)),
                              std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        }
        QVERIFY2(difference <= 1, qPrintable(QString::number(difference)));
    }
}

// Rendering what lies beneath an overlay paints the button into a picture;
// that is no paint the user sees, and the host is asked once per real paint.
void TestFileStateButtonOverlays::backdropRenderAsksNothingOfTheHost() {
    PaintCounter onButton;
    button->installEventFilter(&onButton);
    // Settled: no paint between two looks and no backdrop on its way.
    int lastPaints = -1;
    // Meant for QTRY_VERIFY, which lets events run between two calls. lastPaints begins at -1,
    // below any possible count, so the very first look cannot pass and a second one is needed.
    auto settled = [&]() {
        const bool still = lastPaints == onButton.paints && !backdropPending(button);
        lastPaints = onButton.paints;
        return still;
    };
    parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent));
    host->panel.recordIsPanelShown = true;
    showState(13);
    arrowOf(button)->setAnimating(false);
    QTRY_VERIFY(settled());
    // The paints of the first show and of the state change may have asked the host as well. Their
    // entries and counts are dropped once things have settled, so that what follows belongs to the
    // one update().
    host->journal.clear();
    onButton.paints = 0;

    button->update();
    QTRY_VERIFY(onButton.paints > 0);
    QTRY_VERIFY(settled());
    QCOMPARE(onButton.paints, 2); // the real paint and the backdrop's render
    // One pair of questions: panel 1 is not shown, so panel 3 is asked about next. Had the
    // backdrop's render asked too, the list would hold four entries.
    QCOMPARE(host->journal.calls,
             (QStringList{QStringLiteral("PanelControl::isPanelShown 1 c:\\a.docx"),
                          QStringLiteral("PanelControl::isPanelShown 3 c:\\a.docx")}));
}

// Size and centre of the rotating symbol belong to each widget at its scale:
// a button made at another scale turns its symbol about its own centre, and
// a screen change measures a running one again.
void TestFileStateButtonOverlays::rotatingOverlayFollowsTheScale() {
    applySwitches(Switches{false, false, true});
    parent->resize(300, 80);
    parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent));
    showState(13);
    KCADynamicOptimizedWidget* first = rotatingOf(button);
    QVERIFY(first);
    QCOMPARE(first->size(), QSize(16, 16));
    first->grab(); // its first paint

    // Changed while the first overlay exists, so the two widgets live at different scales: the
    // first keeps 16 by 16 until its screen change, the second is made at 16 * 1.5 = 24.
    hostplatform::setValue(QStringLiteral("dpiScale"), 1.5);
    auto* other = new KCAFileStateButton(parent, 1);
    other->move(130, 0);
    other->show();
    other->stateRelatedItem()->notifyStateChanged(
        cloudState(Assist::Established, Major::Uploading, Minor::None),
        fileItem(QStringLiteral("c:\\b.docx")), QJsonObject());
    KCADynamicOptimizedWidget* second = rotatingOf(other);
    QVERIFY(second);
    QCOMPARE(second->size(), QSize(24, 24));
    second->setRotating(true);
    for (int i = 0; i < 5; ++i) // half a turn
        stepOnce(second, 100);
    second->setRotating(false);
    QTRY_VERIFY(!backdropPending(other));
    const QImage turned = second->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage expected = beneathOverlay(second);
    {
        // Half a turn, 5 * 36 = 180 degrees, equals mirroring both ways, which moves whole pixels
        // without resampling. The art is therefore drawn upright, mirrored and laid on the
        // backdrop. A symbol turned about (8, 8), the centre of the 16-pixel size, would land
        // elsewhere.
        QImage art(24, 24, QImage::Format_ARGB32_Premultiplied);
        art.fill(Qt::transparent);
        QPainter painter(&art);
        KDrawHelper::loadIcon(QStringLiteral("cloud_sync_kca_arrow_rotate"), second, -1)
            .paint(&painter, art.rect());
        painter.end();
        QPainter over(&expected);
        over.drawImage(0, 0, art.mirrored(true, true)); // turned about (12, 12)
    }
    int largest = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const QRgb p = turned.pixel(x, y);
            const QRgb q = expected.pixel(x, y);
            largest = qMax(largest, qMax(qAbs(qRed(p) - qRed(q)), qMax(qAbs(qGreen(p) - qGreen(q)),
                                                                       qAbs(qBlue(p) - qBlue(q)))));
        }
    QVERIFY2(largest <= 8, qPrintable(QString::number(largest)));

    // The event is sent straight to the widget, so no second screen is needed. The scale is still
    // 1.5 here, so the first overlay goes from 16 to 24.
    QEvent change(QEvent::ScreenChangeInternal);
    QCoreApplication::sendEvent(first, &change);
    QCOMPARE(first->size(), QSize(24, 24));
    hostplatform::setValue(QStringLiteral("dpiScale"), 1.0);
}

// Panel 1 or panel 3 turns the "on" look on, while 2 and 5 do not. In the last row both would
// count, but there is no panel control to ask.
void TestFileStateButtonOverlays::paintsOnWhilePanelShown_data() {
    QTest::addColumn<bool>("panelControl");
    QTest::addColumn<QList<int>>("shownPanels");
    QTest::addColumn<bool>("on");

    QTest::newRow("no panel shown") << true << QList<int>{} << false;
    QTest::newRow("panel 1") << true << QList<int>{1} << true;
    QTest::newRow("panel 3") << true << QList<int>{3} << true;
    QTest::newRow("panel 2") << true << QList<int>{2, 5} << false;
    QTest::newRow("no panel control") << false << QList<int>{1, 3} << false;
}

void TestFileStateButtonOverlays::paintsOnWhilePanelShown() {
    QFETCH(bool, panelControl);
    QFETCH(QList<int>, shownPanels);
    QFETCH(bool, on);
    // setStyle takes no ownership of this local, so the button is handed back its default style at
    // the end of the test.
    RecordingStyle style;
    button->setStyle(&style);
    showState(10);
    host->panel.shownPanels = shownPanels;
    host->panel.recordIsPanelShown = true;
    host->journal.clear();
    if (!panelControl)
        KCAUiHandler::instance()->setPanelControl(nullptr);

    // The host is asked right after a paint; the next paint shows its answer.
    button->grab();
    QCoreApplication::processEvents();
    // Drops the first paint's option, drawn before the host's answer was in, so that the one
    // option examined below comes from the second paint.
    style.options.clear();
    button->grab();

    QCOMPARE(style.options.size(), 1);
    const KStyleOptionToolButton& option = style.options.first();
    QCOMPARE(bool(option.state & QStyle::State_On), on);
    QCOMPARE(int(option.flatLook), 1);
    QCOMPARE(option.hostFlags & 0x3000u, 0u);
    QCOMPARE(option.rect, button->rect());
    QCOMPARE(option.text, QStringLiteral("Is In Conflict"));
    QCOMPARE(option.iconSize, QSize(16, 16));
    QCOMPARE(option.icon.cacheKey(), button->icon().cacheKey());
    // Two paints but one pair of questions, because no events are processed after the second grab.
    // The pair is expected where panel 1 is not shown; the row with panel 1 is left out of this
    // comparison.
    if (panelControl && !shownPanels.contains(1)) {
        QCOMPARE(host->journal.calls,
                 (QStringList{QStringLiteral("PanelControl::isPanelShown 1 c:\\a.docx"),
                              QStringLiteral("PanelControl::isPanelShown 3 c:\\a.docx")}));
    }
    button->setStyle(nullptr);
}

void TestFileStateButtonOverlays::paintUsesFallbackUntilSkinIconSet() {
    RecordingStyle style;
    // With the handler down before the button is made, the button cannot have got an icon from the
    // skin earlier, and its own icon stays null after the state change.
    KCAUiHandler::instance()->uninit();
    auto* bare = new KCAFileStateButton(parent, 1);
    bare->setStyle(&style);
    bare->stateRelatedItem()->notifyStateChanged(
        cloudState(Assist::Established, Major::Conflict, Minor::None),
        fileItem(QStringLiteral("c:\\a.docx")), QJsonObject());
    bare->grab();
    QVERIFY(bare->icon().isNull());
    // The resource artwork is what the host style is given to paint.
    QCOMPARE(style.options.last().icon.pixmap(16, 16).toImage(),
             KCAFileStateButton::renderSvgPixmap(
                 QStringLiteral(":icons_svg/16x16/cloud_sync_kca_conflict.svg"), QSize(16, 16))
                 .toImage());

    // Once the skin has given an icon, a state whose icon the skin lacks keeps it.
    QVERIFY(KCAUiHandler::instance()->init());
    bare->stateRelatedItem()->notifyStateChanged(
        cloudState(Assist::Established, Major::NewerVersion, Minor::None),
        fileItem(QStringLiteral("c:\\a.docx")), QJsonObject());
    const qint64 skinIcon = bare->icon().cacheKey();
    QVERIFY(!bare->icon().isNull());
    // The skin goes away again while the button holds the icon of the newer-version state. The
    // conflict then changes the state but not the icon: the key painted is still the one noted
    // above.
    KCAUiHandler::instance()->uninit();
    bare->stateRelatedItem()->notifyStateChanged(
        cloudState(Assist::Established, Major::Conflict, Minor::None),
        fileItem(QStringLiteral("c:\\a.docx")), QJsonObject());
    bare->grab();
    QCOMPARE(style.options.last().icon.cacheKey(), skinIcon);
    QVERIFY(KCAUiHandler::instance()->init());
    bare->setStyle(nullptr);
}

void TestFileStateButtonOverlays::fallbackIconIsPainted_data() {
    QTest::addColumn<int>("displayType");
    QTest::addColumn<int>("major");
    QTest::newRow("text mode") << 1 << int(Major::Conflict);
    QTest::newRow("icon-only mode") << 0 << int(Major::Conflict);
    QTest::newRow("text mode, no text") << 1 << int(Major::AccessFailure);
}

// The skin icons are the resource artwork, so a button that has to fall back
// on the resource must look exactly like one that got its icon from the skin.
void TestFileStateButtonOverlays::fallbackIconIsPainted() {
    QFETCH(int, displayType);
    QFETCH(int, major);
    applyDisplayTypeSetting(displayType);
    // Both buttons go to the same place and take the width their state allows, so their pictures
    // can be compared pixel by pixel. The resize comes last because the state change is what caps
    // maximumWidth.
    auto showIn = [this, major](KCAFileStateButton* b, int x) {
        b->move(x, 0);
        b->show();
        b->stateRelatedItem()->notifyStateChanged(
            cloudState(Assist::Established, major, Minor::None),
            fileItem(QStringLiteral("c:\\a.docx")), QJsonObject());
        b->resize(b->maximumWidth(), 24);
    };
    showIn(button, 0);
    QVERIFY(!button->icon().isNull());
    // Stopped after the first button has its skin icon and before the second is made, so the two
    // differ just in where the icon comes from.
    KCAUiHandler::instance()->uninit();
    auto* bare = new KCAFileStateButton(parent, 1);
    showIn(bare, 0);
    // Grabbed while the skin lacks the icons: once the package is back, the
    // bare button shows the skin's icon at once.
    const bool bareHasIcon = !bare->icon().isNull();
    const QImage skinned = button->grab().toImage();
    const QImage fallback = bare->grab().toImage();
    // Brought back ahead of the checks, so that a failing one does not leave the later rows
    // without a skin.
    QVERIFY(KCAUiHandler::instance()->init());
    QVERIFY(!bareHasIcon);
    QCOMPARE(bare->size(), button->size());
    // Without an icon of its own the bare button paints the resource's, just
    // as the skinned one paints the skin's.
    QCOMPARE(fallback, skinned);
    applyDisplayTypeSetting(1);
}

VDR_TEST_MAIN(TestFileStateButtonOverlays)
#include "tst_filestatebuttonoverlays.moc"
