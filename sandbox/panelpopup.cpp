/*
 * Builds a small frameless window below its anchor, showing the panel type, a body text and a
 * Close button. Closing it emits closed and then destroys it, so holders must keep a guarded
 * pointer.
 */
#include "panelpopup.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString PanelPopup::panelName(int panelType, const QString& content) {
    // Only type 1 is told apart by its content; an unknown content falls through to the switch and
    // gives "Panel 1".
    if (panelType == 1) {
        if (content == QLatin1String("TypeVersion"))
            return tr("Version history");
        if (content == QLatin1String("TypeLock"))
            return tr("Lock details");
        if (content == QLatin1String("TypeError"))
            return tr("Sync error");
        if (content == QLatin1String("TypeSyncedByOverSpaceFullMac"))
            return tr("Cloud space full");
        if (content == QLatin1String("TypeQuerying"))
            return tr("Checking the cloud state");
    }
    switch (panelType) {
    case 3:
        return tr("Compare versions");
    case 5:
        return tr("Upload to the cloud");
    case 6:
        return tr("Modified document");
    default:
        return tr("Panel %1").arg(panelType);
    }
}

// The parent is the anchor's whole window, so the panel is destroyed with that window. A null
// anchor gives a panel without a parent, which is not moved either.
PanelPopup::PanelPopup(QWidget* anchor, int panelType, const QString& content,
                       const QString& filePath, const QString& body)
    : QFrame(anchor ? anchor->window() : nullptr, Qt::Tool | Qt::FramelessWindowHint)
    , m_panelType(panelType)
    , m_filePath(filePath) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setObjectName(QStringLiteral("sandboxPanel"));
    // A frameless window shows no title; assistive technology reads it as the name.
    setWindowTitle(
        tr("%1 - %2").arg(panelName(panelType, content), QFileInfo(filePath).fileName()));
    // The selector uses the object name set above, so the border and background do not spread to
    // the labels and the button.
    setStyleSheet(QStringLiteral("#sandboxPanel { background: #ffffff; border: 1px solid #9aa7b8;"
                                 " border-radius: 6px; }"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("<b>Panel %1</b>").arg(panelType), this);
    auto* text = new QLabel(body, this);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* close = new QPushButton(tr("Close"), this);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(close, 0, Qt::AlignRight);
    adjustSize();
    // Puts the top left corner 4 pixels below the anchor's lower left corner, in screen
    // coordinates.
    if (anchor)
        move(anchor->mapToGlobal(QPoint(0, anchor->height() + 4)));
}

void PanelPopup::closeEvent(QCloseEvent* e) {
    // Emitted first, while the panel is still whole, so slots may read it.
    emit closed();
    QFrame::closeEvent(e);
}
