/*
 * Checks how paths become state keys, how JSON objects are merged into cloud, lock, modify and
 * item records, and how a record is written back as JSON. A _data function fills rows and the
 * function of the same name runs once for each of them. A merge test starts from a fixed record,
 * merges the row's object, then compares the returned flag and a one-line text of the record, so
 * the row texts depend on the start values set in the test function. The cloud, lock and modify
 * merges report true when a value differs; the item merge reports true once it takes a key, even
 * with an equal value.
 */
#include "common/testmain.h"

#include "state/kcastatejson.h"

#include <QJsonDocument>

#include <cmath>
#include <limits>

using namespace zizuredarazar;

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
// JSON text has no literal for NaN or infinity, so rows that need them build the QJsonObject in
// code instead of parsing a string.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Text that does not parse gives an empty object, not an error. A typo in a row that expects no
// change would therefore go unnoticed.
QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

// Puts the three numbers in one string, so that a single compare covers them together and a
// failure prints the whole state: assist 1, major 6, minor 600 gives "1|6|600".
QString cloudText(const KCACloudState& s) {
    return QStringLiteral("%1|%2|%3").arg(s.assistState).arg(s.majorState).arg(s.minorState);
}

KCACloudState cloud(int assist, int major, int minor) {
    KCACloudState s;
    s.assistState = assist;
    s.majorState = major;
    s.minorState = minor;
    return s;
}

// The number fills %1 first and its digits cannot form a marker. The five strings then fill %2 to
// %6 in one pass, so a percent sign inside a value would not be taken for a marker.
QString lockText(const KCALockInfo& l) {
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(l.lockType)
        .arg(l.lockUserId, l.lockDevName, l.lockDevId, l.clientType, l.userVer);
}

// Each flag becomes one digit in the order new, dirty, saving, so "010" means that only isDirty is
// set.
QString modifyText(const KCAModifyInfo& m) {
    return QStringLiteral("%1%2%3").arg(int(m.isNew)).arg(int(m.isDirty)).arg(int(m.isSaving));
}

// Every field, so a merge that touches a field it should not shows up.
QString itemText(const KCAStateRelatedItemInfo& i) {
    // Twelve fields, so eleven bars. With just filePath, fileId and errCode set, the eight empty
    // strings between fileId and the flag show up as nine bars in a row:
    // "/d/a.docx|f1|||||||||0|5".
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
                       QString::number(int(i.isOpenCollaboration)),
                       QString::number(i.errCode)}
        .join(QLatin1Char('|'));
}

// The native form of a path written with forward slashes.
QString native(const QString& path) {
#ifdef Q_OS_WIN
    // Expected keys carry backslashes on Windows: "/d/a.docx" becomes "\d\a.docx". The copy is
    // needed because replace() changes the string it is called on.
    return QString(path).replace(QLatin1Char('/'), QLatin1Char('\\'));
#else
    return path;
#endif
}

} // namespace

// QtTest finds these private slots through the meta object and pairs x with x_data by name, so
// both names of a pair have to change together. With Q_OBJECT in a .cpp file, the .moc include at
// the end is needed for the class to link.
class TestKCAStateJson : public QObject {
    Q_OBJECT

private slots:
    void stateKey_data();
    void stateKey();
    void samePath_data();
    void samePath();
    void numberConversion_data();
    void numberConversion();
    void cloudStateMerge_data();
    void cloudStateMerge();
    void lockInfoMerge_data();
    void lockInfoMerge();
    void modifyInfoMerge_data();
    void modifyInfoMerge();
    void itemInfoMerge_data();
    void itemInfoMerge();
    void stateReport_data();
    void stateReport();
};

