#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

// Compares a rendered picture with its reviewed copy, cell by cell: a pixel
// differs when one of its channels moves by more than pixelTolerance, and a
// cell (cellSize square) differs when more than cellTolerance of its pixels
// do. Antialiasing noise moves few pixels of a cell and by little; a changed
// text, icon or colour moves many. Areas named volatile are left out.
class PictureCompare {
public:
    struct Result {
        bool sameSize = false;
        int differingCells = 0;
        QRect firstDifference;
        QImage diff; // the output, faded, with differing pixels and cells marked
        bool matches() const { return sameSize && differingCells == 0; }
    };

    static constexpr int pixelTolerance = 40;
    static constexpr int cellSize = 8;
    static constexpr int cellTolerance = 6;

    static Result compare(const QImage& reviewed, const QImage& output,
                          const QList<QRect>& volatileAreas = {});
    // Rectangles "x y w h", one a line; missing file: none.
    static QList<QRect> readVolatileAreas(const QString& file);
};
