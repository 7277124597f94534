/*
 * Turns each action the module asks of the host into a status bar message and a line in the event
 * log, without carrying the action out. All handlers go through show.
 */
#include "sandboxactioncontrol.h"

#include "hostevents.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

SandboxActionControl::SandboxActionControl(HostEvents* events, QObject* parent)
    : QObject(parent)
    , m_events(events) {}

void SandboxActionControl::show(QWidget* anyWidgetOfWindow, const QString& what) {
    // Handlers without a button pass null and fall back to the active window. If that gives no
    // main window, the message is left out but the event is still logged.
    QWidget* w = anyWidgetOfWindow ? anyWidgetOfWindow : QApplication::activeWindow();
    if (auto* window = w ? qobject_cast<QMainWindow*>(w->window()) : nullptr)
        window->statusBar()->showMessage(QStringLiteral("Host action: %1").arg(what), 6000);
    m_events->hostCall(QStringLiteral("action %1").arg(what));
}

void SandboxActionControl::onFileClicked(QPointer<QWidget> button,
                                         const zizuredarazar::KCAStateRelatedItemInfo& item) {
    show(button, QStringLiteral("open the file's cloud page (%1)").arg(item.filePath));
}

void SandboxActionControl::onModifiedClicked() {
    show(nullptr, QStringLiteral("save and upload the modified document"));
}

void SandboxActionControl::onNotUploadedClicked(bool) {
    show(nullptr, QStringLiteral("upload the document to the cloud"));
}

void SandboxActionControl::onNotUploadedOtherClicked() {
    show(nullptr, QStringLiteral("choose where to upload the document"));
}
