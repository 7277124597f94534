/*
 * Prepares one statement in the constructor; callers then bind, step, and read the columns after
 * each Row. A failed prepare leaves the statement null, which bind() ignores and step() reports as
 * Failed, so checking step() is enough.
 */
#include "kccstatement_p.h"

#include "kccdatabase_p.h"

#include <sqlite3.h>

namespace hostplatform {

KccStatement::KccStatement(KccDatabase& openDatabase, const char* sql)
    : database(openDatabase) {
    if (database.handle() &&
        sqlite3_prepare_v2(database.handle(), sql, -1, &statement, nullptr) != SQLITE_OK) {
        database.fail();
        statement = nullptr;
    }
}

KccStatement::~KccStatement() {
    sqlite3_finalize(statement);
}

void KccStatement::bind(int position, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as utf8 is gone once bind() returns. Positions
    // count from 1, columns from 0.
    if (statement)
        sqlite3_bind_text(statement, position, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

void KccStatement::bind(int position, qint64 number) {
    if (statement)
        sqlite3_bind_int64(statement, position, number);
}

KccStatement::Step KccStatement::step() {
    if (!statement)
        return Failed;
    switch (sqlite3_step(statement)) {
    case SQLITE_ROW:
        return Row;
    case SQLITE_DONE:
        return Done;
    default:
        database.fail();
        return Failed;
    }
}

QString KccStatement::text(int column) const {
    // Fetched before the byte count, because this call may convert the value to UTF-8 and the
    // count must be of that form.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(statement, column));
}

qint64 KccStatement::integer(int column) const {
    return sqlite3_column_int64(statement, column);
}

} // namespace hostplatform
