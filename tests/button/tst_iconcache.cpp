#include "common/testmain.h"

#include "button/kcaiconcache.h"

using namespace zizuredarazar;

// The button's resource icons are parsed once per process: every state that
// shows an icon gets the same icon object, whose renderings are kept.
class TestIconCache : public QObject {
    Q_OBJECT

private slots:
    void oneIconPerPath();
    void skinIconNames_data();
    void skinIconNames();
};

void TestIconCache::oneIconPerPath() {
    const QString query = QStringLiteral(":icons_svg/16x16/cloud_sync_kca_query.svg");
    const QString ready = QStringLiteral(":icons_svg/16x16/cloud_sync_kca_ready.svg");
    const QIcon first = KCAIconCache::svgIcon(query);
    QVERIFY(!first.isNull());
    QCOMPARE(KCAIconCache::svgIcon(query).cacheKey(), first.cacheKey());
    QVERIFY(KCAIconCache::svgIcon(ready).cacheKey() != first.cacheKey());

    const QPixmap pixmap = first.pixmap(QSize(16, 16));
    QVERIFY(!pixmap.isNull());
    QCOMPARE(KCAIconCache::svgIcon(query).pixmap(QSize(16, 16)).cacheKey(), pixmap.cacheKey());

    // A path without a file still gives one (empty) icon, not an error.
    const QString missing = QStringLiteral(":icons_svg/16x16/no_such_icon.svg");
    QVERIFY(KCAIconCache::svgIcon(missing).pixmap(QSize(16, 16)).isNull());
}

void TestIconCache::skinIconNames_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");

    QTest::newRow("resource") << ":icons_svg/16x16/cloud_sync_kca_query.svg"
                              << "cloud_sync_kca_query";
    QTest::newRow("2023 variant") << ":icons_svg/16x16/cloud_sync_kca_ready_2023.svg"
                                  << "cloud_sync_kca_ready_2023";
    QTest::newRow("several dots") << "/skin/icons/a.b.svg"
                                  << "a";
}

void TestIconCache::skinIconNames() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(KCAIconCache::skinIconName(path), name);
    QCOMPARE(KCAIconCache::skinIconName(path), name);
}

VDR_TEST_MAIN(TestIconCache)
#include "tst_iconcache.moc"
