#pragma once

#include "button/displayinfo.h"
#include "state/kcacloudstate.h"
#include "state/kcastateinfo.h"

#include <QCoreApplication>

class QWidget;

namespace zizuredarazar {

// What a change of the shown state raises besides the display: the toast
// when the connection is lost and the telemetry event when an error starts
// to show.
class KCAStatePrompts {
    Q_DECLARE_TR_FUNCTIONS(zizuredarazar::KCAFileStateButton)
public:
    // The change leaves the cloud connection.
    static bool connectionLost(const KCACloudState& old, const KCACloudState& now);
    // The change starts to show an error.
    static bool errorShown(const KCACloudState& old, const KCACloudState& now);

    // True when a toast was shown over the main window of `button`.
    static bool showConnectionToast(QWidget* button);
    static void reportErrorShown(const KCAStateInfo& state, const DisplayInfo& info);
};

} // namespace zizuredarazar
