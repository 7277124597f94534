#pragma once

#include "button/kcabackdropoverlay.h"
#include "host/kliteuidelayinit.h"
#include "host/klitewidget.h"

#include <QPixmap>

namespace zizuredarazar {

// The transfer overlay of the 2024 style: a symbol that turns once a second.
class KCADynamicOptimizedWidget : public KLiteUiDelayInit<KLiteWidget>, public KCABackdropOverlay {
    Q_OBJECT
    Q_DISABLE_COPY(KCADynamicOptimizedWidget)
public:
    explicit KCADynamicOptimizedWidget(QWidget* parent);
    ~KCADynamicOptimizedWidget() override;

    void placeFor(bool textHidden);
    void setRotating(bool on);
    bool isRotating() const;

    // As for the arrow overlay: the button's look under the overlay.
    QWidget* overlayWidget() override { return this; }
    void setBackdrop(const QPixmap& look) override;

    // Places the overlay on the button's icon; called again when the button's
    // width changes, since right to left the icon sits at the right edge.
    void moveToRotatingPosition();

protected:
    void delayInit() override;
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private slots:
    void rotateItem();

private:
    friend struct ButtonTestProbe;

    void loadPicture();

    bool placedFor = true;
    double angle = 0.0;
    QPixmap pixmap;
    qreal pictureRatio = 1.0; // device pixel ratio pixmap was rendered at
    QPixmap backdrop;
};

} // namespace zizuredarazar
