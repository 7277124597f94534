#pragma once

// What the stand-in's configuration centre keeps at run time: which projects
// are ready, who waits for them, the watches on groups and the translation
// cache. Readiness events call their subscribers on threads of the centre's
// own, never on the caller's thread, as the host's centre does.

#include "kfpccomb.h"
#include "kfpccombcontrol.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace hostplatform {

class FpccombCentre {
    Q_DISABLE_COPY(FpccombCentre)
public:
    static FpccombCentre& instance();

    // A project starts initialising when it is first asked about; with a
    // profile delay it becomes ready that long afterwards.
    bool isReady(qint64 projectId);
    void subscribe(int projectId, QObject* context, KFpccomb::InitCallback callback);
    void dropSubscriber(const QObject* context);
    void makeReady(qint64 projectId);

    bool addWatch(qint64 projectId, qint64 groupId, QObject* receiver, const char* slot);
    // Returns once no call of the watch is under way on another thread, so
    // that a receiver that removes its watch as it goes is never called after.
    bool removeWatch(qint64 projectId, qint64 groupId, QObject* receiver, const char* slot);
    int callWatches(qint64 projectId, qint64 groupId);

    void recordI18n(const QString& text, int type);
    QList<CentreI18nEntry> i18nCache();
    QList<CentreWatch> watchList();
    int subscriberCount(qint64 projectId);

    void reset();
    // Cancels pending delays and waits for running callbacks.
    void shutdown();

private:
    struct Subscription {
        int projectId = 0;
        bool bound = false;
        QPointer<QObject> context;
        const QObject* contextAddress = nullptr;
        KFpccomb::InitCallback callback;
    };
    struct Watch {
        CentreWatch record;
        int methodIndex = -1;
    };
    // A watch's slot being called, by which thread.
    struct Call {
        const QObject* receiver = nullptr;
        std::thread::id thread;
    };
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    struct ProjectProfile {
        bool ready = false;
        bool hasDelay = false;
        int delayMs = 0;
    };

    FpccombCentre() = default;

    static ProjectProfile projectProfile(qint64 projectId);
    static bool initSuccess(qint64 projectId);
    static bool callsGoneSubscribers();

    void touchProject(qint64 projectId, const ProjectProfile& profile);
    void startWorker(std::function<void()> work);
    static void joinWorkers(std::list<Worker>& running);
    void becomeReadyAfter(qint64 projectId, int delayMs, quint64 startedIn);
    QList<Subscription> subscribersOf(qint64 projectId, bool includeGone) const;
    void callSubscribers(qint64 projectId, const QList<Subscription>& subscribers,
                         quint64 startedIn);
    void pruneDeadWatches();
    QObject* beginCall(const Watch& watch);
    void endCall(const QObject* receiver);

    std::mutex mutex;
    std::condition_variable cancelled;
    quint64 generation = 0;
    QHash<qint64, bool> readyProjects;
    QList<Subscription> subscriptions;
    QList<Watch> watches;
    std::vector<Call> calls;
    std::condition_variable callEnded;
    QList<CentreI18nEntry> i18n;
    std::list<Worker> workers;
};

} // namespace hostplatform
