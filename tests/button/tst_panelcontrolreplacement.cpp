// The host replaces its panel control while buttons live, and frees the old
// one: every button must be released from the control that made it, drop its
// observer and take one from the new control, so the freed control is never
// called again.

#include "buttonfixture.h"
#include "common/testmain.h"

#include "frame/kcauihandler.h"
#include "host/ikcapanelcontrol.h"
#include "host/ikcastateobserver.h"

#include <functional>
#include <memory>

using namespace zizuredarazar;
using namespace vdrtest;

namespace {

// A panel control that keeps, per control, the calls it received, and that
// notices any call made after the host "freed" it: its memory stays, so a
// plain build reports the use instead of crashing somewhere else.
class LedgerPanel : public IKCAPanelControl, public IKCAStateObserver {
public:
    explicit LedgerPanel(QString ledgerName)
        : name(std::move(ledgerName)) {}

    IKCAStateObserver* createStateObserver(int type, QPointer<QWidget> button) override {
        note(QStringLiteral("create %1 %2").arg(type).arg(label(button)));
        if (onCreate)
            onCreate(button);
        return this;
    }
    void releaseButton(QPointer<QWidget> button) override {
        note(QStringLiteral("release %1").arg(label(button)));
        if (onRelease)
            onRelease(button);
    }
    IKCAButtonView* buttonView(QPointer<QWidget>) override { return nullptr; }
    void versionClicked(const KCAStateRelatedItemInfo&, int) override {
        note(QStringLiteral("versionClicked"));
    }
    bool isPanelShown(int, const QString&) override { return false; }
    void stateChanged(const KCAStateInfo& state, const KCAStateRelatedItemInfo& item,
                      const QJsonObject&) override {
        note(QStringLiteral("observer %1 %2").arg(state.cloudState.majorState).arg(item.filePath));
    }

    void free() { freed = true; }
    void note(const QString& call) {
        calls << call;
        if (freed)
            usedAfterFree << call;
    }
    static QString label(const QPointer<QWidget>& button) {
        if (!button)
            return QStringLiteral("null");
        return button->objectName().isEmpty() ? nameBeingBuilt : button->objectName();
    }
    // The name of the button under construction, which has none yet.
    static QString nameBeingBuilt;

