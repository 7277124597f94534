/*
 * Checks how two style classes scale lengths, with the factor taken from the profile or, when the
 * profile has no usable one, from the primary screen. The first two test pairs run in this process
 * and change the shared profile, which init() empties beforehand. The third pair starts this same
 * program again with other environment variables; main() then prints the two factors instead of
 * running tests, and the parent compares them.
 */
#include "common/testmain.h"
#include "platform/hostplatform.h"

#include <klitestyle.h>
#include <kvexstyle.h>

#include <QProcess>
#include <QScreen>

#include <cstdio>

class TestDpiScale : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before every row, not just once per function, so a dpiScale set by one row
    // cannot reach the next.
    void init() { hostplatform::setProfile(QJsonObject()); }

    void scaledFromProfile_data();
    void scaledFromProfile();
    void screenDefault_data();
    void screenDefault();
    void screenScaleAsTheScreenGives_data();
    void screenScaleAsTheScreenGives();
};

void TestDpiScale::scaledFromProfile_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expectedValue");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("expectedSize");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QPoint>("expectedPoint");

    QTest::newRow("1x") << 1.0 << 24.0 << 24.0 << QSize(7, 19) << QSize(7, 19) << QPoint(9, 11)
                        << QPoint(9, 11);
    // Plain numbers keep their fraction, but sizes and points are cut to integers: 7 * 1.5 = 10.5
    // gives 10 and 19 * 1.5 = 28.5 gives 28, where rounding would give 11 and 29.
    QTest::newRow("1.5x truncates")
        << 1.5 << 4.0 << 6.0 << QSize(7, 19) << QSize(10, 28) << QPoint(9, 11) << QPoint(13, 16);
    // Here just one coordinate has a fraction to lose: 6 * 1.25 = 7.5 becomes 7, while 110 * 1.25
    // stays 137.5 as a double.
    QTest::newRow("1.25x truncates")
        << 1.25 << 110.0 << 137.5 << QSize(24, 16) << QSize(30, 20) << QPoint(4, 6) << QPoint(5, 7);
    QTest::newRow("2x") << 2.0 << 0.5 << 1.0 << QSize(16, 16) << QSize(32, 32) << QPoint(4, 4)
                        << QPoint(8, 8);
    // -3 * 1.5 = -4.5 must become -4; rounding down would give -5.
    QTest::newRow("negative lengths truncate toward zero")
        << 1.5 << -11.0 << -16.5 << QSize(-3, 5) << QSize(-4, 7) << QPoint(-3, -1)
        << QPoint(-4, -1);
}

void TestDpiScale::scaledFromProfile() {
    QFETCH(double, scale);
    QFETCH(double, value);
    QFETCH(double, expectedValue);
    QFETCH(QSize, size);
    QFETCH(QSize, expectedSize);
    QFETCH(QPoint, point);
    QFETCH(QPoint, expectedPoint);

    hostplatform::setValue(QStringLiteral("dpiScale"), scale);

    QCOMPARE(KVEXStyle::dpiScaled(value), expectedValue);
    QCOMPARE(KLiteStyle::dpiScaled(value), expectedValue);
    QCOMPARE(KVEXStyle::dpiScaledSize(size), expectedSize);
    QCOMPARE(KLiteStyle::dpiScaledSize(size), expectedSize);
    QCOMPARE(KLiteStyle::dpiScaledPoint(point), expectedPoint);
    // The overload taking two coordinates must agree with the one taking a point.
    QCOMPARE(KLiteStyle::dpiScaledPoint(point.x(), point.y()), expectedPoint);
}

void TestDpiScale::screenDefault_data() {
    QTest::addColumn<QJsonValue>("configured");

    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined);
    // The text "2" must not be converted to a number. Like the absent, zero and negative rows, it
    // has to fall back to the screen.
    QTest::newRow("not a number") << QJsonValue(QStringLiteral("2"));
    QTest::newRow("zero") << QJsonValue(0.0);
    QTest::newRow("negative") << QJsonValue(-1.5);
}

void TestDpiScale::screenDefault() {
    QFETCH(QJsonValue, configured);

    // Another factor first, so that a cached value would show.
    hostplatform::setValue(QStringLiteral("dpiScale"), 3.0);
    QCOMPARE(KVEXStyle::dpiScaled(10), 30.0);
    // Undefined stands for a missing key, so the entry is removed instead of being stored.
    if (configured.isUndefined())
        hostplatform::removeValue(QStringLiteral("dpiScale"));
    else
        hostplatform::setValue(QStringLiteral("dpiScale"), configured);

    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    // The factor is the pixel ratio times the logical dpi over 96: a ratio of 2 with 72 dpi gives
    // 2 * 72 / 96 = 1.5.
    const double factor = screen->devicePixelRatio() * screen->logicalDotsPerInchY() / 96.0;
    QCOMPARE(KVEXStyle::dpiScaled(96), 96 * factor);
    QCOMPARE(KLiteStyle::dpiScaled(96), 96 * factor);
    QCOMPARE(KVEXStyle::dpiScaledSize(QSize(100, 50)), QSize(int(100 * factor), int(50 * factor)));
}

