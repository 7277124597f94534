/*
 * Encodes an image into a QSaveFile, whose temporary file replaces the target only on commit; each
 * failure after opening returns before that.
 */
#include "pngfile.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

bool PngFile::save(const QImage& image, const QString& path, QString* reason) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *reason = file.errorString();
        return false;
    }
    // Encoding can fail without a device error, so a general reason stands in for the empty one.
    if (!image.save(&file, "PNG")) {
        *reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                       : QStringLiteral("the PNG was not written");
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *reason = file.errorString();
        return false;
    }
    return true;
}
