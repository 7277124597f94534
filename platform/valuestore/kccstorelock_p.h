#pragma once

// The value store's lock file, shared with every other host process: taken
// for each write, never for a read. Where QLockFile only says that it failed,
// this says why: the system's error for creating the file, the process that
// holds it, or a lock left by a dead process that cannot be removed.

#include <QLockFile>
#include <QString>

namespace hostplatform {

class KccStoreLock {
    Q_DISABLE_COPY(KccStoreLock)
public:
    enum Outcome {
        Taken,
        HeldTooLong, // a live process kept it for the whole wait
        Stale,       // left by a dead process, and it cannot be removed
        Failed,      // the lock file could not be made at all
    };

    explicit KccStoreLock(const QString& path);

    // Waits for a live holder up to waitMs; a stale lock that stays is not
    // waited for. Anything but Taken leaves the reason in problem().
    Outcome take(int waitMs);
    QString problem() const { return reason; }
    QString path() const { return lockPath; }

private:
    bool holderIsGone();
    bool leftUnfinished();
    QString holderText();
    QString whyNotRemovable() const;

    QString lockPath;
    QLockFile file;
    QString reason;
};

} // namespace hostplatform
