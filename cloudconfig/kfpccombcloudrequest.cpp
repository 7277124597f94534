/*
 * Compares requests by path, then project, then group. Ordering and equality look at the same
 * three fields, so two requests share a map entry exactly when they are equal.
 */
#include "kfpccombcloudrequest.h"

bool operator<(const KFpcCombCloudRequest& a, const KFpcCombCloudRequest& b) {
    if (a.path != b.path)
        return a.path < b.path;
    if (a.projectId != b.projectId)
        return quint64(a.projectId) < quint64(b.projectId);
    return quint64(a.groupId) < quint64(b.groupId);
}

bool operator==(const KFpcCombCloudRequest& a, const KFpcCombCloudRequest& b) {
    return a.path == b.path && a.projectId == b.projectId && a.groupId == b.groupId;
}

bool operator!=(const KFpcCombCloudRequest& a, const KFpcCombCloudRequest& b) {
    return !(a == b);
}
