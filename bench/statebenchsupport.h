#pragma once

// A store of files and stand-in buttons for the state benchmarks, driven
// through the notification interface as a host drives it.

#include "frame/virededurerozu.h"
#include "state/kcastaterelateditem.h"

#include <benchmark/benchmark.h>

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVector>

#include <algorithm>

namespace vdrbench {

inline zizuredarazar::IKCANotifyReceiverProxy* receiver() {
    return getNotifyReceiverObj();
}

// File i of the store, as a host writes the path: mixed case, forward
// slashes, a hundred files per folder.
inline QString filePath(int i) {
    return QStringLiteral("C:/Users/Bench/Documents/Projects/Folder %1/Report %2.docx")
        .arg(i / 100, 3, 10, QLatin1Char('0'))
        .arg(i % 100, 2, 10, QLatin1Char('0'));
}

inline QJsonObject cloudStateObject(int majorState) {
    return {{QStringLiteral("assistState"), 2},
            {QStringLiteral("majorState"), majorState},
            {QStringLiteral("minorState"), 0}};
}

// Every key of the item info object a host sends when a window opens a document.
inline QJsonObject itemInfoObject(const QString& path, bool openCollaboration = false) {
    return {{QStringLiteral("filePath"), path},
            {QStringLiteral("fileId"), QStringLiteral("100234567890")},
            {QStringLiteral("historyId"), QStringLiteral("")},
            {QStringLiteral("groupCreatorName"), QStringLiteral("Bench User")},
            {QStringLiteral("fileVersionTime"), QStringLiteral("1718000000")},
            {QStringLiteral("lastModify"), QStringLiteral("1718000100")},
            {QStringLiteral("newCloudVersionTime"), QStringLiteral("1718000200")},
            {QStringLiteral("errMsg"), QStringLiteral("")},
            {QStringLiteral("errCode"), 0},
            {QStringLiteral("corpId"), QStringLiteral("42")},
            {QStringLiteral("groupType"), QStringLiteral("corpspecial")},
            {QStringLiteral("isOpenCollaboration"), openCollaboration}};
}

// Keeps the state manager holding records for files 0 .. count-1 and no
// others among the files the benchmarks use.
class StoreFiles {
public:
    static StoreFiles& instance() {
        static StoreFiles files;
        return files;
    }

    // touched: files beyond the store that something else gave a record
    // (showing a file in a button creates one).
    void resize(int count, int touched = 0) {
        for (int i = filled; i < count; ++i)
            receiver()->updateCloudState(filePath(i), cloudStateObject(6), QJsonObject());
        const int end = std::max({filled, touched, count});
        for (int i = count; i < end; ++i)
            receiver()->removeStateMgrInfo(filePath(i));
        filled = count;
    }

private:
    StoreFiles() = default;
    int filled = 0;
};

// Stand-in buttons: plain QObjects with their related items; button i shows
// file i and counts the state changes it hears.
class Subscribers {
public:
    explicit Subscribers(int count) {
        for (int i = 0; i < count; ++i) {
            auto* button = new QObject;
            auto* item = new zizuredarazar::KCAStateRelatedItem(button);
            QObject::connect(item, &zizuredarazar::KCAStateRelatedItem::sigStateChanged, button,
                             [this] { ++heard; });
            receiver()->updateStateMgrInfo(button, filePath(i),
                                           {{QStringLiteral("filePath"), filePath(i)}},
                                           QJsonObject(), QJsonObject());
            buttons.append(button);
        }
        heard = 0;
    }
    ~Subscribers() { qDeleteAll(buttons); }
    Subscribers(const Subscribers&) = delete;
    Subscribers& operator=(const Subscribers&) = delete;

    int count() const { return buttons.size(); }
    QObject* button(int i) const { return buttons.at(i); }

    qint64 heard = 0;

private:
    QVector<QObject*> buttons;
};

// A cloud-state push that changes nothing, into a store of `files` files with
// 20 buttons: the push the no-change rows of several tables measure.
inline void pushUnchangedCloudState(benchmark::State& state, int files) {
    StoreFiles::instance().resize(files, 20);
    Subscribers subscribers(20);
    const QString path = filePath(0);
    const QJsonObject cloud = cloudStateObject(6);
    const QJsonObject extra;
    receiver()->updateCloudState(path, cloud, extra);
    subscribers.heard = 0;
    for (auto _ : state)
        receiver()->updateCloudState(path, cloud, extra);
    if (subscribers.heard != 0)
        state.SkipWithError("an unchanged push notified");
}

} // namespace vdrbench
