#include "krbquicktoolbar.h"

#include "krbvarientlengthtoolbutton.h"
#include "platform/dpiscale_p.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QStyle>

namespace {

int minimumWidthOf(const QWidget* w) {
    const int hint = qMax(0, w->minimumSizeHint().width());
    return qMax(w->minimumWidth(), qMin(hint, w->maximumWidth()));
}

// The toolbar's row. Where the room is short even for the box layout's
// minimum, it would squeeze every item below its minimum width, to a sliver of
// its icon. Instead each item gets its minimum width, and what room is left
// goes to the items in order up to their preferred widths; laid out from the
// leading edge, the items that do not fit whole are moved past the trailing
// edge, out of view, as a toolbar moves its overflow out of the way.
class QuickToolbarRow : public QHBoxLayout {
public:
    using QHBoxLayout::QHBoxLayout;

    void setGeometry(const QRect& rect) override {
        QHBoxLayout::setGeometry(rect);
        if (rect.width() >= QHBoxLayout::minimumSize().width())
            return;
        const QRect area = rect.marginsRemoved(contentsMargins());
        QList<QLayoutItem*> items;
        QVector<int> widths;
        for (int i = 0; i < count(); ++i) {
            QLayoutItem* item = itemAt(i);
            if (!item->widget() || item->isEmpty())
                continue;
            items << item;
            widths << minimumWidthOf(item->widget());
        }
        int spare = area.width() - qMax(0, int(items.size()) - 1) * spacing();
        for (int w : widths)
            spare -= w;
        for (int k = 0; k < items.size() && spare > 0; ++k) {
            const int preferred =
                qMin(items[k]->sizeHint().width(), items[k]->maximumSize().width());
            const int more = qBound(0, preferred - widths[k], spare);
            widths[k] += more;
            spare -= more;
        }
        const Qt::LayoutDirection direction =
            parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
        int x = area.left();
        bool overflowing = false;
        for (int k = 0; k < items.size(); ++k) {
            QRect g(x, area.top(), widths[k], area.height());
            x += widths[k] + spacing();
            overflowing = overflowing || g.right() > area.right();
            if (!overflowing) {
                items[k]->setGeometry(QStyle::visualRect(direction, area, g));
                continue;
            }
            // Out of view, set on the widget itself: its layout item keeps a
            // widget inside the row.
            g.moveLeft(area.right() + 1 + area.width());
            QWidget* w = items[k]->widget();
            w->setGeometry(QRect(QStyle::visualRect(direction, area, g).topLeft(),
                                 QSize(qMin(widths[k], w->maximumWidth()), w->height())));
        }
    }
};

} // namespace

KRbQuickToolbar::KRbQuickToolbar(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QuickToolbarRow(this)) {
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
    // Room for the first item at its minimum: the others can move out of the way.
    const QMargins margins = m_layout->contentsMargins();
    int first = 0;
    for (int i = 0; i < m_layout->count(); ++i) {
        QLayoutItem* item = m_layout->itemAt(i);
        if (item->widget() && !item->isEmpty()) {
            first = minimumWidthOf(item->widget());
            break;
        }
    }
    return QSize(margins.left() + first + margins.right(), m_layout->minimumSize().height());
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
