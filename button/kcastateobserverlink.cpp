#include "kcastateobserverlink.h"

#include "button/kcabuttonbase.h"
#include "frame/hostcall.h"
#include "frame/kcahostcontrols.h"
#include "host/ikcapanelcontrol.h"
#include "host/ikcastateobserver.h"

#include <QList>
#include <QPointer>

#include <utility>

namespace zizuredarazar {

namespace {

// Every link of a live button; GUI thread only.
QList<KCAStateObserverLink*>& liveLinks() {
    static QList<KCAStateObserverLink*> links;
    return links;
}

IKCAPanelControl* currentPanelControl() {
    return KCAHostControls::panelControl();
}

} // namespace

KCAStateObserverLink::KCAStateObserverLink(KCAButtonBase* observed)
    : button(observed) {
    liveLinks().append(this);
}

KCAStateObserverLink::~KCAStateObserverLink() {
    liveLinks().removeOne(this);
}

// Each host call below may delete the button (and this link with it) or set
// another panel control; the loop then starts over from what is true now.
void KCAStateObserverLink::follow() {
    while (live && maker != currentPanelControl()) {
        if (IKCAPanelControl* old = std::exchange(maker, nullptr)) {
            QObject::disconnect(observerConnection);
            if (!callHost(button, [&] { old->releaseButton(QPointer<QWidget>(button)); }))
                return;
            continue;
        }
        if (!takeObserverFrom(currentPanelControl()))
            return;
    }
}

bool KCAStateObserverLink::takeObserverFrom(IKCAPanelControl* panel) {
    maker = panel;
    IKCAStateObserver* observer = nullptr;
    if (!callHost(button, [&] {
            observer = panel->createStateObserver(button->buttonType(), QPointer<QWidget>(button));
        }))
        return false;
    // Moved on to another control while the host was asked.
    if (!live || maker != panel || !observer)
        return true;
    // Made after the base's own connection, so the button has handled each
    // change before the host's observer hears of it.
    KCAStateRelatedItem* item = button->stateRelatedItem();
    observerConnection = QObject::connect(
        item, &KCAStateRelatedItem::sigStateChanged, item,
        [observer](const KCAStateInfo& state, const KCAStateRelatedItemInfo& itemInfo,
                   const QJsonObject& extra) { observer->stateChanged(state, itemInfo, extra); },
        Qt::DirectConnection);
    return true;
}

void KCAStateObserverLink::release() {
    live = false;
    liveLinks().removeOne(this);
    QObject::disconnect(observerConnection);
    if (IKCAPanelControl* old = std::exchange(maker, nullptr))
        old->releaseButton(QPointer<QWidget>(button));
}

// A link reached here is live: one that went in a host call has left the list.
void KCAStateObserverLink::followAll() {
    const QList<KCAStateObserverLink*> snapshot = liveLinks();
    for (KCAStateObserverLink* link : snapshot) {
        if (liveLinks().contains(link))
            link->follow();
    }
}

} // namespace zizuredarazar
