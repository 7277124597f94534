/*
 * Wraps one SQLite handle: either way of opening closes the previous handle first, and exec() and
 * KccStatement then run on the new one. fail() copies the code and message at once, since a later
 * call on the handle may replace them. Connections are opened NOMUTEX, so only one thread at a
 * time may use one; KccStore holds a lock per connection for this.
 */
#include "kccdatabase_p.h"

#include "kccstatement_p.h"

#include <QFile>
#include <QUrl>

#include <cstring>

#include <sqlite3.h>

namespace hostplatform {

KccDatabase::~KccDatabase() {
    close();
}

bool KccDatabase::open(const QString& path, bool create, int busyTimeoutMs) {
    close();
    const int flags =
        SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (code != SQLITE_OK) {
        fail();
        if (lastCode == SQLITE_OK)
            lastCode = code;
        // SQLite can hand back a handle even when opening fails, and it must still be closed.
        close();
        return false;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    openedPath = path;
    // FULL: a commit is on the disk, its log synced, before it is reported;
    // the write-ahead log is the database's own setting, made at preparation.
    return exec("PRAGMA synchronous=FULL");
}

bool KccDatabase::openUnchangeable(const QString& path) {
    close();
    // QUrl percent-encodes a '?' or '#' in the path, which SQLite would otherwise take for the end
    // of the file name.
    QUrl url = QUrl::fromLocalFile(path);
    url.setQuery(QStringLiteral("immutable=1"));
    const int code =
        sqlite3_open_v2(url.toEncoded().constData(), &db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        fail();
        close();
        return false;
    }
    openedPath = path;
    return true;
}

void KccDatabase::close() {
    if (!db)
        return;
    // With a statement still unfinalised, sqlite3_close_v2 puts off the real close, where
    // sqlite3_close would refuse.
    sqlite3_close_v2(db);
    db = nullptr;
    openedPath.clear();
}

bool KccDatabase::exec(const char* sql) {
    if (!db) {
        lastError = QStringLiteral("the store is not open");
        lastCode = SQLITE_MISUSE;
        return false;
    }
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail();
    return true;
}

// A query without rows also gives false, but leaves error() and *text as they were.
bool KccDatabase::queryText(const char* sql, QString* text) {
    KccStatement statement(*this, sql);
    if (statement.step() != KccStatement::Row)
        return false;
    *text = statement.text(0);
    return true;
}

bool KccDatabase::queryInt(const char* sql, qint64* number) {
    KccStatement statement(*this, sql);
    if (statement.step() != KccStatement::Row)
        return false;
    *number = statement.integer(0);
    return true;
}

void KccDatabase::rollBack() {
    // SQLite ends some failed transactions itself, and autocommit is then on again. The ROLLBACK
    // goes round exec() so that error() keeps the failure that led here.
    if (db && !sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool KccDatabase::fail() {
    lastCode = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
    lastError = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    if (db && sqlite3_system_errno(db) != 0)
        lastError += QStringLiteral(" (%1)").arg(
            QString::fromLocal8Bit(std::strerror(sqlite3_system_errno(db))));
    return false;
}

} // namespace hostplatform
