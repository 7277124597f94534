/*
 * Writes batches of settings to the host's store, either at once on the calling thread or through
 * one background thread fed by a queue. A posted batch goes into the deque, and the thread takes
 * it out and runs the same write routine with the lock released. Draining waits on the condition
 * variable that also wakes the thread. Refused writes are remembered for the whole process, so a
 * repeat stays out of the log.
 */
#include "kfpccombstorewriter.h"

#include "frame/logging.h"

#include "host/kfpccomb.h"
#include "host/krtkcc.h"

#include <QSet>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

const QString translationMarker = QStringLiteral("i18n_");

// Ids other than 119 and 128 fall back to ProjectDefault, so an unset projectId of 0 does too.
khc::ProjectType translationProjectType(qint64 projectId) {
    if (projectId == 119)
        return khc::Project119;
    if (projectId == 128)
        return khc::Project128;
    return khc::ProjectDefault;
}

// The same key refused for the same reason is said once in a run.
void logRefusal(const QString& key, const QString& reason) {
    // Both are shared by direct callers of write and the queue's thread, which may get here at the
    // same time.
    static std::mutex mutex;
    static QSet<QString> said;
    {
        std::lock_guard<std::mutex> locker(mutex);
        // The newline keeps the two parts apart: key "ab" with reason "c" and key "a" with reason
        // "bc" would otherwise give the same entry.
        const QString refusal = key + QLatin1Char('\n') + reason;
        if (said.contains(refusal))
            return;
        said.insert(refusal);
    }
    zizuredarazar::logLine(QStringLiteral("KFpccombStoreWriter::write"),
                           QStringLiteral("key=%1, reason=%2").arg(key, reason));
}

// One thread, made at the first post, that writes the batches in order; the
// process's end waits for what is queued. The store is made first, so that
// it outlives the thread.
class Queue {
public:
    static Queue& instance() {
        krt::kcc::value(QString(), QVariant(), krt::kcc::ReadOptions());
        static Queue queue;
        return queue;
    }

    ~Queue() {
        {
            // The flag is set under the lock so that the thread can't test its condition, miss the
            // change and then sleep through the notification.
            std::lock_guard<std::mutex> locker(mutex);
            stopping = true;
        }
        changed.notify_all();
        if (thread.joinable())
            thread.join();
    }

    void post(KFpccombStoreWriter::Batch batch) {
        {
            std::lock_guard<std::mutex> locker(mutex);
            batches.push_back(std::move(batch));
            // The thread is not joined before the queue is destroyed, so this holds for the first
            // post only. The new thread blocks on the mutex until this scope ends, and then finds
            // the batch already queued.
            if (!thread.joinable())
                thread = std::thread([this] { run(); });
        }
        changed.notify_all();
    }

    void drain() {
        std::unique_lock<std::mutex> locker(mutex);
        // An empty deque is not enough: a batch leaves it before it is written, and the flag
        // covers that gap. Batches posted during the wait are waited for as well.
        changed.wait(locker, [&] { return batches.empty() && !writing; });
    }

private:
    Queue() = default;

    void run() {
        std::unique_lock<std::mutex> locker(mutex);
        for (;;) {
            changed.wait(locker, [&] { return stopping || !batches.empty(); });
            // Stopping alone doesn't end the loop. With two batches left at shutdown, both are
            // written before the deque is found empty here.
            if (batches.empty())
                return;
            const KFpccombStoreWriter::Batch batch = std::move(batches.front());
            batches.pop_front();
            writing = true;
            // Released for the write, so that post can queue more while the store is slow.
            locker.unlock();
            KFpccombStoreWriter::write(batch);
            locker.lock();
            writing = false;
            // Wakes drain, whose condition can only become true once the flag is cleared.
            changed.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<KFpccombStoreWriter::Batch> batches;
    bool writing = false;
    bool stopping = false;
    std::thread thread;
};

// The reason, where the host's store can tell it.
QString storeProblem() {
    return &krt::kcc::lastWriteProblem ? krt::kcc::lastWriteProblem() : QString();
}

} // namespace

void KFpccombStoreWriter::write(const Batch& batch) {
    if (batch.prefix.isEmpty() || batch.entries.isEmpty())
        return;
    for (auto it = batch.entries.constBegin(); it != batch.entries.constEnd(); ++it) {
        if (it.key().isEmpty())
            continue;
        // The marker counts anywhere in the key, so "menu_i18n_title" matches too. Such text goes
        // to the config centre in addition to the store write below, not instead of it.
        if (it.key().contains(translationMarker, Qt::CaseSensitive)) {
            const QString text = it.value().toString();
            KFpccomb* centre = KFpccomb::getInstance();
            if (centre && !text.isEmpty())
                centre->setI18nCacheToConfigCenter(text, translationProjectType(batch.projectId));
        }
        const QString key = batch.prefix + it.key();
        // A refusal is logged and the loop goes on, so one bad key doesn't hold back the rest of
        // the batch.
        if (!krt::kcc::flushWrite(key, it.value(), nullptr, QMap<QString, QVariant>(),
                                  krt::kcc::WriteOptions()))
            logRefusal(key, storeProblem());
    }
}

void KFpccombStoreWriter::post(Batch batch) {
    // Tested here as well as in write, so that an empty batch doesn't start the thread.
    if (batch.prefix.isEmpty() || batch.entries.isEmpty())
        return;
    Queue::instance().post(std::move(batch));
}

void KFpccombStoreWriter::drain() {
    Queue::instance().drain();
}
