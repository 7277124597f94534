#pragma once

#include <QObject>
#include <QSet>
#include <QString>

// What the sandbox host saw of the module: the summary of a headless run and
// the live view of the control dock both read it.
class HostEvents : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(HostEvents)
public:
    explicit HostEvents(QObject* parent = nullptr);

    void stateShown(const QString& window, const QString& text);
    void toastShown(const QString& text);
    void clicked(const QString& window);
    void hostCall(const QString& line);

    int statesShown() const { return m_statesShown; }
    QSet<QString> distinctTexts() const { return m_texts; }
    int toasts() const { return m_toasts; }
    int clicks() const { return m_clicks; }

signals:
    void line(const QString& text);

private:
    int m_statesShown = 0;
    int m_toasts = 0;
    int m_clicks = 0;
    QSet<QString> m_texts;
};
