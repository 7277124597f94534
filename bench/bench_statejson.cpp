// The JSON merges into a state record and the state key conversion: the work
// every push does on the GUI thread before anyone is notified.

#include "benchmain.h"
#include "statebenchsupport.h"

#include "state/kcastatejson.h"

#include <QJsonObject>
#include <QString>

using namespace zizuredarazar;
using namespace vdrbench;

namespace {

// A path as a host writes it: mixed case, forward slashes, some depth.
const QString& hostPath() {
    static const QString path =
        QStringLiteral("C:/Users/Bench/Documents/Quarterly Reports/2024/Sales Summary Q3.xlsx");
    return path;
}

QJsonObject lockInfoObject(int lockType, const QString& userId) {
    return {{QStringLiteral("lockType"), lockType},
            {QStringLiteral("lockUserId"), userId},
            {QStringLiteral("lockDevName"), QStringLiteral("BENCH-PC")},
            {QStringLiteral("lockDevId"), QStringLiteral("0f3c9a7e-5d41")},
            {QStringLiteral("clientType"), QStringLiteral("win32")},
            {QStringLiteral("userVer"), QStringLiteral("12.1.0.17")}};
}

QJsonObject modifyInfoObject(bool dirty) {
    return {{QStringLiteral("isNew"), false},
            {QStringLiteral("isDirty"), dirty},
            {QStringLiteral("isSaving"), false}};
}

// Runs one merge per iteration, alternating between two objects when asked to
// change the record every time, and checks that the merge reported exactly
// the changes it was given.
template <typename Record, typename Merge>
void runMerge(benchmark::State& state, const QJsonObject& first, const QJsonObject& second,
              Merge merge) {
    const bool changing = state.range(0) != 0;
    Record record;
    merge(first, record);
    bool useSecond = false;
    qint64 changes = 0;
    for (auto _ : state) {
        if (changing)
            useSecond = !useSecond;
        changes += merge(useSecond ? second : first, record) ? 1 : 0;
    }
    const qint64 expected = changing ? qint64(state.iterations()) : 0;
    if (changes != expected)
        state.SkipWithError("the merge reported other changes than it was given");
    state.SetLabel(changing ? "changed" : "unchanged");
}

} // namespace

static void BM_StateKey(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(stateKey(hostPath()));
}
BENCHMARK(BM_StateKey);

// The test each subscriber of a notification goes through: against the file
// it shows (match) and against another file of the same length (no match).
static void BM_SamePath(benchmark::State& state) {
    const bool matching = state.range(0) != 0;
    QString other = hostPath();
    other.replace(QStringLiteral("Q3"), QStringLiteral("Q4"));
    const QString stored = stateKey(matching ? hostPath() : other);
    bool result = !matching;
    for (auto _ : state) {
        result = isSamePath(stored, hostPath());
        benchmark::DoNotOptimize(result);
    }
    if (result != matching)
        state.SkipWithError("the same-path test gave the wrong answer");
    state.SetLabel(matching ? "match" : "no match");
}
BENCHMARK(BM_SamePath)->ArgName("match")->Arg(1)->Arg(0);

static void BM_ParseCloudState(benchmark::State& state) {
    runMerge<KCACloudState>(state, cloudStateObject(6), cloudStateObject(13), parseCloudState);
}
BENCHMARK(BM_ParseCloudState)->ArgName("changed")->Arg(0)->Arg(1);

static void BM_ParseLockInfo(benchmark::State& state) {
    runMerge<KCALockInfo>(state, lockInfoObject(0, QString()),
                          lockInfoObject(3, QStringLiteral("u-8812")), parseLockInfo);
}
BENCHMARK(BM_ParseLockInfo)->ArgName("changed")->Arg(0)->Arg(1);

static void BM_ParseModifyInfo(benchmark::State& state) {
    runMerge<KCAModifyInfo>(state, modifyInfoObject(false), modifyInfoObject(true),
                            parseModifyInfo);
}
BENCHMARK(BM_ParseModifyInfo)->ArgName("changed")->Arg(0)->Arg(1);

// Every key taken counts as a change here, repeated values included.
static void BM_MergeItemInfo(benchmark::State& state) {
    const QJsonObject object = itemInfoObject(hostPath(), true);
    KCAStateRelatedItemInfo item;
    qint64 changes = 0;
    for (auto _ : state)
        changes += mergeItemInfo(object, item) ? 1 : 0;
    if (changes != qint64(state.iterations()) || item.filePath != stateKey(hostPath()))
        state.SkipWithError("the item info merge did not take the object");
}
BENCHMARK(BM_MergeItemInfo);

// The answer to the host's getStateMgrInfo, built from a filled record.
static void BM_WriteStateReport(benchmark::State& state) {
    KCAStateInfo record;
    parseCloudState(cloudStateObject(6), record.cloudState);
    parseLockInfo(lockInfoObject(3, QStringLiteral("u-8812")), record.lockInfo);
    parseModifyInfo(modifyInfoObject(true), record.modifyInfo);
    for (auto _ : state) {
        QJsonObject report;
        writeStateReport(record, report);
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(BM_WriteStateReport);

int main(int argc, char** argv) {
    return vdrbench::runBenchmarks(argc, argv);
}
