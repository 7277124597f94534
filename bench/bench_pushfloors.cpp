// The four paths a host's push takes, each measured side by side with the
// bare Qt mechanism it rides on, in one process and in interleaved rounds, so
// that the ratios compare like with like on a machine whose speed drifts.
// Prints the medians of the rounds as a table with the ratios and targets.

#include "benchmain.h"
#include "interleavedrounds.h"
#include "shownbutton.h"
#include "statebenchsupport.h"

#include "button/kcafilestatebutton.h"
#include "frame/featureswitches.h"
#include "platform/hostplatform.h"

#include <kmainwindow.h>
#include <krbquicktoolbar.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QSemaphore>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace vdrbench;
using namespace zizuredarazar;

// The receiving end of the floors: slots that do nothing but count, with the
// argument types of the state manager's slots.
class FloorTarget : public QObject {
    Q_OBJECT
public:
    qint64 calls = 0;

public slots:
    void take(const QString&, const QJsonObject&, const QJsonObject&) { ++calls; }
    void take(QObject*, const QString&, const QJsonObject&, const QJsonObject&,
              const QJsonObject&) {
        ++calls;
    }
};

namespace {

constexpr int kFiles = 10000;
constexpr int kWorkerPushes = 4000; // per batch, shared among the workers

// Runs the posted calls until done() holds, without ever waiting for more:
// every call was posted before the drain began.
template <typename Done>
void drain(Done done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Threads that each make their share of a batch of pushes when started, then
// report that they have posted everything.
class Workers {
public:
    template <typename Push>
    Workers(int count, Push push)
        : stopping(false) {
        for (int w = 0; w < count; ++w)
            threads.emplace_back([this, w, push] {
                for (;;) {
                    go.acquire();
                    if (stopping)
                        return;
                    push(w);
                    posted.release();
                }
            });
    }
    ~Workers() {
        stopping = true;
        go.release(int(threads.size()));
        for (auto& thread : threads)
            thread.join();
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    void postBatch() {
        go.release(int(threads.size()));
        posted.acquire(int(threads.size()));
    }
    int count() const { return int(threads.size()); }

private:
    std::atomic<bool> stopping;
    QSemaphore go;
    QSemaphore posted;
    std::vector<std::thread> threads;
};

} // namespace

// Row 1: a push that changes the text and the icon of a shown button, through
// the notification interface, until the push returns. Between pushes the GUI
// loop takes its turn (painting the change), untimed.
static void BM_ChangingPushOfAShownButton(benchmark::State& state) {
    StoreFiles::instance().resize(kFiles);
    useStyle2024(false);
    ShownButton shown(filePath(kFiles + 1));
    // Synced, newer version, conflict, offline: four texts and four icons.
    const QJsonObject states[] = {cloudStateObject(6), cloudStateObject(7), cloudStateObject(10),
                                  cloudStateObject(21)};
    QStringList texts;
    for (const QJsonObject& s : states) {
        receiver()->updateCloudState(shown.path, s, {});
        texts << shown.button->text();
        settle();
    }
    texts.removeDuplicates();
    if (texts.size() != 4) {
        state.SkipWithError("the pushed states do not show four texts");
        return;
    }
    const QJsonObject extra;
    int next = 0;
    qint64 textChanges = 0;
    for (auto _ : state) {
        next = (next + 1) % 4;
        const QString before = shown.button->text();
        QElapsedTimer timer;
        timer.start();
        receiver()->updateCloudState(shown.path, states[next], extra);
        state.SetIterationTime(double(timer.nsecsElapsed()) * 1e-9);
        textChanges += shown.button->text() != before;
        QCoreApplication::processEvents();
    }
    if (textChanges != qint64(state.iterations()))
        state.SkipWithError("a push did not change the button's text");
}
BENCHMARK(BM_ChangingPushOfAShownButton)->UseManualTime();

static void BM_FloorByName3(benchmark::State& state) {
    FloorTarget target;
    const QString path = filePath(0);
    const QJsonObject cloud = cloudStateObject(6);
    const QJsonObject extra;
    for (auto _ : state)
        QMetaObject::invokeMethod(&target, "take", Q_ARG(const QString&, path),
                                  Q_ARG(const QJsonObject&, cloud),
                                  Q_ARG(const QJsonObject&, extra));
    if (target.calls != qint64(state.iterations()))
        state.SkipWithError("the floor's slot was not called once per iteration");
}
BENCHMARK(BM_FloorByName3);

static void BM_FloorByName5(benchmark::State& state) {
    FloorTarget target;
    QObject related;
    const QString path = filePath(0);
    const QJsonObject itemInfo;
    const QJsonObject st = stateObject(6);
    const QJsonObject extra;
    for (auto _ : state)
        QMetaObject::invokeMethod(&target, "take", Q_ARG(QObject*, &related),
                                  Q_ARG(const QString&, path), Q_ARG(const QJsonObject&, itemInfo),
                                  Q_ARG(const QJsonObject&, st), Q_ARG(const QJsonObject&, extra));
    if (target.calls != qint64(state.iterations()))
        state.SkipWithError("the floor's slot was not called once per iteration");
}
BENCHMARK(BM_FloorByName5);

// Row 2: a changing push for one file while `buttons` related items are
// registered, each showing a file of its own; one of them shows the file.
static void BM_FanOut(benchmark::State& state) {
    const int buttons = int(state.range(0));
    StoreFiles::instance().resize(kFiles, buttons);
    Subscribers subscribers(buttons);
    StoreFiles::instance().resize(kFiles, buttons);
    const QString path = filePath(0);
    const QJsonObject states[2] = {cloudStateObject(6), cloudStateObject(13)};
    const QJsonObject extra;
    receiver()->updateCloudState(path, states[0], extra);
    subscribers.heard = 0;
    int next = 0;
    for (auto _ : state) {
        next = 1 - next;
        receiver()->updateCloudState(path, states[next], extra);
    }
    if (subscribers.heard != qint64(state.iterations()))
        state.SkipWithError("the file's button did not hear every push exactly once");
}
BENCHMARK(BM_FanOut)->ArgName("buttons")->Arg(1)->Arg(10001);

// Row 3: pushes that change nothing, into a store of 10 000 files with 20
// buttons: the cloud state alone, and the five-argument update with an empty
// item info object.
static void BM_NoChangeCloudState(benchmark::State& state) {
    pushUnchangedCloudState(state, kFiles);
}
BENCHMARK(BM_NoChangeCloudState);

static void BM_NoChangeStateMgrInfo(benchmark::State& state) {
    StoreFiles::instance().resize(kFiles, 20);
    Subscribers subscribers(20);
    const QString path = filePath(0);
    const QJsonObject itemInfo;
    const QJsonObject st = stateObject(6);
    const QJsonObject extra;
    QObject* related = subscribers.button(0);
    receiver()->updateStateMgrInfo(related, path, itemInfo, st, extra);
    subscribers.heard = 0;
    for (auto _ : state)
        receiver()->updateStateMgrInfo(related, path, itemInfo, st, extra);
    if (subscribers.heard != 0)
        state.SkipWithError("an unchanged push notified");
}
BENCHMARK(BM_NoChangeStateMgrInfo);

// Row 4: `workers` threads post their share of 4 000 changing cloud-state
// pushes (each worker its own file), then the GUI loop drains them; the time
// of an iteration runs from the start of posting until the last push of the
// batch has been applied.
static void BM_WorkerPushes(benchmark::State& state) {
    const int count = int(state.range(0));
    StoreFiles::instance().resize(kFiles, 20);
    Subscribers subscribers(20);
    const QJsonObject states[2] = {cloudStateObject(6), cloudStateObject(13)};
    for (int w = 0; w < count; ++w)
        receiver()->updateCloudState(filePath(w), states[0], {});
    subscribers.heard = 0;
    const int share = kWorkerPushes / count;
    std::vector<int> next(std::size_t(count), 0);
    Workers workers(count, [&next, &states, share](int w) {
        const QString path = filePath(w);
        const QJsonObject extra;
        int& n = next[std::size_t(w)];
        for (int i = 0; i < share; ++i) {
            n = 1 - n;
            receiver()->updateCloudState(path, states[n], extra);
        }
    });
    for (auto _ : state) {
        const qint64 target = subscribers.heard + qint64(share) * count;
        QElapsedTimer timer;
        timer.start();
        workers.postBatch();
        drain([&] { return subscribers.heard >= target; });
        state.SetIterationTime(double(timer.nsecsElapsed()) * 1e-9);
    }
    if (subscribers.heard != qint64(state.iterations()) * share * count)
        state.SkipWithError("the buttons heard another number of pushes than were made");
}
BENCHMARK(BM_WorkerPushes)->ArgName("workers")->Arg(1)->Arg(4)->UseManualTime();

static void BM_FloorQueuedByName5(benchmark::State& state) {
    const int count = int(state.range(0));
    FloorTarget target;
    QObject related;
    const int share = kWorkerPushes / count;
    const QJsonObject states[2] = {cloudStateObject(6), cloudStateObject(13)};
    Workers workers(count, [&target, &related, &states, share](int w) {
        const QString path = filePath(w);
        const QJsonObject itemInfo;
        const QJsonObject extra;
        for (int i = 0; i < share; ++i)
            QMetaObject::invokeMethod(
                &target, "take", Q_ARG(QObject*, &related), Q_ARG(const QString&, path),
                Q_ARG(const QJsonObject&, itemInfo), Q_ARG(const QJsonObject&, states[i & 1]),
                Q_ARG(const QJsonObject&, extra));
    });
    for (auto _ : state) {
        const qint64 goal = target.calls + qint64(share) * count;
        QElapsedTimer timer;
        timer.start();
        workers.postBatch();
        drain([&] { return target.calls >= goal; });
        state.SetIterationTime(double(timer.nsecsElapsed()) * 1e-9);
    }
    if (target.calls != qint64(state.iterations()) * share * count)
        state.SkipWithError("the floor's slot was called another number of times");
}
BENCHMARK(BM_FloorQueuedByName5)->ArgName("workers")->Arg(1)->Arg(4)->UseManualTime();

namespace {

const Row kRows[] = {
    {"push that changes the text and icon of a shown button, until it returns",
     "BM_ChangingPushOfAShownButton/manual_time", "by-name `invokeMethod`, 3 args",
     "BM_FloorByName3", 5.0, 1},
    {"push for one file with 10 000 buttons of other files registered", "BM_FanOut/buttons:10001",
     "the same push with 1 button", "BM_FanOut/buttons:1", 1.2, 1},
    {"push that changes nothing: `updateCloudState`", "BM_NoChangeCloudState",
     "by-name `invokeMethod`, 3 args", "BM_FloorByName3", 1.0, 1},
    {"push that changes nothing: 5-argument `updateStateMgrInfo`", "BM_NoChangeStateMgrInfo",
     "by-name `invokeMethod`, 5 args", "BM_FloorByName5", 1.0, 1},
    {"worker pushes until applied, post then drain, 1 worker",
     "BM_WorkerPushes/workers:1/manual_time", "queued by-name call, 5 args, 1 worker",
     "BM_FloorQueuedByName5/workers:1/manual_time", 1.0, kWorkerPushes},
    {"worker pushes until applied, post then drain, 4 workers",
     "BM_WorkerPushes/workers:4/manual_time", "queued by-name call, 5 args, 4 workers",
     "BM_FloorQueuedByName5/workers:4/manual_time", 1.0, kWorkerPushes},
};

} // namespace

int main(int argc, char** argv) {
    const int rounds = takeRounds(argc, argv);
    return vdrbench::runInHost(argc, argv, [rounds] {
        hostplatform::setValue(QStringLiteral("dirs.resources"), QStringLiteral(VDR_RESOURCES_DIR));
        initZizuredarAzar();
        return runRounds(rounds, kRows);
    });
}

#include "bench_pushfloors.moc"
