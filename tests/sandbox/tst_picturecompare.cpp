/*
 * Checks both sides of the tolerances in PictureCompare with pictures painted on the spot.
 * sample() draws one small toolbar, and the tests compare it with itself, with noise added, with a
 * visible change, at another size and with an area masked out. No reviewed files are needed,
 * because repeated sample() calls with the same arguments are expected to give equal pixels.
 */
#include "common/testmain.h"
#include "picturecompare.h"

#include <QPainter>

namespace {

// A toolbar-like picture: a light background, a framed button and a text.
QImage sample(const QString& text = QStringLiteral("Has New Version"), QColor ink = Qt::black) {
    // 160 by 32 pixels make exactly 20 by 4 cells of 8, so no cell is cut at an edge.
    QImage image(160, 32, QImage::Format_ARGB32);
    image.fill(QColor(0xf4, 0xf6, 0xf9));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x9a, 0xa7, 0xb8));
    p.drawRoundedRect(QRectF(2.5, 2.5, 150, 26), 3, 3);
    p.setPen(ink);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    p.setFont(font);
    p.drawText(QRect(8, 2, 150, 28), Qt::AlignVCenter, text);
    return image;
}

// Moves the three colour channels and keeps alpha. Clamping shortens the move near the ends: 249
// plus 40 stops at 255, a move of 6.
QRgb shifted(QRgb c, int by) {
    auto clamp = [](int v) { return qBound(0, v, 255); };
    return qRgba(clamp(qRed(c) + by), clamp(qGreen(c) + by), clamp(qBlue(c) + by), qAlpha(c));
}

} // namespace

class TestPictureCompare : public QObject {
    Q_OBJECT

private slots:
    void samePictureMatches();
    void antialiasingNoiseMatches_data();
    void antialiasingNoiseMatches();
    void visibleChangeDiffers_data();
    void visibleChangeDiffers();
    void otherSizeDiffers();
    void volatileAreaIsLeftOut();
    void volatileAreasFromFile();
};

void TestPictureCompare::samePictureMatches() {
    const PictureCompare::Result r = PictureCompare::compare(sample(), sample());
    QVERIFY(r.matches());
    QCOMPARE(r.diff.size(), sample().size());
}

void TestPictureCompare::antialiasingNoiseMatches_data() {
    QTest::addColumn<int>("step");  // every step-th pixel is touched
    QTest::addColumn<int>("delta"); // by this much on each channel

    QTest::newRow("every pixel by a little") << 1 << 12;
    // The limit itself still has to match, as a pixel differs only beyond it.
    QTest::newRow("every pixel by the tolerance") << 1 << PictureCompare::pixelTolerance;
    // These pixels do differ, but a step of 13 puts at most one in each row of a cell and at most
    // 6 in a whole cell, which is just the cell tolerance.
    QTest::newRow("scattered edge pixels by a lot") << 13 << 120;
}

// What two renderings of one picture differ by: edge pixels of glyphs and
// curves a few levels apart, or now and then one far apart.
void TestPictureCompare::antialiasingNoiseMatches() {
    QFETCH(int, step);
    QFETCH(int, delta);
    QImage noisy = sample();
    int n = 0;
    for (int y = 0; y < noisy.height(); ++y) {
        for (int x = 0; x < noisy.width(); ++x) {
            // n is already one ahead when its parity is read. Both steps are odd, so touched
            // pixels take turns getting lighter and darker.
            if (n++ % step == 0)
                noisy.setPixel(x, y, shifted(noisy.pixel(x, y), (n % 2) ? delta : -delta));
        }
    }
    QVERIFY(PictureCompare::compare(sample(), noisy).matches());
}

void TestPictureCompare::visibleChangeDiffers_data() {
    QTest::addColumn<QImage>("changed");

    QTest::newRow("elided text") << sample(QStringLiteral("Has New Vers…"));
    QTest::newRow("one letter") << sample(QStringLiteral("Has New Versian"));
    QTest::newRow("text colour") << sample(QStringLiteral("Has New Version"), QColor(0x80, 0, 0));
    // Filled with the sample's background, so the column uncovered by the shift is no change in
    // itself; only the frame and text move.
    QImage moved(sample().size(), QImage::Format_ARGB32);
    moved.fill(QColor(0xf4, 0xf6, 0xf9));
    // The temporary painter ends with this statement, before the image is copied into the row.
    QPainter(&moved).drawImage(1, 0, sample());
    QTest::newRow("moved by one pixel") << moved;
}

void TestPictureCompare::visibleChangeDiffers() {
    QFETCH(QImage, changed);
    const PictureCompare::Result r = PictureCompare::compare(sample(), changed);
    QVERIFY(r.sameSize);
    QVERIFY(!r.matches());
    QVERIFY(r.differingCells > 0);
    // contains() is false for a null rectangle, so this also proves that firstDifference was set.
    QVERIFY(sample().rect().contains(r.firstDifference));
    // The diff marks the changed pixels in red on the faded output.
    bool marked = false;
    for (int y = r.firstDifference.top(); y <= r.firstDifference.bottom() && !marked; ++y) {
        for (int x = r.firstDifference.left(); x <= r.firstDifference.right() && !marked; ++x)
            marked = r.diff.pixel(x, y) == qRgb(230, 0, 0);
    }
    QVERIFY(marked);
}

void TestPictureCompare::otherSizeDiffers() {
    // Copying past the right edge adds 10 transparent columns, so the left 160 still equal the
    // sample and the size alone decides.
    const QImage wider = sample().copy(0, 0, 170, 32);
    const PictureCompare::Result r = PictureCompare::compare(sample(), wider);
    QVERIFY(!r.sameSize);
    QVERIFY(!r.matches());
    QCOMPARE(r.diff.width(), 160 + 170 + 8);
    QVERIFY(!PictureCompare::compare(QImage(), QImage()).matches());
}

void TestPictureCompare::volatileAreaIsLeftOut() {
    QImage animated = sample();
    QPainter(&animated).fillRect(QRect(4, 4, 20, 20), Qt::blue);
    QVERIFY(!PictureCompare::compare(sample(), animated).matches());
    QVERIFY(PictureCompare::compare(sample(), animated, {QRect(4, 4, 20, 20)}).matches());
    // This mask covers x from 4 to 13 only; the blue from 14 to 23 still fills whole cells.
    QVERIFY(!PictureCompare::compare(sample(), animated, {QRect(4, 4, 10, 20)}).matches());
}

void TestPictureCompare::volatileAreasFromFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile f(dir.filePath(QStringLiteral("a.volatile")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Of the five pieces between newlines, the blank one, the three-word one and the empty tail
    // must be skipped without ending the read.
    f.write("110 4 125 26\n\nnot a rectangle\n0 0 1 2\n");
    f.close();
    QCOMPARE(PictureCompare::readVolatileAreas(f.fileName()),
             QList<QRect>({QRect(110, 4, 125, 26), QRect(0, 0, 1, 2)}));
    QVERIFY(PictureCompare::readVolatileAreas(dir.filePath(QStringLiteral("none"))).isEmpty());
}

VDR_TEST_MAIN(TestPictureCompare)
#include "tst_picturecompare.moc"
