#pragma once

#include <QtGlobal>

// Per-edition availability, source and default of one edition cloud switch.
// Each mask is a 13-bit edition set.
struct KCloudSwitchMasks {
    quint64 supportMask = 0;
    quint64 centreMask = 0;
    quint64 defaultMask = 0;

    void setSupportMask(quint32 flags);
    void setCentreMask(quint32 flags);

    // Packs per-platform flags into an edition mask: the low four bits of the
    // lowest byte and the low three bits of each higher byte.
    static quint64 toSwitchMask(quint32 flags);
};
