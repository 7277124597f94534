/*
 * Turns scaled lengths and the text's state into a maximum size and a tool-button style, and
 * judges the toolbar's requests to shrink or expand. Nothing is stored here: callers pass in the
 * measured advance and the shrunk flag.
 */
#include "kcawidthpolicy.h"

#include "button/hostscale.h"

#include <QtGlobal>

namespace zizuredarazar {

KCAWidthPolicy::Lengths KCAWidthPolicy::Lengths::of(const QWidget* button) {
    Lengths lengths;
    lengths.square = shellScaled(button, 24);
    lengths.gap = shellScaledF(button, 4);
    lengths.cap = shellScaled(button, 120);
    lengths.transferWidth = shellScaled(button, 64);
    return lengths;
}

KCAWidthPolicy::Decision KCAWidthPolicy::decide(const Input& input) {
    const Lengths& lengths = input.lengths;
    Decision decision;
    if (input.textHidden) {
        decision.buttonStyle = IconOnly;
        decision.maximum = QSize(lengths.square, lengths.square);
        return decision;
    }
    decision.buttonStyle = TextBesideIcon;
    const int width = input.transfer && !input.internationalUi
                          ? lengths.transferWidth
                          : textWidth(lengths, input.textEmpty, input.textAdvance);
    decision.maximum = QSize(width, lengths.square);
    return decision;
}

// Must mirror the branches of decide(): a false here where textWidth() still adds the advance
// would size the button by an unmeasured one.
bool KCAWidthPolicy::measuresText(const Input& input) {
    return !input.textHidden && !input.textEmpty && !(input.transfer && !input.internationalUi);
}

QSize KCAWidthPolicy::iconOnly(const Lengths& lengths) {
    return QSize(lengths.square, lengths.square);
}

int KCAWidthPolicy::textWidth(const Lengths& lengths, bool textEmpty, int textAdvance) {
    if (textEmpty)
        return lengths.cap;
    // With the default lengths an advance of 50 gives 24 + 4 + 50 = 78, and from 92 on the cap of
    // 120 holds.
    return qMin(int(lengths.square + lengths.gap + textAdvance), lengths.cap);
}

bool KCAWidthPolicy::takesShrinking(bool shrunk, int delta) {
    return !shrunk && delta >= 1;
}

bool KCAWidthPolicy::hearsExpanding(bool shrunk, int delta) {
    return shrunk && delta >= 1;
}

// A need of 30 is met by a delta of 30, not 29.
bool KCAWidthPolicy::takesExpanding(int need, int delta) {
    return need > 0 && need <= delta;
}

} // namespace zizuredarazar
