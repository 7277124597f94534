// A second host process on the same data folder (HOST_PLATFORM_DATA_DIR), for
// the value store's cross-process tests:
//   read <key>...                  one line per key: key, type name, JSON of the value
//   write <key> <type> <text>      type: bool, int, longlong, double, string or json
//                                  (json: one JSON value)
//   writemany <prefix> <count>     writes <prefix><i> = i for i below count
//   writeshared <prefix> <count> <tag>
//                                  writes <prefix><i> = "<tag>:<i>" for i below count
//   dump                           the database as this process finds it on disk, as
//                                  JSON: {"schema": n, "values": {key: stored value}}
// Before the command, any of:
//   asnobody                       runs as user and group 65534 when started as root,
//                                  where permissions do not hold
//   stopintransaction              stops itself (SIGSTOP) inside each write's
//                                  transaction, before the commit
// Bad input is one line on stderr naming it and what is wrong, exit 2, before
// anything is read or written; a write the store refuses is exit 1.

#include "host/krtkcc.h"
#include "platform/hostplatform.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>
#include <functional>

#include <grp.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

using Work = std::function<int()>;

// Thrown while arguments are checked and caught in main(), which prints both parts on one line and
// returns 2. The input part names the argument as the user typed it.
struct BadInput {
    QString input;
    QString problem;
};

// The value goes into an array of one, because a JSON document needs an array or object at its
// top. An int 5 gives "int", a tab and "[5]"; an invalid variant gives "(invalid)" and "[null]".
// The test program builds the same text to compare with, so both must change together.
QString described(const QVariant& value) {
    const QJsonArray wrapped{QJsonValue::fromVariant(value)};
    return QStringLiteral("%1\t%2").arg(
        QString::fromLatin1(value.isValid() ? value.typeName() : "(invalid)"),
        QString::fromUtf8(QJsonDocument(wrapped).toJson(QJsonDocument::Compact)));
}

// Applied to the keys of read and write. The prefixes of writemany and writeshared may be empty,
// since a number always follows them.
void checkKey(const QString& key) {
    if (key.isEmpty())
        throw BadInput{QStringLiteral("key \"\""), QStringLiteral("a key must not be empty")};
}

// The whole text must fit the type: "99999999999" is no int and "1.5x" is no double. Any type word
// other than the first two is read as a double, so the caller has to let through the three number
// types alone.
QVariant number(const QString& type, const QString& text) {
    bool ok = false;
    QVariant value;
    if (type == QLatin1String("int"))
        value = text.toInt(&ok);
    else if (type == QLatin1String("longlong"))
        value = text.toLongLong(&ok);
    else
        value = text.toDouble(&ok);
    if (!ok)
        throw BadInput{QStringLiteral("%1 \"%2\"").arg(type, text),
                       QStringLiteral("not a number of that type")};
    return value;
}

// Parsing inside brackets lets a bare scalar through as well, and the size of the array then tells
// how many values there were: "1, 2" parses without an error but gives two, and an empty text
// gives none.
QVariant jsonValue(const QString& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + text.toUtf8() + ']', &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        throw BadInput{QStringLiteral("json \"%1\"").arg(text),
                       error.error != QJsonParseError::NoError
                           ? QStringLiteral("not one JSON value (%1)").arg(error.errorString())
                           : QStringLiteral("not one JSON value")};
    return document.array().at(0).toVariant();
}

// The type word decides the type of the variant, not the look of the text: "1" becomes three
// different values as string, int and double.
QVariant parsed(const QString& type, const QString& text) {
    if (type == QLatin1String("bool")) {
        if (text != QLatin1String("true") && text != QLatin1String("false"))
            throw BadInput{QStringLiteral("bool \"%1\"").arg(text),
                           QStringLiteral("neither true nor false")};
        return text == QLatin1String("true");
    }
    if (type == QLatin1String("int") || type == QLatin1String("longlong") ||
        type == QLatin1String("double"))
        return number(type, text);
    if (type == QLatin1String("json"))
        return jsonValue(text);
    if (type == QLatin1String("string"))
        return text;
    throw BadInput{QStringLiteral("type \"%1\"").arg(type),
                   QStringLiteral("not one of bool, int, longlong, double, string, json")};
}

// 0 is allowed: the command then writes nothing and succeeds.
int count(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 0)
        throw BadInput{QStringLiteral("count \"%1\"").arg(text),
                       QStringLiteral("not a whole number of 0 or more")};
    return n;
}

// The wanted number includes the command word, so write asks for 4. args must not be empty, which
// holds because planned() has matched the command before it calls this.
void needArguments(const QStringList& args, int wanted, const char* usage) {
    if (args.size() != wanted)
        throw BadInput{args.first(), QStringLiteral("takes %1").arg(QLatin1String(usage))};
}

bool write(const QString& key, const QVariant& value) {
    return krt::kcc::flushWrite(key, value, nullptr, {}, krt::kcc::WriteOptions());
}

// The default is an invalid variant, so a missing key prints just like a stored invalid value, and
// the exit code is 0 either way.
int readKeys(const QStringList& keys) {
    for (const QString& key : keys) {
        const QVariant value = krt::kcc::value(key, QVariant(), krt::kcc::ReadOptions());
        std::printf("%s\n", (key + QLatin1Char('\t') + described(value)).toUtf8().constData());
    }
    return 0;
}

