// What the module holds on to without a bound, measured on the heap:
// - every call a worker thread makes on the notification interface waits, with
//   copies of its arguments, until the GUI thread's event loop delivers it;
// - every path a push names keeps a record until it is removed; a query keeps
//   none.
// Heap bytes in use come from glibc's allocator (mallinfo2), so the figures
// are what the calls allocate, not what the process happens to map. A process
// of its own, so that no memory freed by other benchmarks hides the growth.

#include "benchmain.h"
#include "statebenchsupport.h"

#include <QThread>

#include <malloc.h>

#include <chrono>

#include <memory>

using namespace vdrbench;
using namespace zizuredarazar;

namespace {

constexpr int CallsPerStep = 20000;
constexpr int PathsPerStep = 10000;

qint64 heapInUse() {
    return qint64(mallinfo2().uordblks);
}

void drainQueuedCalls() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void runOnWorker(const std::function<void()>& work) {
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    thread->wait();
}

const QJsonObject& lockInfoObject() {
    static const QJsonObject lock{
        {QStringLiteral("lockType"), 3},
        {QStringLiteral("lockUserId"), QStringLiteral("u-100001")},
        {QStringLiteral("lockDevName"), QStringLiteral("BENCH-WORKSTATION-07")},
        {QStringLiteral("lockDevId"), QStringLiteral("0f3c9a7e-5d41-4b8e-9a61-2d7c3e8f1a90")},
        {QStringLiteral("clientType"), QStringLiteral("win32")},
        {QStringLiteral("userVer"), QStringLiteral("12.1.0.17")}};
    return lock;
}

// One call of each operation, as a host's cloud service sends it.
void queueOne(int operation, QObject* related, int i) {
    const QString path = filePath(i % 100);
    IKCANotifyReceiverProxy* r = receiver();
    switch (operation) {
    case 0:
        r->updateStateMgrInfo(
            related, path, itemInfoObject(path),
            {{QStringLiteral("cloudState"), cloudStateObject(6)},
             {QStringLiteral("modifyInfo"), QJsonObject{{QStringLiteral("isDirty"), i % 2 == 0}}},
             {QStringLiteral("lockInfo"), lockInfoObject()}},
            QJsonObject());
        break;
    case 1:
        r->updateCloudState(path, cloudStateObject(13 + i % 2), QJsonObject());
        break;
    case 2:
        r->updateModifyInfo(path, cloudStateObject(6), {{QStringLiteral("isDirty"), i % 2 == 0}},
                            QJsonObject());
        break;
    case 3:
        r->updateLockInfo(path, cloudStateObject(6), lockInfoObject(), QJsonObject());
        break;
    default:
        r->removeStateMgrInfo(path);
        break;
    }
}

const char* const OperationNames[] = {"updateStateMgrInfo", "updateCloudState", "updateModifyInfo",
                                      "updateLockInfo", "removeStateMgrInfo"};

} // namespace

// A worker queues 20 000 calls of one operation while the GUI thread does not
// run its loop; the heap grows by bytes_per_queued_call for each until the GUI
// thread delivers them, and drain_ns_per_call is what delivering costs. The
// time is that of queueing and draining the 20 000.
static void BM_QueuedCallCost(benchmark::State& state) {
    const int operation = int(state.range(0));
    QObject related;
    KCAStateRelatedItem item(&related);
    qint64 queuedBytes = 0;
    qint64 leftBytes = 0;
    double drainNs = 0;
    for (auto _ : state) {
        drainQueuedCalls();
        const qint64 before = heapInUse();
        runOnWorker([operation, &related] {
            for (int i = 0; i < CallsPerStep; ++i)
                queueOne(operation, &related, i);
        });
        const qint64 queued = heapInUse();
        const auto start = std::chrono::steady_clock::now();
        drainQueuedCalls();
        drainNs +=
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                .count();
        queuedBytes += queued - before;
        leftBytes += heapInUse() - before;
    }
    const double steps = double(state.iterations());
    state.counters["bytes_per_queued_call"] = double(queuedBytes) / CallsPerStep / steps;
    state.counters["bytes_left_after_drain"] = double(leftBytes) / steps;
    state.counters["drain_ns_per_call"] = drainNs / CallsPerStep / steps;
    state.SetLabel(OperationNames[operation]);
}
BENCHMARK(BM_QueuedCallCost)
    ->ArgName("op")
    ->DenseRange(0, 4)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// 10 000 paths never pushed are named once each: by a query
// (getStateMgrInfo, query:1) or by a cloud-state push (query:0). A push keeps
// a record of bytes_per_path on the heap, a query about zero; removing the
// paths again gives bytes_left_after_remove back (about zero: nothing else
// stays).
static void BM_RecordPerPath(benchmark::State& state) {
    const bool query = state.range(0) != 0;
    static int nextPath = 1000000;
    qint64 grown = 0;
    qint64 left = 0;
    for (auto _ : state) {
        const int first = nextPath;
        nextPath += PathsPerStep;
        const qint64 before = heapInUse();
        for (int i = first; i < nextPath; ++i) {
            if (query) {
                QJsonObject report;
                getStateMgrInfo(filePath(i), report);
            } else {
                receiver()->updateCloudState(filePath(i), cloudStateObject(6), QJsonObject());
            }
        }
        grown += heapInUse() - before;
        for (int i = first; i < nextPath; ++i)
            receiver()->removeStateMgrInfo(filePath(i));
        left += heapInUse() - before;
    }
    const double steps = double(state.iterations());
    state.counters["bytes_per_path"] = double(grown) / PathsPerStep / steps;
    state.counters["bytes_left_after_remove"] = double(left) / steps;
    state.SetLabel(query ? "named by a query" : "named by a push");
}
BENCHMARK(BM_RecordPerPath)
    ->ArgName("query")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return vdrbench::runBenchmarks(argc, argv, [] { initZizuredarAzar(); });
}
