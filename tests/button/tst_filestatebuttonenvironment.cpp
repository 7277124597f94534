// The button while the host's world changes under it: language, locale, time
// zone, skin packages, scale, font, style, palette and direction. A shown
// button must look as one made now for its file, and its place in the focus
// chain must leave the host's own order as it was.

#include "buttonfixture.h"
#include "common/displayicons.h"
#include "common/testmain.h"

#include "button/kcaupdatetimerefresher.h"
#include "frame/kcauihandler.h"
#include "host/kapplication.h"
#include "host/kappskin.h"
#include "host/kdrawhelper.h"
#include "host/kskin.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>

#include <memory>
#include <time.h>

using namespace zizuredarazar;
using namespace vdrtest;

namespace {

// The clock the update-time texts read, in the zone in force at each read.
qint64 pinnedMSecs = 0;
// Without a time spec, fromMSecsSinceEpoch() gives local time, so after setZone() the same pinned
// instant reads as another hour, and near midnight as another day.
QDateTime pinnedClock() {
    return QDateTime::fromMSecsSinceEpoch(pinnedMSecs);
}

// The refresher's wake after the system clock was set back: every watched
// time is worded again, in the zone in force now.
void refresherWakesAfterClockSetBack() {
    // The clock goes back two seconds for the wake alone. It is put right again before returning,
    // so that a fresh button made for comparison afterwards reads the same "now" as every other
    // step of the test.
    pinnedMSecs -= 2000;
    KCAUpdateTimeRefresher::instance()->fireForTesting();
    pinnedMSecs += 2000;
}
// Given in UTC so that the instant does not depend on the zone of the machine running the tests.
// It is 17:30 on the same day in IST-5:30, but already midnight of 15 July in NZST-12.
const QDateTime NoonUtc(QDate(2026, 7, 14), QTime(12, 0), Qt::UTC);

// Seconds since the epoch carry no zone, so one item can be pushed again unchanged after
// setZone(). An hour before NoonUtc, for example, becomes "1784026800".
QString secondsOf(const QDateTime& t) {
    return QString::number(t.toSecsSinceEpoch());
}

// The C library keeps what it last read from TZ, so tzset() has to follow the new value. In this
// notation the sign counts westward: "IST-5:30" is five and a half hours ahead of UTC. cleanup()
// puts the old zone back.
void setZone(const QByteArray& zone) {
    qputenv("TZ", zone);
    tzset();
}

// Gives null when the host application or its skin is missing, so skinPackageIconsAreShown()
// checks the result before it adds a package.
KSkin* liteSkin() {
    KApplication* app = KApplication::hostInstance();
    KAppSkin* appSkin = app ? app->skin() : nullptr;
    return appSkin ? appSkin->liteSkin() : nullptr;
}

// Everything a user sees or hears of a button.
struct Face {
    QString text;
    // Kept as pixels, because two QIcon objects have no comparison that tells whether they paint
    // the same.
    QImage icon;
    QSize iconSize;
    // The maximum width the button sets for itself, not the width it was laid out with: a fresh
    // button stands in no layout, so the laid-out widths would say nothing.
    int width = 0;
    int style = 0;
    QString toolTip;
    // Stays empty when the button has no accessible interface.
    QString name;
    QString description;
};

// Takes a copy of the visible state, so a face outlives its button. freshFace() relies on this, as
// its button is gone when it returns.
Face faceOf(KCAFileStateButton* b) {
    Face f;
    f.text = b->text();
    // A button without an icon is grabbed whole, text and background included. That picture
    // depends on the widget's size, which is why freshFace() resizes its button to the live one
    // before coming here.
    const QPixmap picture =
        b->icon().isNull() ? b->grab() : b->icon().pixmap(b->iconSize()); // the painted fallback
    // QImage counts images of different formats as unequal, so both sides are brought to one
    // format and only size and pixels can differ.
    f.icon = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    f.iconSize = b->iconSize();
    f.width = b->maximumWidth();
    f.style = int(b->toolButtonStyle());
    f.toolTip = b->toolTip();
    // The name is asked of the accessible interface, as a screen reader would get it, and not read
    // from a property, so a name derived from other parts of the button is seen as well.
    if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(b))
        f.name = accessible->text(QAccessible::Name);
    f.description = b->accessibleDescription();
    return f;
}

