/*
 * Converts file state between the host's JSON and the state records, and makes the key that paths
 * are compared and stored by. The parse functions merge key by key through small typed helpers and
 * report whether a value differed, while mergeItemInfo reports whether a key was taken at all.
 * Both kinds check the JSON type first and convert numbers through jsonNumberToInt, so a partial
 * or mistyped object changes just the fields it validly names. The writers use the same key names
 * as the parsers, so a written sub-record can be merged back.
 */
#include "kcastatejson.h"

#include <QDir>

#include <cmath>
#include <limits>

namespace zizuredarazar {

namespace {

// One step of a sub-record merge: stores the converted value when it differs.
template <typename T>
void assignIfDifferent(T& field, const T& value, bool& changed) {
    // The flag is raised here and not lowered, so one flag can run through a whole series of
    // merges and tell whether at least one of them changed something.
    if (field == value)
        return;
    field = value;
    changed = true;
}

void mergeInt(const QJsonObject& object, const char* key, int& field, bool& changed) {
    // A missing key yields an undefined value, which fails the type test below just as a string or
    // null does.
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble())
        return;
    bool ok = false;
    const int number = jsonNumberToInt(value, &ok);
    if (ok)
        assignIfDifferent(field, number, changed);
}

void mergeString(const QJsonObject& object, const char* key, QString& field, bool& changed) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isString())
        assignIfDifferent(field, value.toString(), changed);
}

void mergeBool(const QJsonObject& object, const char* key, bool& field, bool& changed) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isBool())
        assignIfDifferent(field, value.toBool(false), changed);
}

// Item-info steps: every key taken counts as a change, so they answer whether
// the key was taken rather than whether the value differed.
bool takeString(const QJsonObject& object, const char* key, QString& field) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return false;
    field = value.toString();
    return true;
}

// Stores the path in key form, so that it can be compared directly with the keys of the state
// records. The field is rewritten only after the type test has passed; a mistyped value leaves the
// old key in place.
bool takeStateKey(const QJsonObject& object, const char* key, QString& field) {
    if (!takeString(object, key, field))
        return false;
    field = stateKey(field);
    return true;
}

// A NaN has no integer to store, but the key was still present with a number
// type, so it counts like every other key taken.
bool takeInt(const QJsonObject& object, const char* key, int& field) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble())
        return false;
    bool ok = false;
    const int number = jsonNumberToInt(value, &ok);
    if (ok)
        field = number;
    return true;
}

bool takeBool(const QJsonObject& object, const char* key, bool& field) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isBool())
        return false;
    field = value.toBool(false);
    return true;
}

#ifdef Q_OS_WIN
constexpr bool kSlashIsForeign = true;
#else
constexpr bool kSlashIsForeign = false;
#endif

} // namespace

// Folding first makes the letters that lower-casing keeps apart but a
// case-insensitive comparison joins (final sigma, long s, micro sign) one
// letter; lower-casing after it keeps the key of every other path as it always
// was, "İ" (two code units lower-cased) included. ASCII paths, nearly all of
// them, take one pass, and a path that is already a key is returned shared.
QString stateKey(const QString& path) {
    const QChar* chars = path.constData();
    const int length = path.size();
    // Looks for the first character that the key form would change. For "c:\Docs" that is index 3,
    // the "D"; an empty path ends with first equal to length and is returned as it is.
    int first = 0;
    for (; first < length; ++first) {
        const ushort c = chars[first].unicode();
        // Folding can change the length of the text, so a path with a non-ASCII character is
        // converted as a whole instead of in place.
        if (c >= 0x80)
            return QDir::toNativeSeparators(path.toCaseFolded().toLower());
        if ((c >= 'A' && c <= 'Z') || (kSlashIsForeign && c == '/'))
            break;
    }
    if (first == length)
        return path;
    QString key = path;
    // data() detaches key from path, so the writes below leave the caller's string alone.
    QChar* out = key.data();
    // Everything before first is already in key form. The non-ASCII test is repeated because the
    // scan above stopped at first and has not seen the rest.
    for (int i = first; i < length; ++i) {
        const ushort c = out[i].unicode();
        // Starts again from path, not from the half-converted key, so the result does not depend
        // on where the first non-ASCII character stands.
        if (c >= 0x80)
            return QDir::toNativeSeparators(path.toCaseFolded().toLower());
        if (c >= 'A' && c <= 'Z')
            out[i] = QChar(ushort(c + ('a' - 'A')));
        else if (kSlashIsForeign && c == '/')
            out[i] = QLatin1Char('\\');
    }
    return key;
}

bool isSamePath(const QString& a, const QString& b) {
    return stateKey(a) == stateKey(b);
}

