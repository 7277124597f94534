#include "kccstore_p.h"

#include "kccstorefile_p.h"
#include "kccstorelock_p.h"
#include "kccvalue_p.h"
#include "platform/hostplatform_p.h"

#include <QDir>

#include <cstdio>

namespace hostplatform {

using kccstorefile::Content;

namespace {

// Long enough for any other process to finish its write, short enough that
// a writer does not hang on a lock nobody releases. The host profile may
// shorten it.
int lockWaitMs() {
    return qMax(0, profileInt(QStringLiteral("valueStore.lockWaitMs"), 10000));
}

void warn(const QString& path, const QString& problem) {
    std::fprintf(stderr, "hostplatform: value store \"%s\": %s\n",
                 QDir::toNativeSeparators(path).toLocal8Bit().constData(),
                 problem.toLocal8Bit().constData());
    std::fflush(stderr);
}

// The host profile can make the disk fill up part-way through a write.
qint64 failWriteAfterBytes() {
    return profileInt(QStringLiteral("valueStore.failWriteAfterBytes"), -1);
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
    std::lock_guard<std::mutex> locker(stateLock);
    const QString path = storeFilePath();
    followDataFolder(path);
    return decoded(key, def);
}

QVariant KccStore::reloadedValue(const QString& key, const QVariant& def) {
    std::lock_guard<std::mutex> locker(stateLock);
    const QString path = storeFilePath();
    load(path);
    return decoded(key, def);
}

bool KccStore::write(const QString& key, const QVariant& value) {
    bool encodable = false;
    const QJsonValue encoded = kccvalue::encode(value, &encodable);
    if (key.isEmpty() || !encodable)
        return false;
    std::lock_guard<std::mutex> writing(writeLock);
    QString path = storeFilePath();
    KccStoreLock fileLock(path + QStringLiteral(".lock"));
    if (!takeLock(fileLock))
        return false;
    const Content content = kccstorefile::read(path);
    if (!mayWriteOver(path, content))
        return false;
    QJsonObject merged = content.status == Content::Whole ? content.values : QJsonObject();
    merged.insert(key, encoded);
    QString error;
    if (!kccstorefile::replace(path, merged, failWriteAfterBytes(), &error)) {
        refuse(path, QStringLiteral("the write did not reach the disk whole (%1); the file stays "
                                    "as it was and the write is dropped")
                         .arg(error));
        return false;
    }
    lastRefusal.clear();
    std::lock_guard<std::mutex> locker(stateLock);
    values = std::move(merged);
    loadedPath = std::move(path);
    lastReadProblem.clear();
    return true;
}

QString KccStore::storeFilePath() {
    return dataFilePath(QStringLiteral("kcc/store.json"));
}

bool KccStore::takeLock(KccStoreLock& fileLock) {
    if (fileLock.take(lockWaitMs()) == KccStoreLock::Taken)
        return true;
    refuse(fileLock.path().chopped(5), fileLock.problem());
    return false;
}

// A writer that keeps failing for the same reason (a stale lock that stays,
// a full disk, a newer host's file) says so once, until a write succeeds.
void KccStore::refuse(const QString& path, const QString& problem) {
    const QString refusal = path + QLatin1Char('\n') + problem;
    if (refusal == lastRefusal)
        return;
    lastRefusal = refusal;
    warn(path, problem);
}

// What a write may do with the file found on disk: nothing unreadable is
// written over, a damaged file is kept before it is replaced, and a newer
// host's file is never rewritten in this host's format.
bool KccStore::mayWriteOver(const QString& path, const Content& content) {
    switch (content.status) {
    case Content::Missing:
    case Content::Whole:
        return true;
    case Content::Newer:
        refuse(path, QStringLiteral("format %1 is newer than this host's format %2; the file is "
                                    "left as it is and the write is dropped")
                         .arg(content.format)
                         .arg(kccstorefile::currentFormat));
        return false;
    case Content::Unreadable:
        refuse(path, QStringLiteral("cannot be read (%1); the write is dropped rather than "
                                    "writing over it")
                         .arg(content.problem));
        return false;
    case Content::Damaged:
        break;
    }
    QString error;
    const QString aside = kccstorefile::keepAside(path, &error);
    if (aside.isEmpty()) {
        refuse(path, QStringLiteral("is damaged (%1) and cannot be kept aside (%2); the write "
                                    "is dropped")
                         .arg(content.problem, error));
        return false;
    }
    warn(path, QStringLiteral("is damaged (%1); kept aside as \"%2\", and a new store starts "
                              "with this write")
                   .arg(content.problem, QDir::toNativeSeparators(aside)));
    return true;
}

// A file that cannot be read leaves the copy read from it before, the last
// good answer; a file found damaged at first sight reads as empty.
void KccStore::load(const QString& path) {
    const Content content = kccstorefile::read(path);
    switch (content.status) {
    case Content::Missing:
    case Content::Whole:
    case Content::Newer:
        values = content.values;
        lastReadProblem.clear();
        break;
    case Content::Damaged:
    case Content::Unreadable:
        if (content.problem != lastReadProblem) {
            warn(path, QStringLiteral("cannot be read (%1); %2")
                           .arg(content.problem, path == loadedPath
                                                     ? QStringLiteral("the copy read before stays")
                                                     : QStringLiteral("it is read as empty")));
            lastReadProblem = content.problem;
        }
        if (path != loadedPath)
            values = QJsonObject();
        break;
    }
    loadedPath = path;
}

// Tests and hosts may point the data folder elsewhere at any moment; the
// store then is the file found there.
void KccStore::followDataFolder(const QString& path) {
    if (path == loadedPath)
        return;
    load(path);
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
