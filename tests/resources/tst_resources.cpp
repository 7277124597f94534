/*
 * Checks the icons and translations of the file-state button, from their sources to what the host
 * hands out. The icon tests render SVG files and measure the drawn pixels, while the translation
 * tests parse the .ts catalogues and compare them with the button's texts, the compiled .qm files
 * and the host's translator. Most checks run once per data row, and the catalogue rows are built
 * from the catalogues themselves, so a new message is covered without a change here. The host
 * profile and installed translators are shared process state, which init() sets and cleanup()
 * clears around each run.
 */
#include "common/displayicons.h"
#include "common/testmain.h"
#include "platform/hostplatform.h"

#include <kapptranslators.h>
#include <kdrawhelper.h>
#include <kskin.h>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include <optional>

namespace {

const char ButtonContext[] = "zizuredarazar::KCAFileStateButton";
// Serves as the base name of the .ts and .qm files, as the name of the skin sub-package and as the
// plugin name given to the translator calls, so these must stay in step.
const QString Catalogue = QStringLiteral("virededurerozu");

// The texts the file-state button shows and the toast it raises.
const QStringList ButtonTexts = {
    QStringLiteral("Is Querying"),
    QStringLiteral("Connecting"),
    QStringLiteral("Not Upload"),
    QStringLiteral("Is In Conflict"),
    QStringLiteral("Connection failure"),
    QStringLiteral("NetworK Exception"),
    QStringLiteral("Access Failed"),
    QStringLiteral("Update Failed"),
    QStringLiteral("Updated"),
    QStringLiteral("%1 Update"),
    QStringLiteral("%1 months ago "),
    QStringLiteral("%1 years ago "),
    QStringLiteral("Updating"),
    QStringLiteral("To Upload"),
    QStringLiteral("Is Modified"),
    QStringLiteral("Has New Version"),
    QStringLiteral("History Version"),
    QStringLiteral("Is Collaborating"),
    QStringLiteral("Is Locked"),
    QStringLiteral("Document Offline"),
    QStringLiteral("cloudspace full"),
    QStringLiteral("Unable to connect to the server, please check the network first."),
};

const QStringList ClassicIcons = vdrtest::displayIconNames();
const QStringList Style2024Icons = {
    QStringLiteral("cloud_sync_kca_not_uploaded"),
    QStringLiteral("cloud_sync_kca_update_2024"),
};

// Each classic name yields two icons, the plain one and its "_2023" variant. The 2024 names are
// appended as they stand, since they have no such pair.
QStringList stateIconNames() {
    QStringList names;
    for (const QString& name : ClassicIcons)
        names << name << name + QLatin1String("_2023");
    return names + Style2024Icons;
}

struct OverlayIcon {
    const char* name;
    QSize size;
};
const OverlayIcon OverlayIcons[] = {
    {"cloud_sync_kca_arrow_upload", QSize(7, 19)},
    {"cloud_sync_kca_arrow_download", QSize(7, 19)},
    {"cloud_sync_kca_arrow_rotate", QSize(16, 16)},
};
// The arrow slides this far per stroke, so its strip repeats with this period.
const int ArrowStroke = 12;
// One pixel higher than the 7 rows by which the 19-pixel strip exceeds a stroke of 12.
const QSize ArrowSlot(7, 8);

QString subThemeDir() {
    return QStringLiteral(VDR_RESOURCES_DIR "/mui/default/subtheme");
}

QString skinIconFile(const QString& name) {
    return subThemeDir() + QLatin1String("/icons/") + name + QLatin1String(".svg");
}

// Points into the source tree, whereas skinIconFile() and the .qm path point into the resources
// folder of the build.
QString catalogueSource(const QString& language) {
    return QStringLiteral(VDR_SOURCE_DIR "/resources/translations/%1_%2.ts")
        .arg(Catalogue, language);
}

QImage render(const QIcon& icon, const QSize& size) {
    return icon.pixmap(size, QIcon::Normal, QIcon::Off).toImage();
}

// Counts pixels with any opacity, so faint antialiased edges count as well. The area must lie
// inside the image; an empty area gives 0.
int inkedPixels(const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

int inkedPixels(const QImage& image) {
    return inkedPixels(image, image.rect());
}

// The centre of the drawn pixels, weighted by their opacity, in pixel
// coordinates (the centre of the square is half its side).
QPointF inkCentre(const QImage& image) {
    double weight = 0;
    QPointF sum;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Opacity is the weight and the half pixel moves the position to the pixel's centre: a
            // single opaque pixel at (3, 4) gives (3.5, 4.5).
            const double alpha = qAlpha(image.pixel(x, y));
            weight += alpha;
            sum += QPointF(x + 0.5, y + 0.5) * alpha;
        }
    // A blank image has no centre; (-1, -1) lies outside any image, so a comparison with a real
    // centre fails instead of dividing by zero.
    return weight > 0 ? sum / weight : QPointF(-1, -1);
}

// The largest difference of any channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b) {
    // The loops run over the size of the first image, so the second must not be smaller. A result
    // of 0 means that the images agree in every channel of every pixel.
    int largest = 0;
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            largest =
                qMax(largest, qMax(qMax(qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q))),
                                   qMax(qAbs(qBlue(p) - qBlue(q)), qAbs(qAlpha(p) - qAlpha(q)))));
        }
    return largest;
}

