#include "kcafilestatebutton.h"

#include "actions/kcafilestatebtnactionhandler.h"
#include "button/hostscale.h"
#include "button/hosttoolbuttonpainting_p.h"
#include "button/kcaaccessibleannouncer.h"
#include "button/kcadisplaymapping.h"
#include "button/kcaiconcache.h"
#include "button/kcalocalzone.h"
#include "button/kcarelayoutpolicy.h"
#include "button/kcastartupgrace.h"
#include "button/kcastatedescription.h"
#include "button/kcastateprompts.h"
#include "button/kcatabplace.h"
#include "button/kcaupdatetimerefresher.h"
#include "button/kcawidthpolicy.h"
#include "button/overlaypainting_p.h"
#include "frame/featureswitches.h"
#include "frame/hostcall.h"
#include "frame/kcahostcontrols.h"
#include "frame/logging.h"
#include "frame/settings.h"
#include "host/ikapplication.h"
#include "host/ikbuttonservice.h"
#include "host/ikcabuttonview.h"
#include "host/ikcapanelcontrol.h"
#include "host/kappskin.h"
#include "host/kdrawhelper.h"
#include "host/kmainwindow.h"
#include "host/krbquicktoolbar.h"
#include "host/krti18n.h"
#include "host/kskin.h"
#include "host/kstyleoptiontoolbutton.h"
#include "host/kxapplication.h"

#include <QDateTime>
#include <QIcon>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>

