#pragma once

// Builds the configuration centre's data records from a group as the host
// profile writes it. A group object is one configuration entry whose members
// are the entry keys; a group array is a list of entries (a non-object
// element is a null entry). Within an entry, JSON bool, number, string,
// object and array become nodes of tags 0 to 4; JSON null and {"$null": true}
// become a null node pointer, and {"$tag": N} a node of tag N with nothing
// else set.

#include "kfpccomb.h"

#include <QJsonValue>
#include <QSharedPointer>

namespace hostplatform {
namespace fpccombnodes {

// Null for an absent or JSON null group.
QSharedPointer<KFpccombData> dataFromGroup(const QJsonValue& group);
QSharedPointer<KFpccombValueNode> nodeFromJson(const QJsonValue& value);

} // namespace fpccombnodes
} // namespace hostplatform
