#include "klitewidgetcontainerwindow.h"

#include "platform/dpiscale_p.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

KLiteWidgetContainerWindow::KLiteWidgetContainerWindow(QWidget* parent, Qt::WindowFlags flags)
    : KLiteWidget(parent, flags | Qt::FramelessWindowHint)
    , m_layout(new QHBoxLayout(this))
    , m_closeButton(new QToolButton(this)) {
    const int margin = static_cast<int>(hostplatform::widgetScaled(8));
    m_layout->setContentsMargins(margin, margin, margin, margin);
    m_layout->setSpacing(margin);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setAutoRaise(true);
    m_closeButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_closeButton->setIconSize(hostplatform::widgetScaledSize(QSize(10, 10)));
    m_closeButton->setAccessibleName(tr("Close"));
    m_closeButton->setToolTip(tr("Close"));
    m_closeButton->setVisible(false);
    m_layout->addWidget(m_closeButton, 0, Qt::AlignTop);
    connect(m_closeButton, &QToolButton::clicked, this, &QWidget::close);
}

KLiteWidgetContainerWindow::~KLiteWidgetContainerWindow() = default;

void KLiteWidgetContainerWindow::setDefaultCloseBtnVisible(bool visible) {
    m_closeButton->setVisible(visible);
}

QToolButton* KLiteWidgetContainerWindow::closeButton() const {
    return m_closeButton;
}

void KLiteWidgetContainerWindow::setContentWidget(QWidget* w) {
    if (w == m_content)
        return;
    delete m_content;
    m_content = w;
    if (w)
        m_layout->insertWidget(0, w, 1);
}

QWidget* KLiteWidgetContainerWindow::contentWidget() const {
    return m_content;
}
