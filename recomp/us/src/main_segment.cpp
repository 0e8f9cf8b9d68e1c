#include "recomp_us/main_segment.hpp"

#include <algorithm>

#include "us_engine/routines.hpp"
#include "us_kernel/routines.hpp"

namespace us {

std::vector<routine_entry> main_segment_routines() {
    std::vector<routine_entry> all = join_routine_lists({
        // kernel
        sequence_step_routines(),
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
    });
    std::sort(all.begin(), all.end(), [](const routine_entry& a, const routine_entry& b) { return a.vram < b.vram; });
    return all;
}

void install_main_segment() {
    const std::vector<routine_entry> routines = main_segment_routines();
    install_routines(routines);
}

} // namespace us
