#pragma once

#include <QSize>

class QWidget;

namespace zizuredarazar {

// How wide the button is in the quick toolbar, and in which tool-button
// style: a plain function of the text's advance, the scaled lengths, whether
// the text is hidden and whether a transfer runs, so that it holds without a
// widget.
class KCAWidthPolicy {
public:
    // The logical lengths at the scale the button is drawn at.
    struct Lengths {
        // The icon's square, which is also the height and the width without
        // a text.
        int square = 24;
        // Between the icon and the text.
        double gap = 4.0;
        // The widest the button gets.
        int cap = 120;
        // Held while a transfer runs, so the toolbar does not jump with its
        // texts.
        int transferWidth = 64;

        static Lengths of(const QWidget* button);
    };

    struct Input {
        Lengths lengths;
        bool textHidden = false;
        bool transfer = false;
        // An international interface words a transfer at other lengths: its
        // width follows the text.
        bool internationalUi = false;
        bool textEmpty = true;
        int textAdvance = 0;
    };

    // The host's tool-button styles the button takes.
    enum ButtonStyle { IconOnly = 1, TextBesideIcon = 3 };

    struct Decision {
        QSize maximum;
        int buttonStyle = IconOnly;
    };

    static Decision decide(const Input& input);
    // Whether decide() reads the text's advance: measuring is what costs.
    static bool measuresText(const Input& input);
    // The size when the host shows file-state buttons as icons alone.
    static QSize iconOnly(const Lengths& lengths);
    static int textWidth(const Lengths& lengths, bool textEmpty, int textAdvance);

    // The toolbar asks for delta pixels back once; the button acknowledges
    // it and keeps the width its text asks for.
    static bool takesShrinking(bool shrunk, int delta);
    // Only a shrunk button hears of space given back.
    static bool hearsExpanding(bool shrunk, int delta);
    // The space given back is taken when all the text needs fits in it.
    static bool takesExpanding(int need, int delta);
};

} // namespace zizuredarazar
