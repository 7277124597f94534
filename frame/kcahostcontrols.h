#pragma once

namespace zizuredarazar {

class IKCAActionControl;
class IKCAPanelControl;

// The panel and action controls the host gave last, kept below the button and
// the click actions so that both read them without reaching up to the exports'
// singletons, which set them. Never owned; GUI thread only.
class KCAHostControls {
public:
    KCAHostControls() = delete;

    static IKCAPanelControl* panelControl();
    static void setPanelControl(IKCAPanelControl* control);

    static IKCAActionControl* actionControl();
    static void setActionControl(IKCAActionControl* control);
};

} // namespace zizuredarazar
