/*
 * Shows a short notice in a rounded panel over an anchor widget. show() settles the anchor and the
 * frame window, fits the text, places the panel and starts the timing: a fade-in, then a stay,
 * then close(). Later resizes of the frame and moves of a followed anchor arrive through
 * eventFilter(), which refits or moves the toast. The label's width depends on the frame, the icon
 * and the close button, so fitText() has to run before adjustSize(), and both before placement.
 */
#include "klitetoastwidget.h"

#include "contrast_p.h"
#include "platform/dpiscale_p.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {

QColor hueFor(KLiteToastWidget::MessageType type, const QPalette& palette) {
    switch (type) {
    case KLiteToastWidget::Information:
        return palette.color(QPalette::Highlight);
    case KLiteToastWidget::Success:
        return QColor(0x2e, 0x9d, 0x5b);
    case KLiteToastWidget::Warning:
        return QColor(0xe0, 0xa1, 0x00);
    case KLiteToastWidget::Error:
        return QColor(0xd9, 0x44, 0x3a);
    }
    // Reached only for a value that no case names.
    return QColor(0x3a, 0x7b, 0xd5);
}

// Moves the colour towards the panel's text colour until it stands out from
// the panel at 3:1, as a border and an icon must.
QColor accentColorFor(KLiteToastWidget::MessageType type, const QPalette& palette,
                      QPalette::ColorRole panelRole) {
    const QColor panel = palette.color(panelRole);
    // The colour mixed in has to be readable on the panel itself, or the last step could fail as
    // well.
    const QColor text = hostplatform::readableOn(palette.color(QPalette::Text), panel);
    const QColor hue = hueFor(type, palette);
    // Step 0 is the pure hue, step 10 the text colour. The warning hue (224, 161, 0) on a white
    // panel with black text reaches about 2.3 and 2.8 at steps 0 and 1, and passes at step 2 as
    // (179, 129, 0) with about 3.5.
    for (int step = 0; step <= 10; ++step) {
        const qreal t = step / 10.0;
        auto mix = [t](int from, int to) { return qRound(from * (1 - t) + to * t); };
        const QColor mixed(mix(hue.red(), text.red()), mix(hue.green(), text.green()),
                           mix(hue.blue(), text.blue()));
        if (hostplatform::contrastRatio(mixed, panel) >= 3.0)
            return mixed;
    }
    return text;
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

// The icon and the label start without a parent: the row hands them to the content widget, and
// setContentWidget() hands that to the toast.
KLiteToastWidget::KLiteToastWidget(QWidget* parent, Qt::WindowFlags flags, QStyle* style)
    : KLiteWidgetContainerWindow(parent, flags)
    , m_icon(new QLabel)
    , m_label(new QLabel)
    , m_stayTimer(new QTimer(this))
    , m_fade(new QPropertyAnimation(this, "windowOpacity", this)) {
    // QWidget does not take ownership of a style, so the caller has to keep it alive while the
    // toast uses it.
    if (style)
        setStyle(style);
    // Keeps the focus in the window the user is working in when the toast appears.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setBackgroundRole(QPalette::Base);

    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(hostplatform::widgetScaled(8)));
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_label, 1, Qt::AlignVCenter);
    m_icon->setObjectName(QStringLiteral("toastIcon"));
    // Hidden explicitly, because fitText() counts the icon's width unless isHidden() is true.
    m_icon->setVisible(false);
    m_label->setObjectName(QStringLiteral("toastText"));
    m_label->setForegroundRole(QPalette::Text);
    setContentWidget(content);

    m_stayTimer->setSingleShot(true);
    connect(m_stayTimer, &QTimer::timeout, this, &QWidget::close);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    // The stay counts from the end of the fade: 200 ms of fade and 3000 ms of stay close the toast
    // after 3200 ms.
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
    // The accent is worked out while painting, so a repaint is enough.
    update();
}

void KLiteToastWidget::setIconType(IconType type) {
    m_iconType = type;
    updateIcon();
}

void KLiteToastWidget::setText(const QString& text) {
    m_label->setText(text);
    fitText();
    setAccessibleName(text);
    // While the toast is hidden, its size and place are left to the next show().
    if (isVisible()) {
        adjustSize();
        placeOnAnchor();
    }
}

void KLiteToastWidget::setFlowAnchorWidget(bool flow) {
    m_flow = flow;
    // Following the same anchor again adds or removes the event filter to match the new flag.
    followAnchor(m_anchor);
}

void KLiteToastWidget::show(QWidget* anchor, Qt::Alignment alignment) {
    m_alignment = alignment;
    followAnchor(anchor ? anchor : parentWidget());
    followFrame();
    // Needs the frame chosen just above, whose width limits the text.
    fitText();
    adjustSize();
    placeOnAnchor();
    // Comes before QWidget::show(), so that a fading toast is already transparent when it first
    // appears and does not flash.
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
    return accentColorFor(m_messageType, palette(), backgroundRole());
}

bool KLiteToastWidget::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_frame && e->type() == QEvent::Resize) {
        fitText();
        adjustSize();
        // When the followed anchor is the frame itself, the placement below settles the position
        // instead.
        if (!m_flow || watched != m_anchor)
            keepInFrame();
    }
    if (m_flow && watched == m_anchor && (e->type() == QEvent::Move || e->type() == QEvent::Resize))
        placeOnAnchor();
    return KLiteWidgetContainerWindow::eventFilter(watched, e);
}

void KLiteToastWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal border = hostplatform::widgetScaled(1);
    // A pen is centred on its path, so half its width is taken off each side: a border of 2 moves
    // the edges in by 1 and is not clipped.
    const QRectF panel = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setPen(QPen(accentColor(), border));
    painter.setBrush(palette().brush(backgroundRole()));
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
    // An old anchor that is also the frame keeps its filter, since frame resizes matter whether or
    // not the toast flows.
    if (m_anchor && m_anchor != m_frame)
        m_anchor->removeEventFilter(this);
    m_anchor = anchor;
    // Qt drops an earlier registration of the same filter, so a repeated call does not deliver
    // events twice.
    if (m_anchor && m_flow)
        m_anchor->installEventFilter(this);
}

void KLiteToastWidget::followFrame() {
    QWidget* frame = parentWidget() ? parentWidget()->window() : nullptr;
    if (!frame && m_anchor)
        frame = m_anchor->window();
    // An anchor inside the toast would make the toast its own frame, and its own resize would then
    // lead to another.
    if (frame == this)
        frame = nullptr;
    // The mirror of the check in followAnchor(): a followed anchor that was the frame still has to
    // report its moves.
    if (m_frame && m_frame != frame && !(m_flow && m_frame == m_anchor))
        m_frame->removeEventFilter(this);
    m_frame = frame;
    if (m_frame)
        m_frame->installEventFilter(this);
}

// A notice reads best on one line; a text too long for the width allowed, or
// for the window the toast shows over, wraps at that width (and not at the
// narrow width a wrapping label picks for itself).
void KLiteToastWidget::fitText() {
    const int advance = m_label->fontMetrics().horizontalAdvance(m_label->text());
    int room = static_cast<int>(hostplatform::widgetScaled(480));
    if (m_frame) {
        const QMargins margins = layout()->contentsMargins();
        int beside = margins.left() + margins.right();
        const QWidget* close = closeButton();
        // Tests isHidden(), not isVisible(): before the toast is shown its children are not
        // visible, yet their room must be counted.
        if (!close->isHidden())
            beside += layout()->spacing() + close->sizeHint().width();
        // The 8 repeats the row spacing set in the constructor; the two have to change together.
        if (!m_icon->isHidden())
            beside += m_icon->sizeHint().width() + static_cast<int>(hostplatform::widgetScaled(8));
        // Besides the panel's own margins, a gap of one left margin is kept for each side of the
        // frame. With margins of 8, no icon or button, and a frame 300 wide, 300 - 16 - 16 leaves
        // 268 for the text.
        room = qMin(room, m_frame->width() - 2 * margins.left() - beside);
    }
    // A very narrow frame can leave zero or less, which is no usable label width.
    room = qMax(room, 1);
    const bool wraps = advance > room;
    m_label->setWordWrap(wraps);
    if (wraps)
        m_label->setFixedWidth(room);
    else
        m_label->setFixedWidth(qMax(advance, 1));
    // Both layouts cache their size hints; dropping them lets the next adjustSize() measure the
    // new label width.
    if (QLayout* row = m_label->parentWidget()->layout())
        row->invalidate();
    layout()->invalidate();
}

// A toast that does not flow with its anchor keeps its place, but never hangs
// past the window it shows over.
void KLiteToastWidget::keepInFrame() {
    if (!m_frame || !isVisible())
        return;
    const QRect frame(m_frame->mapToGlobal(QPoint(0, 0)), m_frame->size());
    // A child toast has its position in parent coordinates, so it is mapped to global ones to
    // compare with the frame.
    QRect r(isWindow() || !parentWidget() ? pos() : parentWidget()->mapToGlobal(pos()), size());
    if (r.right() > frame.right())
        r.moveRight(frame.right());
    // Checked after the right edge, so a toast wider than the frame ends up flush with the left
    // side.
    if (r.left() < frame.left())
        r.moveLeft(frame.left());
    if (isWindow() || !parentWidget())
        move(r.topLeft());
    else
        move(parentWidget()->mapFromGlobal(r.topLeft()));
}

void KLiteToastWidget::placeOnAnchor() {
    if (!m_anchor)
        return;
    const QRect anchorRect(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
    // alignedRect() mirrors left and right in right-to-left layouts. A toast 200 wide, centred on
    // an anchor 600 wide at x = 100, lands at x = 300.
    const QPoint topLeft =
        QStyle::alignedRect(layoutDirection(), m_alignment, size(), anchorRect).topLeft();
    if (isWindow() || !parentWidget())
        move(topLeft);
    else
        move(parentWidget()->mapFromGlobal(topLeft));
}

void KLiteToastWidget::startShowUp() {
    // A repeated show() starts the cycle anew; the old stay timer could otherwise close the toast
    // during the new fade.
    m_stayTimer->stop();
    // Stopping a fade midway does not emit finished(), so no stay begins here.
    m_fade->stop();
    if (m_showUp <= 0) {
        setWindowOpacity(1.0);
        // Without a fade there is no finished() signal to start the stay.
        startStay();
        return;
    }
    setWindowOpacity(0.0);
    m_fade->setDuration(m_showUp);
    m_fade->start();
}

void KLiteToastWidget::startStay() {
    // With a stay of zero or less no timer runs, and the toast remains until something else closes
    // it.
    if (m_stay > 0)
        m_stayTimer->start(m_stay);
}

qreal KLiteToastWidget::cornerRadius() const {
    return hostplatform::widgetScaled(6);
}
