/*
 * Holds the state of a configuration centre in one process-wide object: which projects are ready,
 * who subscribed to that, and which receiver methods watch a project and group. A project is ready
 * by its profile, after a delay that starts when the project is first touched, or through
 * makeReady; subscribers are then called on worker threads, while callWatches runs on its caller's
 * thread. One mutex guards the shared lists and is released while callbacks and watched methods
 * run. Raising the generation under that mutex tells older workers to stop, after which they are
 * joined.
 */
#include "fpccombcentre_p.h"

#include "platform/hostplatform_p.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaType>

#include <algorithm>
#include <chrono>

namespace hostplatform {

namespace {

QString projectKey(qint64 projectId, const char* leaf) {
    return QStringLiteral("configCentre.projects.%1.%2").arg(projectId).arg(QLatin1String(leaf));
}

// The signature a watch names, as Qt writes it after the slot or signal code:
// "1onWatchFpcDataUpdateEvent(qint64, qint64)" gives the name and the
// argument types.
struct WatchedSignature {
    QByteArray name;
    QList<QByteArray> argumentTypes;
    bool valid = false;
};

WatchedSignature parseSignature(const char* slot) {
    WatchedSignature parsed;
    const QByteArray text(slot);
    // SLOT() writes '1' and SIGNAL() writes '2' before the signature; other text, or a code with
    // nothing after it, stays invalid.
    if (text.size() < 2 || (text.at(0) != '1' && text.at(0) != '2'))
        return parsed;
    const QByteArray normalized = QMetaObject::normalizedSignature(text.constData() + 1);
    const int open = normalized.indexOf('(');
    // Rejects a missing parenthesis (-1) as well as an empty name (0).
    if (open <= 0 || !normalized.endsWith(')'))
        return parsed;
    parsed.name = normalized.left(open);
    // For "f(qint64,qint64)" the size is 16 and open is 1, so 13 characters from index 2 are
    // taken: "qint64,qint64".
    const QByteArray arguments = normalized.mid(open + 1, normalized.size() - open - 2);
    // Splitting an empty array would give one empty element, and "f()" would seem to take an
    // argument.
    if (!arguments.isEmpty())
        parsed.argumentTypes = arguments.split(',');
    parsed.valid = true;
    return parsed;
}

// The centre passes (projectId, groupId) as two qlonglong; a watched method
// may take both, the first or none, as a slot connected to a signal may.
bool takesCentreArguments(const QMetaMethod& method, const WatchedSignature& signature) {
    if (method.name() != signature.name ||
        method.parameterCount() != signature.argumentTypes.size() || method.parameterCount() > 2)
        return false;
    for (int i = 0; i < method.parameterCount(); ++i) {
        const int named = QMetaType::type(signature.argumentTypes.at(i).constData());
        if (named != QMetaType::LongLong || method.parameterType(i) != QMetaType::LongLong)
            return false;
    }
    return true;
}

// Qt matches string-named slots by their argument types, so qint64 in the
// watch's text finds a slot declared with qlonglong.
int watchedMethodIndex(const QObject* receiver, const char* slot) {
    const WatchedSignature signature = parseSignature(slot);
    if (!signature.valid)
        return -1;
    const QMetaObject* meta = receiver->metaObject();
    // Searches from the highest index down, so a method of the derived class is found before a
    // base class method of the same signature.
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        if (takesCentreArguments(meta->method(i), signature))
            return i;
    }
    return -1;
}

// Passes as many arguments as the method takes; takesCentreArguments has ruled out more than two,
// so the default case means two. The direct connection runs the method on the calling thread,
// whichever thread the receiver lives in, and has finished when invoke returns. callWatches relies
// on that to enclose the call between beginCall and endCall.
bool invokeWatch(QObject* receiver, int methodIndex, qlonglong projectId, qlonglong groupId) {
    const QMetaMethod method = receiver->metaObject()->method(methodIndex);
    switch (method.parameterCount()) {
    case 0:
        return method.invoke(receiver, Qt::DirectConnection);
    case 1:
        return method.invoke(receiver, Qt::DirectConnection, Q_ARG(qlonglong, projectId));
    default:
        return method.invoke(receiver, Qt::DirectConnection, Q_ARG(qlonglong, projectId),
                             Q_ARG(qlonglong, groupId));
    }
}

// Waits for the centre's threads when the process ends, so that none runs
// while the statics it uses are destroyed.
struct ShutdownAtExit {
    ~ShutdownAtExit() { FpccombCentre::instance().shutdown(); }
};

} // namespace

FpccombCentre& FpccombCentre::instance() {
    // Never destroyed: objects that die after main() may still report to it.
    static FpccombCentre* const centre = new FpccombCentre;
    // Constructed on the first use of the centre, so statics completed before that are destroyed
    // after this one, when the workers have been joined.
    static ShutdownAtExit shutdownAtExit;
    return *centre;
}

