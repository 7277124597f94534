// The transfer overlays as a user's screen shows them at 125 to 200 %: the
// arrow and the rotating symbol are the skin's artwork rendered at the screen's
// pixels, not a 1x picture enlarged, and what lies around them is exactly what
// the window shows without the overlay, on a toolbar that is not one colour.
//
// Qt reads its scale factor once, at start-up, so each scale is a host process
// of its own: this test starts itself with the factor in the environment, and
// the child checks what the screen shows and reports what differs.

#include "buttonfixture.h"
#include "common/testmain.h"

#include "frame/kcauihandler.h"

#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QSvgRenderer>

#include <cmath>
#include <cstdio>

using namespace zizuredarazar;
using namespace vdrtest;

namespace {

// The largest difference of any channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return 256;
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            largest =
                qMax(largest, qMax(qMax(qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q))),
                                   qMax(qAbs(qBlue(p) - qBlue(q)), qAbs(qAlpha(p) - qAlpha(q)))));
        }
    return largest;
}

void settle() {
    for (int i = 0; i < 10; ++i)
        QTest::qWait(20);
}

// The artwork of a skin icon rendered at `device` pixels, kept in proportion
// and centred, as an icon engine draws it.
QImage sourceArtwork(const QString& name, const QSize& device) {
    QSvgRenderer svg(QStringLiteral(VDR_RESOURCES_DIR "/mui/default/subtheme/icons/") + name +
                     QStringLiteral(".svg"));
    QImage art(device, QImage::Format_ARGB32_Premultiplied);
    art.fill(Qt::transparent);
    const QSize size = svg.defaultSize().scaled(device, Qt::KeepAspectRatio);
    QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    QPainter painter(&art);
    painter.drawImage(
        QPoint((device.width() - size.width()) / 2, (device.height() - size.height()) / 2), drawn);
    return art;
}

// A toolbar of the host's skins: a gradient, not one colour.
class GradientToolbar : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient shade(0, 0, width(), height());
        shade.setColorAt(0, QColor(250, 250, 255));
        shade.setColorAt(1, QColor(90, 120, 200));
        painter.fillRect(rect(), shade);
    }
};

