/*
 * Tests start-up input by trying it: a speed is parsed and range-checked, and a folder or file is
 * probed with a real create or open. fileProblem relies on folderProblem for the parent folder,
 * which probes that folder or its deepest existing ancestor. The path checks return a phrase
 * without a subject, such as "is a folder, not a file", so that a caller can put the path in front
 * of it.
 */
#include "startchecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cmath>

namespace {

QString quoted(const QString& path) {
    return QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(path));
}

// The deepest part of path that exists: what stops a folder from being made.
QFileInfo existingAncestor(const QString& path) {
    QFileInfo up(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    // The root ends the climb even when it does not exist, as with an absent drive; its parent is
    // itself, so the loop would not end otherwise.
    while (!up.exists() && !up.isRoot())
        up = QFileInfo(up.absolutePath());
    return up;
}

// Why no file can be created in an existing folder, or empty.
QString creationProblem(const QString& folder) {
    // The X's become a unique name, so no existing file is touched, and the destructor removes the
    // probe again.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".sandbox-write-check-XXXXXX")));
    if (probe.open())
        return QString();
    return probe.errorString();
}

} // namespace

bool StartChecks::parseSpeed(const QString& text, double* factor, QString* error) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value <= 0 || value > maxSpeed) {
        *error = QStringLiteral("--speed \"%1\": must be a number above 0 and at most %2")
                     .arg(text)
                     .arg(maxSpeed);
        return false;
    }
    *factor = value;
    return true;
}

QString StartChecks::folderProblem(const QString& path) {
    if (path.isEmpty())
        return QStringLiteral("no folder named");
    const QFileInfo info(path);
    if (info.exists() && !info.isDir())
        return QStringLiteral("is a file, not a folder");
    if (info.exists()) {
        const QString reason = creationProblem(path);
        return reason.isEmpty() ? QString() : QStringLiteral("cannot be written (%1)").arg(reason);
    }
    // Made when the first file goes into it; whoever can create a file in the
    // deepest folder that exists can make the rest.
    const QFileInfo blocker = existingAncestor(path);
    if (!blocker.isDir())
        return QStringLiteral("cannot be made: %1 is a file, not a folder")
            .arg(quoted(blocker.absoluteFilePath()));
    const QString reason = creationProblem(blocker.absoluteFilePath());
    if (!reason.isEmpty())
        return QStringLiteral("cannot be made in %1 (%2)")
            .arg(quoted(blocker.absoluteFilePath()), reason);
    return QString();
}

QString StartChecks::fileProblem(const QString& path) {
    if (path.isEmpty())
        return QStringLiteral("no file named");
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("is a folder, not a file");
    const QString folder = folderProblem(info.absolutePath());
    if (!folder.isEmpty())
        return QStringLiteral("its folder %1 %2").arg(quoted(info.absolutePath()), folder);
    if (!info.exists())
        return QString();
    QFile file(path);
    // WriteOnly alone would truncate the file; Append keeps its content. A missing file has
    // already returned above, because this open would create it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return QStringLiteral("cannot be written (%1)").arg(file.errorString());
    return QString();
}
