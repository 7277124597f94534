#pragma once

// The host's persistent value store: one JSON file in the data folder,
// "kcc/store.json", that every process of the host shares. The process keeps
// the file's content in memory; a write takes the store's lock file, merges
// the key into what is on disk now and replaces the file in one rename, so
// no process loses another's keys and no reader ever sees half a file.
// Readers never take the lock file: they read the last file committed.

#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <mutex>

namespace hostplatform {

namespace kccstorefile {
struct Content;
}

class KccStore {
    Q_DISABLE_COPY(KccStore)
public:
    static KccStore& instance();

    QVariant value(const QString& key, const QVariant& def);
    QVariant reloadedValue(const QString& key, const QVariant& def);
    bool write(const QString& key, const QVariant& value);

private:
    KccStore() = default;

    static QString storeFilePath();
    bool mayWriteOver(const QString& path, const kccstorefile::Content& content);
    bool takeLock(class KccStoreLock& fileLock);
    void refuse(const QString& path, const QString& problem);

    void load(const QString& path);
    void followDataFolder(const QString& path);
    QVariant decoded(const QString& key, const QVariant& def) const;

    // Standard mutexes rather than QMutex, so thread checkers see them.
    // writeLock orders this process's writers, which may wait for another
    // process; stateLock guards the copy in memory and is never held while
    // waiting for anything but this process's own reads.
    std::mutex writeLock;
    std::mutex stateLock;
    QString loadedPath;
    QJsonObject values;
    QString lastReadProblem;
    // Guarded by writeLock: the last refusal reported.
    QString lastRefusal;
};

} // namespace hostplatform