// One message element of a catalogue. Plural messages fill numerusForms and leave translation
// empty; the others do the reverse.
struct TsMessage {
    QString source;
    QString translation;
    QString type; // empty when finished
    bool numerus = false;
    QStringList numerusForms;
};

// The messages of one context of a Qt Linguist catalogue.
QList<TsMessage> readCatalogue(const QString& file, const QString& context, QString* error) {
    // Walks the XML once and collects a message from its parts as they come: the context name
    // before its messages, the source before the translation. On an XML error, the messages read
    // so far are still returned. *error is written only on failure, so the caller must pass an
    // empty string to be able to test it.
    QList<TsMessage> messages;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return messages;
    }
    QXmlStreamReader xml(&in);
    QString currentContext;
    TsMessage message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringRef name = xml.name();
        if (name == QLatin1String("name")) {
            currentContext = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            // Starts from a blank message, so that plural forms or a type from the previous one do
            // not carry over.
            message = TsMessage();
            message.numerus =
                xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (name == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            // The attribute must be read before the text, because readElementText() moves the
            // reader on to the closing tag.
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            if (message.numerus) {
                // Reads the child elements one by one and stops at the closing tag of the
                // translation.
                while (xml.readNextStartElement())
                    message.numerusForms << xml.readElementText();
            } else {
                message.translation = xml.readElementText();
            }
            // The message is stored here, at its translation, so an element without a translation
            // is left out of the list.
            if (currentContext == context)
                messages << message;
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return messages;
}

// Parses the file anew on each call. A read error is only a warning, and the list is then short or
// empty; the tests notice it through the messages they fail to find.
QList<TsMessage> buttonMessages(const QString& language) {
    QString error;
    const QList<TsMessage> messages =
        readCatalogue(catalogueSource(language), QLatin1String(ButtonContext), &error);
    if (!error.isEmpty())
        qWarning("%s: %s", qPrintable(catalogueSource(language)), qPrintable(error));
    return messages;
}

// Messages that lupdate no longer finds in the code are kept for reference
// only; they are not texts of the button.
bool isCurrent(const TsMessage& message) {
    // An "unfinished" message still counts as current, so that untranslatedReason() can report it
    // rather than have it skipped.
    return message.type != QLatin1String("vanished") && message.type != QLatin1String("obsolete");
}

// Returns a copy of the first match, so the result stays valid when the list was a temporary. When
// several messages share a source text, the later ones are not looked at.
std::optional<TsMessage> find(const QList<TsMessage>& messages, const QString& source) {
    for (const TsMessage& message : messages)
        if (message.source == source)
            return message;
    return std::nullopt;
}

// Builds a comparable key from the place markers. Sorting lets a translation reorder them: "%2 of
// %1" and "%1 of %2" both give "%1,%2". Repeats are kept, so dropping one of two "%1" is noticed.
// A marker is the percent sign and one digit; a percent sign followed by anything else is ignored.
QString placeholders(const QString& text) {
    QStringList found;
    for (int i = text.indexOf(QLatin1Char('%')); i >= 0 && i + 1 < text.size();
         i = text.indexOf(QLatin1Char('%'), i + 1))
        if (text.at(i + 1).isDigit())
            found << text.mid(i, 2);
    found.sort();
    return found.join(QLatin1Char(','));
}

// Why a German message would not show translated, or empty when it does.
QString untranslatedReason(const TsMessage& message) {
    // Any type, such as "unfinished", is reported at once, before the text itself is looked at.
    if (!message.type.isEmpty())
        return QStringLiteral("its translation is %1").arg(message.type);
    // Plural and plain messages take the same path from here on: each plural form must be filled
    // in and keep the markers of the source. The list can be empty only for a plural message
    // without forms.
    const QStringList forms =
        message.numerus ? message.numerusForms : QStringList{message.translation};
    if (forms.isEmpty())
        return QStringLiteral("it has no translation");
    for (const QString& form : forms) {
        if (form.trimmed().isEmpty())
            return QStringLiteral("its translation is empty");
        if (placeholders(form) != placeholders(message.source))
            return QStringLiteral("its translation \"%1\" changes the place markers").arg(form);
    }
    return QString();
}

void functionOfThisExecutable() {}

// Gives the translator calls an address inside this executable. Installing and uninstalling must
// pass the same one, so both get it from here.
const void* ownAddress() {
    return reinterpret_cast<const void*>(&functionOfThisExecutable);
}

// Asks the application's installed translators. Qt returns the source text itself when none of
// them knows it, which is how a test can tell that a catalogue is gone.
QString translatedByHost(const QString& source) {
    return QCoreApplication::translate(ButtonContext, source.toUtf8().constData());
}

} // namespace