FpccombCentre::ProjectProfile FpccombCentre::projectProfile(qint64 projectId) {
    ProjectProfile profile;
    profile.ready = profileBool(projectKey(projectId, "ready"), false);
    const QJsonValue delay = value(projectKey(projectId, "readyDelayMs"));
    // Without a numeric delay the project does not become ready by itself. A delay of -5 counts as
    // a delay of 0 ms, and so does 1.5, since toInt() gives its default of 0 for a number that is
    // not whole.
    profile.hasDelay = delay.isDouble();
    profile.delayMs = qMax(0, delay.toInt());
    return profile;
}

bool FpccombCentre::initSuccess(qint64 projectId) {
    return profileBool(projectKey(projectId, "initSuccess"), true);
}

// A host whose centre keeps only the callback goes on calling a subscriber
// after its context object is gone; the profile can ask for that centre.
bool FpccombCentre::callsGoneSubscribers() {
    return profileBool(QStringLiteral("configCentre.callsGoneSubscribers"), false);
}

// Asking has an effect: the first question about a project starts its delay, if the profile gives
// one.
bool FpccombCentre::isReady(qint64 projectId) {
    const ProjectProfile profile = projectProfile(projectId);
    std::lock_guard<std::mutex> locker(mutex);
    touchProject(projectId, profile);
    return profile.ready || readyProjects.value(projectId);
}

void FpccombCentre::subscribe(int projectId, QObject* context, KFpccomb::InitCallback callback) {
    if (!callback)
        return;
    const ProjectProfile profile = projectProfile(projectId);
    std::lock_guard<std::mutex> locker(mutex);
    touchProject(projectId, profile);
    Subscription subscription;
    subscription.projectId = projectId;
    // Once the QPointer is null it cannot tell a destroyed context from one that was never given;
    // bound keeps that difference.
    subscription.bound = context != nullptr;
    subscription.context = context;
    // Kept for comparison only, so dropSubscriber can still match the entry when the QPointer has
    // already become null.
    subscription.contextAddress = context;
    subscription.callback = std::move(callback);
    // The entry stays in the list after its callback has run, so a later makeReady calls it again.
    subscriptions.append(subscription);
    // A project that became ready between the subscriber's question and its
    // subscription would otherwise never call it back.
    if (profile.ready || readyProjects.value(projectId)) {
        const QList<Subscription> justThis{subscription};
        // Read under the lock, so a reset that follows makes the worker's number outdated.
        const quint64 startedIn = generation;
        startWorker([this, projectId, justThis, startedIn] {
            callSubscribers(projectId, justThis, startedIn);
        });
    }
}

// Removes the entries bound to this context. Lists already copied for a worker are not changed;
// for those the context check in callSubscribers decides.
void FpccombCentre::dropSubscriber(const QObject* context) {
    if (callsGoneSubscribers())
        return;
    std::lock_guard<std::mutex> locker(mutex);
    for (auto it = subscriptions.begin(); it != subscriptions.end();) {
        if (it->bound && it->contextAddress == context)
            it = subscriptions.erase(it);
        else
            ++it;
    }
}

void FpccombCentre::makeReady(qint64 projectId) {
    const ProjectProfile profile = projectProfile(projectId);
    const bool includeGone = callsGoneSubscribers();
    std::lock_guard<std::mutex> locker(mutex);
    // On a project not seen before this may also start a delay worker. That worker finds the
    // project ready when its time is up and returns without calling anyone.
    touchProject(projectId, profile);
    readyProjects.insert(projectId, true);
    const QList<Subscription> due = subscribersOf(projectId, includeGone);
    const quint64 startedIn = generation;
    startWorker([this, projectId, due, startedIn] { callSubscribers(projectId, due, startedIn); });
}

// Returns false for a null argument or when the receiver has no matching method. Adding the same
// watch twice keeps one entry and returns true both times; sameness goes by method index, so
// different spellings of the same signature count as one.
bool FpccombCentre::addWatch(qint64 projectId, qint64 groupId, QObject* receiver,
                             const char* slot) {
    if (!receiver || !slot)
        return false;
    const int methodIndex = watchedMethodIndex(receiver, slot);
    if (methodIndex < 0)
        return false;
    std::lock_guard<std::mutex> locker(mutex);
    pruneDeadWatches();
    for (const Watch& watch : qAsConst(watches)) {
        if (watch.record.projectId == projectId && watch.record.groupId == groupId &&
            watch.record.receiver == receiver && watch.methodIndex == methodIndex)
            return true;
    }
    Watch watch;
    watch.record.projectId = projectId;
    watch.record.groupId = groupId;
    watch.record.receiver = receiver;
    watch.record.slot = QByteArray(slot);
    watch.methodIndex = methodIndex;
    watches.append(watch);
    return true;
}

