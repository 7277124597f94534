// The button as a user's screen shows it: at 125 to 200 % (Qt's global and
// per-screen factors, the rounded 150 % of Qt 5) it reads as at 1x, only
// larger: the same elided text, the icon and the height grown by the scale.
//
// Qt reads its scale factors once, at start-up, so each screen is a host
// process of its own: this test starts itself with the factors in the
// environment, and the child reports what the button painted.

#include "buttonfixture.h"
#include "common/testmain.h"

#include "frame/kcauihandler.h"
#include "host/kmainwindow.h"
#include "host/krbquicktoolbar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPaintEngine>
#include <QProcess>

#include <cstdio>

using namespace zizuredarazar;
using namespace vdrtest;

namespace {

// What the button's paint asks for: every text run and every picture, in the
// button's coordinates.
class PaintRecorder : public QPaintDevice {
public:
    explicit PaintRecorder(const QWidget* painted)
        : source(painted)
        , engine(this) {}

    struct Run {
        QString text;
        QRectF rect;
    };
    QList<Run> runs;
    QList<QRectF> pictures;

    QPaintEngine* paintEngine() const override { return const_cast<Engine*>(&engine); }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return source->width();
        case PdmHeight:
            return source->height();
        case PdmWidthMM:
            return source->widthMM();
        case PdmHeightMM:
            return source->heightMM();
        case PdmDpiX:
            return source->logicalDpiX();
        case PdmDpiY:
            return source->logicalDpiY();
        case PdmPhysicalDpiX:
            return source->physicalDpiX();
        case PdmPhysicalDpiY:
            return source->physicalDpiY();
        case PdmDevicePixelRatio:
            return 1; // logical coordinates; the report multiplies by the ratio
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(PaintRecorder* r)
            : QPaintEngine(AllFeatures)
            , recorder(r) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& changed) override {
            if (changed.state() & DirtyTransform)
                transform = changed.transform();
        }
        void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override {
            recorder->pictures << transform.mapRect(r);
        }
        void drawImage(const QRectF& r, const QImage&, const QRectF&,
                       Qt::ImageConversionFlags) override {
            recorder->pictures << transform.mapRect(r);
        }
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            const QRectF run(p.x(), p.y() - item.ascent(), item.width(),
                             item.ascent() + item.descent());
            recorder->runs << Run{item.text(), transform.mapRect(run)};
        }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        Type type() const override { return User; }

    private:
        PaintRecorder* recorder;
        QTransform transform;
    };
    friend class Engine;

    const QWidget* source;
    Engine engine;
};

QJsonArray rectJson(const QRectF& r, qreal ratio) {
    return QJsonArray{r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio};
}

QRectF rectOf(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    return QRectF(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble());
}

// "Connection failure to the cloud server" in Hebrew, too long for the button.
const QString RightToLeftText =
    QString::fromUtf8("\xd7\xa9\xd7\x92\xd7\x99\xd7\x90\xd7\x94 "
                      "\xd7\x91\xd7\x97\xd7\x99\xd7\x91\xd7\x95\xd7\xa8 "
                      "\xd7\x9c\xd7\xa9\xd7\xa8\xd7\xaa "
                      "\xd7\x94\xd7\xa2\xd7\xa0\xd7\x9f");

// Which end of the painted text shows the ellipsis: its three dots sit on the
// baseline, where every letter of the texts here reaches higher up.
QString ellipsisSide(const QImage& picture, const QRect& textArea, int ellipsisWidth) {
    auto isInk = [](QRgb p) { return qAlpha(p) > 128 && qGray(p) < 110; };
    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
    const QRect area = textArea & picture.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!isInk(picture.pixel(x, y)))
                continue;
            left = qMin(left, x), right = qMax(right, x);
            top = qMin(top, y), bottom = qMax(bottom, y);
        }
    }
    if (right < 0)
        return QStringLiteral("no text");
    auto inkTopBetween = [&](int from, int to) {
        for (int y = top; y <= bottom; ++y) {
            for (int x = from; x <= to; ++x) {
                if (isInk(picture.pixel(x, y)))
                    return y;
            }
        }
        return bottom;
    };
    const int dots = qMax(2, ellipsisWidth / 2);
    const int lowLine = top + (bottom - top) / 2;
    const bool atLeft = inkTopBetween(left, left + dots) > lowLine;
    const bool atRight = inkTopBetween(right - dots, right) > lowLine;
    if (atLeft == atRight)
        return atLeft ? QStringLiteral("both") : QStringLiteral("none");
    return atLeft ? QStringLiteral("left") : QStringLiteral("right");
}