// Each private slot is a test, and a slot with the suffix _data supplies the rows for the test of
// the same name. Qt Test runs the _data slot before init(), so the rows depend on compile-time
// paths and not on the host profile.
class TestResources : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stateIconRendersFromResources_data();
    void stateIconRendersFromResources();
    void skinHoldsEveryIcon_data();
    void skinHoldsEveryIcon();
    void overlayIconHasItsSize_data();
    void overlayIconHasItsSize();
    void arrowStripLoopsAndAlwaysShowsAnArrow_data();
    void arrowStripLoopsAndAlwaysShowsAnArrow();
    void rotatingSymbolTurnsAboutItsCentre();

    void germanCatalogueTranslatesButtonText_data();
    void germanCatalogueTranslatesButtonText();
    void textsTranslatedInCodeAreInGermanCatalogue();
    void compiledCatalogueMatchesSource_data();
    void compiledCatalogueMatchesSource();
    void hostInstallsCatalogueForLocale_data();
    void hostInstallsCatalogueForLocale();
};

// Runs before each row. The resources folder is set after the empty profile, so that it applies on
// top of it.
void TestResources::init() {
    hostplatform::setProfile(QJsonObject());
    hostplatform::setValue(QStringLiteral("dirs.resources"), QStringLiteral(VDR_RESOURCES_DIR));
}

// A failed check leaves its test at once and skips the rest of it, including an uninstall. Doing
// it here as well keeps a German or English catalogue from leaking into the next test.
void TestResources::cleanup() {
    krt::KAppTranslators::uninstallPluginTranslation(Catalogue, ownAddress());
}

// A path that starts with a colon names a file in the Qt resources compiled into the program, not
// one on disk.
void TestResources::stateIconRendersFromResources_data() {
    QTest::addColumn<QString>("path");
    for (const QString& name : stateIconNames())
        QTest::newRow(qPrintable(name)) << QStringLiteral(":icons_svg/16x16/%1.svg").arg(name);
}

