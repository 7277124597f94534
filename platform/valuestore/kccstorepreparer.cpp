#include "kccstorepreparer_p.h"

#include "kccdatabase_p.h"
#include "kccjsonstore_p.h"
#include "kccstatement_p.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace hostplatform {

namespace {

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// A name beside the store that says what the file is and since when, and
// that no file has yet.
QString freeName(const QString& path, const QString& what) {
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString base = path + QLatin1Char('.') + what + QLatin1Char('-') + stamp;
    QString name = base;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo::exists(name + QStringLiteral("-wal"));
         ++n)
        name = base + QStringLiteral("-%1").arg(n);
    return name;
}

bool renamed(const QString& from, const QString& to) {
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

QString compact(const QJsonValue& value) {
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // The array's brackets go; what is left is the value's own JSON.
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

} // namespace

KccStorePreparer::KccStorePreparer(const QString& databasePath, int busyTimeoutMs)
    : path(databasePath)
    , folder(QFileInfo(databasePath).absolutePath())
    , busyMs(busyTimeoutMs)
    , earlierStore(QFileInfo(databasePath).absolutePath() + QStringLiteral("/store.json")) {}

KccStorePreparer::Outcome KccStorePreparer::prepare() {
    if (!lockFolder())
        return outcome;
    bool damaged = false;
    if (checkExisting(&damaged) && (!damaged || keepAside(outcome.problem)))
        outcome.ready = createOrUpgrade();
    if (outcome.ready && keptAside)
        outcome.notices << QStringLiteral("a new store is started in place of the damaged one");
    if (outcome.ready && importedEarlier)
        renameImported();
    unlockFolder();
    return outcome;
}

// The folder itself is locked, so that no lock file is needed; the system
// drops the lock with the process, whatever happens to it.
bool KccStorePreparer::lockFolder() {
    folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        outcome.problem =
            QStringLiteral("its folder cannot be opened (%1)").arg(systemError(errno));
        return false;
    }
    while (::flock(folderFd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            outcome.problem =
                QStringLiteral("its folder cannot be locked (%1)").arg(systemError(errno));
            unlockFolder();
            return false;
        }
    }
    return true;
}

void KccStorePreparer::unlockFolder() {
    if (folderFd >= 0)
        ::close(folderFd);
    folderFd = -1;
}

// Damage is what SQLite calls corrupt or not a database, or what the
// integrity check finds; anything else (permissions, I/O, a full disk) is not
// a reason to put the user's file aside.
bool KccStorePreparer::checkExisting(bool* damaged) {
    *damaged = false;
    if (!QFileInfo::exists(path))
        return true;
    KccDatabase database;
    QString verdict;
    if (database.open(path, false, busyMs) &&
        database.queryText("PRAGMA integrity_check(1)", &verdict)) {
        if (verdict == QLatin1String("ok"))
            return true;
        *damaged = true;
        outcome.problem = QStringLiteral("the integrity check found: %1").arg(verdict);
        return true;
    }
    if (isDamage(database.errorCode())) {
        *damaged = true;
        outcome.problem = database.error();
        return true;
    }
    outcome.problem = QStringLiteral("cannot be opened (%1)").arg(whyNotOpened(database.error()));
    return false;
}

// SQLite's own word for a failed open is often only "unable to open"; the
// folder says whether it can be written at all.
QString KccStorePreparer::whyNotOpened(const QString& error) const {
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0)
        return error;
    return QStringLiteral("%1; the folder cannot be written: %2").arg(error, systemError(errno));
}