namespace zizuredarazar {

namespace {

// Host events the button reacts to besides Qt's own.
constexpr QEvent::Type HostEnableStateEvent = QEvent::Type(0x8002);
constexpr QEvent::Type HostSwallowedEventA = QEvent::Type(0x8004);
constexpr QEvent::Type HostSwallowedEventB = QEvent::Type(0x8005);

constexpr int RelayoutSpaceLevel = 2;

bool isTransferType(int type) {
    return type == DisplayType::Uploading || type == DisplayType::Downloading;
}

IKCAPanelControl* panelControl() {
    return KCAHostControls::panelControl();
}

} // namespace

KCAFileStateButton::KCAFileStateButton(QWidget* parent, int buttonType)
    : KCAButtonBase(parent, buttonType)
    , observerLink(this)
    , overlays(this) {
    // The host must not delete the button in these calls (see the factory).
    observerLink.follow();
    followSkin();
    tellButtonService(true);
}

// A package the host adds or removes may hold other icons of the module's
// names. A skin that tells of it has the button show them at once; the notice
// is looked up by name, since a host's skin need not have it, and the module
// must still load on such a host. Without it the next push shows them.
void KCAFileStateButton::followSkin() {
    KApplication* app = KApplication::hostInstance();
    KAppSkin* appSkin = app ? app->skin() : nullptr;
    KSkin* skin = appSkin ? appSkin->liteSkin() : nullptr;
    if (!skin || skin->metaObject()->indexOfSignal("subPackagesChanged()") < 0)
        return;
    connect(skin, SIGNAL(subPackagesChanged()), this, SLOT(showAgain()));
}

KCAFileStateButton::~KCAFileStateButton() {
    KCAUpdateTimeRefresher::instance()->forget(this);
    observerLink.release();
    tellButtonService(false);
}

void KCAFileStateButton::tellButtonService(bool created) {
    KApplication* app = KApplication::hostInstance();
    IKButtonService* service = app ? app->buttonService() : nullptr;
    if (!service)
        return;
    if (created)
        service->buttonCreated(this, true);
    else
        service->buttonDestroyed(this);
}

void KCAFileStateButton::delayInit() {
    setButtonStyle(fileStateBtnDisplayType() != 0 ? KCAWidthPolicy::TextBesideIcon
                                                  : KCAWidthPolicy::IconOnly);
    setIconSize(shellScaledSize(this, QSize(16, 16)));
    // The host's first-show wrapper goes on using the widget once this
    // returns: the host must not delete the button inside the calls below, and
    // no check here could save it.
    if (shownType != DisplayType::None) {
        // A state that arrived before the first show is the file's own and
        // stays; the style set above must agree with the width it was given.
        applyLength(isTransferType(shownType));
    } else {
        const DisplayInfo placeholder = KCADisplayMapping::placeholder(readSwitches());
        applyDisplayInfo(placeholder);
        setStateDetail(describeState(DisplayInfo(), KCAStateInfo(), KCAStateRelatedItemInfo()));
        shownType = placeholder.type;
    }
    restartStartupTimer();
    connect(this, &KToolButton::LButtonClicked, this, &KCAFileStateButton::onBtnClicked);
    // Space and the accessible press action only reach clicked().
    connect(this, &QAbstractButton::clicked, this, &KCAFileStateButton::onClickedWithoutMouse);
    takeTabPlace();
}

void KCAFileStateButton::takeTabPlace() {
    KCATabPlace::join(this);
}

void KCAFileStateButton::updateData(const QJsonObject&) {}

// ---------------------------------------------------------------------------
// State changes and the display

void KCAFileStateButton::handleStateChanged(const KCAStateInfo& state,
                                            const KCAStateRelatedItemInfo& item,
                                            const QJsonObject&) {
    if (item.filePath.isEmpty())
        return;
    const KCACloudState& now = state.cloudState;
    const bool same = filePath == item.filePath;
    if (same) {
        // While the cloud is being asked, the button keeps showing (and a click
        // reports) the state from before the question.
        if (now.majorState == MajorState::Querying) {
            hasStateBeforeChecking = true;
            return;
        }
        if (now.assistState == AssistState::Unknown && now.majorState != MajorState::None) {
            hasStateBeforeChecking = false;
            stateBeforeChecking = now;
            return;
        }
    }

    const KCACloudState old = stateBeforeChecking;
    filePath = item.filePath;
    hasStateBeforeChecking = false;
    stateBeforeChecking = now;

    const DisplayInfo info = makeDisplayInfo(state, item);
    if (info.type == DisplayType::None)
        return;

    if (logEnabled())
        logLine(QStringLiteral("zizuredarazar::KCAFileStateButton::handleStateChanged"),
                QStringLiteral(
                    "filePath=%1, displayInfo=%2|%3 assistState=%4 majorState=%5 minorState=%6")
                    .arg(logValue(filePath), QString::number(info.type), info.text,
                         QString::number(old.assistState), QString::number(old.majorState),
                         QString::number(old.minorState)));

    const bool textChanged = info.text != text();
    shownState = state;
    shownItem = item;
    stateShown = true;
    const QString detail = describeState(info, state, item);
    if (same && !textChanged && overlays.continuesRunning(info.type, shownType)) {
        // The host re-sends a running transfer: restarting the overlay would
        // hold its step back, and nothing on the button has changed but,
        // maybe, the scale.
        setStateDetail(detail);
        if (followScale())
            applyLength(true);
        return;
    }
    if (!callHost(this, [&] { applyShownState(info, detail); }))
        return;
    watchUpdateTime(info.type == DisplayType::Synced ? item.newCloudVersionTime : QString());

    if (same && textChanged && KCAStatePrompts::connectionLost(old, now)) {
        if (!callHost(this, [this] { showConnectionToast(); }))
            return;
    }
    overlays.show(info.type, textHidden);
    bool changed = false;
    if (!callHost(this, [&] { changed = applyLength(isTransferType(info.type)); }))
        return;
    if (!changed) {
        adjustSize();
        update();
    }
    if (same && textChanged && KCAStatePrompts::errorShown(old, now))
        reportErrorShown(state, info);
}

DisplayInfo KCAFileStateButton::makeDisplayInfo(const KCAStateInfo& state,
                                                const KCAStateRelatedItemInfo& item) {
    // Read once for the display and the description that follows it.
    zoneInForce =
        KCAUpdateTimeWording::isTime(item.newCloudVersionTime) ? KCALocalZone::key() : QByteArray();
    KCADisplayMapping::Choice choice = KCADisplayMapping::choose(state, item, readSwitches());
    compactByState = choice.compact;
    if (choice.showsUpdateTime)
        choice.info.text = updateTimeWording.shown(item.newCloudVersionTime, zoneInForce);
    return choice.info;
}

QString KCAFileStateButton::updateTimeText(const QString& newCloudVersionTime) {
    return KCAUpdateTimeWording::text(newCloudVersionTime);
}

QString KCAFileStateButton::updateTimeText(const QDateTime& when, const QDateTime& now) {
    return KCAUpdateTimeWording::text(when, now);
}

void KCAFileStateButton::watchUpdateTime(const QString& newCloudVersionTime) {
    QDateTime when;
    if (!updateTimeWording.knows(newCloudVersionTime, &when) &&
        !KCAUpdateTimeWording::parse(newCloudVersionTime, &when)) {
        KCAUpdateTimeRefresher::instance()->forget(this);
        return;
    }
    shownUpdateTime = newCloudVersionTime;
    KCAUpdateTimeRefresher::instance()->watch(this, when, [this]() { refreshUpdateTimeText(); });
}

void KCAFileStateButton::refreshUpdateTimeText() {
    showAgain();
}

// What the button shows is made anew from the state it shows, in the world as
// it is now: the translation, the locale, the zone, the skin, the scale and the
// font in force, as a button made now would show it. The overlays, the toast
// and the telemetry belong to changes of the state and are left alone.
void KCAFileStateButton::showAgain() {
    if (shownType == DisplayType::None)
        return;
    DisplayInfo info;
    QString detail;
    if (stateShown) {
        info = makeDisplayInfo(shownState, shownItem);
        detail = describeState(info, shownState, shownItem);
    } else {
        info = KCADisplayMapping::placeholder(readSwitches());
        // The placeholder's name says all there is; its description only
        // what the button is about.
        detail = describeState(DisplayInfo(), KCAStateInfo(), KCAStateRelatedItemInfo());
    }
    if (info.type == DisplayType::None)
        return;
    const bool textChanged = info.text != text();
    if (!callHost(this, [&] { applyShownState(info, detail); }))
        return;
    // Before its first state a button has the width it was given, if any.
    bool changed = false;
    if (!callHost(this, [&] {
            changed = (stateShown || lengthApplied) && applyLength(isTransferType(shownType));
        }))
        return;
    overlays.placeOnIcon();
    if (!changed && textChanged) {
        adjustSize();
        update();
    }
}

// The one place where a state's face goes on the button: its description,
// then its text (the accessible name) and its icon.
void KCAFileStateButton::applyShownState(const DisplayInfo& info, const QString& detail) {
    setStateDetail(detail);
    if (!callHost(this, [&] { applyDisplayInfo(info); }))
        return;
    shownType = info.type;
    // A focused button tells a screen reader what now shows on it.
    KCAAccessibleAnnouncer::stateShown(this);
}

// Each switch read takes a lock: read once for the choice and its icon.
const KCADisplayMapping::Switches& KCAFileStateButton::readSwitches() {
    switchesInForce = KCADisplayMapping::Switches::current();
    return switchesInForce;
}

QString KCAFileStateButton::iconPathForType(int type) {
    return KCADisplayMapping::iconPath(type, KCADisplayMapping::Switches::current());
}

void KCAFileStateButton::setStateDetail(const QString& detail) {
    stateDetail = detail;
    updateAccessibleDescription();
}

QString KCAFileStateButton::describeState(const DisplayInfo& info, const KCAStateInfo& state,
                                          const KCAStateRelatedItemInfo& item) {
    return KCAStateDescription::describe(info, state, item,
                                         describedTime.line(item.newCloudVersionTime, zoneInForce));
}

// A tool tip of the widget's own is what a sighted user reads on hovering, so
// it is the description too; the host's tool tip is drawn elsewhere.
void KCAFileStateButton::updateAccessibleDescription() {
    const QString description = toolTip().isEmpty() ? stateDetail : toolTip();
    if (accessibleDescription() != description)
        setAccessibleDescription(description);
}

void KCAFileStateButton::applyDisplayInfo(const DisplayInfo& info) {
    setText(info.text);
    followScale();
    // The switches as the display was chosen with.
    const QString path = KCADisplayMapping::iconPath(info.type, switchesInForce);
    if (path.isEmpty())
        return;
    KApplication* app = KApplication::hostInstance();
    KAppSkin* appSkin = app ? app->skin() : nullptr;
    const QString name = KCAIconCache::skinIconName(path);
    QIcon skinIcon;
    {
        KDrawHelper::UpdateDrawHlpSkinScope scope(appSkin ? appSkin->liteSkin() : nullptr);
        // The callers look whether the button survived; here nothing more of it
        // may be touched if it did not.
        if (!callHost(this, [&] { skinIcon = KDrawHelper::loadIcon(name, this, -1); }))
            return;
    }
    if (skinIcon.isNull() || skinIcon.availableSizes(QIcon::Normal, QIcon::Off).isEmpty()) {
        fallbackPixmap = renderSvgPixmap(path, shellDeviceSize(QSize(16, 16)));
        return;
    }
    // A repeated state keeps its icon without a re-layout of the toolbar; the
    // skin gives another icon of the same name once its packages or the scale
    // change.
    if (!icon().isNull() && icon().cacheKey() == skinIcon.cacheKey())
        return;
    setIcon(skinIcon);
}

QPixmap KCAFileStateButton::renderSvgPixmap(const QString& path, const QSize& size) {
    return KCAIconCache::svgIcon(path).pixmap(size, QIcon::Normal, QIcon::Off);
}

// ---------------------------------------------------------------------------
// Sizing in the quick toolbar

void KCAFileStateButton::bindQuickToolBar(quintptr) {
    KRbQuickToolbar* toolbar = nullptr;
    for (QObject* o = parentWidget(); o && o->isWidgetType(); o = o->parent()) {
        if (auto* candidate = qobject_cast<KRbQuickToolbar*>(o))
            toolbar = candidate;
    }
    if (toolbar) {
        QPointer<KRbQuickToolbar> guardedToolbar(toolbar);
        spaceLevel = 0;
        if (!callHost(this, [this] { applyLength(false); }))
            return;
        if (!callHost(this, [this] { notifyDisplayStateChanged(); }))
            return;
        // The host may have moved the button out of the toolbar and closed it.
        if (guardedToolbar) {
            // By signature, as the host's toolbar promises them: a member
            // pointer would bind the module to the signals' functions in the
            // host's library, which the interface does not fix.
            connect(toolbar, SIGNAL(spaceLevelChanged(int)), this,
                    SLOT(onQuickToolbarSpaceLevelChanged(int)), Qt::AutoConnection);
            connect(this, SIGNAL(quickToolBarRefreshRequested()), toolbar,
                    SIGNAL(contentRefreshed()), Qt::AutoConnection);
        }
    }
    KApplication* app = KApplication::hostInstance();
    if (!app)
        return;
    if (KMainWindow* mainWindow = app->findMainWindow(parentWidget()))
        mainWindow->installEventFilter(this);
}

bool KCAFileStateButton::applyLength(bool fixedAnimatingWidth) {
    lengthApplied = true;
    KCAWidthPolicy::Input input;
    input.lengths = KCAWidthPolicy::Lengths::of(this);
    if (fileStateBtnDisplayType() == 0) {
        setMaximumSize(KCAWidthPolicy::iconOnly(input.lengths));
        return false;
    }
    const int current = maximumWidth();
    if (isSyncAssistEnabled())
        textHidden = minimumRequested || compactByState;
    input.textHidden = textHidden;
    input.transfer = fixedAnimatingWidth;
    // A profile read: only where the answer counts.
    input.internationalUi = !textHidden && fixedAnimatingWidth && krt::i18n::internationalUi(true);
    const QString shown = text();
    input.textEmpty = shown.isEmpty();
    if (KCAWidthPolicy::measuresText(input))
        input.textAdvance = textAdvance(shown);
    const KCAWidthPolicy::Decision decision = KCAWidthPolicy::decide(input);
    setButtonStyle(decision.buttonStyle);
    if (decision.maximum.width() == current)
        return false;
    setMaximumSize(decision.maximum);
    updateGeometry();
    update();
    if (callHost(this, [this] { emit textHiddenStateChanged(textHidden); }))
        notifyDisplayStateChanged();
    return true;
}

int KCAFileStateButton::preferredTextWidth() const {
    const QString shown = text();
    return KCAWidthPolicy::textWidth(KCAWidthPolicy::Lengths::of(this), shown.isEmpty(),
                                     shown.isEmpty() ? 0 : textAdvance(shown));
}

int KCAFileStateButton::textAdvance(const QString& shown) const {
    return textAdvances.advance(font(), this, shown);
}

void KCAFileStateButton::notifyDisplayStateChanged() {
    IKCAPanelControl* panel = panelControl();
    if (!panel)
        return;
    IKCAButtonView* view = nullptr;
    if (callHost(this, [&] { view = panel->buttonView(QPointer<QWidget>(this)); }) && view)
        view->notify(QStringLiteral("displayStateChanged"), QJsonObject());
}

QSize KCAFileStateButton::sizeHint() const {
    return shellScaledSize(this, QSize(120, 24));
}

QSize KCAFileStateButton::minimumSizeHint() const {
    return shellScaledSize(this, QSize(24, 24));
}

void KCAFileStateButton::relayoutParent() {
    // The quick toolbar lays itself out; any other parent is asked to.
    QWidget* parent = parentWidget();
    if (!parent || qobject_cast<KRbQuickToolbar*>(parent) || !parent->layout())
        return;
    parent->layout()->invalidate();
    parent->layout()->activate();
}

bool KCAFileStateButton::_tryShrinkingLength(int delta, bool* outFlag) {
    if (!KCAWidthPolicy::takesShrinking(lengthShrunk, delta))
        return false;
    lengthShrunk = true;
    // The width follows textHidden alone: the request is acknowledged and the
    // parent re-laid out, but the button does not narrow for it.
    if (callHost(this, [this] { applyLength(false); }))
        relayoutParent();
    if (outFlag)
        *outFlag = true;
    return true;
}

bool KCAFileStateButton::_tryExpandingLength(int delta, bool* outFlag) {
    if (!KCAWidthPolicy::hearsExpanding(lengthShrunk, delta))
        return false;
    const int need = preferredTextWidth() - width();
    bool result = false;
    if (KCAWidthPolicy::takesExpanding(need, delta)) {
        lengthShrunk = false;
        if (callHost(this, [this] { applyLength(false); }))
            relayoutParent();
        result = true;
    }
    if (outFlag)
        *outFlag = need > 0;
    return result;
}

void KCAFileStateButton::onQuickToolbarSpaceLevelChanged(int level) {
    spaceLevel = level;
    if (callHost(this, [this] { applyLength(false); }))
        notifyDisplayStateChanged();
}

void KCAFileStateButton::onRequestAdjustToSizeHint() {
    if (isSyncAssistEnabled())
        minimumRequested = false;
    else
        textHidden = false;
    applyLength(false);
}

void KCAFileStateButton::onRequestAdjustToMinimumSizeHint() {
    if (isSyncAssistEnabled())
        minimumRequested = true;
    else
        textHidden = true;
    applyLength(false);
}

// ---------------------------------------------------------------------------
// Painting

KStyleOptionToolButton KCAFileStateButton::paintOption() {
    KStyleOptionToolButton option;
    initStyleOption(&option);
    option.flatLook = 1;
    option.hostFlags &=
        ~uint(KStyleOptionToolButton::DrawArrowHint | KStyleOptionToolButton::DrawMenuHint);
    option.rect = rect();
    option.icon = icon();
    if (option.icon.isNull() && !fallbackPixmap.isNull()) {
        option.icon = QIcon(fallbackPixmap);
        // Seeing no icon on the button, Qt chose text only (or, without a
        // text, icon only); the fallback is painted in the button's own style.
        option.toolButtonStyle = toolButtonStyle();
    }
    option.text = text();
    option.iconSize = shellScaledSize(this, QSize(16, 16));
    if (!panelControl())
        panelShown = false;
    else if (!overlaypainting::isRenderingBackdrop()) // that paint has asked already
        askWhetherPanelShown();
    if (panelShown)
        option.state |= QStyle::State_On;
    return option;
}

// A host may delete the button inside any of its calls, but Qt's paint walk
// goes on using a widget after its paintEvent: painting shows what the host
// said last, and the question is asked right after the paint, from the event
// loop, where deletion is safe. An answer that differs repaints the button.
void KCAFileStateButton::askWhetherPanelShown() {
    if (panelShownAsked)
        return;
    panelShownAsked = true;
    QMetaObject::invokeMethod(this, &KCAFileStateButton::refreshPanelShown, Qt::QueuedConnection);
}

void KCAFileStateButton::refreshPanelShown() {
    panelShownAsked = false;
    bool shown = false;
    for (int panelType : {1, 3}) {
        IKCAPanelControl* panel = panelControl();
        if (!panel)
            break;
        if (!callHost(this, [&] { shown = panel->isPanelShown(panelType, filePath); }))
            return;
        if (shown)
            break;
    }
    if (shown == panelShown)
        return;
    panelShown = shown;
    update();
}

void KCAFileStateButton::drawButton(QPainter* painter, const KStyleOptionToolButton& option) {
    hosttoolbuttonpainting::draw(style(), option, painter, this);
    // The host control draws no focus; the style's frame shows the keyboard
    // user where they are, as on the host's own tool buttons.
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = option.rect.adjusted(1, 1, -1, -1);
        focus.backgroundColor = option.palette.color(QPalette::Button);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
    }
}

