#pragma once

#include <QMetaType>
#include <QString>

// Where an edition cloud switch lives: its configuration-centre group, its
// value-store prefix and its configs-store section.
struct KFpcCombConfigCenterInfo {
    int projectId = 60;
    int groupId = 0;
    QString path = QStringLiteral("vexsuite/plugins/cloudModule/");
    QString section = QStringLiteral("Support/");
    QString key;

    bool isValid() const;
};

Q_DECLARE_METATYPE(KFpcCombConfigCenterInfo)
