#include "kcaoptcontrol.h"

#include "kcahostcontrols.h"
#include "kcanotifyreceiver.h"

#include "actions/kcafilestatebtnactionhandler.h"

namespace zizuredarazar {

namespace {

constexpr int kFileStateButtonClick = 1;

} // namespace

// The click handler, made on the first click wherever that comes from, lives
// and dies with this object.
KCAOptControl::KCAOptControl() {
    KCAFileStateBtnActionHandler::setClickHandlerOwner(this);
}

// The guarded pointer goes first, then QObject destroys the receiver and the
// action handler with the other children.
KCAOptControl::~KCAOptControl() = default;

KCAOptControl* KCAOptControl::instance() {
    static KCAOptControl theInstance;
    return &theInstance;
}

bool KCAOptControl::init() {
    if (!m_notifyReceiver)
        m_notifyReceiver = new KCANotifyReceiver(this);
    return true;
}

void KCAOptControl::uninit() {}

IKCANotifyReceiverProxy* KCAOptControl::notifyReceiver() const {
    return m_notifyReceiver ? static_cast<IKCANotifyReceiverProxy*>(m_notifyReceiver.data())
                            : nullptr;
}

IKCAActionControl* KCAOptControl::actionControl() const {
    return KCAHostControls::actionControl();
}

void KCAOptControl::setActionControl(IKCAActionControl* control) {
    KCAHostControls::setActionControl(control);
}

void KCAOptControl::dispatchAction(int actionType, KCAStateRelatedItem* item,
                                   const QJsonObject& params) {
    if (actionType != kFileStateButtonClick)
        return;
    KCAFileStateBtnActionHandler::clickHandler()->doAction(item, params);
}

} // namespace zizuredarazar
