/*
 * Checks how KDrawHelper finds, keeps and renders skin icons, using 16x16 one-colour artwork
 * written to a temporary directory. Before each test the host profile is cleared, new packages are
 * written and the application's skin gets a dark green "shared" icon; that registration is taken
 * away afterwards. The tests fill skins of their own, bind them with UpdateDrawHlpSkinScope and
 * load icons by name, so the answer depends on which scopes are alive at that moment. Colours tell
 * which file was used, while cache keys tell whether an icon or pixmap was reused or made anew.
 */
#include "common/testmain.h"
#include "platform/hostplatform.h"

#include <kappskin.h>
#include <kdrawhelper.h>
#include <kskin.h>

#include <QPainter>
#include <QTemporaryDir>

namespace {

// Sub-package folders whose icons are single-colour squares, so that the
// colour of a loaded icon tells which file it came from.
class SubPackages {
public:
    // Only builds the path. The folder itself appears when the first icon is added to the package.
    QString dir(const QString& package) const { return m_root.filePath(package); }

    // QVERIFY in a helper returns from the helper alone: after a failed open the failure is
    // recorded, but the calling test runs on.
    void addSvg(const QString& package, const QString& name, const QColor& colour) {
        // The file is flushed and closed when this object goes out of scope, so the SVG is
        // complete on disk once the method returns.
        QFile file(iconPath(package, name, QStringLiteral("svg")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" "
                           "height=\"16\"><rect width=\"16\" height=\"16\" fill=\"%1\"/></svg>")
                .arg(colour.name())
                .toUtf8());
    }
    void addPng(const QString& package, const QString& name, const QColor& colour) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(colour);
        QVERIFY(image.save(iconPath(package, name, QStringLiteral("png"))));
    }

private:
    // Creates the icons folder as a side effect. mkpath also succeeds on an existing folder, so a
    // package can take several icons; if it fails, the open or save that follows reports it.
    QString iconPath(const QString& package, const QString& name, const QString& suffix) const {
        QDir().mkpath(dir(package) + QStringLiteral("/icons"));
        return QStringLiteral("%1/icons/%2.%3").arg(dir(package), name, suffix);
    }

    // Deletes the directory with all packages when destroyed, so skins must not be expected to
    // find new icons there after that.
    QTemporaryDir m_root;
};

// Samples one pixel well inside the square. A null icon yields a null pixmap and image, which
// becomes an invalid QColor; lookUp relies on that to compare absent icons with the same check as
// found ones.
QColor colourOf(const QIcon& icon) {
    const QImage image = icon.pixmap(QSize(16, 16)).toImage();
    return image.isNull() ? QColor() : image.pixelColor(8, 8);
}

// Gives null when the application has no skin, as happens while "application.skin" is false.
// Callers have to check before using it.
KSkin* applicationSkin() {
    KAppSkin* appSkin = KApplication::hostInstance()->skin();
    return appSkin ? appSkin->liteSkin() : nullptr;
}

} // namespace

class TestDrawHelper : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Must come before the skin is used: an earlier test may have left "application.skin"
        // false or "dpiScale" at 2, and with the first of these there would be no skin to register
        // with.
        hostplatform::setProfile(QJsonObject());
        // Replacing the object also deletes the previous test's directory.
        m_packages.reset(new SubPackages);
        m_packages->addPng(QStringLiteral("app"), QStringLiteral("shared"), Qt::darkGreen);
        m_packages->addPng(QStringLiteral("outer"), QStringLiteral("shared"), Qt::darkBlue);
        m_packages->addPng(QStringLiteral("inner"), QStringLiteral("shared"), Qt::darkRed);
        QVERIFY(applicationSkin());
        applicationSkin()->addSubPackage(QStringLiteral("test"),
                                         m_packages->dir(QStringLiteral("app")), {});
    }
    void cleanup() {
        // The skin is null here after applicationSkinWithoutScope, which switches it off and
        // leaves it so.
        if (applicationSkin())
            applicationSkin()->removeSubPackage(QStringLiteral("test"));
    }

    void lookUp_data();
    void lookUp();
    void applicationSkinWithoutScope();
    void scopesNest();
    void boundSkinDestroyedInScope();
    void iconsAreKeptUntilTheSkinOrTheScaleChanges();
    void renderingsFollowSizeRatioAndMode();

private:
    QScopedPointer<SubPackages> m_packages;
};

// An invalid QColor in the expected column means that no icon may be found. The names refer to
// files that lookUp writes for every row.
void TestDrawHelper::lookUp_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("svg before png in one package") << "both" << QColor(Qt::blue);
    QTest::newRow("newest registration first") << "everywhere" << QColor(Qt::red);
    QTest::newRow("older package when the newer lacks it") << "old only" << QColor(Qt::green);
    QTest::newRow("png alone") << "png only" << QColor(Qt::yellow);
    QTest::newRow("absent: null icon") << "nowhere" << QColor();
    QTest::newRow("empty name: null icon") << "" << QColor();
}

