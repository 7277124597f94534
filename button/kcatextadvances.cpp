#include "kcatextadvances.h"

#include <QFontMetrics>

namespace zizuredarazar {

int KCATextAdvances::advance(const QFont& font, const QString& text) {
    // Update times make new texts all day long; a handful of them is enough.
    constexpr int KeptTexts = 32;
    // Equal fonts may differ in dpi: the one measured in is the widget's own.
    if (advances.isEmpty() || font != measuredFont || advances.size() >= KeptTexts) {
        advances.clear();
        measuredFont = font;
    }
    auto found = advances.constFind(text);
    if (found != advances.constEnd())
        return found.value();
    const int result = QFontMetrics(measuredFont).horizontalAdvance(text);
    advances.insert(text, result);
    return result;
}

void KCATextAdvances::clear() {
    advances.clear();
}

} // namespace zizuredarazar
