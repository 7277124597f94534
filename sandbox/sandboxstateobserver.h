#pragma once

#include "host/ikcastateobserver.h"

#include <QPointer>
#include <QWidget>

class HostEvents;

// The host's observer of one button: it hears each state change after the
// button has handled it, so the button's text is the one now shown.
class SandboxStateObserver : public zizuredarazar::IKCAStateObserver {
public:
    SandboxStateObserver(QWidget* button, HostEvents* events);
    virtual ~SandboxStateObserver() = default;

    void stateChanged(const zizuredarazar::KCAStateInfo& state,
                      const zizuredarazar::KCAStateRelatedItemInfo& item,
                      const QJsonObject& extra) override;

    zizuredarazar::KCAStateInfo lastState() const { return m_lastState; }
    zizuredarazar::KCAStateRelatedItemInfo lastItem() const { return m_lastItem; }

private:
    QPointer<QWidget> m_button;
    HostEvents* m_events;
    zizuredarazar::KCAStateInfo m_lastState;
    zizuredarazar::KCAStateRelatedItemInfo m_lastItem;
};