// Each icon the button may show is 16 by 16 artwork that the SVG icon engine
// scales: at 32 pixels it is drawn anew, not blown up from 16.
void TestResources::stateIconRendersFromResources() {
    QFETCH(QString, path);
    QVERIFY2(QFile::exists(path), qPrintable(path));
    const QSvgRenderer renderer(path);
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 16, 16));

    const QIcon icon(path);
    for (int side : {16, 32}) {
        const QImage image = render(icon, QSize(side, side));
        // QIcon may return a smaller pixmap than asked for when its engine cannot scale up, so
        // this fails if the icon is treated as a fixed 16-pixel bitmap.
        QCOMPARE(image.size(), QSize(side, side));
        // A glyph, not a speck: at least an eighth of the square is drawn.
        QVERIFY2(
            inkedPixels(image) >= side * side / 8,
            qPrintable(QStringLiteral("%1 px: %2 pixels drawn").arg(side).arg(inkedPixels(image))));
    }
}

// Covers the state icons and the overlays alike, since both are looked up by name in the skin.
void TestResources::skinHoldsEveryIcon_data() {
    QTest::addColumn<QString>("name");
    for (const QString& name : stateIconNames())
        QTest::newRow(qPrintable(name)) << name;
    for (const OverlayIcon& overlay : OverlayIcons)
        QTest::newRow(overlay.name) << QString::fromLatin1(overlay.name);
}

// The sub-package in the build tree, registered as the module registers it,
// answers the skin look-up for every icon by its base name.
void TestResources::skinHoldsEveryIcon() {
    QFETCH(QString, name);
    // Checked first so that a missing file is reported with its path, not as a failed look-up.
    QVERIFY2(QFileInfo(skinIconFile(name)).isFile(), qPrintable(skinIconFile(name)));

    KSkin skin(nullptr);
    QVERIFY(skin.addSubPackage(Catalogue, subThemeDir(), QString()));
    // Declared after the skin and therefore destroyed before it, so the scope does not outlive the
    // skin it points to.
    const KDrawHelper::UpdateDrawHlpSkinScope scope(&skin);
    const QIcon icon = KDrawHelper::loadIcon(name, nullptr, -1);
    QVERIFY(!icon.isNull());
    // Rendered at the artwork's own size, since the arrows are 7 by 19 and not square. A non-null
    // icon can still draw nothing, hence the pixel count.
    QVERIFY(inkedPixels(render(icon, QSvgRenderer(skinIconFile(name)).defaultSize())) > 0);
}

void TestResources::overlayIconHasItsSize_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    for (const OverlayIcon& overlay : OverlayIcons)
        QTest::newRow(overlay.name) << QString::fromLatin1(overlay.name) << overlay.size;
}

void TestResources::overlayIconHasItsSize() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QSvgRenderer renderer(skinIconFile(name));
    QVERIFY(renderer.isValid());
    // With default size and view box equal, one unit of the drawing is one pixel at 1x, which is
    // what lets strokes and slots be given in whole pixels.
    QCOMPARE(renderer.defaultSize(), size);
    QCOMPARE(renderer.viewBoxF(), QRectF(QPointF(), QSizeF(size)));
}

void TestResources::arrowStripLoopsAndAlwaysShowsAnArrow_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("scale");
    // Gives four rows, such as "cloud_sync_kca_arrow_upload@2x". At double scale, artwork that
    // merely looks periodic at 1x can show a difference.
    for (const char* name : {"cloud_sync_kca_arrow_upload", "cloud_sync_kca_arrow_download"})
        for (int scale : {1, 2})
            QTest::addRow("%s@%dx", name, scale) << QString::fromLatin1(name) << scale;
}

