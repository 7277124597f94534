/*
 * Packs per-platform flag bytes into contiguous edition bits.
 */
#include "kcloudswitchmasks.h"

void KCloudSwitchMasks::setSupportMask(quint32 flags) {
    supportMask = toSwitchMask(flags);
}

void KCloudSwitchMasks::setCentreMask(quint32 flags) {
    centreMask = toSwitchMask(flags);
}

// For 0x01020408 the parts are 8, 4, 2 and 1, giving 0x8 | 0x40 | 0x100 | 0x400 = 0x548.
quint64 KCloudSwitchMasks::toSwitchMask(quint32 flags) {
    const quint64 lowest = flags & 0xFu;
    const quint64 second = (flags >> 8) & 0x7u;
    const quint64 third = (flags >> 16) & 0x7u;
    const quint64 highest = (flags >> 24) & 0x7u;
    return lowest | (second << 4) | (third << 7) | (highest << 10);
}
