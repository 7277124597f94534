#pragma once

// Shared pieces of the file-state button tests: the overlays as the user
// sees them, state builders and the switch set-up.

#include "button/kcabackdropscheduler.h"
#include "button/kcadynamicoptimizedwidget.h"
#include "button/kcadynamicwidget.h"
#include "button/kcafilestatebutton.h"
#include "button/kcaframeclock.h"
#include "common/recordingcontrols.h"
#include "common/statecodenames.h"
#include "frame/featureswitches.h"
#include "frame/kcauihandler.h"
#include "frame/settings.h"
#include "host/kapplication.h"
#include "host/kappskin.h"
#include "host/kdrawhelper.h"
#include "host/kskin.h"
#include "host/kvexcloudsettings.h"
#include "platform/hostplatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace zizuredarazar {

// What a test cannot see from outside, each with the reason.
struct ButtonTestProbe {
    // A reloaded picture has the same pixels: only its identity tells it
    // was not rendered again.
    static qint64 pictureKey(const KCADynamicWidget* w) { return w->arrowPixmap.cacheKey(); }
    static qint64 pictureKey(const KCADynamicOptimizedWidget* w) { return w->pixmap.cacheKey(); }
};

} // namespace zizuredarazar

namespace vdrtest {

using zizuredarazar::KCAStateInfo;
using zizuredarazar::KCAStateRelatedItemInfo;

using zizuredarazar::KCADynamicOptimizedWidget;
using zizuredarazar::KCADynamicWidget;

// The transfer overlays are the button's own children.
inline KCADynamicWidget* arrowOf(const QWidget* button) {
    return button->findChild<KCADynamicWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

inline KCADynamicOptimizedWidget* rotatingOf(const QWidget* button) {
    return button->findChild<KCADynamicOptimizedWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// Whether the button's look beneath its overlays is still to be rendered.
inline bool backdropPending(const QWidget* button) {
    const zizuredarazar::KCABackdropScheduler* scheduler =
        zizuredarazar::KCABackdropScheduler::instance();
    const KCADynamicWidget* arrow = arrowOf(button);
    const KCADynamicOptimizedWidget* rotating = rotatingOf(button);
    return (arrow && scheduler->isPending(arrow)) || (rotating && scheduler->isPending(rotating));
}

// The pixels a widget shows.
inline QImage shownPicture(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What the window shows where the overlay lies, with the overlay taken away.
inline QImage beneathOverlay(QWidget* overlay) {
    QWidget* window = overlay->window();
    const QRect area(overlay->mapTo(window, QPoint(0, 0)), overlay->size());
    overlay->hide();
    const QImage beneath = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    overlay->show();
    return beneath;
}

// The largest difference of a colour channel between two pictures of one size.
inline int largestDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// The skin's artwork of an overlay, painted at a logical size.
inline QImage overlayArt(const QString& name, QWidget* overlay, const QSize& size) {
    QImage art(size, QImage::Format_ARGB32_Premultiplied);
    art.fill(Qt::transparent);
    QPainter painter(&art);
    KDrawHelper::loadIcon(name, overlay, -1).paint(&painter, art.rect());
    return art;
}

// Where in its slot the arrow shows the artwork `art` (the upload or the
// download arrow, seven by nineteen), found by the pixels: the offset from
// the top at which the picture matches, or a value out of the stroke when
// none does. At scale 1.
constexpr int NoOffset = 100;
inline int arrowOffsetShown(KCADynamicWidget* arrow, const QImage& beneath, const QString& art) {
    const QImage seen = shownPicture(arrow);
    const QImage picture = overlayArt(art, arrow, QSize(7, 19));
    for (int offset = -11; offset <= 1; ++offset) {
        QImage expected = beneath;
        QPainter painter(&expected);
        painter.drawImage(0, offset, picture);
        painter.end();
        if (largestDifference(seen, expected) <= 2)
            return offset;
    }
    return NoOffset;
}

inline QString uploadArt() {
    return QStringLiteral("cloud_sync_kca_arrow_upload");
}

inline QString downloadArt() {
    return QStringLiteral("cloud_sync_kca_arrow_download");
}

// The angle in tenths of a turn at which the rotating symbol shows, found by
// the pixels, or -1 when it shows at none. At scale 1.
inline double angleShown(KCADynamicOptimizedWidget* rotating, const QImage& beneath) {
    const QImage seen = shownPicture(rotating);
    const QImage art =
        overlayArt(QStringLiteral("cloud_sync_kca_arrow_rotate"), rotating, rotating->size());
    const QPointF centre(rotating->width() / 2, rotating->height() / 2);
    double best = -1;
    int bestDifference = 9;
    for (int step = 0; step < 10; ++step) {
        QImage expected = beneath;
        QPainter painter(&expected);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.translate(centre);
        painter.rotate(36.0 * step);
        painter.translate(-centre);
        painter.drawImage(0, 0, art);
        painter.end();
        const int difference = largestDifference(seen, expected);
        if (difference < bestDifference) {
            bestDifference = difference;
            best = 36.0 * step;
        }
    }
    return best;
}

// A skin package of the host whose overlay artwork is empty: the overlays
// then show what lies beneath them and nothing else. Registered while it
// lives.
class EmptyOverlayArt {
public:
    EmptyOverlayArt() {
        QDir(dir.path()).mkpath(QStringLiteral("icons"));
        for (const char* name : {"cloud_sync_kca_arrow_upload", "cloud_sync_kca_arrow_download",
                                 "cloud_sync_kca_arrow_rotate"}) {
            QFile file(dir.filePath(QStringLiteral("icons/%1.svg").arg(QLatin1String(name))));
            if (file.open(QIODevice::WriteOnly))
                file.write(
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\"/>");
        }
        KSkin* skin = liteSkin();
        registered = skin && skin->addSubPackage(name(), dir.path(), QString());
    }
    ~EmptyOverlayArt() {
        if (KSkin* skin = liteSkin())
            skin->removeSubPackage(name());
    }
    bool registered = false;

private:
    static QString name() { return QStringLiteral("emptyoverlays"); }
    static KSkin* liteSkin() {
        KApplication* app = KApplication::hostInstance();
        KAppSkin* appSkin = app ? app->skin() : nullptr;
        return appSkin ? appSkin->liteSkin() : nullptr;
    }
    QTemporaryDir dir;
};

// Beats the frame clock until the overlay has taken one step, as the
// clock's timer would.
inline void stepOnce(QWidget* overlay, int periodMs) {
    zizuredarazar::KCAFrameClock* clock = zizuredarazar::KCAFrameClock::instance();
    for (int beats = clock->waitMsForTesting(overlay) / periodMs; beats > 0; --beats)
        clock->beatForTesting(periodMs);
}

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

// The same state as the host pushes it, as the "cloudState" object.
inline QJsonObject cloudStateJson(int assist, int major, int minor) {
    return QJsonObject{{QStringLiteral("assistState"), assist},
                       {QStringLiteral("majorState"), major},
                       {QStringLiteral("minorState"), minor}};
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

// The path of the file the button stands for, as the host hears it: after a
// paint the button asks whether one of that file's panels is shown.
inline QString pathAskedAbout(QWidget* button) {
    zizuredarazar::KCAUiHandler* handler = zizuredarazar::KCAUiHandler::instance();
    zizuredarazar::IKCAPanelControl* before = handler->panelControl();
    CallJournal journal;
    RecordingPanelControl panel(&journal);
    panel.recordButtonView = false;
    panel.recordIsPanelShown = true;
    handler->setPanelControl(&panel);
    button->grab();
    QCoreApplication::processEvents();
    handler->setPanelControl(before);
    const QString asked = QStringLiteral("PanelControl::isPanelShown 1 ");
    for (const QString& call : qAsConst(journal.calls)) {
        if (call.startsWith(asked))
            return call.mid(asked.size());
    }
    return QStringLiteral("(not asked)");
}

// The cloud state the button keeps for its file (assist, major, minor), as
// its log tells it: the next state shown names the one before. Shows a
// conflict of another file to read it.
inline QList<int> keptState(zizuredarazar::KCAFileStateButton* button) {
    applyUserSetting(QStringLiteral("zizuredarAzarLog"), true);
    hostplatform::clearLogJournal();
    button->handleStateChanged(cloudState(2, 10, 0),
                               fileItem(QStringLiteral("c:\\another file to read the log.docx")),
                               QJsonObject());
    applyUserSetting(QStringLiteral("zizuredarAzarLog"), false);
    const QRegularExpression kept(
        QStringLiteral("assistState=(-?\\d+) majorState=(-?\\d+) minorState=(-?\\d+)"));
    for (const hostplatform::LogLine& line : hostplatform::logJournal()) {
        const QRegularExpressionMatch match = kept.match(line.text);
        if (match.hasMatch())
            return {match.captured(1).toInt(), match.captured(2).toInt(),
                    match.captured(3).toInt()};
    }
    return {};
}

} // namespace vdrtest
