/*
 * Sets a dpiScale in the host profile, then checks that the scaling helpers and a live tool button
 * follow the held scale, not the raw one. One message catcher, made before the first test, listens
 * through the whole run, and the last slot counts what it caught. That count relies on Qt Test
 * running slots in the order they are declared, with at least one out-of-range scale set
 * beforehand.
 */
#include "common/buttonwindow.h"
#include "common/messagecatcher.h"
#include "common/testmain.h"
#include "platform/hostplatform.h"

#include "button/hostscale.h"
#include "frame/ikcanotifyreceiverproxy.h"
#include "frame/virededurerozu.h"

#include <QToolButton>

#include <cmath>
#include <memory>

using namespace zizuredarazar;

// The host's scale as the module takes it: a host profile's scale beyond
// what any screen gives is held within 0.5 to 8, and said once.
class TestHostScale : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void scalesAreHeldInRange_data();
    void scalesAreHeldInRange();
    void buttonStaysOnShowAtAHugeScale();
    // Last: what the rows above said.
    void outOfRangeIsSaidOnce();

private:
    std::unique_ptr<vdrtest::MessageCatcher> catcher;
};

void TestHostScale::initTestCase() {
    catcher = std::make_unique<vdrtest::MessageCatcher>();
}

void TestHostScale::cleanup() {
    // Runs after each data row too, so no row's scale carries over into the next.
    hostplatform::setProfile(QJsonObject());
}

void TestHostScale::scalesAreHeldInRange_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("width"); // of the 120 cap
    QTest::addColumn<int>("icon");  // of the 16 icon

    QTest::newRow("1.25, as given") << 1.25 << 150 << 20;
    QTest::newRow("0.5, the lowest as given") << 0.5 << 60 << 8;
    QTest::newRow("8, the highest as given") << 8.0 << 960 << 128;
    // Held before multiplying: 120 * 8 = 960, where the raw scale would give 2400.
    QTest::newRow("20 held at 8") << 20.0 << 960 << 128;
    // Unheld, 120 * 1e9 would not fit the int that the width is compared as.
    QTest::newRow("1e9 held at 8") << 1e9 << 960 << 128;
    QTest::newRow("1e300 held at 8") << 1e300 << 960 << 128;
    QTest::newRow("1e-9 held at 0.5") << 1e-9 << 60 << 8;
}

void TestHostScale::scalesAreHeldInRange() {
    QFETCH(double, scale);
    QFETCH(int, width);
    QFETCH(int, icon);
    hostplatform::setProfile(QJsonObject{{QStringLiteral("dpiScale"), scale}});

    QCOMPARE(shellScaled(nullptr, 120), width);
    QCOMPARE(liteScaled(nullptr, 120), width);
    QCOMPARE(shellScaledF(nullptr, 120), double(width));
    QCOMPARE(shellScaledSize(nullptr, QSize(16, 16)), QSize(icon, icon));
    QCOMPARE(liteScaledSize(nullptr, QSize(16, 16)), QSize(icon, icon));
    QCOMPARE(shellDeviceSize(QSize(16, 16)), QSize(icon, icon));
    // The sign survives scaling: at 1.25 the point (-16, 16) becomes (-20, 20).
    QCOMPARE(liteScaledPoint(nullptr, QPoint(-16, 16)), QPoint(-icon, icon));
    // Zero stays zero at every scale, with no minimum of one pixel.
    QCOMPARE(shellScaled(nullptr, 0), 0);
}

// The button in a window keeps a size it can be seen at, and a text.
void TestHostScale::buttonStaysOnShowAtAHugeScale() {
    hostplatform::setProfile(QJsonObject{{QStringLiteral("dpiScale"), 1e9}});
    QVERIFY(initZizuredarAzar());
    vdrtest::ButtonWindow w;
    QToolButton* button = w.toolButton();
    QVERIFY(button);
    w.window->resize(1600, 400);
    QVERIFY(w.show());
    const QString path = QStringLiteral("/scale/huge.docx");
    getNotifyReceiverObj()->updateStateMgrInfo(
        button, path, {{QStringLiteral("filePath"), path}},
        {{QStringLiteral("cloudState"),
          QJsonObject{{QStringLiteral("assistState"), 2}, {QStringLiteral("majorState"), 10}}}},
        {});
    // Runs events already posted, so the checks below don't read the button ahead of them.
    QCoreApplication::processEvents();

    QCOMPARE(button->text(), QStringLiteral("Is In Conflict"));
    QVERIFY(button->isVisible());
    // The bound is the 120 cap at the held scale, 120 * 8 = 960.
    QVERIFY2(button->width() > 0 && button->width() <= 960,
             qPrintable(QString::number(button->width())));
    QVERIFY2(button->height() > 0 && button->height() <= 8 * 24,
             qPrintable(QString::number(button->height())));
    QCOMPARE(button->iconSize(), QSize(128, 128));
}

void TestHostScale::outOfRangeIsSaidOnce() {
    const QVector<vdrtest::CaughtMessage> said = catcher->of(QStringLiteral("zizuredarazar.scale"));
    // Ends the catching before the checks, since a failing QCOMPARE returns at once; `said` keeps
    // its own list.
    catcher.reset();
    // Five out-of-range settings came before (20, 1e9 twice, 1e300 and 1e-9), yet one warning
    // covers them all, both ends of the range included.
    QCOMPARE(said.size(), 1);
    QCOMPARE(said.first().type, QtWarningMsg);
    QVERIFY2(said.first().text.contains(QStringLiteral("beyond 0.5 to 8 times")),
             qPrintable(said.first().text));
}

VDR_TEST_MAIN(TestHostScale)
#include "tst_hostscale.moc"
