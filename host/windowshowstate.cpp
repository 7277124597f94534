/*
 * Reduces the state of the window that contains a widget to four values, from the Win32 window
 * placement on Windows and from Qt's window state elsewhere.
 */
#include "windowshowstate.h"

#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace zizuredarazar {

WindowShowState rootWindowShowState(QWidget* w) {
    if (!w)
        return WindowShowState::None;
#ifdef Q_OS_WIN
    HWND root = ::GetAncestor(reinterpret_cast<HWND>(w->effectiveWinId()), GA_ROOT);
    if (!root)
        return WindowShowState::None;
    WINDOWPLACEMENT placement = {};
    // GetWindowPlacement requires length to be filled in before the call.
    placement.length = sizeof(placement);
    if (!::GetWindowPlacement(root, &placement))
        return WindowShowState::Other;
    switch (placement.showCmd) {
    case SW_SHOWMAXIMIZED:
        return WindowShowState::Maximized;
    case SW_SHOWNORMAL:
        return WindowShowState::Normal;
    default:
        return WindowShowState::Other;
    }
#else
    QWidget* root = w->window();
    if (!root)
        return WindowShowState::None;
    const Qt::WindowStates states = root->windowState();
    // Tested before maximized because Qt's states are flags that can be combined: minimized
    // together with maximized gives Other.
    if (states & (Qt::WindowMinimized | Qt::WindowFullScreen))
        return WindowShowState::Other;
    if (states & Qt::WindowMaximized)
        return WindowShowState::Maximized;
    return WindowShowState::Normal;
#endif
}

} // namespace zizuredarazar
