/*
 * Counts the states, toasts and clicks reported to it and passes each report on as one
 * time-stamped line signal. A text shown twice adds two to the states count but one entry to
 * m_texts; host calls are not counted.
 */
#include "hostevents.h"

#include <QTime>

HostEvents::HostEvents(QObject* parent)
    : QObject(parent) {}

static QString stamped(const QString& text) {
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz ")) + text;
}

void HostEvents::stateShown(const QString& window, const QString& text) {
    ++m_statesShown;
    m_texts.insert(text);
    emit line(stamped(QStringLiteral("[%1] shows \"%2\"").arg(window, text)));
}

void HostEvents::toastShown(const QString& text) {
    ++m_toasts;
    emit line(stamped(QStringLiteral("toast: %1").arg(text)));
}

void HostEvents::clicked(const QString& window) {
    ++m_clicks;
    emit line(stamped(QStringLiteral("[%1] click").arg(window)));
}

void HostEvents::hostCall(const QString& text) {
    emit line(stamped(text));
}
