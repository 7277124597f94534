#include "common/testmain.h"
#include "statetestsupport.h"

#include "frame/ikcanotifyreceiverproxy.h"
#include "frame/kcaoptcontrol.h"
#include "state/kcastatejson.h"

#include <QThread>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

using namespace zizuredarazar;
using namespace vdrtest;

namespace {

IKCANotifyReceiverProxy* receiver() {
    return KCAOptControl::instance()->notifyReceiver();
}

int majorState(const QString& path) {
    return stateReport(path)
        .value(QStringLiteral("cloudState"))
        .toObject()
        .value(QStringLiteral("majorState"))
        .toInt();
}

// Runs work on a new thread and waits for it without running the GUI loop.
void runOnWorker(std::function<void()> work) {
    std::unique_ptr<QThread> thread(QThread::create(std::move(work)));
    thread->start();
    thread->wait();
}

// Room for one related object whose bytes are overwritten once it is
// destroyed, so that reading the vanished object fails loudly.
class SpoilableObject {
public:
    QObject* create() { return new (bytes) QObject; }
    void destroyAndSpoil(QObject* object) {
        object->~QObject();
        std::memset(bytes, 0xA5, sizeof bytes);
    }

private:
    alignas(QObject) unsigned char bytes[sizeof(QObject)];
};

// A stand-in button that records what its item hears.
class RecordingButton : public QObject {
public:
    RecordingButton()
        : item(new KCAStateRelatedItem(this)) {
        connect(item, &KCAStateRelatedItem::sigStateChanged, this,
                [this](const KCAStateInfo& state, const KCAStateRelatedItemInfo& info,
                       const QJsonObject& extra) {
                    received.append({state, info, extra});
                });
    }
    KCAStateRelatedItem* item;
    QList<Notification> received;
};

// One address for one button after another, as the system allocator often
// hands a freed button's memory to the next one of the same size.
class ReusedAddress {
public:
    RecordingButton* make() { return new (bytes) RecordingButton; }
    void destroy(RecordingButton* button) { button->~RecordingButton(); }

private:
    alignas(RecordingButton) unsigned char bytes[sizeof(RecordingButton)];
};

} // namespace

class TestStateThreads : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void guiThreadCallArrivesBeforeReturn();
    void workerPushWaitsForTheGuiLoop();
    void workersPushingDifferentPathsLoseNothing();
    void relatedObjectDestroyedBeforeDelivery();
    void queuedPushForAButtonWhoseAddressWasReused();
    void workerCallsOfEveryKindArriveInOrder();
};

void TestStateThreads::initTestCase() {
    QVERIFY(KCAOptControl::instance()->init());
    QVERIFY(KCAStateMgr::instance()->init());
    QVERIFY(receiver());
}

void TestStateThreads::guiThreadCallArrivesBeforeReturn() {
    Subscriber s;
    receiver()->updateStateMgrInfo(
        s.button, QStringLiteral("/gui/a.docx"),
        {{QStringLiteral("filePath"), QStringLiteral("/gui/a.docx")}},
        {{QStringLiteral("cloudState"), QJsonObject{{QStringLiteral("majorState"), 6}}}}, {});
    QCOMPARE(s.received.size(), 1);
    QCOMPARE(majorState(QStringLiteral("/gui/a.docx")), 6);
}

void TestStateThreads::workerPushWaitsForTheGuiLoop() {
    Subscriber s;
    QVERIFY(s.show(QStringLiteral("/worker/a.docx")));
    s.received.clear();
    const QJsonObject extra{{QStringLiteral("from"), QStringLiteral("worker")}};

    runOnWorker([extra] {
        receiver()->updateCloudState(QStringLiteral("/worker/a.docx"),
                                     {{QStringLiteral("majorState"), 13}}, extra);
        receiver()->updateModifyInfo(QStringLiteral("/worker/a.docx"), {},
                                     {{QStringLiteral("isDirty"), true}}, extra);
    });
    QCOMPARE(majorState(QStringLiteral("/worker/a.docx")), 0);
    QCOMPARE(s.received.size(), 0);

    QTRY_COMPARE(s.received.size(), 2);
    QCOMPARE(majorState(QStringLiteral("/worker/a.docx")), 13);
    QCOMPARE(s.received.last().extra, extra);
    QVERIFY(s.received.last().state.modifyInfo.isDirty);
}

void TestStateThreads::workersPushingDifferentPathsLoseNothing() {
    constexpr int kThreads = 8;
    constexpr int kPushes = 200;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(QThread::create([t] {
            const QString path = QStringLiteral("/many/%1.docx").arg(t);
            for (int i = 1; i <= kPushes; ++i) {
                receiver()->updateCloudState(
                    path, {{QStringLiteral("assistState"), t}, {QStringLiteral("majorState"), i}},
                    {});
                receiver()->updateLockInfo(
                    path, {}, {{QStringLiteral("lockUserId"), QString::number(i)}}, {});
            }
        }));
    }
    for (auto& thread : threads)
        thread->start();
    for (auto& thread : threads)
        thread->wait();

    for (int t = 0; t < kThreads; ++t) {
        const QString path = QStringLiteral("/many/%1.docx").arg(t);
        QTRY_COMPARE(majorState(path), kPushes);
        QCOMPARE(reportText(stateReport(path)),
                 QStringLiteral("%1|%2|0 000 0 %2").arg(t).arg(kPushes));
    }
}

