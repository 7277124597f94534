#pragma once

#include <QFont>
#include <QHash>
#include <QString>

class QPaintDevice;

namespace zizuredarazar {

// The advance of each text a button shows, in the font and at the dpi it was
// measured at: shaping a text costs more than all else a push does. A font's
// equality omits the dpi its glyphs are drawn at, so the device's dpi is part
// of what the advances are kept for; whatever else changes (the style, the
// screen) reaches the advances through the font or the dpi.
class KCATextAdvances {
public:
    // The advance of text in font on device (the button itself).
    int advance(const QFont& font, const QPaintDevice* device, const QString& text);

private:
    QFont measuredFont;
    int measuredDpi = 0;
    QHash<QString, int> advances;
};

} // namespace zizuredarazar
