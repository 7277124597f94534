/*
 * Turns JSON values into trees of tagged nodes by mutual recursion. dataFromGroup makes one item
 * per entry and passes each member to nodeFromJson, which fills the scalar nodes itself and leaves
 * objects and arrays to helpers that call it again for their children. Nothing is kept between
 * calls, so every call builds a fresh tree.
 */
#include "fpccombnodes_p.h"

#include <QJsonArray>
#include <QJsonObject>

namespace hostplatform {
namespace fpccombnodes {

namespace {

enum Tag : qint32 { BoolTag = 0, NumberTag = 1, StringTag = 2, ObjectTag = 3, ArrayTag = 4 };

const QString nullMarker = QStringLiteral("$null");
const QString tagMarker = QStringLiteral("$tag");

QSharedPointer<KFpccombValueNode> makeNode(qint32 tag) {
    auto node = QSharedPointer<KFpccombValueNode>::create();
    node->tag = tag;
    return node;
}

QSharedPointer<KFpccombValueNode> objectNode(const QJsonObject& object) {
    // Tested before the tag marker, so {"$null": true, "$tag": 2} is a null pointer. {"$null":
    // false} is no marker and becomes an object node with that member.
    if (object.value(nullMarker).toBool(false))
        return nullptr;
    if (object.value(tagMarker).isDouble())
        return makeNode(object.value(tagMarker).toInt());
    auto node = makeNode(ObjectTag);
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        node->members.insert(it.key(), nodeFromJson(it.value()));
    return node;
}

QSharedPointer<KFpccombValueNode> arrayNode(const QJsonArray& array) {
    auto node = makeNode(ArrayTag);
    // A null element is appended as a null pointer, so positions match the source: [1, null, 2]
    // gives three elements, the middle one null.
    for (const QJsonValue& element : array)
        node->elements.append(nodeFromJson(element));
    return node;
}

QSharedPointer<KFpccombConfigItem> itemFromObject(const QJsonObject& object) {
    auto item = QSharedPointer<KFpccombConfigItem>::create();
    // The markers mean nothing at this level: an entry {"$null": true} becomes an item with a bool
    // node under that key.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        item->entries.insert(it.key(), nodeFromJson(it.value()));
    return item;
}

} // namespace

QSharedPointer<KFpccombValueNode> nodeFromJson(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool: {
        auto node = makeNode(BoolTag);
        node->boolValue = value.toBool();
        return node;
    }
    case QJsonValue::Double: {
        auto node = makeNode(NumberTag);
        node->numberValue = value.toDouble();
        return node;
    }
    case QJsonValue::String: {
        auto node = makeNode(StringTag);
        node->stringValue = value.toString();
        return node;
    }
    case QJsonValue::Object:
        return objectNode(value.toObject());
    case QJsonValue::Array:
        return arrayNode(value.toArray());
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return nullptr;
}

QSharedPointer<KFpccombData> dataFromGroup(const QJsonValue& group) {
    // Null differs from empty: [] gives a record without items, {} a record with one item that has
    // no entries.
    if (group.isUndefined() || group.isNull())
        return nullptr;
    auto data = QSharedPointer<KFpccombData>::create();
    if (group.isArray()) {
        for (const QJsonValue& element : group.toArray())
            data->configItems.append(element.isObject() ? itemFromObject(element.toObject())
                                                        : nullptr);
    } else {
        data->configItems.append(itemFromObject(group.toObject()));
    }
    return data;
}

} // namespace fpccombnodes
} // namespace hostplatform
