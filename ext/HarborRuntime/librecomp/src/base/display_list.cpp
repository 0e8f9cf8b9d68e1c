/*
 * Ends the program with status 1 when a display-list append would leave emulated memory: a bad
 * head is reported by its own word, otherwise the list's start address is.
 */
#include "librecomp/display_list.hpp"

#include "librecomp/error.hpp"

namespace recomp::gfx {

void append_outside_memory(uint32_t head_word, uint32_t list_start, bool head_outside, const char* who) {
    if (head_outside) {
        terminate_printf(1, FatalStream::standard_error,
                         "%s: the display-list head at 0x%08X lies outside emulated memory\n", who, head_word);
    }
    terminate_printf(1, FatalStream::standard_error, "%s: the display list at 0x%08X lies outside emulated memory\n",
                     who, list_start);
}

} // namespace recomp::gfx
