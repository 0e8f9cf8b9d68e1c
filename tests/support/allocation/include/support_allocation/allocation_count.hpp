#pragma once
// Counts what the calling thread allocates with operator new while a count is alive, and notes
// the largest request. A program
// that links this library gets replacement operators new and delete that count on such a thread
// only and otherwise behave as the standard ones.
#include <cstddef>

namespace velmora_test {

class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    // Allocations since the count began.
    size_t count() const;
    // The most bytes one of them asked for.
    size_t largest() const;
};

} // namespace velmora_test
