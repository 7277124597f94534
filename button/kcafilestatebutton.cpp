#include "kcafilestatebutton.h"

#include "button/hostscale.h"
#include "button/hosttoolbuttonpainting_p.h"
#include "button/kcaaccessibleannouncer.h"
#include "button/kcaaccessibleprompt.h"
#include "button/kcabackdropscheduler.h"
#include "button/kcadynamicoptimizedwidget.h"
#include "button/kcadynamicwidget.h"
#include "button/kcaiconcache.h"
#include "button/kcastartupgrace.h"
#include "button/kcastatedescription.h"
#include "button/kcaupdatetimerefresher.h"
#include "button/overlaypainting_p.h"
#include "frame/featureswitches.h"
#include "frame/kcaoptcontrol.h"
#include "frame/kcauihandler.h"
#include "frame/logging.h"
#include "frame/settings.h"
#include "host/ikapplication.h"
#include "host/ikbuttonservice.h"
#include "host/ikcabuttonview.h"
#include "host/ikcapanelcontrol.h"
#include "host/kappskin.h"
#include "host/kdcinfoc.h"
#include "host/kdrawhelper.h"
#include "host/kgeometrychangeevent.h"
#include "host/klitetoastwidget.h"
#include "host/kmainwindow.h"
#include "host/krbquicktoolbar.h"
#include "host/krti18n.h"
#include "host/kstyleoptiontoolbutton.h"
#include "host/kxapplication.h"
#include "host/nuolite.h"
#include "host/windowshowstate.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QIcon>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>

#include <climits>
#include <initializer_list>