void KCAFileStateButton::resizeEvent(QResizeEvent* e) {
    KCAButtonBase::resizeEvent(e);
    overlays.placeOnIcon();
}

void KCAFileStateButton::followTextScale() {
    followScale();
    showAgain();
}

// The icon at the scale in force: the host's profile may have changed it
// since the last state. A button never shown keeps the host's icon size.
bool KCAFileStateButton::followScale() {
    const QSize size = shellScaledSize(this, QSize(16, 16));
    if (!initialized || iconSize() == size)
        return false;
    setIconSize(size);
    return true;
}

// The host's style, asked here for the scaled lengths and the drawing, must
// not delete the button: Qt's paint walk goes on using it after this returns,
// so no check here could save the host.
void KCAFileStateButton::paintEvent(QPaintEvent*) {
    const KStyleOptionToolButton option = paintOption();
    {
        QPainter painter(this);
        drawButton(&painter, option);
    }
    overlays.scheduleBackdropRefresh();
}

// ---------------------------------------------------------------------------
// Prompts and telemetry

bool KCAFileStateButton::showConnectionToast() {
    return KCAStatePrompts::showConnectionToast(this);
}

void KCAFileStateButton::reportErrorShown(const KCAStateInfo& state, const DisplayInfo& info) {
    KCAStatePrompts::reportErrorShown(state, info);
}

