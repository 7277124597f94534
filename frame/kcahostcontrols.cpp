/*
 * Holds the host's panel and action controls in two file-level pointers shared by the whole
 * process. Both are null until set, so readers must allow for that, and replacing one doesn't
 * delete the old object.
 */
#include "kcahostcontrols.h"

namespace zizuredarazar {

namespace {

IKCAPanelControl* hostPanelControl = nullptr;
IKCAActionControl* hostActionControl = nullptr;

} // namespace

IKCAPanelControl* KCAHostControls::panelControl() {
    return hostPanelControl;
}

void KCAHostControls::setPanelControl(IKCAPanelControl* control) {
    hostPanelControl = control;
}

IKCAActionControl* KCAHostControls::actionControl() {
    return hostActionControl;
}

void KCAHostControls::setActionControl(IKCAActionControl* control) {
    hostActionControl = control;
}

} // namespace zizuredarazar
