#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QSet>

class QCheckBox;
class QComboBox;
class QFile;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class SandboxHost;

// The tester's desk: push any state by hand to a window's document, choose the
// style switches for the next start, and watch the module's log lines and
// telemetry events as they come.
class ControlWindow : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY(ControlWindow)
public:
    // recordPath: where pushes made here are written as scenario lines (may be empty).
    ControlWindow(SandboxHost* host, const QString& switchesPath, const QString& recordPath,
                  QWidget* parent = nullptr);
    ~ControlWindow() override;

    void refreshWindows();

private:
    QWidget* makePushForm();
    QWidget* makeSwitchesForm();
    void push();
    void saveSwitches();
    void pollJournals();
    void appendLine(const QString& text);
    void record(const QString& call, const QJsonObject& args);
    qint64 pauseSinceLastRecord() const;

    SandboxHost* m_host;
    QString m_switchesPath;
    QFile* m_record = nullptr;
    QSet<QString> m_recordedWindows;
    QElapsedTimer m_sinceLastRecord;
    QComboBox* m_window = nullptr;
    QSpinBox* m_assist = nullptr;
    QSpinBox* m_major = nullptr;
    QSpinBox* m_minor = nullptr;
    QSpinBox* m_lockType = nullptr;
    QCheckBox* m_isNew = nullptr;
    QCheckBox* m_isDirty = nullptr;
    QLineEdit* m_historyId = nullptr;
    QLineEdit* m_fileId = nullptr;
    QLineEdit* m_cloudTime = nullptr;
    QCheckBox* m_worker = nullptr;
    QList<QPair<QString, QCheckBox*>> m_switches;
    QPlainTextEdit* m_log = nullptr;
    int m_logSeen = 0;
    int m_dcSeen = 0;
};
