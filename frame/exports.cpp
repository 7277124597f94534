/*
 * Forms the module's C interface by passing each call on to one of three singletons: option
 * control, state manager and user interface handler. Starting runs them in that order and stopping
 * runs them in reverse. C linkage keeps the exported names unmangled, so that a host can look them
 * up as plain strings.
 */
#include "virededurerozu.h"

#include "kcaoptcontrol.h"
#include "kcauihandler.h"

#include "state/kcastatemgr.h"

using namespace zizuredarazar;

extern "C" {

bool initZizuredarAzar() {
    // All three run whatever the others answer.
    const bool optReady = KCAOptControl::instance()->init();
    const bool stateReady = KCAStateMgr::instance()->init();
    const bool uiReady = KCAUiHandler::instance()->init();
    // The answers are joined only here, because && between the calls themselves would skip the
    // later ones after a failure.
    return optReady && stateReady && uiReady;
}

QWidget* initZizuredarAzarButton(QWidget* parent, int buttonType, quintptr hostContext) {
    return KCAUiHandler::instance()->createButton(parent, buttonType, hostContext);
}

void setActionControl(IKCAActionControl* control) {
    KCAOptControl::instance()->setActionControl(control);
}

void setPanelControl(IKCAPanelControl* control) {
    KCAUiHandler::instance()->setPanelControl(control);
}

void setCloudDataContorl(IKCACloudDataControl* control) {
    KCAStateMgr::instance()->setCloudDataControl(control);
}

IKCANotifyReceiverProxy* getNotifyReceiverObj() {
    return KCAOptControl::instance()->notifyReceiver();
}

bool getStateMgrInfo(const QString& filePath, QJsonObject& out) {
    return KCAStateMgr::instance()->getStateMgrInfo(filePath, out);
}

void uninitZizuredarAzar() {
    // The user interface goes first, while the state manager and option control are still up.
    KCAUiHandler::instance()->uninit();
    KCAStateMgr::instance()->uninit();
    KCAOptControl::instance()->uninit();
}

} // extern "C"