// The second column serves twice: it is the expected result, and the test also feeds it back in as
// a path.
void TestKCAStateJson::stateKey_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("key");

    QTest::newRow("upper case") << QStringLiteral("C:/Docs/Report.DOCX")
                                << native(QStringLiteral("c:/docs/report.docx"));
    QTest::newRow("already a key")
        << native(QStringLiteral("c:/docs/a.docx")) << native(QStringLiteral("c:/docs/a.docx"));
    // Lower-casing has to cover letters beyond ASCII, here both in a folder name and in a file
    // name.
    QTest::newRow("non-ascii letters")
        << QStringLiteral("/Ä/Ölfile.ET") << native(QStringLiteral("/ä/ölfile.et"));
    // Lower-cased "İ" is two code units; the key keeps that form.
    QTest::newRow("dotted capital I keeps its key")
        << QStringLiteral("/D/\u0130.docx") << native(QStringLiteral("/d/i\u0307.docx"));
    // Letters that lower-casing keeps apart but case-insensitive comparison
    // joins become one letter.
    QTest::newRow("capital sigma")
        << QStringLiteral("/\u0391\u03a1\u03a7\u0395\u0399\u039f\u03a3")
        << native(QStringLiteral("/\u03b1\u03c1\u03c7\u03b5\u03b9\u03bf\u03c3"));
    // Ends in U+03C2, where the row before ends in U+03A3. Both must give a key ending in U+03C3,
    // or two spellings of one name would lead to two records.
    QTest::newRow("final sigma") << QStringLiteral("/\u03b1\u03c1\u03c7\u03b5\u03b9\u03bf\u03c2")
                                 << native(QStringLiteral(
                                        "/\u03b1\u03c1\u03c7\u03b5\u03b9\u03bf\u03c3"));
    // U+017F is no capital letter, so plain lower-casing leaves it alone; the key still has to
    // turn it into an ordinary s.
    QTest::newRow("long s") << QStringLiteral("/Ma\u017fs.docx")
                            << native(QStringLiteral("/mass.docx"));
    QTest::newRow("plain ascii") << QStringLiteral("/Plain/Report 01.docx")
                                 << native(QStringLiteral("/plain/report 01.docx"));
#ifdef Q_OS_WIN
    QTest::newRow("mixed separators") << "C:\\Docs/A.docx"
                                      << "c:\\docs\\a.docx";
#else
    // Outside Windows a backslash may be part of a file name, so it stays and just the letters
    // change case.
    QTest::newRow("backslash is a plain character") << "C:\\Docs/A.docx"
                                                    << "c:\\docs/a.docx";
#endif
}

// The calls name the namespace because inside this member function a bare stateKey would find the
// test slot itself.
void TestKCAStateJson::stateKey() {
    QFETCH(QString, path);
    QFETCH(QString, key);
    QCOMPARE(zizuredarazar::stateKey(path), key);
    // A key passed in again must come back unchanged. Callers can then hand over a raw path or a
    // stored key without knowing which one they hold.
    QCOMPARE(zizuredarazar::stateKey(key), key);
}

void TestKCAStateJson::samePath_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");

    QTest::newRow("identical") << "/d/a.docx"
                               << "/d/a.docx" << true;
    QTest::newRow("case differs") << "/D/A.DOCX"
                                  << "/d/a.docx" << true;
    QTest::newRow("other file") << "/d/a.docx"
                                << "/d/b.docx" << false;
    // The shorter path is a prefix of the longer one, so a comparison that stops at the end of the
    // shorter string would wrongly match.
    QTest::newRow("prefix is not the file") << "/d/a.docx"
                                            << "/d/a.docx.bak" << false;
    QTest::newRow("empty never matches a path") << ""
                                                << "/d/a.docx" << false;
    // These equal paths have different lengths, 9 and 10 code units, because U+0130 folds to i
    // plus U+0307. Unequal length is therefore no proof of different files.
    QTest::newRow("dotted capital I against its key")
        << QStringLiteral("/d/\u0130.docx") << QStringLiteral("/d/i\u0307.docx") << true;
    // The combining dot stays in the folded form, which keeps this name apart from one with a
    // plain i.
    QTest::newRow("dotted capital I is not I")
        << QStringLiteral("/d/\u0130.docx") << "/d/i.docx" << false;
    QTest::newRow("dotless i is not i") << QStringLiteral("/d/\u0131.docx") << "/d/I.docx" << false;
    // Neither side is in key form here: both the capital and the final sigma have to be folded
    // before they meet.
    QTest::newRow("capital against final sigma")
        << QStringLiteral("/\u0391\u03a1\u03a7\u0395\u0399\u039f\u03a3")
        << QStringLiteral("/\u03b1\u03c1\u03c7\u03b5\u03b9\u03bf\u03c2") << true;
#ifdef Q_OS_WIN
    QTest::newRow("separators differ") << "C:/D/A.docx"
                                       << "c:\\d\\a.docx" << true;
