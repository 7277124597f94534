// libFuzzer target: sequences of the five notification operations, each with
// JSON objects of every shape, and the configuration-value conversions, each
// checked against the merge rules as a host reads them back, not only for
// crashes. The rules, restated here on their own: in a cloudState, modifyInfo
// or lockInfo object a field present with the right JSON type is taken
// (numbers truncated toward zero to 32 bits, saturating, NaN left out), every
// other field is left as it was; an update with an empty path, or without the
// object it is about, does nothing; a removal forgets the record.

#include "cloudconfig/editioncloudswitch_p.h"
#include "cloudconfig/kfpccombproxybase.h"
#include "frame/kcanotifyreceiver.h"
#include "host/kfpccomb.h"
#include "state/kcastatejson.h"
#include "state/kcastatemgr.h"
#include "state/kcastaterelateditem.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <vector>

using namespace zizuredarazar;

namespace {

// What a file's record should hold. The arrays follow the order of kCloudKeys, kModifyKeys and
// kLockStringKeys, and the defaults equal what the manager must report for a file without a
// record.
struct Record {
    int cloud[3] = {0, 0, 0};
    bool modify[3] = {false, false, false};
    int lockType = 0;
    QString lockStrings[5];
};

// The positions matter: checkAnnouncement pairs indexes 0, 1, 2 with named struct fields by hand,
// so reordering a list here means changing it there too.
const char* const kCloudKeys[] = {"assistState", "majorState", "minorState"};
const char* const kModifyKeys[] = {"isNew", "isDirty", "isSaving"};
const char* const kLockStringKeys[] = {"lockUserId", "lockDevName", "lockDevId", "clientType",
                                       "userVer"};
// Feeds someKey. It mixes field names with the names of the enclosing objects, so fields also turn
// up at the wrong level and "cloudState" may hold something that is no object.
const char* const kKeys[] = {"assistState",     "majorState", "minorState",
                             "isNew",           "isDirty",    "isSaving",
                             "lockType",        "lockUserId", "lockDevName",
                             "lockDevId",       "clientType", "userVer",
                             "cloudState",      "modifyInfo", "lockInfo",
                             "filePath",        "fileId",     "historyId",
                             "errCode",         "errMsg",     "groupCreatorName",
                             "fileVersionTime", "lastModify", "newCloudVersionTime",
                             "corpId",          "groupType",  "isOpenCollaboration"};
// Groups of spellings that differ in case, slashes or special letters such as the dotted capital İ
// and the Greek final sigma. Whether two of them share a record is decided by stateKey, for the
// model as well.
const char* const kPaths[] = {"C:/Docs/Report.docx", "c:\\docs\\report.DOCX", "/home/ann/a.docx",
                              "/HOME/ANN/A.DOCX",    "/tmp/İstanbul.docx",    "/tmp/istanbul.docx",
                              "/tmp/ΑΡΧΕΙΟΣ.xlsx",   "/tmp/αρχειος.xlsx",     "relative/name.pptx"};

// Same order as Description::strings and as the fields listed in describe(); the comparison is on
// joined text, so the three must change together.
const char* const kItemStringKeys[] = {"fileId",          "historyId",  "groupCreatorName",
                                       "fileVersionTime", "lastModify", "newCloudVersionTime",
                                       "errMsg",          "corpId",     "groupType"};

// A button's file description as the item info rule makes it.
struct Description {
    QString filePath; // a state key
    QString strings[9];
    int errCode = 0;
    bool isOpenCollaboration = false;
};

// Built once per process and kept to its end. Index k links related, items and descriptions: the
// same button, its item and the description expected of it. The model is emptied after each input,
// while the descriptions carry over, just like the items they mirror.
struct Harness {
    QCoreApplication* app = nullptr;
    KCANotifyReceiver* receiver = nullptr;
    std::vector<QObject*> related;
    std::vector<KCAStateRelatedItem*> items;
    std::vector<Description> descriptions;
    std::map<QString, Record> model; // by state key
};

Harness* harness = nullptr;

// abort() is what makes libFuzzer treat a broken rule like a crash and keep the input that led to
// it.
[[noreturn]] void fail(const QString& what) {
    fprintf(stderr, "merge rule broken: %s\n", qPrintable(what));
    abort();
}

// Aims at the edges of the number rule: NaN, both infinities, the first whole numbers beyond the
// 32-bit range on either side, and -0.75, which must become 0 and not -1. Cases 8 and 9 give small
// ordinary numbers.
double specialNumber(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 9)) {
    case 0:
        return std::numeric_limits<double>::quiet_NaN();
    case 1:
        return std::numeric_limits<double>::infinity();
    case 2:
        return -std::numeric_limits<double>::infinity();
    case 3:
        return 2147483648.0;
    case 4:
        return -2147483649.0;
    case 5:
        return 1e300;
    case 6:
        return -0.75;
    case 7:
        return in.ConsumeFloatingPoint<double>();
    default:
        return double(in.ConsumeIntegralInRange(-3, 700));
    }
}

