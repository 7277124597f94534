#pragma once

#include "klitewidget.h"

#include <QPointer>

class QHBoxLayout;
class QToolButton;

// A frameless container window with an optional close button at its top
// trailing corner; the close button closes the window. Its cross is drawn in
// the window's text colour, at least 3:1 against the window's background.
class HOST_EXPORT KLiteWidgetContainerWindow : public KLiteWidget {
    Q_OBJECT
public:
    explicit KLiteWidgetContainerWindow(QWidget* parent = nullptr,
                                        Qt::WindowFlags flags = Qt::WindowFlags());
    ~KLiteWidgetContainerWindow() override;

    void setDefaultCloseBtnVisible(bool visible);
    QToolButton* closeButton() const;

    // Puts w in the window, in place of (and deleting) the previous content.
    void setContentWidget(QWidget* w);
    QWidget* contentWidget() const;

protected:
    bool event(QEvent* e) override;

private:
    Q_DISABLE_COPY(KLiteWidgetContainerWindow)

    void updateCloseIcon();

    QHBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_content;
    QToolButton* m_closeButton = nullptr;
};