// ---------------------------------------------------------------------------
// Events and the click

bool KCAFileStateButton::event(QEvent* e) {
    switch (int(e->type())) {
    case QEvent::ToolTip: {
        QPoint pos = mapToGlobal(rect().bottomLeft());
        if (isSupportShareAndCooperationV2())
            pos = liteScaledPoint(this, QPoint(width() / 2, 0)) + mapToGlobal(rect().bottomLeft());
        if (IKCAPanelControl* panel = panelControl()) {
            // The view goes with the button, which the host may delete when asked.
            IKCAButtonView* view = nullptr;
            if (callHost(this, [&] { view = panel->buttonView(QPointer<QWidget>(this)); }) && view)
                view->showToolTip(pos);
        }
        return true;
    }
    case HostEnableStateEvent: {
        IKApplication* core = KxApplication::coreApplication();
        if (!core)
            return true;
        bool operable = false;
        if (callHost(this, [&] {
                operable = core->blockingFlowCount() == 0 && !core->isCommandLocked();
            }))
            setEnabled(operable);
        return true;
    }
    case QEvent::ToolTipChange:
        updateAccessibleDescription();
        return KCAButtonBase::event(e);
    case HostSwallowedEventA:
    case HostSwallowedEventB:
        return true;
    case QEvent::LayoutDirectionChange:
        overlays.placeOnIcon();
        return KCAButtonBase::event(e);
    case QEvent::FontChange:
    case QEvent::ScreenChangeInternal: {
        // The text is drawn at another size: the lengths follow it.
        const bool handled = KCAButtonBase::event(e);
        followTextScale();
        return handled;
    }
    case QEvent::StyleChange: {
        const bool handled = KCAButtonBase::event(e);
        showAgain();
        return handled;
    }
    case QEvent::LanguageChange:
    case QEvent::LocaleChange: {
        // Texts, times and the description are worded anew at once, not at
        // the next state.
        updateTimeWording.forget();
        describedTime.forget();
        const bool handled = KCAButtonBase::event(e);
        showAgain();
        return handled;
    }
    default:
        return KCAButtonBase::event(e);
    }
}

