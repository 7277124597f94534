// The host replaces its panel control while buttons live, and frees the old
// one: every button must be released from the control that made it, drop its
// observer and take one from the new control, so the freed control is never
// called again.

#include "buttonfixture.h"
#include "common/actinghost.h"
#include "common/testmain.h"

#include "frame/kcauihandler.h"
#include "host/ikcapanelcontrol.h"
#include "host/ikcastateobserver.h"

#include <functional>
#include <memory>

using namespace zizuredarazar;
using namespace vdrtest;

namespace {

// The name of the button under construction, which has none yet when the
// control is asked for its observer.
QString nameBeingBuilt;

QString label(const QPointer<QWidget>& button) {
    if (!button)
        return QStringLiteral("null");
    return button->objectName().isEmpty() ? nameBeingBuilt : button->objectName();
}

// One of the host's panel controls, with its own journal of the calls it got
// and a mark where the host freed it.
struct Control : ActingHost {
    Control() {
        panel.nameButton = label;
        panel.giveView = false;
    }
    IKCAPanelControl* control() { return &panel; }
    void free() { journal.calls << QStringLiteral("freed"); }
    // Every call that came after the host freed it.
    QStringList usedAfterFree() const {
        const int freed = journal.calls.indexOf(QStringLiteral("freed"));
        return freed < 0 ? QStringList() : journal.calls.mid(freed + 1);
    }
    // The calls about the buttons' observers, in short: "create 1 one",
    // "release one", "observer 7 c:\\one.docx", "versionClicked".
    QStringList calls() const {
        QStringList shortened;
        for (const QString& line : journal.calls) {
            const QString call = line.section(QLatin1Char(' '), 0, 0);
            const QString rest = line.section(QLatin1Char(' '), 1);
            if (call == QLatin1String("PanelControl::createStateObserver"))
                shortened << QStringLiteral("create ") + rest;
            else if (call == QLatin1String("PanelControl::releaseButton"))
                shortened << QStringLiteral("release ") + rest;
            else if (call == QLatin1String("StateObserver::stateChanged"))
                shortened << QStringLiteral("observer %1 %2")
                                 .arg(rest.section(QLatin1Char(' '), 0, 0)
                                          .section(QLatin1Char('|'), 1, 1),
                                      rest.section(QLatin1Char(' '), 1, 1));
            else if (call == QLatin1String("PanelControl::versionClicked"))
                shortened << QStringLiteral("versionClicked");
        }
        return shortened;
    }
};

KCAFileStateButton* namedButton(QWidget* parent, const QString& name) {
    nameBeingBuilt = name;
    auto* button = new KCAFileStateButton(parent, 1);
    button->setObjectName(name);
    return button;
}

void pushState(KCAFileStateButton* button, int major, const QString& path) {
    button->stateRelatedItem()->notifyStateChanged(
        cloudState(Assist::Established, major, Minor::None), fileItem(path), QJsonObject());
}

} // namespace

class TestPanelControlReplacement : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void replacedControlIsReleasedAndNeverCalledAgain();
    void nullControlReleasesAndLaterControlObserves();
    void sameControlAgainChangesNothing();
    void replacementInsideTheHostsRelease();
    void buttonDeletedWhileItMoves_data();
    void buttonDeletedWhileItMoves();

private:
    // The controls outlive the buttons, even when a check fails half-way.
    QWidget* parent = nullptr;
    std::unique_ptr<Control> panelA;
    std::unique_ptr<Control> panelB;
    std::unique_ptr<Control> panelC;
};

void TestPanelControlReplacement::init() {
    hostplatform::setProfile(QJsonObject{{QStringLiteral("dpiScale"), 1.0}});
    applySwitches(Switches());
    applyDisplayTypeSetting(1);
    KCAUiHandler::instance()->setPanelControl(nullptr);
    panelA = std::make_unique<Control>();
    panelB = std::make_unique<Control>();
    panelC = std::make_unique<Control>();
    parent = new QWidget;
}

void TestPanelControlReplacement::cleanup() {
    for (Control* panel : {panelA.get(), panelB.get(), panelC.get()})
        panel->arm(QString(), nullptr);
    delete parent;
    parent = nullptr;
    KCAUiHandler::instance()->setPanelControl(nullptr);
    panelA.reset();
    panelB.reset();
    panelC.reset();
}

void TestPanelControlReplacement::replacedControlIsReleasedAndNeverCalledAgain() {
    Control* a = panelA.get();
    Control& b = *panelB;
    KCAUiHandler::instance()->setPanelControl(a->control());
    KCAFileStateButton* one = namedButton(parent, QStringLiteral("one"));
    KCAFileStateButton* two = namedButton(parent, QStringLiteral("two"));
    pushState(one, 7, QStringLiteral("c:\\one.docx"));
    QCOMPARE(a->calls(),
             (QStringList{QStringLiteral("create 1 one"), QStringLiteral("create 1 two"),
                          QStringLiteral("observer 7 c:\\one.docx")}));

    KCAUiHandler::instance()->setPanelControl(b.control());
    a->free();
    pushState(one, 10, QStringLiteral("c:\\one.docx"));
    pushState(two, 6, QStringLiteral("c:\\two.docx"));
    delete one;

    QCOMPARE(a->calls(),
             (QStringList{QStringLiteral("create 1 one"), QStringLiteral("create 1 two"),
                          QStringLiteral("observer 7 c:\\one.docx"), QStringLiteral("release one"),
                          QStringLiteral("release two")}));
    QCOMPARE(a->usedAfterFree(), QStringList());
    QCOMPARE(b.calls(), (QStringList{QStringLiteral("create 1 one"), QStringLiteral("create 1 two"),
                                     QStringLiteral("observer 10 c:\\one.docx"),
                                     QStringLiteral("observer 6 c:\\two.docx"),
                                     QStringLiteral("release one")}));
}

