#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// One host call or player step of a scenario file (JSON Lines).
struct ScenarioStep {
    int line = 0;
    QString call;
    QJsonObject args;
};

// Scenario files: one JSON object per line, blank lines and lines starting
// with "#" or "//" ignored. Every step names its call:
//   openWindow          window, path
//   updateStateMgrInfo  window, [path], itemInfo, state, [extra], [thread]
//   updateCloudState    window|path, cloudState, [extra], [thread]
//   updateModifyInfo    window|path, cloudState, modifyInfo, [extra], [thread]
//   updateLockInfo      window|path, cloudState, lockInfo, [extra], [thread]
//   removeStateMgrInfo  window|path
//   setCloudData        [useVersionPanel], [fileId, locked]
//   wait                ms (a whole number, at most maxWaitMs)
//   click               window
//   resize              window, width, height (whole numbers, 1 to maxWindowSide)
//   screenshot          name, [window], [expectText]
// "thread" is "gui" (default) or "worker": a worker pushes from its own thread.
// Strings "@now", "@today hh:mm" and "@daysago N" become the decimal seconds since
// 1970 of that local time, for "newCloudVersionTime". A window is opened on
// one document for the whole story.
class Scenario {
public:
    // A day: the longest pause a story makes, before the speed factor.
    static constexpr int maxWaitMs = 86400000;
    // Wider or taller than any screen a window is tried on.
    static constexpr int maxWindowSide = 16384;
    static constexpr int maxFileBytes = 16 * 1024 * 1024;

    // False with "line N: what is wrong" in *error.
    static bool parse(const QByteArray& text, QList<ScenarioStep>* steps, QString* error);
    static bool load(const QString& path, QList<ScenarioStep>* steps, QString* error);

    // The scenario line that would replay a step.
    static QByteArray toLine(const QString& call, const QJsonObject& args);

    static QJsonValue resolveTimes(const QJsonValue& value);
};
