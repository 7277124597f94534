#pragma once

// The host's persistent value store: one SQLite database in the data folder,
// "kcc/store.db", that every process of the host shares. SQLite's own locks
// order the writers of all processes (a writer waits for another rather than
// being refused; a killed or stopped writer's lock goes with the system's
// lock on the file), its write-ahead log lets readers go on while a writer
// writes, and each commit is synced before it is reported.
//
// The process keeps a copy of the values in memory, so that reads on the GUI
// thread touch no file: it is filled at first use and brought up to date by
// this process's writes and by flushRead, which fetch only the rows changed
// since (each row carries the number of the write that changed it last).

#include <QHash>
#include <QString>
#include <QVariant>

#include <mutex>

#include "kccdatabase_p.h"

namespace hostplatform {

class KccStore {
    Q_DISABLE_COPY(KccStore)
public:
    static KccStore& instance();

    QVariant value(const QString& key, const QVariant& def);
    QVariant reloadedValue(const QString& key, const QVariant& def);
    bool write(const QString& key, const QVariant& value);
    // Why the last write of the calling thread failed; empty after a success.
    static QString lastWriteProblem();

private:
    struct Entry {
        QVariant value;
        bool decodable = false;
        qint64 seq = 0;
    };

    KccStore() = default;

    static QString storeFilePath();
    bool prepared(const QString& path, QString* problem);
    bool connect(KccDatabase& database, const QString& path, QString* problem);
    void refresh(const QString& path);
    bool readUnchangeable(const QString& path);
    bool fetchChanges(KccDatabase& database, const QString& path);
    bool commit(const QString& key, const QString& encoded);
    bool refuse(const QString& path, const QString& problem);
    QVariant decoded(const QString& key, const QVariant& def) const;

    // Standard mutexes rather than QMutex, so thread checkers see them. Each
    // connection has its own: writeLock orders this process's writers, which
    // may wait for another process; readLock serves flushRead and first
    // reads, which never wait for a writer; stateLock guards the copy in
    // memory and is never held while waiting for anything.
    std::mutex prepareLock;
    QString preparedPath;
    int preparedSchema = 0;

    std::mutex writeLock;
    KccDatabase writer;
    // Guarded by writeLock: the last refusal reported.
    QString lastRefusal;

    std::mutex readLock;
    KccDatabase reader;
    // Guarded by readLock: the last read problem reported.
    QString lastReadProblem;

    std::mutex stateLock;
    QString cachePath;
    QHash<QString, Entry> cache;
    qint64 cacheSeq = 0;
};

} // namespace hostplatform
