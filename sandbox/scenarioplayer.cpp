/*
 * Plays a parsed story against the host, one step per turn of the event loop. start() arms a
 * timer, playNext() takes the next step, lets play() pick its handler and arms the timer again,
 * until no steps are left and finished() is emitted. A step that cannot be done adds a line to
 * m_failures and the story goes on, so the outcome has to be read from the failures and not from
 * finished() alone. Handlers find windows by name through the host, so openWindow has to come
 * before the steps that use the window.
 */
#include "scenarioplayer.h"

#include "documentwindow.h"
#include "hostevents.h"
#include "pngfile.h"
#include "sandboxclouddatacontrol.h"
#include "sandboxhost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QtMath>
#include <thread>

ScenarioPlayer::ScenarioPlayer(SandboxHost* host, const QList<ScenarioStep>& steps,
                               const QString& outputDir, QObject* parent)
    : QObject(parent)
    , m_host(host)
    , m_steps(steps)
    , m_outputDir(outputDir) {}

void ScenarioPlayer::start() {
    // Rewinds the position only; the first step runs from the event loop, after start() has
    // returned.
    m_next = 0;
    QTimer::singleShot(0, this, &ScenarioPlayer::playNext);
}

void ScenarioPlayer::playNext() {
    if (m_next >= m_steps.size()) {
        emit finished();
        return;
    }
    // The position moves on before the step is played. The timer for the next step is armed only
    // after play() returns, so events processed inside a step do not start the following one.
    const ScenarioStep step = m_steps.at(m_next++);
    // Only "wait" sets this. Without the reset, one wait would delay each step after it as well.
    m_pendingWaitMs = 0;
    play(step);
    ++m_played;
    // The next step goes through the event loop, so a push a worker posted
    // is delivered before the next one from the GUI thread.
    // A day at most: a huge --speed must not overflow the timer's interval.
    const double delayMs = qBound(0.0, m_pendingWaitMs * m_speed, 86400000.0);
    QTimer::singleShot(int(delayMs), this, &ScenarioPlayer::playNext);
}

void ScenarioPlayer::play(const ScenarioStep& step) {
    const QString& c = step.call;
    emit stepPlayed(QStringLiteral("line %1: %2").arg(step.line).arg(c));
    if (c == QLatin1String("openWindow")) {
        DocumentWindow* w = m_host->openWindow(step.args.value(QStringLiteral("window")).toString(),
                                               step.args.value(QStringLiteral("path")).toString());
        w->show();
    } else if (c == QLatin1String("wait")) {
        m_pendingWaitMs = step.args.value(QStringLiteral("ms")).toInt();
    } else if (c == QLatin1String("click")) {
        click(step);
    } else if (c == QLatin1String("resize")) {
        resize(step);
    } else if (c == QLatin1String("screenshot")) {
        screenshot(step);
    } else if (c == QLatin1String("setCloudData")) {
        setCloudData(step);
    } else {
        // Whatever is not named above is taken for a notification, so a new kind of step needs its
        // own branch before this one.
        push(step);
    }
}

// An explicit "path" wins over the window's document; the result is empty if neither gives one.
QString ScenarioPlayer::pathOf(const ScenarioStep& step) const {
    const QString path = step.args.value(QStringLiteral("path")).toString();
    if (!path.isEmpty())
        return path;
    DocumentWindow* w = m_host->window(step.args.value(QStringLiteral("window")).toString());
    return w ? w->filePath() : QString();
}

