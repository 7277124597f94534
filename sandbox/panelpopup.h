#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;

// The small panel the host opens next to the button for a click.
class PanelPopup : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY(PanelPopup)
public:
    PanelPopup(QWidget* anchor, int panelType, const QString& content, const QString& filePath,
               const QString& body);

    // What the panel shows, as its window (and screen readers) call it.
    static QString panelName(int panelType, const QString& content);

    int panelType() const { return m_panelType; }
    QString filePath() const { return m_filePath; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    int m_panelType;
    QString m_filePath;
};
