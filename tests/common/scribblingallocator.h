#pragma once

// The scribbling allocator of the plain lifetime tests
// (tests/common/scribblingallocator.cpp).
namespace scribblingallocator {

// While one lives, every block freed through operator delete is kept, already
// scribbled, and the next operator new of exactly its size gets the one of
// that size freed last. A row that needs a new object at a freed one's address
// gets it whatever the object's size and whatever else of other sizes is made
// or freed meanwhile; the kept blocks are freed when the scope ends. Under the
// sanitizers, which replace the allocator, it does nothing.
class ReuseScope {
public:
    ReuseScope();
    ~ReuseScope();
    ReuseScope(const ReuseScope&) = delete;
    ReuseScope& operator=(const ReuseScope&) = delete;
};

// Whether a ReuseScope hands freed addresses out again in this build.
bool forcesReuse();

} // namespace scribblingallocator