// At most 24 bytes, possibly none. Bytes that are not valid UTF-8 turn into replacement
// characters, so the result is still a usable QString.
QString someText(FuzzedDataProvider& in) {
    return QString::fromUtf8(QByteArray::fromStdString(in.ConsumeRandomLengthString(24)));
}

// Declared early because someValue and someObject call each other.
QJsonObject someObject(FuzzedDataProvider& in, int depth);

// depth bounds the recursion: at 0 the range ends at 4, so neither arrays nor objects can be
// drawn, and each level of nesting passes on depth - 1.
QJsonValue someValue(FuzzedDataProvider& in, int depth) {
    switch (in.ConsumeIntegralInRange(0, depth > 0 ? 6 : 4)) {
    case 0:
        return QJsonValue(QJsonValue::Null);
    case 1:
        return QJsonValue(in.ConsumeBool());
    case 2:
        return QJsonValue(specialNumber(in));
    case 3:
        return QJsonValue(someText(in));
    case 4:
        // Inserting an undefined value into a QJsonObject removes the key, so in someObject this
        // can take out a field drawn earlier.
        return QJsonValue(QJsonValue::Undefined);
    case 5:
        return QJsonArray{someValue(in, depth - 1), someValue(in, depth - 1)};
    default:
        return someObject(in, depth - 1);
    }
}

// One draw in eight gives free text; the others pick a known name, without which hardly any field
// would reach the merge code.
QString someKey(FuzzedDataProvider& in) {
    if (in.ConsumeIntegralInRange(0, 7) == 0)
        return someText(in);
    return QLatin1String(kKeys[in.ConsumeIntegralInRange<size_t>(0, std::size(kKeys) - 1)]);
}

// Up to six insertions, but repeated keys overwrite each other, so the object may have fewer
// fields. An empty one matters too: it is the "without the object it is about" case.
QJsonObject someObject(FuzzedDataProvider& in, int depth) {
    QJsonObject object;
    const int count = in.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < count; ++i)
        object.insert(someKey(in), someValue(in, depth));
    return object;
}

// One case in ten is the empty path and one is free text, which may be empty as well. The other
// eight pick from the short list, so that operations within an input often meet on the same
// record.
QString somePath(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 9)) {
    case 0:
        return QString();
    case 1:
        return someText(in);
    default:
        return QString::fromUtf8(
            kPaths[in.ConsumeIntegralInRange<size_t>(0, std::size(kPaths) - 1)]);
    }
}

