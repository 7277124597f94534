// The button in a plain Qt application, whose style knows nothing of the host's
// tool-button control, and in the host's style, which draws it.

#include "buttononparent.h"

#include "host/kstyleoptiontoolbutton.h"
#include "platform/shell/khoststyle.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QtTest>

using namespace zizuredarazar;
using namespace vdrtest;

namespace {

// Counts what the button asks of a style; draws as the style it wraps.
template <typename Base>
class CountingStyle : public Base {
public:
    using Base::Base;
    void drawComplexControl(QStyle::ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        if (int(control) == KCC_HostToolButton)
            ++hostControls;
        else if (control == QStyle::CC_ToolButton)
            ++toolButtons;
        Base::drawComplexControl(control, option, painter, widget);
    }
    mutable int hostControls = 0;
    mutable int toolButtons = 0;
};

using CountingPlainStyle = CountingStyle<QProxyStyle>;
using CountingHostStyle = CountingStyle<KHostStyle>;

QStringList notHandledWarnings;
QtMessageHandler previousHandler = nullptr;

void recordWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("not handled")))
        notHandledWarnings << message;
    previousHandler(type, context, message);
}

// Whether every opaque pixel of `icon` shows unchanged somewhere in `image`.
bool showsIcon(const QImage& image, const QImage& icon) {
    const QImage shot = image.convertToFormat(QImage::Format_ARGB32);
    const QImage mark = icon.convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < mark.height(); ++y)
        for (int x = 0; x < mark.width(); ++x)
            opaque += qAlpha(mark.pixel(x, y)) == 255;
    if (opaque < 10)
        return false;
    for (int oy = 0; oy + mark.height() <= shot.height(); ++oy) {
        for (int ox = 0; ox + mark.width() <= shot.width(); ++ox) {
            bool all = true;
            for (int y = 0; all && y < mark.height(); ++y) {
                for (int x = 0; all && x < mark.width(); ++x) {
                    const QRgb m = mark.pixel(x, y);
                    if (qAlpha(m) == 255 && (shot.pixel(ox + x, oy + y) | 0xff000000u) != m)
                        all = false;
                }
            }
            if (all)
                return true;
        }
    }
    return false;
}

// The columns, from the left, in which anything other than the background shows.
int rightmostInk(const QImage& image, QRgb background) {
    const QImage shot = image.convertToFormat(QImage::Format_RGB32);
    for (int x = shot.width() - 1; x >= 0; --x) {
        for (int y = 0; y < shot.height(); ++y) {
            if (shot.pixel(x, y) != background)
                return x;
        }
    }
    return -1;
}

} // namespace

class TestToolButtonFallback : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsIconInStandardStyles_data();
    void showsIconInStandardStyles();
    void textIsElidedToTheButton();
    void hostStyleDrawsItsControl();
    void styleIsAskedOncePerStyleObject();
    void followsAStyleChange();

private:
    void showState(KCAFileStateButton* b, int major);
    QImage iconOf(KCAFileStateButton* b, int major) const;

    ButtonOnParent fixture;
    QWidget*& parent = fixture.parent;
    KCAFileStateButton*& button = fixture.button;
};

void TestToolButtonFallback::initTestCase() {
    hostplatform::setProfile(QJsonObject{{QStringLiteral("dpiScale"), 1.0}});
    previousHandler = qInstallMessageHandler(recordWarnings);
}

void TestToolButtonFallback::init() {
    notHandledWarnings.clear();
    ButtonOnParent::Options options;
    options.host = ButtonOnParent::Host::None;
    options.profile = ButtonOnParent::Profile::Kept;
    options.displaySetting = ButtonOnParent::DisplaySetting::Text;
    options.parentSize = QSize(240, 40);
    fixture.setUp(options);
}

void TestToolButtonFallback::cleanup() {
    fixture.tearDown();
}

void TestToolButtonFallback::showState(KCAFileStateButton* b, int major) {
    b->show();
    b->stateRelatedItem()->notifyStateChanged(cloudState(Assist::Established, major, Minor::None),
                                              fileItem(QStringLiteral("c:\\a.docx")),
                                              QJsonObject());
    b->resize(b->maximumWidth(), 24);
}

// The resource artwork of the state, which a plain application's button
// falls back on, at the button's icon size.
QImage TestToolButtonFallback::iconOf(KCAFileStateButton* b, int major) const {
    const int type = b->makeDisplayInfo(cloudState(Assist::Established, major, Minor::None),
                                        fileItem(QStringLiteral("c:\\a.docx")))
                         .type;
    const QPixmap fallback = KCAFileStateButton::renderSvgPixmap(
        KCAFileStateButton::iconPathForType(type), QSize(16, 16));
    return fallback.toImage().scaled(b->iconSize(), Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation);
}