// The overlay slides the strip through an 8-pixel slot, from offset 1 to -11
// or back, then jumps to the other end: the jump must not show, and no step of
// a stroke may leave the slot empty.
void TestResources::arrowStripLoopsAndAlwaysShowsAnArrow() {
    QFETCH(QString, name);
    QFETCH(int, scale);
    const QSize size = QSize(7, 19) * scale;
    QImage strip(size, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    // Without a target rectangle the SVG fills the whole image, so at scale 2 the 7 by 19 strip is
    // drawn at 14 by 38.
    QSvgRenderer(skinIconFile(name)).render(&painter);
    painter.end();

    const int period = ArrowStroke * scale;
    // Head and tail are the parts one period apart that both lie within the strip. At 1x these are
    // rows 0 to 6 and rows 12 to 18; at 2x, rows 0 to 13 and rows 24 to 37. They must match
    // exactly.
    const QImage head = strip.copy(0, 0, size.width(), size.height() - period);
    const QImage tail = strip.copy(0, period, size.width(), size.height() - period);
    QCOMPARE(largestDifference(head, tail), 0);

    const QSize slot = ArrowSlot * scale;
    // Moving the strip by an offset is the same as moving the slot the other way over a fixed
    // strip. Offset -11 shows rows 11 to 18; offset 1 would start at row -1, so the intersection
    // leaves rows 0 to 6 and keeps the pixel count inside the image.
    for (int offset = -11; offset <= 1; ++offset) {
        const QRect visible = QRect(QPoint(0, -offset * scale), slot).intersected(strip.rect());
        QVERIFY2(inkedPixels(strip, visible) > 0,
                 qPrintable(QStringLiteral("offset %1").arg(offset)));
    }
}

// Turned about the centre of its square, as the overlay turns it, a symbol
// whose weight lies elsewhere would wobble.
void TestResources::rotatingSymbolTurnsAboutItsCentre() {
    const QImage symbol =
        render(QIcon(skinIconFile(QStringLiteral("cloud_sync_kca_arrow_rotate"))), QSize(32, 32));
    // The middle of a 32-pixel square is 16.0. The tolerance of a quarter pixel at this size is an
    // eighth of a pixel at 16. A blank symbol yields (-1, -1) and fails too.
    const QPointF centre = inkCentre(symbol);
    QVERIFY2(qAbs(centre.x() - 16.0) < 0.25 && qAbs(centre.y() - 16.0) < 0.25,
             qPrintable(QStringLiteral("weight at (%1, %2)").arg(centre.x()).arg(centre.y())));
}

void TestResources::germanCatalogueTranslatesButtonText_data() {
    QTest::addColumn<QString>("source");
    // Starts with the fixed list, so a text that has vanished from the catalogue still gets a row
    // and fails there. Texts known only to the catalogue are added once each.
    QStringList sources = ButtonTexts;
    for (const TsMessage& message : buttonMessages(QStringLiteral("de")))
        if (isCurrent(message) && !sources.contains(message.source))
            sources << message.source;
    for (const QString& source : qAsConst(sources))
        QTest::newRow(qPrintable(source)) << source;
}

// Every text the button shows, and every other current text of its context,
// has a finished German translation that keeps its place markers, and the
// English catalogue lists it too.
void TestResources::germanCatalogueTranslatesButtonText() {
    QFETCH(QString, source);
    const std::optional<TsMessage> message = find(buttonMessages(QStringLiteral("de")), source);
    QVERIFY2(message, "missing from the German catalogue");
    // A vanished or obsolete entry is found by its source text like any other, so finding it is
    // not enough.
    QVERIFY2(isCurrent(*message), qPrintable(QStringLiteral("marked %1").arg(message->type)));
    const QString reason = untranslatedReason(*message);
    QVERIFY2(reason.isEmpty(), qPrintable(reason));
    QVERIFY2(find(buttonMessages(QStringLiteral("en")), source),
             "missing from the English catalogue");
}

// Extracts the button's texts from the code as lupdate does and checks each
// against the German catalogue, so that a new text in the code fails here even
// before anybody refreshes the catalogue.
void TestResources::textsTranslatedInCodeAreInGermanCatalogue() {
    // The directory and the extracted catalogue are removed when the test ends. As the target file
    // is new, it holds just what lupdate finds in the code, with no entries left from earlier
    // runs.
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString extracted = work.filePath(QStringLiteral("extracted.ts"));
    QStringList arguments;
    for (const char* folder : {"button", "frame", "actions"})
        arguments << QStringLiteral(VDR_SOURCE_DIR "/%1").arg(QLatin1String(folder));
    arguments << QStringLiteral("-silent") << QStringLiteral("-ts") << extracted;
    QProcess lupdate;
    lupdate.start(QStringLiteral(VDR_LUPDATE), arguments);
    // Also fails when lupdate could not be started; errorString() then tells the reason. The limit
    // is 60 seconds.
    QVERIFY2(lupdate.waitForFinished(60000), qPrintable(lupdate.errorString()));
    // Comes before the exit code, which has a meaning only after a normal exit.
    QCOMPARE(lupdate.exitStatus(), QProcess::NormalExit);
    QVERIFY2(lupdate.exitCode() == 0, lupdate.readAllStandardError().constData());
    QVERIFY(QFileInfo(extracted).isFile());

    QString error;
    const QList<TsMessage> inCode = readCatalogue(extracted, QLatin1String(ButtonContext), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QList<TsMessage> german = buttonMessages(QStringLiteral("de"));
    // Gathers all failing texts first, so that one run names them all rather than stopping at the
    // first.
    QStringList untranslated;
    for (const TsMessage& text : inCode) {
        const std::optional<TsMessage> message = find(german, text.source);
        // The order matters: the later conditions dereference the message and must not run when it
        // was not found.
        if (!message || !isCurrent(*message) || !untranslatedReason(*message).isEmpty())
            untranslated << text.source;
    }
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QLatin1String(" | "))));
}

