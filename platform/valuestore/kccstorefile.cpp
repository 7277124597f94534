#include "kccstorefile_p.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace hostplatform {
namespace kccstorefile {

namespace {

const QString formatKey = QStringLiteral("format");
const QString valuesKey = QStringLiteral("values");

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

Content damaged(const QString& problem) {
    Content content;
    content.status = Content::Damaged;
    content.problem = problem;
    return content;
}

// A file without "format" is taken for the current format: the values are
// what matters, and the oldest files may lack the number.
Content parsed(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return damaged(QStringLiteral("the file is empty"));
    if (bytes.contains('\0'))
        return damaged(QStringLiteral("the file holds NUL bytes"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return damaged(
            QStringLiteral("not JSON: %1 at offset %2").arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        return damaged(QStringLiteral("not a JSON object"));
    const QJsonObject object = document.object();

    Content content;
    const QJsonValue format = object.value(formatKey);
    if (!format.isUndefined()) {
        const double number = format.toDouble(-1);
        if (!format.isDouble() || number < 1 || number != double(qint64(number)))
            return damaged(QStringLiteral("\"format\" is not a format number"));
        content.format = number > 1000000 ? 1000000 : int(number);
    }
    const QJsonValue values = object.value(valuesKey);
    if (content.format > currentFormat) {
        content.status = Content::Newer;
        content.values = values.toObject();
        return content;
    }
    if (values.isUndefined())
        return damaged(QStringLiteral("no \"values\""));
    if (!values.isObject())
        return damaged(QStringLiteral("\"values\" is not an object"));
    content.status = Content::Whole;
    content.values = values.toObject();
    return content;
}

QString asideName(const QString& path) {
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString base = path + QStringLiteral(".damaged-") + stamp;
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QStringLiteral("-%1").arg(n);
    return name;
}

// Unbuffered, so a short write shows at once and the next write of the rest
// names the system's error (Qt reports a short write as a success).
bool writeAll(QSaveFile& file, const QByteArray& bytes, qint64 failAfterBytes, QString* error) {
    qint64 done = 0;
    while (done < bytes.size()) {
        qint64 chunk = bytes.size() - done;
        if (failAfterBytes >= 0) {
            if (done >= failAfterBytes) {
                *error = systemError(ENOSPC) + QStringLiteral(" (the host profile's write limit)");
                return false;
            }
            chunk = qMin(chunk, failAfterBytes - done);
        }
        const qint64 written = file.write(bytes.constData() + done, chunk);
        if (written <= 0) {
            *error = file.errorString();
            return false;
        }
        done += written;
    }
    if (!file.flush()) {
        *error = file.errorString();
        return false;
    }
    // Some file systems report a full disk only when the data is synced;
    // QSaveFile::commit syncs too but ignores the answer.
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != ENOTSUP) {
        *error = systemError(errno);
        return false;
    }
    return true;
}

// The file a writer renames over the store is named "<name>.XXXXXX" only
// from its link until its rename; a writer killed in between leaves it. The
// lock is ours, so no other writer's file can be among these.
void removeKilledWritersFiles(const QString& path) {
    const QFileInfo store(path);
    const QRegularExpression leftover(
        QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(store.fileName())));
    QDir folder = store.absoluteDir();
    const QStringList names = folder.entryList({store.fileName() + QStringLiteral(".??????")},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (leftover.match(name).hasMatch())
            folder.remove(name);
    }
}

} // namespace

Content read(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return Content();
    Content unreadable;
    unreadable.status = Content::Unreadable;
    if (!file.open(QIODevice::ReadOnly)) {
        unreadable.problem = file.errorString();
        return unreadable;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        unreadable.problem = file.errorString();
        return unreadable;
    }
    return parsed(bytes);
}

// A hard link keeps the content without needing space, which a full disk may
// not have; a copy is the fallback where links are not possible.
QString keepAside(const QString& path, QString* error) {
    const QString aside = asideName(path);
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0)
        return aside;
    const QString linkError = systemError(errno);
    QFile original(path);
    if (original.copy(aside))
        return aside;
    *error = QStringLiteral("%1; %2").arg(linkError, original.errorString());
    return QString();
}

bool replace(const QString& path, const QJsonObject& values, qint64 failAfterBytes,
             QString* error) {
    const QJsonObject document{{formatKey, currentFormat}, {valuesKey, values}};
    const QByteArray bytes = QJsonDocument(document).toJson(QJsonDocument::Indented);
    removeKilledWritersFiles(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return false;
    }
    if (!writeAll(file, bytes, failAfterBytes, error)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace kccstorefile
} // namespace hostplatform
