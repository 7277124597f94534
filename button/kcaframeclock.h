#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVector>

#include <functional>

class QWidget;

namespace zizuredarazar {

// One timer for every transfer overlay of the process, as Qt's animations
// share one per thread: overlays of the same period step on the same beat, so
// that twenty animating windows wake the host no more often than one, and
// their repaints fall into one turn of the event loop. An overlay whose window
// is hidden or minimised stands still and goes on from the same picture when
// shown; with nothing to step the timer stands. GUI thread only.
class KCAFrameClock : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(KCAFrameClock)
public:
    static KCAFrameClock* instance();

    // Steps the overlay on every beat of periodMs while it is shown: `step`
    // moves it on and tells in how many beats it steps next (1 or more). An
    // overlay that runs already keeps its place in its stroke.
    using Step = std::function<int()>;
    void start(QWidget* overlay, int periodMs, Step step);
    void stop(QWidget* overlay);
    bool isStepping(const QWidget* overlay) const;

    // An overlay or its window was shown: the timer goes again if it stood
    // for want of a shown overlay.
    void wake();

    // Test seams: whether the timer runs, how many overlays it steps, the wait
    // of an overlay until its next step, one beat of a period as if due.
    static bool isRunning();
    static int overlayCount();
    int waitMsForTesting(const QWidget* overlay) const;
    void beatForTesting(int periodMs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KCAFrameClock();
    ~KCAFrameClock() override;

    struct Overlay {
        QPointer<QWidget> widget;
        const QWidget* key = nullptr;
        Step step;
        int beatsLeft = 1;
    };
    struct Track {
        qint64 nextBeat = 0; // on `elapsed`
        QVector<Overlay> overlays;
    };

    static bool isShown(const QWidget* overlay);
    const Overlay* find(const QWidget* overlay, int* periodMs = nullptr) const;
    void onTimeout();
    void beat(Track& track);
    void dropStopped(Track& track);
    bool anyShown() const;
    void standUntilShown();
    void rearm();

    QMap<int, Track> tracks; // by period
    QElapsedTimer elapsed;
    QTimer timer;
    bool beating = false;
    // The windows watched while every overlay stands hidden.
    QList<QPointer<QWidget>> watchedWindows;
};

} // namespace zizuredarazar
