/*
 * Decides feature switches by asking the host and the configuration centre. Each public query
 * builds or captures a set of host questions, passes it to a decision function and keeps the
 * result in a cache of its own. The decision functions reach the host only through the questions
 * they are given, so they can run against other answers. The conflict prompt is the exception and
 * goes through the mask evaluation instead.
 */
#include "featureswitches.h"

#include "featureswitches_p.h"

#include "cloudconfig/editioncloudswitch.h"
#include "cloudconfig/kfpccombcloudmanager.h"
#include "cloudconfig/kfpccombcloudrequest.h"

#include "host/kcoreapplication.h"
#include "host/kdomainmgr.h"
#include "host/krtkcmc.h"
#include "host/krtproduct.h"
#include "host/nuolite.h"

namespace zizuredarazar {
namespace switches {

namespace {

const QString cloudModulePath = QStringLiteral("vexsuite/plugins/cloudModule/");
const qint64 cloudModuleProject = 60;
const int styleGroup = 55387;
const int conflictPromptGroup = 61458;

// Feature flags of the host lite UI library; what they mean is the host's business.
const int nuoliteFlag40000 = 0x40000;
const int nuoliteFlag80 = 0x80;

bool hostIsIntranet() {
    // Without the application or its domain manager there is nothing that
    // says intranet, so the remaining steps decide.
    KCoreApplication* app = KCoreApplication::hostInstance();
    KDomainMgr* domain = app ? app->getDomainMgr() : nullptr;
    return domain && domain->isIntranet();
}

// The call needs an info object, but nothing in it is read here.
bool funcSwitchState(const QString& name, bool defaultValue) {
    krt::product::KRTRegInfo info;
    return krt::product::getFuncSwitchState(name, defaultValue, info);
}

} // namespace

// Only packs the questions; the host is not asked until a decision calls one of them.
HostAnswers hostAnswers() {
    HostAnswers host;
    host.kcmcSupport = [](const QString& key) { return krt::kcmc::support(key); };
    host.kcmcBoolValue = [](const QString& group, const QString& key) {
        return krt::kcmc::boolValue(group, key, nullptr);
    };
    host.funcSwitchState = funcSwitchState;
    host.nuoliteSupported = [](int flag) { return nuolite::isSupported(flag); };
    host.isIntranet = hostIsIntranet;
    host.centreQuery = [](const KFpcCombCloudRequest& request, const QString& key,
                          bool defaultValue) {
        return KFpcCombCloudManager::instance()->queryBool(request, key, defaultValue, true);
    };
    return host;
}

// The default counts only on the configuration centre's route. Without "Trellis" the answer is the
// runtime's support for the key itself: with a default of true and an unsupported key, the result
// is false.
bool decideCloudSwitch(const HostAnswers& host, int groupId, const QString& key,
                       bool defaultValue) {
    if (host.kcmcSupport(QStringLiteral("Trellis"))) {
        KFpcCombCloudRequest request;
        request.path = cloudModulePath;
        request.projectId = cloudModuleProject;
        request.groupId = qint64(groupId);
        return host.centreQuery(request, key, defaultValue);
    }
    return host.kcmcSupport(key);
}

bool decideCloudStyle2024V2Value(const HostAnswers& host) {
    return decideCloudSwitch(host, styleGroup, QStringLiteral("enable_cloud_style2024V2"), true);
}

// Kept apart from the decision so that the caller can cache the value and still ask for the gate
// each time.
bool applyCloudStyle2024V2Gate(const HostAnswers& host, bool value) {
    return host.kcmcSupport(QStringLiteral("CloudStyle2024V2")) && value;
}

bool decideCloudStyle2024(const HostAnswers& host) {
    return decideCloudSwitch(host, styleGroup, QStringLiteral("enable_cloud_style2024"), true);
}

// Either lite flag refuses outright, before the function switch is asked. With neither set, that
// switch decides and is on by default.
bool decideSupportShareAndCooperationV2(const HostAnswers& host) {
    if (host.nuoliteSupported(nuoliteFlag40000))
        return false;
    if (host.nuoliteSupported(nuoliteFlag80))
        return false;
    return host.funcSwitchState(QStringLiteral("isSupportShareAndCooperationV2"), true);
}

// The order of the steps is the rule: the three refusals at the top win over "force", and "force"
// wins over the function switches below it.
bool decideSyncAssist(const HostAnswers& host) {
    if (host.isIntranet())
        return false;
    if (host.kcmcSupport(QStringLiteral("IntranetVersion")))
        return false;
    if (host.nuoliteSupported(nuoliteFlag40000))
        return false;
    if (host.kcmcBoolValue(QStringLiteral("CooperationSyncAssist"), QStringLiteral("force")))
        return true;
    if (!host.funcSwitchState(QStringLiteral("isSupportShareAndCooperation"), true))
        return false;
    // Either of the last two switches is enough. With no refusal, no force, sharing supported,
    // useSyncAssist false and useSyncAssistV2 true, the result is true; the second is asked only
    // when the first says false.
    if (host.funcSwitchState(QStringLiteral("useSyncAssist"), true))
        return true;
    return host.funcSwitchState(QStringLiteral("useSyncAssistV2"), true);
}

bool OnceSwitch::value(const std::function<bool()>& compute) {
    // Held while compute runs, which makes other first callers wait for its result. The mutex is
    // not recursive, so compute must not come back to the same switch.
    std::lock_guard<std::mutex> guard(mutex);
    // Tests whether an answer is stored, not what it is, so a stored false is kept and not
    // computed again. If compute throws, nothing is stored and the next call tries again.
    if (!cached)
        cached = compute();
    return *cached;
}

void OnceSwitch::reset() {
    std::lock_guard<std::mutex> guard(mutex);
    cached.reset();
}

namespace {

OnceSwitch cloudStyle2024V2;
OnceSwitch cloudStyle2024;
OnceSwitch conflictPrompt;
OnceSwitch shareAndCooperationV2;
OnceSwitch syncAssist;

// Evaluates with one mask for support and another for the centre, together with the group and key.
// It takes no parameters, so it can be passed directly as the compute function.
bool conflictPromptSwitch() {
    KCloudSwitchMasks masks;
    masks.setSupportMask(0x7070707);
    masks.setCentreMask(0x1010003);
    KFpcCombConfigCenterInfo info;
    info.groupId = conflictPromptGroup;
    info.key = QStringLiteral("enableConflictPrompt");
    return evaluateCloudSwitch(masks, info);
}

} // namespace

} // namespace switches

bool cloudSwitch(int groupId, const QString& key, bool defaultValue) {
    return switches::decideCloudSwitch(switches::hostAnswers(), groupId, key, defaultValue);
}

bool isCloudStyle2024V2() {
    const switches::HostAnswers host = switches::hostAnswers();
    // Capturing the local by reference is fine because value calls the function before it returns,
    // if at all.
    const bool value = switches::cloudStyle2024V2.value(
        [&] { return switches::decideCloudStyle2024V2Value(host); });
    // Only the value is cached. With a cached true, the result is false while the gate is closed
    // and becomes true once it opens, without another query for the value.
    return switches::applyCloudStyle2024V2Gate(host, value);
}

bool isCloudStyle2024() {
    return switches::cloudStyle2024.value(
        [] { return switches::decideCloudStyle2024(switches::hostAnswers()); });
}

bool isConflictPromptEnabled() {
    return switches::conflictPrompt.value(switches::conflictPromptSwitch);
}

bool isSupportShareAndCooperationV2() {
    return switches::shareAndCooperationV2.value(
        [] { return switches::decideSupportShareAndCooperationV2(switches::hostAnswers()); });
}

bool isSyncAssistEnabled() {
    return switches::syncAssist.value(
        [] { return switches::decideSyncAssist(switches::hostAnswers()); });
}

void resetFeatureSwitchesForTesting() {
    // Each switch is cleared under its own lock, so a query running meanwhile may see some cleared
    // and others not.
    switches::cloudStyle2024V2.reset();
    switches::cloudStyle2024.reset();
    switches::conflictPrompt.reset();
    switches::shareAndCooperationV2.reset();
    switches::syncAssist.reset();
}

} // namespace zizuredarazar
