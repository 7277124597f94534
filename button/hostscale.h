#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace zizuredarazar {

// Lengths of the button and its overlays, from the host's DPI functions.
//
// The host's functions give device pixels: what the screen really gives, the
// device pixel ratio and the font dpi together. Qt lays widgets out in
// device-independent pixels and multiplies them by the device pixel ratio on
// the way to the screen, so the host's length is divided by the ratio the
// widget is drawn at. What is left is the scale a point-size text is drawn at:
// the icon, the gaps and the width cap grow with the text, and the button
// reads at every scale as at 1x, only larger. Where Qt does not scale
// (ratio 1) the host's lengths are used as they are.
//
// Shell lengths come from KVEXStyle, lite ones from KLiteStyle; both truncate
// toward zero after the division, never twice. A host scale outside 0.5 to 8
// is held at the nearer end (NaN counts as 1), with one warning per process
// in the category "zizuredarazar.scale".
int shellScaled(const QWidget* widget, double logical);
double shellScaledF(const QWidget* widget, double logical);
QSize shellScaledSize(const QWidget* widget, const QSize& logical);
// The shell's device pixels for a logical size, not divided by any ratio.
QSize shellDeviceSize(const QSize& logical);
int liteScaled(const QWidget* widget, double logical);
QSize liteScaledSize(const QWidget* widget, const QSize& logical);
QPoint liteScaledPoint(const QWidget* widget, const QPoint& logical);

// Where an overlay placed at logical (left-to-right, in its parent button's
// coordinates) goes in the button's own direction: mirrored right to left,
// so it stays on the icon.
QPoint onIcon(const QWidget* overlay, const QRect& logical);

} // namespace zizuredarazar
