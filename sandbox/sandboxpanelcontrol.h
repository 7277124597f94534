/*
 * Hands out raw pointers to an observer and a view that it owns per button; they stay valid until
 * releaseButton() for that button or the destruction of this object, so callers must neither
 * delete them nor keep them longer.
 */
#pragma once

#include "host/ikcapanelcontrol.h"

#include <QHash>
#include <QObject>
#include <memory>

class HostEvents;
class SandboxButtonView;
class SandboxStateObserver;

// The host's panel control: one observer and one view per module button.
class SandboxPanelControl : public QObject, public zizuredarazar::IKCAPanelControl {
    Q_OBJECT
    Q_DISABLE_COPY(SandboxPanelControl)
public:
    explicit SandboxPanelControl(HostEvents* events, QObject* parent = nullptr);
    ~SandboxPanelControl() override;

    zizuredarazar::IKCAStateObserver* createStateObserver(int buttonType,
                                                          QPointer<QWidget> button) override;
    void releaseButton(QPointer<QWidget> button) override;
    zizuredarazar::IKCAButtonView* buttonView(QPointer<QWidget> button) override;
    void versionClicked(const zizuredarazar::KCAStateRelatedItemInfo& item, int flags) override;
    bool isPanelShown(int panelType, const QString& filePath) override;

    SandboxStateObserver* observerOf(QWidget* button) const;

private:
    // Defined in the .cpp, so this header needs only forward declarations of the observer and the
    // view.
    struct ButtonHostSide;
    ButtonHostSide* sideOf(QWidget* button);

    HostEvents* m_events;
    QHash<QWidget*, std::shared_ptr<ButtonHostSide>> m_sides;
};
