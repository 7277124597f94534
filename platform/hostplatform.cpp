/*
 * Keeps the host profile, the journals and a one-shot test action in a single State made on first
 * use. Dotted paths are split into keys and followed through nested JSON objects, for reading
 * under a shared lock and for changes under an exclusive one. Each change raises the generation
 * counter and, once the lock is released, emits profileChanged. The profile, the file appends, the
 * journals and the armed action have separate locks.
 */
#include "hostplatform.h"

#include "hostplatform_p.h"
#include "hostprofilenotifier_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutex>
#include <QMutexLocker>
#include <QReadLocker>
#include <QReadWriteLock>
#include <QStandardPaths>
#include <QWriteLocker>

#include <atomic>
#include <cstdio>

namespace hostplatform {

namespace {

// Far more than any host profile holds; a device such as /dev/zero would
// otherwise be read until memory runs out.
constexpr qint64 maxProfileBytes = 4 * 1024 * 1024;

// Writes to profile only on success and to problem only on failure, so a failed read leaves the
// caller's object as it was.
bool readProfileFile(const QString& path, QJsonObject* profile, QString* problem) {
    QFile file(path);
    if (!file.exists()) {
        *problem = QStringLiteral("the file does not exist");
        return false;
    }
    if (QFileInfo(path).isDir()) {
        *problem = QStringLiteral("it is a folder, not a file");
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("the file cannot be read (%1)").arg(file.errorString());
        return false;
    }
    // One byte more than the limit is asked for, to tell a file of exactly 4194304 bytes, which is
    // accepted, from a longer one. The size is not asked beforehand because a device does not
    // report a useful one.
    const QByteArray text = file.read(maxProfileBytes + 1);
    // A read that fails midway can still return some bytes; without this test they would be
    // reported as a JSON error.
    if (file.error() != QFileDevice::NoError) {
        *problem = QStringLiteral("the file cannot be read (%1)").arg(file.errorString());
        return false;
    }
    if (text.size() > maxProfileBytes) {
        *problem = QStringLiteral("the file is larger than %1 MiB, more than a host profile holds")
                       .arg(maxProfileBytes / (1024 * 1024));
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *problem = QStringLiteral("JSON parse error at offset %1: %2")
                       .arg(parseError.offset)
                       .arg(parseError.errorString());
        return false;
    }
    if (!document.isObject()) {
        *problem = QStringLiteral("the top level is not a JSON object");
        return false;
    }
    *profile = document.object();
    return true;
}

QString profileMessage(const QString& path, const QString& problem) {
    // Both texts go into one arg() call, so a "%2" inside the path is not taken for a placeholder.
    return QStringLiteral("host profile \"%1\": %2").arg(QDir::toNativeSeparators(path), problem);
}

void reportOnStderr(const QString& message) {
    std::fprintf(stderr, "hostplatform: %s; using the default profile\n",
                 message.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Runs while State is being constructed, so nothing here may call state(), directly or through
// value(): that would re-enter the initialisation of the static instance.
QJsonObject profileFromEnvironment() {
    const QString path = qEnvironmentVariable("HOST_PLATFORM_PROFILE");
    QJsonObject profile;
    if (path.isEmpty())
        return profile;
    QString problem;
    if (!readProfileFile(path, &profile, &problem))
        reportOnStderr(profileMessage(path, problem));
    return profile;
}

// In {"a": {"b": 5}} the path a.b gives 5 and a.b.c gives undefined, because 5 is not an object.
// Arrays are not indexed.
QJsonValue lookUp(const QJsonObject& object, const QStringList& keys) {
    QJsonValue current = object;
    for (const QString& key : keys) {
        if (!current.isObject())
            return QJsonValue(QJsonValue::Undefined);
        current = current.toObject().value(key);
    }
    return current;
}

// QJsonObject has value semantics, so child is a copy and must be inserted again after the
// recursion. A missing or non-object step is replaced by an object: setting a.b to 1 in {"a": 7}
// gives {"a": {"b": 1}}.
void assign(QJsonObject& object, const QStringList& keys, int index, const QJsonValue& value) {
    const QString& key = keys.at(index);
    if (index == keys.size() - 1) {
        object.insert(key, value);
        return;
    }
    QJsonObject child = object.value(key).toObject();
    assign(child, keys, index + 1, value);
    object.insert(key, child);
}

void erase(QJsonObject& object, const QStringList& keys, int index) {
    const QString& key = keys.at(index);
    if (index == keys.size() - 1) {
        object.remove(key);
        return;
    }
    const QJsonValue child = object.value(key);
    // Unlike assign, a path that does not exist creates nothing. A parent that loses its last
    // member stays as an empty object.
    if (!child.isObject())
        return;
    QJsonObject childObject = child.toObject();
    erase(childObject, keys, index + 1);
    object.insert(key, childObject);
}

// One instance per process; the profile comes from the environment on first
// use, before any other thread can see the state.
struct State {
    QReadWriteLock profileLock;
    QJsonObject profile = profileFromEnvironment();
    // Counts the changes of the profile, for readers that keep what they read.
    std::atomic<quint64> profileGeneration{1};

    QMutex fileLock;

    // Guards all three journals below.
    QMutex journalLock;
    QList<LogLine> logJournal;
    QList<DcEvent> dcJournal;
    QStringList callJournal;

    // Guards the call name and its action, which must change together.
    QMutex insideLock;
    QString armedCall;
    std::function<void()> armedAction;
};

State& state() {
    static State instance;
    return instance;
}

// To be called with profileLock released: a directly connected slot may read or set values, and
// the lock is not recursive, so it would wait for its own thread.
void notifyProfileChanged() {
    emit HostProfileNotifier::instance()->profileChanged();
}

} // namespace

// On failure the current profile stays in force. The message goes to error if the caller gave one,
// otherwise to stderr.
bool loadProfile(const QString& path, QString* error) {
    QJsonObject loaded;
    QString problem;
    if (!readProfileFile(path, &loaded, &problem)) {
        const QString message = profileMessage(path, problem);
        if (error)
            *error = message;
        else
            reportOnStderr(message);
        return false;
    }
    setProfile(loaded);
    return true;
}

QJsonObject profile() {
    State& s = state();
    QReadLocker locker(&s.profileLock);
    return s.profile;
}

void setProfile(const QJsonObject& profile) {
    State& s = state();
    {
        QWriteLocker locker(&s.profileLock);
        s.profile = profile;
        // Raised under the write lock, after the assignment, so a reader that sees the new number
        // also gets the new profile from value().
        s.profileGeneration.fetch_add(1);
    }
    notifyProfileChanged();
}

// A caching reader must take this number before it reads values. If a change falls in between, it
// holds new values under an old number and merely reads once more. Counting starts at 1, so a
// cache that starts at 0 is stale at first use.
quint64 profileGeneration() {
    return state().profileGeneration.load();
}

QJsonValue value(const QString& dottedPath, const QJsonValue& def) {
    if (dottedPath.isEmpty())
        return def;
    State& s = state();
    QReadLocker locker(&s.profileLock);
    const QJsonValue found = lookUp(s.profile, dottedPath.split(QLatin1Char('.')));
    // Only an undefined result yields the default; a JSON null in the profile is returned as null.
    return found.isUndefined() ? def : found;
}

void setValue(const QString& dottedPath, const QJsonValue& value) {
    // Splitting an empty path gives one empty key, which would otherwise add a member named "" at
    // the top level.
    if (dottedPath.isEmpty())
        return;
    State& s = state();
    {
        QWriteLocker locker(&s.profileLock);
        assign(s.profile, dottedPath.split(QLatin1Char('.')), 0, value);
        s.profileGeneration.fetch_add(1);
    }
    notifyProfileChanged();
}

void removeValue(const QString& dottedPath) {
    if (dottedPath.isEmpty())
        return;
    State& s = state();
    {
        QWriteLocker locker(&s.profileLock);
        erase(s.profile, dottedPath.split(QLatin1Char('.')), 0);
        s.profileGeneration.fetch_add(1);
    }
    notifyProfileChanged();
}

bool profileBool(const QString& dottedPath, bool defaultValue) {
    const QJsonValue v = value(dottedPath);
    return v.isBool() ? v.toBool() : defaultValue;
}

int profileInt(const QString& dottedPath, int defaultValue) {
    const QJsonValue v = value(dottedPath);
    // A fractional number such as 2.5 also gives the default, since toInt converts whole numbers
    // only.
    return v.isDouble() ? v.toInt(defaultValue) : defaultValue;
}

double profileDouble(const QString& dottedPath, double defaultValue) {
    const QJsonValue v = value(dottedPath);
    return v.isDouble() ? v.toDouble() : defaultValue;
}

QString profileString(const QString& dottedPath, const QString& defaultValue) {
    const QJsonValue v = value(dottedPath);
    return v.isString() ? v.toString() : defaultValue;
}

// The profile comes first, then the environment variable, then the per-user location. It is worked
// out on every call, so a profile change takes effect at once; a relative folder is resolved
// against the current directory.
QString dataDir() {
    QString dir = profileString(QStringLiteral("dataDir"), QString());
    if (dir.isEmpty())
        dir = qEnvironmentVariable("HOST_PLATFORM_DATA_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
              QStringLiteral("/hostplatform");
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

QString dataFilePath(const QString& relativePath) {
    const QString path = QDir(dataDir()).filePath(relativePath);
    // Folders within the relative path are created too, so "logs/a.txt" can be opened for writing
    // straight away.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

// Line and newline go out in one write under the lock, so lines from different threads do not mix.
// The file is closed on return, which flushes it; if it cannot be opened, the line is dropped.
void appendLine(const QString& filePath, const QByteArray& line) {
    State& s = state();
    QMutexLocker locker(&s.fileLock);
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(line + '\n');
}

void appendLogJournal(const QString& tag, const QString& text) {
    State& s = state();
    QMutexLocker locker(&s.journalLock);
    s.logJournal.append(LogLine{tag, text});
}

QList<LogLine> logJournal() {
    State& s = state();
    QMutexLocker locker(&s.journalLock);
    return s.logJournal;
}

void clearLogJournal() {
    State& s = state();
    QMutexLocker locker(&s.journalLock);
    s.logJournal.clear();
}

void appendDcJournal(const DcEvent& event) {
    State& s = state();
    QMutexLocker locker(&s.journalLock);
    s.dcJournal.append(event);
}

QList<DcEvent> dcJournal() {
    State& s = state();
    QMutexLocker locker(&s.journalLock);
    return s.dcJournal;
}

void clearDcJournal() {
    State& s = state();
    QMutexLocker locker(&s.journalLock);
    s.dcJournal.clear();
}

// A copy that shares no data with the journal: a test reading it on one
// thread and a call recorded on another never touch the same list or text.
QStringList callJournal() {
    State& s = state();
    QMutexLocker locker(&s.journalLock);
    QStringList copy;
    copy.reserve(s.callJournal.size());
    // The pointer-and-length constructor copies the characters; appending line itself would share
    // them.
    for (const QString& line : qAsConst(s.callJournal))
        copy.append(QString(line.constData(), line.size()));
    return copy;
}

void clearCallJournal() {
    State& s = state();
    QMutexLocker locker(&s.journalLock);
    s.callJournal.clear();
}

void recordCall(const QString& line) {
    State& s = state();
    QMutexLocker locker(&s.journalLock);
    s.callJournal.append(line);
}

QString addressText(const void* address) {
    // Hexadecimal without padding: address 255 gives 0xff and null gives 0x0.
    return QStringLiteral("0x%1").arg(reinterpret_cast<quintptr>(address), 0, 16);
}

// There is one slot, so arming again replaces the earlier action, and an empty action disarms it.
void actInside(const QString& call, std::function<void()> action) {
    State& s = state();
    QMutexLocker locker(&s.insideLock);
    s.armedCall = action ? call : QString();
    s.armedAction = std::move(action);
}

// Runs the armed action at most once: it is taken out under the lock, so of two threads arriving
// together only one gets it.
void reachedInside(const QString& call) {
    State& s = state();
    std::function<void()> action;
    {
        QMutexLocker locker(&s.insideLock);
        if (!s.armedAction || s.armedCall != call)
            return;
        action = std::move(s.armedAction);
        // A moved-from std::function has an unspecified state, so it is emptied explicitly for the
        // test above to hold next time.
        s.armedAction = nullptr;
        s.armedCall.clear();
    }
    // Called with the lock released, so the action may arm another one or reach this function
    // again.
    action();
}

} // namespace hostplatform
