#include "kcatransferoverlays.h"

#include "button/displayinfo.h"
#include "button/kcabackdropscheduler.h"
#include "button/kcadynamicoptimizedwidget.h"
#include "button/kcadynamicwidget.h"
#include "button/overlaypainting_p.h"
#include "frame/featureswitches.h"

#include <QVector>

namespace zizuredarazar {

namespace {

bool isTransferType(int type) {
    return type == DisplayType::Uploading || type == DisplayType::Downloading;
}

} // namespace

KCATransferOverlays::KCATransferOverlays(QWidget* owner)
    : button(owner) {}

KCADynamicWidget* KCATransferOverlays::arrow() const {
    return arrowWidget;
}

KCADynamicOptimizedWidget* KCATransferOverlays::rotate() const {
    return rotateWidget;
}

void KCATransferOverlays::show(int type, bool textHidden) {
    const bool animating = isTransferType(type);
    if (isCloudStyle2024())
        showRotating(animating, textHidden);
    else
        showArrow(type, textHidden);
    // The overlay paints the button's look beneath it; one repaint of the
    // button at the start of a transfer hands it over.
    if (animating) {
        // The overlay's first paint already shows what lies beneath it.
        if (button->isVisible())
            refreshBackdropsNow();
        button->update();
    }
}

void KCATransferOverlays::showRotating(bool animating, bool textHidden) {
    if (animating) {
        if (!rotateWidget)
            rotateWidget = new KCADynamicOptimizedWidget(button);
        rotateWidget->placeFor(textHidden);
        rotateWidget->setVisible(true);
        rotateWidget->setRotating(true);
    } else if (rotateWidget) {
        rotateWidget->setVisible(false);
        rotateWidget->setRotating(false);
    }
}

void KCATransferOverlays::showArrow(int type, bool textHidden) {
    if (isTransferType(type)) {
        if (!arrowWidget)
            arrowWidget = new KCADynamicWidget(button);
        arrowWidget->placeFor(textHidden);
        arrowWidget->setUpward(type == DisplayType::Uploading);
        arrowWidget->loadArrowPixmap();
        arrowWidget->setVisible(true);
        arrowWidget->setAnimating(true);
    } else if (arrowWidget) {
        arrowWidget->setVisible(false);
        arrowWidget->setAnimating(false);
    }
}

bool KCATransferOverlays::continuesRunning(int type, int shownType) const {
    if (!isTransferType(type) || !isTransferType(shownType))
        return false;
    // The rotating symbol is one for both directions; the arrow is not.
    if (isCloudStyle2024())
        return rotateWidget && rotateWidget->isVisibleTo(button) && rotateWidget->isRotating();
    return type == shownType && arrowWidget && arrowWidget->isVisibleTo(button) &&
           arrowWidget->isAnimating();
}

// Right to left the icon sits at the right edge, which moves with the width
// and with a change of direction.
void KCATransferOverlays::placeOnIcon() {
    if (arrowWidget)
        arrowWidget->moveToArrowPosition();
    if (rotateWidget)
        rotateWidget->moveToRotatingPosition();
}

void KCATransferOverlays::scheduleBackdropRefresh() {
    if (overlaypainting::isRenderingBackdrop())
        return;
    // Rendered after the paint, with the other overlays of the window.
    KCABackdropScheduler* scheduler = KCABackdropScheduler::instance();
    if (arrowWidget && arrowWidget->isVisible())
        scheduler->refreshSoon(arrowWidget);
    if (rotateWidget && rotateWidget->isVisible())
        scheduler->refreshSoon(rotateWidget);
}

void KCATransferOverlays::refreshBackdropsNow() {
    QVector<KCABackdropOverlay*> shown;
    if (arrowWidget && arrowWidget->isVisible())
        shown.append(arrowWidget);
    if (rotateWidget && rotateWidget->isVisible())
        shown.append(rotateWidget);
    KCABackdropScheduler::instance()->refreshNow(shown);
}

} // namespace zizuredarazar
