#pragma once
// Game records named by a pointer the game passed: a bad one ends the program with the routine's
// name instead of a host fault.
#include <cstdint>

#include "librecomp/error.hpp"
#include "librecomp/memory.hpp"

namespace recomp::os_adapters {

inline void require_records(uint32_t address, uint64_t size, const char* routine) {
    if (!rdram_range_ok(address, size)) {
        terminate_printf(1, FatalStream::standard_error, "%s: record 0x%08X of %llu bytes lies outside game memory\n",
                         routine, address, static_cast<unsigned long long>(size));
    }
}

} // namespace recomp::os_adapters