// The host names a button in a queued update and the button is gone before
// the GUI loop delivers it: the vanished object is never touched (its memory
// is spoiled here, as a reusing allocator would), the state still merges and
// the other buttons of the file hear of it.
void TestStateThreads::relatedObjectDestroyedBeforeDelivery() {
    const QString path = QStringLiteral("/dangling/a.docx");
    SpoilableObject storage;
    QObject* related = storage.create();
    new KCAStateRelatedItem(related);
    Subscriber other;
    QVERIFY(updateStateMgrInfo(related, path, {{QStringLiteral("filePath"), path}}, {}));
    QVERIFY(other.show(path));
    other.received.clear();

    runOnWorker([related, path] {
        receiver()->updateStateMgrInfo(
            related, path,
            {{QStringLiteral("filePath"), path},
             {QStringLiteral("fileId"), QStringLiteral("gone")}},
            {{QStringLiteral("cloudState"), QJsonObject{{QStringLiteral("majorState"), 21}}}}, {});
    });
    storage.destroyAndSpoil(related);

    QTRY_COMPARE(other.received.size(), 1);
    QCOMPARE(other.received.first().state.cloudState.majorState, 21);
    QVERIFY(other.received.first().item.fileId.isEmpty());
    QCOMPARE(majorState(path), 21);
}

// A worker names button A; before the GUI loop delivers the call, A is
// destroyed and button B made at A's address. B keeps its own file and keeps
// hearing it; A's description part is dropped and its state still merges.
void TestStateThreads::queuedPushForAButtonWhoseAddressWasReused() {
    const QString pathA = QStringLiteral("/reused/a.docx");
    const QString pathB = QStringLiteral("/reused/b.docx");
    ReusedAddress storage;
    RecordingButton* a = storage.make();
    QVERIFY(updateStateMgrInfo(a, pathA, {{QStringLiteral("filePath"), pathA}}, {}));

    runOnWorker([a, pathA] {
        receiver()->updateStateMgrInfo(
            a, pathA,
            {{QStringLiteral("filePath"), pathA},
             {QStringLiteral("fileId"), QStringLiteral("a-1")}},
            {{QStringLiteral("cloudState"), QJsonObject{{QStringLiteral("majorState"), 21}}}}, {});
    });
    storage.destroy(a);
    RecordingButton* b = storage.make();
    QCOMPARE(static_cast<void*>(b), static_cast<void*>(a));
    receiver()->updateStateMgrInfo(
        b, pathB,
        {{QStringLiteral("filePath"), pathB}, {QStringLiteral("fileId"), QStringLiteral("b-1")}},
        {}, {});
    b->received.clear();

    QTRY_COMPARE(majorState(pathA), 21);
    QVERIFY(b->received.isEmpty());
    const KCAStateRelatedItemInfo info = KCAStateMgr::instance()->itemInfo(b->item);
    QCOMPARE(info.filePath, stateKey(pathB));
    QCOMPARE(info.fileId, QStringLiteral("b-1"));

    receiver()->updateCloudState(pathB, {{QStringLiteral("majorState"), 6}}, {});
    QCOMPARE(b->received.size(), 1);
    QCOMPARE(b->received.first().state.cloudState.majorState, 6);
    QCOMPARE(b->received.first().item.filePath, stateKey(pathB));
    storage.destroy(b);
}

// The five operations from one worker take effect on the GUI thread in the
// order the worker made them, whichever way each one travels.
void TestStateThreads::workerCallsOfEveryKindArriveInOrder() {
    const QString path = QStringLiteral("/order/worker.docx");
    RecordingButton button;
    receiver()->updateStateMgrInfo(&button, path, {{QStringLiteral("filePath"), path}}, {}, {});
    button.received.clear();

    runOnWorker([&button, path] {
        IKCANotifyReceiverProxy* r = receiver();
        for (int round = 0; round < 20; ++round) {
            const QJsonObject n{{QStringLiteral("n"), round}};
            r->updateStateMgrInfo(
                &button, path, {{QStringLiteral("fileId"), QString::number(round)}},
                {{QStringLiteral("cloudState"), QJsonObject{{QStringLiteral("majorState"), 5}}}},
                n);
            r->updateCloudState(path, {{QStringLiteral("majorState"), 13}}, n);
            r->updateModifyInfo(path, {}, {{QStringLiteral("isDirty"), true}}, n);
            r->updateLockInfo(path, {{QStringLiteral("majorState"), 6}},
                              {{QStringLiteral("lockType"), 3}}, n);
            r->removeStateMgrInfo(path);
        }
    });
    QVERIFY(button.received.isEmpty());

    QStringList heard;
    QStringList expected;
    for (int round = 0; round < 20; ++round) {
        // Every round starts from a removed record, so each step is news.
        expected << QStringLiteral("%1 f%1 0|5|0 000 0 ").arg(round)
                 << QStringLiteral("%1 f%1 0|13|0 000 0 ").arg(round)
                 << QStringLiteral("%1 f%1 0|13|0 010 0 ").arg(round)
                 << QStringLiteral("%1 f%1 0|6|0 010 3 ").arg(round);
    }
    QTRY_COMPARE(button.received.size(), expected.size());
    for (const Notification& n : button.received)
        heard << QStringLiteral("%1 f%2 %3")
                     .arg(n.extra.value(QStringLiteral("n")).toInt())
                     .arg(n.item.fileId, stateText(n.state));
    QCOMPARE(heard, expected);
    QCOMPARE(reportText(stateReport(path)), QStringLiteral("0|0|0 000 0 "));
}

VDR_TEST_MAIN(TestStateThreads)
#include "tst_statethreads.moc"