// Renames need no space, so a full disk does not stop this; the log of the
// damaged database goes with it, the shared-memory index is rebuilt.
bool KccStorePreparer::keepAside(const QString& why) {
    const QString aside = freeName(path, QStringLiteral("damaged"));
    if (!renamed(path, aside)) {
        outcome.problem = QStringLiteral("is damaged (%1) and cannot be kept aside (%2)")
                              .arg(why, systemError(errno));
        return false;
    }
    const QString wal = path + QStringLiteral("-wal");
    if (QFileInfo::exists(wal))
        renamed(wal, aside + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    syncFolder();
    outcome.notices
        << QStringLiteral("is damaged (%1); kept aside as \"%2\"").arg(why, native(aside));
    keptAside = true;
    outcome.problem.clear();
    return true;
}

bool KccStorePreparer::createOrUpgrade() {
    KccDatabase database;
    QString mode;
    qint64 schema = 0;
    if (!database.open(path, true, busyMs) || !database.queryInt("PRAGMA user_version", &schema)) {
        outcome.problem = whyNotOpened(database.error());
        return false;
    }
    // A newer host's database is not changed in any way, not even its log.
    if (schema > schemaVersion) {
        outcome.schema = int(schema);
        return true;
    }
    if (!database.queryText("PRAGMA journal_mode=WAL", &mode)) {
        outcome.problem = whyNotOpened(database.error());
        return false;
    }
    if (mode != QLatin1String("wal")) {
        outcome.problem =
            QStringLiteral("the write-ahead log cannot be used (journal mode %1)").arg(mode);
        return false;
    }
    outcome.schema = int(schema);
    if (schema != 0)
        return true;
    int imported = 0;
    if (!database.exec("BEGIN IMMEDIATE") ||
        !database.exec("CREATE TABLE IF NOT EXISTS kcc_values ("
                       " key TEXT PRIMARY KEY NOT NULL,"
                       " value TEXT NOT NULL,"
                       " seq INTEGER NOT NULL);"
                       "CREATE INDEX IF NOT EXISTS kcc_values_seq ON kcc_values(seq);")) {
        outcome.problem = database.error();
        database.rollBack();
        return false;
    }
    if (!importEarlierStore(database, &imported) || !database.exec("PRAGMA user_version=1") ||
        !database.exec("COMMIT")) {
        outcome.problem = database.error();
        database.rollBack();
        importedEarlier = false;
        return false;
    }
    outcome.schema = schemaVersion;
    if (importedEarlier)
        outcome.notices << QStringLiteral("took over %1 values of the earlier store \"%2\"")
                               .arg(imported)
                               .arg(native(earlierStore));
    return true;
}

// Only a whole store of the format earlier runs wrote is brought over, all
// of it or, on a failure, none; any other file of that name stays as it is,
// and the user is told.
bool KccStorePreparer::importEarlierStore(KccDatabase& database, int* imported) {
    const kccjsonstore::Content earlier = kccjsonstore::read(earlierStore);
    switch (earlier.status) {
    case kccjsonstore::Content::Missing:
        return true;
    case kccjsonstore::Content::Whole:
        break;
    case kccjsonstore::Content::Newer:
        outcome.notices << QStringLiteral("the earlier store \"%1\" is of format %2, newer than "
                                          "this host's; it is left as it is and not taken over")
                               .arg(native(earlierStore))
                               .arg(earlier.format);
        return true;
    case kccjsonstore::Content::Damaged:
    case kccjsonstore::Content::Unreadable:
        outcome.notices << QStringLiteral("the earlier store \"%1\" cannot be read (%2); it is "
                                          "left as it is and not taken over")
                               .arg(native(earlierStore), earlier.problem);
        return true;
    }
    qint64 seq = 0;
    for (auto it = earlier.values.constBegin(); it != earlier.values.constEnd(); ++it) {
        KccStatement insert(
            database, "INSERT OR REPLACE INTO kcc_values(key, value, seq) VALUES(?1, ?2, ?3)");
        insert.bind(1, it.key());
        insert.bind(2, compact(it.value()));
        insert.bind(3, ++seq);
        if (insert.step() != KccStatement::Done)
            return false;
        ++*imported;
    }
    importedEarlier = true;
    return true;
}

void KccStorePreparer::renameImported() {
    const QString done = freeName(earlierStore, QStringLiteral("imported"));
    if (!renamed(earlierStore, done)) {
        outcome.notices << QStringLiteral("the earlier store \"%1\" cannot be renamed (%2); its "
                                          "values are in the new store all the same")
                               .arg(native(earlierStore), systemError(errno));
        return;
    }
    syncFolder();
}

// A rename is on the disk only once its folder is.
bool KccStorePreparer::syncFolder() {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace hostplatform
