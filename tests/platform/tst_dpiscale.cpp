#include "common/testmain.h"
#include "platform/hostplatform.h"

#include <klitestyle.h>
#include <kvexstyle.h>

#include <QScreen>

class TestDpiScale : public QObject {
    Q_OBJECT

private slots:
    void init() { hostplatform::setProfile(QJsonObject()); }

    void scaledFromProfile_data();
    void scaledFromProfile();
    void screenDefault_data();
    void screenDefault();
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
    QTest::newRow("1.5x truncates")
        << 1.5 << 4.0 << 6.0 << QSize(7, 19) << QSize(10, 28) << QPoint(9, 11) << QPoint(13, 16);
    QTest::newRow("1.25x truncates")
        << 1.25 << 110.0 << 137.5 << QSize(24, 16) << QSize(30, 20) << QPoint(4, 6) << QPoint(5, 7);
    QTest::newRow("2x") << 2.0 << 0.5 << 1.0 << QSize(16, 16) << QSize(32, 32) << QPoint(4, 4)
                        << QPoint(8, 8);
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
    QCOMPARE(KLiteStyle::dpiScaledPoint(point.x(), point.y()), expectedPoint);
}

void TestDpiScale::screenDefault_data() {
    QTest::addColumn<QJsonValue>("configured");

    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("not a number") << QJsonValue(QStringLiteral("2"));
    QTest::newRow("zero") << QJsonValue(0.0);
    QTest::newRow("negative") << QJsonValue(-1.5);
}

void TestDpiScale::screenDefault() {
    QFETCH(QJsonValue, configured);

    // Another factor first, so that a cached value would show.
    hostplatform::setValue(QStringLiteral("dpiScale"), 3.0);
    QCOMPARE(KVEXStyle::dpiScaled(10), 30.0);
    if (configured.isUndefined())
        hostplatform::removeValue(QStringLiteral("dpiScale"));
    else
        hostplatform::setValue(QStringLiteral("dpiScale"), configured);

    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const double factor = screen->logicalDotsPerInch() / 96.0;
    QCOMPARE(KVEXStyle::dpiScaled(96), 96 * factor);
    QCOMPARE(KLiteStyle::dpiScaled(96), 96 * factor);
    QCOMPARE(KVEXStyle::dpiScaledSize(QSize(100, 50)), QSize(int(100 * factor), int(50 * factor)));
}

VDR_TEST_MAIN(TestDpiScale)
#include "tst_dpiscale.moc"
