#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

// Writes what a proxy loaded through to the host's value store, touching no
// proxy: a write may wait for another process's writer, and a proxy being
// deleted must not wait with it. A write the store refuses is logged once
// for its key and the store's reason.
class KFpccombStoreWriter {
public:
    struct Batch {
        qint64 projectId = 0;
        QString prefix;
        QMap<QString, QVariant> entries;
    };

    // On the calling thread.
    static void write(const Batch& batch);
    // On the writer's own thread, in the order posted, so that the caller
    // returns at once.
    static void post(Batch batch);
    // Returns once every batch posted before has been written.
    static void drain();
};
