#pragma once

class QWidget;

// Host service told when a quick-toolbar button of a plug-in comes and goes.
class IKButtonService {
public:
    virtual void buttonCreated(QWidget* button, bool fromPlugin) = 0;
    virtual void buttonDestroyed(QWidget* button) = 0;

protected:
    ~IKButtonService() = default;
};
