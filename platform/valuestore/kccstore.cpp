#include "kccstore_p.h"

#include "kccvalue_p.h"
#include "platform/hostplatform_p.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLockFile>
#include <QSaveFile>

#include <cstdio>

namespace hostplatform {

namespace {

const QString formatKey = QStringLiteral("format");
const QString valuesKey = QStringLiteral("values");
constexpr int storeFormat = 1;
// Long enough for any other process to finish its write, short enough that
// a writer does not hang on a lock nobody releases.
constexpr int lockWaitMs = 10000;

void warn(const QString& path, const QString& problem) {
    std::fprintf(stderr, "hostplatform: value store \"%s\": %s\n",
                 QDir::toNativeSeparators(path).toLocal8Bit().constData(),
                 problem.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

KccStore& KccStore::instance() {
    static KccStore store;
    return store;
}

// Each path is made under the lock: the copy that shares its data with
// loadedPath then dies before another thread can replace loadedPath, which
// keeps thread checkers that cannot see into Qt's reference counts quiet.
QVariant KccStore::value(const QString& key, const QVariant& def) {
    std::lock_guard<std::mutex> locker(lock);
    const QString path = storeFilePath();
    followDataFolder(path);
    return decoded(key, def);
}

QVariant KccStore::reloadedValue(const QString& key, const QVariant& def) {
    std::lock_guard<std::mutex> locker(lock);
    const QString path = storeFilePath();
    values = readFile(path);
    loadedPath = path;
    return decoded(key, def);
}

bool KccStore::write(const QString& key, const QVariant& value) {
    bool encodable = false;
    const QJsonValue encoded = kccvalue::encode(value, &encodable);
    if (key.isEmpty() || !encodable)
        return false;
    std::lock_guard<std::mutex> locker(lock);
    const QString path = storeFilePath();
    QLockFile fileLock(path + QStringLiteral(".lock"));
    if (!fileLock.tryLock(lockWaitMs)) {
        warn(path, QStringLiteral("the lock file stays taken; the write is dropped"));
        return false;
    }
    QJsonObject merged = readFile(path);
    merged.insert(key, encoded);
    if (!replaceFile(path, merged))
        return false;
    values = merged;
    loadedPath = path;
    return true;
}

QString KccStore::storeFilePath() {
    return dataFilePath(QStringLiteral("kcc/store.json"));
}

QJsonObject KccStore::readFile(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return QJsonObject();
    if (!file.open(QIODevice::ReadOnly)) {
        warn(path, file.errorString());
        return QJsonObject();
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        warn(path,
             QStringLiteral("not a value store (%1); read as empty").arg(error.errorString()));
        return QJsonObject();
    }
    return document.object().value(valuesKey).toObject();
}

bool KccStore::replaceFile(const QString& path, const QJsonObject& stored) {
    const QJsonObject document{{formatKey, storeFormat}, {valuesKey, stored}};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        warn(path, file.errorString());
        return false;
    }
    file.write(QJsonDocument(document).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        warn(path, file.errorString());
        return false;
    }
    return true;
}

// Tests and hosts may point the data folder elsewhere at any moment; the
// store then is the file found there.
void KccStore::followDataFolder(const QString& path) {
    if (path == loadedPath)
        return;
    values = readFile(path);
    loadedPath = path;
}

QVariant KccStore::decoded(const QString& key, const QVariant& def) const {
    const auto it = values.constFind(key);
    if (it == values.constEnd())
        return def;
    bool ok = false;
    const QVariant value = kccvalue::decode(it.value(), &ok);
    return ok ? value : def;
}

} // namespace hostplatform
