#pragma once

#include "kcastateinfo.h"
#include "kcastaterelatediteminfo.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace zizuredarazar {

// The key a file's state is stored under, and the form of a stored filePath:
// case-folded and lower-cased, then native directory separators.
QString stateKey(const QString& path);
// Two paths name one file when their state keys are equal: the record a push
// updates is always the record of the buttons it reaches.
bool isSamePath(const QString& a, const QString& b);

// A JSON number as a 32-bit integer, truncated toward zero. NaN has no
// integer: *ok is false. Values beyond the range saturate at its limits.
int jsonNumberToInt(const QJsonValue& value, bool* ok);

// Merge a cloudState, lockInfo or modifyInfo object into its sub-record; keys
// missing or of another JSON type leave their field alone. True when a field
// took a different value.
bool parseCloudState(const QJsonObject& object, KCACloudState& cloudState);
bool parseLockInfo(const QJsonObject& object, KCALockInfo& lockInfo);
bool parseModifyInfo(const QJsonObject& object, KCAModifyInfo& modifyInfo);

// Merge an item info object into a file description. Every key taken counts,
// even when it repeats the stored value.
bool mergeItemInfo(const QJsonObject& object, KCAStateRelatedItemInfo& item);

QJsonObject cloudStateToJson(const KCACloudState& cloudState);
QJsonObject modifyInfoToJson(const KCAModifyInfo& modifyInfo);
QJsonObject lockInfoToJson(const KCALockInfo& lockInfo);
// Sets "cloudState", "modifyInfo" and "lockInfo"; other keys stay.
void writeStateReport(const KCAStateInfo& state, QJsonObject& report);

} // namespace zizuredarazar
