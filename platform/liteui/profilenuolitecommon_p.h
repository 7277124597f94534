#pragma once

#include "nuolite.h"

// The lite UI library's common interface, answering from the host profile.
class ProfileNuoliteCommon final : public nuolite::iNuoliteCommon {
public:
    bool isPromptSuppressed(int reserved1, int reserved2) override;
};
