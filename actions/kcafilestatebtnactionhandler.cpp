/*
 * Turns a click on the file-state button into one request to the host, then reports the click.
 * doAction copies the item's state and info, may swap a "querying" cloud state for the one known
 * before the check, lets decideClick choose a ClickRequest by ordered rules, and has
 * ClickPerformer carry it out. The same copies then feed two ordered name tables that supply the
 * status and error names for telemetry. Host calls may delete the button or the item, so the
 * copies must be taken before the click is announced and nothing after that may touch the item.
 * Rule order matters in decideClick and in both tables: moving a line can change behaviour or
 * reported names.
 */
#include "kcafilestatebtnactionhandler.h"

#include "frame/featureswitches.h"
#include "frame/hostcall.h"
#include "frame/kcahostcontrols.h"
#include "frame/logging.h"
#include "frame/settings.h"
#include "frame/telemetry.h"
#include "host/ikcaactioncontrol.h"
#include "host/ikcabuttonview.h"
#include "host/ikcaclouddatacontrol.h"
#include "host/ikcapanelcontrol.h"
#include "host/kapplication.h"
#include "host/krtkcc.h"
#include "host/kvexuserinfo.h"
#include "state/kcastatecodes.h"
#include "state/kcastatemgr.h"
#include "state/kcastaterelateditem.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace zizuredarazar {

