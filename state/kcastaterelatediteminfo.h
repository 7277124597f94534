#pragma once

#include <QString>

namespace zizuredarazar {

// The description of the file one button shows. A plain value, not a meta-type.
struct KCAStateRelatedItemInfo {
    QString filePath; // stored as a state key: lower-cased, native separators
    QString fileId;
    QString historyId;
    QString groupCreatorName;
    QString fileVersionTime;
    QString lastModify;
    QString newCloudVersionTime;
    QString errMsg;
    QString corpId;
    QString groupType;
    bool isOpenCollaboration = false;
    int errCode = 0;
};

} // namespace zizuredarazar
