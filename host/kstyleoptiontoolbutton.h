#pragma once

#include "hostplatform_global.h"

#include <QStyleOptionToolButton>

// Paint option of the host style's tool-button control (complex control 7).
class HOST_EXPORT KStyleOptionToolButton : public QStyleOptionToolButton
{
public:
    enum HostFlag : uint {
        DrawArrowHint = 0x1000,
        DrawMenuHint = 0x2000,
    };

    KStyleOptionToolButton();

    char flatLook = 0;  // 1: draw without a frame unless hovered, pressed or on
    uint hostFlags = 0; // host style conventions, see HostFlag
};

// The host style's complex control that draws a whole quick-toolbar button.
constexpr int KCC_HostToolButton = 0xF0000007;
