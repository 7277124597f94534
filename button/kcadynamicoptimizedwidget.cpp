/*
 * Draws a symbol rotating over the button's icon. The shared frame clock calls rotateItem, which
 * advances the angle and asks for a repaint; paintEvent then lays down the stored backdrop and the
 * turned picture. Size, place and picture are set at delayInit and again when the screen changes.
 */
#include "kcadynamicoptimizedwidget.h"

#include "button/hostscale.h"
#include "button/kcaframeclock.h"
#include "button/overlaypainting_p.h"
#include "frame/featureswitches.h"
#include "host/kdrawhelper.h"

#include <QEvent>
#include <QPainter>

namespace zizuredarazar {

namespace {

// Ten steps of 36 degrees make a full turn, so one turn takes 1000 ms.
constexpr int StepPeriodMs = 100;
constexpr double StepDegrees = 36.0;

QSize rotatingWidgetSize(const QWidget* w) {
    return liteScaledSize(w, QSize(16, 16));
}

QPoint rotatingWidgetPosition(const QWidget* w) {
    return liteScaledPoint(w, isSyncAssistEnabled() ? QPoint(4, 4) : QPoint(4, 6));
}

} // namespace

KCADynamicOptimizedWidget::KCADynamicOptimizedWidget(QWidget* parent)
    : KLiteUiDelayInit<KLiteWidget>(parent, Qt::WindowFlags()) {
    // Qt then does not clear the area before painting; the backdrop drawn in paintEvent has to
    // cover it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

KCADynamicOptimizedWidget::~KCADynamicOptimizedWidget() {
    // The step function captures this, so the clock must let go of it before the widget is gone.
    KCAFrameClock::instance()->stop(this);
}

void KCADynamicOptimizedWidget::delayInit() {
    resize(rotatingWidgetSize(this));
    // placedFor starts out true; if placeFor(false) came before the first show, the flag is
    // already false and the move is not repeated.
    if (placedFor) {
        placedFor = false;
        moveToRotatingPosition();
    }
    loadPicture();
}

void KCADynamicOptimizedWidget::loadPicture() {
    // Kept so that paintEvent can tell when the picture was rendered for another pixel ratio.
    pictureRatio = overlaypainting::ratioOf(this);
    pixmap = overlaypainting::renderPicture(
        KDrawHelper::loadIcon(QStringLiteral("cloud_sync_kca_arrow_rotate"), this, -1), size(),
        pictureRatio);
}

void KCADynamicOptimizedWidget::placeFor(bool textHidden) {
    if (placedFor == textHidden)
        return;
    placedFor = textHidden;
    moveToRotatingPosition();
}

void KCADynamicOptimizedWidget::moveToRotatingPosition() {
    move(onIcon(this, QRect(rotatingWidgetPosition(this), rotatingWidgetSize(this))));
}

void KCADynamicOptimizedWidget::setRotating(bool on) {
    KCAFrameClock* clock = KCAFrameClock::instance();
    if (!on) {
        clock->stop(this);
        return;
    }
    clock->start(this, StepPeriodMs, [this]() {
        rotateItem();
        return 1;
    });
}

bool KCADynamicOptimizedWidget::isRotating() const {
    return KCAFrameClock::instance()->isStepping(this);
}

void KCADynamicOptimizedWidget::setBackdrop(const QPixmap& look) {
    // Compares the pixels, since a fresh render is a new pixmap even when it looks the same; an
    // equal one costs no repaint.
    if (look.toImage() == backdrop.toImage())
        return;
    backdrop = look;
    update();
}

void KCADynamicOptimizedWidget::rotateItem() {
    angle += StepDegrees;
    // The tenth step reaches 360 and returns to 0, which keeps the angle from growing without end.
    if (angle >= 360.0)
        angle -= 360.0;
    update();
}

bool KCADynamicOptimizedWidget::event(QEvent* e) {
    const bool result = KLiteUiDelayInit<KLiteWidget>::event(e);
    if (e->type() == QEvent::Show)
        KCAFrameClock::instance()->wake();
    // On another screen the lengths and the picture's pixels are others.
    if (e->type() == QEvent::ScreenChangeInternal && initialized) {
        resize(rotatingWidgetSize(this));
        moveToRotatingPosition();
        loadPicture();
    }
    return result;
}

void KCADynamicOptimizedWidget::paintEvent(QPaintEvent*) {
    // Beneath the overlay is what the button is rendering for its backdrop.
    if (overlaypainting::isRenderingBackdrop())
        return;
    // Catches a change of ratio that came without a screen event.
    if (!pixmap.isNull() && overlaypainting::ratioOf(this) != pictureRatio)
        loadPicture();
    QPainter painter(this);
    painter.translate(overlaypainting::wholeDevicePixelShift(painter));
    overlaypainting::drawBackdrop(&painter, backdrop);
    // The centre of this widget as it is now, on whole logical pixels.
    const QPoint centre(width() / 2, height() / 2);
    // Only the picture turns: the backdrop is already down, unrotated. Moving the origin to the
    // centre and back makes that the pivot, (8, 8) for a 16 by 16 widget; otherwise the picture
    // would swing around its corner.
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.translate(centre);
    painter.rotate(angle);
    painter.translate(-centre);
    painter.drawPixmap(QPointF(0, 0), pixmap);
    painter.restore();
}

} // namespace zizuredarazar
