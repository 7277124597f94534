#pragma once

// The host core application interface (shell library).
class IKApplication {
public:
    // Number of host flows that currently block commands (modal dialogs, ...).
    virtual int blockingFlowCount() = 0;
    // True while the document is in a mode that takes no cloud commands.
    virtual bool isCommandLocked() = 0;

protected:
    ~IKApplication() = default;
};