// The fields in which two faces differ, with both values; empty when equal.
QString differences(const Face& live, const Face& fresh) {
    // Every field is compared even after a first difference, so one failure message shows all that
    // went stale. Widths of 90 and 96 alone give: width: live "90", fresh "96".
    QStringList out;
    auto differ = [&out](const char* what, const QString& a, const QString& b) {
        if (a != b)
            out << QStringLiteral("%1: live \"%2\", fresh \"%3\"").arg(QLatin1String(what), a, b);
    };
    differ("text", live.text, fresh.text);
    differ("icon size",
           QStringLiteral("%1x%2").arg(live.iconSize.width()).arg(live.iconSize.height()),
           QStringLiteral("%1x%2").arg(fresh.iconSize.width()).arg(fresh.iconSize.height()));
    // Pixels cannot be put into a message usefully, so for the picture just the fact is reported.
    if (live.icon != fresh.icon)
        out << QStringLiteral("icon pixels differ");
    differ("width", QString::number(live.width), QString::number(fresh.width));
    differ("tool-button style", QString::number(live.style), QString::number(fresh.style));
    differ("tool tip", live.toolTip, fresh.toolTip);
    differ("accessible name", live.name, fresh.name);
    differ("description", live.description, fresh.description);
    return out.join(QStringLiteral("; "));
}

// One push as a button received it. State and item stay together so that a fresh button can be
// given exactly what the live one was given.
struct Pushed {
    KCAStateInfo state;
    KCAStateRelatedItemInfo item;
};

// Speaks to the button's own related item directly, so just this button hears of the state; other
// buttons for the same file must be pushed one by one, as pushFile() does further down.
void push(KCAFileStateButton* b, const Pushed& p) {
    b->stateRelatedItem()->notifyStateChanged(p.state, p.item, QJsonObject());
}

// A button made now beside `live`, in the same parent, given the same state.
Face freshFace(KCAFileStateButton* live, const Pushed* pushed) {
    // The shared parent gives the new button the same inherited font, palette and direction as the
    // live one. The pointer deletes it on return, so no second button stays behind in the window.
    std::unique_ptr<KCAFileStateButton> fresh(new KCAFileStateButton(live->parentWidget(), 1));
    // Shown before the push, the order in which the live buttons got theirs from shownButton() and
    // push().
    fresh->show();
    // A null `pushed` leaves the button in the look it has before any state has come.
    if (pushed)
        push(fresh.get(), *pushed);
    fresh->resize(live->size());
    return faceOf(fresh.get());
}

// A skin package of the host that gives every state icon of the module
// another picture.
class HostSkinPackage {
public:
    // Writes one file per icon name, all with the same red square, so under this package two
    // states differ in text but not in picture. The files are on disk before path() can be handed
    // to the skin.
    HostSkinPackage() {
        QDir(dir.path()).mkpath(QStringLiteral("icons"));
        const QStringList names = displayIconNames();
        for (const QString& name : names) {
            QFile file(dir.filePath(QStringLiteral("icons/%1.svg").arg(name)));
            if (file.open(QIODevice::WriteOnly))
                file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
                           "<rect x=\"2\" y=\"2\" width=\"12\" height=\"12\" fill=\"#c00000\"/>"
                           "</svg>");
        }
    }
    QString path() const { return dir.path(); }

private:
    // Deletes the folder when the package object goes, so the object has to live as long as the
    // skin has the path registered.
    QTemporaryDir dir;
};

// The key under which the package is added and later removed; both calls must use the same one.
const QString HostPackageName = QStringLiteral("hostskin");

} // namespace

// Lets KCAStateInfo be a column of the data tables and be read by QFETCH. It has to stand at
// global scope and before the first such use.
Q_DECLARE_METATYPE(KCAStateInfo)

