#pragma once

#include "button/kcabackdropoverlay.h"
#include "host/kliteuidelayinit.h"

#include <QPixmap>
#include <QWidget>

namespace zizuredarazar {

// The classic transfer overlay: an arrow that slides up (upload) or down
// (download) through a narrow slot over the button's icon.
class KCADynamicWidget : public KLiteUiDelayInit<QWidget>, public KCABackdropOverlay {
    Q_OBJECT
    Q_DISABLE_COPY(KCADynamicWidget)
public:
    explicit KCADynamicWidget(QWidget* parent);
    ~KCADynamicWidget() override;

    void placeFor(bool textHidden);
    void setUpward(bool upward);
    void loadArrowPixmap();
    void setAnimating(bool on);
    bool isAnimating() const;

    // What the window shows under the overlay (overlaypainting_p.h). The
    // overlay paints it itself, so that a tick repaints the overlay alone and
    // never the button beneath.
    QWidget* overlayWidget() override { return this; }
    void setBackdrop(const QPixmap& look) override;

    // Places the overlay on the button's icon; called again when the button's
    // width changes, since right to left the icon sits at the right edge.
    void moveToArrowPosition();

protected:
    void delayInit() override;
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

protected slots:
    void onUpdateArrowOffest();

private:
    friend struct ButtonTestProbe;

    bool paused = false;
    bool upward = false;
    bool placedFor = true;
    int offset = 0;
    QPixmap arrowPixmap;
    qreal pictureRatio = 1.0; // device pixel ratio arrowPixmap was rendered at
    QPixmap backdrop;
};

} // namespace zizuredarazar
