// The text-width cache on its own: a width kept for one font and dpi is
// never handed out for another, whatever the font's equality says.

#include "common/testmain.h"

#include "button/kcatextadvances.h"

#include <QFontMetrics>
#include <QImage>
#include <QtTest>
#include <functional>

using namespace zizuredarazar;

namespace {

// A device whose logical dpi is all that differs: the test runs at 96 dpi
// throughout, so no screen can give another.
QImage deviceAt(int dpi) {
    QImage device(8, 8, QImage::Format_ARGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    return device;
}

QFont pointFont(qreal pointSize) {
    QFont font;
    font.setPointSizeF(pointSize);
    return font;
}

} // namespace

class TestTextAdvances : public QObject {
    Q_OBJECT

private slots:
    void followsTheDpi_data();
    void followsTheDpi();
    void followsTheFont();
    void keepsWhatIsMeasured();
};

void TestTextAdvances::followsTheDpi_data() {
    QTest::addColumn<int>("firstDpi");
    QTest::addColumn<int>("secondDpi");
    QTest::newRow("96 to 192") << 96 << 192;
    QTest::newRow("192 to 96") << 192 << 96;
    QTest::newRow("96 to 144") << 96 << 144;
}

void TestTextAdvances::followsTheDpi() {
    QFETCH(int, firstDpi);
    QFETCH(int, secondDpi);
    const QImage first = deviceAt(firstDpi);
    const QImage second = deviceAt(secondDpi);
    QCOMPARE(first.logicalDpiY(), firstDpi);
    QCOMPARE(second.logicalDpiY(), secondDpi);
    const QFont font = pointFont(9);
    const QString text = QStringLiteral("Updated 5 minutes ago");
    const int atFirst = QFontMetrics(font, &first).horizontalAdvance(text);
    const int atSecond = QFontMetrics(font, &second).horizontalAdvance(text);
    QVERIFY2(atFirst != atSecond, "a point-size text must be wider at a higher dpi");

    KCATextAdvances advances;
    QCOMPARE(advances.advance(font, &first, text), atFirst);
    // The font resolved for the other device equals the first one.
    const QFont resolved(font, &second);
    QVERIFY(resolved == font);
    QCOMPARE(advances.advance(resolved, &second, text), atSecond);
    QCOMPARE(advances.advance(font, &first, text), atFirst);
}

void TestTextAdvances::followsTheFont() {
    const QImage device = deviceAt(96);
    const QString text = QStringLiteral("Uploading");
    KCATextAdvances advances;
    QFont font = pointFont(9);
    const int small = advances.advance(font, &device, text);
    QCOMPARE(small, QFontMetrics(font, &device).horizontalAdvance(text));
    for (const auto& change : {
             std::function<void(QFont&)>([](QFont& f) { f.setPointSizeF(18); }),
             std::function<void(QFont&)>([](QFont& f) { f.setBold(true); }),
             std::function<void(QFont&)>(
                 [](QFont& f) { f.setLetterSpacing(QFont::AbsoluteSpacing, 3); }),
         }) {
        QFont changed = pointFont(9);
        change(changed);
        const int expected = QFontMetrics(changed, &device).horizontalAdvance(text);
        QVERIFY(expected != small);
        QCOMPARE(advances.advance(changed, &device, text), expected);
        QCOMPARE(advances.advance(font, &device, text), small);
    }
}

void TestTextAdvances::keepsWhatIsMeasured() {
    const QImage device = deviceAt(96);
    const QFont font = pointFont(9);
    KCATextAdvances advances;
    // Many texts, each asked twice: every answer is the text's own.
    for (int i = 0; i < 100; ++i) {
        const QString text = QString(i % 7 + 1, QLatin1Char('W')) + QString::number(i);
        const int expected = QFontMetrics(font, &device).horizontalAdvance(text);
        QCOMPARE(advances.advance(font, &device, text), expected);
        QCOMPARE(advances.advance(font, &device, text), expected);
    }
}

VDR_TEST_MAIN(TestTextAdvances)
#include "tst_textadvances.moc"