#else
    QTest::newRow("backslash is no separator") << "/d/a.docx"
                                               << "\\d\\a.docx" << false;
#endif
}

void TestKCAStateJson::samePath() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(isSamePath(a, b), same);
    // The relation must be symmetric, so every row is also run with its arguments swapped.
    QCOMPARE(isSamePath(b, a), same);
}

void TestKCAStateJson::numberConversion_data() {
    QTest::addColumn<double>("number");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");

    QTest::newRow("integer") << 6.0 << true << 6;
    // Fractions are cut toward zero, not rounded: 6.9 gives 6, and -1.5 in the next row gives -1
    // rather than -2.
    QTest::newRow("fraction truncates") << 6.9 << true << 6;
    QTest::newRow("negative fraction toward zero") << -1.5 << true << -1;
    QTest::newRow("largest int") << 2147483647.0 << true << kIntMax;
    // The number lies above the largest int, yet cutting the fraction brings it back to exactly
    // that int.
    QTest::newRow("just below overflow") << 2147483647.9 << true << kIntMax;
    QTest::newRow("smallest int") << -2147483648.0 << true << kIntMin;
    QTest::newRow("just above smallest") << -2147483648.5 << true << kIntMin;
    // One past the largest int. Casting such a double to int is undefined in C++, so the limit has
    // to be applied before any cast.
    QTest::newRow("overflow saturates") << 2147483648.0 << true << kIntMax;
    QTest::newRow("far above") << 1e300 << true << kIntMax;
    QTest::newRow("far below") << -1e300 << true << kIntMin;
    QTest::newRow("plus infinity") << kInf << true << kIntMax;
    QTest::newRow("minus infinity") << -kInf << true << kIntMin;
    // NaN has no nearest int, so it is the one input here that reports failure. The 0 in the last
    // column is not compared.
    QTest::newRow("NaN has no value") << kNaN << false << 0;
}

void TestKCAStateJson::numberConversion() {
    QFETCH(double, number);
    QFETCH(bool, ok);
    QFETCH(int, value);
    // Starts as the opposite of the expected flag, so a conversion that forgets to write the flag
    // fails in both cases.
    bool converted = !ok;
    const int result = jsonNumberToInt(QJsonValue(number), &converted);
    QCOMPARE(converted, ok);
    // After a failed conversion the returned number is left unspecified by this test.
    if (ok)
        QCOMPARE(result, value);
}

void TestKCAStateJson::cloudStateMerge_data() {
    QTest::addColumn<QJsonObject>("object");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("changed");

    // Every row starts from 1|6|600.
    QTest::newRow("empty object") << QJsonObject() << "1|6|600" << false;
    // Keys missing from the object keep their old values, so an update may carry just the part
    // that is new.
    QTest::newRow("only majorState") << json(R"({"majorState": 7})") << "1|7|600" << true;
    QTest::newRow("all three") << json(R"({"assistState": 2, "majorState": 13, "minorState": 0})")
                               << "2|13|0" << true;
    QTest::newRow("same values again")
        << json(R"({"assistState": 1, "majorState": 6, "minorState": 600})") << "1|6|600" << false;
    // A string of digits is not converted. The value must have JSON's number type, which the three
    // rows after this one confirm for bool, null and object.
    QTest::newRow("string is ignored") << json(R"({"majorState": "7"})") << "1|6|600" << false;
    QTest::newRow("bool is ignored") << json(R"({"majorState": true})") << "1|6|600" << false;
    QTest::newRow("null is ignored") << json(R"({"majorState": null})") << "1|6|600" << false;
    QTest::newRow("object is ignored") << json(R"({"majorState": {"v": 7}})") << "1|6|600" << false;
    QTest::newRow("fraction truncates") << json(R"({"majorState": 7.9})") << "1|7|600" << true;
    // The comparison comes after truncation: 6.5 becomes 6, which the record already holds, so no
    // change is reported.
    QTest::newRow("fraction equal after truncation")
        << json(R"({"majorState": 6.5})") << "1|6|600" << false;
    QTest::newRow("negative fraction") << json(R"({"minorState": -1.5})") << "1|6|-1" << true;
    QTest::newRow("keys are case-sensitive")
        << json(R"({"MajorState": 7, "majorstate": 8})") << "1|6|600" << false;
    // A value of the wrong type is skipped by itself; majorState still goes from 6 to 10 and the
    // merge reports a change.
    QTest::newRow("bad key does not stop the rest")
        << json(R"({"assistState": "x", "majorState": 10})") << "1|10|600" << true;
    // NaN leaves majorState at 6, while minorState in the same object still goes from 600 to 0.
    QTest::newRow("NaN leaves the field")
        << QJsonObject{{QStringLiteral("majorState"), kNaN}, {QStringLiteral("minorState"), 0}}
        << QStringLiteral("1|6|0") << true;
    QTest::newRow("only NaN") << QJsonObject{{QStringLiteral("majorState"), kNaN}}
                              << QStringLiteral("1|6|600") << false;
    QTest::newRow("above range saturates") << QJsonObject{{QStringLiteral("majorState"), 1e12}}
                                           << QStringLiteral("1|%1|600").arg(kIntMax) << true;
    QTest::newRow("below range saturates") << QJsonObject{{QStringLiteral("minorState"), -kInf}}
                                           << QStringLiteral("1|6|%1").arg(kIntMin) << true;
}