// The child: a host window with the button in its quick toolbar, showing a
// state whose text is elided at 1x. Prints, in device pixels, what it painted.
int paintButtonAndReport(int argc, char** argv) {
    KxApplication app(argc, argv);
    QFont font = QApplication::font();
    font.setPointSize(9); // a desktop's text: 12 pixels at 96 dpi
    QApplication::setFont(font);
    if (qEnvironmentVariable("VDR_DIRECTION") == QLatin1String("rtl"))
        QApplication::setLayoutDirection(Qt::RightToLeft);
    hostplatform::setProfile(QJsonObject()); // the screen's own scale
    hostplatform::setValue(QStringLiteral("dirs.resources"), QStringLiteral(VDR_RESOURCES_DIR));
    applySwitches(Switches());
    applyDisplayTypeSetting(1);
    if (!KCAUiHandler::instance()->init()) // the skin with the module's icons
        return 2;

    KMainWindow window;
    auto* toolbar = new KRbQuickToolbar;
    window.setMenuWidget(toolbar);
    window.resize(600, 80);
    auto* button = new KCAFileStateButton(toolbar, 1);
    toolbar->addButton(button);
    button->bindQuickToolBar(0);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 3;
    button->stateRelatedItem()->notifyStateChanged(
        cloudState(Assist::Disconnected, Major::Synced, Minor::None),
        fileItem(QStringLiteral("c:\\a.docx")), QJsonObject());
    QApplication::processEvents();

    PaintRecorder recorder(button);
    button->render(&recorder);
    const qreal ratio = button->devicePixelRatioF();
    QJsonArray runs;
    for (const PaintRecorder::Run& run : recorder.runs)
        runs << QJsonObject{{QStringLiteral("text"), run.text},
                            {QStringLiteral("rect"), rectJson(run.rect, ratio)}};
    QJsonArray pictures;
    for (const QRectF& picture : recorder.pictures)
        pictures << rectJson(picture, ratio);
    QRectF textRect;
    for (const PaintRecorder::Run& run : recorder.runs)
        textRect |= run.rect;
    const QRect deviceText(QPoint(int(textRect.left() * ratio), 0),
                           QPoint(int(textRect.right() * ratio), int(button->height() * ratio)));
    const int ellipsisWidth =
        int(button->fontMetrics().horizontalAdvance(QString(QChar(0x2026))) * ratio);
    QJsonObject report{
        {QStringLiteral("text"), button->text()},
        {QStringLiteral("ellipsis"),
         ellipsisSide(button->grab().toImage(), deviceText, ellipsisWidth)},
        {QStringLiteral("size"), rectJson(QRectF(QPointF(), QSizeF(button->size())), ratio)},
        {QStringLiteral("runs"), runs},
        {QStringLiteral("pictures"), pictures}};

    // A right-to-left text (as a translation may give) at the same width.
    const QString shownText = button->text();
    button->setText(RightToLeftText);
    report.insert(QStringLiteral("rightToLeftEllipsis"),
                  ellipsisSide(button->grab().toImage(), deviceText, ellipsisWidth));
    button->setText(shownText);

    // An upload: the overlay over the icon, at the width the transfer takes.
    button->stateRelatedItem()->notifyStateChanged(
        cloudState(Assist::Established, Major::Uploading, Minor::None),
        fileItem(QStringLiteral("c:\\a.docx")), QJsonObject());
    QApplication::processEvents();
    PaintRecorder transfer(button);
    button->render(&transfer);
    const QWidget* overlay = arrowOf(button);
    if (!overlay || !overlay->isVisible() || transfer.pictures.isEmpty())
        return 4;
    report.insert(QStringLiteral("transferIcon"), rectJson(transfer.pictures.first(), ratio));
    report.insert(QStringLiteral("overlay"), rectJson(QRectF(overlay->geometry()), ratio));
    printf("%s", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    return 0;
}

QJsonObject paintedAt(const QStringList& environment, const QString& direction) {
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VDR_PAINT_BUTTON"), QStringLiteral("1"));
    env.insert(QStringLiteral("VDR_DIRECTION"), direction);
    for (const QString& entry : environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host.start(QCoreApplication::applicationFilePath(), QStringList());
    if (!host.waitForFinished(60000) || host.exitCode() != 0)
        return QJsonObject();
    return QJsonDocument::fromJson(host.readAllStandardOutput()).object();
}

// The painted text runs in order from left to right, as the eye reads them
// along the row.
QString visualText(const QJsonObject& painted) {
    QList<QPair<double, QString>> runs;
    for (const QJsonValue& run : painted.value(QStringLiteral("runs")).toArray())
        runs << qMakePair(rectOf(run.toObject().value(QStringLiteral("rect"))).x(),
                          run.toObject().value(QStringLiteral("text")).toString());
    std::sort(runs.begin(), runs.end());
    QString text;
    for (const auto& run : runs)
        text += run.second;
    return text;
}

QRectF textArea(const QJsonObject& painted) {
    QRectF area;
    for (const QJsonValue& run : painted.value(QStringLiteral("runs")).toArray())
        area |= rectOf(run.toObject().value(QStringLiteral("rect")));
    return area;
}

// The icon is the one picture the button paints.
QRectF iconArea(const QJsonObject& painted) {
    const QJsonArray pictures = painted.value(QStringLiteral("pictures")).toArray();
    return pictures.size() == 1 ? rectOf(pictures.first()) : QRectF();
}

const QString Ellipsis = QString(QChar(0x2026));

} // namespace

class TestFileStateButtonScale : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readsAsAt1x_data();
    void readsAsAt1x();
    void mirrorsRightToLeft_data();
    void mirrorsRightToLeft();

private:
    QJsonObject at1x;
};