class TestFileStateButtonEnvironment : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void languageChangeIsShownAtOnce_data();
    void languageChangeIsShownAtOnce();
    void zoneInForceIsUsed_data();
    void zoneInForceIsUsed();
    void skinPackageIconsAreShown_data();
    void skinPackageIconsAreShown();
    void scaleInForceIsUsedAtNextPush_data();
    void scaleInForceIsUsedAtNextPush();
    void descriptionTimeLineFollowsItsWording();
    void tabPlaceKeepsTheHostOrder_data();
    void tabPlaceKeepsTheHostOrder();
    void liveButtonsEqualFreshOnes();

private:
    KCAFileStateButton* shownButton(QWidget** windowOut = nullptr);

    // The windows made by a test. The test object owns them and cleanup() deletes them, and with
    // them the buttons, which are their children.
    QList<QWidget*> windows;
    QByteArray zoneBefore;
    // Tells a TZ that was set to an empty value from one that was not set at all, which
    // `zoneBefore` alone cannot.
    bool hadZone = false;
};

// Puts back what an earlier test may have changed: the scale, the locale setting and the pinned
// instant. A failed check here keeps the test function from running.
void TestFileStateButtonEnvironment::init() {
    hadZone = qEnvironmentVariableIsSet("TZ");
    zoneBefore = qgetenv("TZ");
    hostplatform::setProfile(QJsonObject{{QStringLiteral("dpiScale"), 1.0}});
    hostplatform::setValue(QStringLiteral("dirs.resources"), QStringLiteral(VDR_RESOURCES_DIR));
    // Set before the handler's init(), the same order the language switches in this class keep.
    hostplatform::setValue(QStringLiteral("locale"), QStringLiteral("en_US"));
    applySwitches(Switches());
    KCAUiHandler::instance()->setPanelControl(nullptr);
    QVERIFY(KCAUiHandler::instance()->init());
    pinnedMSecs = NoonUtc.toMSecsSinceEpoch();
    KCAUpdateTimeRefresher::setClockForTesting(pinnedClock);
}

// The windows go first, so their buttons are destroyed while the handler is still initialised and
// the pinned clock is still in place.
void TestFileStateButtonEnvironment::cleanup() {
    qDeleteAll(windows);
    windows.clear();
    KCAUiHandler::instance()->uninit();
    KCAUpdateTimeRefresher::setClockForTesting(nullptr);
    if (hadZone)
        setZone(zoneBefore);
    else {
        // Setting an empty TZ would not restore a missing one: glibc, for one, reads an empty
        // value as UTC instead of the system's zone.
        qunsetenv("TZ");
        tzset();
    }
    // liveButtonsEqualFreshOnes() changes the process-wide default locale, which would otherwise
    // reach the tests after it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Makes a top-level window holding one button, already shown and without a state. The caller may
// keep the pointer until cleanup(); `windowOut` is filled only when given.
KCAFileStateButton* TestFileStateButtonEnvironment::shownButton(QWidget** windowOut) {
    auto* window = new QWidget;
    windows << window;
    auto* layout = new QHBoxLayout(window);
    auto* button = new KCAFileStateButton(window, 1);
    layout->addWidget(button);
    // The stretch takes the spare room of the row, so the button is not pulled wide by the window.
    layout->addStretch();
    window->show();
    if (windowOut)
        *windowOut = window;
    return button;
}

void TestFileStateButtonEnvironment::languageChangeIsShownAtOnce_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<KCAStateInfo>("state");
    QTest::addColumn<bool>("withTime");
    // Both directions with three states each, six rows in all: a switch that works merely away
    // from the start language would fail half of them.
    for (const auto& way : {qMakePair(QStringLiteral("en_US"), QStringLiteral("de_DE")),
                            qMakePair(QStringLiteral("de_DE"), QStringLiteral("en_US"))}) {
        // addRow() takes a printf-style format, so the name is kept in a byte array that outlives
        // the three calls using its data.
        const QByteArray name = (way.first + QStringLiteral(" to ") + way.second).toLatin1();
        QTest::addRow("%s, new version", name.constData())
            << way.first << way.second
            << cloudState(Assist::Established, Major::NewerVersion, Minor::None) << false;
        QTest::addRow("%s, synchronised", name.constData())
            << way.first << way.second
            << cloudState(Assist::Established, Major::Synced, Minor::None) << true;
        QTest::addRow("%s, no state yet", name.constData())
            << way.first << way.second << KCAStateInfo() << false;
    }
}

