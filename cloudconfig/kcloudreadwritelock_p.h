#pragma once

#include <QReadWriteLock>

#if defined(__SANITIZE_THREAD__)
#define KCLOUD_TSAN_LOCK_ANNOTATIONS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KCLOUD_TSAN_LOCK_ANNOTATIONS 1
#endif
#endif

#ifdef KCLOUD_TSAN_LOCK_ANNOTATIONS
#include <sanitizer/tsan_interface.h>
#endif

// A non-recursive QReadWriteLock that runs a function under the read or the
// write lock. QtCore is not instrumented and its lock is futex-based, so under
// ThreadSanitizer every acquisition and release is announced as a reader-writer
// mutex; the sanitizer then sees the ordering the lock gives, and still reports
// races on data touched outside it, double locking and lock-order inversions.
class KCloudReadWriteLock {
public:
    KCloudReadWriteLock() { annotateCreate(); }
    ~KCloudReadWriteLock() { annotateDestroy(); }
    KCloudReadWriteLock(const KCloudReadWriteLock&) = delete;
    KCloudReadWriteLock& operator=(const KCloudReadWriteLock&) = delete;

    template <typename F>
    auto withRead(F&& f) const -> decltype(f()) {
        Guard guard(this, true);
        return f();
    }

    template <typename F>
    auto withWrite(F&& f) -> decltype(f()) {
        Guard guard(this, false);
        return f();
    }

private:
    class Guard {
    public:
        Guard(const KCloudReadWriteLock* lock, bool forReading)
            : owner(lock)
            , read(forReading) {
            owner->acquire(read);
        }
        ~Guard() { owner->release(read); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        const KCloudReadWriteLock* owner;
        bool read;
    };

    void acquire(bool read) const {
        annotatePreLock(read);
        if (read)
            lock.lockForRead();
        else
            lock.lockForWrite();
        annotatePostLock(read);
    }

    void release(bool read) const {
        annotatePreUnlock(read);
        lock.unlock();
        annotatePostUnlock(read);
    }

#ifdef KCLOUD_TSAN_LOCK_ANNOTATIONS
    static unsigned readFlag(bool read) {
        return read ? __tsan_mutex_read_lock : 0u;
    }
    void* address() const {
        return const_cast<QReadWriteLock*>(&lock);
    }
    void annotateCreate() {
        __tsan_mutex_create(address(), __tsan_mutex_not_static);
    }
    void annotateDestroy() {
        __tsan_mutex_destroy(address(), __tsan_mutex_not_static);
    }
    void annotatePreLock(bool read) const {
        __tsan_mutex_pre_lock(address(), readFlag(read));
    }
    void annotatePostLock(bool read) const {
        __tsan_mutex_post_lock(address(), readFlag(read), 0);
    }
    void annotatePreUnlock(bool read) const {
        __tsan_mutex_pre_unlock(address(), readFlag(read));
    }
    void annotatePostUnlock(bool read) const {
        __tsan_mutex_post_unlock(address(), readFlag(read));
    }
#else
    void annotateCreate() {}
    void annotateDestroy() {}
    void annotatePreLock(bool) const {}
    void annotatePostLock(bool) const {}
    void annotatePreUnlock(bool) const {}
    void annotatePostUnlock(bool) const {}
#endif

    mutable QReadWriteLock lock{QReadWriteLock::NonRecursive};
};
