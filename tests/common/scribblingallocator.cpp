// Linked into the plain build of the lifetime tests only. Every block freed
// through operator delete is overwritten first, by the module and by Qt alike,
// so that reading a destroyed object follows a garbage pointer and crashes at
// once instead of finding its old bytes intact. Each block carries the size it
// was asked for, so that inside a ReuseScope a freed block goes to the next
// allocation of exactly that size, as the address of a closed object does in a
// host, however large the object has grown. AddressSanitizer replaces these
// operators and finds the same faults its own way, so the sanitized builds
// leave them out.
#include "scribblingallocator.h"

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace {

constexpr unsigned char kScribble = 0xA5;

// Kept in front of every block; a malloc'ed block and this keep the object
// 16-byte aligned.
struct alignas(16) Header {
    std::size_t size;
    Header* next; // the block of the same size freed before it, while kept
};

// Blocks larger than this are never kept: no object a row needs again is.
constexpr std::size_t kLargestKept = 8192;

struct Kept {
    std::mutex lock;
    std::atomic<int> scopes{0};
    Header* bySize[kLargestKept + 1] = {};
};

Kept& kept() {
    static Kept instance; // trivially destroyed members only: safe at exit
    return instance;
}

void* takeKept(std::size_t size) noexcept {
    Kept& k = kept();
    if (size > kLargestKept || k.scopes.load(std::memory_order_acquire) == 0)
        return nullptr;
    std::lock_guard<std::mutex> guard(k.lock);
    Header* block = k.bySize[size];
    if (!block)
        return nullptr;
    k.bySize[size] = block->next;
    block->next = nullptr;
    return block + 1;
}

bool keep(Header* block) noexcept {
    Kept& k = kept();
    if (block->size > kLargestKept || k.scopes.load(std::memory_order_acquire) == 0)
        return false;
    std::lock_guard<std::mutex> guard(k.lock);
    if (k.scopes.load(std::memory_order_relaxed) == 0)
        return false;
    block->next = k.bySize[block->size];
    k.bySize[block->size] = block;
    return true;
}

void* allocateOrNull(std::size_t size) noexcept {
    if (void* reused = takeKept(size))
        return reused;
    auto* block = static_cast<Header*>(std::malloc(sizeof(Header) + size));
    if (!block)
        return nullptr;
    block->size = size;
    block->next = nullptr;
    return block + 1;
}

void* allocate(std::size_t size) {
    if (void* p = allocateOrNull(size))
        return p;
    throw std::bad_alloc();
}

void scribbleAndFree(void* p) noexcept {
    if (!p)
        return;
    Header* block = static_cast<Header*>(p) - 1;
    std::memset(p, kScribble, block->size);
    if (!keep(block))
        std::free(block);
}

} // namespace

namespace scribblingallocator {

ReuseScope::ReuseScope() {
    Kept& k = kept();
    std::lock_guard<std::mutex> guard(k.lock);
    k.scopes.fetch_add(1, std::memory_order_release);
}

ReuseScope::~ReuseScope() {
    Kept& k = kept();
    Header* released[kLargestKept + 1];
    {
        std::lock_guard<std::mutex> guard(k.lock);
        if (k.scopes.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        std::memcpy(released, k.bySize, sizeof released);
        std::memset(k.bySize, 0, sizeof k.bySize);
    }
    for (Header* block : released) {
        while (block) {
            Header* next = block->next;
            std::free(block);
            block = next;
        }
    }
}

bool forcesReuse() {
    return true;
}

} // namespace scribblingallocator

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size);
}
void operator delete(void* p) noexcept {
    scribbleAndFree(p);
}
void operator delete[](void* p) noexcept {
    scribbleAndFree(p);
}
void operator delete(void* p, std::size_t) noexcept {
    scribbleAndFree(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    scribbleAndFree(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    scribbleAndFree(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    scribbleAndFree(p);
}

#else

namespace scribblingallocator {

ReuseScope::ReuseScope() = default;
ReuseScope::~ReuseScope() = default;

bool forcesReuse() {
    return false;
}

} // namespace scribblingallocator

#endif
