// initZizuredarAzar in a plain Qt application: a QApplication, not the
// host's application object, so neither the skin nor the translator
// registry exists. Its own process, since the application object is the
// test's subject.

#include "common/messagecatcher.h"

#include "frame/moduledirs.h"
#include "frame/virededurerozu.h"

#include <QApplication>
#include <QtTest>

class TestInitWithoutHostApp : public QObject {
    Q_OBJECT

private slots:
    void failedInitNamesWhatIsMissing();
};

void TestInitWithoutHostApp::failedInitNamesWhatIsMissing() {
    vdrtest::MessageCatcher catcher;
    QVERIFY(!initZizuredarAzar());
    QVERIFY(!initZizuredarAzar());

    const QVector<vdrtest::CaughtMessage> said = catcher.of(QStringLiteral("zizuredarazar.init"));
    QCOMPARE(said.size(), 2);
    for (const vdrtest::CaughtMessage& message : said) {
        QCOMPARE(message.type, QtWarningMsg);
        QCOMPARE(message.text,
                 QStringLiteral("initZizuredarAzar failed: skin sub-package \"%1\" not "
                                "registered: no host skin (KSkin) among the application's objects; "
                                "catalogue \"virededurerozu\" not installed: no host application "
                                "object (KCoreApplication)")
                     .arg(zizuredarazar::skinPackageName()));
    }
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestInitWithoutHostApp tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_initwithouthostapp.moc"
