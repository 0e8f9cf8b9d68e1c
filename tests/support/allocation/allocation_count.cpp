#include "support_allocation/allocation_count.hpp"

#include <cstdlib>
#include <new>

namespace {

thread_local bool counting = false;
thread_local size_t allocations = 0;
thread_local size_t largest_request = 0;

void* counted_malloc(size_t size) {
    if (counting) {
        ++allocations;
        largest_request = size > largest_request ? size : largest_request;
    }
    return std::malloc(size ? size : 1);
}

} // namespace

namespace velmora_test {

AllocationCount::AllocationCount() {
    allocations = 0;
    largest_request = 0;
    counting = true;
}

AllocationCount::~AllocationCount() { counting = false; }

size_t AllocationCount::count() const { return allocations; }

size_t AllocationCount::largest() const { return largest_request; }

} // namespace velmora_test

void* operator new(size_t size) {
    void* p = counted_malloc(size);
    if (!p) {
        throw std::bad_alloc();
    }
    return p;
}

// The validation layer allocates with the nothrow form and frees with the plain one: both must
// come from here, or the plain delete frees what the default nothrow new handed out.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return counted_malloc(size); }

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
