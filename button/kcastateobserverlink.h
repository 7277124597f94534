#pragma once

#include <QMetaObject>
#include <QtGlobal>

namespace zizuredarazar {

class IKCAPanelControl;
class KCAButtonBase;

// Ties one button to the panel control that made its state observer. The host
// may replace the panel control at any time and free the old one afterwards:
// each live button is then released from the control that made it, drops that
// control's observer and takes one from the new control (if any), so nothing
// of a replaced control is ever called again.
class KCAStateObserverLink {
    Q_DISABLE_COPY(KCAStateObserverLink)
public:
    explicit KCAStateObserverLink(KCAButtonBase* button);
    ~KCAStateObserverLink();

    // Moves the button to the current panel control, if it is not there yet.
    void follow();
    // The button goes: it is released from the control that made its observer.
    void release();

    // After the host changed the panel control: every live button follows.
    static void followAll();

private:
    // False when the host deleted the button meanwhile.
    bool takeObserverFrom(IKCAPanelControl* panel);

    KCAButtonBase* button;
    IKCAPanelControl* maker = nullptr;
    QMetaObject::Connection observerConnection;
    bool live = true;
};

} // namespace zizuredarazar