// A host that switches its panels off: the buttons leave the old
// control at once; a control handed in later observes the buttons that live.
void TestPanelControlReplacement::nullControlReleasesAndLaterControlObserves() {
    Control& a = *panelA;
    Control& c = *panelC;
    KCAUiHandler::instance()->setPanelControl(a.control());
    KCAFileStateButton* one = namedButton(parent, QStringLiteral("one"));

    KCAUiHandler::instance()->setPanelControl(nullptr);
    a.free();
    pushState(one, 7, QStringLiteral("c:\\one.docx"));
    KCAUiHandler::instance()->setPanelControl(c.control());
    pushState(one, 10, QStringLiteral("c:\\one.docx"));
    delete one;

    QCOMPARE(a.calls(),
             (QStringList{QStringLiteral("create 1 one"), QStringLiteral("release one")}));
    QCOMPARE(a.usedAfterFree(), QStringList());
    QCOMPARE(c.calls(), (QStringList{QStringLiteral("create 1 one"),
                                     QStringLiteral("observer 10 c:\\one.docx"),
                                     QStringLiteral("release one")}));
}

void TestPanelControlReplacement::sameControlAgainChangesNothing() {
    Control& a = *panelA;
    KCAUiHandler::instance()->setPanelControl(a.control());
    KCAFileStateButton* one = namedButton(parent, QStringLiteral("one"));
    KCAUiHandler::instance()->setPanelControl(a.control());
    pushState(one, 7, QStringLiteral("c:\\one.docx"));
    QCOMPARE(a.calls(), (QStringList{QStringLiteral("create 1 one"),
                                     QStringLiteral("observer 7 c:\\one.docx")}));
}

// The host sets yet another control while it is releasing a button from the
// old one: every button ends with the last control, each control has released
// every button it made, and only the last one observes.
void TestPanelControlReplacement::replacementInsideTheHostsRelease() {
    Control& a = *panelA;
    Control& b = *panelB;
    Control& c = *panelC;
    KCAUiHandler::instance()->setPanelControl(a.control());
    KCAFileStateButton* one = namedButton(parent, QStringLiteral("one"));
    KCAFileStateButton* two = namedButton(parent, QStringLiteral("two"));
    a.arm(QStringLiteral("PanelControl::releaseButton"),
          [&c] { KCAUiHandler::instance()->setPanelControl(c.control()); });

    KCAUiHandler::instance()->setPanelControl(b.control());
    a.free();
    pushState(one, 7, QStringLiteral("c:\\one.docx"));
    pushState(two, 6, QStringLiteral("c:\\two.docx"));

    QCOMPARE(a.usedAfterFree(), QStringList());
    QCOMPARE(a.calls().filter(QStringLiteral("release")).size(), 2);
    QCOMPARE(b.calls().filter(QStringLiteral("create")).size(),
             b.calls().filter(QStringLiteral("release")).size());
    QCOMPARE(b.calls().filter(QStringLiteral("observer")), QStringList());
    QCOMPARE(c.calls().filter(QStringLiteral("observer")),
             (QStringList{QStringLiteral("observer 7 c:\\one.docx"),
                          QStringLiteral("observer 6 c:\\two.docx")}));
    QCOMPARE(c.calls().filter(QStringLiteral("create")),
             (QStringList{QStringLiteral("create 1 one"), QStringLiteral("create 1 two")}));
}

void TestPanelControlReplacement::buttonDeletedWhileItMoves_data() {
    QTest::addColumn<bool>("inRelease");
    QTest::newRow("inside the old control's release") << true;
    QTest::newRow("inside the new control's observer request") << false;
}

// The host deletes the first button while it moves: the second still moves,
// and nothing touches the deleted one.
void TestPanelControlReplacement::buttonDeletedWhileItMoves() {
    QFETCH(bool, inRelease);
    Control& a = *panelA;
    Control& b = *panelB;
    KCAUiHandler::instance()->setPanelControl(a.control());
    KCAFileStateButton* one = namedButton(parent, QStringLiteral("one"));
    KCAFileStateButton* two = namedButton(parent, QStringLiteral("two"));
    // The first button moves first: the host's first call is about it.
    Control& acting = inRelease ? a : b;
    acting.arm(inRelease ? QStringLiteral("PanelControl::releaseButton")
                         : QStringLiteral("PanelControl::createStateObserver"),
               [&acting] { delete acting.panel.lastButton.data(); });
    const QPointer<QWidget> guard(one);

    KCAUiHandler::instance()->setPanelControl(b.control());
    a.free();
    pushState(two, 6, QStringLiteral("c:\\two.docx"));

    QVERIFY(acting.fired());
    QVERIFY(!guard);
    QCOMPARE(a.usedAfterFree(), QStringList());
    QCOMPARE(b.calls().filter(QStringLiteral("1 two")),
             (QStringList{QStringLiteral("create 1 two")}));
    QCOMPARE(b.calls().filter(QStringLiteral("observer")),
             QStringList{QStringLiteral("observer 6 c:\\two.docx")});
    if (!inRelease)
        QCOMPARE(b.calls().filter(QStringLiteral(" one")),
                 (QStringList{QStringLiteral("create 1 one"), QStringLiteral("release one")}));
}

VDR_TEST_MAIN(TestPanelControlReplacement)
#include "tst_panelcontrolreplacement.moc"