// The child: checks one overlay at the scale Qt was started with; prints what
// differs, nothing when all holds.
int checkOverlayAndReport(int argc, char** argv) {
    KxApplication app(argc, argv);
    const bool rotation = qEnvironmentVariable("VDR_OVERLAY") == QLatin1String("rotation");
    hostplatform::setProfile(QJsonObject()); // the screen's own scale
    hostplatform::setValue(QStringLiteral("dirs.resources"), QStringLiteral(VDR_RESOURCES_DIR));
    applySwitches(Switches{false, false, rotation});
    applyDisplayTypeSetting(1);
    if (!KCAUiHandler::instance()->init())
        return 2;

    GradientToolbar toolbar;
    toolbar.resize(200, 40);
    // An odd place: at 125 and 175 % the overlay falls between device pixels.
    auto* button = new KCAFileStateButton(&toolbar, 1);
    button->move(3, 5);
    toolbar.show();
    if (!QTest::qWaitForWindowExposed(&toolbar))
        return 3;
    button->stateRelatedItem()->notifyStateChanged(
        cloudState(Assist::Established, Major::Uploading, Minor::None),
        fileItem(QStringLiteral("c:\\a.docx")), QJsonObject());
    button->resize(button->maximumWidth(), button->maximumHeight());
    QWidget* overlay = nullptr;
    QString name;
    if (rotation) {
        KCADynamicOptimizedWidget* rotating = rotatingOf(button);
        if (!rotating)
            return 4;
        rotating->setRotating(false);
        overlay = rotating;
        name = QStringLiteral("cloud_sync_kca_arrow_rotate");
    } else {
        KCADynamicWidget* arrow = arrowOf(button);
        if (!arrow)
            return 4;
        arrow->setAnimating(false);
        overlay = arrow;
        name = QStringLiteral("cloud_sync_kca_arrow_upload");
    }
    settle();
    QStringList faults;
    const qreal ratio = overlay->devicePixelRatioF();

    // The symbol: the overlay as drawn, against its backdrop with the artwork
    // rendered from its source at the screen's pixels laid over it.
    const QImage drawn = overlay->grab().toImage();
    // Under a skin whose artwork is empty, measured again as on a screen
    // change, the overlay shows its backdrop alone.
    const EmptyOverlayArt empty;
    if (!empty.registered)
        return 5;
    QEvent screenChange(QEvent::ScreenChangeInternal);
    QCoreApplication::sendEvent(overlay, &screenChange);
    QImage expected =
        overlay->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    expected.setDevicePixelRatio(1.0); // laid over pixel for pixel
    {
        const QSize logical = rotation ? QSize(16, 16) : QSize(7, 19);
        const QSize device(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
        QPainter painter(&expected);
        painter.drawImage(QPoint(0, 0), sourceArtwork(name, device));
    }
    const int symbolDifference = largestDifference(drawn, expected);
    if (symbolDifference > 2)
        faults << QStringLiteral("the symbol differs from its artwork by %1").arg(symbolDifference);

    // The backdrop: the screen with the empty overlay and without it.
    overlay->update();
    settle();
    QScreen* screen = toolbar.windowHandle()->screen();
    const QImage withOverlay = screen->grabWindow(toolbar.winId()).toImage();
    overlay->hide();
    settle();
    const QImage without = screen->grabWindow(toolbar.winId()).toImage();
    const QPointF origin = QPointF(overlay->mapTo(&toolbar, QPoint(0, 0))) * ratio;
    const QRect area(QPoint(int(std::floor(origin.x())), int(std::floor(origin.y()))),
                     QPoint(int(std::ceil(origin.x() + overlay->width() * ratio)) - 1,
                            int(std::ceil(origin.y() + overlay->height() * ratio)) - 1));
    if (withOverlay.isNull() || withOverlay.size() != without.size())
        faults << QStringLiteral("no picture of the screen");
    else {
        const int backdropDifference =
            largestDifference(withOverlay.copy(area), without.copy(area));
        // A gradient drawn in another piece may round one level otherwise.
        if (backdropDifference > 1)
            faults << QStringLiteral("the backdrop differs from the window by %1 in %2,%3 %4x%5")
                          .arg(backdropDifference)
                          .arg(area.x())
                          .arg(area.y())
                          .arg(area.width())
                          .arg(area.height());
    }
    printf("%s", qPrintable(faults.join(QStringLiteral("; "))));
    return 0;
}

} // namespace

class TestFileStateButtonOverlayScale : public QObject {
    Q_OBJECT

private slots:
    void matchesTheScreen_data();
    void matchesTheScreen();
};

void TestFileStateButtonOverlayScale::matchesTheScreen_data() {
    QTest::addColumn<QString>("overlay");
    QTest::addColumn<QString>("factor");
    for (const char* overlay : {"arrow", "rotation"})
        for (const char* factor : {"1", "1.25", "1.5", "1.75", "2"})
            QTest::addRow("%s at %s", overlay, factor) << overlay << factor;
}

void TestFileStateButtonOverlayScale::matchesTheScreen() {
    QFETCH(QString, overlay);
    QFETCH(QString, factor);
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VDR_OVERLAY"), overlay);
    env.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("96"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), factor);
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(host.waitForFinished(60000));
    QCOMPARE(host.exitCode(), 0);
    const QString faults = QString::fromUtf8(host.readAllStandardOutput());
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("VDR_OVERLAY"))
        return checkOverlayAndReport(argc, argv);
    KxApplication app(argc, argv);
    TestFileStateButtonOverlayScale tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_filestatebuttonoverlayscale.moc"
