#include "librecomp/display_list.hpp"

#include "librecomp/error.hpp"

namespace recomp::gfx {

void append(uint8_t* rdram, uint32_t head_word, std::initializer_list<command> commands, const char* who) {
    if (!rdram_range_ok(head_word, 4)) {
        terminate_printf(1, FatalStream::standard_error,
                         "%s: the display-list head at 0x%08X lies outside emulated memory\n", who, head_word);
    }
    const uint32_t list = load_u32(rdram, head_word);
    const uint64_t bytes = uint64_t{8} * commands.size();
    if (!rdram_range_ok(list, bytes)) {
        terminate_printf(1, FatalStream::standard_error,
                         "%s: the display list at 0x%08X lies outside emulated memory\n", who, list);
    }
    uint32_t at = list;
    for (const command& c : commands) {
        store_u32(rdram, at, c.w0);
        store_u32(rdram, at + 4, c.w1);
        at += 8;
    }
    store_u32(rdram, head_word, at);
}

} // namespace recomp::gfx