// The rules, applied to the model.
int truncated(double d) {
    // The limits are tested before the conversion because converting a double outside the int
    // range is undefined in C++. Thus 2147483648.0 gives 2147483647 and -0.75 gives 0. NaN would
    // pass both tests, so callers must filter it out first.
    if (d >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (d <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return int(std::trunc(d));
}

// A missing key yields an undefined value, which is not a double, so absence and a wrong type take
// the same way out and leave the old number.
void mergeCloud(const QJsonObject& o, Record& r) {
    for (int i = 0; i < 3; ++i) {
        const QJsonValue v = o.value(QLatin1String(kCloudKeys[i]));
        if (v.isDouble() && !std::isnan(v.toDouble()))
            r.cloud[i] = truncated(v.toDouble());
    }
}

// Only real JSON booleans count; a number such as 1 leaves the flag as it was.
void mergeModify(const QJsonObject& o, Record& r) {
    for (int i = 0; i < 3; ++i) {
        const QJsonValue v = o.value(QLatin1String(kModifyKeys[i]));
        if (v.isBool())
            r.modify[i] = v.toBool();
    }
}

void mergeLock(const QJsonObject& o, Record& r) {
    const QJsonValue type = o.value(QLatin1String("lockType"));
    if (type.isDouble() && !std::isnan(type.toDouble()))
        r.lockType = truncated(type.toDouble());
    for (int i = 0; i < 5; ++i) {
        const QJsonValue v = o.value(QLatin1String(kLockStringKeys[i]));
        if (v.isString())
            r.lockStrings[i] = v.toString();
    }
}

// Looking up an unknown file creates a blank record, which is the expected state of a file that
// was never updated or has been removed. The reference stays valid while other records are added,
// until this one is erased.
Record& modelRecord(const QString& path) {
    return harness->model[stateKey(path)];
}

// Reads the record back as a host would. A report has to exist for a path without a record too,
// and then show the defaults. A field missing from the report converts to 0, false or empty text
// and so equals a default.
void check(const QString& path) {
    if (path.isEmpty())
        return;
    QJsonObject report;
    if (!KCAStateMgr::instance()->getStateMgrInfo(path, report))
        fail("no report for " + path);
    const Record& want = modelRecord(path);
    const QJsonObject cloud = report.value("cloudState").toObject();
    const QJsonObject modify = report.value("modifyInfo").toObject();
    const QJsonObject lock = report.value("lockInfo").toObject();
    bool same = lock.value("lockType").toInt() == want.lockType;
    for (int i = 0; i < 3; ++i) {
        same = same && cloud.value(QLatin1String(kCloudKeys[i])).toInt() == want.cloud[i];
        same = same && modify.value(QLatin1String(kModifyKeys[i])).toBool() == want.modify[i];
    }
    for (int i = 0; i < 5; ++i)
        same =
            same && lock.value(QLatin1String(kLockStringKeys[i])).toString() == want.lockStrings[i];
    if (!same) {
        fail(QStringLiteral("%1: report %2")
                 .arg(path,
                      QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Compact))));
    }
}

// The file path inside the item info is kept as a state key, not as given. It is drawn
// independently of the path argument of the call, so a button may describe a different file from
// the one updated.
void mergeItemInfoModel(const QJsonObject& o, Description& d) {
    const QJsonValue path = o.value("filePath");
    if (path.isString())
        d.filePath = stateKey(path.toString());
    for (int i = 0; i < 9; ++i) {
        const QJsonValue v = o.value(QLatin1String(kItemStringKeys[i]));
        if (v.isString())
            d.strings[i] = v.toString();
    }
    const QJsonValue code = o.value("errCode");
    if (code.isDouble() && !std::isnan(code.toDouble()))
        d.errCode = truncated(code.toDouble());
    const QJsonValue open = o.value("isOpenCollaboration");
    if (open.isBool())
        d.isOpenCollaboration = open.toBool();
}

// Joins the fields in the same order as the overload for Description, so the two texts can be
// compared directly and printed when they differ.
QString describe(const KCAStateRelatedItemInfo& i) {
    return QStringList{i.filePath,
                       i.fileId,
                       i.historyId,
                       i.groupCreatorName,
                       i.fileVersionTime,
                       i.lastModify,
                       i.newCloudVersionTime,
                       i.errMsg,
                       i.corpId,
                       i.groupType,
                       QString::number(i.errCode),
                       QString::number(i.isOpenCollaboration)}
        .join('|');
}

QString describe(const Description& d) {
    QStringList parts{d.filePath};
    for (const QString& s : d.strings)
        parts << s;
    parts << QString::number(d.errCode) << QString::number(d.isOpenCollaboration);
    return parts.join('|');
}

// Goes through all the items, not just the one addressed, so an update that spills over to another
// button is caught.
void checkDescriptions() {
    for (size_t k = 0; k < harness->items.size(); ++k) {
        const QString got = describe(KCAStateMgr::instance()->itemInfo(harness->items[k]));
        if (got != describe(harness->descriptions[k]))
            fail(QStringLiteral("description %1: %2, want %3")
                     .arg(k)
                     .arg(got, describe(harness->descriptions[k])));
    }
}

