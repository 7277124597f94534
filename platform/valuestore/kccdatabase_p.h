#pragma once

// One connection to the value store's SQLite database, with the settings
// every connection of the store shares: other writers are waited for (the
// busy timeout) rather than refused, every commit is synced to the disk
// before it is reported, and a failure says what SQLite said.

#include <QString>

struct sqlite3;

namespace hostplatform {

class KccDatabase {
    Q_DISABLE_COPY(KccDatabase)
public:
    KccDatabase() = default;
    ~KccDatabase();

    // create: make the file when it is not there.
    bool open(const QString& path, bool create, int busyTimeoutMs);
    // Read-only, without locks or the log's shared index, for a database
    // that cannot be opened as usual.
    bool openUnchangeable(const QString& path);
    void close();
    bool isOpen() const { return db != nullptr; }
    QString path() const { return openedPath; }

    // Runs statements that give no rows; false with error() set on failure.
    bool exec(const char* sql);
    // The first column of the first row of a one-value query.
    bool queryText(const char* sql, QString* text);
    bool queryInt(const char* sql, qint64* number);
    // Rolls back a transaction a failure left open.
    void rollBack();

    // After a failure: SQLite's message and its result code.
    QString error() const { return lastError; }
    int errorCode() const { return lastCode; }
    // Takes the failure of a statement run on this connection.
    bool fail();

    sqlite3* handle() const { return db; }

private:
    sqlite3* db = nullptr;
    QString openedPath;
    QString lastError;
    int lastCode = 0;
};

} // namespace hostplatform
