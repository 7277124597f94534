#include "kccstorelock_p.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <signal.h>
#include <unistd.h>

namespace hostplatform {

namespace {

constexpr qint64 unfinishedAfterMs = 1000;

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

KccStoreLock::KccStoreLock(const QString& path)
    : lockPath(path)
    , file(path) {
    // A live holder is never robbed, however long it writes: its lock on the
    // file keeps QLockFile off where the file system has such locks, and no
    // age makes a lock stale where it has not.
    file.setStaleLockTime(0);
}

KccStoreLock::Outcome KccStoreLock::take(int waitMs) {
    const QDeadlineTimer deadline(waitMs);
    int pauseMs = 5;
    for (;;) {
        errno = 0;
        if (file.tryLock(0))
            return Taken;
        // QLockFile keeps the system's answer to itself; errno still holds it
        // right after the failed attempt to make the file.
        const int code = errno;
        if (file.error() != QLockFile::LockFailedError) {
            reason =
                QStringLiteral("the lock file \"%1\" cannot be made: %2")
                    .arg(lockPath, code ? systemError(code) : QStringLiteral("an unknown error"));
            return Failed;
        }
        const bool unfinished = leftUnfinished();
        if (unfinished && file.removeStaleLockFile())
            continue;
        if (unfinished || holderIsGone()) {
            reason = QStringLiteral("the lock file \"%1\" was left by a process that is gone "
                                    "and cannot be removed (%2); writes are dropped until it is")
                         .arg(lockPath, whyNotRemovable());
            return Stale;
        }
        if (deadline.hasExpired()) {
            reason = QStringLiteral("the lock file \"%1\" stayed taken by %2 for %3 ms; "
                                    "the write is dropped")
                         .arg(lockPath, holderText())
                         .arg(waitMs);
            return HeldTooLong;
        }
        QThread::msleep(ulong(qMin<qint64>(pauseMs, qMax<qint64>(1, deadline.remainingTime()))));
        pauseMs = qMin(pauseMs * 2, 100);
    }
}

// QLockFile removes a lock whose process is gone by itself when it can; one
// that is still there afterwards stays.
bool KccStoreLock::holderIsGone() {
    qint64 pid = 0;
    QString host;
    QString application;
    if (!file.getLockInfo(&pid, &host, &application) || pid <= 0)
        return false;
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// A writer puts its process into the lock file right after making it; a
// file without one that is older than that was left by a writer killed in
// between, and no age makes QLockFile take it over here. Removing it is
// safe: QLockFile removes only a file no live holder has locked.
bool KccStoreLock::leftUnfinished() {
    qint64 pid = 0;
    QString host;
    QString application;
    if (file.getLockInfo(&pid, &host, &application))
        return false;
    const QDateTime made = QFileInfo(lockPath).lastModified();
    return made.isValid() && made.msecsTo(QDateTime::currentDateTime()) > unfinishedAfterMs;
}

QString KccStoreLock::holderText() {
    qint64 pid = 0;
    QString host;
    QString application;
    if (!file.getLockInfo(&pid, &host, &application))
        return QStringLiteral("another process");
    return QStringLiteral("process %1 (\"%2\" on \"%3\")").arg(pid).arg(application, host);
}

QString KccStoreLock::whyNotRemovable() const {
    const QString folder = QFileInfo(lockPath).absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        return QStringLiteral("its folder: %1").arg(systemError(errno));
    return QStringLiteral("removing it failed");
}

} // namespace hostplatform