// The host switches its language as it does: the module uninitialised, the
// new locale, the module initialised again.
void TestFileStateButtonEnvironment::languageChangeIsShownAtOnce() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(KCAStateInfo, state);
    QFETCH(bool, withTime);
    // init() has already started the handler in en_US, so the start language needs a full round of
    // its own before the button is made.
    KCAUiHandler::instance()->uninit();
    hostplatform::setValue(QStringLiteral("locale"), from);
    QVERIFY(KCAUiHandler::instance()->init());
    KCAFileStateButton* button = shownButton();
    Pushed pushed{state, fileItem(QStringLiteral("c:\\a.docx"))};
    if (withTime)
        pushed.item.newCloudVersionTime = secondsOf(NoonUtc.addSecs(-3600));
    // A major state of 0 stands for "nothing pushed yet". The live button then gets no push and
    // freshFace() gets null, so the two are compared in their initial look.
    const bool hasState = state.cloudState.majorState != 0;
    if (hasState)
        push(button, pushed);
    const QString before = button->text();

    KCAUiHandler::instance()->uninit();
    hostplatform::setValue(QStringLiteral("locale"), to);
    QVERIFY(KCAUiHandler::instance()->init());
    // Qt posts the language change to the windows, so the live button may learn of it only once
    // the events have run. It gets no second push: the change alone must bring the new wording.
    QCoreApplication::processEvents();

    const Face fresh = freshFace(button, hasState ? &pushed : nullptr);
    // Guards the comparison below. If the switch had no effect, live and fresh would agree in the
    // old language and prove nothing.
    QVERIFY2(fresh.text != before, qPrintable(before));
    const QString diff = differences(faceOf(button), fresh);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestFileStateButtonEnvironment::zoneInForceIsUsed_data() {
    QTest::addColumn<bool>("byRefresh");
    QTest::newRow("pushed again") << false;
    QTest::newRow("refreshed") << true;
}

