#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVector>

class QWidget;

namespace zizuredarazar {

class KCABackdropOverlay;

// Renders the backdrops of the transfer overlays once per window and turn of
// the event loop: a window repainted with a thousand animating buttons is
// rendered beneath their overlays once, not a thousand times. GUI thread only.
class KCABackdropScheduler : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(KCABackdropScheduler)
public:
    static KCABackdropScheduler* instance();

    // After the paint under way: a render from inside a paint would paint the
    // window within its own paint.
    void refreshSoon(KCABackdropOverlay* overlay);
    // At once, these overlays only (a transfer that starts shows its first
    // picture on the right backdrop).
    void refreshNow(const QVector<KCABackdropOverlay*>& overlays);
    bool isPending(const KCABackdropOverlay* overlay) const;

    // Test seam: the window renders made so far.
    static int rendersForTesting();

private:
    KCABackdropScheduler();
    ~KCABackdropScheduler() override;

    struct Pending {
        QPointer<QWidget> widget;
        KCABackdropOverlay* overlay = nullptr;
    };

    void refreshPending();
    void refresh(const QVector<Pending>& overlays);

    QVector<Pending> pending;
    QHash<const KCABackdropOverlay*, int> pendingIndex;
    bool posted = false;
    int renders = 0;
};

} // namespace zizuredarazar
