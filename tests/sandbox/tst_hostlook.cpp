/*
 * Drives HostLook and Gallery through the host profile settings and reads the result back from
 * QApplication or from the arguments meant for child processes. The application object is shared
 * by all tests, so init() removes the two settings and cleanup() puts font, style and direction
 * back. A test usually stores a setting, calls HostLook::applyProfile() to make it take effect,
 * and then compares. The platform's own font and style are captured once, by the first init().
 */
#include "common/testmain.h"
#include "gallery.h"
#include "hostlook.h"

#include "platform/hostplatform.h"

#include <QApplication>
#include <QStyle>

// The sandbox's look (font, style, direction, scale): taken from the platform
// or the host profile, and handed to the gallery's child processes.
class TestHostLook : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void platformFontUnlessProfileFixesOne_data();
    void platformFontUnlessProfileFixesOne();
    void profileStyleUnlessCommandLineNamesOne();
    void styleOnCommandLine_data();
    void styleOnCommandLine();
    void childrenGetStyleAndDirection_data();
    void childrenGetStyleAndDirection();
    void childScaleIsColumnOnTopOfSandbox_data();
    void childScaleIsColumnOnTopOfSandbox();
    void galleryHasScaledAndRightToLeftColumns();
    void commandLineStyleIsTheBase();

private:
    // What the application had before any test changed it. QtTest runs all tests on one object, so
    // the values last from the first init() to the final cleanup().
    QFont m_platformFont;
    QString m_platformStyle;
};

void TestHostLook::init() {
    // The empty style key marks the first call. Capturing again later would take whatever the
    // previous test left as the platform's look.
    if (m_platformStyle.isEmpty()) {
        m_platformFont = QApplication::font();
        m_platformStyle = HostLook::baseStyleKey();
    }
    // Both settings start absent, so a row that sets neither sees the plain platform look.
    hostplatform::removeValue(QStringLiteral("application.font"));
    hostplatform::removeValue(QStringLiteral("application.style"));
}

