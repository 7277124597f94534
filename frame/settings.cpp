/*
 * Reads two flags from the user-scope cloud settings and keeps each in an atomic int for the rest
 * of the process. The log flag can also be read uncached, and the cached path goes through that
 * same reader.
 */
#include "settings.h"
#include "settings_p.h"

#include "host/kvexcloudsettings.h"

#include <QVariant>

#include <atomic>

namespace zizuredarazar {

namespace {

// Must differ from the 0 and 1 the readers return, or a cached answer would count as not yet read.
constexpr int kUnknown = -1;

std::atomic<int> displayTypeCache{kUnknown};
std::atomic<int> logEnabledCache{kUnknown};

QVariant readUserCenterValue(const QString& key, const QVariant& defaultValue) {
    krt::KVEXCloudSettings settings(QSettings::UserScope);
    settings.beginGroup(QStringLiteral("usercenter"));
    settings.beginGroup(QStringLiteral("zizuredarazar"));
    return settings.value(key, defaultValue);
}

int readDisplayType() {
    const int stored = readUserCenterValue(QStringLiteral("fileStateBtnDisplayType"), 1).toInt();
    return stored != 0 ? 1 : 0;
}

int readLogEnabled() {
    return zizuredarAzarLogEnabled() ? 1 : 0;
}

// Racing first callers may each read the store; the first answer stored wins
// and every caller returns that one.
int cachedOnce(std::atomic<int>& cache, int (*read)()) {
    const int known = cache.load();
    if (known != kUnknown)
        return known;
    int expected = kUnknown;
    const int value = read();
    // A failed exchange puts the stored value into expected: if another thread stored 0 while this
    // one read 1, this call returns 0.
    return cache.compare_exchange_strong(expected, value) ? value : expected;
}

} // namespace

bool zizuredarAzarLogEnabled() {
    return readUserCenterValue(QStringLiteral("zizuredarAzarLog"), QStringLiteral("false"))
        .toBool();
}

int fileStateBtnDisplayType() {
    return cachedOnce(displayTypeCache, &readDisplayType);
}

bool logEnabledForProcess() {
    return cachedOnce(logEnabledCache, &readLogEnabled) != 0;
}

void resetSettingsForTesting() {
    displayTypeCache.store(kUnknown);
    logEnabledCache.store(kUnknown);
}

} // namespace zizuredarazar
