/*
 * A KToolButton whose two length hooks both decline: each returns false and leaves its bool
 * out-parameter unwritten.
 */
#include "krbvarientlengthtoolbutton.h"

KRbVarientLengthToolButton::KRbVarientLengthToolButton(QWidget* parent)
    : KToolButton(parent) {}

KRbVarientLengthToolButton::~KRbVarientLengthToolButton() = default;

bool KRbVarientLengthToolButton::_tryShrinkingLength(int, bool*) {
    return false;
}

bool KRbVarientLengthToolButton::_tryExpandingLength(int, bool*) {
    return false;
}
