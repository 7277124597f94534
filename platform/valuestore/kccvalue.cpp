/*
 * Turns a QVariant into JSON that remembers its exact type, and back. Each value becomes an object
 * with a type name under "t" and, where there is data, the data under "v", so an int, a longlong
 * and a double of the same number stay distinct. Lists and maps go back through encode and decode
 * for their elements, so nesting is handled by recursion. Success is reported through *ok alone,
 * and one element that cannot be converted fails the whole container.
 */
#include "kccvalue_p.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QtMath>

#include <limits>

namespace hostplatform {
namespace kccvalue {

namespace {

const QString typeKey = QStringLiteral("t");
const QString dataKey = QStringLiteral("v");

// Integers beyond this magnitude lose digits as JSON numbers (doubles), so
// they are kept as decimal text.
constexpr qint64 largestExactInteger = qint64(1) << 53;

// Undefined data leaves "v" out altogether, as for "invalid" and "null"; false, 0 and empty text
// are still written.
QJsonValue tagged(const char* type, const QJsonValue& data = QJsonValue(QJsonValue::Undefined)) {
    QJsonObject object{{typeKey, QLatin1String(type)}};
    if (!data.isUndefined())
        object.insert(dataKey, data);
    return object;
}

// 9007199254740992 (2^53) stays a number; 9007199254740993 becomes text, since as a double it
// would turn into the former.
QJsonValue signedData(qint64 number) {
    if (number >= -largestExactInteger && number <= largestExactInteger)
        return double(number);
    return QString::number(number);
}

QJsonValue unsignedData(quint64 number) {
    if (number <= quint64(largestExactInteger))
        return double(number);
    return QString::number(number);
}

QJsonValue doubleData(double number) {
    if (qIsNaN(number))
        return QStringLiteral("nan");
    if (qIsInf(number))
        return number > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return number;
}

QJsonValue encodeList(const QVariantList& list, bool* ok) {
    QJsonArray array;
    for (const QVariant& element : list) {
        array.append(encode(element, ok));
        // Has to be tested after each element: encode sets *ok to true on entry, so the next
        // element would wipe out this failure.
        if (!*ok)
            return QJsonValue();
    }
    return tagged("list", array);
}

// The caller's keys sit inside "v", so a key named "t" cannot clash with the tag. A map with a = 1
// becomes {"t":"map","v":{"a":{"t":"int","v":1}}}.
template <typename Map>
QJsonValue encodeMap(const char* type, const Map& map, bool* ok) {
    QJsonObject object;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        object.insert(it.key(), encode(it.value(), ok));
        if (!*ok)
            return QJsonValue();
    }
    return tagged(type, object);
}

QJsonValue encodeValue(const QVariant& value, bool* ok) {
    switch (value.userType()) {
    case QMetaType::UnknownType:
        return tagged("invalid");
    case QMetaType::Nullptr:
        return tagged("null");
    case QMetaType::Bool:
        return tagged("bool", value.toBool());
    case QMetaType::Int:
        return tagged("int", value.toInt());
    case QMetaType::UInt:
        // Every 32-bit unsigned value is exact as a double, so no text form is needed here.
        return tagged("uint", double(value.toUInt()));
    case QMetaType::LongLong:
        return tagged("longlong", signedData(value.toLongLong()));
    case QMetaType::ULongLong:
        return tagged("ulonglong", unsignedData(value.toULongLong()));
    case QMetaType::Double:
        return tagged("double", doubleData(value.toDouble()));
    case QMetaType::QString:
        return tagged("string", value.toString());
    case QMetaType::QByteArray:
        // Arbitrary bytes are not valid Unicode text, so they are stored as Base64, which is plain
        // ASCII.
        return tagged("bytes", QString::fromLatin1(value.toByteArray().toBase64()));
    case QMetaType::QStringList:
        return tagged("stringlist", QJsonArray::fromStringList(value.toStringList()));
    case QMetaType::QVariantList:
        return encodeList(value.toList(), ok);
    case QMetaType::QVariantMap:
        return encodeMap("map", value.toMap(), ok);
    case QMetaType::QVariantHash:
        return encodeMap("hash", value.toHash(), ok);
    default:
        *ok = false;
        return QJsonValue();
    }
}

// --- decoding --------------------------------------------------------------

bool toSigned(const QJsonValue& data, qint64* number) {
    if (data.isDouble()) {
        const double d = data.toDouble();
        // The range is checked before the cast, because converting an out-of-range double is
        // undefined behaviour. The upper bound is exclusive: 2^63 is one more than a qint64 holds.
        // Written as a negation, the test turns NaN away too.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
            return false;
        *number = qint64(d);
        // Rejects fractions: 1.5 is cast to 1, which no longer equals 1.5.
        return double(*number) == d;
    }
    bool ok = false;
    *number = data.toString().toLongLong(&ok);
    return data.isString() && ok;
}

bool toUnsigned(const QJsonValue& data, quint64* number) {
    if (data.isDouble()) {
        const double d = data.toDouble();
        if (!(d >= 0 && d < 18446744073709551616.0))
            return false;
        *number = quint64(d);
        return double(*number) == d;
    }
    bool ok = false;
    *number = data.toString().toULongLong(&ok);
    return data.isString() && ok;
}

QVariant toDouble(const QJsonValue& data, bool* ok) {
    if (data.isDouble())
        return data.toDouble();
    const QString text = data.toString();
    if (text == QLatin1String("nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (text == QLatin1String("inf"))
        return std::numeric_limits<double>::infinity();
    if (text == QLatin1String("-inf"))
        return -std::numeric_limits<double>::infinity();
    *ok = false;
    return QVariant();
}

QVariant decodeList(const QJsonValue& data, bool* ok) {
    if (!data.isArray()) {
        *ok = false;
        return QVariant();
    }
    QVariantList list;
    for (const QJsonValue& element : data.toArray()) {
        list.append(decode(element, ok));
        // decode resets *ok as well, so a bad element must end the loop at once.
        if (!*ok)
            return QVariant();
    }
    return list;
}

// Both map types share one JSON shape; the tag alone tells decodeValue which one to build.
template <typename Map>
QVariant decodeMap(const QJsonValue& data, bool* ok) {
    if (!data.isObject()) {
        *ok = false;
        return QVariant();
    }
    Map map;
    const QJsonObject object = data.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        map.insert(it.key(), decode(it.value(), ok));
        if (!*ok)
            return QVariant();
    }
    return map;
}

QVariant decodeStringList(const QJsonValue& data, bool* ok) {
    QStringList list;
    // Data that is no array gives an empty array here, so the loop is skipped and the isArray test
    // below fails it; a real empty array yields an empty list.
    for (const QJsonValue& element : data.toArray()) {
        if (!element.isString()) {
            *ok = false;
            return QVariant();
        }
        list.append(element.toString());
    }
    *ok = data.isArray();
    return *ok ? QVariant(list) : QVariant();
}

QVariant decodeInteger(const QString& type, const QJsonValue& data, bool* ok) {
    qint64 s = 0;
    quint64 u = 0;
    // The cast there and back catches numbers too large for the tagged type: 3000000000 fits
    // qint64 but comes back from int as -1294967296, so it is refused rather than wrapped.
    if (type == QLatin1String("int") && toSigned(data, &s) && s == qint64(int(s)))
        return int(s);
    if (type == QLatin1String("uint") && toUnsigned(data, &u) && u == quint64(uint(u)))
        return uint(u);
    if (type == QLatin1String("longlong") && toSigned(data, &s))
        return qlonglong(s);
    if (type == QLatin1String("ulonglong") && toUnsigned(data, &u))
        return qulonglong(u);
    *ok = false;
    return QVariant();
}

QVariant decodeValue(const QString& type, const QJsonValue& data, bool* ok) {
    if (type == QLatin1String("invalid"))
        return QVariant();
    if (type == QLatin1String("null"))
        return QVariant::fromValue(nullptr);
    if (type == QLatin1String("bool") && data.isBool())
        return data.toBool();
    if (type == QLatin1String("double"))
        return toDouble(data, ok);
    if (type == QLatin1String("string") && data.isString())
        return data.toString();
    if (type == QLatin1String("bytes") && data.isString())
        return QByteArray::fromBase64(data.toString().toLatin1());
    if (type == QLatin1String("stringlist"))
        return decodeStringList(data, ok);
    if (type == QLatin1String("list"))
        return decodeList(data, ok);
    if (type == QLatin1String("map"))
        return decodeMap<QVariantMap>(data, ok);
    if (type == QLatin1String("hash"))
        return decodeMap<QVariantHash>(data, ok);
    // Also the end for unknown tags and for data of the wrong kind, such as "bool" with a number:
    // no integer tag matches, and *ok becomes false.
    return decodeInteger(type, data, ok);
}

} // namespace

// On failure the result is a JSON null, which no encoded value looks like, since those are all
// objects.
QJsonValue encode(const QVariant& value, bool* ok) {
    *ok = true;
    return encodeValue(value, ok);
}

// A failed decode returns an invalid QVariant, just as a stored "invalid" does, so callers must
// look at *ok to tell them apart.
QVariant decode(const QJsonValue& encoded, bool* ok) {
    *ok = true;
    const QJsonObject object = encoded.toObject();
    const QVariant value = decodeValue(object.value(typeKey).toString(), object.value(dataKey), ok);
    if (!encoded.isObject())
        *ok = false;
    return *ok ? value : QVariant();
}

} // namespace kccvalue
} // namespace hostplatform
