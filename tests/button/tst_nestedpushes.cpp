// A host's state observer that pushes the next state for the same file from
// inside its handler: every button of the file ends on the file's last
// state, on screen and in what its observer heard.

#include "buttonfixture.h"
#include "common/testmain.h"

#include "frame/ikcanotifyreceiverproxy.h"
#include "frame/kcaoptcontrol.h"
#include "state/kcastatemgr.h"

#include <memory>
#include <vector>

using namespace zizuredarazar;
using namespace vdrtest;

namespace {

IKCANotifyReceiverProxy* receiver() {
    return KCAOptControl::instance()->notifyReceiver();
}

// A document window's button with a stand-in for the host's observer, which
// hears each change after the button has shown it.
struct Window {
    explicit Window(const QString& path)
        : parent(new QWidget) {
        button = new KCAFileStateButton(parent.get(), 1);
        QObject::connect(
            button->stateRelatedItem(), &KCAStateRelatedItem::sigStateChanged, button,
            [this](const KCAStateInfo& state, const KCAStateRelatedItemInfo&, const QJsonObject&) {
                heard << state.cloudState.majorState;
                if (onHeard)
                    onHeard(state.cloudState.majorState);
            });
        receiver()->updateStateMgrInfo(
            button, path,
            {{QStringLiteral("filePath"), path}, {QStringLiteral("fileId"), QStringLiteral("f-1")}},
            {{QStringLiteral("cloudState"),
              cloudStateJson(Assist::Established, Major::Synced, Minor::None)}},
            {});
    }

    std::unique_ptr<QWidget> parent;
    KCAFileStateButton* button = nullptr;
    QList<int> heard;
    std::function<void(int)> onHeard;
};

} // namespace

class TestNestedPushes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyButtonEndsOnTheLastState_data();
    void everyButtonEndsOnTheLastState();
};

void TestNestedPushes::initTestCase() {
    QVERIFY(KCAOptControl::instance()->init());
    QVERIFY(KCAStateMgr::instance()->init());
    applySwitches(Switches());
}

void TestNestedPushes::everyButtonEndsOnTheLastState_data() {
    QTest::addColumn<int>("pusher");
    QTest::newRow("the first window's observer pushes") << 0;
    QTest::newRow("the last window's observer pushes") << 2;
}

void TestNestedPushes::everyButtonEndsOnTheLastState() {
    QFETCH(int, pusher);
    const QString path = QStringLiteral("/nested/window-%1.docx").arg(pusher);
    std::vector<std::unique_ptr<Window>> windows;
    for (int i = 0; i < 3; ++i)
        windows.push_back(std::make_unique<Window>(path));
    for (auto& window : windows)
        window->heard.clear();
    // Hearing the upload, the observer learns that a newer version exists.
    windows.at(std::size_t(pusher))->onHeard = [path](int major) {
        if (major == 13)
            receiver()->updateCloudState(
                path, cloudStateJson(Assist::Established, Major::NewerVersion, Minor::None), {});
    };

    receiver()->updateCloudState(
        path, cloudStateJson(Assist::Established, Major::Uploading, Minor::None), {});

    for (auto& window : windows) {
        QCOMPARE(window->heard, QList<int>({13, 7}));
        QCOMPARE(window->button->text(), QStringLiteral("Has New Version"));
        QCOMPARE(KCAStateMgr::instance()
                     ->stateInfo(window->button->stateRelatedItem())
                     .cloudState.majorState,
                 7);
    }
}

VDR_TEST_MAIN(TestNestedPushes)
#include "tst_nestedpushes.moc"
