#pragma once

#include <QEvent>

class QObject;

namespace zizuredarazar {

// Which events of the main window make the button ask its quick toolbar to
// refresh its content, by the window's show state.
class KCARelayoutPolicy {
public:
    static bool isRelayoutEvent(QEvent* e);
    // `e`, a relayout event of the main window `watched`, asks for a refresh
    // in the show state of the window's root.
    static bool refreshesFor(QObject* watched, QEvent* e);
};

} // namespace zizuredarazar
