#pragma once

// How the value store keeps one value on disk: a JSON object naming the
// value's type ("t") and holding its data ("v"), so that a read gives back a
// value of the type that was written (true, 1 and "1" stay apart).

#include <QJsonValue>
#include <QVariant>

namespace hostplatform {
namespace kccvalue {

// False in *ok (and a null result) for a type the store cannot keep.
QJsonValue encode(const QVariant& value, bool* ok);
// False in *ok (and an invalid result) for data that no encode() produced.
QVariant decode(const QJsonValue& encoded, bool* ok);

} // namespace kccvalue
} // namespace hostplatform