// Every announcement carries the file's record as the rules made it and the
// item's own description.
void checkAnnouncement(size_t k, const KCAStateInfo& state, const KCAStateRelatedItemInfo& item) {
    if (describe(item) != describe(harness->descriptions[k]))
        fail("announced with another description: " + describe(item));
    // The record is looked up by the file the item describes, because that need not be the path
    // passed to the current operation.
    const Record& want = modelRecord(item.filePath);
    bool same =
        state.cloudState.assistState == want.cloud[0] &&
        state.cloudState.majorState == want.cloud[1] &&
        state.cloudState.minorState == want.cloud[2] && state.modifyInfo.isNew == want.modify[0] &&
        state.modifyInfo.isDirty == want.modify[1] && state.modifyInfo.isSaving == want.modify[2] &&
        state.lockInfo.lockType == want.lockType &&
        state.lockInfo.lockUserId == want.lockStrings[0] &&
        state.lockInfo.lockDevName == want.lockStrings[1] &&
        state.lockInfo.lockDevId == want.lockStrings[2] &&
        state.lockInfo.clientType == want.lockStrings[3] &&
        state.lockInfo.userVer == want.lockStrings[4];
    if (!same)
        fail("announced a state the rules did not make for " + item.filePath);
}

// Runs one of the five operations on the model and on the receiver, then compares the two. The
// path goes into touched even if the operation should do nothing, so that the clean-up after the
// input covers it.
void pushOnce(FuzzedDataProvider& in, QStringList& touched) {
    const QString path = somePath(in);
    touched << path;
    IKCANotifyReceiverProxy* r = harness->receiver;
    const QJsonObject extra = in.ConsumeBool() ? someObject(in, 1) : QJsonObject();
    switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0: {
        // The upper bound is one past the last index: with three buttons, a pick of 3 means no
        // related object, and the update must then be ignored.
        const size_t pick = in.ConsumeIntegralInRange<size_t>(0, harness->related.size());
        QObject* related = pick < harness->related.size() ? harness->related[pick] : nullptr;
        const QJsonObject itemInfo = someObject(in, 1);
        QJsonObject state = someObject(in, 2);
        // Left to chance, "cloudState" would seldom hold an object, so half of the draws put one
        // there.
        if (in.ConsumeBool())
            state.insert("cloudState", someObject(in, 1));
        // The model first: the announcements made inside the call are checked against it.
        if (related && !path.isEmpty() && !itemInfo.isEmpty())
            mergeItemInfoModel(itemInfo, harness->descriptions[pick]);
        // Independent of the item info: an empty description does not stop the state from being
        // merged, nor the reverse. Within the state, each part counts only if it is an object.
        if (related && !path.isEmpty() && !state.isEmpty()) {
            Record& rec = modelRecord(path);
            if (state.value("cloudState").isObject())
                mergeCloud(state.value("cloudState").toObject(), rec);
            if (state.value("modifyInfo").isObject())
                mergeModify(state.value("modifyInfo").toObject(), rec);
            if (state.value("lockInfo").isObject())
                mergeLock(state.value("lockInfo").toObject(), rec);
        }
        r->updateStateMgrInfo(related, path, itemInfo, state, extra);
        checkDescriptions(); // only this operation describes a button
        break;
    }
    case 1: {
        const QJsonObject cloud = someObject(in, 1);
        if (!path.isEmpty() && !cloud.isEmpty())
            mergeCloud(cloud, modelRecord(path));
        r->updateCloudState(path, cloud, extra);
        break;
    }
    case 2: {
        const QJsonObject cloud = someObject(in, 1);
        const QJsonObject modify = someObject(in, 1);
        // The modify object decides. If it is empty, the cloud object is dropped with it, however
        // full; if it has any key, even an unknown one, both are merged.
        if (!path.isEmpty() && !modify.isEmpty()) {
            mergeCloud(cloud, modelRecord(path));
            mergeModify(modify, modelRecord(path));
        }
        r->updateModifyInfo(path, cloud, modify, extra);
        break;
    }
    case 3: {
        const QJsonObject cloud = someObject(in, 1);
        const QJsonObject lock = someObject(in, 1);
        // Same gate as for modify: the lock object must not be empty, or the cloud part is ignored
        // too.
        if (!path.isEmpty() && !lock.isEmpty()) {
            mergeCloud(cloud, modelRecord(path));
            mergeLock(lock, modelRecord(path));
        }
        r->updateLockInfo(path, cloud, lock, extra);
        break;
    }
    default:
        // Erasing here makes the check below start a blank record, so it fails if the manager
        // still reports anything of the old one.
        if (!path.isEmpty())
            harness->model.erase(stateKey(path));
        r->removeStateMgrInfo(path);
        break;
    }
    // Runs after ignored operations too, which shows that they changed nothing in this file's
    // record.
    check(path);
}

