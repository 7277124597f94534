// A second host process on the same data folder (HOST_PLATFORM_DATA_DIR), for
// the value store's cross-process tests:
//   read <key>...                  one line per key: key, type name, JSON of the value
//   write <key> <type> <text>      type: bool, int, longlong, double, string or json
//   writemany <prefix> <count>     writes <prefix><i> = i for i below count
//   holdlock                       takes the store's lock file and waits to be killed
//   asnobody <command>...          runs the command as user and group 65534 when
//                                  started as root, where permissions do not hold

#include "host/krtkcc.h"
#include "platform/hostplatform.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QThread>

#include <cstdio>

#include <grp.h>
#include <unistd.h>

namespace {

QString described(const QVariant& value) {
    const QJsonArray wrapped{QJsonValue::fromVariant(value)};
    return QStringLiteral("%1\t%2").arg(
        QString::fromLatin1(value.isValid() ? value.typeName() : "(invalid)"),
        QString::fromUtf8(QJsonDocument(wrapped).toJson(QJsonDocument::Compact)));
}

QVariant parsed(const QString& type, const QString& text) {
    if (type == QLatin1String("bool"))
        return text == QLatin1String("true");
    if (type == QLatin1String("int"))
        return text.toInt();
    if (type == QLatin1String("longlong"))
        return text.toLongLong();
    if (type == QLatin1String("double"))
        return text.toDouble();
    if (type == QLatin1String("json"))
        return QJsonDocument::fromJson(text.toUtf8()).array().at(0).toVariant();
    return text;
}

bool write(const QString& key, const QVariant& value) {
    return krt::kcc::flushWrite(key, value, nullptr, {}, krt::kcc::WriteOptions());
}

int holdLock() {
    QLockFile lock(hostplatform::dataDir() + QStringLiteral("/kcc/store.json.lock"));
    if (!lock.lock())
        return 1;
    std::printf("locked\n");
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}

bool becomeNobody() {
    if (::geteuid() != 0)
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("asnobody")) {
        if (!becomeNobody()) {
            std::fprintf(stderr, "kccstoretool: cannot become nobody\n");
            return 3;
        }
        args.removeFirst();
    }
    const QString command = args.value(0);
    if (command == QLatin1String("read")) {
        for (const QString& key : args.mid(1)) {
            const QVariant value = krt::kcc::value(key, QVariant(), krt::kcc::ReadOptions());
            std::printf("%s\n", (key + QLatin1Char('\t') + described(value)).toUtf8().constData());
        }
        return 0;
    }
    if (command == QLatin1String("write") && args.size() == 4)
        return write(args.at(1), parsed(args.at(2), args.at(3))) ? 0 : 1;
    if (command == QLatin1String("writemany") && args.size() == 3) {
        bool allWritten = true;
        for (int i = 0; i < args.at(2).toInt(); ++i)
            allWritten = write(args.at(1) + QString::number(i), i) && allWritten;
        return allWritten ? 0 : 1;
    }
    if (command == QLatin1String("holdlock"))
        return holdLock();
    std::fprintf(stderr, "kccstoretool: unknown command\n");
    return 2;
}
