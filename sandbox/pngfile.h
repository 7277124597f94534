#pragma once

#include <QString>

class QImage;

// Pictures the sandbox writes (screenshots, the gallery) go through a save
// file: one that cannot be written whole leaves the file that was there, and
// the failure comes with the system's reason.
class PngFile {
public:
    // Makes the folders on the way. False with the reason in *reason.
    static bool save(const QImage& image, const QString& path, QString* reason);
};
