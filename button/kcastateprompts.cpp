/*
 * Compares the cloud state before and after a change, and carries out the toast and the telemetry
 * event. The two tests only read the states and rest on overlapping groups of major states, so one
 * change can pass one test and not the other. The toast goes through a chain of host queries,
 * gives up at the first one that refuses, and is placed only once it is shown. The telemetry does
 * not depend on whether a toast appeared.
 */
#include "kcastateprompts.h"

#include "button/hostscale.h"
#include "button/kcaaccessibleprompt.h"
#include "button/kcastartupgrace.h"
#include "frame/hostcall.h"
#include "host/kapplication.h"
#include "host/kdcinfoc.h"
#include "host/klitetoastwidget.h"
#include "host/kmainwindow.h"
#include "host/nuolite.h"
#include "state/kcastatecodes.h"

#include <QHash>
#include <QPointer>

namespace zizuredarazar {

namespace {

// The connection toast's look, by the host's numbers for its toast kinds: an
// error message with the warning icon.
constexpr int kErrorMessage = 3;
constexpr int kWarningIcon = 2;

// The failures the error prompt and its telemetry are about.
bool isFailure(int M) {
    return isOneOf(M, MajorState::NetworkFailure, MajorState::AccessFailure,
                   MajorState::UpdateFailedUploading, MajorState::UpdateFailed);
}

// The states in which the document is cut off from the cloud.
bool isCutOff(int M) {
    return isFailure(M) || M == MajorState::Offline;
}

// A state already known as a connection problem: no new toast from it.
bool isConnectionProblem(int M) {
    return isOneOf(M, MajorState::NetworkFailure, MajorState::AccessFailure, MajorState::Offline);
}

QString errorKind(const KCACloudState& s) {
    // Lost assistance outranks the major state: UpdateFailed with Disconnected is reported as
    // connection_failed, not update_failed.
    if (s.assistState == AssistState::Disconnected)
        return QStringLiteral("connection_failed");
    switch (s.majorState) {
    case MajorState::NetworkFailure:
        return s.minorState == MinorState::NetworkException ? QStringLiteral("network_exception")
                                                            : QStringLiteral("connection_failed");
    case MajorState::AccessFailure:
        return isOneOf(s.minorState, MinorState::FileNotInCloud, MinorState::PermissionDenied)
                   ? QStringLiteral("access_failed")
                   : QStringLiteral("connection_failed");
    case MajorState::UpdateFailedUploading:
    case MajorState::UpdateFailed:
        return QStringLiteral("update_failed");
    default:
        return QString();
    }
}

} // namespace

// Into a connection error, or into lost assistance, from a state that was not
// already a connection problem.
bool KCAStatePrompts::connectionLost(const KCACloudState& old, const KCACloudState& now) {
    // The major state has to cross the cut-off line. UpdateFailed to NetworkFailure stays behind
    // it and gives false; a state outside the group going to Offline crosses it, but counts only
    // if the new assistState is Disconnected as well.
    return isCutOff(old.majorState) != isCutOff(now.majorState) &&
           !isConnectionProblem(old.majorState) && old.assistState != AssistState::Disconnected &&
           (isOneOf(now.majorState, MajorState::NetworkFailure, MajorState::AccessFailure) ||
            now.assistState == AssistState::Disconnected);
}

bool KCAStatePrompts::errorShown(const KCACloudState& old, const KCACloudState& now) {
    // One error replacing another does not count again: NetworkFailure to UpdateFailed gives
    // false. Offline is no failure here, so Offline to NetworkFailure passes this test, unless
    // assistance was already lost, though it fails connectionLost.
    return old.assistState != AssistState::Disconnected && !isFailure(old.majorState) &&
           (now.assistState == AssistState::Disconnected || isFailure(now.majorState));
}

bool KCAStatePrompts::showConnectionToast(QWidget* button) {
    // Asked first, and not without effect: the first call after the period ends it for good, even
    // if a later check keeps the toast from showing.
    if (startupGraceRunning())
        return false;
    nuolite::iNuoliteCommon* common = nuolite::getNuoliteCommonInst();
    bool suppressed = false;
    // The host may delete the button during a call. callHost then gives false, and the function
    // must return without touching the button again.
    if (common && !callHost(button, [&] { suppressed = common->isPromptSuppressed(0, 0); }))
        return false;
    if (suppressed)
        return false;
    KApplication* app = KApplication::hostInstance();
    KMainWindow* found = nullptr;
    if (app && !callHost(button, [&] { found = app->findMainWindow(button->parentWidget()); }))
        return false;
    if (!found)
        return false;
    // Asking the window whether it is operable may destroy it while the button lives on. The raw
    // pointer would not show that, so the guarded one is tested after the call.
    QPointer<KMainWindow> mainWindow(found);
    bool operable = false;
    if (!callHost(button, [&] { operable = found->isOperable(); }) || !mainWindow || !operable)
        return false;

    QPointer<KLiteToastWidget> toast = new KLiteToastWidget(mainWindow, Qt::Tool, nullptr);
    // The toast frees itself on closing, so nothing here deletes it and its pointer has to be a
    // guarded one.
    toast->setAttribute(Qt::WA_DeleteOnClose);
    toast->setShowUpDuration(100);
    toast->setShowStayDuration(3000);
    toast->setMessageType(KLiteToastWidget::MessageType(kErrorMessage));
    toast->setIconType(KLiteToastWidget::IconType(kWarningIcon));
    const QString message = tr("Unable to connect to the server, please check the network first.");
    KCAAccessiblePrompt::expose(toast, message);
    toast->setText(message);
    toast->setDefaultCloseBtnVisible(true);
    toast->setFlowAnchorWidget(false);
    toast->show(mainWindow, Qt::AlignHCenter | Qt::AlignTop);
    // Showing may already have closed the toast or destroyed the window. The toast still counts as
    // shown, hence true, but there is nothing left to place or announce.
    if (!toast || !mainWindow)
        return true;
    // In the window's own coordinates: a window 1200 wide and a toast 400 wide give x = 600 - 200
    // = 400. mapToGlobal then turns the point into the screen position that a top-level widget is
    // moved to.
    const QPoint topCentre(mainWindow->width() / 2 - toast->width() / 2,
                           liteScaled(mainWindow, 110.0));
    toast->move(mainWindow->mapToGlobal(topCentre));
    KCAAccessiblePrompt::announce(toast);
    return true;
}

void KCAStatePrompts::reportErrorShown(const KCAStateInfo& state, const DisplayInfo& info) {
    KDcInfoC* dc = KDcInfoC::instance();
    if (!dc)
        return;
    const KCACloudState& s = state.cloudState;
    QHash<QString, QString> params;
    params.insert(QStringLiteral("stateinfomajor"), QString::number(s.majorState));
    params.insert(QStringLiteral("stateinfominor"), QString::number(s.minorState));
    params.insert(QStringLiteral("stateinfoassist"), QString::number(s.assistState));
    params.insert(QStringLiteral("errormsg"), info.text);
    // Empty for a state that is neither a failure nor Disconnected; the event is posted all the
    // same.
    params.insert(QStringLiteral("errortype"), errorKind(s));
    dc->postGeneralEvent(QStringLiteral("nuo_cooperationarea_sync_error_show"), params, 0, 0,
                         KDcProbability(1), true);
}

} // namespace zizuredarazar
