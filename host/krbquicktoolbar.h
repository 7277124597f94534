#pragma once

#include "hostplatform_global.h"

#include <QWidget>

class QHBoxLayout;
class KRbVarientLengthToolButton;

// The document window's quick toolbar: lays its buttons out in a row and
// negotiates space with them when its width changes.
class HOST_EXPORT KRbQuickToolbar : public QWidget {
    Q_OBJECT
public:
    explicit KRbQuickToolbar(QWidget* parent = nullptr);
    ~KRbQuickToolbar() override;

    void addButton(QWidget* button);
    int spaceLevel() const;

    // 0 roomy: the buttons' preferred widths fit; 1 tight: only their minimum
    // widths fit; 2 crowded: not even those fit.
    static int spaceLevelFor(int preferredWidth, int minimumWidth, int availableWidth);

    // Widths the row of buttons wants, margins and spacing included.
    int preferredContentWidth() const;
    int minimumContentWidth() const;

    // The toolbar may be narrower than its buttons' widths (the case the space
    // levels describe), down to its first button's minimum; below the sum of
    // the minimum widths the buttons keep theirs, and those that do not fit are
    // moved past the trailing edge, out of view.
    QSize minimumSizeHint() const override;

signals:
    void spaceLevelChanged(int level);
    void contentRefreshed();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    Q_DISABLE_COPY(KRbQuickToolbar)

    QList<KRbVarientLengthToolButton*> variableLengthButtons() const;
    int contentWidth(bool minimum) const;
    void updateSpaceLevel();
    void negotiateSpace();
    void requestButtonSizes();
    void shrinkButtons();
    void expandButtons();
    void relayout();

    QHBoxLayout* m_layout = nullptr;
    int m_spaceLevel = 0;
};
