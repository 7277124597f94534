#pragma once

#include "button/displayinfo.h"
#include "button/kcabuttonbase.h"
#include "button/kcadescribedtime.h"
#include "button/kcadisplaymapping.h"
#include "button/kcastateobserverlink.h"
#include "button/kcatextadvances.h"
#include "button/kcatransferoverlays.h"
#include "button/kcaupdatetimewording.h"
#include "state/kcacloudstate.h"

#include <QDateTime>
#include <QPixmap>
#include <QPointer>

class KStyleOptionToolButton;

namespace zizuredarazar {

// The quick-toolbar button that shows the cloud state of its window's
// document, sizes itself in the toolbar, prompts on connection loss and hands
// clicks on to the click actions. What it shows is one function of the state,
// the item and the world, in units of their own: the display table
// (KCADisplayMapping), the update-time wording (KCAUpdateTimeWording,
// KCALocalZone, KCADescribedTime), the width and style (KCAWidthPolicy,
// KCATextAdvances), the transfer overlays (KCATransferOverlays), the focus
// chain (KCATabPlace), the prompts (KCAStatePrompts) and the toolbar's
// relayout (KCARelayoutPolicy).
class KCAFileStateButton : public KCAButtonBase {
    Q_OBJECT
    Q_DISABLE_COPY(KCAFileStateButton)
public:
    KCAFileStateButton(QWidget* parent, int buttonType);
    ~KCAFileStateButton() override;

    void bindQuickToolBar(quintptr hostContext) override;
    void updateData(const QJsonObject& data) override;
    void handleStateChanged(const KCAStateInfo& state, const KCAStateRelatedItemInfo& item,
                            const QJsonObject& extra) override;

    // Display mapping; also decides compactByState.
    DisplayInfo makeDisplayInfo(const KCAStateInfo& state, const KCAStateRelatedItemInfo& item);
    void applyDisplayInfo(const DisplayInfo& info);
    static QString updateTimeText(const QString& newCloudVersionTime);
    static QString updateTimeText(const QDateTime& when, const QDateTime& now);
    static QString iconPathForType(int type);
    static QPixmap renderSvgPixmap(const QString& path, const QSize& size);

    // Sizing in the quick toolbar; applyLength is true when the maximum width changed.
    bool applyLength(bool fixedAnimatingWidth);
    int preferredTextWidth() const;
    void notifyDisplayStateChanged();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool _tryShrinkingLength(int delta, bool* outFlag) override;
    bool _tryExpandingLength(int delta, bool* outFlag) override;

    // Prompts and telemetry; showConnectionToast is true when a toast was shown.
    bool showConnectionToast();
    void reportErrorShown(const KCAStateInfo& state, const DisplayInfo& info);

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    static bool isRelayoutEvent(QEvent* e);
    QJsonObject stateBeforeCheckingJson() const;

signals:
    void quickToolBarRefreshRequested();
    void textHiddenStateChanged(bool hidden);

private slots:
    void onBtnClicked();
    void onQuickToolbarSpaceLevelChanged(int level);
    void onRefreshQuickToolBarContent();
    void onRequestAdjustToSizeHint();
    void onRequestAdjustToMinimumSizeHint();
    // Connected by name to a skin's notice that a host's skin may not have.
    void showAgain();

protected:
    void delayInit() override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void onClickedWithoutMouse();
    void setStateDetail(const QString& detail);
    QString describeState(const DisplayInfo& info, const KCAStateInfo& state,
                          const KCAStateRelatedItemInfo& item);
    int textAdvance(const QString& shown) const;
    void updateAccessibleDescription();
    void takeTabPlace();
    void watchUpdateTime(const QString& newCloudVersionTime);
    void refreshUpdateTimeText();
    void applyShownState(const DisplayInfo& info, const QString& detail);
    void tellButtonService(bool created);
    void followSkin();
    const KCADisplayMapping::Switches& readSwitches();
    void relayoutParent();
    void followTextScale();
    bool followScale();
    KStyleOptionToolButton paintOption();
    void askWhetherPanelShown();
    void refreshPanelShown();
    void drawButton(QPainter* painter, const KStyleOptionToolButton& option);

    // The panel control that made this button's state observer.
    KCAStateObserverLink observerLink;
    KCATransferOverlays overlays;
    QString filePath;
    bool hasStateBeforeChecking = false;
    KCACloudState stateBeforeChecking;
    QPixmap fallbackPixmap;
    int spaceLevel = 0;
    bool lengthShrunk = false;
    bool textHidden = false;
    bool compactByState = false;
    bool minimumRequested = false;
    // The width has been set once: bound to a toolbar, or by a state.
    bool lengthApplied = false;
    // The host's last answer whether one of the button's panels is shown, and
    // whether a question is on its way.
    bool panelShown = false;
    bool panelShownAsked = false;
    // Display type of the last state put on the button; None before any.
    int shownType = DisplayType::None;
    // The state and item last shown, from which the display is made anew
    // when the world around the button changes; none while the placeholder
    // shows.
    bool stateShown = false;
    KCAStateInfo shownState;
    KCAStateRelatedItemInfo shownItem;
    // Set while a mouse release runs, until the clicked() it emits: that click
    // dispatches through the host's left-button signal, not a second time.
    bool mouseClickPending = false;
    // The accessible description of the shown state, unless a tool tip of the
    // widget's own takes its place.
    QString stateDetail;
    // newCloudVersionTime of the synchronised state shown, for its refresh.
    QString shownUpdateTime;
    mutable KCATextAdvances textAdvances;
    KCADescribedTime describedTime;
    KCAUpdateTimeWording updateTimeWording;
    // The local zone as makeDisplayInfo read it, for the description made
    // right after it.
    QByteArray zoneInForce;
    KCADisplayMapping::Switches switchesInForce;
};

} // namespace zizuredarazar
