/*
 * Decides whether two pictures match and paints a diff to look at. compare() converts both images
 * to ARGB32, returns a side-by-side image at once when their sizes differ, and otherwise counts
 * differing pixels per cell outside the volatile areas. readVolatileAreas() reads such areas from
 * a text file for the caller to pass in; no state is kept between calls.
 */
#include "picturecompare.h"

#include <QFile>
#include <QPainter>

#include <cstdlib>

namespace {

bool pixelDiffers(QRgb a, QRgb b) {
    // The comparison is strict: with a tolerance of 40, a channel that moves by 40 is still equal,
    // and one channel moving by 41 is enough to differ.
    return std::abs(qRed(a) - qRed(b)) > PictureCompare::pixelTolerance ||
           std::abs(qGreen(a) - qGreen(b)) > PictureCompare::pixelTolerance ||
           std::abs(qBlue(a) - qBlue(b)) > PictureCompare::pixelTolerance ||
           std::abs(qAlpha(a) - qAlpha(b)) > PictureCompare::pixelTolerance;
}

bool isVolatile(const QList<QRect>& areas, int x, int y) {
    for (const QRect& r : areas) {
        if (r.contains(x, y))
            return true;
    }
    return false;
}

// Both pictures side by side when their sizes differ: there is no cell to
// compare, only what changed to look at.
QImage sideBySide(const QImage& reviewed, const QImage& output) {
    QImage both(reviewed.width() + output.width() + 8, qMax(reviewed.height(), output.height()),
                QImage::Format_ARGB32);
    both.fill(Qt::magenta);
    QPainter p(&both);
    p.drawImage(0, 0, reviewed);
    p.drawImage(reviewed.width() + 8, 0, output);
    return both;
}

} // namespace

PictureCompare::Result PictureCompare::compare(const QImage& reviewedImage,
                                               const QImage& outputImage,
                                               const QList<QRect>& volatileAreas) {
    Result result;
    const QImage reviewed = reviewedImage.convertToFormat(QImage::Format_ARGB32);
    const QImage output = outputImage.convertToFormat(QImage::Format_ARGB32);
    // Two null images have equal sizes, so without the isNull() check a pair of unreadable
    // pictures would pass as a match.
    result.sameSize = reviewed.size() == output.size() && !reviewed.isNull();
    if (!result.sameSize) {
        result.diff = sideBySide(reviewed, output);
        return result;
    }
    QImage diff(output.size(), QImage::Format_ARGB32);
    diff.fill(Qt::white);
    {
        QPainter p(&diff);
        p.setOpacity(0.35);
        p.drawImage(0, 0, output);
    }
    QPainter marks(&diff);
    marks.setPen(QColor(255, 0, 255));
    for (int cy = 0; cy < output.height(); cy += cellSize) {
        for (int cx = 0; cx < output.width(); cx += cellSize) {
            const QRect cell = QRect(cx, cy, cellSize, cellSize).intersected(output.rect());
            int differing = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    if (isVolatile(volatileAreas, x, y))
                        continue;
                    if (pixelDiffers(reviewed.pixel(x, y), output.pixel(x, y))) {
                        ++differing;
                        // Reddened even when the cell stays within its tolerance, so the diff also
                        // shows the noise that was let through.
                        diff.setPixel(x, y, qRgb(230, 0, 0));
                    }
                }
            }
            if (differing > cellTolerance) {
                // Cells are walked row by row, so this keeps the topmost, then leftmost, differing
                // cell.
                if (result.differingCells++ == 0)
                    result.firstDifference = cell;
                // A one-pixel outline reaches one pixel past the given size, so an 8x8 cell is
                // drawn as 7x7 to stay inside it.
                marks.drawRect(cell.adjusted(0, 0, -1, -1));
            }
        }
    }
    marks.end();
    result.diff = diff;
    return result;
}

QList<QRect> PictureCompare::readVolatileAreas(const QString& file) {
    QList<QRect> areas;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return areas;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        // A blank line splits into one empty part and is dropped here, like other lines without
        // four words.
        if (parts.size() != 4)
            continue;
        areas << QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
    }
    return areas;
}
