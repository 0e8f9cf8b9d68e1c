#include "recomp_us/main_segment.hpp"

#include <algorithm>

#include "consolelib/memory.hpp"
#include "us_common/addresses/os.hpp"
#include "us_engine/routines.hpp"
#include "us_kernel/routines.hpp"

namespace us {
namespace {

// The console library's stand-ins at their addresses in this release.
routine_list console_library_routines() {
    static constexpr routine_entry table[] = {
        {os::fn::bzero.addr.vram, &consolelib::bzero, os::fn::bzero.name},
    };
    return table;
}

} // namespace

std::vector<routine_entry> main_segment_routines() {
    std::vector<routine_entry> all = join_routine_lists({
        // kernel
        kernel::sequence_step_routines(),
        kernel::cart_rom_routines(),
        kernel::rom_file_routines(),
        kernel::overlay_loader_routines(),
        kernel::expansion_loader_routines(),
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
        // console library
        console_library_routines(),
    });
    std::sort(all.begin(), all.end(), [](const routine_entry& a, const routine_entry& b) { return a.vram < b.vram; });
    return all;
}

overlay_section decompressor_section() {
    return {25, 0x3AB0E0, 0x80281D40, 20112, engine::decompressor_routines()};
}

void install_main_segment() {
    const std::vector<routine_entry> routines = main_segment_routines();
    install_routines(routines);
}

} // namespace us
