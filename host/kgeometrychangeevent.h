#pragma once

#include <QEvent>
#include <QRect>

// Host event 253: a window's geometry is about to change, with the geometry
// before and after the change.
class KGeometryChangeEvent : public QEvent {
public:
    static constexpr QEvent::Type EventType = QEvent::Type(253);

    KGeometryChangeEvent(const QRect& oldRect, const QRect& newRect)
        : QEvent(EventType)
        , m_oldRect(oldRect)
        , m_newRect(newRect) {}

    const QRect& oldRect() const { return m_oldRect; }
    const QRect& newRect() const { return m_newRect; }

private:
    QRect m_oldRect;
    QRect m_newRect;
};