namespace {

const char kDoActionWhere[] = "zizuredarazar::KCAFileStateBtnActionHandler::doAction";
const char kReplaceWhere[] =
    "zizuredarazar::KCAFileStateBtnActionHandler::_replaceByCloudStateBeforeChecking";
const char kEscapeModeKey[] =
    "vexsuite/common/cloud/collaboration/escapemode/isSupportCollabEscapeMode";

// Gives assist, major and minor state in that order, so 2, 10 and 0 read "2|10|0". Chaining arg()
// is sound here because the inserted values are numbers and cannot bring in new % markers.
QString cloudStateText(const KCAStateInfo& state) {
    return QStringLiteral("%1|%2|%3")
        .arg(state.cloudState.assistState)
        .arg(state.cloudState.majorState)
        .arg(state.cloudState.minorState);
}

// What one click asks of the host.
struct ClickRequest {
    // Except for ShowPanel, the kind alone determines what perform does; panelType and content are
    // then ignored.
    enum Kind {
        Nothing,
        ShowPanel,       // panelType, with {"contentType": content} for panel 1
        CompareVersions, // versionClicked, then panel 3 or onFileClicked
        QueryingPrompt,  // content "TypeQuerying" when the conflict prompt is on
        FileClicked,
        ModifiedClicked,
        NotUploadedClicked,
        NotUploadedOtherClicked,
    };
    Kind kind = Nothing;
    int panelType = 0;
    // Points at a string literal, so nothing owns or frees it. Null means the panel data carries
    // no "contentType" entry.
    const char* content = nullptr;
};

ClickRequest showContent(const char* content) {
    return {ClickRequest::ShowPanel, 1, content};
}

ClickRequest showPanel(int panelType) {
    return {ClickRequest::ShowPanel, panelType, nullptr};
}

ClickRequest ask(ClickRequest::Kind kind) {
    return {kind, 0, nullptr};
}

// The major states in which the lock type counts.
bool lockConsulted(int M) {
    // Shared by click rule 4 and, through NameFacts::lockedOrShared, by the lock rows of the
    // button name table. A state added here changes both what a click does and what is reported.
    return isOneOf(M, MajorState::NotUploaded, MajorState::Connecting, MajorState::Synced);
}

bool isTransfer(int M) {
    using namespace MajorState;
    return isOneOf(M, Uploading, DownloadWaiting, UploadWaiting, Downloading, UploadingOther,
                   DownloadWaitingOther);
}

// The click rules: the first that matches decides.
ClickRequest decideClick(const KCAStateInfo& state, const KCAStateRelatedItemInfo& info,
                         bool newStyle) {
    // From here on, A, M and m are the assist, major and minor state and L is the lock type. The
    // function only reads its arguments and calls nothing on the host, so the same input gives the
    // same request.
    const int A = state.cloudState.assistState;
    const int M = state.cloudState.majorState;
    const int m = state.cloudState.minorState;
    const int L = state.lockInfo.lockType;
    const bool isNew = state.modifyInfo.isNew;
    const bool isDirty = state.modifyInfo.isDirty;
    using R = ClickRequest;
    using namespace AssistState;
    using namespace MajorState;
    using namespace MinorState;
    using namespace LockType;

    // A history version wins over everything else: even if it is also locked or modified, the
    // click shows "TypeVersion".
    if (!info.historyId.isEmpty()) // rule 1
        return showContent("TypeVersion");
    // Sits ahead of the cloud rules, so a new document never reaches the lock, transfer or error
    // rules, whatever its major state.
    if (isNew) // rule 2
        return newStyle ? showPanel(5) : ask(R::FileClicked);
    if (isOneOf(M, NewerVersion, Conflict)) // rule 3
        return ask(R::CompareVersions);
    // Must stay ahead of rule 5: a synced file that is both locked and dirty shows the lock
    // content, not the modified panel. In a major state outside lockConsulted the lock type is
    // ignored and the later rules decide.
    if (lockConsulted(M) && isOneOf(L, LockedByNonPc, CoEdited, LockedByPc, LockedOther)) // rule 4
        return showContent("TypeLock");
    if (M == Synced && isDirty) // rule 5
        return newStyle ? showPanel(6) : ask(R::ModifiedClicked);
    // Other minor states of Connecting fall through: a disconnected assist state gives "TypeError"
    // by rule 9, an unknown one the querying prompt by rule 12, and otherwise the click ends at
    // rule 14.
    if (M == Connecting && m == ReadyToUpload) // rule 6
        return ask(R::FileClicked);
    // Comes before the disconnected test, so a running or waiting transfer shows "TypeVersion"
    // even while the assist state is Disconnected.
    if (isTransfer(M)) // rule 7
        return showContent("TypeVersion");
    if (isOneOf(M, NetworkFailure, AccessFailure, UpdateFailedUploading, UpdateFailed)) // rule 8
        return showContent("TypeError");
    // Placed before rules 10 and 11 on purpose of precedence: a clean synced file or one not
    // uploaded shows the error content while disconnected, not its usual panel.
    if (A == Disconnected) // rule 9
        return showContent("TypeError");
    // Rules 4 and 5 have already taken the locked and dirty cases, so only the minor state is left
    // to tell a full cloud space from an ordinary synced file.
    if (M == Synced) // rule 10
        return m == CloudSpaceFull ? showContent("TypeSyncedByOverSpaceFullMac")
                                   : showContent("TypeVersion");
    // The new style ignores the minor state and opens panel 5, the same one as for a new document.
    // Only the old style separates NotUploadedPlain from the rest.
    if (M == NotUploaded) // rule 11
        return newStyle                ? showPanel(5)
               : m == NotUploadedPlain ? ask(R::NotUploadedClicked)
                                       : ask(R::NotUploadedOtherClicked);
    // Querying exists in both AssistState and MajorState, and both namespaces are open here, so
    // the name has to be qualified. An offline file whose assist state is unknown stops at this
    // rule and does not reach rule 13.
    if (M == MajorState::Querying || isOneOf(A, Unknown, AssistState::Querying)) // rule 12
        return ask(R::QueryingPrompt);
    if (M == Offline) // rule 13
        return ask(R::FileClicked);
    return ask(R::Nothing); // rule 14
}

// Carries out a ClickRequest. The host may delete the button inside any of
// its calls: the button is only ever handed on as a guarded pointer, and what
// the click needs of it was copied before. The handler itself lives as long
// as the module's singletons, out of the host's reach.
class ClickPerformer {
public:
    // The guarded pointer is copied, but state and info are kept by reference, so both must
    // outlive the performer. doAction meets this with local copies and a performer that lives for
    // one statement.
    ClickPerformer(const QPointer<QWidget>& clickedButton, const KCAStateInfo& clickState,
                   const KCAStateRelatedItemInfo& clickInfo)
        : button(clickedButton)
        , state(clickState)
        , info(clickInfo) {}

