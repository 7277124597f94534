#pragma once

#include "ikbuttonservice.h"

// The application's button service: journals each plug-in button that comes
// and goes, as "ButtonService::buttonCreated <address>|<fromPlugin>" and
// "ButtonService::buttonDestroyed <address>".
class RecordingButtonService final : public IKButtonService {
public:
    void buttonCreated(QWidget* button, bool fromPlugin) override;
    void buttonDestroyed(QWidget* button) override;
};