void TestHostLook::cleanup() {
    hostplatform::removeValue(QStringLiteral("application.font"));
    // The style goes back by way of the profile: stored here, it takes effect in the
    // applyProfile() call below. The font setting is removed first, so that call has no reason to
    // replace the restored font.
    hostplatform::setValue(QStringLiteral("application.style"), m_platformStyle);
    // Every property set, so nothing of the last row's font stays.
    QFont platform = m_platformFont;
    platform.resolve(QFont::AllPropertiesResolved);
    QApplication::setFont(platform);
    HostLook::applyProfile(false);
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

// A QFont holds a size in points or in pixels and reports -1 for the other one, hence the -1 in
// each row: 15 points come with pixel size -1, and 20 pixels with point size -1.
void TestHostLook::platformFontUnlessProfileFixesOne_data() {
    QTest::addColumn<QJsonValue>("setting");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("pointSize");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("hinting");
    QTest::addColumn<bool>("grey");

    // Read from the application and not from m_platformFont, because QtTest calls a data function
    // before init(), and for the first test the member is still unset.
    const QString platformFamily = QApplication::font().family();
    const double platformPoints = QApplication::font().pointSizeF();
    // A null QJsonValue stands for "no setting"; the test then stores nothing.
    QTest::newRow("absent: the platform's") << QJsonValue() << platformFamily << platformPoints
                                            << -1 << int(QFont::PreferDefaultHinting) << false;
    QTest::newRow("large font") << QJsonValue(QJsonObject{{QStringLiteral("pointSize"), 15}})
                                << platformFamily << 15.0 << -1 << int(QFont::PreferDefaultHinting)
                                << false;
    // Four properties at once, to show that they combine: family, size, hinting and grey
    // antialiasing.
    QTest::newRow("pictures' font")
        << QJsonValue(QJsonObject{{QStringLiteral("family"), QStringLiteral("DejaVu Sans")},
                                  {QStringLiteral("pointSize"), 9},
                                  {QStringLiteral("hinting"), QStringLiteral("none")},
                                  {QStringLiteral("subpixelAntialias"), false}})
        << QStringLiteral("DejaVu Sans") << 9.0 << -1 << int(QFont::PreferNoHinting) << true;
    QTest::newRow("pixel size") << QJsonValue(QJsonObject{{QStringLiteral("pixelSize"), 20}})
                                << platformFamily << -1.0 << 20 << int(QFont::PreferDefaultHinting)
                                << false;
    // The bad value must cost only itself: family and size stay the platform's, and hinting stays
    // at its default.
    QTest::newRow("unknown hinting is ignored")
        << QJsonValue(QJsonObject{{QStringLiteral("hinting"), QStringLiteral("sideways")}})
        << platformFamily << platformPoints << -1 << int(QFont::PreferDefaultHinting) << false;
}

void TestHostLook::platformFontUnlessProfileFixesOne() {
    QFETCH(QJsonValue, setting);
    QFETCH(QString, family);
    QFETCH(double, pointSize);
    QFETCH(int, pixelSize);
    QFETCH(int, hinting);
    QFETCH(bool, grey);
    // The null row skips this and relies on init() having removed the setting.
    if (!setting.isNull())
        hostplatform::setValue(QStringLiteral("application.font"), setting);
    HostLook::applyProfile(false);
    const QFont font = QApplication::font();
    QCOMPARE(font.family(), family);
    QCOMPARE(font.pointSizeF(), pointSize);
    QCOMPARE(font.pixelSize(), pixelSize);
    QCOMPARE(int(font.hintingPreference()), hinting);
    // The strategy is a set of flags, so the one bit is masked out and compared as a bool; other
    // flags do not matter here.
    QCOMPARE(bool(font.styleStrategy() & QFont::NoSubpixelAntialias), grey);
    // A widget draws its text in it: nothing pins another size.
    QWidget w;
    QCOMPARE(w.font().family(), family);
}

// The argument of applyProfile() says whether the command line named a style. With true the stored
// setting must be ignored, with false it must win, and one stored value is tried both ways.
void TestHostLook::profileStyleUnlessCommandLineNamesOne() {
    // Picks a style that is not the current base, or the check could pass without any change: a
    // base of "windows" gets Fusion, anything else gets Windows.
    const QString other = m_platformStyle == QLatin1String("windows") ? QStringLiteral("Fusion")
                                                                      : QStringLiteral("Windows");
    hostplatform::setValue(QStringLiteral("application.style"), other);
    HostLook::applyProfile(true);
    QCOMPARE(HostLook::baseStyleKey(), m_platformStyle);
    HostLook::applyProfile(false);
    // The key reads back in lower case, whatever the spelling in the setting.
    QCOMPARE(HostLook::baseStyleKey(), other.toLower());
    // The host's own style stays on top of it.
    QCOMPARE(QApplication::style()->metaObject()->className(), "KHostStyle");
    // A name Qt does not know leaves the last applied style in force; it does not bring the
    // platform's back.
    hostplatform::setValue(QStringLiteral("application.style"), QStringLiteral("NoSuchStyle"));
    HostLook::applyProfile(false);
    QCOMPARE(HostLook::baseStyleKey(), other.toLower());
}

// Covers one and two dashes, with the name as a separate argument or after "=". In the last row
// "style" is the value of another option and must not count.
void TestHostLook::styleOnCommandLine_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("named");

    QTest::newRow("none") << QStringList{QStringLiteral("sandbox"), QStringLiteral("--headless")}
                          << false;
    QTest::newRow("-style NAME") << QStringList{QStringLiteral("sandbox"), QStringLiteral("-style"),
                                                QStringLiteral("windows")}
                                 << true;
    QTest::newRow("-style=NAME") << QStringList{QStringLiteral("sandbox"),
                                                QStringLiteral("-style=windows")}
                                 << true;
    QTest::newRow("--style NAME") << QStringList{QStringLiteral("sandbox"),
                                                 QStringLiteral("--style"),
                                                 QStringLiteral("windows")}
                                  << true;
    QTest::newRow("a file named style")
        << QStringList{QStringLiteral("sandbox"), QStringLiteral("--scenario"),
                       QStringLiteral("style")}
        << false;
}

void TestHostLook::styleOnCommandLine() {
    QFETCH(QStringList, args);
    QFETCH(bool, named);
    // Owns the text that argv points into, so it is filled completely first and must stay alive
    // and unchanged until styleOnCommandLine() returns.
    QList<QByteArray> bytes;
    for (const QString& a : args)
        bytes << a.toLocal8Bit();
    QVector<char*> argv;
    for (QByteArray& b : bytes)
        argv << b.data();
    QCOMPARE(HostLook::styleOnCommandLine(argv.size(), argv.data()), named);
}