void TestFileStateButtonScale::initTestCase() {
    at1x = paintedAt({QStringLiteral("QT_FONT_DPI=96")}, QStringLiteral("ltr"));
    QVERIFY(!at1x.isEmpty());
    // The text must be elided at 1x, or the test would not see the cap.
    QCOMPARE(at1x.value(QStringLiteral("text")).toString(), QStringLiteral("Connection failure"));
    QVERIFY2(visualText(at1x).endsWith(Ellipsis), qPrintable(visualText(at1x)));
    QCOMPARE(at1x.value(QStringLiteral("ellipsis")).toString(), QStringLiteral("right"));
    QCOMPARE(at1x.value(QStringLiteral("rightToLeftEllipsis")).toString(), QStringLiteral("left"));
    QCOMPARE(iconArea(at1x).size(), QSizeF(16, 16));
}

void TestFileStateButtonScale::readsAsAt1x_data() {
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<double>("scale");

    // QT_FONT_DPI is the screen's dpi before Qt's factors.
    QTest::newRow("125 %") << QStringList{QStringLiteral("QT_FONT_DPI=96"),
                                          QStringLiteral("QT_SCALE_FACTOR=1.25")}
                           << 1.25;
    QTest::newRow("150 %") << QStringList{QStringLiteral("QT_FONT_DPI=96"),
                                          QStringLiteral("QT_SCALE_FACTOR=1.5")}
                           << 1.5;
    QTest::newRow("175 %") << QStringList{QStringLiteral("QT_FONT_DPI=96"),
                                          QStringLiteral("QT_SCALE_FACTOR=1.75")}
                           << 1.75;
    QTest::newRow("200 %") << QStringList{QStringLiteral("QT_FONT_DPI=96"),
                                          QStringLiteral("QT_SCALE_FACTOR=2")}
                           << 2.0;
    QTest::newRow("150 % per screen") << QStringList{QStringLiteral("QT_FONT_DPI=144"),
                                                     QStringLiteral("QT_SCREEN_SCALE_FACTORS=1.5")}
                                      << 1.5;
    QTest::newRow("150 % rounded to 2") << QStringList{QStringLiteral("QT_FONT_DPI=144"),
                                                       QStringLiteral("QT_SCREEN_SCALE_FACTORS=2")}
                                        << 1.5;
    QTest::newRow("200 % per screen") << QStringList{QStringLiteral("QT_FONT_DPI=192"),
                                                     QStringLiteral("QT_SCREEN_SCALE_FACTORS=2")}
                                      << 2.0;
    QTest::newRow("150 % without Qt scaling")
        << QStringList{QStringLiteral("QT_FONT_DPI=144")} << 1.5;
}

