#pragma once

#include <QString>
#include <functional>
#include <mutex>
#include <optional>

struct KFpcCombCloudRequest;

namespace zizuredarazar {
namespace switches {

// Every question a switch decision may put to the host. Each is asked only
// when the decision reaches its step, so a recording fake shows the order.
struct HostAnswers {
    std::function<bool(const QString& key)> kcmcSupport;
    std::function<bool(const QString& group, const QString& key)> kcmcBoolValue;
    std::function<bool(const QString& name, bool defaultValue)> funcSwitchState;
    std::function<bool(int featureFlag)> nuoliteSupported;
    std::function<bool()> isIntranet;
    std::function<bool(const KFpcCombCloudRequest& request, const QString& key, bool defaultValue)>
        centreQuery;
};

// The running host's answers.
HostAnswers hostAnswers();

bool decideCloudSwitch(const HostAnswers& host, int groupId, const QString& key, bool defaultValue);
bool decideCloudStyle2024V2Value(const HostAnswers& host);
bool applyCloudStyle2024V2Gate(const HostAnswers& host, bool value);
bool decideCloudStyle2024(const HostAnswers& host);
bool decideSupportShareAndCooperationV2(const HostAnswers& host);
bool decideSyncAssist(const HostAnswers& host);

// A switch computed on its first use and kept for the process. Concurrent
// first callers wait for the one that computes.
class OnceSwitch {
public:
    bool value(const std::function<bool()>& compute);
    void reset();

private:
    std::mutex mutex;
    std::optional<bool> cached;
};

} // namespace switches
} // namespace zizuredarazar
