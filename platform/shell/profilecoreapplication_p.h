#pragma once

#include "ikapplication.h"

// The host core application interface, answering from the host profile.
class ProfileCoreApplication final : public IKApplication {
public:
    int blockingFlowCount() override;
    bool isCommandLocked() override;
};
