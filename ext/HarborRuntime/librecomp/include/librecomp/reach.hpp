#pragma once
// Which routines have run, for the reach census of the test builds: each function the lookup
// handed to a caller, once, with the address it was called at. A product build counts nothing
// and its lookup carries no instruction for it.
#include <cstdint>
#include <vector>

#include "librecomp/context.hpp"

namespace recomp::reach {

struct ReachedRoutine {
    uint32_t vram;
    recomp_func_t* function;
    friend bool operator==(const ReachedRoutine&, const ReachedRoutine&) = default;
};

// Whether this build counts at all.
constexpr bool counting() {
#if defined(VELMORA_REACH_CENSUS)
    return true;
#else
    return false;
#endif
}

// Every (address, function) pair called since the start or the last forget, in address order.
std::vector<ReachedRoutine> reached();

// Starts the count again.
void forget();

} // namespace recomp::reach
