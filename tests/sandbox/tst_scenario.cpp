/*
 * Checks how Scenario turns text, one JSON object to a line, into ScenarioStep values, and how it
 * resolves times and writes lines. The table of bad input expects parse() to fail with a message
 * that opens with the faulty line's number. Good input is read back through the line, call and
 * args of the steps, at the ends of the ranges too. resolveTimes() is tried on a JSON object
 * directly, and toLine() output goes straight back into parse(), so writer and reader are held to
 * one format.
 */
#include "common/testmain.h"
#include "sandbox/scenario.h"

#include <QDateTime>

class TestScenario : public QObject {
    Q_OBJECT
private slots:
    void badLineNamesItsNumber_data();
    void badLineNamesItsNumber();
    void goodLinesBecomeSteps();
    void limitsAreTaken();
    void timesResolveToSecondsSince1970();
    void recordedLineReplays();
};

void TestScenario::badLineNamesItsNumber_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");
    const QByteArray ok = R"({"call":"wait","ms":10})"
                          "\n";
    QTest::newRow("not json") << ok + "{\"call\":"
                              << "line 2: not JSON";
    QTest::newRow("not an object") << ok + ok + "[1,2]"
                                   << "line 3: a step must be a JSON object";
    QTest::newRow("no call") << QByteArray(R"({"ms":3})") << "line 1: no \"call\" naming the step";
    QTest::newRow("unknown call") << ok + R"({"call":"explode"})"
                                  << "line 2: unknown call \"explode\"";
    QTest::newRow("missing field")
        << ok + "\n# comment\n" + R"({"call":"updateCloudState","window":"w"})"
        << "line 4: updateCloudState needs \"cloudState\"";
    QTest::newRow("wrong type") << QByteArray(R"({"call":"wait","ms":"long"})")
                                << "line 1: \"ms\" must be a whole number";
    QTest::newRow("unknown field") << QByteArray(R"({"call":"click","window":"w","force":1})")
                                   << "line 1: click does not take \"force\"";
    QTest::newRow("neither window nor path")
        << QByteArray(R"({"call":"removeStateMgrInfo"})")
        << "line 1: removeStateMgrInfo needs \"window\" or \"path\"";
    QTest::newRow("bad thread")
        << QByteArray(R"({"call":"updateCloudState","path":"p","cloudState":{},"thread":"any"})")
        << "line 1: \"thread\" must be \"gui\" or \"worker\"";
    QTest::newRow("screenshot into another folder")
        << ok + R"({"call":"screenshot","name":"../out"})"
        << "line 2: \"name\" must be a plain file name, without folders";
    QTest::newRow("screenshot without a name")
        << QByteArray(R"({"call":"screenshot","name":""})")
        << "line 1: \"name\" must be a plain file name, without folders";
    // 86400000 ms is one day, 24 * 60 * 60 * 1000. Negative, fractional and too large values share
    // this one message.
    const QString msRange = QStringLiteral("\"ms\" must be a whole number from 0 to 86400000");
    QTest::newRow("negative wait")
        << QByteArray(R"({"call":"wait","ms":-5})") << QStringLiteral("line 1: ") + msRange;
    QTest::newRow("wait with a fraction")
        << QByteArray(R"({"call":"wait","ms":2500.5})") << QStringLiteral("line 1: ") + msRange;
    // 3000000000 is above 2147483647, the top of a 32-bit int, so the range has to be checked
    // before the value is narrowed.
    QTest::newRow("wait beyond an int")
        << ok + R"({"call":"wait","ms":3000000000})" << QStringLiteral("line 2: ") + msRange;
    QTest::newRow("wait of a day and a millisecond")
        << QByteArray(R"({"call":"wait","ms":86400001})") << QStringLiteral("line 1: ") + msRange;
    const QByteArray open = R"({"call":"openWindow","window":"w","path":"C:/A.docx"})"
                            "\n";
    QTest::newRow("width with a fraction")
        << open + R"({"call":"resize","window":"w","width":300.5,"height":200})"
        << "line 2: \"width\" must be a whole number from 1 to 16384";
    QTest::newRow("width of 0") << open + R"({"call":"resize","window":"w","width":0,"height":200})"
                                << "line 2: \"width\" must be a whole number from 1 to 16384";
    QTest::newRow("height beyond any screen")
        << open + R"({"call":"resize","window":"w","width":300,"height":16385})"
        << "line 2: \"height\" must be a whole number from 1 to 16384";
    QTest::newRow("negative height")
        << open + R"({"call":"resize","window":"w","width":300,"height":-5})"
        << "line 2: \"height\" must be a whole number from 1 to 16384";
    // In a raw literal the escapes stay plain JSON text, so this row and the line feed one below
    // still reach the parser as a single line. The control character appears once the JSON is
    // decoded, so the check has to look at the decoded name.
    QTest::newRow("screenshot name with a NUL")
        << QByteArray(R"({"call":"screenshot","name":"a\u0000b"})")
        << "line 1: \"name\" must not hold control characters (it holds U+0000)";
    QTest::newRow("screenshot name with a line feed")
        << QByteArray(R"({"call":"screenshot","name":"a\nb"})")
        << "line 1: \"name\" must not hold control characters (it holds U+000A)";
    // DEL is 0x7F, above the printable ASCII characters, so a test for codes below 0x20 alone
    // would let it through.
    QTest::newRow("screenshot name with a DEL")
        << QByteArray(R"({"call":"screenshot","name":"a\u007f"})")
        << "line 1: \"name\" must not hold control characters (it holds U+007F)";
    // The message carries two line numbers, the conflict at 3 and the first opening at 1, so
    // parse() has to remember where each window was opened and on which path.
    QTest::newRow("window opened again on another document")
        << open + ok + R"({"call":"openWindow","window":"w","path":"C:/B.docx"})"
        << "line 3: window \"w\" was opened on \"C:/A.docx\" at line 1; it cannot show "
           "\"C:/B.docx\"";
}