int jsonNumberToInt(const QJsonValue& value, bool* ok) {
    const double number = value.toDouble(0);
    // NaN has to be caught first: it fails both range comparisons below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(number)) {
        *ok = false;
        return 0;
    }
    *ok = true;
    // The limits are tested as doubles, which hold every 32-bit integer exactly, before the cast,
    // since casting a value out of range is undefined. So 3000000000 gives 2147483647, and -2.7
    // passes both tests and becomes -2.
    if (number >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (number <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(number);
}

// An empty object merges nothing and returns false, so callers may pass one for a part that was
// not sent. With a stored majorState of 6, {"majorState": 6} also returns false, and
// {"majorState": 7} returns true.
bool parseCloudState(const QJsonObject& object, KCACloudState& cloudState) {
    bool changed = false;
    mergeInt(object, "assistState", cloudState.assistState, changed);
    mergeInt(object, "majorState", cloudState.majorState, changed);
    mergeInt(object, "minorState", cloudState.minorState, changed);
    return changed;
}

bool parseLockInfo(const QJsonObject& object, KCALockInfo& lockInfo) {
    bool changed = false;
    mergeInt(object, "lockType", lockInfo.lockType, changed);
    mergeString(object, "lockUserId", lockInfo.lockUserId, changed);
    mergeString(object, "lockDevName", lockInfo.lockDevName, changed);
    mergeString(object, "lockDevId", lockInfo.lockDevId, changed);
    mergeString(object, "clientType", lockInfo.clientType, changed);
    mergeString(object, "userVer", lockInfo.userVer, changed);
    return changed;
}

bool parseModifyInfo(const QJsonObject& object, KCAModifyInfo& modifyInfo) {
    bool changed = false;
    mergeBool(object, "isNew", modifyInfo.isNew, changed);
    mergeBool(object, "isDirty", modifyInfo.isDirty, changed);
    mergeBool(object, "isSaving", modifyInfo.isSaving, changed);
    return changed;
}

// The compound |= evaluates its right side each time. A short-circuiting || would stop merging
// after the first key taken.
bool mergeItemInfo(const QJsonObject& object, KCAStateRelatedItemInfo& item) {
    bool taken = false;
    taken |= takeStateKey(object, "filePath", item.filePath);
    taken |= takeString(object, "fileId", item.fileId);
    taken |= takeString(object, "historyId", item.historyId);
    taken |= takeString(object, "groupCreatorName", item.groupCreatorName);
    taken |= takeString(object, "fileVersionTime", item.fileVersionTime);
    taken |= takeString(object, "lastModify", item.lastModify);
    taken |= takeString(object, "newCloudVersionTime", item.newCloudVersionTime);
    taken |= takeString(object, "errMsg", item.errMsg);
    taken |= takeInt(object, "errCode", item.errCode);
    taken |= takeString(object, "corpId", item.corpId);
    taken |= takeString(object, "groupType", item.groupType);
    taken |= takeBool(object, "isOpenCollaboration", item.isOpenCollaboration);
    return taken;
}

QJsonObject cloudStateToJson(const KCACloudState& cloudState) {
    return QJsonObject{
        {QStringLiteral("assistState"), cloudState.assistState},
        {QStringLiteral("majorState"), cloudState.majorState},
        {QStringLiteral("minorState"), cloudState.minorState},
    };
}

QJsonObject modifyInfoToJson(const KCAModifyInfo& modifyInfo) {
    return QJsonObject{
        {QStringLiteral("isNew"), modifyInfo.isNew},
        {QStringLiteral("isDirty"), modifyInfo.isDirty},
        {QStringLiteral("isSaving"), modifyInfo.isSaving},
    };
}

QJsonObject lockInfoToJson(const KCALockInfo& lockInfo) {
    return QJsonObject{
        {QStringLiteral("lockType"), lockInfo.lockType},
        {QStringLiteral("lockUserId"), lockInfo.lockUserId},
        {QStringLiteral("lockDevName"), lockInfo.lockDevName},
        {QStringLiteral("lockDevId"), lockInfo.lockDevId},
        {QStringLiteral("clientType"), lockInfo.clientType},
        {QStringLiteral("userVer"), lockInfo.userVer},
    };
}

// insert replaces the value of an existing key, so a report that is used again gets the current
// sub-records in place of the old ones.
void writeStateReport(const KCAStateInfo& state, QJsonObject& report) {
    report.insert(QStringLiteral("cloudState"), cloudStateToJson(state.cloudState));
    report.insert(QStringLiteral("modifyInfo"), modifyInfoToJson(state.modifyInfo));
    report.insert(QStringLiteral("lockInfo"), lockInfoToJson(state.lockInfo));
}

} // namespace zizuredarazar
