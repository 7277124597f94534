/*
 * Runs the step functions of overlay widgets from one single-shot timer, so that overlays with the
 * same period step on a common beat. start() files an overlay under its period in tracks; a
 * timeout runs beat() on the tracks that are due, and rearm() then aims the timer at the earliest
 * next beat. While no overlay is shown the timer rests, and event filters on their windows lead
 * back in through wake().
 */
#include "kcaframeclock.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <iterator>

namespace zizuredarazar {

namespace {

// A beat this near is taken now rather than after another wake-up.
constexpr qint64 EarlyMs = 2;

} // namespace

KCAFrameClock* KCAFrameClock::instance() {
    static KCAFrameClock clock;
    return &clock;
}

KCAFrameClock::KCAFrameClock() {
    timer.setSingleShot(true);
    // Coarse timers may come a few milliseconds early or late to share a
    // wake-up; a stroke's steps are to be even.
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &KCAFrameClock::onTimeout);
    // nextBeat values are milliseconds counted from here.
    elapsed.start();
}

KCAFrameClock::~KCAFrameClock() = default;

void KCAFrameClock::start(QWidget* overlay, int periodMs, Step step) {
    if (!overlay || periodMs <= 0 || !step)
        return;
    int running = 0;
    // Starting again at the same period keeps the running entry with its old step and countdown;
    // the new step is dropped. Another period moves the overlay to another track.
    if (find(overlay, &running) && running == periodMs)
        return;
    stop(overlay);
    Track& track = tracks[periodMs];
    if (track.overlays.isEmpty())
        track.nextBeat = elapsed.elapsed() + periodMs;
    // A later overlay joins the beat already set for the track, so its first step can come sooner
    // than one full period.
    track.overlays.append(Overlay{overlay, overlay, std::move(step), 1});
    wake();
    rearm();
}

void KCAFrameClock::stop(QWidget* overlay) {
    for (Track& track : tracks) {
        for (Overlay& o : track.overlays) {
            if (o.key != overlay)
                continue;
            // Marked during a beat, which walks the list; dropped after it.
            o.key = nullptr;
            o.widget = nullptr;
        }
        if (!beating)
            dropStopped(track);
    }
    if (!beating)
        rearm();
}

bool KCAFrameClock::isStepping(const QWidget* overlay) const {
    return overlay && find(overlay);
}

const KCAFrameClock::Overlay* KCAFrameClock::find(const QWidget* overlay, int* periodMs) const {
    for (auto t = tracks.constBegin(); t != tracks.constEnd(); ++t) {
        for (const Overlay& o : t.value().overlays) {
            if (o.key == overlay && o.widget) {
                if (periodMs)
                    *periodMs = t.key();
                return &o;
            }
        }
    }
    return nullptr;
}

// Qt still reports widgets in a minimised window as visible, hence the second test. The overlay
// must not be null.
bool KCAFrameClock::isShown(const QWidget* overlay) {
    const QWidget* window = overlay->window();
    return overlay->isVisible() && !window->isMinimized();
}

void KCAFrameClock::onTimeout() {
    const qint64 now = elapsed.elapsed();
    for (auto t = tracks.begin(); t != tracks.end(); ++t) {
        Track& track = t.value();
        if (track.nextBeat > now + EarlyMs)
            continue;
        beat(track);
        // Beats missed while the host was busy are not made up.
        const int period = t.key();
        // Moves on by whole periods, so lateness does not shift the rhythm. With period 40,
        // nextBeat 1000 and now 1095, 97 / 40 + 1 gives 3 periods and the next beat is 1120.
        track.nextBeat += period * ((now + EarlyMs - track.nextBeat) / period + 1);
    }
    rearm();
}