bool FpccombCentre::removeWatch(qint64 projectId, qint64 groupId, QObject* receiver,
                                const char* slot) {
    if (!receiver || !slot)
        return false;
    // An unknown method gives -1, which no stored watch has: nothing is erased, but the wait below
    // still takes place.
    const int methodIndex = watchedMethodIndex(receiver, slot);
    std::unique_lock<std::mutex> locker(mutex);
    pruneDeadWatches();
    // Counted after the pruning, so that only watches erased here make the result true.
    const int before = watches.size();
    for (auto it = watches.begin(); it != watches.end();) {
        if (it->record.projectId == projectId && it->record.groupId == groupId &&
            it->record.receiver == receiver && it->methodIndex == methodIndex)
            it = watches.erase(it);
        else
            ++it;
    }
    // A call on this very thread is the receiver removing its watch from
    // inside the call; it cannot be waited for.
    const std::thread::id self = std::this_thread::get_id();
    // With the watch erased, no new call for it can begin; this waits for calls into the receiver
    // that are running on other threads, those for its other watches included. The caller must not
    // hold a lock that such a call needs, or neither would get on.
    callEnded.wait(locker, [&] {
        return std::none_of(calls.begin(), calls.end(), [&](const Call& call) {
            return call.receiver == receiver && call.thread != self;
        });
    });
    return watches.size() != before;
}

// Each call begins under the lock, only while its watch is still there, so
// a receiver's removeWatch either comes first or waits for the call to end.
int FpccombCentre::callWatches(qint64 projectId, qint64 groupId) {
    QList<Watch> due;
    {
        std::lock_guard<std::mutex> locker(mutex);
        pruneDeadWatches();
        for (const Watch& watch : qAsConst(watches)) {
            if (watch.record.projectId == projectId && watch.record.groupId == groupId)
                due.append(watch);
        }
    }
    int called = 0;
    for (const Watch& watch : qAsConst(due)) {
        // Null when the watch was removed, or its receiver destroyed, after the list was copied.
        QObject* receiver = beginCall(watch);
        if (!receiver)
            continue;
        if (invokeWatch(receiver, watch.methodIndex, projectId, groupId))
            ++called;
        endCall(receiver);
    }
    return called;
}

QObject* FpccombCentre::beginCall(const Watch& due) {
    std::lock_guard<std::mutex> locker(mutex);
    for (const Watch& watch : qAsConst(watches)) {
        if (watch.record.projectId == due.record.projectId &&
            watch.record.groupId == due.record.groupId &&
            watch.record.receiver == due.record.receiver && watch.methodIndex == due.methodIndex) {
            QObject* receiver = watch.record.receiver.data();
            // Recorded under the same lock as the look-up, so removeWatch cannot slip in between
            // and miss the call.
            if (receiver)
                calls.push_back(Call{receiver, std::this_thread::get_id()});
            return receiver;
        }
    }
    return nullptr;
}

void FpccombCentre::endCall(const QObject* receiver) {
    {
        std::lock_guard<std::mutex> locker(mutex);
        const std::thread::id self = std::this_thread::get_id();
        // Takes out one entry only: if a watched method leads to a nested call of the same
        // receiver on this thread, each level has its own entry. The receiver is compared by
        // address and not dereferenced.
        const auto it = std::find_if(calls.begin(), calls.end(), [&](const Call& call) {
            return call.receiver == receiver && call.thread == self;
        });
        if (it != calls.end())
            calls.erase(it);
    }
    callEnded.notify_all();
}

void FpccombCentre::recordI18n(const QString& text, int type) {
    std::lock_guard<std::mutex> locker(mutex);
    i18n.append(CentreI18nEntry{text, type});
}

QList<CentreI18nEntry> FpccombCentre::i18nCache() {
    std::lock_guard<std::mutex> locker(mutex);
    return i18n;
}

QList<CentreWatch> FpccombCentre::watchList() {
    std::lock_guard<std::mutex> locker(mutex);
    pruneDeadWatches();
    QList<CentreWatch> records;
    for (const Watch& watch : qAsConst(watches))
        records.append(watch.record);
    return records;
}

// Leaves out subscribers whose context is gone, whatever the profile says about calling them, and
// still counts those already called.
int FpccombCentre::subscriberCount(qint64 projectId) {
    std::lock_guard<std::mutex> locker(mutex);
    return subscribersOf(projectId, false).size();
}

