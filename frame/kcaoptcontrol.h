#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>

namespace zizuredarazar {

class IKCAActionControl;
class IKCANotifyReceiverProxy;
class KCANotifyReceiver;
class KCAStateRelatedItem;

// Owns the notification receiver and the click handler, hands the host's action
// control to KCAHostControls and dispatches button actions.
class KCAOptControl : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(KCAOptControl)
public:
    static KCAOptControl* instance();

    bool init();
    void uninit();
    IKCANotifyReceiverProxy* notifyReceiver() const;

    IKCAActionControl* actionControl() const;
    void setActionControl(IKCAActionControl* control);

    // Only actionType 1 (a click on the file-state button) is handled.
    void dispatchAction(int actionType, KCAStateRelatedItem* item, const QJsonObject& params);

private:
    KCAOptControl();
    ~KCAOptControl() override;

    QPointer<KCANotifyReceiver> m_notifyReceiver;
};

} // namespace zizuredarazar
