#include "kxlogger.h"

#include "platform/hostplatform_p.h"

#include <QDateTime>

namespace {

// A tag names a file in the logs folder and never a path out of it.
QString logFileName(const QString& tag) {
    QString name = tag;
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            c = QLatin1Char('_');
    }
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QLatin1Char('_'));
    return name;
}

} // namespace

void KxLogger::writeInfo(const QString& tag, const QString& text) {
    const QString line =
        QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + text;
    hostplatform::appendLine(
        hostplatform::dataFilePath(QStringLiteral("logs/%1.log").arg(logFileName(tag))),
        line.toUtf8());
    hostplatform::appendLogJournal(tag, text);
}
