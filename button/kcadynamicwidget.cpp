/*
 * Animates an arrow by sliding a tall picture behind a small widget that acts as the slot. The
 * frame clock calls onUpdateArrowOffest, which moves offset one unit between its two limits and
 * pauses after each pass; paintEvent draws the backdrop and then the picture at that offset. The
 * picture is not loaded by delayInit: loadArrowPixmap has to be called, after setUpward, for the
 * arrow to appear.
 */
#include "kcadynamicwidget.h"

#include "button/hostscale.h"
#include "button/kcaframeclock.h"
#include "button/overlaypainting_p.h"
#include "frame/featureswitches.h"
#include "host/kdrawhelper.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace zizuredarazar {

namespace {

constexpr int StepPeriodMs = 67;
// Rounded up to steps below: (200 + 67 - 1) / 67 gives 3, and 3 * 67 is 201.
constexpr int PausePeriodMs = 200;
// The pause in whole steps (201 ms), so that every arrow of the process keeps
// stepping on the same beat.
constexpr int PauseSteps = (PausePeriodMs + StepPeriodMs - 1) / StepPeriodMs;
// The slot is 8 high and the picture 19, so at 8 - 19 = -11 the picture's lower end meets the
// slot's.
constexpr int TopOffset = -11;
constexpr int BottomOffset = 1;

QSize arrowWidgetSize(const QWidget* w) {
    return shellScaledSize(w, QSize(7, 8));
}

QSize arrowPixmapSize(const QWidget* w) {
    return shellScaledSize(w, QSize(7, 19));
}

QPoint arrowWidgetPosition(const QWidget* w) {
    return liteScaledPoint(w, isSyncAssistEnabled() ? QPoint(9, 9) : QPoint(9, 11));
}

} // namespace

KCADynamicWidget::KCADynamicWidget(QWidget* parent)
    : KLiteUiDelayInit<QWidget>(parent, Qt::WindowFlags()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

KCADynamicWidget::~KCADynamicWidget() {
    // The clock holds a function that captures this; it must be dropped before the widget goes.
    KCAFrameClock::instance()->stop(this);
}

void KCADynamicWidget::delayInit() {
    resize(arrowWidgetSize(this));
    if (placedFor) {
        placedFor = false;
        moveToArrowPosition();
    }
}

void KCADynamicWidget::placeFor(bool textHidden) {
    if (placedFor == textHidden)
        return;
    placedFor = textHidden;
    moveToArrowPosition();
}

void KCADynamicWidget::moveToArrowPosition() {
    move(onIcon(this, QRect(arrowWidgetPosition(this), arrowWidgetSize(this))));
}

// Turns the direction of the steps at once, but the picture stays the old one until
// loadArrowPixmap runs.
void KCADynamicWidget::setUpward(bool up) {
    upward = up;
}

void KCADynamicWidget::loadArrowPixmap() {
    const QString name = upward ? QStringLiteral("cloud_sync_kca_arrow_upload")
                                : QStringLiteral("cloud_sync_kca_arrow_download");
    pictureRatio = overlaypainting::ratioOf(this);
    arrowPixmap = overlaypainting::renderPicture(KDrawHelper::loadIcon(name, this, -1),
                                                 arrowPixmapSize(this), pictureRatio);
}

// Before the first show there is nothing to animate.
void KCADynamicWidget::setAnimating(bool on) {
    if (!initialized)
        return;
    KCAFrameClock* clock = KCAFrameClock::instance();
    if (!on) {
        clock->stop(this);
        return;
    }
    clock->start(this, StepPeriodMs, [this]() {
        onUpdateArrowOffest();
        // Read after the step, so the step that ends a pass asks for the long wait and the one
        // that clears the pause asks for a normal one.
        return paused ? PauseSteps : 1;
    });
}

bool KCADynamicWidget::isAnimating() const {
    return KCAFrameClock::instance()->isStepping(this);
}

void KCADynamicWidget::setBackdrop(const QPixmap& look) {
    // A look with the same pixels is dropped, sparing a repaint.
    if (look.toImage() == backdrop.toImage())
        return;
    backdrop = look;
    update();
}

void KCADynamicWidget::onUpdateArrowOffest() {
    // The step after a pause only clears the flag. Nothing has moved, so it leaves without a
    // repaint.
    if (paused) {
        paused = false;
        return;
    }
    if (upward) {
        // Upward, offset runs 1, 0, -1 and so on to -11, then jumps back to 1 and rests there.
        // Downward the same range is walked the other way, resting at -11.
        if (offset == TopOffset) {
            offset = BottomOffset;
            paused = true;
        } else {
            --offset;
        }
    } else {
        if (offset == BottomOffset) {
            paused = true;
            offset = TopOffset;
        } else {
            ++offset;
        }
    }
    update();
}

bool KCADynamicWidget::event(QEvent* e) {
    const bool result = KLiteUiDelayInit<QWidget>::event(e);
    if (e->type() == QEvent::Show)
        KCAFrameClock::instance()->wake();
    // On another screen the lengths and the picture's pixels are others.
    if (e->type() == QEvent::ScreenChangeInternal && initialized) {
        resize(arrowWidgetSize(this));
        moveToArrowPosition();
        // A picture never loaded stays that way here, as the direction may not have been set yet.
        if (!arrowPixmap.isNull())
            loadArrowPixmap();
    }
    return result;
}

void KCADynamicWidget::paintEvent(QPaintEvent*) {
    // Beneath the overlay is what the button is rendering for its backdrop.
    if (overlaypainting::isRenderingBackdrop())
        return;
    // Read once, so the reload check and the rounding of y use the same ratio.
    const qreal ratio = overlaypainting::ratioOf(this);
    if (!arrowPixmap.isNull() && ratio != pictureRatio)
        loadArrowPixmap();
    QPainter painter(this);
    painter.translate(overlaypainting::wholeDevicePixelShift(painter));
    overlaypainting::drawBackdrop(&painter, backdrop);
    // The stroke steps by whole device pixels.
    const qreal y = std::round(shellScaled(this, offset) * ratio) / ratio;
    // For example, a scaled offset of -3 at ratio 1.5 is -4.5 device pixels; it rounds to -5, so y
    // is about -3.33 and the arrow's edges stay sharp.
    painter.drawPixmap(QPointF(0, y), arrowPixmap);
}

} // namespace zizuredarazar
