#include "recomp_us/main_segment.hpp"

#include <algorithm>

#include "consolelib/memory.hpp"
#include "us_common/addresses/os.hpp"
#include "us_engine/routines.hpp"
#include "us_kernel/routines.hpp"

namespace us {
namespace {

// The console library's stand-ins at their addresses in this release.
routine_table console_library_routines() {
    static constexpr routine_entry table[] = {
        {fn::bzero, &consolelib::bzero, "bzero"},
    };
    return {main_segment, table};
}

} // namespace

std::span<const routine_table> routine_tables() {
    static const routine_table tables[] = {
        // kernel
        sequence_step_routines(),
        cart_rom_routines(),
        rom_file_routines(),
        overlay_loader_routines(),
        expansion_loader_routines(),
        // engine library
        game_state_routines(),
        sprite_routines(),
        math_routines(),
        random_routines(),
        sorting_routines(),
        draw_list_routines(),
        byte_block_routines(),
        screen_object_routines(),
        task_call_routines(),
        compressed_file_routines(),
        decompressor_routines(),
        // console library
        console_library_routines(),
    };
    return tables;
}

std::vector<routine_entry> section_routines(uint32_t section) {
    std::vector<routine_entry> all;
    for (const routine_table& t : routine_tables()) {
        if (t.section == section) {
            all.insert(all.end(), t.routines.begin(), t.routines.end());
        }
    }
    std::sort(all.begin(), all.end(), [](const routine_entry& a, const routine_entry& b) { return a.vram < b.vram; });
    return all;
}

std::vector<routine_entry> main_segment_routines() { return section_routines(main_segment); }

void install_main_segment() { install_routines(main_segment_routines()); }

} // namespace us
