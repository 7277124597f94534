/*
 * Collects requests for new backdrops and answers them in batches grouped by window. refreshSoon
 * files a request in pending, with pendingIndex mapping the overlay's address to its slot, and
 * posts one queued call to refreshPending. refreshNow bypasses the queue and withdraws what its
 * overlays had waiting there. Both paths end in refresh, which renders and hands the pictures out.
 */
#include "kcabackdropscheduler.h"

#include "button/kcabackdropoverlay.h"
#include "button/overlaypainting_p.h"

#include <QPixmap>
#include <QWidget>

namespace zizuredarazar {

KCABackdropScheduler* KCABackdropScheduler::instance() {
    static KCABackdropScheduler scheduler;
    return &scheduler;
}

KCABackdropScheduler::KCABackdropScheduler() = default;
KCABackdropScheduler::~KCABackdropScheduler() = default;

void KCABackdropScheduler::refreshSoon(KCABackdropOverlay* overlay) {
    if (!overlay)
        return;
    const auto found = pendingIndex.constFind(overlay);
    if (found != pendingIndex.constEnd()) {
        // Another overlay may live at the address of one deleted meanwhile.
        Pending& p = pending[found.value()];
        p.widget = overlay->overlayWidget();
        p.overlay = overlay;
        return;
    }
    // The index is the slot about to be filled, so insert must come before append.
    pendingIndex.insert(overlay, pending.size());
    pending.append(Pending{overlay->overlayWidget(), overlay});
    if (posted)
        return;
    posted = true;
    QMetaObject::invokeMethod(this, &KCABackdropScheduler::refreshPending, Qt::QueuedConnection);
}

void KCABackdropScheduler::refreshNow(const QVector<KCABackdropOverlay*>& overlays) {
    QVector<Pending> now;
    for (KCABackdropOverlay* overlay : overlays) {
        if (!overlay)
            continue;
        const auto found = pendingIndex.find(overlay);
        if (found != pendingIndex.end()) {
            // The slot is blanked, not removed, so that the indexes of later entries stay right:
            // with A, B, C waiting, taking B out leaves C at 2. refresh skips the blank.
            pending[found.value()].overlay = nullptr;
            pendingIndex.erase(found);
        }
        now.append(Pending{overlay->overlayWidget(), overlay});
    }
    refresh(now);
}

bool KCABackdropScheduler::isPending(const KCABackdropOverlay* overlay) const {
    return overlay && pendingIndex.contains(overlay);
}

int KCABackdropScheduler::rendersForTesting() {
    return instance()->renders;
}

void KCABackdropScheduler::refreshPending() {
    posted = false;
    // The queue is emptied before rendering, so a request made during the render starts a new
    // batch with its own queued call.
    const QVector<Pending> due = pending;
    pending.clear();
    pendingIndex.clear();
    refresh(due);
}

// One render per window; an overlay deleted meanwhile (a host may delete a
// button in any of its calls) is passed over.
void KCABackdropScheduler::refresh(const QVector<Pending>& overlays) {
    QVector<QPointer<QWidget>> windows;
    QHash<QWidget*, QVector<Pending>> byWindow;
    for (const Pending& p : overlays) {
        // The guarded widget is looked at first: once it is gone, the raw overlay pointer dangles
        // and must not be followed.
        if (!p.widget || !p.overlay || !p.widget->isVisible())
            continue;
        QWidget* window = p.widget->window();
        if (!byWindow.contains(window))
            windows.append(window);
        byWindow[window].append(p);
    }
    for (const QPointer<QWidget>& window : qAsConst(windows)) {
        if (!window)
            continue;
        QVector<Pending> group = byWindow.value(window);
        QVector<QWidget*> widgets;
        for (const Pending& p : qAsConst(group))
            widgets.append(p.widget);
        ++renders;
        const QVector<QPixmap> looks = overlaypainting::renderBackdrops(window, widgets);
        // Pictures match overlays by position in the group.
        for (int i = 0; i < group.size() && i < looks.size(); ++i) {
            if (group.at(i).widget)
                group.at(i).overlay->setBackdrop(looks.at(i));
        }
    }
}

} // namespace zizuredarazar
