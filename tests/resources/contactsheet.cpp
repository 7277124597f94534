// Renders every icon of the resources folder at 1x and 2x, and enlarged with
// hard pixel edges, so that the artwork can be judged by eye:
//   vdr_contactsheet <out.png> [<source resources folder>]
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// Both zooms bring a 16-pixel icon to the same 96 pixels: 16 * 6 at 1x and 32 * 3 at 2x. The two
// enlargements can therefore be compared side by side, and a change to one zoom needs the matching
// change to the other.
const int Zoom1x = 6;
const int Zoom2x = 3;
// Comes to 280 pixels. For a 16-pixel icon, drawCell uses 96 + 4 + 96 + 8 + 32 = 236 of them, and
// the rest separates the columns.
const int CellWidth = 16 * Zoom1x * 2 + 32 + 16 + 40;
// The 28 pixels below the enlargement hold the label, which starts 2 pixels down and is 24 high.
const int CellHeight = 16 * Zoom1x + 28;

// The image starts out transparent because a new QImage has undefined content, and the backdrop
// must show through wherever the icon draws nothing.
QImage render(const QString& file, const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QIcon(file).paint(&painter, QRect(QPoint(), size));
    return image;
}

// FastTransformation repeats source pixels without blending, so one pixel becomes a hard-edged
// block of zoom by zoom.
QImage enlarged(const QImage& image, int zoom) {
    return image.scaled(image.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// A checker board shows where the artwork is transparent.
void drawBackdrop(QPainter& painter, const QRect& rect, int square) {
    for (int y = rect.top(); y <= rect.bottom(); y += square)
        for (int x = rect.left(); x <= rect.right(); x += square) {
            // Column and row are counted from the corner of the rectangle, so the pattern starts
            // with white wherever the rectangle lies. Callers pass their zoom as the square, which
            // makes one square cover one artwork pixel.
            const bool dark = ((x - rect.left()) / square + (y - rect.top()) / square) % 2;
            painter.fillRect(QRect(x, y, square, square).intersected(rect),
                             dark ? QColor(0xe8, 0xe8, 0xe8) : Qt::white);
        }
}

// Draws, from left to right, the enlarged 1x image, the enlarged 2x image, and both at real size
// one above the other. The 2x image is rendered from the SVG at double size, not scaled up from
// the 1x image.
void drawCell(QPainter& painter, const QPoint& at, const QString& file) {
    const QSize natural = QSvgRenderer(file).defaultSize();
    const QImage once = render(file, natural);
    const QImage twice = render(file, natural * 2);
    QPoint pen = at;
    const QRect big1(pen, natural * Zoom1x);
    drawBackdrop(painter, big1, Zoom1x);
    painter.drawImage(big1.topLeft(), enlarged(once, Zoom1x));
    pen.rx() += big1.width() + 4;
    const QRect big2(pen, natural * 2 * Zoom2x);
    drawBackdrop(painter, big2, Zoom2x);
    painter.drawImage(big2.topLeft(), enlarged(twice, Zoom2x));
    pen.rx() += big2.width() + 8;
    painter.drawImage(pen, once);
    painter.drawImage(pen + QPoint(0, natural.height() + 6), twice);
    const QRect label(at.x(), at.y() + 16 * Zoom1x + 2, CellWidth - 8, 24);
    painter.setPen(Qt::black);
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(QFileInfo(file).baseName(), Qt::ElideMiddle,
                                                      label.width()));
}

// The overlays as the button shows them: the arrow slot at (5,5) of the base
// icon, the rotating symbol over the whole of it.
void drawOverlayStrip(QPainter& painter, const QPoint& at, const QString& base,
                      const QString& overlay, bool rotating) {
    const int zoom = 6;
    QPoint pen = at;
    for (int step = 0; step < 7; ++step) {
        // A fresh base is rendered for each step, so overlays of earlier steps do not pile up.
        QImage frame = render(base, QSize(16, 16));
        QPainter framePainter(&frame);
        if (rotating) {
            framePainter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            // Moves the origin to the centre of the 16-pixel square, turns, and moves back.
            // Without the two shifts the symbol would swing around the top left corner.
            framePainter.translate(8, 8);
            framePainter.rotate(36.0 * step);
            framePainter.translate(-8, -8);
            framePainter.drawImage(0, 0, render(overlay, QSize(16, 16)));
        } else {
            framePainter.setClipRect(QRect(5, 5, 7, 8));
            // Relative to the top of the slot at 5, the strip moves from offset 1 at step 0 to -11
            // at step 6. The clip hides what lies outside the 7 by 8 slot.
            framePainter.drawImage(5, 5 + 1 - 2 * step, render(overlay, QSize(7, 19)));
        }
        framePainter.end();
        const QRect cell(pen, frame.size() * zoom);
        drawBackdrop(painter, cell, zoom);
        painter.drawImage(cell.topLeft(), enlarged(frame, zoom));
        pen.rx() += cell.width() + 4;
    }
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QDir resources(argc > 2 ? QString::fromLocal8Bit(argv[2])
                                  : QStringLiteral(VDR_SOURCE_DIR "/resources"));
    QStringList files;
    for (const QString& folder :
         {QStringLiteral("icons_svg/16x16"), QStringLiteral("skin/icons")}) {
        const QDir dir(resources.filePath(folder));
        for (const QString& name :
             dir.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name))
            files << dir.filePath(name);
    }
    const int columns = 3;
    // Rounds up, so a partly filled last row gets its space: 7 files give (7 + 2) / 3 = 3 rows.
    const int rows = (files.size() + columns - 1) / columns;
    // Two strips of 96-pixel frames, each with an 8-pixel gap.
    const int stripHeight = 2 * (16 * 6 + 8);
    QImage sheet(columns * CellWidth + 16, rows * CellHeight + stripHeight + 24,
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0xf4, 0xf5, 0xf7));
    QPainter painter(&sheet);
    for (int i = 0; i < files.size(); ++i)
        drawCell(painter, QPoint(8 + (i % columns) * CellWidth, 8 + (i / columns) * CellHeight),
                 files.at(i));
    const QPoint strips(8, 8 + rows * CellHeight + 8);
    const QString base =
        resources.filePath(QStringLiteral("icons_svg/16x16/cloud_sync_kca_base.svg"));
    drawOverlayStrip(
        painter, strips, base,
        resources.filePath(QStringLiteral("skin/icons/cloud_sync_kca_arrow_upload.svg")), false);
    drawOverlayStrip(
        painter, strips + QPoint(0, 16 * 6 + 8), base,
        resources.filePath(QStringLiteral("skin/icons/cloud_sync_kca_arrow_rotate.svg")), true);
    painter.end();
    // The image format follows from the suffix of the output name. The exit code is 1 when saving
    // fails and 2 when the output name is missing.
    return sheet.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
