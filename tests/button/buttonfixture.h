#pragma once

// Shared pieces of the file-state button tests: a probe into the button's
// memory and its overlays, state builders and the switch set-up.

#include "button/kcabackdropscheduler.h"
#include "button/kcadynamicoptimizedwidget.h"
#include "button/kcadynamicwidget.h"
#include "button/kcafilestatebutton.h"
#include "button/kcaframeclock.h"
#include "common/statecodenames.h"
#include "frame/featureswitches.h"
#include "frame/settings.h"
#include "host/kvexcloudsettings.h"
#include "platform/hostplatform.h"

#include <QJsonArray>
#include <QTimer>

namespace zizuredarazar {

// Reads what a test cannot see from outside and drives the overlay ticks.
struct ButtonTestProbe {
    using Button = KCAFileStateButton;

    static QString filePath(const Button* b) { return b->filePath; }
    static bool hasStateBeforeChecking(const Button* b) { return b->hasStateBeforeChecking; }
    static KCACloudState stateBeforeChecking(const Button* b) { return b->stateBeforeChecking; }
    static QPixmap fallbackPixmap(const Button* b) { return b->fallbackPixmap; }
    static int spaceLevel(const Button* b) { return b->spaceLevel; }
    static bool lengthShrunk(const Button* b) { return b->lengthShrunk; }
    static bool textHidden(const Button* b) { return b->textHidden; }
    static bool compactByState(const Button* b) { return b->compactByState; }
    static bool minimumRequested(const Button* b) { return b->minimumRequested; }
    static KCADynamicWidget* arrowWidget(const Button* b) { return b->overlays.arrow(); }
    static bool backdropRefreshPending(const Button* b) {
        const KCABackdropScheduler* scheduler = KCABackdropScheduler::instance();
        return scheduler->isPending(b->overlays.arrow()) ||
               scheduler->isPending(b->overlays.rotate());
    }
    static KCADynamicOptimizedWidget* rotateWidget(const Button* b) { return b->overlays.rotate(); }
    // What the update-time refresher does to a button when its time is due.
    static void refreshUpdateTime(Button* b) { b->refreshUpdateTimeText(); }

    static bool paused(const KCADynamicWidget* w) { return w->paused; }
    static int offset(const KCADynamicWidget* w) { return w->offset; }
    static bool upward(const KCADynamicWidget* w) { return w->upward; }
    // The wait until the overlay's next step on the frame clock; 0 when it
    // does not step.
    static int waitMs(const QWidget* w) { return KCAFrameClock::instance()->waitMsForTesting(w); }
    static QImage arrowImage(const KCADynamicWidget* w) { return w->arrowPixmap.toImage(); }
    static void tick(KCADynamicWidget* w) { w->onUpdateArrowOffest(); }
    static void clearPicture(KCADynamicWidget* w) { w->arrowPixmap = QPixmap(); }
    static qint64 pictureKey(const KCADynamicWidget* w) { return w->arrowPixmap.cacheKey(); }

    static double angle(const KCADynamicOptimizedWidget* w) { return w->angle; }
    static bool hasPixmap(const KCADynamicOptimizedWidget* w) { return !w->pixmap.isNull(); }
    static void tick(KCADynamicOptimizedWidget* w) { w->rotateItem(); }
    static void clearPicture(KCADynamicOptimizedWidget* w) { w->pixmap = QPixmap(); }
    static qint64 pictureKey(const KCADynamicOptimizedWidget* w) { return w->pixmap.cacheKey(); }
};

} // namespace zizuredarazar

namespace vdrtest {

using zizuredarazar::KCAStateInfo;
using zizuredarazar::KCAStateRelatedItemInfo;

inline KCAStateInfo cloudState(int assist, int major, int minor, int lockType = 0,
                               bool isNew = false, bool isDirty = false) {
    KCAStateInfo s;
    s.cloudState.assistState = assist;
    s.cloudState.majorState = major;
    s.cloudState.minorState = minor;
    s.lockInfo.lockType = lockType;
    s.modifyInfo.isNew = isNew;
    s.modifyInfo.isDirty = isDirty;
    return s;
}

inline KCAStateRelatedItemInfo fileItem(const QString& path,
                                        const QString& fileId = QStringLiteral("f1")) {
    KCAStateRelatedItemInfo item;
    item.filePath = path;
    item.fileId = fileId;
    return item;
}

// The three switches the button reads, through the host profile, with the
// caches forgotten so the next read asks the host again.
struct Switches {
    bool syncAssist = false;
    bool shareV2 = false;
    bool style2024 = false;
};

inline void applySwitches(const Switches& s) {
    // Sync assist is on by default through the product switches; switching off
    // the share-and-cooperation product switch turns it off.
    hostplatform::setValue(QStringLiteral("product.isSupportShareAndCooperation"), s.syncAssist);
    hostplatform::setValue(QStringLiteral("product.isSupportShareAndCooperationV2"), s.shareV2);
    hostplatform::setValue(QStringLiteral("kcmc.support.enable_cloud_style2024"), s.style2024);
    zizuredarazar::resetFeatureSwitchesForTesting();
}

// Text mode (1) or icon-only mode (0) of the button, as the user setting says.
inline void applyUserSetting(const QString& key, const QVariant& value) {
    krt::KVEXCloudSettings settings(QSettings::UserScope);
    settings.setValue(QStringLiteral("usercenter/zizuredarazar/") + key, value);
    settings.sync();
    zizuredarazar::resetSettingsForTesting();
}

inline void applyDisplayTypeSetting(int value) {
    applyUserSetting(QStringLiteral("fileStateBtnDisplayType"), value);
}

} // namespace vdrtest
