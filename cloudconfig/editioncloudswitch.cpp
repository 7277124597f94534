/*
 * Turns the host's edition into one bit, then lets that bit in the three masks pick availability,
 * source and default. The two-argument overload fills the sources with live host calls and
 * delegates to the three-argument one, which reaches the host only through them. An unknown or
 * unsupported edition ends in false before either source is asked.
 */
#include "editioncloudswitch.h"

#include "editioncloudswitch_p.h"
#include "kfpccombcloudmgr.h"

#include "host/krtconfigs.h"
#include "host/krtkcmc.h"

namespace {

struct Edition {
    const char* key;
    quint64 bit;
};

// Tried in this order; the first key the host sets decides.
const Edition editions[] = {
    {"win32", 0x1},
    {"winEnterprise", 0x4},
    {"winOverseas", 0x8},
};

const int configsScope = 37;

} // namespace

quint64 findEditionBit(const std::function<bool(const QString&)>& edition) {
    for (const Edition& e : editions) {
        if (edition(QString::fromLatin1(e.key)))
            return e.bit;
    }
    return 0;
}

bool evaluateCloudSwitch(const KCloudSwitchMasks& masks, const KFpcCombConfigCenterInfo& info,
                         const KCloudSwitchSources& sources) {
    const quint64 bit = findEditionBit(sources.edition);
    if (bit == 0 || !(masks.supportMask & bit))
        return false;
    // With support 0x5, centre 0x4 and default 0x4, bit 0x4 asks the centre with default true, bit
    // 0x1 asks the configs store with default false, and bit 0x8 has already returned false.
    const bool defaultValue = (masks.defaultMask & bit) != 0;
    if (masks.centreMask & bit)
        return sources.centre(info, defaultValue);
    return sources.configs(info, defaultValue);
}

bool evaluateCloudSwitch(const KCloudSwitchMasks& masks, const KFpcCombConfigCenterInfo& info) {
    KCloudSwitchSources sources;
    sources.edition = [](const QString& key) {
        return krt::kcmc::boolValue(QStringLiteral("CloudSwitch"), key, nullptr);
    };
    sources.centre = [](const KFpcCombConfigCenterInfo& i, bool defaultValue) {
        return KFpcCombCloudMgr::instance()->queryBool(i, defaultValue);
    };
    sources.configs = readConfigsSwitch;
    return evaluateCloudSwitch(masks, info, sources);
}

bool configsValueToSwitch(const QVariant& value, bool defaultValue) {
    if (value.isNull())
        return defaultValue;
    // Only a null value takes the default: a stored 2 fails both tests and reads as false even
    // when the default is true.
    if (value.toInt() == 1)
        return true;
    return value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

bool readConfigsSwitch(const KFpcCombConfigCenterInfo& info, bool defaultValue) {
    return configsValueToSwitch(krt::configs::getValue(info.section + info.key, configsScope),
                                defaultValue);
}
