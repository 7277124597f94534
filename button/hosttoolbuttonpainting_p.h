#pragma once

class KStyleOptionToolButton;
class QPainter;
class QStyle;
class QWidget;

namespace zizuredarazar {
namespace hosttoolbuttonpainting {

// Draws a quick-toolbar button through the host style's own tool-button
// control. A style that does not draw that control (any of Qt's own, in a
// host without the host's style) gets the button as its standard tool button
// instead: panel, icon and text, elided to the room left; the caller draws
// the focus frame in both cases. Whether a style draws the host control is
// found out once per style object, by drawing a pressed button off screen, so
// a style without it warns once, not at every paint.
void draw(const QStyle* style, const KStyleOptionToolButton& option, QPainter* painter,
          const QWidget* widget);

} // namespace hosttoolbuttonpainting
} // namespace zizuredarazar
