#pragma once

class QWidget;

namespace zizuredarazar {

enum class WindowShowState { None, Normal, Maximized, Other };

// Show state of the root window of w: GetAncestor/GetWindowPlacement on
// Windows, the top-level window's Qt window state elsewhere. None when there
// is no root window.
WindowShowState rootWindowShowState(QWidget* w);

} // namespace zizuredarazar
