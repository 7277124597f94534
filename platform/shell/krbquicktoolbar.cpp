#include "krbquicktoolbar.h"

#include "krbvarientlengthtoolbutton.h"
#include "platform/dpiscale_p.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>

namespace {

int minimumWidthOf(const QWidget* w) {
    const int hint = qMax(0, w->minimumSizeHint().width());
    return qMax(w->minimumWidth(), qMin(hint, w->maximumWidth()));
}

} // namespace

KRbQuickToolbar::KRbQuickToolbar(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(static_cast<int>(hostplatform::widgetScaled(2)));
    // The trailing stretch keeps the buttons packed at the leading edge.
    m_layout->addStretch(1);
    connect(this, &KRbQuickToolbar::contentRefreshed, this, &KRbQuickToolbar::relayout);
}

KRbQuickToolbar::~KRbQuickToolbar() = default;

void KRbQuickToolbar::addButton(QWidget* button) {
    if (!button)
        return;
    m_layout->insertWidget(m_layout->count() - 1, button);
}

int KRbQuickToolbar::spaceLevel() const {
    return m_spaceLevel;
}

int KRbQuickToolbar::spaceLevelFor(int preferredWidth, int minimumWidth, int availableWidth) {
    if (preferredWidth <= availableWidth)
        return 0;
    if (minimumWidth <= availableWidth)
        return 1;
    return 2;
}

int KRbQuickToolbar::preferredContentWidth() const {
    return contentWidth(false);
}

int KRbQuickToolbar::minimumContentWidth() const {
    return contentWidth(true);
}

QSize KRbQuickToolbar::minimumSizeHint() const {
    return QSize(0, m_layout->minimumSize().height());
}

void KRbQuickToolbar::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (e->size().width() != e->oldSize().width())
        negotiateSpace();
}

QList<KRbVarientLengthToolButton*> KRbQuickToolbar::variableLengthButtons() const {
    QList<KRbVarientLengthToolButton*> buttons;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (auto* b = qobject_cast<KRbVarientLengthToolButton*>(m_layout->itemAt(i)->widget()))
            buttons << b;
    }
    return buttons;
}

int KRbQuickToolbar::contentWidth(bool minimum) const {
    int width = 0;
    int shown = 0;
    for (int i = 0; i < m_layout->count(); ++i) {
        QLayoutItem* item = m_layout->itemAt(i);
        const QWidget* w = item->widget();
        if (!w || item->isEmpty())
            continue;
        width += minimum ? minimumWidthOf(w) : item->sizeHint().width();
        ++shown;
    }
    const QMargins margins = m_layout->contentsMargins();
    return width + margins.left() + margins.right() + qMax(0, shown - 1) * m_layout->spacing();
}

void KRbQuickToolbar::negotiateSpace() {
    QPointer<KRbQuickToolbar> self(this);
    const int missing = preferredContentWidth() - width();
    if (missing > 0)
        shrinkButtons();
    else if (missing < 0)
        expandButtons();
    if (!self)
        return;
    updateSpaceLevel();
    requestButtonSizes();
    if (self)
        updateSpaceLevel();
}

// When tight or crowded the host asks its variable-length buttons for their minimum
// size, and for their preferred size again once the whole preferred width of
// a button fits (so a button that gave up its text does not take it back and
// crowd the bar again at once).
void KRbQuickToolbar::requestButtonSizes() {
    QList<QPointer<KRbVarientLengthToolButton>> buttons;
    for (KRbVarientLengthToolButton* b : variableLengthButtons())
        buttons << b;
    for (const QPointer<KRbVarientLengthToolButton>& b : buttons) {
        if (!b)
            continue;
        const char* request = nullptr;
        if (m_spaceLevel >= 1)
            request = "onRequestAdjustToMinimumSizeHint";
        else if (width() - preferredContentWidth() >= b->sizeHint().width() - b->width())
            request = "onRequestAdjustToSizeHint";
        const QByteArray signature = QByteArray(request ? request : "") + "()";
        if (request && b->metaObject()->indexOfMethod(signature.constData()) >= 0)
            QMetaObject::invokeMethod(b, request, Qt::DirectConnection);
    }
}

void KRbQuickToolbar::shrinkButtons() {
    // The buttons at the trailing end give way first.
    QList<QPointer<KRbVarientLengthToolButton>> buttons;
    for (KRbVarientLengthToolButton* b : variableLengthButtons())
        buttons.prepend(b);
    QPointer<KRbQuickToolbar> self(this);
    for (const QPointer<KRbVarientLengthToolButton>& b : buttons) {
        const int missing = preferredContentWidth() - width();
        if (missing <= 0)
            return;
        if (!b)
            continue;
        bool flag = false; // the answer is read back from the widths, not from the flag
        b->_tryShrinkingLength(missing, &flag);
        if (!self)
            return;
    }
}

void KRbQuickToolbar::expandButtons() {
    QList<QPointer<KRbVarientLengthToolButton>> buttons;
    for (KRbVarientLengthToolButton* b : variableLengthButtons())
        buttons << b;
    QPointer<KRbQuickToolbar> self(this);
    for (const QPointer<KRbVarientLengthToolButton>& b : buttons) {
        const int spare = width() - preferredContentWidth();
        if (spare <= 0)
            return;
        if (!b)
            continue;
        bool flag = false; // as for shrinking
        b->_tryExpandingLength(spare, &flag);
        if (!self)
            return;
    }
}

void KRbQuickToolbar::updateSpaceLevel() {
    const int level = spaceLevelFor(preferredContentWidth(), minimumContentWidth(), width());
    if (level == m_spaceLevel)
        return;
    m_spaceLevel = level;
    emit spaceLevelChanged(level);
}

void KRbQuickToolbar::relayout() {
    m_layout->invalidate();
    m_layout->activate();
    negotiateSpace();
}
