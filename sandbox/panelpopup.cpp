#include "panelpopup.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PanelPopup::PanelPopup(QWidget* anchor, int panelType, const QString& filePath, const QString& body)
    : QFrame(anchor ? anchor->window() : nullptr, Qt::Tool | Qt::FramelessWindowHint)
    , m_panelType(panelType)
    , m_filePath(filePath) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setObjectName(QStringLiteral("sandboxPanel"));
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
    if (anchor)
        move(anchor->mapToGlobal(QPoint(0, anchor->height() + 4)));
}

void PanelPopup::closeEvent(QCloseEvent* e) {
    emit closed();
    QFrame::closeEvent(e);
}
