#pragma once

#include "hostplatform_global.h"

#include <QToolButton>

// Host shell tool button. Style 1 shows the icon only, 3 icon and text.
class HOST_EXPORT KToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit KToolButton(QWidget* parent = nullptr);
    ~KToolButton() override;

    void setButtonStyle(int style);
    int buttonStyle() const;

signals:
    void LButtonClicked();

protected:
    bool event(QEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int m_buttonStyle = 0;
};