void ScenarioPlayer::push(const ScenarioStep& step) {
    zizuredarazar::IKCANotifyReceiverProxy* receiver = m_host->receiver();
    if (!receiver) {
        m_failures << QStringLiteral("line %1: no notification interface").arg(step.line);
        return;
    }
    const QJsonObject a = step.args;
    const QString path = pathOf(step);
    if (path.isEmpty()) {
        m_failures << QStringLiteral("line %1: no window \"%2\" and no path to push to")
                          .arg(step.line)
                          .arg(a.value(QStringLiteral("window")).toString());
        return;
    }
    const QString call = step.call;
    // Only updateStateMgrInfo is tied to a button; the other notifications are addressed by path
    // alone, so they can go to a document without an open window.
    QObject* related = nullptr;
    if (call == QLatin1String("updateStateMgrInfo")) {
        DocumentWindow* w = m_host->window(a.value(QStringLiteral("window")).toString());
        related = w ? w->moduleButton() : nullptr;
        if (!related) {
            m_failures << QStringLiteral("line %1: window \"%2\" has no module button")
                              .arg(step.line)
                              .arg(a.value(QStringLiteral("window")).toString());
            return;
        }
    }
    // Captures by value, so the same closure can run here or on a worker thread without sharing
    // the step's data.
    auto send = [receiver, a, path, call, related] {
        const QJsonObject extra = a.value(QStringLiteral("extra")).toObject();
        const QJsonObject cloudState = a.value(QStringLiteral("cloudState")).toObject();
        if (call == QLatin1String("updateStateMgrInfo"))
            receiver->updateStateMgrInfo(related, path,
                                         a.value(QStringLiteral("itemInfo")).toObject(),
                                         a.value(QStringLiteral("state")).toObject(), extra);
        else if (call == QLatin1String("updateCloudState"))
            receiver->updateCloudState(path, cloudState, extra);
        else if (call == QLatin1String("updateModifyInfo"))
            receiver->updateModifyInfo(path, cloudState,
                                       a.value(QStringLiteral("modifyInfo")).toObject(), extra);
        else if (call == QLatin1String("updateLockInfo"))
            receiver->updateLockInfo(path, cloudState,
                                     a.value(QStringLiteral("lockInfo")).toObject(), extra);
        else if (call == QLatin1String("removeStateMgrInfo"))
            receiver->removeStateMgrInfo(path);
    };
    if (a.value(QStringLiteral("thread")).toString() == QLatin1String("worker")) {
        // As the host's cloud service does: the call posts to the GUI thread
        // and returns at once.
        std::thread worker(send);
        // The GUI thread stands still until the worker's call returns. A receiver that waited for
        // the GUI thread inside that call would therefore deadlock; it has to post its work, which
        // is delivered once this step is over.
        worker.join();
    } else {
        send();
    }
    // Logged after the call, so anything the host logs during a direct push stands before this
    // entry.
    m_host->events()->hostCall(
        QStringLiteral("push %1 %2%3")
            .arg(call, path,
                 a.value(QStringLiteral("thread")).toString() == QLatin1String("worker")
                     ? QStringLiteral(" (worker thread)")
                     : QString()));
}

