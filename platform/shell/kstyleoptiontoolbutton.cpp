/*
 * Stamps each option with Version; fromOption downcasts only a tool-button option of at least that
 * version, else gives null.
 */
#include "kstyleoptiontoolbutton.h"

KStyleOptionToolButton::KStyleOptionToolButton() {
    version = Version;
}

const KStyleOptionToolButton* KStyleOptionToolButton::fromOption(const QStyleOption* option) {
    if (!option || option->type != SO_ToolButton || option->version < Version)
        return nullptr;
    return static_cast<const KStyleOptionToolButton*>(option);
}
