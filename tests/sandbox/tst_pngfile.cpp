// The sandbox's pictures on disk: a picture that cannot be written says why,
// and one that is written is the whole PNG.

#include "common/testmain.h"

#include "pngfile.h"

#include <QImage>
#include <QTemporaryDir>

class TestPngFile : public QObject {
    Q_OBJECT

private slots:
    void failureSaysWhy_data();
    void failureSaysWhy();
    void writesTheWholePictureAndItsFolders();
};

// The reasons are fragments of the system's or Qt's error text, so the test looks for them inside
// the message and not for equality. "{tmp}" is filled in by the test, as the folder does not exist
// yet.
void TestPngFile::failureSaysWhy_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    // /sys takes no new file, not even from root.
    QTest::newRow("read-only folder") << "/sys/picture.png"
                                      << "Permission denied";
    // The target is the temporary folder itself.
    QTest::newRow("a folder in the way") << "{tmp}"
                                         << "refers to a directory";
    QTest::newRow("a file on the way") << "{tmp}/file/picture.png"
                                       << "Not a directory";
}

void TestPngFile::failureSaysWhy() {
    QFETCH(QString, path);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // An empty file in the place of a folder, made for every row though only the "{tmp}/file/"
    // path runs into it.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    path.replace(QStringLiteral("{tmp}"), dir.path());

    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QString why;
    QVERIFY(!PngFile::save(image, path, &why));
    QVERIFY2(why.contains(reason), qPrintable(why));
}

void TestPngFile::writesTheWholePictureAndItsFolders() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new/folder/état.png"));
    QImage image(5, 3, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30));
    // One odd pixel in the last column and row shows that the picture is stored to its very end.
    image.setPixelColor(4, 2, QColor(200, 100, 50));
    QString why;
    QVERIFY2(PngFile::save(image, path, &why), qPrintable(why));
    // Image equality includes the format, and a PNG may load in another one, so it is converted
    // first.
    QCOMPARE(QImage(path).convertToFormat(QImage::Format_ARGB32), image);
    // Hidden files are listed too, so a leftover temporary file would fail the test.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("état.png")});
}

VDR_TEST_MAIN(TestPngFile)
#include "tst_pngfile.moc"