    // The switch has no default and each kind returns from its own case, so a kind added to the
    // enum needs a case here or its clicks do nothing.
    void perform(const ClickRequest& request) {
        switch (request.kind) {
        case ClickRequest::Nothing:
            return;
        case ClickRequest::ShowPanel:
            return showPanel(request.panelType, request.content);
        case ClickRequest::CompareVersions:
            return compareVersions();
        case ClickRequest::QueryingPrompt:
            // With the prompt switched off, a click during a query has no visible effect, though
            // doAction still reports it.
            if (isConflictPromptEnabled())
                showPanel(1, "TypeQuerying");
            return;
        case ClickRequest::FileClicked:
            // The control is fetched again here and may be null by now; the request is then
            // dropped silently. The button may likewise have become null since the click began.
            if (IKCAActionControl* control = KCAHostControls::actionControl())
                control->onFileClicked(button, info);
            return;
        case ClickRequest::ModifiedClicked:
            if (IKCAActionControl* control = KCAHostControls::actionControl())
                control->onModifiedClicked();
            return;
        case ClickRequest::NotUploadedClicked:
            if (IKCAActionControl* control = KCAHostControls::actionControl())
                control->onNotUploadedClicked(true);
            return;
        case ClickRequest::NotUploadedOtherClicked:
            if (IKCAActionControl* control = KCAHostControls::actionControl())
                control->onNotUploadedOtherClicked();
            return;
        }
    }

private:
    void showPanel(int panelType, const char* content) {
        IKCAPanelControl* panels = KCAHostControls::panelControl();
        if (!panels)
            return;
        // Recorded before the host call so that a button lost during the call can be told from one
        // that was already gone. If it was alive before and null after, the returned view may be
        // dangling and is not used; if it was null from the start, the view is accepted.
        const bool askedForButton = !button.isNull();
        IKCAButtonView* view = panels->buttonView(button);
        // A host that frees a button's view when it releases the button may
        // have done both inside this call; a view given for a button already
        // gone (a null one) is the host's to give.
        if (!view || (askedForButton && !button))
            return;
        // Stays an empty object for panels 3, 5 and 6, which are requested without content.
        QJsonObject data;
        if (content)
            data.insert(QStringLiteral("contentType"), QLatin1String(content));
        view->showPanel(panelType, state, info, data);
    }

    void compareVersions() {
        // Only a file with a path is announced through versionClicked, but the second step below
        // runs either way. That call may delete the button, which the guarded pointer then shows
        // as null.
        if (!info.filePath.isEmpty()) {
            if (IKCAPanelControl* panels = KCAHostControls::panelControl())
                panels->versionClicked(info, 0);
        }
        IKCACloudDataControl* cloudData = KCAStateMgr::instance()->cloudDataControl();
        // A missing cloud data control counts as "no version panel", so the click falls back to
        // onFileClicked.
        const bool useVersionPanel = cloudData && cloudData->useVersionPanel();
        if (useVersionPanel) {
            showPanel(3, nullptr);
        } else if (IKCAActionControl* control = KCAHostControls::actionControl()) {
            control->onFileClicked(button, info);
        }
    }

