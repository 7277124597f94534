/*
 * Checks the yes-or-no answers that the kcmc, product, nuolite and i18n calls take from the host
 * profile. A data row holds a piece of profile or a single value together with the expected
 * answer, and the test function loads it and then asks the host. init() puts an empty profile in
 * place before each row, so a row that sets nothing tests the default. Rows with other names or
 * wrong types pin down when a value counts as absent.
 */
#include "common/testmain.h"
#include "platform/hostplatform.h"

#include <krti18n.h>
#include <krtkcmc.h>
#include <krtproduct.h>
#include <nuolite.h>

#include <QJsonArray>
#include <QJsonDocument>

class TestHostSwitches : public QObject {
    Q_OBJECT

private slots:
    void init() { hostplatform::setProfile(QJsonObject()); }

    void kcmcSupport_data();
    void kcmcSupport();
    void kcmcBoolValue_data();
    void kcmcBoolValue();
    void productSwitch_data();
    void productSwitch();
    void nuoliteSupported_data();
    void nuoliteSupported();
    void internationalUi_data();
    void internationalUi();
};

// Text that is not a JSON object gives an empty object, which acts like an empty profile. A typing
// slip in a row therefore shows up as a default answer, not as a parse error.
static QJsonObject profileFrom(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

void TestHostSwitches::kcmcSupport_data() {
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("expected");

    QTest::newRow("unknown key is off") << QByteArray("{}") << "Trellis" << false;
    // This key is the exception to the row above: with no entry it is on, and it takes an explicit
    // false to switch it off.
    QTest::newRow("Collabration is on by default") << QByteArray("{}") << "Collabration" << true;
    QTest::newRow("Collabration switched off")
        << QByteArray(R"({"kcmc":{"support":{"Collabration":false}}})") << "Collabration" << false;
    QTest::newRow("key switched on")
        << QByteArray(R"({"kcmc":{"support":{"Trellis":true}}})") << "Trellis" << true;
    QTest::newRow("keys are case-sensitive")
        << QByteArray(R"({"kcmc":{"support":{"Trellis":true}}})") << "trellis" << false;
    // The string "true" is not converted to a bool. The entry counts as absent and the key falls
    // back to its default, off.
    QTest::newRow("a string is no bool")
        << QByteArray(R"({"kcmc":{"support":{"Trellis":"true"}}})") << "Trellis" << false;
}

void TestHostSwitches::kcmcSupport() {
    QFETCH(QByteArray, profile);
    QFETCH(QString, key);
    QFETCH(bool, expected);
    hostplatform::setProfile(profileFrom(profile));
    QCOMPARE(krt::kcmc::support(key), expected);
}

// A stored false and an absent value both return false. The expectedOk column is what tells the
// two apart.
void TestHostSwitches::kcmcBoolValue_data() {
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<bool>("expectedOk");

    QTest::newRow("absent") << QByteArray("{}") << false << false;
    QTest::newRow("true") << QByteArray(
                                 R"({"kcmc":{"values":{"CooperationSyncAssist":{"force":true}}}})")
                          << true << true;
    QTest::newRow("false")
        << QByteArray(R"({"kcmc":{"values":{"CooperationSyncAssist":{"force":false}}}})") << false
        << true;
    QTest::newRow("other group") << QByteArray(R"({"kcmc":{"values":{"Other":{"force":true}}}})")
                                 << false << false;
    // The number 1 is not read as true. It is reported like a missing value, with ok set to false.
    QTest::newRow("a number is no bool")
        << QByteArray(R"({"kcmc":{"values":{"CooperationSyncAssist":{"force":1}}}})") << false
        << false;
}

void TestHostSwitches::kcmcBoolValue() {
    QFETCH(QByteArray, profile);
    QFETCH(bool, expected);
    QFETCH(bool, expectedOk);
    hostplatform::setProfile(profileFrom(profile));

    // Starting from the opposite of the expected result makes the check fail if boolValue() leaves
    // ok untouched, also in the rows that expect false.
    bool ok = !expectedOk;
    const QString group = QStringLiteral("CooperationSyncAssist");
    const QString key = QStringLiteral("force");
    QCOMPARE(krt::kcmc::boolValue(group, key, &ok), expected);
    QCOMPARE(ok, expectedOk);
    // The out pointer is optional: null must be accepted and must not change the answer.
    QCOMPARE(krt::kcmc::boolValue(group, key, nullptr), expected);
}

void TestHostSwitches::productSwitch_data() {
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<bool>("found");

    QTest::newRow("absent, default true") << QByteArray("{}") << true << true << false;
    QTest::newRow("absent, default false") << QByteArray("{}") << false << false << false;
    // The two rows with a stored value use the opposite default, so an answer that ignored the
    // profile would fail.
    QTest::newRow("false beats default true")
        << QByteArray(R"({"product":{"useSyncAssist":false}})") << true << false << true;
    QTest::newRow("true beats default false")
        << QByteArray(R"({"product":{"useSyncAssist":true}})") << false << true << true;
    // The stored name merely begins with the name asked for. Names must match as a whole, so the
    // default true is kept and found is false.
    QTest::newRow("other name") << QByteArray(R"({"product":{"useSyncAssistV2":false}})") << true
                                << true << false;
}

void TestHostSwitches::productSwitch() {
    QFETCH(QByteArray, profile);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    QFETCH(bool, found);
    hostplatform::setProfile(profileFrom(profile));

    // Filled through the reference. The return value cannot show whether the profile decided when
    // it equals the default, so found carries that.
    krt::product::KRTRegInfo info;
    QCOMPARE(krt::product::getFuncSwitchState(QStringLiteral("useSyncAssist"), defaultValue, info),
             expected);
    QCOMPARE(info.found, found);
}

void TestHostSwitches::nuoliteSupported_data() {
    QTest::addColumn<QJsonValue>("supported");
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("expected");

    // Two entries let the rows ask for a flag at either place: 0x40000 stands first, 0x80 second.
    const QJsonValue both(QJsonArray{0x40000, 0x80});
    QTest::newRow("nothing listed") << QJsonValue() << 0x80 << false;
    QTest::newRow("listed") << both << 0x80 << true;
    QTest::newRow("listed second") << both << 0x40000 << true;
    QTest::newRow("not listed") << both << 0x100 << false;
    // A bare number equal to the flag is not treated as a list with one entry.
    QTest::newRow("not a list") << QJsonValue(0x80) << 0x80 << false;
}

void TestHostSwitches::nuoliteSupported() {
    QFETCH(QJsonValue, supported);
    QFETCH(int, flag);
    QFETCH(bool, expected);
    // A null QJsonValue in the table means that the key is left out. Setting it would test a
    // stored null instead of an absent key.
    if (!supported.isNull())
        hostplatform::setValue(QStringLiteral("nuolite.supported"), supported);
    QCOMPARE(nuolite::isSupported(flag), expected);
}

void TestHostSwitches::internationalUi_data() {
    QTest::addColumn<QJsonValue>("configured");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");

    QTest::newRow("absent keeps default true") << QJsonValue() << true << true;
    QTest::newRow("absent keeps default false") << QJsonValue() << false << false;
    // Both configured rows contradict their default, so the stored value must have decided the
    // answer.
    QTest::newRow("configured true") << QJsonValue(true) << false << true;
    QTest::newRow("configured false") << QJsonValue(false) << true << false;
}

void TestHostSwitches::internationalUi() {
    QFETCH(QJsonValue, configured);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    // As in nuoliteSupported(), null leaves the key absent, so these rows return whatever default
    // was passed in.
    if (!configured.isNull())
        hostplatform::setValue(QStringLiteral("i18n.internationalUi"), configured);
    QCOMPARE(krt::i18n::internationalUi(defaultValue), expected);
}

VDR_TEST_MAIN(TestHostSwitches)
#include "tst_hostswitches.moc"