void TestFileStateButtonScale::readsAsAt1x() {
    QFETCH(QStringList, environment);
    QFETCH(double, scale);

    const QJsonObject painted = paintedAt(environment, QStringLiteral("ltr"));
    QVERIFY(!painted.isEmpty());

    QCOMPARE(visualText(painted), visualText(at1x));
    QCOMPARE(painted.value(QStringLiteral("ellipsis")).toString(), QStringLiteral("right"));
    const QRectF icon = iconArea(painted);
    const QRectF icon1x = iconArea(at1x);
    // Whole logical pixels at a fractional ratio: one device pixel either way.
    QVERIFY2(qAbs(icon.width() - icon1x.width() * scale) <= 1.0,
             qPrintable(QString::number(icon.width())));
    QVERIFY(qAbs(icon.height() - icon1x.height() * scale) <= 1.0);
    const QRectF size = rectOf(painted.value(QStringLiteral("size")));
    const QRectF size1x = rectOf(at1x.value(QStringLiteral("size")));
    QVERIFY2(qAbs(size.height() - size1x.height() * scale) <= 2.0,
             qPrintable(QString::number(size.height())));
    QVERIFY2(qAbs(size.width() - size1x.width() * scale) <= 2.0,
             qPrintable(QString::number(size.width())));
    // The gap between icon and text grows with them.
    const double gap = textArea(painted).left() - icon.right();
    const double gap1x = textArea(at1x).left() - icon1x.right();
    QVERIFY2(qAbs(gap - gap1x * scale) <= 2.0, qPrintable(QString::number(gap)));
}

void TestFileStateButtonScale::mirrorsRightToLeft_data() {
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<double>("scale");

    QTest::newRow("100 %") << QStringList{QStringLiteral("QT_FONT_DPI=96")} << 1.0;
    QTest::newRow("150 %") << QStringList{QStringLiteral("QT_FONT_DPI=96"),
                                          QStringLiteral("QT_SCALE_FACTOR=1.5")}
                           << 1.5;
    QTest::newRow("150 % rounded to 2") << QStringList{QStringLiteral("QT_FONT_DPI=144"),
                                                       QStringLiteral("QT_SCREEN_SCALE_FACTORS=2")}
                                        << 1.5;
}

void TestFileStateButtonScale::mirrorsRightToLeft() {
    QFETCH(QStringList, environment);
    QFETCH(double, scale);

    const QJsonObject painted = paintedAt(environment, QStringLiteral("rtl"));
    QVERIFY(!painted.isEmpty());
    const QRectF size = rectOf(painted.value(QStringLiteral("size")));
    const QRectF icon = iconArea(painted);
    const QRectF text = textArea(painted);

    // The icon leads at the right edge, as far in as at the left edge left to right.
    QVERIFY2(
        icon.left() >= text.right(),
        qPrintable(QStringLiteral("icon %1, text ends %2").arg(icon.left()).arg(text.right())));
    QVERIFY(qAbs((size.right() - icon.right()) - iconArea(at1x).left() * scale) <= 1.0);
    // The English text reads left to right, elided at its end: on screen the
    // ellipsis is its rightmost glyph, next to the icon.
    QCOMPARE(visualText(painted), visualText(at1x));
    QCOMPARE(painted.value(QStringLiteral("ellipsis")).toString(), QStringLiteral("right"));
    // A right-to-left text is elided at its own end, on the left.
    QCOMPARE(painted.value(QStringLiteral("rightToLeftEllipsis")).toString(),
             QStringLiteral("left"));

    // The transfer overlay sits on the icon, mirrored with it.
    const QRectF overlay = rectOf(painted.value(QStringLiteral("overlay")));
    const QRectF transferIcon = rectOf(painted.value(QStringLiteral("transferIcon")));
    const QRectF overlay1x = rectOf(at1x.value(QStringLiteral("overlay")));
    const QRectF transferIcon1x = rectOf(at1x.value(QStringLiteral("transferIcon")));
    QVERIFY2(transferIcon.contains(overlay.center()),
             qPrintable(QStringLiteral("overlay at %1, icon at %2")
                            .arg(overlay.center().x())
                            .arg(transferIcon.x())));
    const double fromIconEnd = transferIcon.right() - overlay.right();
    const double fromIconStart1x = overlay1x.left() - transferIcon1x.left();
    QVERIFY2(qAbs(fromIconEnd - fromIconStart1x * scale) <= 1.5,
             qPrintable(QString::number(fromIconEnd)));
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("VDR_PAINT_BUTTON"))
        return paintButtonAndReport(argc, argv);
    KxApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestFileStateButtonScale tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_filestatebuttonscale.moc"