// The configuration centre's values, as the proxies convert them.
QSharedPointer<KFpccombValueNode> someNode(FuzzedDataProvider& in, int depth) {
    // One node in ten is a null pointer, at the top level as well as inside containers.
    if (in.ConsumeIntegralInRange(0, 9) == 0)
        return {};
    auto node = QSharedPointer<KFpccombValueNode>::create();
    // Tags 0 to 4 are boolean, number, text, object and array, as expectedJson reads them; -1 and
    // 5 lie outside on purpose. At depth 0 the range ends at 2, which ends the nesting.
    node->tag = in.ConsumeIntegralInRange(-1, depth > 0 ? 5 : 2);
    // The scalar fields are filled whatever the tag says, so a conversion that reads the wrong one
    // gives a visible difference.
    node->boolValue = in.ConsumeBool();
    node->numberValue = specialNumber(in);
    if (in.ConsumeBool())
        node->stringValue = someText(in);
    if (depth > 0 && (node->tag == 3 || node->tag == 4)) {
        const int count = in.ConsumeIntegralInRange(0, 3);
        for (int i = 0; i < count; ++i) {
            if (node->tag == 3)
                node->members.insert(someText(in), someNode(in, depth - 1));
            else
                node->elements.append(someNode(in, depth - 1));
        }
    }
    return node;
}

// A null child is left out of its object or array, while a child with an unknown tag stays as a
// JSON null. An array of a null pointer, a node with tag 5 and a boolean therefore has two
// elements.
QJsonValue expectedJson(const KFpccombValueNode& node) {
    switch (node.tag) {
    case 0:
        return node.boolValue;
    case 1:
        return node.numberValue;
    case 2:
        return node.stringValue;
    case 3: {
        QJsonObject o;
        for (auto it = node.members.cbegin(); it != node.members.cend(); ++it) {
            if (it.value())
                o.insert(it.key(), expectedJson(*it.value()));
        }
        return o;
    }
    case 4: {
        QJsonArray a;
        for (const auto& e : node.elements) {
            if (e)
                a.append(expectedJson(*e));
        }
        return a;
    }
    default:
        return QJsonValue(QJsonValue::Null);
    }
}

// Scalars become variants directly and containers go through JSON, so those arrive as QVariantMap
// and QVariantList. At this level an unknown tag gives an invalid variant, not a JSON null, and
// convertOnce then expects the entry to be dropped.
QVariant expectedVariant(const QSharedPointer<KFpccombValueNode>& node) {
    if (!node)
        return {};
    switch (node->tag) {
    case 0:
        return node->boolValue;
    case 1:
        return node->numberValue;
    case 2:
        return node->stringValue;
    case 3:
    case 4:
        return expectedJson(*node).toVariant();
    default:
        return {};
    }
}

// Types must match first, so true and 1 are different. NaN is unequal to itself, so two NaNs are
// accepted explicitly, and containers are walked element by element because a NaN may sit deep
// inside one.
bool sameVariant(const QVariant& a, const QVariant& b) {
    if (a.userType() != b.userType())
        return false;
    if (a.userType() == QMetaType::Double) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return (std::isnan(x) && std::isnan(y)) || x == y;
    }
    if (a.userType() == QMetaType::QVariantMap) {
        const QVariantMap x = a.toMap();
        const QVariantMap y = b.toMap();
        // QMap returns its keys in sorted order, so comparing the lists compares the sets of keys,
        // and the loop below can look up each one in y.
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.cbegin(); it != x.cend(); ++it) {
            if (!sameVariant(it.value(), y.value(it.key())))
                return false;
        }
        return true;
    }
    if (a.userType() == QMetaType::QVariantList) {
        const QVariantList x = a.toList();
        const QVariantList y = b.toList();
        if (x.size() != y.size())
            return false;
        for (int i = 0; i < x.size(); ++i) {
            if (!sameVariant(x.at(i), y.at(i)))
                return false;
        }
        return true;
    }
    return a == b;
}

