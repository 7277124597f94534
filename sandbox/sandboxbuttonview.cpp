/*
 * Shows panels and tooltips for one button and logs the module's requests as host events.
 * showPanel replaces the button's earlier panel, and isPanelShown answers from the same list. The
 * button and the panels are held by guarded pointers, since either can be destroyed while the view
 * lives.
 */
#include "sandboxbuttonview.h"

#include "hostevents.h"
#include "panelpopup.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QToolTip>

SandboxButtonView::SandboxButtonView(QWidget* button, HostEvents* events)
    : m_button(button)
    , m_events(events) {}

// A panel already closed or destroyed with its window has left a null pointer here, and deleting
// null does nothing.
SandboxButtonView::~SandboxButtonView() {
    for (const QPointer<PanelPopup>& panel : qAsConst(m_panels))
        delete panel.data();
}

static QString windowName(QWidget* w) {
    return w ? w->window()->objectName() : QStringLiteral("?");
}

void SandboxButtonView::showPanel(int panelType, const zizuredarazar::KCAStateInfo& state,
                                  const zizuredarazar::KCAStateRelatedItemInfo& item,
                                  const QJsonObject& data) {
    const QString content = data.value(QStringLiteral("contentType")).toString();
    const QString body =
        QStringLiteral(
            "content: %1\nfile: %2\nstate: assist %3, major %4, minor %5\nlock type %6%7")
            .arg(content.isEmpty() ? QStringLiteral("(none)") : content, item.filePath)
            .arg(state.cloudState.assistState)
            .arg(state.cloudState.majorState)
            .arg(state.cloudState.minorState)
            .arg(state.lockInfo.lockType)
            .arg(state.modifyInfo.isDirty ? QStringLiteral(", modified") : QString());
    // One panel at a time per button, as the host's panel area works.
    for (const QPointer<PanelPopup>& open : qAsConst(m_panels)) {
        if (open)
            open->close();
    }
    // Closing destroys a panel only later, so the old pointers are dropped now instead of waiting
    // for them to turn null.
    m_panels.clear();
    auto* panel = new PanelPopup(m_button, panelType, content, item.filePath, body);
    QPointer<QWidget> button = m_button;
    // Captures a guarded copy of the button rather than this, so a late close touches neither a
    // destroyed button nor the view.
    QObject::connect(panel, &PanelPopup::closed, panel, [button] {
        if (button)
            button->update();
    });
    m_panels << panel;
    panel->show();
    if (m_button)
        m_button->update();
    // The JSON goes in last, so a "%1" inside the data is not taken for a placeholder.
    if (m_events)
        m_events->hostCall(
            QStringLiteral("[%1] showPanel %2 %3")
                .arg(windowName(m_button))
                .arg(panelType)
                .arg(QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact))));
}

void SandboxButtonView::showToolTip(const QPoint& globalPos) {
    // Gives null when the button is gone or is another kind of widget; no tooltip is shown then.
    auto* button = qobject_cast<QAbstractButton*>(m_button.data());
    if (!button)
        return;
    const QString text = button->text().isEmpty() ? QStringLiteral("Cloud state") : button->text();
    QToolTip::showText(globalPos, text, button);
}

void SandboxButtonView::notify(const QString& name, const QJsonObject&) {
    if (m_events)
        m_events->hostCall(QStringLiteral("[%1] notify %2").arg(windowName(m_button), name));
}

// Counts only a living, visible panel of the same type. Paths are compared without case, so
// "A.docx" matches "a.docx".
bool SandboxButtonView::isPanelShown(int panelType, const QString& filePath) const {
    for (const QPointer<PanelPopup>& panel : m_panels) {
        if (panel && panel->isVisible() && panel->panelType() == panelType &&
            panel->filePath().compare(filePath, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