void TestScenario::badLineNamesItsNumber() {
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    QList<ScenarioStep> steps;
    QString message;
    QVERIFY(!Scenario::parse(text, &steps, &message));
    QVERIFY2(message.startsWith(error), qPrintable(message));
    // Holds also for rows where a good line comes first: steps read before the error are not
    // handed out.
    QVERIFY(steps.isEmpty());
}

void TestScenario::goodLinesBecomeSteps() {
    const QByteArray text =
        "# story\n\n"
        R"({"call":"openWindow","window":"w1","path":"C:/A.docx"})"
        "\n"
        "// note\n"
        R"({"call":"updateCloudState","window":"w1","cloudState":{"majorState":6},"thread":"worker"})"
        "\n"
        R"({"call":"screenshot","name":"s","expectText":"Updated"})";
    QList<ScenarioStep> steps;
    QString error;
    QVERIFY2(Scenario::parse(text, &steps, &error), qPrintable(error));
    QCOMPARE(steps.size(), 3);
    // Lines are counted from 1 in the text, not among the steps: "# story" and the blank line put
    // openWindow at 3, and the note after it puts updateCloudState at 5.
    QCOMPARE(steps[0].line, 3);
    QCOMPARE(steps[0].call, QStringLiteral("openWindow"));
    QCOMPARE(steps[1].line, 5);
    QCOMPARE(steps[1]
                 .args.value(QStringLiteral("cloudState"))
                 .toObject()
                 .value(QStringLiteral("majorState"))
                 .toInt(),
             6);
    QCOMPARE(steps[1].args.value(QStringLiteral("thread")).toString(), QStringLiteral("worker"));
    QCOMPARE(steps[2].args.value(QStringLiteral("expectText")).toString(),
             QStringLiteral("Updated"));
}

