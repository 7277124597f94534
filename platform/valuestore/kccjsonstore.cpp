/*
 * Turns the JSON file into a Content whose status tells the caller how far to rely on it. read()
 * settles the missing and unreadable cases, then parsed() tests the bytes in order, and the first
 * test that fails supplies the problem text. Values are filled in only for Whole and Newer.
 */
#include "kccjsonstore_p.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

namespace hostplatform {
namespace kccjsonstore {

namespace {

const QString formatKey = QStringLiteral("format");
const QString valuesKey = QStringLiteral("values");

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
    // Tested ahead of the parser, so that a file with zeroed stretches gets this problem text and
    // not a syntax error.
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
        // 1.5 comes back from qint64 as 1 and is refused, as are 0 and a string, while 2 passes.
        if (!format.isDouble() || number < 1 || number != double(qint64(number)))
            return damaged(QStringLiteral("\"format\" is not a format number"));
        // Capped before the cast, as an int cannot hold 3000000000; a capped number still counts
        // as newer.
        content.format = number > 1000000 ? 1000000 : int(number);
    }
    const QJsonValue values = object.value(valuesKey);
    // Decided before the values are checked, so a newer file is not called damaged for their
    // shape; toObject() gives an empty object when they are not one.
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
    // readAll() returns whatever it got, so only error() tells a read that broke off from a short
    // file, which parsed() would call damaged.
    if (file.error() != QFileDevice::NoError) {
        unreadable.problem = file.errorString();
        return unreadable;
    }
    return parsed(bytes);
}

} // namespace kccjsonstore
} // namespace hostplatform
