/*
 * Decides in two steps whether an event calls for a refresh. isRelayoutEvent sorts by event type
 * and does not look at the window's state; refreshesFor then goes by the root window's show state
 * and relies on the caller to have made the first test.
 */
#include "kcarelayoutpolicy.h"

#include "host/kapplication.h"
#include "host/kgeometrychangeevent.h"
#include "host/kxapplication.h"
#include "host/windowshowstate.h"

#include <QCoreApplication>
#include <QWidget>

namespace zizuredarazar {

namespace {

constexpr QEvent::Type HostLayoutEvent = QEvent::Type(0x801D);

} // namespace

bool KCARelayoutPolicy::isRelayoutEvent(QEvent* e) {
    switch (int(e->type())) {
    case QEvent::WindowStateChange:
        return true;
    case KGeometryChangeEvent::EventType: {
        const auto* change = static_cast<const KGeometryChangeEvent*>(e);
        // A mere move does not count: 800x600 at (0,0) moved to (50,0) keeps its size and gives
        // false.
        return change->oldRect().size() != change->newRect().size();
    }
    case QEvent::Resize:
    case HostLayoutEvent: {
        const auto* app = qobject_cast<KxApplication*>(QCoreApplication::instance());
        return app && app->relayoutOnResize();
    }
    default:
        return false;
    }
}

bool KCARelayoutPolicy::refreshesFor(QObject* watched, QEvent* e) {
    const bool hostLayoutEvent = e->type() == HostLayoutEvent;
    switch (rootWindowShowState(qobject_cast<QWidget*>(watched))) {
    case WindowShowState::None:
        return false;
    case WindowShowState::Maximized:
        return true;
    case WindowShowState::Normal: {
        const KApplication* app = KApplication::hostInstance();
        const bool keepsLayout = app && app->keepsLayoutInNormalWindow();
        // False only when the host keeps its layout and the event is not the host's own; without a
        // host application it is true.
        return !(keepsLayout && !hostLayoutEvent);
    }
    case WindowShowState::Other:
        return hostLayoutEvent;
    }
    return false;
}

} // namespace zizuredarazar
