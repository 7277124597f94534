// What the state store costs in memory: the size of its records and how much
// the resident set grows per 10 000 files. A process of its own, so that no
// memory freed by other benchmarks is reused and hidden from the count.

#include "benchmain.h"
#include "statebenchsupport.h"

#include "state/kcastateinfo.h"
#include "state/kcastaterelatediteminfo.h"

#include <QFile>

#include <unistd.h>

using namespace vdrbench;
using namespace zizuredarazar;

namespace {

constexpr int FilesPerStep = 10000;

// Resident bytes of this process, from the second field of /proc/self/statm.
qint64 residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    if (fields.size() < 2)
        return -1;
    return fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

QJsonObject fullLockInfoObject(int i) {
    return {{QStringLiteral("lockType"), 3},
            {QStringLiteral("lockUserId"), QStringLiteral("u-%1").arg(100000 + i)},
            {QStringLiteral("lockDevName"), QStringLiteral("BENCH-WORKSTATION-07")},
            {QStringLiteral("lockDevId"), QStringLiteral("0f3c9a7e-5d41-4b8e-9a61-2d7c3e8f1a90")},
            {QStringLiteral("clientType"), QStringLiteral("win32")},
            {QStringLiteral("userVer"), QStringLiteral("12.1.0.17")}};
}

} // namespace

// The plain records, as the compiler lays them out; the time is that of one
// copy of a filled record, which every notification makes as its snapshot.
static void BM_RecordSizes(benchmark::State& state) {
    KCAStateInfo filled;
    filled.cloudState = {2, 6, 0};
    filled.lockInfo.lockType = 3;
    filled.lockInfo.lockUserId = QStringLiteral("u-100001");
    filled.lockInfo.lockDevName = QStringLiteral("BENCH-WORKSTATION-07");
    for (auto _ : state) {
        KCAStateInfo copy = filled;
        benchmark::DoNotOptimize(copy);
    }
    state.counters["KCACloudState"] = double(sizeof(KCACloudState));
    state.counters["KCALockInfo"] = double(sizeof(KCALockInfo));
    state.counters["KCAModifyInfo"] = double(sizeof(KCAModifyInfo));
    state.counters["KCAStateInfo"] = double(sizeof(KCAStateInfo));
    state.counters["KCAStateRelatedItemInfo"] = double(sizeof(KCAStateRelatedItemInfo));
}
BENCHMARK(BM_RecordSizes);

// Each iteration adds 10 000 files the store has not seen: with a cloud state
// only (full:0), or also with modify flags and a lock held, every lock string
// filled (full:1). The time is that of the 10 000 pushes.
static void BM_StoreResidentGrowth(benchmark::State& state) {
    const bool full = state.range(0) != 0;
    static int nextFile = 0;
    const QJsonObject cloudState = cloudStateObject(6);
    const QJsonObject modifyInfo{{QStringLiteral("isNew"), false},
                                 {QStringLiteral("isDirty"), true},
                                 {QStringLiteral("isSaving"), false}};
    const QJsonObject extra;
    qint64 growth = 0;
    for (auto _ : state) {
        const qint64 before = residentBytes();
        const int first = nextFile;
        nextFile += FilesPerStep;
        for (int i = first; i < nextFile; ++i) {
            const QString path = filePath(i);
            receiver()->updateCloudState(path, cloudState, extra);
            if (full) {
                receiver()->updateModifyInfo(path, cloudState, modifyInfo, extra);
                receiver()->updateLockInfo(path, cloudState, fullLockInfoObject(i), extra);
            }
        }
        growth += residentBytes() - before;
    }
    QJsonObject report;
    getStateMgrInfo(filePath(nextFile - 1), report);
    const int major = report.value(QStringLiteral("cloudState"))
                          .toObject()
                          .value(QStringLiteral("majorState"))
                          .toInt();
    if (major != 6)
        state.SkipWithError("the last file pushed has no record");
    const double steps = double(state.iterations());
    state.counters["mib_per_10k_files"] = double(growth) / (1024.0 * 1024.0) / steps;
    state.counters["bytes_per_file"] = double(growth) / FilesPerStep / steps;
    state.SetLabel(full ? "full records" : "cloud state only");
}
BENCHMARK(BM_StoreResidentGrowth)
    ->ArgName("full")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return vdrbench::runBenchmarks(argc, argv, [] { initZizuredarAzar(); });
}
