#pragma once

#include <QPointer>

class QWidget;

namespace zizuredarazar {

class KCADynamicOptimizedWidget;
class KCADynamicWidget;

// The symbols a button lays over its icon while a file goes up or down: the
// arrow, or in the 2024 look the rotating symbol. They step on the frame
// clock and paint the button's look beneath them, so a tick repaints no
// button; their backdrops are rendered with the other overlays of the window.
class KCATransferOverlays {
    Q_DISABLE_COPY(KCATransferOverlays)
public:
    // The overlays are children of button, which outlives this.
    explicit KCATransferOverlays(QWidget* button);

    // Shows the overlay of a display type (none but for a transfer).
    void show(int type, bool textHidden);
    // Whether type goes on with the transfer the overlays show for shownType.
    bool continuesRunning(int type, int shownType) const;
    void placeOnIcon();
    // After a paint of the button: what lies under a shown overlay may have
    // changed with it.
    void scheduleBackdropRefresh();

    KCADynamicWidget* arrow() const;
    KCADynamicOptimizedWidget* rotate() const;

private:
    void showArrow(int type, bool textHidden);
    void showRotating(bool animating, bool textHidden);
    void refreshBackdropsNow();

    QWidget* const button;
    QPointer<KCADynamicWidget> arrowWidget;
    QPointer<KCADynamicOptimizedWidget> rotateWidget;
};

} // namespace zizuredarazar
