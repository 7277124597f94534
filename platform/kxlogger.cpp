/*
 * Writes each message twice: with a timestamp to the log file named after its tag, and without one
 * to the journal.
 */
#include "kxlogger.h"

#include "hostplatform_p.h"

#include <QDateTime>

void KxLogger::writeInfo(const QString& tag, const QString& text) {
    const QString line =
        QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + text;
    hostplatform::appendLine(hostplatform::dataFilePath(QStringLiteral("logs/%1.log").arg(tag)),
                             line.toUtf8());
    hostplatform::appendLogJournal(tag, text);
}
