#include "us_common/record.hpp"
#include "us_common/routine_table.hpp"

#include "librecomp/error.hpp"
#include "librecomp/functions.hpp"

namespace us {

void require_range(uint32_t addr, uint64_t len, const char* who) {
    if (len != 0 && !recomp::rdram_range_ok(addr, len)) {
        recomp::terminate_printf(1, recomp::FatalStream::standard_error,
                                 "%s: game address 0x%08X + 0x%llX lies outside emulated memory\n", who, addr,
                                 static_cast<unsigned long long>(len));
    }
}

void require_index(uint32_t index, uint32_t count, const char* what, const char* who) {
    if (index >= count) {
        recomp::terminate_printf(1, recomp::FatalStream::standard_error,
                                 "%s: %s %d lies outside its table of %u\n", who, what,
                                 static_cast<int32_t>(index), count);
    }
}

void install_routines(routine_list routines) {
    for (const routine_entry& r : routines) {
        recomp::add_function(static_cast<int32_t>(r.vram), r.func);
    }
}

} // namespace us
