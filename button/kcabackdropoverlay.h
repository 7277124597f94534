#pragma once

class QPixmap;
class QWidget;

namespace zizuredarazar {

// A transfer overlay that paints what the window shows beneath it.
class KCABackdropOverlay {
public:
    virtual ~KCABackdropOverlay() = default;

    virtual QWidget* overlayWidget() = 0;
    virtual void setBackdrop(const QPixmap& look) = 0;

protected:
    KCABackdropOverlay() = default;
    KCABackdropOverlay(const KCABackdropOverlay&) = default;
    KCABackdropOverlay& operator=(const KCABackdropOverlay&) = default;
};

} // namespace zizuredarazar