void convertOnce(FuzzedDataProvider& in) {
    KFpccombProxyBase::Entries entries;
    const int count = in.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < count; ++i)
        entries.insert(in.ConsumeBool() ? QString() : someText(in), someNode(in, 3));
    const QMap<QString, QVariant> got = KFpccombProxyBase::convert(entries);
    int kept = 0;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const QVariant want = expectedVariant(it.value());
        // An entry survives only with a name and a real value. Half the names drawn are empty,
        // which keeps the dropping rule busy.
        const bool keep = !it.key().isEmpty() && want.isValid() && !want.isNull();
        if (!keep) {
            if (got.contains(it.key()))
                fail("converted an entry that has no value: " + it.key());
            continue;
        }
        ++kept;
        if (!got.contains(it.key()) || !sameVariant(got.value(it.key()), want))
            fail("entry " + it.key() + " converted wrongly");
    }
    // The loop looks only at names that went in; the count reveals a name that the conversion
    // added.
    if (got.size() != kept)
        fail("conversion made up entries");

    // A configs-store value read as a switch.
    QVariant value;
    // Case 0 leaves the variant invalid, which is the way to reach the default value.
    switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0:
        break;
    case 1:
        value = in.ConsumeIntegralInRange(-2, 3);
        break;
    case 2:
        value = specialNumber(in);
        break;
    case 3:
        value = in.ConsumeBool();
        break;
    default:
        value = in.PickValueInArray({QStringLiteral("true"), QStringLiteral("TRUE"),
                                     QStringLiteral("1"), QStringLiteral(" true"),
                                     QStringLiteral("false"), someText(in)});
        break;
    }
    const bool defaultValue = in.ConsumeBool();
    // The order decides: a null value takes the default, then anything that converts to the
    // integer 1 is on, and the rest is on only if its text is "true" in any case. So "TRUE" and
    // "1" are on, while 3 and " true" with its leading space are off.
    const bool want = value.isNull()       ? defaultValue
                      : value.toInt() == 1 ? true
                                           : value.toString().compare(QLatin1String("true"),
                                                                      Qt::CaseInsensitive) == 0;
    if (configsValueToSwitch(value, defaultValue) != want)
        fail("configs value " + value.toString() + " read as the wrong switch");
}

} // namespace

// libFuzzer calls this once, before the first input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Static because QCoreApplication keeps a reference to the count and uses the argument array
    // for as long as it lives.
    static int appArgc = 1;
    static char* appArgv[] = {(*argv)[0], nullptr};
    (void)argc;
    harness = new Harness;
    harness->app = new QCoreApplication(appArgc, appArgv);
    KCAStateMgr::instance()->init();
    harness->receiver = new KCANotifyReceiver(nullptr);
    for (size_t k = 0; k < 3; ++k) {
        auto* button = new QObject;
        auto* item = new KCAStateRelatedItem(button);
        // k is captured by value, since the loop variable is gone when the signal fires. The slot
        // runs directly inside the emitting call, on the same thread, so a wrong announcement
        // aborts while the operation at fault is still on the stack.
        QObject::connect(item, &KCAStateRelatedItem::sigStateChanged, item,
                         [k](const KCAStateInfo& state, const KCAStateRelatedItemInfo& info,
                             const QJsonObject&) { checkAnnouncement(k, state, info); });
        harness->related.push_back(button);
        harness->items.push_back(item);
        harness->descriptions.emplace_back();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    QStringList touched;
    // Each round draws at least the choice below from the input, so the loop ends when the bytes
    // run out. One round in six tests the conversions, the others push an operation.
    while (in.remaining_bytes() > 0) {
        if (in.ConsumeIntegralInRange(0, 5) == 5)
            convertOnce(in);
        else
            pushOnce(in, touched);
    }
    // Every input starts from empty records.
    for (const QString& path : touched) {
        if (path.isEmpty())
            continue;
        // Manager and model are cleared together; a record left in only one of them would look
        // like a broken rule in a later input. A path listed twice is simply removed twice.
        harness->receiver->removeStateMgrInfo(path);
        harness->model.erase(stateKey(path));
    }
    return 0;
}
