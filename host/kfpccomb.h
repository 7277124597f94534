#pragma once

#include "hostplatform_global.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <functional>

namespace khc {
enum ProjectType { ProjectDefault = 0, Project119 = 1, Project128 = 2 };
}

// A value of the configuration centre. Which member holds it is given by tag:
// 0 boolean, 1 number, 2 string, 3 object, 4 array.
struct KFpccombValueNode {
    bool boolValue = false;
    double numberValue = 0.0;
    QString stringValue;
    QMap<QString, QSharedPointer<KFpccombValueNode>> members;
    QList<QSharedPointer<KFpccombValueNode>> elements;
    qint32 tag = 0;
};

class HOST_EXPORT KFpccombConfigItem {
public:
    virtual ~KFpccombConfigItem();
    virtual const QMap<QString, QSharedPointer<KFpccombValueNode>>& values() const;

    QMap<QString, QSharedPointer<KFpccombValueNode>> entries;
};

class HOST_EXPORT KFpccombData {
public:
    virtual ~KFpccombData();
    virtual const QList<QSharedPointer<KFpccombConfigItem>>& items() const;

    QList<QSharedPointer<KFpccombConfigItem>> configItems;
};

// The host's configuration centre. Projects become ready some time after
// start; subscribers are then called back on a thread of the centre's own.
class HOST_EXPORT KFpccomb : public QObject {
    Q_OBJECT
public:
    using InitCallback = std::function<void(int projectId, bool success)>;

    // Null when the host has no configuration centre.
    static KFpccomb* getInstance();

    bool hasInitFinished(qint64 projectId) const;
    void subscribeProjectInit(int projectId, QObject* context, InitCallback callback);
    QSharedPointer<KFpccombData> getData(qint64 projectId, qint64 groupId) const;
    bool addWatch(qint64 projectId, qint64 groupId, QObject* receiver, const char* slot);
    bool removeWatch(qint64 projectId, qint64 groupId, QObject* receiver, const char* slot);
    void setI18nCacheToConfigCenter(const QString& text, khc::ProjectType type);

protected:
    explicit KFpccomb(QObject* parent = nullptr);
    ~KFpccomb() override;
};
