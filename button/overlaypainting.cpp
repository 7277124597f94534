#include "overlaypainting_p.h"

#include <QImage>
#include <QPainter>
#include <QPair>
#include <QPointer>
#include <QRegion>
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

// A whole logical coordinate at or before `device` that falls on a whole
// device pixel: the canvas starts there, so that the render's translation is
// exact and the widgets' pictures round to the device pixels they take on the
// screen. Without one near, `device` itself.
qreal canvasStart(int device, qreal ratio) {
    const int logical = int(std::floor(device / ratio));
    for (int back = 0; back < 16; ++back) {
        const qreal start = (logical - back) * ratio;
        if (std::abs(start - std::round(start)) < 1e-9)
            return logical - back;
    }
    return device / ratio;
}

// Halves united in turn: a region of many rectangles grows by merging regions
// of like size rather than by one rectangle at a time.
QRegion unite(const QVector<QRect>& rects, int from, int to) {
    if (to - from == 1)
        return QRegion(rects.at(from));
    if (to <= from)
        return QRegion();
    const int middle = from + (to - from) / 2;
    return unite(rects, from, middle) | unite(rects, middle, to);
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

QVector<QPixmap> renderBackdrops(QWidget* window, const QVector<QWidget*>& overlays) {
    QVector<QPixmap> looks(overlays.size());
    if (!window || overlays.isEmpty() || renderingBackdrop())
        return looks;
    const qreal ratio = ratioOf(overlays.first());
    // Each overlay's backdrop in device pixels of the window, its snapped
    // origin less the margin first, and the window's area to render for it.
    QVector<QRect> pieces;
    QVector<QRect> areas;
    QRect canvasRect;
    QVector<QRect> painted; // in device pixels of the window
    for (const QWidget* overlay : overlays) {
        const QPoint first = snapped(deviceOrigin(overlay)).toPoint() - QPoint(Margin, Margin);
        const QSize device(int(std::ceil(overlay->width() * ratio)) + 2 * Margin,
                           int(std::ceil(overlay->height() * ratio)) + 2 * Margin);
        pieces.append(QRect(first, device));
        canvasRect |= pieces.last();
        areas.append(QRect(overlay->mapTo(window, QPoint(0, 0)) - QPoint(2, 2),
                           overlay->size() + QSize(4, 4)));
        const QRectF scaled(QPointF(areas.last().topLeft()) * ratio,
                            QSizeF(areas.last().size()) * ratio);
        painted.append(scaled.toAlignedRect());
    }
    const QRegion region = unite(areas, 0, areas.size());
    const QPointF start(canvasStart(canvasRect.left(), ratio),
                        canvasStart(canvasRect.top(), ratio));
    canvasRect.setTopLeft(
        QPoint(int(std::round(start.x() * ratio)), int(std::round(start.y() * ratio))));

    QImage canvas(canvasRect.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    {
        QPainter painter(&canvas);
        // Only what the render paints is cleared; the rest is never read.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.scale(1 / ratio, 1 / ratio);
        for (const QRect& rect : qAsConst(painted))
            painter.fillRect(rect.translated(-canvasRect.topLeft()), Qt::transparent);
        painter.resetTransform();
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // render() puts the region's corner at the painter's origin; the
        // window is rendered on the device grid of the screen.
        painter.translate(QPointF(region.boundingRect().topLeft()) - start);
        // An opaque child is left out of its parents' paint; for the render
        // the overlays are see-through ones that paint nothing.
        QVector<QPair<QPointer<QWidget>, bool>> opaque;
        for (QWidget* overlay : overlays) {
            opaque.append(qMakePair(QPointer<QWidget>(overlay),
                                    overlay->testAttribute(Qt::WA_OpaquePaintEvent)));
            overlay->setAttribute(Qt::WA_OpaquePaintEvent, false);
        }
        renderingBackdrop() = true;
        window->render(&painter, QPoint(), region,
                       QWidget::DrawWindowBackground | QWidget::DrawChildren);
        renderingBackdrop() = false;
        // Painting calls into the host style, which may delete what it likes.
        for (const auto& o : qAsConst(opaque)) {
            if (o.first)
                o.first->setAttribute(Qt::WA_OpaquePaintEvent, o.second);
        }
    }
    for (int i = 0; i < pieces.size(); ++i) {
        QPixmap look =
            QPixmap::fromImage(canvas.copy(pieces.at(i).translated(-canvasRect.topLeft())));
        look.setDevicePixelRatio(ratio);
        looks[i] = look;
    }
    return looks;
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
