#pragma once

// One prepared statement of a store connection, finalised when it goes.
// Values are bound by position, never spliced into the SQL text.

#include <QString>

struct sqlite3_stmt;

namespace hostplatform {

class KccDatabase;

class KccStatement {
    Q_DISABLE_COPY(KccStatement)
public:
    enum Step { Row, Done, Failed };

    KccStatement(KccDatabase& openDatabase, const char* sql);
    ~KccStatement();

    void bind(int position, const QString& text);
    void bind(int position, qint64 number);
    // A failure is taken by the connection (its error()).
    Step step();

    QString text(int column) const;
    qint64 integer(int column) const;

private:
    KccDatabase& database;
    sqlite3_stmt* statement = nullptr;
};

} // namespace hostplatform