void TestResources::compiledCatalogueMatchesSource_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("translation");
    for (const QString& language : {QStringLiteral("de"), QStringLiteral("en")})
        for (const TsMessage& message : buttonMessages(language))
            if (isCurrent(message) && message.type.isEmpty() && !message.numerus)
                QTest::addRow("%s: %s", qPrintable(language), qPrintable(message.source))
                    << language << message.source << message.translation;
}

// The .qm files in the build tree are compiled from the current catalogues.
void TestResources::compiledCatalogueMatchesSource() {
    QFETCH(QString, language);
    QFETCH(QString, source);
    QFETCH(QString, translation);
    // The translator is asked directly and not installed, so this checks the .qm file alone,
    // without the host's part in loading it.
    QTranslator translator;
    const QString file =
        QStringLiteral(VDR_RESOURCES_DIR "/translations/%1_%2.qm").arg(Catalogue, language);
    QVERIFY2(translator.load(file), qPrintable(file));
    QCOMPARE(translator.translate(ButtonContext, source.toUtf8().constData()), translation);
}

// Pairs the locale set in the host with the catalogue expected to answer. A regional locale has to
// end up at the catalogue of its plain language.
void TestResources::hostInstallsCatalogueForLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::newRow("de_DE falls back to de") << QStringLiteral("de_DE") << QStringLiteral("de");
    QTest::newRow("de") << QStringLiteral("de") << QStringLiteral("de");
    QTest::newRow("en_US falls back to en") << QStringLiteral("en_US") << QStringLiteral("en");
}

// Installed by the host from the module's resources folder, the catalogue
// translates the button's texts, and removing it restores the source texts.
void TestResources::hostInstallsCatalogueForLocale() {
    QFETCH(QString, locale);
    QFETCH(QString, language);
    const QString source = QStringLiteral("Is Querying");
    const std::optional<TsMessage> message = find(buttonMessages(language), source);
    QVERIFY(message);

    // The locale must be in place before the install, which is given no language of its own.
    hostplatform::setValue(QStringLiteral("locale"), locale);
    krt::KAppTranslators::installPluginTranslation(Catalogue, {Catalogue}, ownAddress());
    // The expected text comes from the .ts source, so this covers the whole way from catalogue
    // through the compiled file to the host's translator.
    QCOMPARE(translatedByHost(source), message->translation);

    krt::KAppTranslators::uninstallPluginTranslation(Catalogue, ownAddress());
    QCOMPARE(translatedByHost(source), source);
}

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included at the
// end, after the declaration.
VDR_TEST_MAIN(TestResources)
#include "tst_resources.moc"
