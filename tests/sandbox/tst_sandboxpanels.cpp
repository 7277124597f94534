// The sandbox's panels, as a screen reader meets them: each window is named
// after what it shows and the file it shows it for.

#include "common/testmain.h"

#include "panelpopup.h"
#include "sandboxbuttonview.h"

#include <QAccessible>
#include <QToolButton>
#include <QVBoxLayout>

using zizuredarazar::KCAStateInfo;
using zizuredarazar::KCAStateRelatedItemInfo;

class TestSandboxPanels : public QObject {
    Q_OBJECT

private slots:
    void panelIsNamedAfterWhatItShows_data();
    void panelIsNamedAfterWhatItShows();
};

// Qt Test runs the function without the _data suffix once for each row added here, and the column
// names must match its QFETCH names. For panel type 1 the name depends on the content, as
// TypeVersion and TypeLock show; types 3, 5 and 6 have a name of their own.
void TestSandboxPanels::panelIsNamedAfterWhatItShows_data() {
    QTest::addColumn<int>("panelType");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("name");
    QTest::newRow("versions") << 1 << "TypeVersion"
                              << "Version history - budget 2027.xlsx";
    QTest::newRow("lock") << 1 << "TypeLock"
                          << "Lock details - budget 2027.xlsx";
    QTest::newRow("error") << 1 << "TypeError"
                           << "Sync error - budget 2027.xlsx";
    QTest::newRow("space full") << 1 << "TypeSyncedByOverSpaceFullMac"
                                << "Cloud space full - budget 2027.xlsx";
    QTest::newRow("querying") << 1 << "TypeQuerying"
                              << "Checking the cloud state - budget 2027.xlsx";
    QTest::newRow("compare") << 3 << ""
                             << "Compare versions - budget 2027.xlsx";
    QTest::newRow("upload") << 5 << ""
                            << "Upload to the cloud - budget 2027.xlsx";
    QTest::newRow("modified") << 6 << ""
                              << "Modified document - budget 2027.xlsx";
    // A type without a title of its own falls back to its number, so 9 reads as "Panel 9".
    QTest::newRow("unknown") << 9 << ""
                             << "Panel 9 - budget 2027.xlsx";
}

void TestSandboxPanels::panelIsNamedAfterWhatItShows() {
    QFETCH(int, panelType);
    QFETCH(QString, content);
    QFETCH(QString, name);
    QWidget window;
    // The window owns the button. The view is declared after the window, so it is destroyed first,
    // while the button still exists.
    auto* button = new QToolButton(&window);
    (new QVBoxLayout(&window))->addWidget(button);
    window.show();
    SandboxButtonView view(button, nullptr);
    KCAStateRelatedItemInfo item;
    item.filePath = QStringLiteral("c:/users/demo/documents/budget 2027.xlsx");
    // With no content the key is left out altogether, instead of being sent with an empty value.
    const QJsonObject data =
        content.isEmpty() ? QJsonObject() : QJsonObject{{QStringLiteral("contentType"), content}};

    view.showPanel(panelType, KCAStateInfo(), item, data);

    // findChildren searches the whole tree below the window, so the popup has to be parented
    // somewhere in it. The count is checked first because a failed QCOMPARE returns, which keeps
    // first() away from an empty list.
    const QList<PanelPopup*> panels = window.findChildren<PanelPopup*>();
    QCOMPARE(panels.size(), 1);
    QVERIFY(panels.first()->isVisible());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(panels.first());
    QCOMPARE(iface->text(QAccessible::Name), name);
}

VDR_TEST_MAIN(TestSandboxPanels)
#include "tst_sandboxpanels.moc"
