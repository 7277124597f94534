// The display table on its own, without a button: each rule's type, text,
// whether it asks for the icon alone, and the icons of the switches.

#include "buttonfixture.h"
#include "common/testmain.h"

#include "button/kcadisplaymapping.h"

using namespace zizuredarazar;
using namespace vdrtest;

Q_DECLARE_METATYPE(KCAStateInfo)
Q_DECLARE_METATYPE(KCAStateRelatedItemInfo)

class TestDisplayMapping : public QObject {
    Q_OBJECT

private slots:
    void choose_data();
    void choose();
    void placeholder();
    void iconPath_data();
    void iconPath();
};

void TestDisplayMapping::choose_data() {
    QTest::addColumn<bool>("syncAssist");
    QTest::addColumn<bool>("shareV2");
    QTest::addColumn<KCAStateInfo>("state");
    QTest::addColumn<KCAStateRelatedItemInfo>("item");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<bool>("showsUpdateTime");

    const KCAStateRelatedItemInfo plain = fileItem(QStringLiteral("c:\\a.docx"));
    KCAStateRelatedItemInfo history = plain;
    history.historyId = QStringLiteral("h1");
    KCAStateRelatedItemInfo unknown = plain;
    unknown.fileId.clear();

    QTest::newRow("new outranks a history version")
        << true << false << cloudState(2, 10, 0, 0, true) << history << 2 << "Not Upload" << true
        << false;
    QTest::newRow("history outranks a lock") << false << false << cloudState(2, 6, 0, 1) << history
                                             << 100 << "History Version" << false << false;
    QTest::newRow("co-edited, sync assist off")
        << false << false << cloudState(2, 6, 0, 2, false, true) << plain << 101
        << "Is Collaborating" << false << false;
    QTest::newRow("co-edited, sync assist on")
        << true << false << cloudState(2, 6, 0, 2) << plain << 102 << "Is Locked" << false << false;
    QTest::newRow("offline") << false << false << cloudState(2, 21, 0) << plain << 103
                             << "Document Offline" << false << false;
    QTest::newRow("assist lost") << false << false << cloudState(3, 19, 0) << plain << 4
                                 << "Connection failure" << false << false;
    QTest::newRow("query, known file, sync assist")
        << true << true << cloudState(1, 6, 0) << plain << 1 << "Is Querying" << true << false;
    QTest::newRow("query, unknown file, share v2")
        << false << true << cloudState(0, 6, 0) << unknown << 2 << "Not Upload" << false << false;
    QTest::newRow("space full") << false << false << cloudState(2, 6, 600) << plain << 104
                                << "cloudspace full" << false << false;
    QTest::newRow("network") << false << false << cloudState(2, 1, 101) << plain << 4
                             << "NetworK Exception" << false << false;
    QTest::newRow("unlisted access failure") << false << false << cloudState(2, 2, 203) << plain
                                             << 4 << "Connection failure" << false << false;
    QTest::newRow("connecting, sync assist")
        << true << false << cloudState(2, 5, 1) << plain << 1 << "Connecting" << true << false;
    QTest::newRow("to upload") << true << false << cloudState(2, 5, 500) << plain << 8
                               << "To Upload" << false << false;
    QTest::newRow("synchronised, sync assist")
        << true << false << cloudState(2, 6, 0) << plain << 5 << "" << true << true;
    QTest::newRow("synchronised") << false << false << cloudState(2, 6, 0) << plain << 5 << ""
                                  << false << true;
    QTest::newRow("modified") << true << false << cloudState(2, 6, 0, 0, false, true) << plain << 8
                              << "Is Modified" << false << false;
    QTest::newRow("download") << false << false << cloudState(2, 16, 0) << plain << 7 << "Updating"
                              << false << false;
    QTest::newRow("update failed") << false << false << cloudState(2, 20, 0) << plain << 4
                                   << "Update Failed" << false << false;
    QTest::newRow("nothing to show")
        << true << false << cloudState(2, 8, 0) << plain << 0 << "" << false << false;
}

void TestDisplayMapping::choose() {
    QFETCH(bool, syncAssist);
    QFETCH(bool, shareV2);
    QFETCH(KCAStateInfo, state);
    QFETCH(KCAStateRelatedItemInfo, item);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(bool, compact);
    QFETCH(bool, showsUpdateTime);
    KCADisplayMapping::Switches switches;
    switches.syncAssist = syncAssist;
    switches.shareV2 = shareV2;
    const KCADisplayMapping::Choice choice = KCADisplayMapping::choose(state, item, switches);
    QCOMPARE(choice.info.type, type);
    QCOMPARE(choice.info.text, text);
    QCOMPARE(choice.compact, compact);
    QCOMPARE(choice.showsUpdateTime, showsUpdateTime);
}

void TestDisplayMapping::placeholder() {
    KCADisplayMapping::Switches switches;
    QCOMPARE(KCADisplayMapping::placeholder(switches).type, int(DisplayType::Querying));
    QCOMPARE(KCADisplayMapping::placeholder(switches).text, QStringLiteral("Is Querying"));
    switches.shareV2 = true;
    QCOMPARE(KCADisplayMapping::placeholder(switches).type, int(DisplayType::NotUploaded));
    QCOMPARE(KCADisplayMapping::placeholder(switches).text, QStringLiteral("Not Upload"));
}

void TestDisplayMapping::iconPath_data() {
    QTest::addColumn<bool>("syncAssist");
    QTest::addColumn<bool>("style2024");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("path");
    QTest::newRow("classic") << false << false << 3
                             << ":icons_svg/16x16/cloud_sync_kca_conflict.svg";
    QTest::newRow("sync assist") << true << false << 5
                                 << ":icons_svg/16x16/cloud_sync_kca_ready_2023.svg";
    QTest::newRow("2024, modified, sync assist")
        << true << true << 8 << ":icons_svg/16x16/cloud_sync_kca_update_2024.svg";
    QTest::newRow("2024, not uploaded")
        << false << true << 2 << ":icons_svg/16x16/cloud_sync_kca_not_uploaded.svg";
    QTest::newRow("2024, conflict, sync assist")
        << true << true << 3 << ":icons_svg/16x16/cloud_sync_kca_conflict_2023.svg";
    QTest::newRow("not in the table")
        << false << false << 0 << ":icons_svg/16x16/cloud_sync_kca_local.svg";
}

void TestDisplayMapping::iconPath() {
    QFETCH(bool, syncAssist);
    QFETCH(bool, style2024);
    QFETCH(int, type);
    QFETCH(QString, path);
    KCADisplayMapping::Switches switches;
    switches.syncAssist = syncAssist;
    switches.style2024 = style2024;
    QCOMPARE(KCADisplayMapping::iconPath(type, switches), path);
}

VDR_TEST_MAIN(TestDisplayMapping)
#include "tst_displaymapping.moc"
