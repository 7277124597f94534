/*
 * Checks a recording by a full round trip. A first host opens a window and gets two pushes from a
 * control window that writes to recordPath; the file is then parsed into steps, and their
 * arguments open the same window in a second host. The first host is stopped and destroyed before
 * the file is read.
 */
#include "common/testmain.h"
#include "sandbox/controlwindow.h"
#include "sandbox/documentwindow.h"
#include "sandbox/sandboxhost.h"
#include "sandbox/scenario.h"

#include <QAbstractButton>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

class TestControlWindow : public QObject {
    Q_OBJECT
private slots:
    void recordingReplaysOnItsOwn();
};

// Matches the button's text exactly and returns the first hit, or null, so the caller has to check
// before clicking.
static QPushButton* buttonNamed(QWidget* root, const QString& text) {
    for (QPushButton* b : root->findChildren<QPushButton*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// A recording played into a fresh sandbox must find its windows and keep
// the tester's pauses, or its pushes go nowhere.
void TestControlWindow::recordingReplaysOnItsOwn() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString recordPath = dir.filePath(QStringLiteral("pushes.jsonl"));
    {
        SandboxHost host;
        QString error;
        QVERIFY2(host.start(QStringLiteral(VDR_MODULE_PATH), &error), qPrintable(error));
        // Opened before the control window exists, yet expected as the first recorded step: a
        // replay needs it before the pushes.
        host.openWindow(QStringLiteral("w1"), QStringLiteral("C:/Docs/A.docx"));
        ControlWindow controls(&host, dir.filePath(QStringLiteral("switches.json")), recordPath);
        QPushButton* push = buttonNamed(&controls, QStringLiteral("Push"));
        QVERIFY(push);
        push->click();
        push->click();
        host.stop();
    }
    QFile file(recordPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QList<ScenarioStep> steps;
    QString error;
    QVERIFY2(Scenario::parse(file.readAll(), &steps, &error), qPrintable(error));
    QStringList calls;
    for (const ScenarioStep& s : qAsConst(steps))
        calls << s.call;
    // Two clicks give two updateStateMgrInfo steps with one wait between them.
    QCOMPARE(calls, QStringList({QStringLiteral("openWindow"), QStringLiteral("updateStateMgrInfo"),
                                 QStringLiteral("wait"), QStringLiteral("updateStateMgrInfo")}));
    QCOMPARE(steps[0].args.value(QStringLiteral("window")).toString(), QStringLiteral("w1"));
    QCOMPARE(steps[0].args.value(QStringLiteral("path")).toString(),
             QStringLiteral("C:/Docs/A.docx"));
    QCOMPARE(steps[1].args.value(QStringLiteral("window")).toString(), QStringLiteral("w1"));
    // The clicks follow each other at once, so a pause of 0 ms is valid and no exact length can be
    // expected.
    QVERIFY(steps[2].args.value(QStringLiteral("ms")).toDouble() >= 0);

    SandboxHost replay;
    QVERIFY2(replay.start(QStringLiteral(VDR_MODULE_PATH), &error), qPrintable(error));
    DocumentWindow* w = replay.openWindow(steps[0].args.value(QStringLiteral("window")).toString(),
                                          steps[0].args.value(QStringLiteral("path")).toString());
    QVERIFY(w->moduleButton());
    // The path stored with the push has to be the one the replayed window reports, or the push
    // would concern another document.
    QCOMPARE(w->filePath(), steps[1].args.value(QStringLiteral("path")).toString());
    replay.stop();
}

VDR_TEST_MAIN(TestControlWindow)
#include "tst_controlwindow.moc"
