/*
 * Lets the state tests feed KCAStateMgr, read back what it holds and see whom it tells.
 * reportText() and stateText() bring a JSON report and a KCAStateInfo into the same short form, so
 * either can be checked against one string. A Subscriber can be given its file with show();
 * updates are then sent and its received list is read. The helpers work on the one
 * KCAStateMgr::instance(), so state carries over from one call to the next.
 */
#pragma once

// Drives the state manager through its slots by name, as the notification
// receiver does, and records what related items hear.

#include "state/kcastatemgr.h"
#include "state/kcastaterelateditem.h"

#include <QJsonObject>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace vdrtest {

// The slot is looked up by name and argument types at run time, so a changed signature makes this
// return false instead of breaking the build. True means the call was made, not that the manager
// accepted the data.
inline bool updateStateMgrInfo(QObject* related, const QString& path, const QJsonObject& itemInfo,
                               const QJsonObject& state, const QJsonObject& extra = {}) {
    return QMetaObject::invokeMethod(
        zizuredarazar::KCAStateMgr::instance(), "onUpdateStateMgrInfo", Q_ARG(QObject*, related),
        Q_ARG(const QString&, path), Q_ARG(const QJsonObject&, itemInfo),
        Q_ARG(const QJsonObject&, state), Q_ARG(const QJsonObject&, extra));
}

inline bool updateCloudState(const QString& path, const QJsonObject& cloudState,
                             const QJsonObject& extra = {}) {
    return QMetaObject::invokeMethod(
        zizuredarazar::KCAStateMgr::instance(), "onUpdateCloudState", Q_ARG(const QString&, path),
        Q_ARG(const QJsonObject&, cloudState), Q_ARG(const QJsonObject&, extra));
}

// cloudState comes before modifyInfo, and both are QJsonObject, so swapped arguments would compile
// unnoticed.
inline bool updateModifyInfo(const QString& path, const QJsonObject& cloudState,
                             const QJsonObject& modifyInfo, const QJsonObject& extra = {}) {
    return QMetaObject::invokeMethod(
        zizuredarazar::KCAStateMgr::instance(), "onUpdateModifyInfo", Q_ARG(const QString&, path),
        Q_ARG(const QJsonObject&, cloudState), Q_ARG(const QJsonObject&, modifyInfo),
        Q_ARG(const QJsonObject&, extra));
}

inline bool updateLockInfo(const QString& path, const QJsonObject& cloudState,
                           const QJsonObject& lockInfo, const QJsonObject& extra = {}) {
    return QMetaObject::invokeMethod(
        zizuredarazar::KCAStateMgr::instance(), "onUpdateLockInfo", Q_ARG(const QString&, path),
        Q_ARG(const QJsonObject&, cloudState), Q_ARG(const QJsonObject&, lockInfo),
        Q_ARG(const QJsonObject&, extra));
}

inline bool removeStateMgrInfo(const QString& path) {
    return QMetaObject::invokeMethod(zizuredarazar::KCAStateMgr::instance(), "onRemoveStateMgrInfo",
                                     Q_ARG(const QString&, path));
}

// If the manager writes nothing for the path, the report stays empty and reportText() gives "0|0|0
// 000 0 ".
inline QJsonObject stateReport(const QString& path) {
    QJsonObject report;
    zizuredarazar::KCAStateMgr::instance()->getStateMgrInfo(path, report);
    return report;
}

// "assist|major|minor new-dirty-saving lockType lockUserId" of a state report.
inline QString reportText(const QJsonObject& report) {
    // A missing section or field reads as 0, false or an empty string. A report with majorState 6,
    // minorState 600 and lockType 2 gives "0|6|600 000 2 ", where the space before the absent user
    // id stays.
    const QJsonObject cloud = report.value(QStringLiteral("cloudState")).toObject();
    const QJsonObject modify = report.value(QStringLiteral("modifyInfo")).toObject();
    const QJsonObject lock = report.value(QStringLiteral("lockInfo")).toObject();
    // The user id is filled in last, so a text like %1 inside it is not taken for a place marker.
    return QStringLiteral("%1|%2|%3 %4%5%6 %7 %8")
        .arg(cloud.value(QStringLiteral("assistState")).toInt())
        .arg(cloud.value(QStringLiteral("majorState")).toInt())
        .arg(cloud.value(QStringLiteral("minorState")).toInt())
        .arg(int(modify.value(QStringLiteral("isNew")).toBool()))
        .arg(int(modify.value(QStringLiteral("isDirty")).toBool()))
        .arg(int(modify.value(QStringLiteral("isSaving")).toBool()))
        .arg(lock.value(QStringLiteral("lockType")).toInt())
        .arg(lock.value(QStringLiteral("lockUserId")).toString());
}

// The same text for a record.
inline QString stateText(const zizuredarazar::KCAStateInfo& s) {
    return QStringLiteral("%1|%2|%3 %4%5%6 %7 %8")
        .arg(s.cloudState.assistState)
        .arg(s.cloudState.majorState)
        .arg(s.cloudState.minorState)
        .arg(int(s.modifyInfo.isNew))
        .arg(int(s.modifyInfo.isDirty))
        .arg(int(s.modifyInfo.isSaving))
        .arg(s.lockInfo.lockType)
        .arg(s.lockInfo.lockUserId);
}

struct Notification {
    zizuredarazar::KCAStateInfo state;
    zizuredarazar::KCAStateRelatedItemInfo item;
    QJsonObject extra;
};

// A stand-in button: a plain QObject with its related item, recording every
// state change the item announces.
class Subscriber {
public:
    // item is built from button, which works because button is declared before it below; members
    // are initialised in order of declaration.
    Subscriber()
        : button(new QObject)
        , item(new zizuredarazar::KCAStateRelatedItem(button)) {
        // button is the context object, so the connection ends when it is deleted and the lambda's
        // this is not used after that.
        QObject::connect(item, &zizuredarazar::KCAStateRelatedItem::sigStateChanged, button,
                         [this](const zizuredarazar::KCAStateInfo& state,
                                const zizuredarazar::KCAStateRelatedItemInfo& info,
                                const QJsonObject& extra) {
                             // Stored before the callback runs, so onNotified finds the new entry
                             // in received.last().
                             received.append({state, info, extra});
                             if (onNotified)
                                 onNotified(*this);
                         });
    }
    // The QPointer turns null if a test has deleted the button itself, and deleting null does
    // nothing.
    ~Subscriber() { delete button.data(); }
    // The lambda holds this and the destructor deletes the button, so a copy would leave recording
    // to the original and delete its button.
    Subscriber(const Subscriber&) = delete;
    Subscriber& operator=(const Subscriber&) = delete;

    // Gives the button's description its file, as the host does first.
    bool show(const QString& path) {
        return updateStateMgrInfo(button, path, {{QStringLiteral("filePath"), path}}, {});
    }
    zizuredarazar::KCAStateRelatedItemInfo info() const {
        return zizuredarazar::KCAStateMgr::instance()->itemInfo(item);
    }

    QPointer<QObject> button;
    QPointer<zizuredarazar::KCAStateRelatedItem> item;
    QList<Notification> received;
    std::function<void(Subscriber&)> onNotified;
};

} // namespace vdrtest
