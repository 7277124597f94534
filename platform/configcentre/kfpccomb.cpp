/*
 * Forwards the configuration centre's public calls to the process-wide FpccombCentre, which holds
 * the readiness, subscriptions and watches. Group data takes another path: it is read from the
 * host profile and converted on each request. Subscriptions, data reads, watch changes and
 * translation entries are written to the call journal before they take effect.
 */
#include "kfpccomb.h"

#include "fpccombcentre_p.h"
#include "fpccombnodes_p.h"
#include "platform/hostplatform.h"

#include <QCoreApplication>
#include <QThread>

using hostplatform::FpccombCentre;

KFpccombConfigItem::~KFpccombConfigItem() = default;

// The reference points into the item, so the caller must hold the item's shared pointer while
// using it.
const QMap<QString, QSharedPointer<KFpccombValueNode>>& KFpccombConfigItem::values() const {
    return entries;
}

KFpccombData::~KFpccombData() = default;

const QList<QSharedPointer<KFpccombConfigItem>>& KFpccombData::items() const {
    return configItems;
}

KFpccomb::KFpccomb(QObject* parent)
    : QObject(parent) {}

KFpccomb::~KFpccomb() = default;

// Whether the host has a centre is asked anew on every call; the object,
// once made, lives as long as the process, like the host's.
KFpccomb* KFpccomb::getInstance() {
    if (!hostplatform::value(QStringLiteral("configCentre")).isObject())
        return nullptr;
    static KFpccomb* const centre = [] {
        auto* made = new KFpccomb;
        // The first caller may be on a worker thread, and a QObject belongs to the thread that
        // makes it. Moving it here ties it to the application's thread instead; with no
        // application object yet, it stays with its maker.
        if (QCoreApplication* app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return centre;
}

bool KFpccomb::hasInitFinished(qint64 projectId) const {
    return FpccombCentre::instance().isReady(projectId);
}

// The subscription is also tied to the context through a connection to the
// centre: when the context dies it is dropped, and a subscriber that cuts its
// connections to the centre cuts that tie as well.
void KFpccomb::subscribeProjectInit(int projectId, QObject* context, InitCallback callback) {
    hostplatform::recordCall(QStringLiteral("KFpccomb::subscribeProjectInit %1|%2")
                                 .arg(projectId)
                                 .arg(hostplatform::addressText(context)));
    // An empty callback leaves its line in the journal but makes no subscription.
    if (!callback)
        return;
    if (context) {
        // Connected before the subscription is stored, so no stored entry lacks its tie. The
        // direct connection drops the entry while the context is being destroyed; a queued one
        // could run after the address had been reused by another object. The pointer serves as an
        // address here, as the derived part is already gone.
        connect(
            context, &QObject::destroyed, this,
            [](QObject* gone) { FpccombCentre::instance().dropSubscriber(gone); },
            Qt::DirectConnection);
    }
    FpccombCentre::instance().subscribe(projectId, context, std::move(callback));
}

QSharedPointer<KFpccombData> KFpccomb::getData(qint64 projectId, qint64 groupId) const {
    hostplatform::recordCall(QStringLiteral("KFpccomb::getData %1|%2").arg(projectId).arg(groupId));
    // Project 12 and group 3 give "configCentre.projects.12.groups.3". centreUpdateGroup builds
    // the same key, so the two must change together.
    const QString key =
        QStringLiteral("configCentre.projects.%1.groups.%2").arg(projectId).arg(groupId);
    return hostplatform::fpccombnodes::dataFromGroup(hostplatform::value(key));
}

bool KFpccomb::addWatch(qint64 projectId, qint64 groupId, QObject* receiver, const char* slot) {
    hostplatform::recordCall(QStringLiteral("KFpccomb::addWatch %1|%2|%3")
                                 .arg(projectId)
                                 .arg(groupId)
                                 .arg(QString::fromLatin1(slot)));
    return FpccombCentre::instance().addWatch(projectId, groupId, receiver, slot);
}

bool KFpccomb::removeWatch(qint64 projectId, qint64 groupId, QObject* receiver, const char* slot) {
    hostplatform::recordCall(QStringLiteral("KFpccomb::removeWatch %1|%2|%3")
                                 .arg(projectId)
                                 .arg(groupId)
                                 .arg(QString::fromLatin1(slot)));
    return FpccombCentre::instance().removeWatch(projectId, groupId, receiver, slot);
}

void KFpccomb::setI18nCacheToConfigCenter(const QString& text, khc::ProjectType type) {
    hostplatform::recordCall(
        QStringLiteral("KFpccomb::setI18nCacheToConfigCenter %1|%2").arg(text).arg(int(type)));
    FpccombCentre::instance().recordI18n(text, int(type));
}