void TestKCAStateJson::cloudStateMerge() {
    QFETCH(QJsonObject, object);
    QFETCH(QString, after);
    QFETCH(bool, changed);
    KCACloudState state = cloud(1, 6, 600);
    QCOMPARE(parseCloudState(object, state), changed);
    QCOMPARE(cloudText(state), after);
    // The first merge has brought the record level with the object, so the second one finds no
    // difference and must return false.
    QVERIFY2(!parseCloudState(object, state), "merging the same object twice changes nothing");
}

void TestKCAStateJson::lockInfoMerge_data() {
    QTest::addColumn<QJsonObject>("object");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("changed");

    // Every row starts from 3|u1|dev|d1|pc|12.
    QTest::newRow("empty") << QJsonObject() << "3|u1|dev|d1|pc|12" << false;
    QTest::newRow("lockType") << json(R"({"lockType": 2})") << "2|u1|dev|d1|pc|12" << true;
    QTest::newRow("all strings")
        << json(R"({"lockUserId": "u2", "lockDevName": "laptop", "lockDevId": "d2",
                    "clientType": "android", "userVer": "13"})")
        << "3|u2|laptop|d2|android|13" << true;
    QTest::newRow("repeat") << json(R"({"lockType": 3, "lockUserId": "u1", "userVer": "12"})")
                            << "3|u1|dev|d1|pc|12" << false;
    // Null is not a string, so the id stays. The next row shows the contrast: an empty string is a
    // value and clears the id.
    QTest::newRow("null keeps the id")
        << json(R"({"lockUserId": null})") << "3|u1|dev|d1|pc|12" << false;
    QTest::newRow("empty string empties it")
        << json(R"({"lockUserId": ""})") << "3||dev|d1|pc|12" << true;
    // User ids are compared letter by letter, unlike paths: "u1" replaced by "U1" is a change.
    QTest::newRow("strings compare with case")
        << json(R"({"lockUserId": "U1"})") << "3|U1|dev|d1|pc|12" << true;
    // Types are checked in both directions: a number does not fill a string field, and in the next
    // row a string does not fill the number.
    QTest::newRow("number for a string is ignored")
        << json(R"({"userVer": 13})") << "3|u1|dev|d1|pc|12" << false;
    QTest::newRow("string for the number is ignored")
        << json(R"({"lockType": "1"})") << "3|u1|dev|d1|pc|12" << false;
    QTest::newRow("lockType NaN") << QJsonObject{{QStringLiteral("lockType"), kNaN}}
                                  << QStringLiteral("3|u1|dev|d1|pc|12") << false;
}

void TestKCAStateJson::lockInfoMerge() {
    QFETCH(QJsonObject, object);
    QFETCH(QString, after);
    QFETCH(bool, changed);
    KCALockInfo lock;
    lock.lockType = 3;
    lock.lockUserId = QStringLiteral("u1");
    lock.lockDevName = QStringLiteral("dev");
    lock.lockDevId = QStringLiteral("d1");
    lock.clientType = QStringLiteral("pc");
    lock.userVer = QStringLiteral("12");
    QCOMPARE(parseLockInfo(object, lock), changed);
    QCOMPARE(lockText(lock), after);
    QVERIFY(!parseLockInfo(object, lock));
}

