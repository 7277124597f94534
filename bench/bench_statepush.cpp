// State pushes through the notification interface: on the GUI thread, where
// the state manager runs the update before the call returns, and from a
// worker, where every push waits in the GUI loop's queue.

#include "benchmain.h"
#include "statebenchsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>

#include <atomic>
#include <thread>

using namespace vdrbench;

namespace {

QJsonObject stateObject(int majorState, bool dirty) {
    return {{QStringLiteral("cloudState"), cloudStateObject(majorState)},
            {QStringLiteral("modifyInfo"), QJsonObject{{QStringLiteral("isNew"), false},
                                                       {QStringLiteral("isDirty"), dirty},
                                                       {QStringLiteral("isSaving"), false}}},
            {QStringLiteral("lockInfo"),
             QJsonObject{{QStringLiteral("lockType"), 0},
                         {QStringLiteral("lockUserId"), QStringLiteral("")}}}};
}

void reportNotifications(benchmark::State& state, const Subscribers& subscribers, qint64 expected) {
    if (subscribers.heard != expected)
        state.SkipWithError("the subscribers heard another number of changes than were pushed");
    state.counters["notified"] =
        benchmark::Counter(double(subscribers.heard), benchmark::Counter::kAvgIterations);
}

// Pushes from a thread of its own, started once per benchmark run and woken
// for each batch, as a host's transfer thread reports progress.
class PushWorker {
public:
    explicit PushWorker(int batchSize)
        : pushes(batchSize)
        , thread([this] { run(); }) {}
    ~PushWorker() {
        stopping = true;
        go.release();
        thread.join();
    }
    PushWorker(const PushWorker&) = delete;
    PushWorker& operator=(const PushWorker&) = delete;

    void startBatch() { go.release(); }
    // Nanoseconds the worker spent posting the last batch.
    qint64 waitForPosted() {
        posted.acquire();
        return postNs;
    }

private:
    void run() {
        const QString path = filePath(0);
        const QJsonObject states[2] = {cloudStateObject(6), cloudStateObject(13)};
        const QJsonObject extra;
        for (;;) {
            go.acquire();
            if (stopping)
                return;
            QElapsedTimer timer;
            timer.start();
            // Each push differs from the one before, across batches too, so
            // every push changes the record and is delivered.
            for (int i = 0; i < pushes; ++i) {
                next = 1 - next;
                receiver()->updateCloudState(path, states[next], extra);
            }
            postNs = timer.nsecsElapsed();
            posted.release();
        }
    }

    const int pushes;
    int next = 0;
    qint64 postNs = 0;
    std::atomic<bool> stopping{false};
    QSemaphore go;
    QSemaphore posted;
    std::thread thread;
};

} // namespace

// One cloud-state push on the GUI thread into a store of `files` files with
// `items` subscribed buttons, each showing a file of its own. A changed state
// reaches the one button showing the file; an unchanged one reaches no one.
static void BM_GuiThreadPush(benchmark::State& state) {
    const int files = int(state.range(0));
    const int items = int(state.range(1));
    const bool changing = state.range(2) != 0;
    Subscribers subscribers(items);
    StoreFiles::instance().resize(files, items);

    const QString path = filePath(0);
    const QJsonObject states[2] = {cloudStateObject(6), cloudStateObject(13)};
    const QJsonObject extra;
    receiver()->updateCloudState(path, states[0], extra);
    subscribers.heard = 0;
    int next = 0;
    for (auto _ : state) {
        if (changing)
            next = 1 - next;
        receiver()->updateCloudState(path, states[next], extra);
    }
    reportNotifications(state, subscribers, changing ? qint64(state.iterations()) : 0);
    state.SetLabel(changing ? "changed" : "unchanged");
}
BENCHMARK(BM_GuiThreadPush)
    ->ArgNames({"files", "items", "changed"})
    ->ArgsProduct({{1, 100, 10000}, {1, 20}, {0, 1}});

// The full update a host sends per window: item info, cloud state, modify
// and lock flags. The item info always counts as a change, so it notifies.
static void BM_GuiThreadFullUpdate(benchmark::State& state) {
    const int files = int(state.range(0));
    const int items = int(state.range(1));
    Subscribers subscribers(items);
    StoreFiles::instance().resize(files, items);

    const QString path = filePath(0);
    const QJsonObject itemInfo = itemInfoObject(filePath(0));
    const QJsonObject states[2] = {stateObject(6, false), stateObject(6, true)};
    const QJsonObject extra;
    // Filling the store may have changed the states of the shown files.
    subscribers.heard = 0;
    int next = 0;
    for (auto _ : state) {
        next = 1 - next;
        receiver()->updateStateMgrInfo(subscribers.button(0), path, itemInfo, states[next], extra);
    }
    reportNotifications(state, subscribers, qint64(state.iterations()));
}
BENCHMARK(BM_GuiThreadFullUpdate)->ArgNames({"files", "items"})->ArgsProduct({{1, 10000}, {1, 20}});

// `pushes` cloud-state pushes from a worker thread into a store of 10 000
// files with 20 buttons, drained while they are posted; the time runs until
// the GUI loop has delivered the last of them to the button. worker_post_ns
// is the worker's own share. bench_pushfloors has the post-then-drain form
// with 1 and 4 workers, against its floor.
static void BM_WorkerPushesUntilDelivered(benchmark::State& state) {
    const int pushes = int(state.range(0));
    Subscribers subscribers(20);
    StoreFiles::instance().resize(10000, 20);
    receiver()->updateCloudState(filePath(0), cloudStateObject(6), QJsonObject());
    subscribers.heard = 0;

    PushWorker worker(pushes);
    qint64 postNs = 0;
    for (auto _ : state) {
        const qint64 target = subscribers.heard + pushes;
        worker.startBatch();
        // Never waits for more: Qt's own dispatcher (QT_NO_GLIB=1) would go on
        // waiting after delivering the last push, with nothing left to come.
        while (subscribers.heard < target)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        postNs += worker.waitForPosted();
    }
    reportNotifications(state, subscribers, qint64(state.iterations()) * pushes);
    state.SetItemsProcessed(qint64(state.iterations()) * pushes);
    state.counters["worker_post_ns"] =
        benchmark::Counter(double(postNs) / pushes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WorkerPushesUntilDelivered)
    ->ArgName("pushes")
    ->Arg(1)
    ->Arg(100)
    ->Arg(10000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return vdrbench::runBenchmarks(argc, argv, [] { initZizuredarAzar(); });
}