    QPointer<QWidget> button;
    const KCAStateInfo& state;
    const KCAStateRelatedItemInfo& info;
};

bool escapeModeFlag() {
    // An invalid QVariant converts to false, so a read that yields no value leaves escape mode
    // off.
    return krt::kcc::flushRead(QLatin1String(kEscapeModeKey), QVariant(), krt::kcc::ReadOptions())
        .toBool();
}

// The document is locked by the logged-in account, on another device.
bool lockHeldByLoggedInUser(const KCALockInfo& lock) {
    // Without a host application, a user or a login the answer is false, and the lock is then
    // named by its type in rows 6 and 7. User ids are compared without regard to case, so "AB12"
    // matches "ab12".
    const KApplication* app = KApplication::hostInstance();
    const KVEXUserInfo* user = app ? app->currentUserInfo() : nullptr;
    if (!user || !user->logined())
        return false;
    return lock.lockUserId.compare(user->userId(), Qt::CaseInsensitive) == 0;
}

// The facts the two name tables look at.
struct NameFacts {
    // Both members are references, so a NameFacts must not outlive the state and info it was built
    // from. It is used only as an argument within one call.
    const KCAStateInfo& state;
    const KCAStateRelatedItemInfo& info;
    int A() const { return state.cloudState.assistState; }
    int M() const { return state.cloudState.majorState; }
    int m() const { return state.cloudState.minorState; }
    int L() const { return state.lockInfo.lockType; }
    bool isNew() const { return state.modifyInfo.isNew; }
    bool isDirty() const { return state.modifyInfo.isDirty; }
    bool lockedOrShared() const { return lockConsulted(M()); }
    bool ownLock() const { return lockHeldByLoggedInUser(state.lockInfo); }
    bool accessFailed() const {
        return isOneOf(M(), MajorState::AccessFailure, MajorState::UpdateFailedUploading,
                       MajorState::UpdateFailed);
    }
};

struct NameRow {
    // A plain function pointer, so the row lambdas cannot capture; whatever a condition needs must
    // be reachable through NameFacts.
    bool (*when)(const NameFacts&);
    const char* name;
};

using F = const NameFacts&;

// The first matching row gives the "btnstatus" value. The order differs from decideClick: there a
// new document is rule 2, here it comes at rows 18 and 19. A new document in the Uploading state
// is therefore clicked as new but reported as "update_uploading".
const NameRow buttonStateRows[] = {
    {[](F f) { return !f.info.historyId.isEmpty(); }, "history"},                            // 1
    {[](F f) { return f.M() == MajorState::Conflict; }, "clash"},                            // 2
    {[](F f) { return f.M() == MajorState::NewerVersion; }, "update"},                       // 3
    {[](F f) { return f.lockedOrShared() && f.L() == LockType::CoEdited; }, "cooperateing"}, // 4
    {[](F f) {
         // Must precede rows 6 and 7, which would otherwise claim the same lock types and hide
         // that the lock belongs to the user's own account. ownLock comes last so the host is
         // asked about the user only when the lock type already fits.
         return f.lockedOrShared() &&
                isOneOf(f.L(), LockType::LockedByNonPc, LockType::LockedByPc,
                        LockType::LockedOther) &&
                f.ownLock();
     },
     "lockedbyotherdevice"},                                                                 // 5
    {[](F f) { return f.lockedOrShared() && f.L() == LockType::LockedByPc; }, "lockedbypc"}, // 6
    {[](F f) {
         // Reached only when row 5 found that the lock is not the logged-in user's.
         return f.lockedOrShared() &&
                isOneOf(f.L(), LockType::LockedByNonPc, LockType::LockedOther);
     },
     "lockedbymobile"},                                                           // 7
    {[](F f) { return f.M() == MajorState::Synced && f.isDirty(); }, "modified"}, // 8
    {[](F f) { return f.M() == MajorState::Connecting && f.m() == MinorState::ReadyToUpload; },
     "readytosync"}, // 9
    {[](F f) { return isOneOf(f.M(), MajorState::Uploading, MajorState::UploadingOther); },
     "update_uploading"}, // 10
    {[](F f) {
         return isOneOf(f.M(), MajorState::DownloadWaiting, MajorState::DownloadWaitingOther);
     },
     "update_loading_waiting"},                                                           // 11
    {[](F f) { return f.M() == MajorState::UploadWaiting; }, "update_uploading_waiting"}, // 12
    {[](F f) { return f.M() == MajorState::Downloading; }, "update_loading"},             // 13
    {[](F f) { return f.M() == MajorState::UpdateFailedUploading; }, "update_failed_up"}, // 14
    {[](F f) { return f.M() == MajorState::Synced && f.m() == MinorState::CloudSpaceFull; },
     "cloudspace full"},                                                 // 15
    {[](F f) { return f.M() == MajorState::Synced; }, "sync"},           // 16
    {[](F f) { return f.M() == MajorState::NotUploaded; }, "unsync"},    // 17
    {[](F f) { return f.isNew() && f.isDirty(); }, "unsaved_edited"},    // 18
    {[](F f) { return f.isNew(); }, "unsaved_non"},                      // 19
    {[](F f) { return f.M() == MajorState::Connecting; }, "connecting"}, // 20
    {[](F f) { return f.M() == MajorState::Querying; }, "query"},        // 21
    {[](F f) { return isOneOf(f.A(), AssistState::Unknown, AssistState::Querying); },
     "query"},                                                                       // 22
    {[](F f) { return f.A() == AssistState::Disconnected; }, "query_exceptions"},    // 23
    {[](F f) { return f.M() == MajorState::NetworkFailure; }, "network_exceptions"}, // 24
    {[](F f) { return isOneOf(f.M(), MajorState::AccessFailure, MajorState::UpdateFailed); },
     "access_exceptions"},               // 25
    {[](F) { return true; }, "invalid"}, // 26
};

// These rows may look only at the cloud state: errorCodeName supplies a blank info, so a condition
// on info would test defaults. Disconnected comes first and hides any network or access detail.
const NameRow errorCodeRows[] = {
    {[](F f) { return f.A() == AssistState::Disconnected; }, "query_exceptions_service_other"}, // 1
    {[](F f) {
         // The specific minor state has to be tested before row 3, which takes every remaining
         // NetworkFailure.
         return f.M() == MajorState::NetworkFailure && f.m() == MinorState::NetworkException;
     },
     "network_anomaly"}, // 2
    {[](F f) { return f.M() == MajorState::NetworkFailure; },
     "query_exceptions_service_other"}, // 3
    {[](F f) { return f.accessFailed() && f.m() == MinorState::FileNotInCloud; },
     "access_failed_file_notexist"}, // 4
    {[](F f) { return f.accessFailed() && f.m() == MinorState::PermissionDenied; },
     "access_failed_permission denied"},        // 5
    {[](F) { return true; }, "errorcode_null"}, // 6
};

// Taking the array by reference lets N be deduced, so a table can grow without a separate length
// to keep in step.
template <size_t N>
QString firstMatchingName(const NameRow (&rows)[N], const NameFacts& facts) {
    const auto row = std::find_if(std::begin(rows), std::end(rows),
                                  [&](const NameRow& r) { return r.when(facts); });
    // Q_ASSERT disappears in release builds, where only the catch-all last row keeps the next line
    // from dereferencing the end. That row must stay, and stay last.
    Q_ASSERT(row != std::end(rows)); // every table ends in a row that always matches
    return QLatin1String(row->name);
}

} // namespace

