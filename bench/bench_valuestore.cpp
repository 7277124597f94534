// The host stand-in's value store as the module uses it: 300 writes into a
// fresh store, each committed and synced before it returns, and 10,000 reads
// of the keys written, from the process's copy (value) and from the disk
// (flushRead). A write costs the sync of its commit; a read touches no file.

#include "benchmain.h"

#include "host/krtkcc.h"
#include "platform/hostplatform.h"

#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int writes = 300;
constexpr int reads = 10000;

QString key(int i) {
    return QStringLiteral("vexsuite/plugins/cloudModule/key%1").arg(i % writes);
}

// A data folder of its own, holding the 300 keys, for the read benchmarks.
std::unique_ptr<QTemporaryDir> filled;

void fillStore() {
    filled = std::make_unique<QTemporaryDir>();
    hostplatform::setValue(QStringLiteral("dataDir"), filled->path());
    for (int i = 0; i < writes; ++i)
        krt::kcc::flushWrite(key(i), i, nullptr, {}, krt::kcc::WriteOptions());
}

} // namespace

// 300 writes into a store made for them.
static void BM_Write300(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir fresh;
        hostplatform::setValue(QStringLiteral("dataDir"), fresh.path());
        // The store is made before the clock runs: only the writes count.
        krt::kcc::value(key(0), QVariant(), krt::kcc::ReadOptions());
        state.ResumeTiming();
        int refused = 0;
        for (int i = 0; i < writes; ++i)
            refused +=
                krt::kcc::flushWrite(key(i), i, nullptr, {}, krt::kcc::WriteOptions()) ? 0 : 1;
        if (refused)
            state.SkipWithError("a write was refused");
    }
    hostplatform::setValue(QStringLiteral("dataDir"), filled->path());
    state.SetItemsProcessed(state.iterations() * writes);
}
BENCHMARK(BM_Write300)->Unit(benchmark::kMillisecond)->Iterations(5);

// 10,000 reads from the process's copy.
static void BM_Read10000(benchmark::State& state) {
    qint64 sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < reads; ++i)
            sum += krt::kcc::value(key(i), -1, krt::kcc::ReadOptions()).toInt();
    }
    if (sum != state.iterations() * qint64(reads / writes * (writes * (writes - 1) / 2) +
                                           (reads % writes) * (reads % writes - 1) / 2))
        state.SkipWithError("a read did not give the value written");
    state.SetItemsProcessed(state.iterations() * reads);
}
BENCHMARK(BM_Read10000)->Unit(benchmark::kMillisecond);

// 10,000 reads that look at the disk first.
static void BM_FlushRead10000(benchmark::State& state) {
    qint64 sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < reads; ++i)
            sum += krt::kcc::flushRead(key(i), -1, krt::kcc::ReadOptions()).toInt();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * reads);
}
BENCHMARK(BM_FlushRead10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return vdrbench::runBenchmarks(argc, argv, fillStore);
}