// The two packages overlap on purpose. "everywhere" is a cyan SVG in "old" and a red PNG in "new",
// and red is expected: the registration order outranks the preference for SVG, which decides only
// within one package, as "both" shows with blue over magenta.
void TestDrawHelper::lookUp() {
    QFETCH(QString, name);
    QFETCH(QColor, expected);

    m_packages->addSvg(QStringLiteral("old"), QStringLiteral("both"), Qt::blue);
    m_packages->addPng(QStringLiteral("old"), QStringLiteral("both"), Qt::magenta);
    m_packages->addSvg(QStringLiteral("old"), QStringLiteral("everywhere"), Qt::cyan);
    m_packages->addPng(QStringLiteral("new"), QStringLiteral("everywhere"), Qt::red);
    m_packages->addSvg(QStringLiteral("old"), QStringLiteral("old only"), Qt::green);
    m_packages->addPng(QStringLiteral("new"), QStringLiteral("png only"), Qt::yellow);
    KSkin skin(nullptr);
    skin.addSubPackage(QStringLiteral("old"), m_packages->dir(QStringLiteral("old")), {});
    skin.addSubPackage(QStringLiteral("new"), m_packages->dir(QStringLiteral("new")), {});
    // Declared after the skin and so destroyed before it, which means the binding ends while the
    // skin still exists.
    KDrawHelper::UpdateDrawHlpSkinScope scope(&skin);

    const QIcon icon = KDrawHelper::loadIcon(name, nullptr, -1);
    QCOMPARE(icon.isNull(), !expected.isValid());
    QCOMPARE(colourOf(icon), expected);
    // A found icon, SVG or PNG, tells its artwork's size.
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    QCOMPARE(sizes, expected.isValid() ? QList<QSize>{QSize(16, 16)} : QList<QSize>());
}

// With no scope alive, the current skin is the application's, and its "shared" icon is dark green
// from init.
void TestDrawHelper::applicationSkinWithoutScope() {
    QCOMPARE(KDrawHelper::currentSkin(), applicationSkin());
    QCOMPARE(colourOf(KDrawHelper::loadIcon(QStringLiteral("shared"), nullptr, -1)),
             QColor(Qt::darkGreen));

    // The change takes effect at once, without a restart. No other skin steps in, so the current
    // skin and the icon that was just found both become null.
    hostplatform::setValue(QStringLiteral("application.skin"), false);
    QVERIFY(!applicationSkin());
    QVERIFY(!KDrawHelper::currentSkin());
    QVERIFY(KDrawHelper::loadIcon(QStringLiteral("shared"), nullptr, -1).isNull());
}

// All three skins offer an icon named "shared": dark red in the inner, dark blue in the outer and
// dark green in the application's. The colour thus confirms that lookups really use the skin that
// currentSkin() reports, both inside a nested scope and after it ends.
void TestDrawHelper::scopesNest() {
    KSkin outer(nullptr);
    outer.addSubPackage(QStringLiteral("outer"), m_packages->dir(QStringLiteral("outer")), {});
    KSkin inner(nullptr);
    inner.addSubPackage(QStringLiteral("inner"), m_packages->dir(QStringLiteral("inner")), {});
    {
        KDrawHelper::UpdateDrawHlpSkinScope outerScope(&outer);
        {
            KDrawHelper::UpdateDrawHlpSkinScope innerScope(&inner);
            QCOMPARE(KDrawHelper::currentSkin(), &inner);
            QCOMPARE(colourOf(KDrawHelper::loadIcon(QStringLiteral("shared"), nullptr, -1)),
                     QColor(Qt::darkRed));
        }
        QCOMPARE(KDrawHelper::currentSkin(), &outer);
        QCOMPARE(colourOf(KDrawHelper::loadIcon(QStringLiteral("shared"), nullptr, -1)),
                 QColor(Qt::darkBlue));
    }
    QCOMPARE(KDrawHelper::currentSkin(), applicationSkin());
}

// The outer skin is deleted while its own scope is still alive and the inner scope has it as the
// one to go back to. Leaving the inner block must therefore not bring back a dangling pointer, and
// the outer scope later ends without its skin.
void TestDrawHelper::boundSkinDestroyedInScope() {
    auto* outer = new KSkin(nullptr);
    KDrawHelper::UpdateDrawHlpSkinScope outerScope(outer);
    {
        KSkin inner(nullptr);
        KDrawHelper::UpdateDrawHlpSkinScope innerScope(&inner);
        delete outer;
        QCOMPARE(KDrawHelper::currentSkin(), &inner);
    }
    // The skin the inner scope would restore is gone: the application's serves.
    QCOMPARE(KDrawHelper::currentSkin(), applicationSkin());
    QCOMPARE(colourOf(KDrawHelper::loadIcon(QStringLiteral("shared"), nullptr, -1)),
             QColor(Qt::darkGreen));
}