KCAFileStateBtnActionHandler::KCAFileStateBtnActionHandler(QObject* parent)
    : QObject(parent) {}

KCAFileStateBtnActionHandler::~KCAFileStateBtnActionHandler() = default;

namespace {

QPointer<KCAFileStateBtnActionHandler>& theClickHandler() {
    // QPointer turns null when the handler is deleted, for instance together with its owner, so
    // clickHandler can notice this and make another instead of returning a dead pointer.
    static QPointer<KCAFileStateBtnActionHandler> handler;
    return handler;
}

QPointer<QObject>& clickHandlerOwner() {
    // Also guarded: once the owner is destroyed this reads null, and a handler made afterwards has
    // no parent.
    static QPointer<QObject> owner;
    return owner;
}

} // namespace

KCAFileStateBtnActionHandler* KCAFileStateBtnActionHandler::clickHandler() {
    QPointer<KCAFileStateBtnActionHandler>& handler = theClickHandler();
    if (!handler)
        handler = new KCAFileStateBtnActionHandler(clickHandlerOwner());
    return handler;
}

// A handler made before its owner joins it, so that it goes with the owner.
void KCAFileStateBtnActionHandler::setClickHandlerOwner(QObject* owner) {
    // Stored first, for a handler not made yet; an existing one is moved below. A null owner
    // detaches the existing handler, which then is no longer deleted with its former parent.
    clickHandlerOwner() = owner;
    if (KCAFileStateBtnActionHandler* handler = theClickHandler())
        handler->setParent(owner);
}

