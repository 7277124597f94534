#pragma once

// The way in for the configuration centre's calls into a proxy. The centre
// calls on threads of its own and keeps a subscriber's callback as long as it
// likes, so a callback must not reach a proxy that is gone, and a proxy must
// not go while a callback is still inside it. A call passes only while the
// proxy lives; the proxy's destructor closes the gate first and waits for the
// calls already inside.

#include <QtGlobal>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

template <typename Proxy>
class KFpccombProxyGate {
    Q_DISABLE_COPY(KFpccombProxyGate)
public:
    explicit KFpccombProxyGate(Proxy* target)
        : proxy(target) {}

    // Runs call(proxy) unless the gate is closed; the destructor waits for it.
    template <typename Call>
    void pass(Call call) {
        Proxy* target = enter();
        if (!target)
            return;
        call(target);
        leave();
    }

    // A call inside on this very thread is a deletion from within the call;
    // it cannot be waited for, and the thread's own call returns into its
    // caller, which deleted the proxy.
    void close() {
        std::unique_lock<std::mutex> locker(mutex);
        proxy = nullptr;
        const std::thread::id self = std::this_thread::get_id();
        left.wait(locker, [&] {
            return std::all_of(inside.begin(), inside.end(),
                               [&](std::thread::id id) { return id == self; });
        });
    }

private:
    Proxy* enter() {
        std::lock_guard<std::mutex> locker(mutex);
        if (proxy)
            inside.push_back(std::this_thread::get_id());
        return proxy;
    }

    void leave() {
        {
            std::lock_guard<std::mutex> locker(mutex);
            inside.erase(std::find(inside.begin(), inside.end(), std::this_thread::get_id()));
        }
        left.notify_all();
    }

    std::mutex mutex;
    std::condition_variable left;
    Proxy* proxy;
    std::vector<std::thread::id> inside;
};