void TestToolButtonFallback::showsIconInStandardStyles_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("displayType");
    QTest::addColumn<int>("major");
    for (const QString& style : {QStringLiteral("Fusion"), QStringLiteral("Windows")}) {
        const QByteArray s = style.toLatin1();
        QTest::newRow(s + ", text, newer version") << style << 1 << int(Major::NewerVersion);
        QTest::newRow(s + ", text, synced") << style << 1 << int(Major::Synced);
        QTest::newRow(s + ", icon only, conflict") << style << 0 << int(Major::Conflict);
    }
}

// In a plain application the skin has no icons, so the resource artwork is
// the icon; it must reach the screen in the style's own tool-button look.
void TestToolButtonFallback::showsIconInStandardStyles() {
    QFETCH(QString, style);
    QFETCH(int, displayType);
    QFETCH(int, major);
    applyDisplayTypeSetting(displayType);
    auto* counting = new CountingPlainStyle(QStyleFactory::create(style));
    QApplication::setStyle(counting);
    showState(button, major);
    QVERIFY(button->icon().isNull());
    const QImage artwork = iconOf(button, major);
    QVERIFY(!artwork.isNull());

    const QImage shot = button->grab().toImage();
    QVERIFY2(showsIcon(shot, artwork), qPrintable(style));
    QVERIFY(counting->toolButtons > 0);
    if (displayType == 1) {
        // Text beside the icon: ink right of the icon area.
        const QRgb background =
            shot.convertToFormat(QImage::Format_RGB32).pixel(shot.width() - 1, 0);
        QVERIFY(rightmostInk(shot, background) > button->iconSize().width() + 8);
    }
}

// The button keeps the width the host's metrics give it; a style that needs
// more room gets the text cut with an ellipsis inside the frame, not clipped
// at the button's edge.
void TestToolButtonFallback::textIsElidedToTheButton() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    showState(button, 7);
    button->setMaximumWidth(QWIDGETSIZE_MAX);
    button->setMinimumWidth(0);
    button->resize(60, 24);
    QPalette palette = button->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Button, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::black);
    button->setPalette(palette);
    const QImage shot = button->grab().toImage();
    const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int ink = rightmostInk(shot, qRgb(255, 255, 255));
    QVERIFY2(ink < shot.width() - frame, qPrintable(QString::number(ink)));
    // The ellipsis reaches towards the end of the room.
    QVERIFY2(ink >= shot.width() - frame - 12, qPrintable(QString::number(ink)));
}

// A host style draws the button as it always has, through its own control.
void TestToolButtonFallback::hostStyleDrawsItsControl() {
    auto* host = new CountingHostStyle;
    QApplication::setStyle(host);
    showState(button, 7);
    button->grab();
    const int before = host->hostControls;
    button->grab();
    QCOMPARE(host->hostControls - before, 1);
    QCOMPARE(host->toolButtons, 0);
    QVERIFY(notHandledWarnings.isEmpty());
}

// The style that cannot draw the host control is asked once, not at every paint.
void TestToolButtonFallback::styleIsAskedOncePerStyleObject() {
    auto* counting = new CountingPlainStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setStyle(counting);
    showState(button, 7);
    auto* second = new KCAFileStateButton(parent, 1);
    showState(second, 6);
    for (int i = 0; i < 5; ++i) {
        button->grab();
        second->grab();
    }
    QCOMPARE(counting->hostControls, 1);
    QVERIFY(counting->toolButtons >= 10);
    QCOMPARE(notHandledWarnings.size(), 1);
}

// A live button follows the application's style both ways, and looks as a
// button made afresh in that style.
void TestToolButtonFallback::followsAStyleChange() {
    auto* host = new CountingHostStyle;
    QApplication::setStyle(host);
    showState(button, 7);
    button->grab();
    QVERIFY(host->hostControls > 0);

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    QVERIFY(showsIcon(button->grab().toImage(), iconOf(button, 7)));
    auto* fresh = new KCAFileStateButton(parent, 1);
    showState(fresh, 7);
    fresh->resize(button->size());
    QCOMPARE(button->grab().toImage(), fresh->grab().toImage());

    auto* hostAgain = new CountingHostStyle;
    QApplication::setStyle(hostAgain);
    button->grab();
    QVERIFY(hostAgain->hostControls > 0);
    QCOMPARE(hostAgain->toolButtons, 0);
}

// A plain Qt application: no host application object, as in a host that is
// not the office host.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestToolButtonFallback tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_toolbuttonfallback.moc"