void KCAFrameClock::beat(Track& track) {
    beating = true;
    // By index: a step may start other overlays.
    for (int i = 0; i < track.overlays.size(); ++i) {
        Overlay& o = track.overlays[i];
        if (!o.widget || !isShown(o.widget))
            continue;
        // A hidden overlay does not get here, so its countdown stands still until it is shown.
        if (--o.beatsLeft > 0)
            continue;
        // Copied because the step may append to this list, which can move the entries and the
        // function being run.
        const Step step = o.step;
        const int next = step();
        Overlay& after = track.overlays[i];
        // The step's result is the number of beats until its next call; 3 skips two beats, and
        // zero or less counts as 1.
        after.beatsLeft = qMax(1, next);
    }
    beating = false;
    dropStopped(track);
}

void KCAFrameClock::dropStopped(Track& track) {
    track.overlays.erase(std::remove_if(track.overlays.begin(), track.overlays.end(),
                                        [](const Overlay& o) { return !o.widget; }),
                         track.overlays.end());
}

bool KCAFrameClock::anyShown() const {
    for (const Track& track : tracks) {
        for (const Overlay& o : track.overlays) {
            if (o.widget && isShown(o.widget))
                return true;
        }
    }
    return false;
}

void KCAFrameClock::rearm() {
    for (auto t = tracks.begin(); t != tracks.end();) {
        dropStopped(t.value());
        t = t.value().overlays.isEmpty() ? tracks.erase(t) : std::next(t);
    }
    if (tracks.isEmpty()) {
        timer.stop();
        return;
    }
    if (!anyShown()) {
        standUntilShown();
        return;
    }
    qint64 next = tracks.first().nextBeat;
    for (const Track& track : qAsConst(tracks))
        next = qMin(next, track.nextBeat);
    // nextBeat is a point in time, so rearming early does not put a beat off. One already past
    // gives a wait of 0.
    timer.start(int(qMax<qint64>(0, next - elapsed.elapsed())));
}

// Hidden overlays hear of their window's showing through their own show
// event; a window restored from minimised tells only itself.
void KCAFrameClock::standUntilShown() {
    timer.stop();
    for (const Track& track : qAsConst(tracks)) {
        for (const Overlay& o : track.overlays) {
            if (!o.widget)
                continue;
            QWidget* window = o.widget->window();
            if (watchedWindows.contains(window))
                continue;
            window->installEventFilter(this);
            watchedWindows.append(window);
        }
    }
}

void KCAFrameClock::wake() {
    // Several queued calls do no harm: the first starts the timer and the others return here.
    if (timer.isActive() || tracks.isEmpty() || !anyShown())
        return;
    for (const QPointer<QWidget>& window : qAsConst(watchedWindows)) {
        if (window)
            window->removeEventFilter(this);
    }
    watchedWindows.clear();
    // In step again from the next beat, with the picture each overlay had.
    const qint64 now = elapsed.elapsed();
    // Beats set before the rest are long past and would fire at once.
    for (auto t = tracks.begin(); t != tracks.end(); ++t)
        t.value().nextBeat = now + t.key();
    rearm();
}

bool KCAFrameClock::eventFilter(QObject* watched, QEvent* event) {
    // Queued because a filter runs before the window handles the event itself; wake() checks
    // visibility afterwards.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange)
        QMetaObject::invokeMethod(this, &KCAFrameClock::wake, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

bool KCAFrameClock::isRunning() {
    return instance()->timer.isActive();
}

// Hidden overlays count too, so this can be above zero while isRunning() is false.
int KCAFrameClock::overlayCount() {
    int count = 0;
    for (const Track& track : qAsConst(instance()->tracks)) {
        for (const Overlay& o : track.overlays)
            count += o.widget ? 1 : 0;
    }
    return count;
}

int KCAFrameClock::waitMsForTesting(const QWidget* overlay) const {
    int period = 0;
    const Overlay* o = find(overlay, &period);
    // Whole beats times the period, such as 3 * 40 = 120, not the time left on the timer.
    return o ? o->beatsLeft * period : 0;
}

void KCAFrameClock::beatForTesting(int periodMs) {
    const auto t = tracks.find(periodMs);
    if (t != tracks.end())
        beat(t.value());
    rearm();
}

} // namespace zizuredarazar
