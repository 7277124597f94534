#include "kfpccombproxybase.h"

#include "kfpccombproxygate_p.h"
#include "kfpccombstorewriter.h"

#include "host/kfpccomb.h"
#include "host/krtkcc.h"

#include <QCoreApplication>
#include <QJsonValue>

const char* const KFpccombProxyBase::updateSlot = "1onWatchFpcDataUpdateEvent(qint64, qint64)";

KFpccombProxyBase::KFpccombProxyBase(QObject* parent)
    : QObject(parent)
    , gate(std::make_shared<Gate>(this)) {
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &KFpccombProxyBase::onAppQuit);
}

KFpccombProxyBase::~KFpccombProxyBase() {
    closeGate();
}

// The watch is ours to remove: the centre would go on calling a proxy that
// is gone. The centre's removeWatch returns once its calls under way have
// ended, and they never wait for the store.
void KFpccombProxyBase::closeGate() {
    if (gateClosed)
        return;
    gateClosed = true;
    if (watchUpdates && !prefix.isEmpty()) {
        if (KFpccomb* centre = KFpccomb::getInstance())
            centre->removeWatch(projectId, groupId, this, updateSlot);
    }
    gate->close();
}

bool KFpccombProxyBase::init(qint64 project, qint64 group, const QString& keyPrefix) {
    if (!bind(project, group, keyPrefix))
        return false;
    start();
    return true;
}

bool KFpccombProxyBase::bind(qint64 project, qint64 group, const QString& keyPrefix) {
    if (project < 1 || group < 1 || keyPrefix.isEmpty())
        return false;
    projectId = project;
    groupId = group;
    prefix = keyPrefix;
    return true;
}

void KFpccombProxyBase::start() {
    KFpccomb* centre = KFpccomb::getInstance();
    if (!centre)
        return;
    if (centre->hasInitFinished(projectId)) {
        KFpccombStoreWriter::write(load());
        return;
    }
    centre->subscribeProjectInit(int(projectId), this, [gate = gate](int project, bool success) {
        KFpccombStoreWriter::Batch loaded;
        gate->pass(
            [&](KFpccombProxyBase* proxy) { loaded = proxy->onProjectInit(project, success); });
        KFpccombStoreWriter::write(loaded);
    });
}

void KFpccombProxyBase::setWatchUpdates(bool watch) {
    watchUpdates = watch;
}

void KFpccombProxyBase::onAppQuit() {
    if (KFpccomb* centre = KFpccomb::getInstance())
        centre->removeWatch(projectId, groupId, this, updateSlot);
}

// The slots may be called on the centre's threads too; they pass the gate
// so that the destructor waits for them, and write to the store after they
// have left it, with no proxy needed, so that the destructor does not wait
// for the store.
void KFpccombProxyBase::onWatchFpcDataInitEvent(qlonglong project, bool success) {
    const std::shared_ptr<Gate> entrance = gate;
    KFpccombStoreWriter::Batch loaded;
    entrance->pass(
        [&](KFpccombProxyBase* proxy) { loaded = proxy->onProjectInit(qint64(project), success); });
    KFpccombStoreWriter::write(loaded);
}

// The centre's removeWatch waits for this call, so it only reads the group
// and hands the values to the store's writer thread.
void KFpccombProxyBase::onWatchFpcDataUpdateEvent(qlonglong, qlonglong group) {
    const std::shared_ptr<Gate> entrance = gate;
    KFpccombStoreWriter::Batch update;
    // The event's project is not consulted: the proxy only ever reads its own.
    entrance->pass([&](KFpccombProxyBase* proxy) {
        Entries entries;
        if (proxy->fetchData(int(group), entries))
            update = proxy->batchOf(convert(entries));
    });
    KFpccombStoreWriter::post(std::move(update));
}

void KFpccombProxyBase::loaded(const QMap<QString, QVariant>&) {}

KFpccombStoreWriter::Batch KFpccombProxyBase::onProjectInit(qint64 project, bool) {
    // A failed initialisation still loads whatever the centre holds by now.
    if (project != projectId)
        return {};
    KFpccomb* centre = KFpccomb::getInstance();
    if (!centre)
        return {};
    QObject::disconnect(this, nullptr, centre, nullptr);
    return load();
}

// The values come back to be written once the caller no longer needs the
// proxy; the run's cache has them already.
KFpccombStoreWriter::Batch KFpccombProxyBase::load() {
    Entries entries;
    fetchData(int(groupId), entries);
    const QMap<QString, QVariant> converted = convert(entries);
    if (watchUpdates) {
        if (KFpccomb* centre = KFpccomb::getInstance())
            centre->addWatch(projectId, groupId, this, updateSlot);
    }
    loaded(converted);
    return batchOf(converted);
}

KFpccombStoreWriter::Batch
KFpccombProxyBase::batchOf(const QMap<QString, QVariant>& converted) const {
    KFpccombStoreWriter::Batch batch;
    batch.projectId = projectId;
    batch.prefix = prefix;
    batch.entries = converted;
    return batch;
}

bool KFpccombProxyBase::fetchData(int group, Entries& out) const {
    KFpccomb* centre = KFpccomb::getInstance();
    if (!centre)
        return false;
    const QSharedPointer<KFpccombData> data = centre->getData(projectId, qint64(group));
    if (!data)
        return false;
    const QList<QSharedPointer<KFpccombConfigItem>>& items = data->items();
    if (items.isEmpty() || !items.first())
        return false;
    out = items.first()->values();
    return true;
}

QMap<QString, QVariant> KFpccombProxyBase::convert(const Entries& entries) {
    QMap<QString, QVariant> converted;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        if (it.key().isEmpty())
            continue;
        const QVariant value = toVariant(it.value());
        if (!value.isNull() && value.isValid())
            converted.insert(it.key(), value);
    }
    return converted;
}

QVariant KFpccombProxyBase::toVariant(const QSharedPointer<KFpccombValueNode>& node) {
    if (!node)
        return QVariant();
    switch (node->tag) {
    case 0:
        return QVariant(node->boolValue);
    case 1:
        return QVariant(node->numberValue);
    case 2:
        return QVariant(node->stringValue);
    case 3:
        return QJsonValue(toJsonObject(node->members)).toVariant();
    case 4:
        return QJsonValue(toJsonArray(node->elements)).toVariant();
    default:
        return QVariant();
    }
}

QJsonObject KFpccombProxyBase::toJsonObject(const Entries& members) {
    QJsonObject object;
    for (auto it = members.constBegin(); it != members.constEnd(); ++it) {
        if (it.value())
            object.insert(it.key(), toJsonValue(*it.value()));
    }
    return object;
}

QJsonArray
KFpccombProxyBase::toJsonArray(const QList<QSharedPointer<KFpccombValueNode>>& elements) {
    QJsonArray array;
    for (const QSharedPointer<KFpccombValueNode>& element : elements) {
        if (element)
            array.append(toJsonValue(*element));
    }
    return array;
}

QJsonValue KFpccombProxyBase::toJsonValue(const KFpccombValueNode& node) {
    switch (node.tag) {
    case 0:
        return QJsonValue(node.boolValue);
    case 1:
        return QJsonValue(node.numberValue);
    case 2:
        return QJsonValue(node.stringValue);
    case 3:
        return toJsonObject(node.members);
    case 4:
        return toJsonArray(node.elements);
    default:
        return QJsonValue(QJsonValue::Null);
    }
}
