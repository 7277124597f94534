/*
 * A default-constructed info fails here, having group 0 and an empty key.
 */
#include "kfpccombconfigcenterinfo.h"

bool KFpcCombConfigCenterInfo::isValid() const {
    return projectId > 0 && groupId > 0 && !path.isEmpty() && !section.isEmpty() && !key.isEmpty();
}