// Any missing piece (item, widget, panel control, view, action control or cloud data control) ends
// the click before the host is notified, so such a click is neither logged, performed nor
// reported.
void KCAFileStateBtnActionHandler::doAction(KCAStateRelatedItem* item, const QJsonObject& params) {
    if (!item)
        return;
    QWidget* widget = item->relatedWidget();
    if (!widget)
        return;
    // Guarded before the first host call, since the raw widget pointer cannot show that the host
    // has deleted the button.
    const QPointer<QWidget> button(widget);

    IKCAPanelControl* panels = KCAHostControls::panelControl();
    if (!panels)
        return;
    IKCAButtonView* view = nullptr;
    // The host may have deleted the button, and with it the item, while it was asked.
    if (!callHost(item, [&] { view = panels->buttonView(button); }) || !view)
        return;
    if (!KCAHostControls::actionControl() || !KCAStateMgr::instance()->cloudDataControl())
        return;

    // Last use of item: state and info are copied by value, because the notification below runs
    // host code that may destroy it. state is not const, as the replacement step may rewrite it.
    KCAStateInfo state = KCAStateMgr::instance()->stateInfo(item);
    const KCAStateRelatedItemInfo info = KCAStateMgr::instance()->itemInfo(item);

    // The host hears of the click before any rule is applied. view is not used after this;
    // ClickPerformer asks for it again when it needs a panel.
    view->notify(QStringLiteral("btnClicked"), QJsonObject());
    if (logEnabled())
        logLine(QLatin1String(kDoActionWhere),
                QStringLiteral("filePath=%1, cloudState=%2")
                    .arg(logValue(info.filePath), cloudStateText(state)));

    // Must run before decideClick, and after the log line, which shows the state as it was found.
    // The click and the report both see the replaced state.
    _replaceByCloudStateBeforeChecking(state, params);
    const bool newStyle = isCloudStyle2024V2();

    // Decides completely before acting, so nothing the host does while the request is carried out
    // can alter which request was chosen.
    ClickPerformer(button, state, info).perform(decideClick(state, info, newStyle));
    // Runs also when the request was Nothing or was dropped, and needs only the copies, not the
    // button or the item.
    reportClick(state, info);
}

