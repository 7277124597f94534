#pragma once

// The value store of earlier runs: one JSON file, "kcc/store.json", format 1.
// Read once, when the database is first made, to bring its values over.

#include <QJsonObject>
#include <QString>

namespace hostplatform {
namespace kccjsonstore {

// The format earlier runs wrote; a file of a higher number is a newer host's.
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

} // namespace kccjsonstore
} // namespace hostplatform
