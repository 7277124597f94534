/*
 * Remembers the latest state and item, then reports the button's current text under its window's
 * object name; if the button is gone or is no QAbstractButton, the values are still stored but
 * nothing is reported.
 */
#include "sandboxstateobserver.h"

#include "hostevents.h"

#include <QAbstractButton>

SandboxStateObserver::SandboxStateObserver(QWidget* button, HostEvents* events)
    : m_button(button)
    , m_events(events) {}

void SandboxStateObserver::stateChanged(const zizuredarazar::KCAStateInfo& state,
                                        const zizuredarazar::KCAStateRelatedItemInfo& item,
                                        const QJsonObject&) {
    m_lastState = state;
    m_lastItem = item;
    auto* button = qobject_cast<QAbstractButton*>(m_button.data());
    if (button && m_events)
        m_events->stateShown(button->window()->objectName(), button->text());
}
