#pragma once

#include <QString>
#include <QtGlobal>

// Which configuration-centre group answers a switch, and under which
// value-store prefix its entries live.
struct KFpcCombCloudRequest {
    QString path;
    qint64 projectId = -1;
    qint64 groupId = -1;
};

// Ids compare as unsigned 64-bit numbers, so the unset id -1 sorts after every
// real id instead of before them.
bool operator<(const KFpcCombCloudRequest& a, const KFpcCombCloudRequest& b);
bool operator==(const KFpcCombCloudRequest& a, const KFpcCombCloudRequest& b);
bool operator!=(const KFpcCombCloudRequest& a, const KFpcCombCloudRequest& b);