// A skin icon is looked for and parsed once: the same icon comes back until
// the skin's packages or the scale change, and then the new truth is seen.
void TestDrawHelper::iconsAreKeptUntilTheSkinOrTheScaleChanges() {
    m_packages->addSvg(QStringLiteral("first"), QStringLiteral("kept"), Qt::blue);
    m_packages->addSvg(QStringLiteral("second"), QStringLiteral("kept"), Qt::red);
    KSkin skin(nullptr);
    skin.addSubPackage(QStringLiteral("first"), m_packages->dir(QStringLiteral("first")), {});
    KDrawHelper::UpdateDrawHlpSkinScope scope(&skin);

    const QIcon icon = KDrawHelper::loadIcon(QStringLiteral("kept"), nullptr, -1);
    QCOMPARE(colourOf(icon), QColor(Qt::blue));
    // Equal cache keys mean the very same icon came back; an icon parsed again from the same file
    // would have the right colour but another key.
    QCOMPARE(KDrawHelper::loadIcon(QStringLiteral("kept"), nullptr, -1).cacheKey(),
             icon.cacheKey());
    // Asking before the icon exists matters: if the miss were remembered for good, the lookup
    // after registering "third" would still fail.
    QVERIFY(KDrawHelper::loadIcon(QStringLiteral("later"), nullptr, -1).isNull());

    // The newer package wins, so "kept" turns from blue to red, and removing it turns the icon
    // blue again. Both adding and removing must drop what was kept.
    skin.addSubPackage(QStringLiteral("second"), m_packages->dir(QStringLiteral("second")), {});
    QCOMPARE(colourOf(KDrawHelper::loadIcon(QStringLiteral("kept"), nullptr, -1)), QColor(Qt::red));
    skin.removeSubPackage(QStringLiteral("second"));
    QCOMPARE(colourOf(KDrawHelper::loadIcon(QStringLiteral("kept"), nullptr, -1)),
             QColor(Qt::blue));

    // A package registered later brings an icon that was missing before.
    m_packages->addSvg(QStringLiteral("third"), QStringLiteral("later"), Qt::green);
    skin.addSubPackage(QStringLiteral("third"), m_packages->dir(QStringLiteral("third")), {});
    QCOMPARE(colourOf(KDrawHelper::loadIcon(QStringLiteral("later"), nullptr, -1)),
             QColor(Qt::green));

    // Taken afresh because the package changes above may already have replaced the first icon;
    // only the scale change lies between this key and the next.
    const qint64 beforeScale =
        KDrawHelper::loadIcon(QStringLiteral("kept"), nullptr, -1).cacheKey();
    hostplatform::setValue(QStringLiteral("dpiScale"), 2.0);
    const QIcon rescaled = KDrawHelper::loadIcon(QStringLiteral("kept"), nullptr, -1);
    QVERIFY(rescaled.cacheKey() != beforeScale);
    QCOMPARE(colourOf(rescaled), QColor(Qt::blue));
}

// Each rendering is made once per size, device pixel ratio and mode, and
// painting at a ratio uses the artwork's pixels at that ratio, not a scaled-up
// 1x picture.
void TestDrawHelper::renderingsFollowSizeRatioAndMode() {
    m_packages->addSvg(QStringLiteral("art"), QStringLiteral("art"), Qt::blue);
    KSkin skin(nullptr);
    skin.addSubPackage(QStringLiteral("art"), m_packages->dir(QStringLiteral("art")), {});
    KDrawHelper::UpdateDrawHlpSkinScope scope(&skin);
    const QIcon icon = KDrawHelper::loadIcon(QStringLiteral("art"), nullptr, -1);

    const QPixmap small = icon.pixmap(QSize(16, 16));
    // The same key for a repeated request shows that the second pixmap was not rendered again.
    QCOMPARE(icon.pixmap(QSize(16, 16)).cacheKey(), small.cacheKey());
    const QPixmap large = icon.pixmap(QSize(32, 32));
    QCOMPARE(large.size(), QSize(32, 32));
    QVERIFY(large.cacheKey() != small.cacheKey());
    // The disabled rendering is kept apart from the normal one of the same size, and its centre
    // must no longer be plain blue.
    const QPixmap disabled = icon.pixmap(QSize(16, 16), QIcon::Disabled);
    QVERIFY(disabled.cacheKey() != small.cacheKey());
    QCOMPARE(icon.pixmap(QSize(16, 16), QIcon::Disabled).cacheKey(), disabled.cacheKey());
    QVERIFY(disabled.toImage().pixelColor(8, 8) != QColor(Qt::blue));

    for (const qreal ratio : {1.0, 2.0}) {
        // The canvas covers 16x16 logical units at either ratio: 16x16 pixels at 1 and 32x32 at 2.
        QImage canvas(QSize(16, 16) * ratio, QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(ratio);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        icon.paint(&painter, QRect(0, 0, 16, 16));
        painter.end();
        // The last device pixel is 15 at ratio 1 and 31 at ratio 2. Pure blue in both opposite
        // corners means the artwork fills the whole canvas; a picture that was too small or
        // blurred at its edges would leave transparent or mixed pixels there.
        const int last = int(16 * ratio) - 1;
        QCOMPARE(canvas.pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(canvas.pixelColor(last, last), QColor(Qt::blue));
    }
}

VDR_TEST_MAIN(TestDrawHelper)
#include "tst_drawhelper.moc"
