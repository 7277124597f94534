#include "kccstore_p.h"

#include "kccstatement_p.h"
#include "kccstorepreparer_p.h"
#include "kccvalue_p.h"
#include "platform/hostplatform_p.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <csignal>
#include <cstdio>

namespace hostplatform {

namespace {

thread_local QString lastProblem;

// Long enough for any other process to finish its write, so that writers
// queue rather than fail; a writer stopped for good is given up on after it.
int busyTimeoutMs() {
    return qMax(0, profileInt(QStringLiteral("valueStore.busyTimeoutMs"), 60000));
}

void warn(const QString& path, const QString& problem) {
    std::fprintf(stderr, "hostplatform: value store \"%s\": %s\n",
                 QDir::toNativeSeparators(path).toLocal8Bit().constData(),
                 problem.toLocal8Bit().constData());
    std::fflush(stderr);
}

QString encodedText(const QJsonValue& encoded) {
    const QByteArray wrapped = QJsonDocument(QJsonArray{encoded}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

QJsonValue encodedValue(const QString& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + text.toUtf8() + ']', &error);
    return error.error == QJsonParseError::NoError ? document.array().at(0) : QJsonValue();
}

// The host profile can stop the writer inside its transaction, as the
// system stops a process, for the tests of writers that meet it.
void stopIfAsked() {
    if (profileBool(QStringLiteral("valueStore.stopInTransaction"), false))
        std::raise(SIGSTOP);
}

// The host profile can make the store full at a number of pages, as a full
// disk would, without privileges.
bool limitSize(KccDatabase& database) {
    const int pages = profileInt(QStringLiteral("valueStore.maxPageCount"), 0);
    if (pages <= 0)
        return true;
    return database.exec(("PRAGMA max_page_count=" + QByteArray::number(pages)).constData());
}

} // namespace

KccStore& KccStore::instance() {
    static KccStore store;
    return store;
}

QVariant KccStore::value(const QString& key, const QVariant& def) {
    const QString path = storeFilePath();
    {
        std::lock_guard<std::mutex> locker(stateLock);
        if (cachePath == path)
            return decoded(key, def);
    }
    refresh(path);
    std::lock_guard<std::mutex> locker(stateLock);
    return decoded(key, def);
}

QVariant KccStore::reloadedValue(const QString& key, const QVariant& def) {
    const QString path = storeFilePath();
    refresh(path);
    std::lock_guard<std::mutex> locker(stateLock);
    return decoded(key, def);
}

bool KccStore::write(const QString& key, const QVariant& value) {
    bool encodable = false;
    const QJsonValue encoded = kccvalue::encode(value, &encodable);
    if (key.isEmpty() || !encodable) {
        lastProblem = key.isEmpty() ? QStringLiteral("the key is empty")
                                    : QStringLiteral("the value's type cannot be stored");
        return false;
    }
    std::lock_guard<std::mutex> writing(writeLock);
    const QString path = storeFilePath();
    QString problem;
    if (!connect(writer, path, &problem))
        return refuse(path, problem + QStringLiteral("; the write is dropped"));
    if (preparedSchema > KccStorePreparer::schemaVersion)
        return refuse(path, QStringLiteral("schema %1 is newer than this host's schema %2; it is "
                                           "read, never written, and the write is dropped")
                                .arg(preparedSchema)
                                .arg(KccStorePreparer::schemaVersion));
    if (!limitSize(writer) || !commit(key, encodedText(encoded)))
        return refuse(path, QStringLiteral("%1; the store stays as it was and the write is "
                                           "dropped")
                                .arg(writer.error()));
    lastRefusal.clear();
    lastProblem.clear();
    fetchChanges(writer, path);
    return true;
}

QString KccStore::lastWriteProblem() {
    return lastProblem;
}

QString KccStore::storeFilePath() {
    return dataFilePath(QStringLiteral("kcc/store.db"));
}

// Once per folder and process; a preparation that failed is tried again at
// the next use.
bool KccStore::prepared(const QString& path, QString* problem) {
    std::lock_guard<std::mutex> locker(prepareLock);
    if (preparedPath == path)
        return true;
    const KccStorePreparer::Outcome outcome = KccStorePreparer(path, busyTimeoutMs()).prepare();
    for (const QString& notice : outcome.notices)
        warn(path, notice);
    if (!outcome.ready) {
        *problem = outcome.problem;
        return false;
    }
    if (outcome.schema > KccStorePreparer::schemaVersion)
        warn(path, QStringLiteral("schema %1 is newer than this host's schema %2; it is read as "
                                  "far as it can be and never written")
                       .arg(outcome.schema)
                       .arg(KccStorePreparer::schemaVersion));
    preparedPath = path;
    preparedSchema = outcome.schema;
    return true;
}

bool KccStore::connect(KccDatabase& database, const QString& path, QString* problem) {
    if (!prepared(path, problem))
        return false;
    if (database.isOpen() && database.path() == path)
        return true;
    if (database.open(path, false, busyTimeoutMs()))
        return true;
    *problem = QStringLiteral("cannot be opened (%1)").arg(database.error());
    return false;
}

// A store that cannot be read leaves the copy read from it before, the last
// good answer; one that cannot be read at first sight reads as empty.
void KccStore::refresh(const QString& path) {
    std::lock_guard<std::mutex> reading(readLock);
    QString problem;
    if ((connect(reader, path, &problem) || readUnchangeable(path)) && fetchChanges(reader, path)) {
        lastReadProblem.clear();
        return;
    }
    if (problem.isEmpty())
        problem = reader.error();
    if (problem != lastReadProblem) {
        std::lock_guard<std::mutex> locker(stateLock);
        warn(path,
             QStringLiteral("cannot be read (%1); %2")
                 .arg(problem, cachePath == path ? QStringLiteral("the copy read before stays")
                                                 : QStringLiteral("it is read as empty")));
        lastReadProblem = problem;
    }
    std::lock_guard<std::mutex> locker(stateLock);
    if (cachePath != path) {
        cache.clear();
        cacheSeq = 0;
        cachePath = path;
    }
}

// A store that cannot be opened as usual (a read-only folder, a disk too full
// for the log's shared index) is read as its file holds it: better than the
// defaults, though commits still in another process's log are not seen.
bool KccStore::readUnchangeable(const QString& path) {
    return QFileInfo::exists(path) && reader.openUnchangeable(path);
}

// Only what changed since the copy was last brought up to date; the whole
// store when the copy is of another folder.
bool KccStore::fetchChanges(KccDatabase& database, const QString& path) {
    qint64 since = -1;
    {
        std::lock_guard<std::mutex> locker(stateLock);
        if (cachePath == path)
            since = cacheSeq;
    }
    KccStatement changed(database, "SELECT key, value, seq FROM kcc_values WHERE seq > ?1");
    changed.bind(1, since);
    QHash<QString, Entry> rows;
    qint64 newest = since;
    KccStatement::Step step;
    while ((step = changed.step()) == KccStatement::Row) {
        Entry entry;
        entry.value = kccvalue::decode(encodedValue(changed.text(1)), &entry.decodable);
        entry.seq = changed.integer(2);
        newest = qMax(newest, entry.seq);
        rows.insert(changed.text(0), entry);
    }
    if (step == KccStatement::Failed)
        return false;
    std::lock_guard<std::mutex> locker(stateLock);
    if (cachePath != path) {
        cache.clear();
        cacheSeq = 0;
        cachePath = path;
    }
    for (auto it = rows.constBegin(); it != rows.constEnd(); ++it) {
        Entry& kept = cache[it.key()];
        if (it->seq >= kept.seq)
            kept = *it;
    }
    cacheSeq = qMax(cacheSeq, newest);
    return true;
}

// One transaction: the write lock is taken at its start (waiting for other
// writers), so the write's number follows every earlier write's.
bool KccStore::commit(const QString& key, const QString& encoded) {
    if (!writer.exec("BEGIN IMMEDIATE"))
        return false;
    KccStatement upsert(writer, "INSERT INTO kcc_values(key, value, seq) VALUES(?1, ?2, "
                                "(SELECT coalesce(max(seq), 0) + 1 FROM kcc_values)) "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value, "
                                "seq = excluded.seq");
    upsert.bind(1, key);
    upsert.bind(2, encoded);
    if (upsert.step() != KccStatement::Done) {
        writer.rollBack();
        return false;
    }
    stopIfAsked();
    if (!writer.exec("COMMIT")) {
        writer.rollBack();
        return false;
    }
    return true;
}

// A writer that keeps failing for the same reason (a full disk, a newer
// host's store) says so once, until a write succeeds.
bool KccStore::refuse(const QString& path, const QString& problem) {
    lastProblem = problem;
    const QString refusal = path + QLatin1Char('\n') + problem;
    if (refusal == lastRefusal)
        return false;
    lastRefusal = refusal;
    warn(path, problem);
    return false;
}

QVariant KccStore::decoded(const QString& key, const QVariant& def) const {
    const auto it = cache.constFind(key);
    if (it == cache.constEnd() || !it->decodable)
        return def;
    return it->value;
}

} // namespace hostplatform
