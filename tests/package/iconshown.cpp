// Whether a picture of a button shows an icon:
//   iconshown PICTURE.png ICON.svg SIZE
// exits 0 when every opaque pixel of the icon, rendered at SIZE x SIZE pixels,
// shows unchanged at one place of the picture; 1 when not, 2 on bad input.

#include <QGuiApplication>
#include <QIcon>
#include <QImage>

#include <cstdio>

namespace {

int opaquePixels(const QImage& icon) {
    int count = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            count += qAlpha(icon.pixel(x, y)) == 255;
    return count;
}

bool showsAt(const QImage& picture, const QImage& icon, int left, int top) {
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb pixel = icon.pixel(x, y);
            if (qAlpha(pixel) == 255 && (picture.pixel(left + x, top + y) | 0xff000000u) != pixel)
                return false;
        }
    }
    return true;
}

bool shows(const QImage& picture, const QImage& icon) {
    for (int top = 0; top + icon.height() <= picture.height(); ++top)
        for (int left = 0; left + icon.width() <= picture.width(); ++left)
            if (showsAt(picture, icon, left, top))
                return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: iconshown PICTURE.png ICON.svg SIZE\n");
        return 2;
    }
    const QImage picture =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    const int size = QString::fromLatin1(argv[3]).toInt();
    const QImage icon = QIcon(QString::fromLocal8Bit(argv[2]))
                            .pixmap(QSize(size, size))
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull() || icon.isNull() || opaquePixels(icon) < 10) {
        std::fprintf(stderr, "iconshown: cannot read the picture or the icon\n");
        return 2;
    }
    const bool found = shows(picture, icon);
    std::printf("%s\n", found ? "icon shown" : "icon not shown");
    return found ? 0 : 1;
}