// The child is right to left when the sandbox or the column is. When both are, the two do not
// cancel out: the last row still expects true.
void TestHostLook::childrenGetStyleAndDirection_data() {
    QTest::addColumn<bool>("sandboxRightToLeft");
    QTest::addColumn<bool>("columnRightToLeft");
    QTest::addColumn<bool>("childRightToLeft");

    QTest::newRow("left to right") << false << false << false;
    QTest::newRow("right-to-left column") << false << true << true;
    QTest::newRow("sandbox right to left") << true << false << true;
    QTest::newRow("both") << true << true << true;
}

void TestHostLook::childrenGetStyleAndDirection() {
    QFETCH(bool, sandboxRightToLeft);
    QFETCH(bool, columnRightToLeft);
    QFETCH(bool, childRightToLeft);
    // A style fixed by the profile gives the child's -style argument a known value on every
    // platform.
    hostplatform::setValue(QStringLiteral("application.style"), QStringLiteral("Windows"));
    HostLook::applyProfile(false);
    QApplication::setLayoutDirection(sandboxRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    const QStringList args =
        Gallery::childArguments(Gallery::Column{QStringLiteral("2024"), 1, columnRightToLeft});
    const int style = args.indexOf(QStringLiteral("-style"));
    // indexOf() gives -1 for a missing option, and an option in last place would have no value to
    // read.
    QVERIFY(style >= 0 && style + 1 < args.size());
    QCOMPARE(args.at(style + 1), QStringLiteral("windows"));
    // Counting, where contains() would do for presence, also catches a flag passed twice when both
    // sides are right to left.
    QCOMPARE(args.count(QStringLiteral("-reverse")), childRightToLeft ? 1 : 0);
}

// The factors multiply: 1.25 for the sandbox and 2 for the column make 2.5. An empty, unreadable
// or zero sandbox factor counts as 1, so "0" with 1.5 gives 1.5 and not 0.
void TestHostLook::childScaleIsColumnOnTopOfSandbox_data() {
    QTest::addColumn<QString>("sandbox");
    QTest::addColumn<double>("column");
    QTest::addColumn<QString>("child");

    QTest::newRow("unscaled sandbox, 1x") << QString() << 1.0 << "1";
    QTest::newRow("unscaled sandbox, 150 %") << QString() << 1.5 << "1.5";
    QTest::newRow("125 % sandbox, 2x") << "1.25" << 2.0 << "2.5";
    QTest::newRow("200 % sandbox, 150 %") << "2" << 1.5 << "3";
    QTest::newRow("unreadable factor") << "big" << 2.0 << "2";
    QTest::newRow("zero factor") << "0" << 1.5 << "1.5";
}

void TestHostLook::childScaleIsColumnOnTopOfSandbox() {
    QFETCH(QString, sandbox);
    QFETCH(double, column);
    QFETCH(QString, child);
    QCOMPARE(Gallery::childScaleFactor(sandbox, column), child);
}

// Asks only for these four titles, so further columns can be added freely; on failure the message
// lists the titles that exist.
void TestHostLook::galleryHasScaledAndRightToLeftColumns() {
    QStringList titles;
    for (const Gallery::Column& c : Gallery::columns())
        titles << c.title();
    for (const char* wanted : {"classic 1x", "classic 2x", "2024 150 %", "2024 1x RTL"})
        QVERIFY2(titles.contains(QLatin1String(wanted)),
                 qPrintable(titles.join(QStringLiteral(", "))));
}

// Run once more as `tst_hostlook -style windows` (see CMakeLists.txt): the
// host application draws its own style on the one Qt's -style chose.
void TestHostLook::commandLineStyleIsTheBase() {
    const QString expected = qEnvironmentVariable("VDR_EXPECTED_BASE_STYLE");
    if (expected.isEmpty())
        QSKIP("runs in the -style variant of this test");
    // Compares the key captured by the first init(), since by now other tests have changed the
    // style and set it back.
    QCOMPARE(m_platformStyle, expected);
    QCOMPARE(QApplication::style()->metaObject()->className(), "KHostStyle");
}

VDR_TEST_MAIN(TestHostLook)
#include "tst_hostlook.moc"
