/*
 * Loads the module, gives it the host's control objects and keeps the document windows that carry
 * its button. start() has to succeed before openWindow() asks the module for buttons, and
 * m_started records that for stop() too. An event filter on the application reports toasts to the
 * same HostEvents that the controls write to.
 */
#include "sandboxhost.h"

#include "documentwindow.h"
#include "hostevents.h"
#include "sandboxactioncontrol.h"
#include "sandboxclouddatacontrol.h"
#include "sandboxpanelcontrol.h"

#include <klitetoastwidget.h>
#include <krbquicktoolbar.h>

#include <QApplication>
#include <QEvent>

SandboxHost::SandboxHost(QObject* parent)
    : QObject(parent)
    , m_events(new HostEvents(this))
    , m_panel(new SandboxPanelControl(m_events, this))
    , m_action(new SandboxActionControl(m_events, this))
    , m_cloudData(std::make_unique<SandboxCloudDataControl>()) {
    qApp->installEventFilter(this);
}

SandboxHost::~SandboxHost() {
    // Windows go first, while the module is still initialised; a window already destroyed reads as
    // null here, and deleting null does nothing.
    for (const QPointer<DocumentWindow>& w : qAsConst(m_windows))
        delete w.data();
    stop();
}

bool SandboxHost::start(const QString& modulePath, QString* error) {
    if (!m_loader.load(modulePath, error))
        return false;
    const ModuleLoader::Exports& x = m_loader.exports();
    // An unsuccessful init does not end the start: the result is kept for initResult() and the
    // log, and only a missing receiver fails.
    m_initResult = x.initZizuredarAzar();
    x.setActionControl(m_action);
    x.setPanelControl(m_panel);
    x.setCloudDataContorl(m_cloudData.get());
    m_receiver = x.getNotifyReceiverObj();
    if (!m_receiver) {
        *error = QStringLiteral("getNotifyReceiverObj returned null after initZizuredarAzar");
        return false;
    }
    m_started = true;
    m_events->hostCall(QStringLiteral("module loaded: %1 (init %2)")
                           .arg(m_loader.fileName(), m_initResult ? QStringLiteral("ok")
                                                                  : QStringLiteral("incomplete")));
    return true;
}

void SandboxHost::stop() {
    if (!m_started)
        return;
    // Cleared before the call, so the destructor's stop() after an explicit one does not
    // uninitialise twice.
    m_started = false;
    m_loader.exports().uninitZizuredarAzar();
}

DocumentWindow* SandboxHost::openWindow(const QString& name, const QString& filePath) {
    // A known name returns its window as it is, and filePath is then ignored.
    if (DocumentWindow* existing = window(name))
        return existing;
    auto* w = new DocumentWindow(name, filePath);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    if (m_started) {
        QWidget* button = m_loader.exports().initZizuredarAzarButton(w->quickToolbar(), 1,
                                                                     reinterpret_cast<quintptr>(w));
        if (!button)
            m_events->hostCall(QStringLiteral("[%1] the module gave no button").arg(name));
        w->addModuleButton(button);
    }
    // Stacked down the left of the screen, as a host restores its windows.
    const int index = m_windows.size();
    // With windows 700 high, the first stands at (24, 24) and the second at (48, 772).
    w->move(24 + 24 * index, 24 + (w->height() + 48) * index);
    m_windows.insert(name, w);
    return w;
}

DocumentWindow* SandboxHost::window(const QString& name) const {
    return m_windows.value(name);
}

QList<DocumentWindow*> SandboxHost::windows() const {
    QList<DocumentWindow*> list;
    for (const QPointer<DocumentWindow>& w : m_windows) {
        if (w)
            list << w;
    }
    return list;
}

bool SandboxHost::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Show) {
        if (auto* toast = qobject_cast<KLiteToastWidget*>(watched))
            m_events->toastShown(toast->text());
    }
    // The toast is only observed; the event goes on to its widget.
    return QObject::eventFilter(watched, e);
}