void TestKCAStateJson::modifyInfoMerge_data() {
    QTest::addColumn<QJsonObject>("object");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("changed");

    // Every row starts from isNew=0, isDirty=1, isSaving=0.
    QTest::newRow("empty") << QJsonObject() << "010" << false;
    QTest::newRow("all three") << json(R"({"isNew": true, "isDirty": false, "isSaving": true})")
                               << "101" << true;
    QTest::newRow("repeat") << json(R"({"isNew": false, "isDirty": true})") << "010" << false;
    // The number 1 does not stand for true; a flag is taken from a JSON bool and from no other
    // type tried here.
    QTest::newRow("number is ignored") << json(R"({"isNew": 1})") << "010" << false;
    QTest::newRow("string is ignored") << json(R"({"isDirty": "false"})") << "010" << false;
    QTest::newRow("null is ignored") << json(R"({"isDirty": null})") << "010" << false;
    QTest::newRow("only isSaving") << json(R"({"isSaving": true})") << "011" << true;
}

void TestKCAStateJson::modifyInfoMerge() {
    QFETCH(QJsonObject, object);
    QFETCH(QString, after);
    QFETCH(bool, changed);
    KCAModifyInfo modify;
    // Only isDirty is set. The start text "010" relies on a new record having the other two flags
    // false.
    modify.isDirty = true;
    QCOMPARE(parseModifyInfo(object, modify), changed);
    QCOMPARE(modifyText(modify), after);
    QVERIFY(!parseModifyInfo(object, modify));
}

void TestKCAStateJson::itemInfoMerge_data() {
    QTest::addColumn<QJsonObject>("object");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("changed");

    // Every row starts from a description that holds filePath /d/a.docx,
    // fileId f1 and errCode 5; the other fields are empty.
    const QString start = native(QStringLiteral("/d/a.docx")) + QStringLiteral("|f1|||||||||0|5");
    QTest::newRow("empty") << QJsonObject() << start << false;
    // The merge stores the key form of the path, not the text it was given.
    QTest::newRow("filePath as a state key")
        << json(R"({"filePath": "/Docs/Sub/Report.DOCX"})")
        << native(QStringLiteral("/docs/sub/report.docx")) + QStringLiteral("|f1|||||||||0|5")
        << true;
    // Nothing differs afterwards, yet the result is true: this merge reports that it took a known
    // key with the right type, not that a value changed.
    QTest::newRow("repeating the values still counts")
        << json(R"({"filePath": "/d/a.docx", "fileId": "f1", "errCode": 5})") << start << true;
    // The version time stays a string even though it consists of digits. The last two parts of the
    // text are the collaboration flag, 1, and errCode, -3.
    QTest::newRow("every key")
        << json(R"({"filePath": "/X.et", "fileId": "f2", "historyId": "h", "groupCreatorName": "g",
                    "fileVersionTime": "fv", "lastModify": "lm", "newCloudVersionTime": "1700000000",
                    "errMsg": "bad", "errCode": -3, "corpId": "c", "groupType": "t",
                    "isOpenCollaboration": true})")
        << native(QStringLiteral("/x.et")) + QStringLiteral("|f2|h|g|fv|lm|1700000000|bad|c|t|1|-3")
        << true;
    QTest::newRow("empty string empties")
        << json(R"({"fileId": ""})")
        << native(QStringLiteral("/d/a.docx")) + QStringLiteral("||||||||||0|5") << true;
    // Four known keys with values of the wrong type: none is stored, and none counts toward the
    // result.
    QTest::newRow("wrong types are not taken")
        << json(R"({"filePath": 1, "fileId": null, "errCode": "7", "isOpenCollaboration": 1,
                    "historyId": ["h"]})")
        << start << false;
    QTest::newRow("errCode fraction")
        << json(R"({"errCode": -2.7})")
        << native(QStringLiteral("/d/a.docx")) + QStringLiteral("|f1|||||||||0|-2") << true;
    // NaN has the number type, so the key counts as taken. The conversion then yields no value, so
    // errCode stays 5.
    QTest::newRow("errCode NaN counts and keeps the code")
        << QJsonObject{{QStringLiteral("errCode"), kNaN}} << start << true;
    QTest::newRow("errCode saturates")
        << QJsonObject{{QStringLiteral("errCode"), 5e9}}
        << native(QStringLiteral("/d/a.docx")) + QStringLiteral("|f1|||||||||0|") +
               QString::number(kIntMax)
        << true;
    QTest::newRow("unknown keys") << json(R"({"FilePath": "/z", "state": 1})") << start << false;
}

