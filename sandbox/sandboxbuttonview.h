#pragma once

#include "host/ikcabuttonview.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class HostEvents;
class PanelPopup;

// The host's view of one button: opens the panels a click asks for and shows
// the button's tooltip.
class SandboxButtonView : public zizuredarazar::IKCAButtonView {
public:
    SandboxButtonView(QWidget* button, HostEvents* events);
    virtual ~SandboxButtonView();

    void showPanel(int panelType, const zizuredarazar::KCAStateInfo& state,
                   const zizuredarazar::KCAStateRelatedItemInfo& item,
                   const QJsonObject& data) override;
    void showToolTip(const QPoint& globalPos) override;
    void notify(const QString& name, const QJsonObject& data) override;

    bool isPanelShown(int panelType, const QString& filePath) const;
    QWidget* button() const { return m_button; }

private:
    QPointer<QWidget> m_button;
    HostEvents* m_events;
    QList<QPointer<PanelPopup>> m_panels;
};
