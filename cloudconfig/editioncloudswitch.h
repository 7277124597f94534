#pragma once

#include "kcloudswitchmasks.h"
#include "kfpccombconfigcenterinfo.h"

// A bool switch whose availability, source and default follow the product
// edition the host names in its "CloudSwitch" group.
bool evaluateCloudSwitch(const KCloudSwitchMasks& masks, const KFpcCombConfigCenterInfo& info);

// The switch as the host's configs store holds it under section + key.
bool readConfigsSwitch(const KFpcCombConfigCenterInfo& info, bool defaultValue);