// Qt's scale factors are read once, at start-up: each screen is a host process
// of its own, started with the factors in its environment.
void TestDpiScale::screenScaleAsTheScreenGives_data() {
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<double>("expected");

    // QT_FONT_DPI is the screen's dpi before Qt's factors: 96 for a 1x screen.
    QTest::newRow("1x") << QStringList{QStringLiteral("QT_FONT_DPI=96")} << 1.0;
    // The expected value is the ratio 1.25 times 96 / 96, so the dpi adds nothing here.
    QTest::newRow("factor 1.25") << QStringList{QStringLiteral("QT_FONT_DPI=96"),
                                                QStringLiteral("QT_SCALE_FACTOR=1.25")}
                                 << 1.25;
    QTest::newRow("factor 1.5") << QStringList{QStringLiteral("QT_FONT_DPI=96"),
                                               QStringLiteral("QT_SCALE_FACTOR=1.5")}
                                << 1.5;
    QTest::newRow("factor 1.75") << QStringList{QStringLiteral("QT_FONT_DPI=96"),
                                                QStringLiteral("QT_SCALE_FACTOR=1.75")}
                                 << 1.75;
    QTest::newRow("factor 2") << QStringList{QStringLiteral("QT_FONT_DPI=96"),
                                             QStringLiteral("QT_SCALE_FACTOR=2")}
                              << 2.0;
    // The per-screen factor is divided out of the dpi again: 144 / 1.5 = 96, hence 1.5 * 96 / 96 =
    // 1.5.
    QTest::newRow("per-screen 1.5 of a 144 dpi screen")
        << QStringList{QStringLiteral("QT_FONT_DPI=144"),
                       QStringLiteral("QT_SCREEN_SCALE_FACTORS=1.5")}
        << 1.5;
    // Qt 5 rounds 150 % to a factor of 2 and draws the fonts at 144 / 2 dpi.
    QTest::newRow("150 % rounded to 2") << QStringList{QStringLiteral("QT_FONT_DPI=144"),
                                                       QStringLiteral("QT_SCREEN_SCALE_FACTORS=2")}
                                        << 1.5;
    // The ratio is 2 but the dpi drops to 96 / 2 = 48, so the product is 2 * 48 / 96 = 1.0.
    QTest::newRow("per-screen 2 of a 96 dpi screen")
        << QStringList{QStringLiteral("QT_FONT_DPI=96"),
                       QStringLiteral("QT_SCREEN_SCALE_FACTORS=2")}
        << 1.0;
    // With a ratio of 1 the whole factor comes from the dpi: 144 / 96 = 1.5.
    QTest::newRow("144 dpi without Qt scaling")
        << QStringList{QStringLiteral("QT_FONT_DPI=144")} << 1.5;
}

void TestDpiScale::screenScaleAsTheScreenGives() {
    QFETCH(QStringList, environment);
    QFETCH(double, expected);

    QProcess host;
    // The child inherits the parent's environment, and the entries of the row are added to it or
    // replace what is there.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VDR_PRINT_SCALE"), QStringLiteral("1"));
    // Each entry is cut at its first equals sign; a further one would stay in the value.
    for (const QString& entry : environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    host.setProcessEnvironment(env);
    host.start(QCoreApplication::applicationFilePath(), QStringList());
    // This is also false when the program could not be started, so such a failure stops the test
    // before any output is read.
    QVERIFY(host.waitForFinished(30000));
    QCOMPARE(host.exitCode(), 0);
    const QStringList scales =
        QString::fromLatin1(host.readAllStandardOutput()).split(QLatin1Char(' '));
    QCOMPARE(scales.size(), 2);
    QCOMPARE(scales[0].toDouble(), expected);
    QCOMPARE(scales[1].toDouble(), expected);
}

// The program has two modes. With VDR_PRINT_SCALE set it prints and returns before QtTest is
// reached, which also keeps a child from starting children of its own. That mode leaves
// AA_Use96Dpi unset.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("VDR_PRINT_SCALE")) {
        KxApplication app(argc, argv);
        hostplatform::setProfile(QJsonObject());
        // Scaling 1.0 yields the factor itself. The parent splits the output at spaces and expects
        // exactly two parts, so nothing else may be printed to standard output in this mode.
        printf("%.4f %.4f", KVEXStyle::dpiScaled(1.0), KLiteStyle::dpiScaled(1.0));
        return 0;
    }
    KxApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestDpiScale tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_dpiscale.moc"
