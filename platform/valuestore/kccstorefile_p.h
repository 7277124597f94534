#pragma once

// The value store's file on disk: what a read found in it, and the two ways
// it is changed, keeping a damaged file aside and replacing the whole file.
// Nothing here locks; the store calls these with its lock file taken.

#include <QJsonObject>
#include <QString>

namespace hostplatform {
namespace kccstorefile {

// The format this host writes; a file of a higher number is a newer host's.
constexpr int currentFormat = 1;

struct Content {
    enum Status {
        Missing,    // no file yet: an empty store
        Whole,      // a store of the current format
        Newer,      // a newer format: read as far as it can be, never rewritten
        Damaged,    // there, but not a store (truncated, empty, not JSON, ...)
        Unreadable, // there, but it could not be read (permission, I/O error)
    };
    Status status = Missing;
    int format = currentFormat;
    QJsonObject values;
    // Why the file is damaged or unreadable, for the warning.
    QString problem;
};

Content read(const QString& path);

// Puts the damaged file's content next to it as "<name>.damaged-<UTC time>"
// and leaves the file itself in place. Returns the new file's path, or an
// empty string with *error set.
QString keepAside(const QString& path, QString* error);

// Replaces the file as a whole by the current format holding these values:
// every byte is written, flushed and synced before the rename, and on any
// failure the old file stays. failAfterBytes >= 0 stops the write there as a
// full disk would. Files a killed writer left next to the store are removed
// first.
bool replace(const QString& path, const QJsonObject& values, qint64 failAfterBytes, QString* error);

} // namespace kccstorefile
} // namespace hostplatform