// A laptop that travels: the same instant reads in the zone the machine is
// in now, once the file is pushed again or its time refreshed.
void TestFileStateButtonEnvironment::zoneInForceIsUsed() {
    QFETCH(bool, byRefresh);
    // Set before the button exists, so the first text is worded in UTC whatever zone the machine
    // is in.
    setZone("UTC0");
    KCAFileStateButton* button = shownButton();
    Pushed pushed{cloudState(Assist::Established, Major::Synced, Minor::None),
                  fileItem(QStringLiteral("c:\\a.docx"))};
    // One minute to the hour, so the half-hour offset has to carry: 08:59 plus 5:30 is 14:29, and
    // an error in hours or in minutes shows up in the text.
    pushed.item.newCloudVersionTime = secondsOf(QDateTime(NoonUtc.date(), QTime(8, 59), Qt::UTC));
    push(button, pushed);
    QCOMPARE(button->text(), QStringLiteral("Saved 08:59"));

    setZone("IST-5:30");
    if (byRefresh) {
        refresherWakesAfterClockSetBack();
    } else {
        // Going through the conflict state makes the last push a real change of state and not a
        // repeat of the one the button already shows.
        push(button,
             Pushed{cloudState(Assist::Established, Major::Conflict, Minor::None), pushed.item});
        push(button, pushed);
    }
    QCOMPARE(button->text(), QStringLiteral("Saved 14:29"));
    const QString diff = differences(faceOf(button), freshFace(button, &pushed));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestFileStateButtonEnvironment::skinPackageIconsAreShown_data() {
    QTest::addColumn<bool>("pushedAgain");
    // In this row no push follows the change of package, so the change itself has to reach the
    // button.
    QTest::newRow("at once") << false;
    QTest::newRow("the same type pushed again") << true;
}

void TestFileStateButtonEnvironment::skinPackageIconsAreShown() {
    QFETCH(bool, pushedAgain);
    KCAFileStateButton* button = shownButton();
    const Pushed pushed{cloudState(Assist::Established, Major::Conflict, Minor::None),
                        fileItem(QStringLiteral("c:\\a.docx"))};
    push(button, pushed);
    // The module's own picture, kept to show first that the package replaces it and then that
    // removing the package brings it back.
    const QImage own = faceOf(button).icon;

    HostSkinPackage package;
    QVERIFY(liteSkin());
    QVERIFY(liteSkin()->addSubPackage(HostPackageName, package.path(), QString()));
    if (pushedAgain)
        push(button, pushed);
    const Face added = faceOf(button);
    // Without this the test would pass if the package were ignored, since live and fresh would
    // both show the module's own icon.
    QVERIFY(added.icon != own);
    QString diff = differences(added, freshFace(button, &pushed));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));

    // Removed while `package` still exists, so the skin is not left with a path whose folder has
    // been deleted.
    QVERIFY(liteSkin()->removeSubPackage(HostPackageName));
    if (pushedAgain)
        push(button, pushed);
    QCOMPARE(faceOf(button).icon, own);
    diff = differences(faceOf(button), freshFace(button, &pushed));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestFileStateButtonEnvironment::scaleInForceIsUsedAtNextPush_data() {
    QTest::addColumn<KCAStateInfo>("state");
    QTest::newRow("conflict") << cloudState(Assist::Established, Major::Conflict, Minor::None);
    // Re-sent while its overlay runs, which keeps its step.
    QTest::newRow("upload") << cloudState(Assist::Established, Major::Uploading, Minor::None);
}

