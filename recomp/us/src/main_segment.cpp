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
        {os::fn::bzero.addr.vram, &consolelib::bzero, os::fn::bzero.name},
    };
    return {main_segment, table};
}

} // namespace

std::span<const routine_table> routine_tables() {
    static const routine_table tables[] = {
        // kernel
        kernel::sequence_step_routines(),
        kernel::cart_rom_routines(),
        kernel::rom_file_routines(),
        kernel::overlay_loader_routines(),
        kernel::expansion_loader_routines(),
        // kernel: graphics frames, scheduler, frame lists, text slots
        kernel::gfx_frame_routines(),
        kernel::scheduler_routines(),
        kernel::frame_list_routines(),
        kernel::text_slot_routines(),
        // engine library
        engine::game_state_routines(),
        engine::sprite_routines(),
        engine::math_routines(),
        engine::random_routines(),
        engine::sorting_routines(),
        engine::draw_list_routines(),
        engine::byte_block_routines(),
        engine::screen_object_routines(),
        engine::task_call_routines(),
        engine::compressed_file_routines(),
        // engine: screen fades
        engine::fade_routines(),
        engine::decompressor_routines(),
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
