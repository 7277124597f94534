#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

#include "kfpccombstorewriter.h"

#include <memory>

struct KFpccombValueNode;
template <typename Proxy>
class KFpccombProxyGate;

// The lifecycle and data path shared by both configuration-centre proxies:
// bind to one project and group, load the group once the centre reports the
// project ready, convert its entries and write them through to the value store
// under the prefix. Subclasses only decide what else a load feeds.
class KFpccombProxyBase : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(KFpccombProxyBase)

public:
    using Entries = QMap<QString, QSharedPointer<KFpccombValueNode>>;

    // The slot the centre calls when a watched group changes.
    static const char* const updateSlot;

    ~KFpccombProxyBase() override;

    // False when it refuses the arguments; then the proxy stays unbound.
    bool init(qint64 projectId, qint64 groupId, const QString& prefix);
    // init in two halves, so that an owner can bind a proxy before other
    // threads can see it and start it (host calls) after publishing it.
    bool bind(qint64 projectId, qint64 groupId, const QString& prefix);
    void start();

    // Whether a load ends with an update watch; off unless a host wants live updates.
    void setWatchUpdates(bool watch);

    // Node conversions: null nodes and unknown tags give an invalid variant.
    static QVariant toVariant(const QSharedPointer<KFpccombValueNode>& node);
    static QJsonObject toJsonObject(const Entries& members);
    static QJsonArray toJsonArray(const QList<QSharedPointer<KFpccombValueNode>>& elements);
    // The entries worth keeping: non-empty keys whose value converts to a
    // valid, non-null variant.
    static QMap<QString, QVariant> convert(const Entries& entries);

public slots:
    void onAppQuit();
    void onWatchFpcDataInitEvent(qlonglong projectId, bool success);
    void onWatchFpcDataUpdateEvent(qlonglong projectId, qlonglong groupId);

protected:
    explicit KFpccombProxyBase(QObject* parent);

    const QString& boundPrefix() const { return prefix; }

    // Called at the end of every load with the converted entries.
    virtual void loaded(const QMap<QString, QVariant>& converted);

    // No call of the centre reaches the proxy afterwards, and calls running
    // on other threads have returned. Each destructor calls it first, before
    // its own members go.
    void closeGate();

private:
    KFpccombStoreWriter::Batch onProjectInit(qint64 projectId, bool success);
    KFpccombStoreWriter::Batch load();
    bool fetchData(int groupId, Entries& out) const;
    KFpccombStoreWriter::Batch batchOf(const QMap<QString, QVariant>& converted) const;
    static QJsonValue toJsonValue(const KFpccombValueNode& node);

    using Gate = KFpccombProxyGate<KFpccombProxyBase>;

    qint64 projectId = 0;
    qint64 groupId = 0;
    QString prefix;
    bool watchUpdates = false;
    bool gateClosed = false;
    // Shared with every callback handed to the centre, which may outlive us.
    std::shared_ptr<Gate> gate;
};
