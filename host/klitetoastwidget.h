#pragma once

#include "klitewidgetcontainerwindow.h"

class QLabel;
class QTimer;
class QStyle;

// A transient notice over a window: shows up, stays, then closes itself.
class HOST_EXPORT KLiteToastWidget : public KLiteWidgetContainerWindow
{
    Q_OBJECT
public:
    enum MessageType { Information = 0, Success = 1, Warning = 2, Error = 3 };
    enum IconType { NoIcon = 0, InfoIcon = 1, WarningIcon = 2, ErrorIcon = 3 };

    KLiteToastWidget(QWidget* parent, Qt::WindowFlags flags, QStyle* style);
    ~KLiteToastWidget() override;

    void setShowUpDuration(int ms);
    void setShowStayDuration(int ms);
    void setMessageType(MessageType type);
    void setIconType(IconType type);
    void setText(const QString& text);
    void setFlowAnchorWidget(bool flow);
    void show(QWidget* anchor, Qt::Alignment alignment);

    QString text() const;
    MessageType messageType() const;
    IconType iconType() const;
    int showUpDuration() const;
    int showStayDuration() const;

private:
    QLabel* m_icon = nullptr;
    QLabel* m_label = nullptr;
    QTimer* m_stayTimer = nullptr;
    MessageType m_messageType = Information;
    IconType m_iconType = NoIcon;
    int m_showUp = 0;
    int m_stay = 3000;
    bool m_flow = true;
};