bool KCAFileStateButton::isRelayoutEvent(QEvent* e) {
    return KCARelayoutPolicy::isRelayoutEvent(e);
}

bool KCAFileStateButton::eventFilter(QObject* watched, QEvent* e) {
    if (isRelayoutEvent(e) && qobject_cast<KMainWindow*>(watched) &&
        spaceLevel == RelayoutSpaceLevel && KCARelayoutPolicy::refreshesFor(watched, e)) {
        // Queued: the main window finishes handling the event first.
        QMetaObject::invokeMethod(this, "onRefreshQuickToolBarContent", Qt::QueuedConnection);
    }
    return KCAButtonBase::eventFilter(watched, e);
}

void KCAFileStateButton::onRefreshQuickToolBarContent() {
    emit quickToolBarRefreshRequested();
}

QJsonObject KCAFileStateButton::stateBeforeCheckingJson() const {
    if (!hasStateBeforeChecking)
        return QJsonObject();
    return QJsonObject{
        {QStringLiteral("assistState"), stateBeforeChecking.assistState},
        {QStringLiteral("majorState"), stateBeforeChecking.majorState},
        {QStringLiteral("minorState"), stateBeforeChecking.minorState},
    };
}

void KCAFileStateButton::mouseReleaseEvent(QMouseEvent* e) {
    mouseClickPending = true;
    // The click reaches the host before this returns.
    if (callHost(this, [&] { KCAButtonBase::mouseReleaseEvent(e); }))
        mouseClickPending = false;
}

void KCAFileStateButton::onClickedWithoutMouse() {
    if (mouseClickPending) {
        mouseClickPending = false;
        return;
    }
    onBtnClicked();
}

void KCAFileStateButton::onBtnClicked() {
    QJsonObject json;
    const QJsonObject before = stateBeforeCheckingJson();
    if (!before.isEmpty())
        json.insert(QStringLiteral("cloudStateBeforeChecking"), before);
    KCAFileStateBtnActionHandler::clickHandler()->doAction(stateRelatedItem(), json);
}

} // namespace zizuredarazar