// The ends of each range, a whole number written with an exponent, a name
// outside ASCII and a window opened again on its own document are taken.
void TestScenario::limitsAreTaken() {
    // Steps by index: 0 openWindow, 1 to 3 the waits, 4 resize, 5 and 6 the further openWindow
    // lines, 7 the screenshot. So the checks on 3 and 7 below read 2.5e3 as 2500 and the name as
    // written.
    const QByteArray text = R"({"call":"openWindow","window":"w","path":"C:/A.docx"})"
                            "\n"
                            R"({"call":"wait","ms":0})"
                            "\n"
                            R"({"call":"wait","ms":86400000})"
                            "\n"
                            R"({"call":"wait","ms":2.5e3})"
                            "\n"
                            R"({"call":"resize","window":"w","width":1,"height":16384})"
                            "\n"
                            R"({"call":"openWindow","window":"w","path":"C:/A.docx"})"
                            "\n"
                            R"({"call":"openWindow","window":"v","path":"C:/B.docx"})"
                            "\n"
                            R"({"call":"screenshot","name":"état № 1"})";
    QList<ScenarioStep> steps;
    QString error;
    QVERIFY2(Scenario::parse(text, &steps, &error), qPrintable(error));
    QCOMPARE(steps.size(), 8);
    QCOMPARE(steps[3].args.value(QStringLiteral("ms")).toInt(), 2500);
    QCOMPARE(steps[7].args.value(QStringLiteral("name")).toString(), QStringLiteral("état № 1"));
}

void TestScenario::timesResolveToSecondsSince1970() {
    // The known @ forms become seconds written as decimal strings, also inside a nested object
    // like c, while an unknown one such as @later stays as it was. The checks read a string first
    // because QJsonValue::toString() is empty for a JSON number, so a numeric result would come
    // out as 0.
    const QJsonObject resolved =
        Scenario::resolveTimes(
            QJsonObject{
                {QStringLiteral("a"), QStringLiteral("@today 10:42")},
                {QStringLiteral("b"), QStringLiteral("@daysago 45")},
                {QStringLiteral("c"), QJsonObject{{QStringLiteral("d"), QStringLiteral("@now")}}},
                {QStringLiteral("e"), QStringLiteral("@later")}})
            .toObject();
    QCOMPARE(
        QDateTime::fromSecsSinceEpoch(resolved.value(QStringLiteral("a")).toString().toLongLong()),
        QDateTime(QDate::currentDate(), QTime(10, 42)));
    const qint64 daysAgo = resolved.value(QStringLiteral("b")).toString().toLongLong();
    // daysTo() counts dates and ignores the time of day, so the result is 45 whatever hour
    // @daysago resolves to.
    QCOMPARE(QDateTime::fromSecsSinceEpoch(daysAgo).daysTo(QDateTime::currentDateTime()), 45);
    // The clock moves on between resolving and checking, so a difference of up to 4 seconds
    // passes.
    QVERIFY(qAbs(resolved.value(QStringLiteral("c"))
                     .toObject()
                     .value(QStringLiteral("d"))
                     .toString()
                     .toLongLong() -
                 QDateTime::currentSecsSinceEpoch()) < 5);
    QCOMPARE(resolved.value(QStringLiteral("e")).toString(), QStringLiteral("@later"));
}

void TestScenario::recordedLineReplays() {
    const QJsonObject args{
        {QStringLiteral("window"), QStringLiteral("w1")},
        {QStringLiteral("cloudState"), QJsonObject{{QStringLiteral("majorState"), 13}}}};
    // The line goes into parse() as it comes, so it must carry the call beside its arguments and
    // pass the same checks as a line written by hand.
    const QByteArray line = Scenario::toLine(QStringLiteral("updateCloudState"), args);
    QList<ScenarioStep> steps;
    QString error;
    QVERIFY2(Scenario::parse(line, &steps, &error), qPrintable(error));
    QCOMPARE(steps.size(), 1);
    QCOMPARE(steps[0].call, QStringLiteral("updateCloudState"));
    QCOMPARE(steps[0].args.value(QStringLiteral("cloudState")),
             args.value(QStringLiteral("cloudState")));
}

VDR_TEST_MAIN(TestScenario)
#include "tst_scenario.moc"
