#include "kcadynamicoptimizedwidget.h"

#include "button/hostscale.h"
#include "frame/featureswitches.h"
#include "host/kdrawhelper.h"

#include <QPainter>

namespace zizuredarazar {

namespace {

constexpr int StepPeriodMs = 100;
constexpr double StepDegrees = 36.0;

QSize rotatingWidgetSize(const QWidget* w) {
    static const QSize size = liteScaledSize(w, QSize(16, 16));
    return size;
}

QPoint rotatingWidgetPosition(const QWidget* w) {
    return liteScaledPoint(w, isSyncAssistEnabled() ? QPoint(4, 4) : QPoint(4, 6));
}

} // namespace

KCADynamicOptimizedWidget::KCADynamicOptimizedWidget(QWidget* parent)
    : KLiteUiDelayInit<KLiteWidget>(parent, Qt::WindowFlags()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

KCADynamicOptimizedWidget::~KCADynamicOptimizedWidget() = default;

void KCADynamicOptimizedWidget::delayInit() {
    resize(rotatingWidgetSize(this));
    if (placedFor) {
        placedFor = false;
        moveToRotatingPosition();
    }
    pixmap = KDrawHelper::loadIcon(QStringLiteral("cloud_sync_kca_arrow_rotate"), this, -1)
                 .pixmap(rotatingWidgetSize(this), QIcon::Normal, QIcon::Off);
    connect(&timer, &QTimer::timeout, this, &KCADynamicOptimizedWidget::rotateItem);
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
    timer.stop();
    if (on)
        timer.start(StepPeriodMs);
}

bool KCADynamicOptimizedWidget::isRotating() const {
    return timer.isActive();
}

void KCADynamicOptimizedWidget::setBackdrop(const QPixmap& look) {
    if (look.toImage() == backdrop.toImage())
        return;
    backdrop = look;
    update();
}

void KCADynamicOptimizedWidget::rotateItem() {
    angle += StepDegrees;
    if (angle >= 360.0)
        angle -= 360.0;
    update();
}

void KCADynamicOptimizedWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!backdrop.isNull())
        painter.drawPixmap(0, 0, backdrop);
    static const QPoint centre(width() / 2, height() / 2);
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.translate(centre);
    painter.rotate(angle);
    painter.translate(-centre);
    painter.drawPixmap(0, 0, pixmap);
    painter.restore();
}

} // namespace zizuredarazar