void TestKCAStateJson::itemInfoMerge() {
    QFETCH(QJsonObject, object);
    QFETCH(QString, after);
    QFETCH(bool, changed);
    KCAStateRelatedItemInfo item;
    // The record starts with a key, the form the merge itself would store, so the start text
    // matches on each platform.
    item.filePath = zizuredarazar::stateKey(QStringLiteral("/d/a.docx"));
    item.fileId = QStringLiteral("f1");
    item.errCode = 5;
    // There is no second merge here as in the tests above, because repeating an item object
    // reports true again.
    QCOMPARE(mergeItemInfo(object, item), changed);
    QCOMPARE(itemText(item), after);
}

void TestKCAStateJson::stateReport_data() {
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QJsonObject>("before");
    QTest::addColumn<QJsonObject>("expected");

    // An untouched record still writes all of its keys, with zeros, false and empty strings.
    const QJsonObject defaults = json(R"({
        "cloudState": {"assistState": 0, "majorState": 0, "minorState": 0},
        "modifyInfo": {"isNew": false, "isDirty": false, "isSaving": false},
        "lockInfo": {"lockType": 0, "lockUserId": "", "lockDevName": "", "lockDevId": "",
                     "clientType": "", "userVer": ""}})");
    const QJsonObject filled = json(R"({
        "cloudState": {"assistState": 2, "majorState": 6, "minorState": 600},
        "modifyInfo": {"isNew": false, "isDirty": true, "isSaving": true},
        "lockInfo": {"lockType": 3, "lockUserId": "u", "lockDevName": "n", "lockDevId": "i",
                     "clientType": "c", "userVer": "v"}})");
    // A copy, so inserting the extra key leaves the defaults used by the first row as they are.
    QJsonObject defaultsAndOwn = defaults;
    defaultsAndOwn.insert(QStringLiteral("caller"), QStringLiteral("kept"));

    QTest::newRow("default record") << false << QJsonObject() << defaults;
    QTest::newRow("filled record") << true << QJsonObject() << filled;
    QTest::newRow("caller's keys stay") << false << json(R"({"caller": "kept"})") << defaultsAndOwn;
    // The old values are replaced whole, not merged into: the string under cloudState gives way to
    // an object, and "stale" disappears from lockInfo.
    QTest::newRow("report keys are replaced")
        << true << json(R"({"cloudState": "old", "lockInfo": {"stale": 1}})") << filled;
}

void TestKCAStateJson::stateReport() {
    QFETCH(bool, filled);
    QFETCH(QJsonObject, before);
    QFETCH(QJsonObject, expected);
    KCAStateInfo state;
    if (filled) {
        state.cloudState = cloud(2, 6, 600);
        state.modifyInfo.isDirty = true;
        state.modifyInfo.isSaving = true;
        state.lockInfo.lockType = 3;
        state.lockInfo.lockUserId = QStringLiteral("u");
        state.lockInfo.lockDevName = QStringLiteral("n");
        state.lockInfo.lockDevId = QStringLiteral("i");
        state.lockInfo.clientType = QStringLiteral("c");
        state.lockInfo.userVer = QStringLiteral("v");
    }
    QJsonObject report = before;
    writeStateReport(state, report);
    QCOMPARE(report, expected);
    // Strings stay strings even when empty, numbers stay numbers.
    QVERIFY(report.value(QStringLiteral("lockInfo"))
                .toObject()
                .value(QStringLiteral("userVer"))
                .isString());
    // QJsonValue reports its numbers as double, whole ones like 600 included, so this is the check
    // for "is a number".
    QVERIFY(report.value(QStringLiteral("cloudState"))
                .toObject()
                .value(QStringLiteral("minorState"))
                .isDouble());
}

VDR_TEST_MAIN(TestKCAStateJson)
#include "tst_kcastatejson.moc"