void KCAFileStateBtnActionHandler::_replaceByCloudStateBeforeChecking(KCAStateInfo& state,
                                                                      const QJsonObject& params) {
    // Only a state still being queried is replaced; a settled one is kept even if the params carry
    // an earlier state.
    if (state.cloudState.majorState != MajorState::Querying)
        return;
    const QJsonValue before = params.value(QLatin1String("cloudStateBeforeChecking"));
    if (!before.isObject())
        return;
    // The iterators below point into this local object, so it has to stay alive and unchanged
    // until their values are read.
    const QJsonObject earlier = before.toObject();
    const auto assist = earlier.constFind(QLatin1String("assistState"));
    const auto major = earlier.constFind(QLatin1String("majorState"));
    const auto minor = earlier.constFind(QLatin1String("minorState"));
    // All or nothing: with one of the three keys absent, the state stays Querying instead of
    // mixing old and new codes.
    if (assist == earlier.constEnd() || major == earlier.constEnd() || minor == earlier.constEnd())
        return;

    // A value that is not a number becomes 0. Earlier values 2, 10 and 0 turn the state into
    // "2|10|0"; lock and modify information stay as they are.
    state.cloudState.assistState = assist.value().toInt(0);
    state.cloudState.majorState = major.value().toInt(0);
    state.cloudState.minorState = minor.value().toInt(0);
    logLine(QLatin1String(kReplaceWhere),
            QStringLiteral("has replace, cloudState=%1").arg(cloudStateText(state)));
}

void KCAFileStateBtnActionHandler::reportClick(const KCAStateInfo& state,
                                               const KCAStateRelatedItemInfo& info) {
    if (!QCoreApplication::instance())
        return;
    // Read once and used for both "lockstatus" and "phase", so the two cannot disagree within one
    // report.
    const bool escapeMode = escapeModeFlag();

    // Remains "invalid" when there is no cloud data control or no file id, which keeps "could not
    // ask" apart from "0".
    QString lockStatus = QStringLiteral("invalid");
    IKCACloudDataControl* cloudData = KCAStateMgr::instance()->cloudDataControl();
    if (cloudData && !info.fileId.isEmpty()) {
        const bool locked = cloudData->isLocked(info.fileId);
        // Escape mode hides the lock only for a file in open collaboration: locked with both true
        // gives "0", locked with either one false gives "1".
        const bool escapedCollaboration = info.isOpenCollaboration && escapeMode;
        lockStatus = locked && !escapedCollaboration ? QStringLiteral("1") : QStringLiteral("0");
    }

    QHash<QString, QString> params;
    params.insert(QStringLiteral("filetype"), QCoreApplication::applicationName());
    params.insert(QStringLiteral("btntype"), QString::number(fileStateBtnDisplayType()));
    params.insert(QStringLiteral("btnstatus"), buttonStateName(state, info));
    params.insert(QStringLiteral("lockstatus"), lockStatus);
    params.insert(QStringLiteral("errorcode"), errorCodeName(state));
    params.insert(QStringLiteral("grouptype"), info.groupType);
    params.insert(QStringLiteral("status"), info.isOpenCollaboration
                                                ? QStringLiteral("cooperation_on")
                                                : QStringLiteral("cooperation_off"));
    // When the switch is off the "phase" key is left out altogether, not sent empty.
    if (isSupportShareAndCooperationV2()) {
        params.insert(QStringLiteral("phase"), escapeMode
                                                   ? QStringLiteral("client_cloud_switch_display")
                                                   : QStringLiteral("client_cloud_switch"));
    }
    // The raw codes are those after any replacement in doAction, so they match the names chosen
    // above but can differ from the logged state.
    params.insert(QStringLiteral("assiststate"), QString::number(state.cloudState.assistState));
    params.insert(QStringLiteral("majorstate"), QString::number(state.cloudState.majorState));
    params.insert(QStringLiteral("minorstate"), QString::number(state.cloudState.minorState));
    params.insert(QStringLiteral("error"), QString::number(info.errCode));
    postClickTelemetry(params);
}

QString KCAFileStateBtnActionHandler::buttonStateName(const KCAStateInfo& state,
                                                      const KCAStateRelatedItemInfo& info) {
    return firstMatchingName(buttonStateRows, NameFacts{state, info});
}

QString KCAFileStateBtnActionHandler::errorCodeName(const KCAStateInfo& state) {
    // The blank info is a temporary that lives until this statement is done; the result is a
    // QString of its own and keeps no reference to it.
    return firstMatchingName(errorCodeRows, NameFacts{state, KCAStateRelatedItemInfo()});
}

} // namespace zizuredarazar