namespace zizuredarazar {

namespace {

// Host events the button reacts to besides Qt's own.
constexpr QEvent::Type HostEnableStateEvent = QEvent::Type(0x8002);
constexpr QEvent::Type HostSwallowedEventA = QEvent::Type(0x8004);
constexpr QEvent::Type HostSwallowedEventB = QEvent::Type(0x8005);
constexpr QEvent::Type HostLayoutEvent = QEvent::Type(0x801D);

constexpr int RelayoutSpaceLevel = 2;

bool isOneOf(int value, std::initializer_list<int> values) {
    for (int v : values) {
        if (v == value)
            return true;
    }
    return false;
}

// The change leaves the cloud connection: into a connection error, or into
// lost assistance, from a state that was not already a connection problem.
bool connectionLost(const KCACloudState& old, const KCACloudState& now) {
    const std::initializer_list<int> connectionStates = {1, 2, 19, 20, 21};
    return isOneOf(old.majorState, connectionStates) != isOneOf(now.majorState, connectionStates) &&
           !isOneOf(old.majorState, {1, 2, 21}) && old.assistState != 3 &&
           (now.majorState == 1 || now.majorState == 2 || now.assistState == 3);
}

// The change starts to show an error.
bool errorShown(const KCACloudState& old, const KCACloudState& now) {
    return old.assistState != 3 && !isOneOf(old.majorState, {1, 2, 19, 20}) &&
           (now.assistState == 3 || isOneOf(now.majorState, {1, 2, 19, 20}));
}

QString errorKind(const KCACloudState& s) {
    if (s.assistState == 3)
        return QStringLiteral("connection_failed");
    switch (s.majorState) {
    case 1:
        return s.minorState == 101 ? QStringLiteral("network_exception")
                                   : QStringLiteral("connection_failed");
    case 2:
        return isOneOf(s.minorState, {201, 202}) ? QStringLiteral("access_failed")
                                                 : QStringLiteral("connection_failed");
    case 19:
    case 20:
        return QStringLiteral("update_failed");
    default:
        return QString();
    }
}

bool isTransferType(int type) {
    return type == DisplayType::Uploading || type == DisplayType::Downloading;
}

IKCAPanelControl* panelControl() {
    return KCAUiHandler::instance()->panelControl();
}

} // namespace

KCAFileStateButton::KCAFileStateButton(QWidget* parent, int buttonType)
    : KCAButtonBase(parent, buttonType)
    , observerLink(this) {
    QPointer<KCAFileStateButton> self(this);
    observerLink.follow();
    if (self)
        tellButtonService(true);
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
    setButtonStyle(fileStateBtnDisplayType() != 0 ? 3 : 1);
    setIconSize(shellScaledSize(this, QSize(16, 16)));
    QPointer<KCAFileStateButton> self(this);
    if (shownType != DisplayType::None) {
        // A state that arrived before the first show is the file's own and
        // stays; the style set above must agree with the width it was given.
        applyLength(isTransferType(shownType));
    } else if (isSupportShareAndCooperationV2()) {
        applyDisplayInfo(DisplayInfo{DisplayType::NotUploaded, tr("Not Upload")});
        setStateDetail(describeState(DisplayInfo(), KCAStateInfo(), KCAStateRelatedItemInfo()));
    } else {
        applyDisplayInfo(DisplayInfo{DisplayType::Querying, tr("Is Querying")});
        setStateDetail(describeState(DisplayInfo(), KCAStateInfo(), KCAStateRelatedItemInfo()));
    }
    if (!self)
        return;
    restartStartupTimer();
    connect(this, &KToolButton::LButtonClicked, this, &KCAFileStateButton::onBtnClicked);
    // Space and the accessible press action only reach clicked().
    connect(this, &QAbstractButton::clicked, this, &KCAFileStateButton::onClickedWithoutMouse);
    takeTabPlace();
}

// The host adds its own toolbar items first and the module's button later, so
// the window's focus chain would reach the button only after the document.
void KCAFileStateButton::takeTabPlace() {
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    QList<QWidget*> items;
    if (QLayout* layout = parent->layout()) {
        for (int i = 0; i < layout->count(); ++i) {
            if (QWidget* w = layout->itemAt(i)->widget())
                items << w;
        }
    } else {
        for (QObject* child : parent->children()) {
            if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow())
                items << static_cast<QWidget*>(child);
        }
    }
    const int index = items.indexOf(this);
    if (index < 0)
        return;
    auto takesTab = [](const QWidget* w) { return bool(w->focusPolicy() & Qt::TabFocus); };
    for (int i = index - 1; i >= 0; --i) {
        if (takesTab(items.at(i))) {
            QWidget::setTabOrder(items.at(i), this);
            return;
        }
    }
    for (int i = index + 1; i < items.size(); ++i) {
        if (takesTab(items.at(i))) {
            QWidget::setTabOrder(this, items.at(i));
            return;
        }
    }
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
        if (now.majorState == 4) {
            hasStateBeforeChecking = true;
            return;
        }
        if (now.assistState == 0 && now.majorState != 0) {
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
    setStateDetail(describeState(info, state, item));
    if (same && !textChanged && continuesRunningTransfer(info.type)) {
        // The host re-sends a running transfer: restarting the overlay would
        // hold its step back, and nothing on the button has changed.
        return;
    }
    applyDisplayInfo(info);
    shownType = info.type;
    watchUpdateTime(info.type == DisplayType::Synced ? item.newCloudVersionTime : QString());

    QPointer<KCAFileStateButton> self(this);
    if (same && textChanged && connectionLost(old, now)) {
        showConnectionToast();
        if (!self)
            return;
    }
    updateAnimation(info.type);
    const bool changed = applyLength(isTransferType(info.type));
    if (!self)
        return;
    if (!changed) {
        adjustSize();
        update();
    }
    if (same && textChanged && errorShown(old, now))
        reportErrorShown(state, info);
}

DisplayInfo KCAFileStateButton::makeDisplayInfo(const KCAStateInfo& state,
                                                const KCAStateRelatedItemInfo& item) {
    compactByState = false;
    const int A = state.cloudState.assistState;
    const int M = state.cloudState.majorState;
    const int m = state.cloudState.minorState;
    const int L = state.lockInfo.lockType;
    const bool syncAssist = isSyncAssistEnabled();

    // A compact state shows its icon only, and only with sync assist.
    auto show = [this, syncAssist](int type, const QString& text, bool compact) {
        compactByState = compact && syncAssist;
        return DisplayInfo{type, text};
    };
    auto queryRule = [&]() {
        if (isSupportShareAndCooperationV2() && item.fileId.isEmpty())
            return show(DisplayType::NotUploaded, tr("Not Upload"), true);
        return show(DisplayType::Querying, tr("Is Querying"), true);
    };
    const bool lockable = isOneOf(M, {3, 5, 6});

    if (state.modifyInfo.isNew)
        return show(DisplayType::NotUploaded, tr("Not Upload"), true);
    if (!item.historyId.isEmpty())
        return show(DisplayType::HistoryVersion, tr("History Version"), false);
    if (lockable && L == 2)
        return syncAssist ? show(DisplayType::Locked, tr("Is Locked"), false)
                          : show(DisplayType::Collaborating, tr("Is Collaborating"), false);
    if (lockable && isOneOf(L, {1, 3, 4}))
        return show(DisplayType::Locked, tr("Is Locked"), false);
    if (M == 21)
        return show(DisplayType::Offline, tr("Document Offline"), false);
    if (A == 3)
        return show(DisplayType::Error, tr("Connection failure"), false);
    if (A == 0 || A == 1)
        return queryRule();
    if (M == 6 && m == 600 && !state.modifyInfo.isDirty)
        return show(DisplayType::SpaceFull, tr("cloudspace full"), false);

    switch (M) {
    case 1:
        return show(DisplayType::Error,
                    m == 101 ? tr("NetworK Exception") : tr("Connection failure"), false);
    case 2:
        if (m == 200)
            return show(DisplayType::Error, tr("Connection failure"), false);
        if (m == 201 || m == 202)
            return show(DisplayType::Error, tr("Access Failed"), false);
        // An unlisted minor state is a failure to connect, as its telemetry
        // says: a button with an empty text has no name to be read out.
        return show(DisplayType::Error, tr("Connection failure"), false);
    case 3:
        return show(DisplayType::NotUploaded, tr("Not Upload"), true);
    case 4:
        return queryRule();
    case 5:
        if (m == 500)
            return show(DisplayType::NeedsUpdate, tr("To Upload"), false);
        return show(DisplayType::Querying, tr("Connecting"), true);
    case 6:
        if (state.modifyInfo.isDirty)
            return show(DisplayType::NeedsUpdate, tr("Is Modified"), false);
        return show(DisplayType::Synced, shownUpdateTimeText(item.newCloudVersionTime), true);
    case 7:
        return show(DisplayType::NeedsUpdate, tr("Has New Version"), false);
    case 10:
        return show(DisplayType::Conflict, tr("Is In Conflict"), false);
    case 13:
    case 15:
    case 17:
        return show(DisplayType::Uploading, tr("Updating"), false);
    case 14:
    case 16:
    case 18:
        return show(DisplayType::Downloading, tr("Updating"), false);
    case 19:
    case 20:
        return show(DisplayType::Error, tr("Update Failed"), false);
    default:
        return show(DisplayType::None, QString(), false);
    }
}

namespace {

// The time of the last update, or false where the text says only "Updated".
bool parseUpdateTime(const QString& t, QDateTime* when) {
    // 4294967295 is what an invalid date-time gives as seconds since the epoch.
    if (t == QString::number(4294967295u) || t == QLatin1String("0") || t.isEmpty())
        return false;
    *when = QDateTime::fromSecsSinceEpoch(qint64(t.toUInt()));
    return true;
}

} // namespace

QString KCAFileStateButton::updateTimeText(const QString& newCloudVersionTime) {
    QDateTime when;
    if (!parseUpdateTime(newCloudVersionTime, &when))
        return tr("Updated");
    return updateTimeText(when, KCAUpdateTimeRefresher::now());
}

QString KCAFileStateButton::updateTimeText(const QDateTime& when, const QDateTime& now) {
    // Calendar days: 23:50 yesterday is not today at 00:10, and a later day
    // (a clock ahead of ours) is never read as a time of today.
    const qint64 d = when.date().daysTo(now.date());
    if (d == 0)
        return tr("%1 Update").arg(when.toString(QStringLiteral("hh:mm")));
    if (d < 30)
        return tr("%1 Update").arg(when.toString(QStringLiteral("MM-dd")));
    if (d < 365) {
        const int months = int(d / 30);
        return tr("%1 Update").arg(tr("%1 months ago ", nullptr, months).arg(months));
    }
    const int years = int(qMin<qint64>(d / 365, INT_MAX));
    return tr("%1 Update").arg(tr("%1 years ago ", nullptr, years).arg(years));
}

// Local times are the dearest part of a push that shows a time: the wording
// is made again only for another time, another translation, or once the clock
// has left the span in which the wording holds.
QString KCAFileStateButton::shownUpdateTimeText(const QString& newCloudVersionTime) {
    UpdateTimeWording& w = updateTimeWording;
    const QString format = tr("%1 Update");
    const qint64 at = KCAUpdateTimeRefresher::nowMSecs();
    if (w.valid && w.value == newCloudVersionTime && w.format == format && at >= w.from &&
        at < w.until)
        return w.text;
    QDateTime when;
    if (!parseUpdateTime(newCloudVersionTime, &when)) {
        w.valid = false;
        return tr("Updated");
    }
    const QDateTime now = KCAUpdateTimeRefresher::now();
    w.value = newCloudVersionTime;
    w.when = when;
    w.format = format;
    w.from = now.toMSecsSinceEpoch();
    w.until = KCAUpdateTimeRefresher::nextWordingChange(when, now).toMSecsSinceEpoch();
    w.text = updateTimeText(when, now);
    w.valid = true;
    return w.text;
}

void KCAFileStateButton::watchUpdateTime(const QString& newCloudVersionTime) {
    QDateTime when;
    if (updateTimeWording.valid && updateTimeWording.value == newCloudVersionTime) {
        when = updateTimeWording.when;
    } else if (!parseUpdateTime(newCloudVersionTime, &when)) {
        KCAUpdateTimeRefresher::instance()->forget(this);
        return;
    }
    shownUpdateTime = newCloudVersionTime;
    KCAUpdateTimeRefresher::instance()->watch(this, when, [this]() { refreshUpdateTimeText(); });
}

void KCAFileStateButton::refreshUpdateTimeText() {
    const QString wording = shownUpdateTimeText(shownUpdateTime);
    if (wording == text())
        return;
    QPointer<KCAFileStateButton> self(this);
    const DisplayInfo info{DisplayType::Synced, wording};
    // A synchronised state is described by its text and its time alone.
    KCAStateRelatedItemInfo timeOnly;
    timeOnly.newCloudVersionTime = shownUpdateTime;
    setStateDetail(describeState(info, KCAStateInfo(), timeOnly));
    applyDisplayInfo(info);
    const bool changed = applyLength(false);
    if (!self)
        return;
    if (!changed) {
        adjustSize();
        update();
    }
}

QString KCAFileStateButton::iconPathForType(int type) {
    const QString folder = QStringLiteral(":icons_svg/16x16/");
    QString name;
    switch (type) {
    case DisplayType::Querying:
        name = QStringLiteral("cloud_sync_kca_query");
        break;
    case DisplayType::Conflict:
        name = QStringLiteral("cloud_sync_kca_conflict");
        break;
    case DisplayType::Error:
        name = QStringLiteral("cloud_sync_kca_error");
        break;
    case DisplayType::Synced:
        name = QStringLiteral("cloud_sync_kca_ready");
        break;
    case DisplayType::Uploading:
    case DisplayType::Downloading:
        name = QStringLiteral("cloud_sync_kca_base");
        break;
    case DisplayType::NeedsUpdate:
        if (isCloudStyle2024())
            return folder + QStringLiteral("cloud_sync_kca_update_2024.svg");
        name = QStringLiteral("cloud_sync_kca_update");
        break;
    case DisplayType::HistoryVersion:
        name = QStringLiteral("cloud_sync_kca_history");
        break;
    case DisplayType::Collaborating:
        name = QStringLiteral("cloud_sync_kca_collab");
        break;
    case DisplayType::Locked:
        name = QStringLiteral("cloud_sync_kca_lock");
        break;
    case DisplayType::Offline:
        name = QStringLiteral("cloud_sync_kca_offline");
        break;
    case DisplayType::SpaceFull:
        name = QStringLiteral("cloud_sync_kca_update_overspacefullmac");
        break;
    case DisplayType::NotUploaded:
    default:
        if (isCloudStyle2024())
            return folder + QStringLiteral("cloud_sync_kca_not_uploaded.svg");
        name = QStringLiteral("cloud_sync_kca_local");
        break;
    }
    QString path = folder + name + QStringLiteral(".svg");
    if (isSyncAssistEnabled())
        path.replace(QStringLiteral(".svg"), QStringLiteral("_2023.svg"), Qt::CaseSensitive);
    return path;
}

void KCAFileStateButton::setStateDetail(const QString& detail) {
    stateDetail = detail;
    updateAccessibleDescription();
}

QString KCAFileStateButton::describeState(const DisplayInfo& info, const KCAStateInfo& state,
                                          const KCAStateRelatedItemInfo& item) {
    const QLocale locale;
    const QString wording = KCAStateDescription::updateTimeWording();
    DescribedTime& d = describedTime;
    if (d.value != item.newCloudVersionTime || d.locale != locale || d.wording != wording) {
        d.line = KCAStateDescription::updateTimeLine(item.newCloudVersionTime, locale, wording);
        d.value = item.newCloudVersionTime;
        d.locale = locale;
        d.wording = wording;
    }
    return KCAStateDescription::describe(info, state, item, d.line);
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
    KCAAccessibleAnnouncer::stateShown(this);
    const QString path = iconPathForType(info.type);
    if (path.isEmpty())
        return;
    KApplication* app = KApplication::hostInstance();
    KAppSkin* appSkin = app ? app->skin() : nullptr;
    const QString name = KCAIconCache::skinIconName(path);
    QIcon skinIcon;
    {
        KDrawHelper::UpdateDrawHlpSkinScope scope(appSkin ? appSkin->liteSkin() : nullptr);
        skinIcon = KDrawHelper::loadIcon(name, this, -1);
    }
    if (skinIcon.isNull() || skinIcon.availableSizes(QIcon::Normal, QIcon::Off).isEmpty()) {
        fallbackPixmap = renderSvgPixmap(path, shellDeviceSize(QSize(16, 16)));
        return;
    }
    // A repeated state keeps its icon without a re-layout of the toolbar.
    if (name == skinIconName && !icon().isNull())
        return;
    skinIconName = name;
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
    QPointer<KCAFileStateButton> self(this);
    if (toolbar) {
        QPointer<KRbQuickToolbar> guardedToolbar(toolbar);
        spaceLevel = 0;
        applyLength(false);
        if (!self)
            return;
        notifyDisplayStateChanged();
        if (!self)
            return;
        if (guardedToolbar) {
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
    if (fileStateBtnDisplayType() == 0) {
        setMaximumSize(shellScaledSize(this, QSize(24, 24)));
        return false;
    }
    const int current = maximumWidth();
    if (isSyncAssistEnabled())
        textHidden = minimumRequested || compactByState;
    int w = 0;
    if (textHidden) {
        setButtonStyle(1);
        w = shellScaled(this, 24);
    } else {
        setButtonStyle(3);
        w = fixedAnimatingWidth && !krt::i18n::internationalUi(true) ? shellScaled(this, 64)
                                                                     : preferredTextWidth();
    }
    if (w == current)
        return false;
    setMaximumSize(w, shellScaled(this, 24));
    updateGeometry();
    update();
    QPointer<KCAFileStateButton> self(this);
    emit textHiddenStateChanged(textHidden);
    if (self)
        notifyDisplayStateChanged();
    return true;
}

int KCAFileStateButton::preferredTextWidth() const {
    const QString shown = text();
    if (shown.isEmpty())
        return shellScaled(this, 120);
    return qMin(int(shellScaled(this, 24) + shellScaledF(this, 4) + textAdvance(shown)),
                shellScaled(this, 120));
}

int KCAFileStateButton::textAdvance(const QString& shown) const {
    // Update times make new texts all day long; a handful of them is enough.
    constexpr int KeptTexts = 32;
    // Equal fonts may differ in dpi: the one measured in is the widget's own.
    if (textAdvances.isEmpty() || font() != measuredFont || textAdvances.size() >= KeptTexts) {
        textAdvances.clear();
        measuredFont = font();
    }
    auto found = textAdvances.constFind(shown);
    if (found != textAdvances.constEnd())
        return found.value();
    const int advance = QFontMetrics(measuredFont).horizontalAdvance(shown);
    textAdvances.insert(shown, advance);
    return advance;
}

void KCAFileStateButton::notifyDisplayStateChanged() {
    IKCAPanelControl* panel = panelControl();
    if (!panel)
        return;
    QPointer<KCAFileStateButton> self(this);
    IKCAButtonView* view = panel->buttonView(QPointer<QWidget>(this));
    if (view && self)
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
    if (lengthShrunk || delta < 1)
        return false;
    lengthShrunk = true;
    // The width follows textHidden alone: the request is acknowledged and the
    // parent re-laid out, but the button does not narrow for it.
    QPointer<KCAFileStateButton> self(this);
    applyLength(false);
    if (self)
        relayoutParent();
    if (outFlag)
        *outFlag = true;
    return true;
}

bool KCAFileStateButton::_tryExpandingLength(int delta, bool* outFlag) {
    if (!lengthShrunk || delta < 1)
        return false;
    const int need = preferredTextWidth() - width();
    bool result = false;
    if (need > 0 && need <= delta) {
        lengthShrunk = false;
        QPointer<KCAFileStateButton> self(this);
        applyLength(false);
        if (self)
            relayoutParent();
        result = true;
    }
    if (outFlag)
        *outFlag = need > 0;
    return result;
}

void KCAFileStateButton::onQuickToolbarSpaceLevelChanged(int level) {
    spaceLevel = level;
    QPointer<KCAFileStateButton> self(this);
    applyLength(false);
    if (self)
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
// Painting and the transfer overlays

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
    QPointer<KCAFileStateButton> self(this);
    bool shown = false;
    for (int panelType : {1, 3}) {
        IKCAPanelControl* panel = panelControl();
        if (!panel)
            break;
        shown = panel->isPanelShown(panelType, filePath);
        if (!self)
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
    placeOverlaysOnIcon();
}

void KCAFileStateButton::followTextScale() {
    setIconSize(shellScaledSize(this, QSize(16, 16)));
    if (shownType == DisplayType::None)
        return;
    QPointer<KCAFileStateButton> self(this);
    applyLength(isTransferType(shownType));
    if (self)
        placeOverlaysOnIcon();
}

// Right to left the icon sits at the right edge, which moves with the width
// and with a change of direction.
void KCAFileStateButton::placeOverlaysOnIcon() {
    if (arrowWidget)
        arrowWidget->moveToArrowPosition();
    if (rotateWidget)
        rotateWidget->moveToRotatingPosition();
}

void KCAFileStateButton::paintEvent(QPaintEvent*) {
    QPointer<KCAFileStateButton> self(this);
    const KStyleOptionToolButton option = paintOption();
    if (!self)
        return;
    {
        QPainter painter(this);
        drawButton(&painter, option);
    }
    // What lies under an overlay may have changed with the button.
    scheduleBackdropRefresh();
}

void KCAFileStateButton::scheduleBackdropRefresh() {
    if (overlaypainting::isRenderingBackdrop())
        return;
    // Rendered after the paint, with the other overlays of the window.
    KCABackdropScheduler* scheduler = KCABackdropScheduler::instance();
    if (arrowWidget && arrowWidget->isVisible())
        scheduler->refreshSoon(arrowWidget);
    if (rotateWidget && rotateWidget->isVisible())
        scheduler->refreshSoon(rotateWidget);
}

void KCAFileStateButton::refreshOverlayBackdrops() {
    QVector<KCABackdropOverlay*> shown;
    if (arrowWidget && arrowWidget->isVisible())
        shown.append(arrowWidget);
    if (rotateWidget && rotateWidget->isVisible())
        shown.append(rotateWidget);
    KCABackdropScheduler::instance()->refreshNow(shown);
}

bool KCAFileStateButton::continuesRunningTransfer(int type) const {
    if (!isTransferType(type) || !isTransferType(shownType))
        return false;
    // The rotating symbol is one for both directions; the arrow is not.
    if (isCloudStyle2024())
        return rotateWidget && rotateWidget->isVisibleTo(this) && rotateWidget->isRotating();
    return type == shownType && arrowWidget && arrowWidget->isVisibleTo(this) &&
           arrowWidget->isAnimating();
}

void KCAFileStateButton::updateAnimation(int type) {
    const bool animating = isTransferType(type);
    if (isCloudStyle2024()) {
        if (animating) {
            if (!rotateWidget)
                rotateWidget = new KCADynamicOptimizedWidget(this);
            rotateWidget->placeFor(textHidden);
            rotateWidget->setVisible(true);
            rotateWidget->setRotating(true);
        } else if (rotateWidget) {
            rotateWidget->setVisible(false);
            rotateWidget->setRotating(false);
        }
    } else {
        if (animating) {
            if (!arrowWidget)
                arrowWidget = new KCADynamicWidget(this);
            arrowWidget->placeFor(textHidden);
            arrowWidget->setUpward(type == DisplayType::Uploading);
            arrowWidget->loadArrowPixmap();
            arrowWidget->setVisible(true);
            arrowWidget->setAnimating(true);
        } else if (arrowWidget) {
            arrowWidget->setVisible(false);
            arrowWidget->setAnimating(false);
        }
    }
    // The overlay paints the button's look beneath it; one repaint of the
    // button at the start of a transfer hands it over.
    if (animating) {
        // The overlay's first paint already shows what lies beneath it.
        if (isVisible())
            refreshOverlayBackdrops();
        update();
    }
}

// ---------------------------------------------------------------------------
// Prompts and telemetry

bool KCAFileStateButton::showConnectionToast() {
    if (startupGraceRunning())
        return false;
    QPointer<KCAFileStateButton> self(this);
    nuolite::iNuoliteCommon* common = nuolite::getNuoliteCommonInst();
    if (common && common->isPromptSuppressed(0, 0))
        return false;
    if (!self)
        return false;
    KApplication* app = KApplication::hostInstance();
    KMainWindow* found = app ? app->findMainWindow(parentWidget()) : nullptr;
    if (!found)
        return false;
    QPointer<KMainWindow> mainWindow(found);
    const bool operable = found->isOperable();
    if (!self || !mainWindow || !operable)
        return false;

    QPointer<KLiteToastWidget> toast = new KLiteToastWidget(mainWindow, Qt::Tool, nullptr);
    toast->setAttribute(Qt::WA_DeleteOnClose);
    toast->setShowUpDuration(100);
    toast->setShowStayDuration(3000);
    toast->setMessageType(KLiteToastWidget::MessageType(3));
    toast->setIconType(KLiteToastWidget::IconType(2));
    const QString message = tr("Unable to connect to the server, please check the network first.");
    KCAAccessiblePrompt::expose(toast, message);
    toast->setText(message);
    toast->setDefaultCloseBtnVisible(true);
    toast->setFlowAnchorWidget(false);
    toast->show(mainWindow, Qt::AlignHCenter | Qt::AlignTop);
    if (!toast || !mainWindow)
        return true;
    const QPoint topCentre(mainWindow->width() / 2 - toast->width() / 2,
                           liteScaled(mainWindow, 110.0));
    toast->move(mainWindow->mapToGlobal(topCentre));
    KCAAccessiblePrompt::announce(toast);
    return true;
}

void KCAFileStateButton::reportErrorShown(const KCAStateInfo& state, const DisplayInfo& info) {
    KDcInfoC* dc = KDcInfoC::instance();
    if (!dc)
        return;
    const KCACloudState& s = state.cloudState;
    QHash<QString, QString> params;
    params.insert(QStringLiteral("stateinfomajor"), QString::number(s.majorState));
    params.insert(QStringLiteral("stateinfominor"), QString::number(s.minorState));
    params.insert(QStringLiteral("stateinfoassist"), QString::number(s.assistState));
    params.insert(QStringLiteral("errormsg"), info.text);
    params.insert(QStringLiteral("errortype"), errorKind(s));
    dc->postGeneralEvent(QStringLiteral("nuo_cooperationarea_sync_error_show"), params, 0, 0,
                         KDcProbability(1), true);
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
            QPointer<KCAFileStateButton> self(this);
            IKCAButtonView* view = panel->buttonView(QPointer<QWidget>(this));
            if (view && self)
                view->showToolTip(pos);
        }
        return true;
    }
    case HostEnableStateEvent: {
        IKApplication* core = KxApplication::coreApplication();
        if (!core)
            return true;
        QPointer<KCAFileStateButton> self(this);
        const bool operable = core->blockingFlowCount() == 0 && !core->isCommandLocked();
        if (self)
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
        placeOverlaysOnIcon();
        return KCAButtonBase::event(e);
    case QEvent::FontChange:
    case QEvent::ScreenChangeInternal: {
        // The text is drawn at another size: the lengths follow it. A font's
        // advances follow the screen's dpi, which its equality omits.
        textAdvances.clear();
        const bool handled = KCAButtonBase::event(e);
        followTextScale();
        return handled;
    }
    case QEvent::StyleChange:
        textAdvances.clear();
        return KCAButtonBase::event(e);
    default:
        return KCAButtonBase::event(e);
    }
}

bool KCAFileStateButton::isRelayoutEvent(QEvent* e) {
    switch (int(e->type())) {
    case QEvent::WindowStateChange:
        return true;
    case KGeometryChangeEvent::EventType: {
        const auto* change = static_cast<const KGeometryChangeEvent*>(e);
        return change->oldRect().size() != change->newRect().size();
    }
    case QEvent::Resize:
    case HostLayoutEvent: {
        const auto* app = qobject_cast<KxApplication*>(QCoreApplication::instance());
        return app && app->relayoutOnResize();
    }
    default:
        return false;
    }
}

bool KCAFileStateButton::shouldRefreshForShowState(QObject* watched, QEvent* e) const {
    const bool hostLayoutEvent = e->type() == HostLayoutEvent;
    switch (rootWindowShowState(qobject_cast<QWidget*>(watched))) {
    case WindowShowState::None:
        return false;
    case WindowShowState::Maximized:
        return true;
    case WindowShowState::Normal: {
        const KApplication* app = KApplication::hostInstance();
        const bool keepsLayout = app && app->keepsLayoutInNormalWindow();
        return !(keepsLayout && !hostLayoutEvent);
    }
    case WindowShowState::Other:
        return hostLayoutEvent;
    }
    return false;
}

bool KCAFileStateButton::eventFilter(QObject* watched, QEvent* e) {
    if (isRelayoutEvent(e) && qobject_cast<KMainWindow*>(watched) &&
        spaceLevel == RelayoutSpaceLevel && shouldRefreshForShowState(watched, e)) {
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
    QPointer<KCAFileStateButton> self(this);
    mouseClickPending = true;
    KCAButtonBase::mouseReleaseEvent(e);
    if (self)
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
    KCAOptControl::instance()->dispatchAction(1, stateRelatedItem(), json);
}

} // namespace zizuredarazar
