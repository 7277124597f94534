#pragma once

#include "hostplatform_global.h"

#include <QWidget>

class QHBoxLayout;

// The document window's quick toolbar: lays its buttons out in a row and
// negotiates space with them when its width changes.
class HOST_EXPORT KRbQuickToolbar : public QWidget
{
    Q_OBJECT
public:
    explicit KRbQuickToolbar(QWidget* parent = nullptr);
    ~KRbQuickToolbar() override;

    void addButton(QWidget* button);
    int spaceLevel() const;
    // 0 roomy, 1 tight, 2 crowded, from the width wanted and the width given.
    static int spaceLevelFor(int wanted, int available);

signals:
    void spaceLevelChanged(int level);
    void contentRefreshed();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void negotiateSpace();
    void relayout();

    QHBoxLayout* m_layout = nullptr;
    int m_spaceLevel = 0;
};
