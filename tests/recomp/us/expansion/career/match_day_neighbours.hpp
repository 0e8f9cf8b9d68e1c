#pragma once
// The match-day screen's neighbours as recorders: its file loading, screen resets, model
// set-up, sprite tasks, transition and save mark ("queue(...)", "reset side", ... as the
// match-day tests log them), and its graphics child tasks, which log "child 0" .. "child 2" and
// do nothing else. Installed after the career sections are loaded.
#include <string>
#include <tuple>
#include <vector>

#include "addresses.hpp"
#include "call_events.hpp"
#include "librecomp/memory.hpp"
#include "us_common/addresses/expansion.hpp"

namespace us_test {

using neighbour_list = std::vector<std::tuple<const us::routine_id*, const char*, unsigned>>;

inline void add_neighbours(Events& events, const neighbour_list& list) {
    for (const auto& [id, name, args] : list) {
        events.add(*id, name, args);
    }
}

inline void add_match_day_neighbours(Events& events) {
    namespace ffn = us_test::fn;
    namespace cfn = us::expansion::fn;
    add_neighbours(events, {{&ffn::queue_file_list, "queue", 1},
                            {&ffn::reset_model_instances, "reset models", 0},
                            {&ffn::load_model_file_457, "model 457", 0},
                            {&ffn::set_base_lod_level, "lod", 1},
                            {&ffn::set_colour_scale, "colour", 3},
                            {&cfn::request_mode_sound, "sound", 1},
                            {&ffn::set_exit_parameters, "transition", 2},
                            {&cfn::mark_career_save_slot, "mark", 1},
                            {&ffn::create_sprite_task, "sprites", 1},
                            {&ffn::reset_side0_setup, "reset side", 0},
                            {&ffn::reset_front_end_screen, "reset screen", 1},
                            {&ffn::set_input_repeat, "repeat", 3},
                            {&cfn::init_career_screen, "init screen", 0}});
    const std::vector<const us::routine_id*> children{&cfn::speaker_icon_task, &cfn::window_sprite_task,
                                                      &cfn::log_view_task};
    for (size_t i = 0; i < children.size(); i++) {
        events.add(*children[i], "child " + std::to_string(i));
    }
}

// The tables a season of match days reads: the listed levels the strength averages, the tables
// of the decided match, an empty gain list for position 2, the stage file list and the tally
// tables.
inline void put_match_day_tables(uint8_t* rdram) {
    namespace xram = us::expansion::ram;
    const int16_t listed[] = {2, 3, 5, -1};
    for (uint32_t i = 0; i < 4; i++) {
        recomp::store_u16(rdram, xram::listed_attributes + 2 * i, static_cast<uint16_t>(listed[i]));
    }
    for (uint32_t i = 0; i < 27; i++) {
        recomp::store_u16(rdram, xram::strength_table + 2 * i, static_cast<uint16_t>(10 + 2 * (i % 9)));
    }
    for (uint32_t i = 0; i < 5; i++) {
        recomp::store_u16(rdram, xram::condition_terms + 2 * i, static_cast<uint16_t>(3 * i));
    }
    for (uint32_t k = 0; k < 13; k++) {
        recomp::store_u16(rdram, xram::event_table_1.addr + 2 * k, static_cast<uint16_t>(5 * k + 3));
    }
    recomp::store_u8(rdram, xram::gain_list, 3);
    recomp::store_u8(rdram, 0x8042ACF9, 7);
    recomp::store_u8(rdram, 0x8042ACFA, 0xFF);
    for (uint32_t i = 0; i < 18; i++) {
        recomp::store_u16(rdram, xram::result_tally_tables + 2 * i, static_cast<uint16_t>(i % 4));
    }
    recomp::store_u32(rdram, xram::weighted_item_lists + 8, 0x80640000);
    recomp::store_u16(rdram, 0x80640000, 0xFFFF);
    recomp::store_u32(rdram, xram::stage_file_lists, 0x80620000);
}

} // namespace us_test
