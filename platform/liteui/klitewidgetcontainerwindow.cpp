/*
 * Frameless window that lays out one replaceable content widget beside an optional close button.
 * The button is in the layout from the start, and setContentWidget() inserts the content ahead of
 * it. The button's cross is painted here, and event() repaints it when the palette, style or
 * screen changes.
 */
#include "klitewidgetcontainerwindow.h"

#include "contrast_p.h"
#include "platform/dpiscale_p.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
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
    m_closeButton->setIconSize(hostplatform::widgetScaledSize(QSize(10, 10)));
    updateCloseIcon();
    m_closeButton->setAccessibleName(tr("Close"));
    m_closeButton->setToolTip(tr("Close"));
    // Stays hidden until setDefaultCloseBtnVisible(true).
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
    // Without this return, setting the same widget again would delete it and then insert it.
    if (w == m_content)
        return;
    // The window owns its content: the old widget dies here, so callers must not keep using it.
    // Null just removes it.
    delete m_content;
    m_content = w;
    if (w)
        m_layout->insertWidget(0, w, 1);
}

QWidget* KLiteWidgetContainerWindow::contentWidget() const {
    return m_content;
}

bool KLiteWidgetContainerWindow::event(QEvent* e) {
    switch (e->type()) {
    // Subclasses can choose another background role after the base constructor has drawn the
    // cross; polishing redraws it before the first show.
    case QEvent::Polish:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::ScreenChangeInternal:
        updateCloseIcon();
        break;
    default:
        break;
    }
    return KLiteWidget::event(e);
}

// The style's title-bar cross is drawn for title bars, dim on dark palettes:
// this one is drawn in the colour of the window's text, at the screen's pixel
// ratio.
void KLiteWidgetContainerWindow::updateCloseIcon() {
    const QColor background = palette().color(backgroundRole());
    const QColor ink = hostplatform::readableOn(palette().color(foregroundRole()), background);
    const QSize size = m_closeButton->iconSize();
    const qreal ratio = devicePixelRatioF();
    // The icon size is in logical pixels: 10 x 10 at a ratio of 2 needs 20 x 20 device pixels,
    // still painted as 10 x 10.
    QPixmap cross(size * ratio);
    cross.setDevicePixelRatio(ratio);
    cross.fill(Qt::transparent);
    QPainter painter(&cross);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = qMax(1.5, hostplatform::widgetScaled(1.5));
    painter.setPen(QPen(ink, stroke, Qt::SolidLine, Qt::RoundCap));
    // Inset by a full stroke, as the round caps reach half a stroke past the line ends and would
    // be cut off at the edge.
    const QRectF box =
        QRectF(QPointF(0, 0), QSizeF(size)).adjusted(stroke, stroke, -stroke, -stroke);
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomLeft());
    painter.end();
    m_closeButton->setIcon(QIcon(cross));
}
