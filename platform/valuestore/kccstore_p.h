#pragma once

// The host's persistent value store: one JSON file in the data folder,
// "kcc/store.json", that every process of the host shares. The process keeps
// the file's content in memory; a write takes the store's lock file, merges
// the key into what is on disk now and replaces the file in one rename, so
// no process loses another's keys and no reader ever sees half a file.

#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <mutex>

namespace hostplatform {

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
    static QJsonObject readFile(const QString& path);
    static bool replaceFile(const QString& path, const QJsonObject& stored);

    void followDataFolder(const QString& path);
    QVariant decoded(const QString& key, const QVariant& def) const;

    // A standard mutex rather than QMutex, so thread checkers see it.
    std::mutex lock;
    QString loadedPath;
    QJsonObject values;
};

} // namespace hostplatform
