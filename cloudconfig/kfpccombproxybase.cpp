#include "kfpccombproxybase.h"

#include "kfpccombproxygate_p.h"

#include "host/kfpccomb.h"
#include "host/krtkcc.h"

#include <QCoreApplication>
#include <QJsonValue>

namespace {

const QString translationMarker = QStringLiteral("i18n_");

khc::ProjectType translationProjectType(qint64 projectId) {
    if (projectId == 119)
        return khc::Project119;
    if (projectId == 128)
        return khc::Project128;
    return khc::ProjectDefault;
}

} // namespace

const char* const KFpccombProxyBase::updateSlot = "1onWatchFpcDataUpdateEvent(qint64, qint64)";

KFpccombProxyBase::KFpccombProxyBase(QObject* parent)
    : QObject(parent)
    , gate(std::make_shared<Gate>(this)) {
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &KFpccombProxyBase::onAppQuit);
}

// The watch is ours to remove: the centre would go on calling a proxy that
// is gone.
KFpccombProxyBase::~KFpccombProxyBase() {
    closeGate();
    if (!watchUpdates || prefix.isEmpty())
        return;
    if (KFpccomb* centre = KFpccomb::getInstance())
        centre->removeWatch(projectId, groupId, this, updateSlot);
}

void KFpccombProxyBase::closeGate() {
    gate->close();
}

bool KFpccombProxyBase::init(qint64 projectId, qint64 groupId, const QString& prefix) {
    if (!bind(projectId, groupId, prefix))
        return false;
    start();
    return true;
}

bool KFpccombProxyBase::bind(qint64 projectId, qint64 groupId, const QString& prefix) {
    if (projectId < 1 || groupId < 1 || prefix.isEmpty())
        return false;
    this->projectId = projectId;
    this->groupId = groupId;
    this->prefix = prefix;
    return true;
}

void KFpccombProxyBase::start() {
    KFpccomb* centre = KFpccomb::getInstance();
    if (!centre)
        return;
    if (centre->hasInitFinished(projectId)) {
        load();
        return;
    }
    centre->subscribeProjectInit(int(projectId), this, [gate = gate](int project, bool success) {
        gate->pass([&](KFpccombProxyBase* proxy) { proxy->onProjectInit(project, success); });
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
// so that the destructor waits for them.
void KFpccombProxyBase::onWatchFpcDataInitEvent(qlonglong projectId, bool success) {
    gate->pass([&](KFpccombProxyBase* proxy) { proxy->onProjectInit(qint64(projectId), success); });
}

void KFpccombProxyBase::onWatchFpcDataUpdateEvent(qlonglong, qlonglong groupId) {
    // The event's project is not consulted: the proxy only ever reads its own.
    gate->pass([&](KFpccombProxyBase* proxy) {
        Entries entries;
        if (proxy->fetchData(int(groupId), entries))
            proxy->writeThrough(convert(entries));
    });
}

void KFpccombProxyBase::loaded(const QMap<QString, QVariant>&) {}

void KFpccombProxyBase::onProjectInit(qint64 project, bool) {
    // A failed initialisation still loads whatever the centre holds by now.
    if (project != projectId)
        return;
    KFpccomb* centre = KFpccomb::getInstance();
    if (!centre)
        return;
    QObject::disconnect(this, nullptr, centre, nullptr);
    load();
}

void KFpccombProxyBase::load() {
    Entries entries;
    fetchData(int(groupId), entries);
    const QMap<QString, QVariant> converted = convert(entries);
    writeThrough(converted);
    if (watchUpdates) {
        if (KFpccomb* centre = KFpccomb::getInstance())
            centre->addWatch(projectId, groupId, this, updateSlot);
    }
    loaded(converted);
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

void KFpccombProxyBase::writeThrough(const QMap<QString, QVariant>& converted) const {
    if (prefix.isEmpty() || converted.isEmpty())
        return;
    for (auto it = converted.constBegin(); it != converted.constEnd(); ++it) {
        if (it.key().isEmpty())
            continue;
        if (it.key().contains(translationMarker, Qt::CaseSensitive)) {
            const QString text = it.value().toString();
            KFpccomb* centre = KFpccomb::getInstance();
            if (centre && !text.isEmpty())
                centre->setI18nCacheToConfigCenter(text, translationProjectType(projectId));
        }
        krt::kcc::flushWrite(prefix + it.key(), it.value(), nullptr, QMap<QString, QVariant>(),
                             krt::kcc::WriteOptions());
    }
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
