#pragma once

#include <QIcon>
#include <QPixmap>
#include <QPointF>
#include <QSize>
#include <QVector>

class QPainter;
class QWidget;

namespace zizuredarazar {
namespace overlaypainting {

// Both transfer overlays are opaque, so that a tick repaints the overlay
// alone: each paints, on whole device pixels, the backdrop the button hands it
// and its picture, drawn from the skin's vector artwork at the overlay's
// device pixel ratio.

// The logical translation that puts the painter's origin on a whole device
// pixel (Qt places a widget at fractional device pixels at 125 or 175 %).
QPointF wholeDevicePixelShift(const QPainter& painter);

// What the window shows beneath each overlay, toolbar and button as rendered,
// for the overlay's paint: the device pixel at the overlay's snapped origin is
// the backdrop's pixel (Margin, Margin). The overlays themselves paint nothing
// meanwhile. The overlays are children of `window`; it is rendered once for
// them all.
constexpr int Margin = 1;
QVector<QPixmap> renderBackdrops(QWidget* window, const QVector<QWidget*>& overlays);
bool isRenderingBackdrop();

// Draws `backdrop` so that its pixels fall on the device pixels it was
// rendered from; the painter's origin must be snapped already.
void drawBackdrop(QPainter* painter, const QPixmap& backdrop);

// The icon at `logical` size times `ratio`, rendered at that many device
// pixels, tagged with the ratio.
QPixmap renderPicture(const QIcon& icon, const QSize& logical, qreal ratio);

// The device pixel ratio the widget is drawn at.
qreal ratioOf(const QWidget* widget);

} // namespace overlaypainting
} // namespace zizuredarazar
