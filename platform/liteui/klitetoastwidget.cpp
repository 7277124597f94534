#include "klitetoastwidget.h"

#include "platform/dpiscale_p.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QStyle>
#include <QTimer>

namespace {

QColor accentColorFor(KLiteToastWidget::MessageType type) {
    switch (type) {
    case KLiteToastWidget::Information:
        return QColor(0x3a, 0x7b, 0xd5);
    case KLiteToastWidget::Success:
        return QColor(0x2e, 0x9d, 0x5b);
    case KLiteToastWidget::Warning:
        return QColor(0xe0, 0xa1, 0x00);
    case KLiteToastWidget::Error:
        return QColor(0xd9, 0x44, 0x3a);
    }
    return QColor(0x3a, 0x7b, 0xd5);
}

// False for NoIcon: the toast then shows its text alone.
bool standardPixmapFor(KLiteToastWidget::IconType type, QStyle::StandardPixmap* pixmap) {
    switch (type) {
    case KLiteToastWidget::NoIcon:
        return false;
    case KLiteToastWidget::InfoIcon:
        *pixmap = QStyle::SP_MessageBoxInformation;
        return true;
    case KLiteToastWidget::WarningIcon:
        *pixmap = QStyle::SP_MessageBoxWarning;
        return true;
    case KLiteToastWidget::ErrorIcon:
        *pixmap = QStyle::SP_MessageBoxCritical;
        return true;
    }
    return false;
}

QPainterPath panelPath(const QRectF& rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

KLiteToastWidget::KLiteToastWidget(QWidget* parent, Qt::WindowFlags flags, QStyle* style)
    : KLiteWidgetContainerWindow(parent, flags)
    , m_icon(new QLabel)
    , m_label(new QLabel)
    , m_stayTimer(new QTimer(this))
    , m_fade(new QPropertyAnimation(this, "windowOpacity", this)) {
    if (style)
        setStyle(style);
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(hostplatform::widgetScaled(8)));
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_label, 1, Qt::AlignVCenter);
    m_icon->setObjectName(QStringLiteral("toastIcon"));
    m_icon->setVisible(false);
    m_label->setObjectName(QStringLiteral("toastText"));
    m_label->setMaximumWidth(static_cast<int>(hostplatform::widgetScaled(480)));
    setContentWidget(content);

    m_stayTimer->setSingleShot(true);
    connect(m_stayTimer, &QTimer::timeout, this, &QWidget::close);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    connect(m_fade, &QPropertyAnimation::finished, this, &KLiteToastWidget::startStay);
}

KLiteToastWidget::~KLiteToastWidget() = default;

void KLiteToastWidget::setShowUpDuration(int ms) {
    m_showUp = ms;
}

void KLiteToastWidget::setShowStayDuration(int ms) {
    m_stay = ms;
}

void KLiteToastWidget::setMessageType(MessageType type) {
    m_messageType = type;
    update();
}

void KLiteToastWidget::setIconType(IconType type) {
    m_iconType = type;
    updateIcon();
}

void KLiteToastWidget::setText(const QString& text) {
    m_label->setText(text);
    // A notice reads best on one line; only a text too long for that wraps.
    m_label->setWordWrap(m_label->fontMetrics().horizontalAdvance(text) > m_label->maximumWidth());
    setAccessibleName(text);
    if (isVisible()) {
        adjustSize();
        placeOnAnchor();
    }
}

void KLiteToastWidget::setFlowAnchorWidget(bool flow) {
    m_flow = flow;
    followAnchor(m_anchor);
}

void KLiteToastWidget::show(QWidget* anchor, Qt::Alignment alignment) {
    m_alignment = alignment;
    followAnchor(anchor ? anchor : parentWidget());
    adjustSize();
    placeOnAnchor();
    startShowUp();
    QWidget::show();
}

QString KLiteToastWidget::text() const {
    return m_label->text();
}

KLiteToastWidget::MessageType KLiteToastWidget::messageType() const {
    return m_messageType;
}

KLiteToastWidget::IconType KLiteToastWidget::iconType() const {
    return m_iconType;
}

int KLiteToastWidget::showUpDuration() const {
    return m_showUp;
}

int KLiteToastWidget::showStayDuration() const {
    return m_stay;
}

bool KLiteToastWidget::flowAnchorWidget() const {
    return m_flow;
}

QColor KLiteToastWidget::accentColor() const {
    return accentColorFor(m_messageType);
}

bool KLiteToastWidget::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_anchor && (e->type() == QEvent::Move || e->type() == QEvent::Resize))
        placeOnAnchor();
    return KLiteWidgetContainerWindow::eventFilter(watched, e);
}

void KLiteToastWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal border = hostplatform::widgetScaled(1);
    const QRectF panel = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setPen(QPen(accentColor(), border));
    painter.setBrush(palette().brush(QPalette::Base));
    painter.drawPath(panelPath(panel, cornerRadius()));
}

void KLiteToastWidget::resizeEvent(QResizeEvent* e) {
    KLiteWidgetContainerWindow::resizeEvent(e);
    // Without a compositor a translucent window shows black corners; a mask
    // gives the rounded panel everywhere.
    setMask(QRegion(panelPath(QRectF(rect()), cornerRadius()).toFillPolygon().toPolygon()));
}

void KLiteToastWidget::updateIcon() {
    QStyle::StandardPixmap standard = QStyle::SP_MessageBoxInformation;
    if (!standardPixmapFor(m_iconType, &standard)) {
        m_icon->clear();
        m_icon->setVisible(false);
        return;
    }
    m_icon->setPixmap(style()
                          ->standardIcon(standard, nullptr, this)
                          .pixmap(hostplatform::widgetScaledSize(QSize(16, 16))));
    m_icon->setVisible(true);
}

void KLiteToastWidget::followAnchor(QWidget* anchor) {
    if (m_anchor)
        m_anchor->removeEventFilter(this);
    m_anchor = anchor;
    if (m_anchor && m_flow)
        m_anchor->installEventFilter(this);
}

void KLiteToastWidget::placeOnAnchor() {
    if (!m_anchor)
        return;
    const QRect anchorRect(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
    const QPoint topLeft =
        QStyle::alignedRect(layoutDirection(), m_alignment, size(), anchorRect).topLeft();
    if (isWindow() || !parentWidget())
        move(topLeft);
    else
        move(parentWidget()->mapFromGlobal(topLeft));
}

void KLiteToastWidget::startShowUp() {
    m_stayTimer->stop();
    m_fade->stop();
    if (m_showUp <= 0) {
        setWindowOpacity(1.0);
        startStay();
        return;
    }
    setWindowOpacity(0.0);
    m_fade->setDuration(m_showUp);
    m_fade->start();
}

void KLiteToastWidget::startStay() {
    if (m_stay > 0)
        m_stayTimer->start(m_stay);
}

qreal KLiteToastWidget::cornerRadius() const {
    return hostplatform::widgetScaled(6);
}
