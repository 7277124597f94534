#pragma once

#include "hostplatform_global.h"

#include <QStyleOptionToolButton>

// Paint option of the host style's tool-button control (complex control 7). It
// is a tool-button option of a later version, so every style can still read it
// as a plain QStyleOptionToolButton.
class HOST_EXPORT KStyleOptionToolButton : public QStyleOptionToolButton {
public:
    enum StyleOptionVersion { Version = QStyleOptionToolButton::Version + 1 };

    enum HostFlag : uint {
        DrawArrowHint = 0x1000,
        DrawMenuHint = 0x2000,
    };

    KStyleOptionToolButton();

    // The option as a host option, or null when it is none.
    static const KStyleOptionToolButton* fromOption(const QStyleOption* option);

    char flatLook = 0;  // 1: draw without a frame unless hovered, pressed or on
    uint hostFlags = 0; // host style conventions, see HostFlag
};

// The host style's complex control that draws a whole quick-toolbar button.
constexpr int KCC_HostToolButton = 0xF0000007;
