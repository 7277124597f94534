#pragma once

#include "hostplatform_global.h"

#include <QToolButton>

class KStyleOptionToolButton;

// Host shell tool button. Style 1 shows the icon only, 3 icon and text. Its
// accessible name is its text in every style, and Qt announces each change of
// the text to assistive technology.
class HOST_EXPORT KToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit KToolButton(QWidget* parent = nullptr);
    ~KToolButton() override;

    // Styles other than 1 and 3 are unknown to the host and leave the button as it is.
    void setButtonStyle(int style);
    int buttonStyle() const;

signals:
    void LButtonClicked();

protected:
    using QToolButton::initStyleOption;
    // Also fills the host style's members from the button: a flat look for an
    // auto-raised button, arrow and menu hints for an arrow or a menu.
    void initStyleOption(KStyleOptionToolButton* option) const;

    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    Q_DISABLE_COPY(KToolButton)

    int m_buttonStyle = 0;
};
