/*
 * Sends a real mouse click to a file-state button in a shown window and compares the three traces
 * it leaves: the calls the host objects journal, the click event's parameters and the handler's
 * log line. A row's states go in through the notify receiver, and the journals are emptied just
 * before the click so that they hold nothing older. The module starts once for the whole run,
 * while the window is rebuilt for each row and the file's state is removed after it.
 */
#include "clickfixture.h"
#include "common/buttonwindow.h"
#include "common/testmain.h"

#include <QDir>

#include <memory>

using namespace vdrtest;

namespace {

const QString kPath = QStringLiteral("D:/Shared/Budget.xlsx");
// Host calls and the log are expected to name the file in this lower-cased form with native
// separators, so on Windows D:/Shared/Budget.xlsx becomes d:\shared\budget.xlsx. The states are
// pushed and removed under kPath as spelt above.
const QString kStoredPath = QDir::toNativeSeparators(kPath.toLower());
const char kDoAction[] = "zizuredarazar::KCAFileStateBtnActionHandler::doAction";

} // namespace

// A click on a real file-state button in a document window's quick toolbar,
// from the mouse to the host's recording objects.
class ClickRoadTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void clickReachesHost_data();
    void clickReachesHost();

private:
    RecordingHost host;
    std::unique_ptr<ButtonWindow> window;
    QPointer<QWidget> button;
};

void ClickRoadTest::initTestCase() {
    startModule(host);
}

void ClickRoadTest::init() {
    applySwitches({false, true});
    window = std::make_unique<ButtonWindow>();
    button = window->button;
    QVERIFY(button);
    QVERIFY(window->show());
    QTRY_VERIFY(button->isVisible());
}

void ClickRoadTest::cleanup() {
    window.reset();
    // A state pushed earlier can decide what a later click does, as the conflict row shows, so
    // nothing may be left under kPath for the next row.
    getNotifyReceiverObj()->removeStateMgrInfo(kPath);
}

void ClickRoadTest::clickReachesHost_data() {
    QTest::addColumn<QList<QJsonObject>>("states"); // pushed in this order
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("reportedState");
    QTest::addColumn<QString>("loggedState");

    // %1 takes the content type and %2 the number after M: "TypeVersion" and 6 give
    // ButtonView::showPanel 1 {"contentType":"TypeVersion"} M6.
    const QString content = QStringLiteral("ButtonView::showPanel 1 {\"contentType\":\"%1\"} M%2");
    const QStringList announced{QStringLiteral("PanelControl::buttonView"),
                                QStringLiteral("ButtonView::notify btnClicked {}")};
    const QString fileClicked =
        QStringLiteral("ActionControl::onFileClicked button ") + kStoredPath;

    QTest::newRow("synchronised")
        << QList<QJsonObject>{stateObject(Assist::Established, Major::Synced, Minor::None)}
        << announced + QStringList{QStringLiteral("PanelControl::buttonView"),
                                   content.arg(QLatin1String("TypeVersion")).arg(6)}
        << "2|6|0"
        << "2|6|0";
    // The event reports the conflict (2|10|0), and the host calls follow it too, while the log
    // line carries the state pushed last (2|4|0). That is why the row needs both state columns.
    QTest::newRow("query after a conflict acts on the conflict")
        << QList<QJsonObject>{stateObject(Assist::Established, Major::Conflict, Minor::None),
                              stateObject(Assist::Established, Major::Querying, Minor::None)}
        << announced +
               QStringList{QStringLiteral("PanelControl::versionClicked %1 0").arg(kStoredPath),
                           QStringLiteral("CloudDataControl::useVersionPanel"), fileClicked}
        << "2|10|0"
        << "2|4|0";
    QTest::newRow("offline") << QList<QJsonObject>{stateObject(Assist::Established, Major::Offline,
                                                               Minor::None)}
                             << announced + QStringList{fileClicked} << "2|21|0"
                             << "2|21|0";
}

void ClickRoadTest::clickReachesHost() {
    QFETCH(QList<QJsonObject>, states);
    QFETCH(QStringList, calls);
    QFETCH(QString, reportedState);
    QFETCH(QString, loggedState);

    const QJsonObject itemInfo{{QStringLiteral("filePath"), kPath}};
    for (const QJsonObject& state : states)
        getNotifyReceiverObj()->updateStateMgrInfo(button, kPath, itemInfo, state, {});
    // Must come after the last push and before the click, or calls journalled by the pushes would
    // be compared as the click's own.
    clearJournals(host);

    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());

    QCOMPARE(host.journal.calls, calls);
    QCOMPARE(host.panel.lastButton.data(), button.data());
    const QList<hostplatform::DcEvent> events = clickEvents();
    QCOMPARE(events.size(), 1);
    const QHash<QString, QString>& p = events.first().params;
    QCOMPARE(
        QStringList({p.value(QStringLiteral("assiststate")), p.value(QStringLiteral("majorstate")),
                     p.value(QStringLiteral("minorstate"))})
            .join(QLatin1Char('|')),
        reportedState);
    // Comparing whole lists also fixes the count: a second doAction line would fail the row just
    // as a wrong text would.
    QCOMPARE(
        logLinesOf(QLatin1String(kDoAction)),
        QStringList{QStringLiteral("filePath=%1, cloudState=%2").arg(kStoredPath, loggedState)});
}

VDR_TEST_MAIN(ClickRoadTest)
#include "tst_clickroad.moc"
