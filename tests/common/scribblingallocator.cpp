// Linked into the plain build of the lifetime tests only. Every block freed
// through operator delete is overwritten first, by the module and by Qt alike,
// so that reading a destroyed object follows a garbage pointer and crashes at
// once instead of finding its old bytes intact; the allocator then hands the
// block to the next allocation of its size, so a new object takes the old
// address as it does in a host. AddressSanitizer replaces these operators and
// finds the same faults its own way, so the sanitized builds leave them out.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>

namespace {

constexpr unsigned char kScribble = 0xA5;

void* allocate(std::size_t size) {
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void scribbleAndFree(void* p) noexcept {
    if (!p)
        return;
    std::memset(p, kScribble, malloc_usable_size(p));
    std::free(p);
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size ? size : 1);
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

#endif
