#pragma once

#include "kcloudswitchmasks.h"
#include "kfpccombconfigcenterinfo.h"

#include <QString>
#include <QVariant>
#include <functional>

// What an edition cloud switch asks the host, so that the decision can be
// exercised without one.
struct KCloudSwitchSources {
    std::function<bool(const QString& editionKey)> edition;
    std::function<bool(const KFpcCombConfigCenterInfo&, bool defaultValue)> centre;
    std::function<bool(const KFpcCombConfigCenterInfo&, bool defaultValue)> configs;
};

bool evaluateCloudSwitch(const KCloudSwitchMasks& masks, const KFpcCombConfigCenterInfo& info,
                         const KCloudSwitchSources& sources);

// The edition bit of the first edition key the host sets, else 0.
quint64 findEditionBit(const std::function<bool(const QString&)>& edition);

// How a configs-store value reads as a switch.
bool configsValueToSwitch(const QVariant& value, bool defaultValue);