void FpccombCentre::reset() {
    std::list<Worker> running;
    {
        std::lock_guard<std::mutex> locker(mutex);
        // Workers remember the generation they started in; a change ends a waiting delay and stops
        // callSubscribers before its next callback.
        ++generation;
        // Moved to a local list because the join must happen without the lock: a worker may need
        // the mutex to finish.
        running.swap(workers);
        readyProjects.clear();
        subscriptions.clear();
        watches.clear();
        i18n.clear();
    }
    cancelled.notify_all();
    joinWorkers(running);
}

// Stops the workers as reset() does, but keeps projects, subscriptions, watches and texts for
// whoever still asks.
void FpccombCentre::shutdown() {
    std::list<Worker> running;
    {
        std::lock_guard<std::mutex> locker(mutex);
        ++generation;
        running.swap(workers);
    }
    cancelled.notify_all();
    joinWorkers(running);
}

// Called with the mutex held. The presence of the key, whatever its value, marks the project as
// seen, so its delay is started once until reset() clears the map.
void FpccombCentre::touchProject(qint64 projectId, const ProjectProfile& profile) {
    if (readyProjects.contains(projectId))
        return;
    readyProjects.insert(projectId, false);
    if (!profile.hasDelay)
        return;
    const int delayMs = profile.delayMs;
    const quint64 startedIn = generation;
    startWorker(
        [this, projectId, delayMs, startedIn] { becomeReadyAfter(projectId, delayMs, startedIn); });
}

// Called with the mutex held. Threads that have finished are joined here, so
// their number stays small however many events a long run has.
void FpccombCentre::startWorker(std::function<void()> work) {
    for (auto it = workers.begin(); it != workers.end();) {
        // The flag is set as the thread's last step, so this join takes hardly any time although
        // the mutex is held.
        if (it->finished->load()) {
            it->thread.join();
            it = workers.erase(it);
        } else {
            ++it;
        }
    }
    // Shared between the thread and the list, since a detached thread outlives its Worker entry
    // and still sets the flag.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([work = std::move(work), finished] {
        work();
        finished->store(true);
    });
    workers.push_back(Worker{std::move(thread), finished});
}

void FpccombCentre::joinWorkers(std::list<Worker>& running) {
    for (Worker& worker : running) {
        // A subscriber may call reset() from its callback, which runs on a worker; a thread cannot
        // join itself, so it is detached.
        if (worker.thread.get_id() == std::this_thread::get_id())
            worker.thread.detach();
        else
            worker.thread.join();
    }
}

void FpccombCentre::becomeReadyAfter(qint64 projectId, int delayMs, quint64 startedIn) {
    const bool includeGone = callsGoneSubscribers();
    std::unique_lock<std::mutex> locker(mutex);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
    // Returns true when the generation has changed and false when the deadline passes first. The
    // condition is also tested before waiting, so a reset that came before this thread took the
    // lock is noticed.
    if (cancelled.wait_until(locker, deadline, [&] { return generation != startedIn; }))
        return;
    // makeReady may have come first and has then taken care of the subscribers.
    if (readyProjects.value(projectId))
        return;
    // Marking the project and copying the list happen under one lock, so a subscriber is either in
    // this list or finds the project ready when it subscribes.
    readyProjects.insert(projectId, true);
    const QList<Subscription> due = subscribersOf(projectId, includeGone);
    locker.unlock();
    callSubscribers(projectId, due, startedIn);
}

// Called with the mutex held. Returns copies, which callers use after the lock is released;
// subscribers without a context are always included.
QList<FpccombCentre::Subscription> FpccombCentre::subscribersOf(qint64 projectId,
                                                                bool includeGone) const {
    QList<Subscription> found;
    for (const Subscription& subscription : subscriptions) {
        if (subscription.projectId == projectId &&
            (includeGone || !subscription.bound || !subscription.context.isNull()))
            found.append(subscription);
    }
    return found;
}

// No lock is held while a subscriber runs: it calls back into the centre.
void FpccombCentre::callSubscribers(qint64 projectId, const QList<Subscription>& subscribers,
                                    quint64 startedIn) {
    const bool success = initSuccess(projectId);
    const bool includeGone = callsGoneSubscribers();
    for (const Subscription& subscription : subscribers) {
        {
            // Checked before each callback, so a reset stops the rest of the list, while a
            // callback already running is left to finish.
            std::lock_guard<std::mutex> locker(mutex);
            if (generation != startedIn)
                return;
        }
        // Asked again here because the context may have been destroyed after the list was copied.
        if (!includeGone && subscription.bound && subscription.context.isNull())
            continue;
        subscription.callback(subscription.projectId, success);
    }
}

// Called with the mutex held; drops the watches whose receiver has been destroyed, which the
// QPointer shows by being null.
void FpccombCentre::pruneDeadWatches() {
    for (auto it = watches.begin(); it != watches.end();) {
        if (it->record.receiver.isNull())
            it = watches.erase(it);
        else
            ++it;
    }
}

} // namespace hostplatform
