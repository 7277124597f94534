#pragma once

#include "hostplatform_global.h"

namespace nuolite {

// Host common interface of the lite UI library.
class iNuoliteCommon {
public:
    // True while the host wants plug-ins to keep quiet (no prompts).
    virtual bool isPromptSuppressed(int reserved1, int reserved2) = 0;

protected:
    ~iNuoliteCommon() = default;
};

HOST_EXPORT bool isSupported(int featureFlag);
HOST_EXPORT iNuoliteCommon* getNuoliteCommonInst();

} // namespace nuolite
