#pragma once

#include "klitewidget.h"

class QToolButton;

// A frameless container window with an optional close button.
class HOST_EXPORT KLiteWidgetContainerWindow : public KLiteWidget
{
    Q_OBJECT
public:
    explicit KLiteWidgetContainerWindow(QWidget* parent = nullptr,
                                        Qt::WindowFlags flags = Qt::WindowFlags());
    ~KLiteWidgetContainerWindow() override;

    void setDefaultCloseBtnVisible(bool visible);
    QToolButton* closeButton() const;

private:
    QToolButton* m_closeButton = nullptr;
};