    QString name;
    QStringList calls;
    QStringList usedAfterFree;
    bool freed = false;
    std::function<void(QPointer<QWidget>)> onCreate;
    std::function<void(QPointer<QWidget>)> onRelease;
};

QString LedgerPanel::nameBeingBuilt;

KCAFileStateButton* namedButton(QWidget* parent, const QString& name) {
    LedgerPanel::nameBeingBuilt = name;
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
    std::unique_ptr<LedgerPanel> panelA;
    std::unique_ptr<LedgerPanel> panelB;
    std::unique_ptr<LedgerPanel> panelC;
};

void TestPanelControlReplacement::init() {
    hostplatform::setProfile(QJsonObject{{QStringLiteral("dpiScale"), 1.0}});
    applySwitches(Switches());
    applyDisplayTypeSetting(1);
    KCAUiHandler::instance()->setPanelControl(nullptr);
    panelA = std::make_unique<LedgerPanel>(QStringLiteral("A"));
    panelB = std::make_unique<LedgerPanel>(QStringLiteral("B"));
    panelC = std::make_unique<LedgerPanel>(QStringLiteral("C"));
    parent = new QWidget;
}

void TestPanelControlReplacement::cleanup() {
    for (LedgerPanel* panel : {panelA.get(), panelB.get(), panelC.get()}) {
        panel->onCreate = nullptr;
        panel->onRelease = nullptr;
    }
    delete parent;
    parent = nullptr;
    KCAUiHandler::instance()->setPanelControl(nullptr);
    panelA.reset();
    panelB.reset();
    panelC.reset();
}

void TestPanelControlReplacement::replacedControlIsReleasedAndNeverCalledAgain() {
    LedgerPanel* a = panelA.get();
    LedgerPanel& b = *panelB;
    KCAUiHandler::instance()->setPanelControl(a);
    KCAFileStateButton* one = namedButton(parent, QStringLiteral("one"));
    KCAFileStateButton* two = namedButton(parent, QStringLiteral("two"));
    pushState(one, 7, QStringLiteral("c:\\one.docx"));
    QCOMPARE(a->calls, (QStringList{QStringLiteral("create 1 one"), QStringLiteral("create 1 two"),
                                    QStringLiteral("observer 7 c:\\one.docx")}));

    KCAUiHandler::instance()->setPanelControl(&b);
    a->free();
    pushState(one, 10, QStringLiteral("c:\\one.docx"));
    pushState(two, 6, QStringLiteral("c:\\two.docx"));
    delete one;

    QCOMPARE(a->calls, (QStringList{QStringLiteral("create 1 one"), QStringLiteral("create 1 two"),
                                    QStringLiteral("observer 7 c:\\one.docx"),
                                    QStringLiteral("release one"), QStringLiteral("release two")}));
    QCOMPARE(a->usedAfterFree, QStringList());
    QCOMPARE(b.calls, (QStringList{QStringLiteral("create 1 one"), QStringLiteral("create 1 two"),
                                   QStringLiteral("observer 10 c:\\one.docx"),
                                   QStringLiteral("observer 6 c:\\two.docx"),
                                   QStringLiteral("release one")}));
}

// A host that switches its panels off: the buttons leave the old
// control at once; a control handed in later observes the buttons that live.
void TestPanelControlReplacement::nullControlReleasesAndLaterControlObserves() {
    LedgerPanel& a = *panelA;
    LedgerPanel& c = *panelC;
    KCAUiHandler::instance()->setPanelControl(&a);
    KCAFileStateButton* one = namedButton(parent, QStringLiteral("one"));

    KCAUiHandler::instance()->setPanelControl(nullptr);
    a.free();
    pushState(one, 7, QStringLiteral("c:\\one.docx"));
    KCAUiHandler::instance()->setPanelControl(&c);
    pushState(one, 10, QStringLiteral("c:\\one.docx"));
    delete one;

    QCOMPARE(a.calls, (QStringList{QStringLiteral("create 1 one"), QStringLiteral("release one")}));
    QCOMPARE(a.usedAfterFree, QStringList());
    QCOMPARE(c.calls, (QStringList{QStringLiteral("create 1 one"),
                                   QStringLiteral("observer 10 c:\\one.docx"),
                                   QStringLiteral("release one")}));
}

void TestPanelControlReplacement::sameControlAgainChangesNothing() {
    LedgerPanel& a = *panelA;
    KCAUiHandler::instance()->setPanelControl(&a);
    KCAFileStateButton* one = namedButton(parent, QStringLiteral("one"));
    KCAUiHandler::instance()->setPanelControl(&a);
    pushState(one, 7, QStringLiteral("c:\\one.docx"));
    QCOMPARE(a.calls, (QStringList{QStringLiteral("create 1 one"),
                                   QStringLiteral("observer 7 c:\\one.docx")}));
}

// The host sets yet another control while it is releasing a button from the
// old one: every button ends with the last control, each control has released
// every button it made, and only the last one observes.
void TestPanelControlReplacement::replacementInsideTheHostsRelease() {
    LedgerPanel& a = *panelA;
    LedgerPanel& b = *panelB;
    LedgerPanel& c = *panelC;
    KCAUiHandler::instance()->setPanelControl(&a);
    KCAFileStateButton* one = namedButton(parent, QStringLiteral("one"));
    KCAFileStateButton* two = namedButton(parent, QStringLiteral("two"));
    a.onRelease = [&](QPointer<QWidget>) {
        a.onRelease = nullptr;
        KCAUiHandler::instance()->setPanelControl(&c);
    };

    KCAUiHandler::instance()->setPanelControl(&b);
    a.free();
    pushState(one, 7, QStringLiteral("c:\\one.docx"));
    pushState(two, 6, QStringLiteral("c:\\two.docx"));

    QCOMPARE(a.usedAfterFree, QStringList());
    QCOMPARE(a.calls.filter(QStringLiteral("release")).size(), 2);
    QCOMPARE(b.calls.filter(QStringLiteral("create")).size(),
             b.calls.filter(QStringLiteral("release")).size());
    QCOMPARE(b.calls.filter(QStringLiteral("observer")), QStringList());
    QCOMPARE(c.calls.filter(QStringLiteral("observer")),
             (QStringList{QStringLiteral("observer 7 c:\\one.docx"),
                          QStringLiteral("observer 6 c:\\two.docx")}));
    QCOMPARE(c.calls.filter(QStringLiteral("create")),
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
    LedgerPanel& a = *panelA;
    LedgerPanel& b = *panelB;
    KCAUiHandler::instance()->setPanelControl(&a);
    KCAFileStateButton* one = namedButton(parent, QStringLiteral("one"));
    KCAFileStateButton* two = namedButton(parent, QStringLiteral("two"));
    auto deleteOne = [one](QPointer<QWidget> button) {
        if (button == one)
            delete button.data();
    };
    if (inRelease)
        a.onRelease = deleteOne;
    else
        b.onCreate = deleteOne;
    const QPointer<QWidget> guard(one);

    KCAUiHandler::instance()->setPanelControl(&b);
    a.onRelease = nullptr;
    b.onCreate = nullptr;
    a.free();
    pushState(two, 6, QStringLiteral("c:\\two.docx"));

    QVERIFY(!guard);
    QCOMPARE(a.usedAfterFree, QStringList());
    QCOMPARE(b.calls.filter(QStringLiteral("1 two")),
             (QStringList{QStringLiteral("create 1 two")}));
    QCOMPARE(b.calls.filter(QStringLiteral("observer")),
             QStringList{QStringLiteral("observer 6 c:\\two.docx")});
    if (!inRelease)
        QCOMPARE(b.calls.filter(QStringLiteral(" one")),
                 (QStringList{QStringLiteral("create 1 one"), QStringLiteral("release one")}));
}

VDR_TEST_MAIN(TestPanelControlReplacement)
#include "tst_panelcontrolreplacement.moc"
