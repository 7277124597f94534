/*
 * Keeps the host's half of each module button, an observer and a view, in one map entry keyed by
 * the button's address. Asking for either creates both on first use, and releaseButton() destroys
 * both together.
 */
#include "sandboxpanelcontrol.h"

#include "hostevents.h"
#include "sandboxbuttonview.h"
#include "sandboxstateobserver.h"

struct SandboxPanelControl::ButtonHostSide {
    ButtonHostSide(QWidget* button, HostEvents* events)
        : observer(button, events)
        , view(button, events) {}
    SandboxStateObserver observer;
    SandboxButtonView view;
};

SandboxPanelControl::SandboxPanelControl(HostEvents* events, QObject* parent)
    : QObject(parent)
    , m_events(events) {}

SandboxPanelControl::~SandboxPanelControl() = default;

SandboxPanelControl::ButtonHostSide* SandboxPanelControl::sideOf(QWidget* button) {
    if (!button)
        return nullptr;
    auto it = m_sides.find(button);
    // The entry holds a shared_ptr, so the addresses of observer and view stay the same when the
    // hash grows and moves its entries.
    if (it == m_sides.end())
        it = m_sides.insert(button, std::make_shared<ButtonHostSide>(button, m_events));
    return it->get();
}

zizuredarazar::IKCAStateObserver*
SandboxPanelControl::createStateObserver(int, QPointer<QWidget> button) {
    ButtonHostSide* side = sideOf(button);
    return side ? &side->observer : nullptr;
}

void SandboxPanelControl::releaseButton(QPointer<QWidget> button) {
    // The button is going; its panels go with its host side.
    m_sides.remove(button.data());
}

zizuredarazar::IKCAButtonView* SandboxPanelControl::buttonView(QPointer<QWidget> button) {
    ButtonHostSide* side = sideOf(button);
    return side ? &side->view : nullptr;
}

void SandboxPanelControl::versionClicked(const zizuredarazar::KCAStateRelatedItemInfo& item,
                                         int flags) {
    m_events->hostCall(QStringLiteral("versionClicked %1 %2").arg(item.filePath).arg(flags));
}

bool SandboxPanelControl::isPanelShown(int panelType, const QString& filePath) {
    // True if the panel is open for this file at one button or more.
    for (const auto& side : qAsConst(m_sides)) {
        if (side->view.isPanelShown(panelType, filePath))
            return true;
    }
    return false;
}

SandboxStateObserver* SandboxPanelControl::observerOf(QWidget* button) const {
    // A pure lookup: unlike sideOf(), it creates nothing and gives null for an unknown button.
    const auto it = m_sides.constFind(button);
    return it == m_sides.constEnd() ? nullptr : &(*it)->observer;
}
