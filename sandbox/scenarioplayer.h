#pragma once

#include "scenario.h"

#include <QObject>
#include <QStringList>
#include <QtGlobal>

class QWidget;
class SandboxHost;

// Plays a scenario against the module through the notification interface, as
// the host's cloud service would: with its waits, from the GUI thread or from
// a worker thread, with clicks, resizes and screenshots in between.
class ScenarioPlayer : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(ScenarioPlayer)
public:
    ScenarioPlayer(SandboxHost* host, const QList<ScenarioStep>& steps, const QString& outputDir,
                   QObject* parent = nullptr);

    void start();
    // Time scale: 0.5 plays twice as fast.
    void setSpeed(double factor) { m_speed = factor; }

    QStringList screenshots() const { return m_screenshots; }
    QStringList failures() const { return m_failures; }
    int stepsPlayed() const { return m_played; }

signals:
    void finished();
    void stepPlayed(const QString& description);

private:
    void playNext();
    void play(const ScenarioStep& step);
    void push(const ScenarioStep& step);
    void click(const ScenarioStep& step);
    void resize(const ScenarioStep& step);
    void screenshot(const ScenarioStep& step);
    static void writeVolatileArea(const QString& file, QWidget* window, QWidget* button,
                                  qreal ratio);
    void setCloudData(const ScenarioStep& step);
    QString pathOf(const ScenarioStep& step) const;

    SandboxHost* m_host;
    QList<ScenarioStep> m_steps;
    QString m_outputDir;
    int m_next = 0;
    int m_played = 0;
    int m_pendingWaitMs = 0;
    double m_speed = 1.0;
    QStringList m_screenshots;
    QStringList m_failures;
};
