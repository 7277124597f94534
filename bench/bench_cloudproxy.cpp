// Switch queries through the configuration-centre proxy: a key already
// cached takes the read lock only and never asks the host's value store; the
// first query of a key reads the store and takes the write lock to keep it.

#include "benchmain.h"

#include "cloudconfig/kfpccombcloudproxy.h"
#include "host/krtkcc.h"

#include <QCoreApplication>
#include <QStringList>

#include <memory>

namespace {

const QString& prefix() {
    static const QString text = QStringLiteral("vexsuite/plugins/cloudModule/");
    return text;
}

const QString& cachedKey() {
    static const QString key = QStringLiteral("enable_cloud_style2024");
    return key;
}

// Bound to the group the style switches come from; with no configuration
// centre in the host profile it neither loads nor subscribes, so its cache
// holds exactly what queries put there.
KFpccombCloudProxy* newProxy() {
    auto* proxy = new KFpccombCloudProxy(QCoreApplication::instance());
    proxy->init(60, 55387, prefix());
    return proxy;
}

// Made on the GUI thread before the first benchmark, shared by every thread.
// The store said true when the key was first asked and says false since: a
// query that still answers true was answered from the cache.
KFpccombCloudProxy* cachedProxy = nullptr;

void prepareCachedProxy() {
    cachedProxy = newProxy();
    krt::kcc::flushWrite(prefix() + cachedKey(), true, nullptr, {}, krt::kcc::WriteOptions());
    cachedProxy->cachedBool(cachedKey(), false, true);
    krt::kcc::flushWrite(prefix() + cachedKey(), false, nullptr, {}, krt::kcc::WriteOptions());
}

bool storeSaysFalse() {
    return !krt::kcc::value(prefix() + cachedKey(), true, krt::kcc::ReadOptions()).toBool();
}

} // namespace

// A query for the cached key, from one thread and from eight at once.
static void BM_CachedBool(benchmark::State& state) {
    if (state.thread_index() == 0 && !storeSaysFalse())
        state.SkipWithError("the value store does not hold the changed answer");
    qint64 cachedAnswers = 0;
    for (auto _ : state)
        cachedAnswers += cachedProxy->cachedBool(cachedKey(), false, true) ? 1 : 0;
    if (cachedAnswers != qint64(state.iterations()))
        state.SkipWithError("a query was not answered from the cache");
    state.SetItemsProcessed(qint64(state.iterations()));
}
BENCHMARK(BM_CachedBool)->Threads(1)->Threads(8)->UseRealTime();

// The same key without preferring the cache: the proxy reads the value store
// on every query, as it must, and leaves the cache alone.
static void BM_StoreReadBool(benchmark::State& state) {
    qint64 storeAnswers = 0;
    for (auto _ : state)
        storeAnswers += cachedProxy->cachedBool(cachedKey(), true, false) ? 0 : 1;
    if (storeAnswers != qint64(state.iterations()))
        state.SkipWithError("a query did not read the value store");
    if (!cachedProxy->cachedBool(cachedKey(), false, true))
        state.SkipWithError("reading the store replaced the cached answer");
}
BENCHMARK(BM_StoreReadBool);

// The first query of keys the proxy has never seen: a store read plus the
// write-locked insertion. A fresh proxy takes over every KeysPerProxy keys so
// the cache stays the size of a real switch group.
static void BM_UncachedFirstQuery(benchmark::State& state) {
    constexpr int KeysPerProxy = 64;
    QStringList keys;
    for (int i = 0; i < KeysPerProxy; ++i)
        keys << QStringLiteral("bench_switch_%1").arg(i);
    std::unique_ptr<KFpccombCloudProxy> proxy;
    int next = KeysPerProxy;
    qint64 defaults = 0;
    for (auto _ : state) {
        if (next == KeysPerProxy) {
            state.PauseTiming();
            proxy.reset(newProxy());
            next = 0;
            state.ResumeTiming();
        }
        defaults += proxy->cachedBool(keys.at(next++), true, true) ? 1 : 0;
    }
    if (defaults != qint64(state.iterations()))
        state.SkipWithError("a key unknown to the store did not answer the default");
}
BENCHMARK(BM_UncachedFirstQuery);

int main(int argc, char** argv) {
    return vdrbench::runBenchmarks(argc, argv, prepareCachedProxy);
}