int writeMany(const QString& prefix, int n, const std::function<QVariant(int)>& valueOf) {
    bool allWritten = true;
    // write() stands to the left of && so that it runs for each i. The other way round, the first
    // refusal would skip all the writes after it.
    for (int i = 0; i < n; ++i)
        allWritten = write(prefix + QString::number(i), valueOf(i)) && allWritten;
    return allWritten ? 0 : 1;
}

// Straight from the file, read-only, so that what a test sees is what is on
// the disk rather than what a store object keeps.
int dump() {
    const QByteArray path =
        QFile::encodeName(hostplatform::dataDir() + QLatin1String("/kcc/store.db"));
    sqlite3* db = nullptr;
    // Opened read-only, a missing database is an error and is not created. SQLite normally hands
    // back a handle even when opening fails, which carries the message and still has to be closed.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "kccstoretool: %s: %s\n", path.constData(), sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    QJsonObject values;
    // Stays -1 when the number cannot be read.
    qint64 schema = -1;
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
    if (code == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        schema = sqlite3_column_int64(statement, 0);
    // Finalizing a null statement does nothing, so a failed prepare needs no case of its own.
    sqlite3_finalize(statement);
    code = sqlite3_prepare_v2(db, "SELECT key, value FROM kcc_values", -1, &statement, nullptr);
    // The first round is entered with the result of the prepare, later ones with SQLITE_ROW. A
    // failed prepare skips the loop. Otherwise the step that gives no row ends it and leaves its
    // reason in code: SQLITE_DONE after the last row, an error in other cases.
    while (code == SQLITE_OK || code == SQLITE_ROW) {
        if ((code = sqlite3_step(statement)) != SQLITE_ROW)
            break;
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        values.insert(QString::fromUtf8(key),
                      QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0));
    }
    // A reading that broke off still prints the rows it got, but with exit code 1. The message is
    // fetched before the handle is closed, because it belongs to the handle.
    const bool complete = code == SQLITE_DONE;
    if (!complete)
        std::fprintf(stderr, "kccstoretool: %s: %s\n", path.constData(), sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    const QJsonObject document{{QStringLiteral("schema"), schema},
                               {QStringLiteral("values"), values}};
    std::printf("%s\n", QJsonDocument(document).toJson(QJsonDocument::Compact).constData());
    return complete ? 0 : 1;
}

// Checks everything first and returns the work as a function to call later, so a BadInput leaves
// the store untouched. The returned functions hold their own copies of the arguments and do not
// depend on args.
Work planned(const QStringList& args) {
    // value(0) gives an empty text for an empty list, which falls through to the error at the end.
    const QString command = args.value(0);
    if (command == QLatin1String("read")) {
        if (args.size() < 2)
            throw BadInput{command, QStringLiteral("takes <key>...")};
        for (const QString& key : args.mid(1))
            checkKey(key);
        return [keys = args.mid(1)] { return readKeys(keys); };
    }
    if (command == QLatin1String("write")) {
        needArguments(args, 4, "<key> <type> <text>");
        checkKey(args.at(1));
        const QVariant value = parsed(args.at(2), args.at(3));
        return [key = args.at(1), value] { return write(key, value) ? 0 : 1; };
    }
    if (command == QLatin1String("writemany")) {
        needArguments(args, 3, "<prefix> <count>");
        const int n = count(args.at(2));
        return [prefix = args.at(1), n] {
            return writeMany(prefix, n, [](int i) { return QVariant(i); });
        };
    }
    if (command == QLatin1String("writeshared")) {
        needArguments(args, 4, "<prefix> <count> <tag>");
        const int n = count(args.at(2));
        return [prefix = args.at(1), n, tag = args.at(3)] {
            // Capturing by reference is enough, since writeMany() has finished with this function
            // before the outer one's copies go away.
            return writeMany(prefix, n, [&](int i) {
                return QVariant(tag + QLatin1Char(':') + QString::number(i));
            });
        };
    }
    if (command == QLatin1String("dump")) {
        needArguments(args, 1, "no arguments");
        return dump;
    }
    throw BadInput{command.isEmpty() ? QStringLiteral("(no command)") : command,
                   QStringLiteral("unknown command; one of read, write, writemany, writeshared, "
                                  "dump")};
}

// Groups and group id can be changed only while the process is still root, so the user id goes
// last. A process that is not root stays as it is and counts as a success.
bool becomeNobody() {
    if (::geteuid() != 0)
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool asNobody = false;
    bool stopInTransaction = false;
    // The two words may come in either order. The first word that is neither of them starts the
    // command.
    while (!args.isEmpty()) {
        if (args.first() == QLatin1String("asnobody"))
            asNobody = true;
        else if (args.first() == QLatin1String("stopintransaction"))
            stopInTransaction = true;
        else
            break;
        args.removeFirst();
    }
    Work work;
    try {
        work = planned(args);
    } catch (const BadInput& bad) {
        std::fprintf(stderr, "kccstoretool: %s: %s\n", bad.input.toLocal8Bit().constData(),
                     bad.problem.toLocal8Bit().constData());
        return 2;
    }
    // The user changes after the arguments are checked and before the store is first used, so the
    // store opens its files with the lowered rights.
    if (asNobody && !becomeNobody()) {
        std::fprintf(stderr, "kccstoretool: asnobody: cannot become user 65534\n");
        return 3;
    }
    // Only a profile value is set here; the tool itself raises no signal. It has to be in place
    // before work() writes.
    if (stopInTransaction)
        hostplatform::setValue(QStringLiteral("valueStore.stopInTransaction"), true);
    return work();
}
