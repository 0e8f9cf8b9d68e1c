/*
 * Checks what hooks rely on, a running release and game pointers inside emulated memory, and ends
 * the program with a message naming the hook when either fails.
 */
#include "hooks/hook_support.hpp"

#include "librecomp/error.hpp"
#include "librecomp/memory.hpp"

namespace vlm::hook_support {

const VersionRecord& running_release(const char* hook) {
    const VersionRecord* release = current_version();
    if (release == nullptr) {
        // This call must not return, or the null record would be dereferenced below.
        recomp::terminate_printf(1, recomp::FatalStream::standard_error, "%s: no release is running\n", hook);
    }
    return *release;
}

void require_range(uint32_t address, uint64_t len, const char* hook, const char* what) {
    if (!recomp::rdram_range_ok(address, len)) {
        recomp::terminate_printf(1, recomp::FatalStream::standard_error,
                                 "%s: %s at 0x%08X lies outside emulated memory\n", hook, what, address);
    }
}

} // namespace vlm::hook_support
