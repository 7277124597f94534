/*
 * Declares an action control whose overrides report each request through one private helper.
 */
#pragma once

#include "host/ikcaactioncontrol.h"

#include <QObject>
#include <QPointer>

class HostEvents;

// The host's action control: shows in the status bar what the host would do.
class SandboxActionControl : public QObject, public zizuredarazar::IKCAActionControl {
    Q_OBJECT
    Q_DISABLE_COPY(SandboxActionControl)
public:
    explicit SandboxActionControl(HostEvents* events, QObject* parent = nullptr);

    // The guarded pointer may be null by the time of the call; show then uses the active window.
    void onFileClicked(QPointer<QWidget> button,
                       const zizuredarazar::KCAStateRelatedItemInfo& item) override;
    void onModifiedClicked() override;
    void onNotUploadedClicked(bool fromButton) override;
    void onNotUploadedOtherClicked() override;

private:
    void show(QWidget* anyWidgetOfWindow, const QString& what);

    // Not owned and used without a null test, so it must be valid and outlive this object.
    HostEvents* m_events;
};
