#pragma once

#include "klitewidgetcontainerwindow.h"

#include <QPointer>

class QLabel;
class QPropertyAnimation;
class QTimer;
class QStyle;

// A transient notice over a window: fades in over the show-up duration, stays
// for the stay duration, then closes itself (and is deleted when the caller set
// Qt::WA_DeleteOnClose). A stay duration of zero or less keeps it until closed.
class HOST_EXPORT KLiteToastWidget : public KLiteWidgetContainerWindow {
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
    // True: the toast keeps its place on the anchor while the anchor moves or resizes.
    void setFlowAnchorWidget(bool flow);
    // Shows the toast aligned inside the anchor (the parent when anchor is null).
    void show(QWidget* anchor, Qt::Alignment alignment);

    QString text() const;
    MessageType messageType() const;
    IconType iconType() const;
    int showUpDuration() const;
    int showStayDuration() const;
    bool flowAnchorWidget() const;
    // The colour of the panel's border: the message type's hue, taken from the
    // palette for information and brought to at least 3:1 against the panel.
    QColor accentColor() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    Q_DISABLE_COPY(KLiteToastWidget)

    void updateIcon();
    void followAnchor(QWidget* anchor);
    void followFrame();
    void placeOnAnchor();
    void fitText();
    void keepInFrame();
    void startShowUp();
    void startStay();
    qreal cornerRadius() const;

    QLabel* m_icon = nullptr;
    QLabel* m_label = nullptr;
    QTimer* m_stayTimer = nullptr;
    QPropertyAnimation* m_fade = nullptr;
    QPointer<QWidget> m_anchor;
    // The window the toast shows over: it never grows past it.
    QPointer<QWidget> m_frame;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    MessageType m_messageType = Information;
    IconType m_iconType = NoIcon;
    int m_showUp = 0;
    int m_stay = 3000;
    bool m_flow = true;
};
