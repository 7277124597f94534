// The display table on its own, without a button: each rule's type, text,
// whether it asks for the icon alone, and the icons of the switches.

#include "buttonfixture.h"
#include "common/testmain.h"

#include "button/kcadisplaymapping.h"

using namespace zizuredarazar;
using namespace vdrtest;

// These tests feed states, file items and switches straight into the mapping and compare what
// comes back, so no widget, host profile or cached switch takes part. Each data function fills a
// table, and Qt Test runs the slot of the matching name once per row. The metatype declarations
// let the two structs travel through that table by value, and they have to stand outside any
// namespace, before the first addColumn and QFETCH that use them.
Q_DECLARE_METATYPE(KCAStateInfo)
Q_DECLARE_METATYPE(KCAStateRelatedItemInfo)

class TestDisplayMapping : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its data by name: choose_data feeds choose and iconPath_data feeds
    // iconPath. Rename both halves together, or the test runs without its rows. placeholder has no
    // table and runs once.
    void choose_data();
    void choose();
    void placeholder();
    void iconPath_data();
    void iconPath();
};

void TestDisplayMapping::choose_data() {
    // Every row must stream its values in this column order and with these types. That is why the
    // display types are cast to int, while plain string literals are turned into QString by Qt
    // Test.
    QTest::addColumn<bool>("syncAssist");
    QTest::addColumn<bool>("shareV2");
    QTest::addColumn<KCAStateInfo>("state");
    QTest::addColumn<KCAStateRelatedItemInfo>("item");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    // The rows that expect the icon alone all have sync assist on, but the switch is not enough: a
    // locked, modified or to-be-uploaded file keeps its text.
    QTest::addColumn<bool>("compact");
    QTest::addColumn<bool>("showsUpdateTime");

    // The three items differ in one field each: plain has the default file id, history adds a
    // history id, and unknown has no file id.
    const KCAStateRelatedItemInfo plain = fileItem(QStringLiteral("c:\\a.docx"));
    KCAStateRelatedItemInfo history = plain;
    history.historyId = QStringLiteral("h1");
    KCAStateRelatedItemInfo unknown = plain;
    unknown.fileId.clear();

    // This state meets three rules at once: new, history version and conflict. New has to win, so
    // the conflict must not show either.
    QTest::newRow("new outranks a history version")
        << true << false
        << cloudState(Assist::Established, Major::Conflict, Minor::None, Lock::None, true)
        << history << int(DisplayType::NotUploaded) << "Not Upload" << true << false;
    QTest::newRow("history outranks a lock")
        << false << false
        << cloudState(Assist::Established, Major::Synced, Minor::None, Lock::LockedByNonPc)
        << history << int(DisplayType::HistoryVersion) << "History Version" << false << false;
    // The file is also dirty, yet collaboration is expected, so the lock is judged before the
    // modification.
    QTest::newRow("co-edited, sync assist off")
        << false << false
        << cloudState(Assist::Established, Major::Synced, Minor::None, Lock::CoEdited, false, true)
        << plain << int(DisplayType::Collaborating) << "Is Collaborating" << false << false;
    // The same lock type as in the row above now reads as locked, because sync assist is on.
    QTest::newRow("co-edited, sync assist on")
        << true << false
        << cloudState(Assist::Established, Major::Synced, Minor::None, Lock::CoEdited) << plain
        << int(DisplayType::Locked) << "Is Locked" << false << false;
    QTest::newRow("offline") << false << false
                             << cloudState(Assist::Established, Major::Offline, Minor::None)
                             << plain << int(DisplayType::Offline) << "Document Offline" << false
                             << false;
    // The major state names a failed update, but the lost assist decides the text.
    QTest::newRow("assist lost") << false << false
                                 << cloudState(Assist::Disconnected, Major::UpdateFailedUploading,
                                               Minor::None)
                                 << plain << int(DisplayType::Error) << "Connection failure"
                                 << false << false;
    QTest::newRow("query, known file, sync assist")
        << true << true << cloudState(Assist::Querying, Major::Synced, Minor::None) << plain
        << int(DisplayType::Querying) << "Is Querying" << true << false;
    // With share v2 on, a file without an id counts as not uploaded instead of as being queried.
    QTest::newRow("query, unknown file, share v2")
        << false << true << cloudState(Assist::Unknown, Major::Synced, Minor::None) << unknown
        << int(DisplayType::NotUploaded) << "Not Upload" << false << false;
    // The major state alone would mean synchronised; the minor state overrides it.
    QTest::newRow("space full") << false << false
                                << cloudState(Assist::Established, Major::Synced,
                                              Minor::CloudSpaceFull)
                                << plain << int(DisplayType::SpaceFull) << "cloudspace full"
                                << false << false;
    QTest::newRow("network") << false << false
                             << cloudState(Assist::Established, Major::NetworkFailure,
                                           Minor::NetworkException)
                             << plain << int(DisplayType::Error) << "NetworK Exception" << false
                             << false;
    // A minor code without a text of its own falls back to the general connection text and still
    // counts as an error.
    QTest::newRow("unlisted access failure")
        << false << false << cloudState(Assist::Established, Major::AccessFailure, 203) << plain
        << int(DisplayType::Error) << "Connection failure" << false << false;
    QTest::newRow("connecting, sync assist")
        << true << false << cloudState(Assist::Established, Major::Connecting, 1) << plain
        << int(DisplayType::Querying) << "Connecting" << true << false;
    // Same major state as the row above: the minor state alone turns connecting into an upload
    // that is due.
    QTest::newRow("to upload") << true << false
                               << cloudState(Assist::Established, Major::Connecting,
                                             Minor::ReadyToUpload)
                               << plain << int(DisplayType::NeedsUpdate) << "To Upload" << false
                               << false;
    // The text is empty here and the update-time flag is set. Only the two synchronised rows
    // expect that flag.
    QTest::newRow("synchronised, sync assist")
        << true << false << cloudState(Assist::Established, Major::Synced, Minor::None) << plain
        << int(DisplayType::Synced) << "" << true << true;
    QTest::newRow("synchronised") << false << false
                                  << cloudState(Assist::Established, Major::Synced, Minor::None)
                                  << plain << int(DisplayType::Synced) << "" << false << true;
    // The dirty flag alone moves a synchronised file to needing an update, and the update time is
    // no longer asked for.
    QTest::newRow("modified") << true << false
                              << cloudState(Assist::Established, Major::Synced, Minor::None,
                                            Lock::None, false, true)
                              << plain << int(DisplayType::NeedsUpdate) << "Is Modified" << false
                              << false;
    QTest::newRow("download") << false << false
                              << cloudState(Assist::Established, Major::Downloading, Minor::None)
                              << plain << int(DisplayType::Downloading) << "Updating" << false
                              << false;
    QTest::newRow("update failed")
        << false << false << cloudState(Assist::Established, Major::UpdateFailed, Minor::None)
        << plain << int(DisplayType::Error) << "Update Failed" << false << false;
    // An empty text without the update-time flag tells this result from the synchronised one.
    QTest::newRow("nothing to show")
        << true << false << cloudState(Assist::Established, 8, Minor::None) << plain
        << int(DisplayType::None) << "" << false << false;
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
    // The qualified name matters: the fixture has its own Switches struct, which drives the host
    // profile instead. The 2024 style stays at its default, as no row here varies it.
    KCADisplayMapping::Switches switches;
    switches.syncAssist = syncAssist;
    switches.shareV2 = shareV2;
    const KCADisplayMapping::Choice choice = KCADisplayMapping::choose(state, item, switches);
    // QCOMPARE leaves the function at the first mismatch, so a wrong type hides any differences in
    // the later fields.
    QCOMPARE(choice.info.type, type);
    QCOMPARE(choice.info.text, text);
    QCOMPARE(choice.compact, compact);
    QCOMPARE(choice.showsUpdateTime, showsUpdateTime);
}

