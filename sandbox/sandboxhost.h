#pragma once

#include "moduleloader.h"

#include <QMap>
#include <QObject>
#include <QPointer>

class DocumentWindow;
class HostEvents;
class SandboxActionControl;
class SandboxCloudDataControl;
class SandboxPanelControl;

// The host side of the sandbox: loads the module, hands it the host's control
// objects in the host's order and opens document windows with its button.
class SandboxHost : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(SandboxHost)
public:
    explicit SandboxHost(QObject* parent = nullptr);
    ~SandboxHost() override;

    // initZizuredarAzar, the three control setters, getNotifyReceiverObj.
    bool start(const QString& modulePath, QString* error);
    // uninitZizuredarAzar.
    void stop();

    DocumentWindow* openWindow(const QString& name, const QString& filePath);
    DocumentWindow* window(const QString& name) const;
    QList<DocumentWindow*> windows() const;

    zizuredarazar::IKCANotifyReceiverProxy* receiver() const { return m_receiver; }
    const ModuleLoader::Exports& exports() const { return m_loader.exports(); }
    HostEvents* events() const { return m_events; }
    SandboxCloudDataControl* cloudData() const { return m_cloudData.get(); }
    SandboxPanelControl* panelControl() const { return m_panel; }
    bool initResult() const { return m_initResult; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    ModuleLoader m_loader;
    HostEvents* m_events;
    SandboxPanelControl* m_panel;
    SandboxActionControl* m_action;
    std::unique_ptr<SandboxCloudDataControl> m_cloudData;
    zizuredarazar::IKCANotifyReceiverProxy* m_receiver = nullptr;
    QMap<QString, QPointer<DocumentWindow>> m_windows;
    bool m_started = false;
    bool m_initResult = false;
};
