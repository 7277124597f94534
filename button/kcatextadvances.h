#pragma once

#include <QFont>
#include <QHash>
#include <QString>

namespace zizuredarazar {

// The advance of each text a button shows, in the font it was measured in:
// shaping a text costs more than all else a push does. Forgotten by clear()
// whenever what the font's equality omits changes (the style, the screen's
// dpi).
class KCATextAdvances {
public:
    int advance(const QFont& font, const QString& text);
    void clear();

private:
    QFont measuredFont;
    QHash<QString, int> advances;
};

} // namespace zizuredarazar