void TestFileStateButtonEnvironment::scaleInForceIsUsedAtNextPush() {
    QFETCH(KCAStateInfo, state);
    KCAFileStateButton* button = shownButton();
    const Pushed pushed{state, fileItem(QStringLiteral("c:\\a.docx"))};
    push(button, pushed);
    QCOMPARE(button->iconSize(), QSize(16, 16));

    // Changes the value and sends no event, so the push below, with the very same state, is what
    // has to bring the new size: 16 pixels at scale 1.0 become 32 at 2.0.
    hostplatform::setValue(QStringLiteral("dpiScale"), 2.0);
    push(button, pushed);
    QCOMPARE(button->iconSize(), QSize(32, 32));
    const QString diff = differences(faceOf(button), freshFace(button, &pushed));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// A translation that words the description's time line anew while the locale
// stays: a push made before Qt hands out the translation's LanguageChange
// describes the time in the new wording.
void TestFileStateButtonEnvironment::descriptionTimeLineFollowsItsWording() {
    class LineTranslator : public QTranslator {
    public:
        QString translate(const char*, const char* sourceText, const char*, int) const override {
            // Answers for one source text in any context and gives a null string for the rest,
            // which makes Qt go on to the next translator. Both placeholders are kept, so date and
            // time are still filled in.
            return qstrcmp(sourceText, "Last cloud update: %1 at %2") == 0
                       ? QStringLiteral("Synced %1 at %2")
                       : QString();
        }
        // A translator that has loaded no file counts as empty by default, and Qt sends no
        // LanguageChange for an empty one.
        bool isEmpty() const override { return false; }
    };
    KCAFileStateButton* button = shownButton();
    Pushed pushed{cloudState(Assist::Established, Major::Synced, Minor::None),
                  fileItem(QStringLiteral("c:\\a.docx"))};
    pushed.item.newCloudVersionTime = secondsOf(NoonUtc.addSecs(-3600));
    push(button, pushed);
    const QString before = button->accessibleDescription();
    QVERIFY2(before.contains(QStringLiteral("Last cloud update: ")), qPrintable(before));

    LineTranslator translator;
    // Qt asks the translator installed last first, so this one wins over any already there. No
    // events are processed before the push, so the button has not been told of the change yet.
    QCoreApplication::installTranslator(&translator);
    push(button,
         Pushed{cloudState(Assist::Established, Major::Conflict, Minor::None), pushed.item});
    // Read while the translation is still in force. The translator is taken out before the check,
    // because a failed check leaves the function at once.
    const QString description = button->accessibleDescription();
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::processEvents();
    // The leading line break shows that the new wording starts a line of the description and is
    // not just somewhere inside it.
    QVERIFY2(description.contains(QStringLiteral("\nSynced ")), qPrintable(description));
}

void TestFileStateButtonEnvironment::tabPlaceKeepsTheHostOrder_data() {
    QTest::addColumn<bool>("withStatus");
    QTest::newRow("with a status field") << true;
    QTest::newRow("without") << false;
}

// The host makes its toolbar items, its document and maybe a status field,
// and puts the module's button first in its toolbar: the button joins the
// host's order before the first item, which keeps its place.
void TestFileStateButtonEnvironment::tabPlaceKeepsTheHostOrder() {
    QFETCH(bool, withStatus);
    auto* window = new QWidget;
    windows << window;
    auto* column = new QVBoxLayout(window);
    auto* toolbar = new QWidget(window);
    auto* row = new QHBoxLayout(toolbar);
    // Qt appends each new widget to the end of the focus chain, so the order of creation here is
    // the host's order: H0, H1, H2, doc.
    for (int i = 0; i < 3; ++i) {
        auto* hostButton = new QToolButton(toolbar);
        hostButton->setObjectName(QStringLiteral("H%1").arg(i));
        hostButton->setFocusPolicy(Qt::TabFocus);
        row->addWidget(hostButton);
    }
    auto* document = new QTextEdit(window);
    document->setObjectName(QStringLiteral("doc"));
    // Made after the document, so Qt's own order would put it behind "doc". Its place in the
    // layout does not touch the chain either; the button has to move itself.
    auto* button = new KCAFileStateButton(toolbar, 1);
    button->setObjectName(QStringLiteral("MODULE"));
    row->insertWidget(0, button);
    column->addWidget(toolbar);
    column->addWidget(document);
    // Made after the button, so this row also shows that a widget added later still lands at the
    // end and not behind the moved button.
    if (withStatus) {
        auto* status = new QLineEdit(window);
        status->setObjectName(QStringLiteral("status"));
        column->addWidget(status);
    }
    window->show();

    QStringList order;
    // The chain is a ring through all widgets of the window, so the walk ends when it is back at
    // the window. Unnamed helpers, such as the inner widgets of the text edit, are skipped.
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if (!w->objectName().isEmpty() && (w->focusPolicy() & Qt::TabFocus))
            order << w->objectName();
    }
    QStringList expected{QStringLiteral("MODULE"), QStringLiteral("H0"), QStringLiteral("H1"),
                         QStringLiteral("H2"), QStringLiteral("doc")};
    if (withStatus)
        expected << QStringLiteral("status");
    QCOMPARE(order, expected);
}

