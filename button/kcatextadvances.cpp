#include "kcatextadvances.h"

#include <QFontMetrics>
#include <QPaintDevice>

namespace zizuredarazar {

int KCATextAdvances::advance(const QFont& font, const QPaintDevice* device, const QString& text) {
    // Update times make new texts all day long; a handful of them is enough.
    constexpr int KeptTexts = 32;
    const int dpi = device->logicalDpiY();
    if (advances.isEmpty() || font != measuredFont || dpi != measuredDpi ||
        advances.size() >= KeptTexts) {
        advances.clear();
        measuredFont = font;
        measuredDpi = dpi;
    }
    auto found = advances.constFind(text);
    if (found != advances.constEnd())
        return found.value();
    const int result = QFontMetrics(measuredFont, device).horizontalAdvance(text);
    advances.insert(text, result);
    return result;
}

} // namespace zizuredarazar
