#pragma once

// Library-internal helpers shared by the stand-in's classes: typed reads of
// the host profile and the data folder's files. Not exported.

#include "hostplatform.h"

#include <QJsonValue>
#include <QString>

namespace hostplatform {

// Typed reads at call time; a value of another JSON type counts as absent.
bool profileBool(const QString& dottedPath, bool defaultValue);
int profileInt(const QString& dottedPath, int defaultValue);
double profileDouble(const QString& dottedPath, double defaultValue);
QString profileString(const QString& dottedPath, const QString& defaultValue);

// Changes whenever the profile does: what was read from it at one generation
// holds until the generation changes.
quint64 profileGeneration();

// A file inside the data folder, its parent folders created.
QString dataFilePath(const QString& relativePath);
// Appends one line (a newline is added) under the library's file lock, so
// lines written from several threads never interleave.
void appendLine(const QString& filePath, const QByteArray& line);

void appendLogJournal(const QString& tag, const QString& text);
void appendDcJournal(const DcEvent& event);

// Where an armable call is about to return: runs what actInside() armed for
// it, once, outside the library's locks.
void reachedInside(const QString& call);

} // namespace hostplatform