// Seeded random runs of pushes and changes of the world over several windows
// and files; after every step each live button must equal one made now for
// its file. VDR_ENVIRONMENT_SEED and VDR_ENVIRONMENT_STEPS choose a run.
void TestFileStateButtonEnvironment::liveButtonsEqualFreshOnes() {
    const quint32 seed = qEnvironmentVariableIsSet("VDR_ENVIRONMENT_SEED")
                             ? quint32(qEnvironmentVariableIntValue("VDR_ENVIRONMENT_SEED"))
                             : 20261225u;
    const int steps = qEnvironmentVariableIsSet("VDR_ENVIRONMENT_STEPS")
                          ? qEnvironmentVariableIntValue("VDR_ENVIRONMENT_STEPS")
                          : 200;
    QRandomGenerator random(seed);
    // Gives 0 to n - 1, so n must be above zero. Every choice of the run is drawn through it in a
    // fixed order, which lets a seed replay its run.
    auto pick = [&random](int n) { return int(random.bounded(n)); };

    const QStringList files = {QStringLiteral("c:\\a.docx"), QStringLiteral("c:\\b.xlsx")};
    QList<KCAStateInfo> states = {
        cloudState(Assist::Established, Major::NewerVersion, Minor::None),
        cloudState(Assist::Established, Major::Conflict, Minor::None),
        cloudState(Assist::Established, Major::Synced, Minor::None),
        cloudState(Assist::Established, Major::Synced, Minor::None, Lock::None, false, true),
        cloudState(Assist::Established, Major::Uploading, Minor::None),
        cloudState(Assist::Established, Major::NetworkFailure, Minor::NetworkException),
        cloudState(Assist::Established, Major::Synced, Minor::None, Lock::LockedByNonPc),
        cloudState(Assist::Established, Major::NotUploaded, Minor::None),
        cloudState(Assist::Established, Major::Connecting, Minor::None),
        cloudState(Assist::Established, Major::UpdateFailedUploading, Minor::None)};
    // Index 6 is the entry locked by LockedByNonPc; a state inserted before it would move the name
    // to the wrong entry. The umlaut brings non-ASCII text into the comparison.
    states[6].lockInfo.lockUserId = QStringLiteral("Jürgen");
    // Seen from the pinned noon, these fall on the same day, in the same month, in an earlier
    // month (30 May) and in the year before (9 June 2025), so times of very different age get
    // worded.
    const QList<qint64> agesInSeconds = {3600, 3 * 86400, 45 * 86400, 400 * 86400};

    // The last push of each file, and so what a fresh button for that file is given.
    QHash<QString, Pushed> current;
    QList<QPair<KCAFileStateButton*, QString>> live;
    // Three windows share two files: the first and third show a.docx, the second b.xlsx. One push
    // therefore has to keep two buttons alike.
    for (int w = 0; w < 3; ++w) {
        const QString file = files.at(w % files.size());
        live << qMakePair(shownButton(), file);
    }
    auto pushFile = [&](const QString& file, const Pushed& p) {
        current[file] = p;
        for (const auto& entry : qAsConst(live)) {
            if (entry.second == file)
                push(entry.first, p);
        }
    };
    auto pushAll = [&]() {
        for (const QString& file : files)
            pushFile(file, current.value(file));
    };
    auto randomPush = [&](const QString& file) {
        Pushed p{states.at(pick(states.size())), fileItem(file)};
        p.item.newCloudVersionTime =
            secondsOf(NoonUtc.addSecs(-agesInSeconds.at(pick(agesInSeconds.size()))));
        pushFile(file, p);
    };
    // Each file needs a state before the first step; otherwise the comparison would push a default
    // one to the fresh button that the live one never got.
    for (const QString& file : files)
        randomPush(file);

    HostSkinPackage package;
    bool packageAdded = false;
    bool german = false;
    const QList<QByteArray> zones = {"UTC0", "IST-5:30", "EST5EDT", "NZST-12"};
    const QStringList styles = QStyleFactory::keys();
    QStringList log;
    for (int step = 0; step < steps; ++step) {
        // Drawn at every step, also for the cases that do not use it, so the sequence of draws
        // does not hinge on the case.
        QWidget* window = live.at(pick(live.size())).first->window();
        // Draws 0 to 10; 10 has no label of its own and falls to the default, the refresh.
        switch (pick(11)) {
        case 0:
            randomPush(files.at(pick(files.size())));
            log << QStringLiteral("push");
            break;
        case 1:
            german = !german;
            KCAUiHandler::instance()->uninit();
            hostplatform::setValue(QStringLiteral("locale"),
                                   QString::fromLatin1(german ? "de_DE" : "en_US"));
            QVERIFY(KCAUiHandler::instance()->init());
            log << QString::fromLatin1(german ? "language de" : "language en");
            break;
        case 2: {
            const QLocale locale = pick(2) ? QLocale(QLocale::German, QLocale::Germany)
                                           : QLocale(QLocale::English, QLocale::UnitedStates);
            // The default is changed before the event goes out, so whoever words its text on the
            // event already reads the new locale.
            QLocale::setDefault(locale);
            // As the system tells of its new locale: the application hands it
            // to every window that has none of its own.
            QEvent change(QEvent::LocaleChange);
            QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
            log << QStringLiteral("locale ") + locale.name();
            break;
        }
        case 3: {
            // Followed at the next push or refresh: both come.
            const QByteArray zone = zones.at(pick(zones.size()));
            setZone(zone);
            pushAll();
            log << QStringLiteral("zone ") + QString::fromLatin1(zone) + QStringLiteral(", pushed");
            break;
        }
        case 4:
            // Flipped first, so adding and removing strictly take turns and the flag tells after
            // the loop whether the package is still in.
            packageAdded = !packageAdded;
            if (packageAdded)
                QVERIFY(liteSkin()->addSubPackage(HostPackageName, package.path(), QString()));
            else
                QVERIFY(liteSkin()->removeSubPackage(HostPackageName));
            log << QString::fromLatin1(packageAdded ? "skin added" : "skin removed");
            break;
        case 5: {
            // The profile's scale is followed at the next push.
            const double scale = QList<double>{1.0, 1.5, 2.0}.at(pick(3));
            hostplatform::setValue(QStringLiteral("dpiScale"), scale);
            pushAll();
            log << QStringLiteral("scale %1, pushed").arg(scale);
            break;
        }
        case 6: {
            QFont font = window->font();
            font.setPixelSize(QList<int>{11, 12, 15, 20}.at(pick(4)));
            window->setFont(font);
            log << QStringLiteral("font %1").arg(font.pixelSize());
            break;
        }
        case 7: {
            const QString key = styles.at(pick(styles.size()));
            // The application takes ownership of the new style and deletes the one before it.
            QApplication::setStyle(QStyleFactory::create(key));
            log << QStringLiteral("style ") + key;
            break;
        }
        case 8: {
            QPalette palette = window->palette();
            palette.setColor(QPalette::Button,
                             pick(2) ? QColor(30, 30, 30) : QColor(240, 240, 240));
            palette.setColor(QPalette::ButtonText, pick(2) ? Qt::white : Qt::black);
            window->setPalette(palette);
            log << QStringLiteral("palette");
            break;
        }
        case 9:
            window->setLayoutDirection(
                window->layoutDirection() == Qt::LeftToRight ? Qt::RightToLeft : Qt::LeftToRight);
            log << QStringLiteral("direction");
            break;
        default: {
            // The refresher's wake for every watched button.
            refresherWakesAfterClockSetBack();
            log << QStringLiteral("refresh");
            break;
        }
        }
        // Delivers what the step has posted, so that the comparison sees the settled buttons.
        QCoreApplication::processEvents();
        // All live buttons are compared, also those in windows the step did not touch, so a change
        // that leaks from one window to another is found.
        for (const auto& entry : qAsConst(live)) {
            const Pushed pushed = current.value(entry.second);
            const QString diff = differences(faceOf(entry.first), freshFace(entry.first, &pushed));
            // Names the seed and step to run again, and at most the last six actions. The start is
            // clamped: after the first step the log has one entry, and 1 - 6 becomes 0.
            QVERIFY2(
                diff.isEmpty(),
                qPrintable(
                    QStringLiteral("seed %1, step %2 (... %3): %4")
                        .arg(seed)
                        .arg(step)
                        .arg(log.mid(qMax(0, log.size() - 6)).join(QStringLiteral(", ")), diff)));
        }
    }
    // The skin outlives this test, so a package still added is taken out before its folder is
    // deleted at the end of the function.
    if (packageAdded)
        liteSkin()->removeSubPackage(HostPackageName);
}

VDR_TEST_MAIN(TestFileStateButtonEnvironment)
#include "tst_filestatebuttonenvironment.moc"
