#include "overlaypainting_p.h"

#include <QPainter>
#include <QWidget>

#include <cmath>

namespace zizuredarazar {
namespace overlaypainting {

namespace {

bool& renderingBackdrop() {
    static bool rendering = false;
    return rendering;
}

// The device position of a window point, as the window's painter maps it.
QPointF deviceOrigin(const QWidget* overlay) {
    const qreal ratio = ratioOf(overlay);
    return QPointF(overlay->mapTo(overlay->window(), QPoint(0, 0))) * ratio;
}

QPointF snapped(const QPointF& p) {
    return QPointF(std::round(p.x()), std::round(p.y()));
}

} // namespace

qreal ratioOf(const QWidget* widget) {
    const qreal ratio = widget ? widget->devicePixelRatioF() : 1.0;
    return ratio > 0.0 ? ratio : 1.0;
}

QPointF wholeDevicePixelShift(const QPainter& painter) {
    const QTransform toDevice = painter.deviceTransform();
    const QPointF origin = toDevice.map(QPointF(0, 0));
    const qreal scale = toDevice.m11() > 0.0 ? toDevice.m11() : 1.0;
    return (snapped(origin) - origin) / scale;
}

bool isRenderingBackdrop() {
    return renderingBackdrop();
}

QPixmap renderBackdrop(QWidget* overlay) {
    QWidget* window = overlay ? overlay->window() : nullptr;
    if (!window || renderingBackdrop())
        return QPixmap();
    const qreal ratio = ratioOf(overlay);
    const QSize device(int(std::ceil(overlay->width() * ratio)) + 2 * Margin,
                       int(std::ceil(overlay->height() * ratio)) + 2 * Margin);
    QPixmap look(device);
    look.fill(Qt::transparent);
    look.setDevicePixelRatio(ratio);
    // The window is rendered with the device grid of the screen: its pixel at
    // the overlay's snapped origin, less the margin, becomes the first one.
    const QPointF first = snapped(deviceOrigin(overlay)) - QPointF(Margin, Margin);
    const QRect area(overlay->mapTo(window, QPoint(0, 0)) - QPoint(2, 2),
                     overlay->size() + QSize(4, 4));
    QPainter painter(&look);
    // render() puts the area's corner at the painter's origin.
    painter.translate(QPointF(area.topLeft()) - first / ratio);
    // An opaque child is left out of its parents' paint; for the render the
    // overlay is a see-through one that paints nothing.
    const bool opaque = overlay->testAttribute(Qt::WA_OpaquePaintEvent);
    overlay->setAttribute(Qt::WA_OpaquePaintEvent, false);
    renderingBackdrop() = true;
    window->render(&painter, QPoint(), QRegion(area),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren);
    renderingBackdrop() = false;
    overlay->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    return look;
}

void drawBackdrop(QPainter* painter, const QPixmap& backdrop) {
    if (backdrop.isNull())
        return;
    const qreal ratio = backdrop.devicePixelRatio();
    painter->drawPixmap(QPointF(-Margin / ratio, -Margin / ratio), backdrop);
}

QPixmap renderPicture(const QIcon& icon, const QSize& logical, qreal ratio) {
    if (icon.isNull() || logical.isEmpty())
        return QPixmap();
    const QSize device(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
    // Painted rather than asked for by size, so that the engine renders the
    // artwork at exactly these device pixels whatever the application's
    // high-dpi pixmap setting.
    QPixmap picture(device);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        icon.paint(&painter, QRect(QPoint(0, 0), device), Qt::AlignCenter, QIcon::Normal,
                   QIcon::Off);
    }
    picture.setDevicePixelRatio(ratio);
    return picture;
}

} // namespace overlaypainting
} // namespace zizuredarazar