void ScenarioPlayer::click(const ScenarioStep& step) {
    const QString name = step.args.value(QStringLiteral("window")).toString();
    DocumentWindow* w = m_host->window(name);
    QAbstractButton* button = w ? w->moduleButton() : nullptr;
    if (!button) {
        m_failures << QStringLiteral("line %1: window \"%2\" has no module button")
                          .arg(step.line)
                          .arg(name);
        return;
    }
    // Logged before the events are sent, so the effects of the click follow it in the log.
    m_host->events()->clicked(name);
    const QPointF centre = QRectF(button->rect()).center();
    // Handling the press may destroy the button; the guard then reads null and no release is sent
    // to it.
    QPointer<QAbstractButton> guard(button);
    QMouseEvent press(QEvent::MouseButtonPress, centre, button->mapToGlobal(centre.toPoint()),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    if (!guard)
        return;
    // The button that caused the event is still the left one, but the set of buttons held is now
    // empty, as Qt expects on a release.
    QMouseEvent release(QEvent::MouseButtonRelease, centre, button->mapToGlobal(centre.toPoint()),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &release);
}

void ScenarioPlayer::resize(const ScenarioStep& step) {
    DocumentWindow* w = m_host->window(step.args.value(QStringLiteral("window")).toString());
    if (!w) {
        m_failures << QStringLiteral("line %1: no such window").arg(step.line);
        return;
    }
    w->resize(step.args.value(QStringLiteral("width")).toInt(),
              step.args.value(QStringLiteral("height")).toInt());
}

void ScenarioPlayer::setCloudData(const ScenarioStep& step) {
    SandboxCloudDataControl* data = m_host->cloudData();
    if (step.args.contains(QStringLiteral("useVersionPanel")))
        data->setUseVersionPanel(step.args.value(QStringLiteral("useVersionPanel")).toBool());
    // "locked" counts only together with "fileId"; a step that gives the id alone unlocks it,
    // since a missing value reads as false.
    if (step.args.contains(QStringLiteral("fileId")))
        data->setLocked(step.args.value(QStringLiteral("fileId")).toString(),
                        step.args.value(QStringLiteral("locked")).toBool());
}

// The window as a person sees it: toasts and panels are windows of their own
// over it, so they are painted onto the window's picture where they stand.
static QPixmap grabWithPopups(QWidget* w) {
    QPixmap shot = w->grab();
    QPainter painter(&shot);
    for (QWidget* child : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Only direct children that are visible windows are added, because grab() already paints
        // the ordinary ones. The offset between the two origins in global coordinates places each
        // one, and what reaches beyond the window's edge is cut off.
        if (child->isWindow() && child->isVisible())
            painter.drawPixmap(w->mapFromGlobal(child->mapToGlobal(QPoint(0, 0))), child->grab());
    }
    return shot;
}

void ScenarioPlayer::screenshot(const ScenarioStep& step) {
    const QString name = step.args.value(QStringLiteral("name")).toString();
    QString windowName = step.args.value(QStringLiteral("window")).toString();
    // Without a name this takes the first window in the host's map, which is ordered by name: with
    // "b" opened before "a", it is "a".
    DocumentWindow* w = windowName.isEmpty()
                            ? (m_host->windows().isEmpty() ? nullptr : m_host->windows().first())
                            : m_host->window(windowName);
    if (!w) {
        m_failures << QStringLiteral("line %1: screenshot \"%2\": no such window")
                          .arg(step.line)
                          .arg(name);
        return;
    }
    // Delivers posted notifications and pending repaints first, so that text and picture show the
    // state after the previous steps.
    QApplication::processEvents();
    QAbstractButton* button = w->moduleButton();
    const QString shown = button ? button->text() : QString();
    if (step.args.contains(QStringLiteral("expectText"))) {
        const QString expected = step.args.value(QStringLiteral("expectText")).toString();
        // A mismatch is noted, but the picture is still written, which helps to see what was shown
        // instead.
        if (shown != expected)
            m_failures
                << QStringLiteral(
                       "line %1: screenshot \"%2\": the button shows \"%3\", expected \"%4\"")
                       .arg(step.line)
                       .arg(name, shown, expected);
    }
    // Without an output folder the step still checks its text, as the comparison has been made by
    // now.
    if (m_outputDir.isEmpty())
        return;
    const QString file = QDir(m_outputDir).filePath(name + QStringLiteral(".png"));
    const QPixmap shot = grabWithPopups(w);
    QString reason;
    if (PngFile::save(shot.toImage(), file, &reason))
        m_screenshots << file;
    else
        m_failures
            << QStringLiteral("line %1: cannot write %2: %3").arg(step.line).arg(file, reason);
    if (step.args.value(QStringLiteral("animated")).toBool() && button)
        writeVolatileArea(QDir(m_outputDir).filePath(name + QStringLiteral(".volatile")), w, button,
                          shot.devicePixelRatio());
}

// Where a running animation stands at the moment of the picture depends on
// the machine's timing: the picture comparison leaves the button's rectangle
// (in the picture's pixels) out.
void ScenarioPlayer::writeVolatileArea(const QString& file, QWidget* window, QWidget* button,
                                       qreal ratio) {
    // Rounds outwards, so that pixels only partly covered by the button are left out too. At a
    // ratio of 1.5, a button at x 10 with width 25 covers 15 to 52.5: the left edge becomes 15,
    // the last pixel ceil(52.5) - 1 = 52, and the width 38. The + 1 and - 1 are there because
    // QRect's right() and bottom() name the last pixel inside, not the edge after it.
    const QRect logical(button->mapTo(window, QPoint(0, 0)), button->size());
    const QRect area(QPoint(qFloor(logical.left() * ratio), qFloor(logical.top() * ratio)),
                     QPoint(qCeil((logical.right() + 1) * ratio) - 1,
                            qCeil((logical.bottom() + 1) * ratio) - 1));
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(QStringLiteral("%1 %2 %3 %4\n")
                    .arg(area.x())
                    .arg(area.y())
                    .arg(area.width())
                    .arg(area.height())
                    .toLatin1());
}