void TestDisplayMapping::placeholder() {
    KCADisplayMapping::Switches switches;
    QCOMPARE(KCADisplayMapping::placeholder(switches).type, int(DisplayType::Querying));
    QCOMPARE(KCADisplayMapping::placeholder(switches).text, QStringLiteral("Is Querying"));
    // The same object is reused, so share v2 is the only thing that changes between the two
    // expectations.
    switches.shareV2 = true;
    QCOMPARE(KCADisplayMapping::placeholder(switches).type, int(DisplayType::NotUploaded));
    QCOMPARE(KCADisplayMapping::placeholder(switches).text, QStringLiteral("Not Upload"));
}

void TestDisplayMapping::iconPath_data() {
    QTest::addColumn<bool>("syncAssist");
    QTest::addColumn<bool>("style2024");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("path");
    QTest::newRow("classic") << false << false << int(DisplayType::Conflict)
                             << ":icons_svg/16x16/cloud_sync_kca_conflict.svg";
    QTest::newRow("sync assist") << true << false << int(DisplayType::Synced)
                                 << ":icons_svg/16x16/cloud_sync_kca_ready_2023.svg";
    // With both switches on, a type that has 2024 artwork takes it ahead of the 2023 one.
    QTest::newRow("2024, modified, sync assist")
        << true << true << int(DisplayType::NeedsUpdate)
        << ":icons_svg/16x16/cloud_sync_kca_update_2024.svg";
    // The 2024 switch without sync assist leaves this type on its unsuffixed icon.
    QTest::newRow("2024, not uploaded") << false << true << int(DisplayType::NotUploaded)
                                        << ":icons_svg/16x16/cloud_sync_kca_not_uploaded.svg";
    // Both switches are on, yet the conflict icon stays at 2023, so the 2024 style does not reach
    // every type.
    QTest::newRow("2024, conflict, sync assist")
        << true << true << int(DisplayType::Conflict)
        << ":icons_svg/16x16/cloud_sync_kca_conflict_2023.svg";
    // A type without an entry still gets a path, that of the local icon, never an empty string.
    QTest::newRow("not in the table")
        << false << false << int(DisplayType::None) << ":icons_svg/16x16/cloud_sync_kca_local.svg";
}

void TestDisplayMapping::iconPath() {
    QFETCH(bool, syncAssist);
    QFETCH(bool, style2024);
    QFETCH(int, type);
    QFETCH(QString, path);
    KCADisplayMapping::Switches switches;
    switches.syncAssist = syncAssist;
    switches.style2024 = style2024;
    // Only the path string is compared; the icon itself is not loaded.
    QCOMPARE(KCADisplayMapping::iconPath(type, switches), path);
}

VDR_TEST_MAIN(TestDisplayMapping)
#include "tst_displaymapping.moc"
