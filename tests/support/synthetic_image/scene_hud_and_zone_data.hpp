#pragma once
// Match data of the synthetic release-A image that the scene figures, the frame effect, the HUD,
// the team lines, the pitch markers and the restarts' and substitutions' figures read. Each value
// is the image's choice (the cartridge carries the real ones), taken from what the reading routine
// does with it; the comment beside each says why. Angles are radians.
#include <bit>
#include <cstdint>
#include <numbers>
#include <vector>

#include "support/rom_builder.hpp"
#include "synthetic_image/match_loading_and_title_demo.hpp"
#include "synthetic_image/kick_off_and_walk_out_records.hpp"
#include "synthetic_image/match_tables.hpp"
#include "synthetic_image/boot_and_start.hpp"
#include "us_common/addresses/match.hpp"

namespace synthetic_image::scenes_and_hud {

using synthetic_image::in_main;
using synthetic_image::in_section;
using synthetic_image::be_s16s;
using synthetic_image::put_data_f64;

// The set-piece module, whose data carries the team lines' zone values and the action records.
inline constexpr uint32_t set_piece_section = 50;

// The pair scene's doubles (the match logic's data).
inline void put_pair_scene_constants(support::RomBuilder& rom) {
    namespace mram = us::match::ram;
    // The pair scene's start keeps the player's facing within a quarter turn of the angle from
    // the side point to him, so that figure A, which walks up along that angle, meets him side on.
    put_data_f64(rom, mram::pair_facing_limit.addr, std::numbers::pi / 2);
    // Figure A's turn step on reaching his stand point: this base plus the part that grows with the
    // angle still to turn; 0.02 (about a degree) a frame keeps the turn short of a snap.
    put_data_f64(rom, mram::pair_turn_step_base.addr, 0.02);
    // State 5 ends once figure A faces his bearing within this angle. Each frame of the state turns
    // him by at most 5 degrees (0.0872665), so a limit of 5 degrees is met by the frame that
    // brings him within one step; a zero limit would never be met and the match frame loop would
    // wait on the scene for good.
    put_data_f64(rom, mram::pair_turn_done.addr, 0.0872665);
}

// The frame effect's colours (the match logic's data): R, G, B of seven entries for mode 1, the
// steady fall over the whole screen, in whites and pale blues; then seven for mode 2, the release
// from above the top edge, in bright paper colours.
inline constexpr uint8_t effect_colours[14][3] = {
    {255, 255, 255}, {240, 240, 250}, {224, 228, 240}, {208, 216, 232}, {248, 248, 232}, {232, 240, 255},
    {200, 208, 224}, {255, 64, 64},   {255, 224, 32},  {64, 192, 64},   {64, 160, 255},  {255, 255, 255},
    {255, 128, 192}, {255, 160, 32}};
inline void put_frame_effect_colours(support::RomBuilder& rom) {
    std::vector<uint8_t> bytes;
    for (const auto& c : effect_colours) {
        bytes.insert(bytes.end(), std::begin(c), std::end(c));
    }
    rom.put(synthetic_image::data_rom(us::match::ram::effect_colour_table), bytes);
}

// Screen places of the HUD (main data), on the 320 x 240 picture.
inline void put_hud_places(support::RomBuilder& rom) {
    namespace mram = us::match::ram;
    // The substitution display's two team resources (22 x 14 each) sit in the top corners, inside
    // the picture's safe border: x 40 and 258, y 24.
    rom.put(in_main(mram::resource_left_x.addr), be_s16s({40}));
    rom.put(in_main(mram::resource_right_x.addr), be_s16s({258}));
    rom.put(in_main(mram::resource_y.addr), be_s16s({24}));
    // The player panel's emblem object stands at y 16, level with the panel's top row of sprites.
    rom.put(in_main(mram::panel_object_y.addr), be_s16s({16}));
    // The player card's name row, just above the portrait's row (y 186).
    rom.put(in_main(mram::card_name_y.addr), be_s16s({172}));
    // The player panel's object x moves one unit per pixel the panel is shifted: the object's
    // x is a screen position.
    rom.put_u32(in_main(mram::panel_pixel_scale.addr), std::bit_cast<uint32_t>(1.0f));
}

// The team lines' zone values (the set-piece module's data): 3 rows of 44 signed bytes, zone i's
// A values by active tactic in the first 22 bytes of row i and its B values in the other 22. They
// shift the team's positioning thresholds (0..127) a few counts about the threshold its rating
// gives: out of possession (A) the deep zone 0 lower and the far zone 2 higher, in possession (B)
// the other way round; the tactics differ by a count or two, so a change of tactic moves the
// thresholds a little.
inline constexpr int8_t zone_a_base[3] = {-6, 0, 6}, zone_b_base[3] = {6, 0, -6};
inline constexpr uint32_t tactic_columns = 22;
inline void put_zone_values(support::RomBuilder& rom) {
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < 3; i++) {
        for (uint32_t t = 0; t < tactic_columns; t++) {
            bytes.push_back(static_cast<uint8_t>(zone_a_base[i] + static_cast<int8_t>(t % 5) - 2));
        }
        for (uint32_t t = 0; t < tactic_columns; t++) {
            bytes.push_back(static_cast<uint8_t>(zone_b_base[i] + static_cast<int8_t>(t % 3) - 1));
        }
    }
    rom.put(in_section(set_piece_section, us::match::ram::zone_value_table_a), bytes);
}

// Display lists of the match logic's data for models the image does not hold: the coin of the
// toss, the line marker's two lists and the spinning marker's. Each is the image's choice, an
// empty list (the end command at once), so the objects that name them draw nothing; a list of
// zeros would have the display-list walker read on past it. The static part of the frame effect's
// list is its render set-up, the image's choice a pipeline sync and the end, so that the effect's
// call returns at once.
inline void put_empty_display_lists(support::RomBuilder& rom) {
    namespace mram = us::match::ram;
    for (const uint32_t list : {mram::coin_display_list, mram::line_list, mram::line_off_list, mram::spinning_marker_list}) {
        synthetic_image::put_data_u32(rom, list, recomp::gfx::end_display_list().w0);
    }
    synthetic_image::put_data_u32(rom, mram::effect_static_list, recomp::gfx::pipe_sync().w0);
    synthetic_image::put_data_u32(rom, mram::effect_static_list + 4, recomp::gfx::pipe_sync().w1);
    synthetic_image::put_data_u32(rom, mram::effect_static_list + 8, recomp::gfx::end_display_list().w0);
    synthetic_image::put_data_u32(rom, mram::effect_static_list + 12, recomp::gfx::end_display_list().w1);
}

// Action records of the set-piece module's data for figures of open play's restarts and
// substitutions, each the image's choice of two steps: a walk with a behaviour code until the
// figure has arrived, then the end, after which the team logic has him again. An all-zero record's
// first step would be operation 0, which the arrival step never moves on from, so the figure
// would stand under it for good.
inline void put_restart_figure_records(support::RomBuilder& rom) {
    namespace tables = synthetic_image::match_tables;
    using synthetic_image::walk_records::walk_then_end;
    const struct {
        uint32_t at;
        uint8_t behaviour;
    } records[] = {
        // The returning captain and any other substitute the restart set-up brings on: the walk
        // from the touchline to his formation zone.
        {us::match::ram::captain_action_record, tables::zone_walk_behaviour},
        {us::match::ram::substitute_action_record, tables::zone_walk_behaviour},
        // The defending goalkeeper on his line at a free kick: the walk to the point beside his
        // post that the set-up gives him just before (the code that keeps that target).
        {us::match::ram::keeper_free_kick_record, tables::held_target_behaviour},
        // The defending goalkeeper on his line at a corner, turned to face the pitch: the walk to
        // his formation zone, his goal.
        {us::match::ram::keeper_corner_record, tables::zone_walk_behaviour},
        // The figure a foul in the holder's move sequence concerns, when the foul step names him
        // (its halfword 9): the walk back to his formation zone for the restart.
        {us::match::ram::move_foul_action_record, tables::zone_walk_behaviour},
    };
    for (const auto& record : records) {
        rom.put_u32(in_section(set_piece_section, record.at), walk_then_end(record.behaviour));
        rom.put_u32(in_section(set_piece_section, record.at + 4), 0);
    }
}

// Action records of the set-piece module's data for the goal scene's figures that the scene's
// set-up sends somewhere, each the image's choice of one word, a walk with a behaviour code until
// the figure has arrived, then the end (the records that follow some of these start four bytes
// on). The celebration's own records are in synthetic_image/goal_celebration.hpp.
inline void put_goal_scene_records(support::RomBuilder& rom) {
    namespace tables = synthetic_image::match_tables;
    namespace mram = us::match::ram;
    using synthetic_image::walk_records::walk_then_end;
    const struct {
        uint32_t at;
        uint8_t behaviour;
    } records[] = {
        // The scoring side's team-mates round the gathering point in the shoot-out and in the
        // featured mode: the walk to the place about the point that the gathering gives each of
        // them (the code that keeps that target). In open play they celebrate there too
        // (synthetic_image/goal_celebration.hpp).
        {mram::shootout_gathering_record, tables::held_target_behaviour},
        {mram::featured_gathering_record, tables::held_target_behaviour},
        // The scorer whose celebration is over (after his finale, after the finale that turns him
        // round, and the walk-away once his spin has ended, whose set-up aims him at his formation
        // spot; the short run of types 7, 12, 13, 33, 35 and 36 is that record too), and the
        // conceding side's players who do not react to the goal: the walk back to the formation
        // zone for the kick-off.
        {mram::short_run_record, tables::zone_walk_behaviour},
        {mram::finale_done_record, tables::zone_walk_behaviour},
        {mram::type_38_end_record, tables::zone_walk_behaviour},
        {mram::walk_back_record, tables::zone_walk_behaviour},
    };
    for (const auto& record : records) {
        rom.put_u32(in_section(set_piece_section, record.at), walk_then_end(record.behaviour));
    }
}

// Action records of the set-piece module's data for the winners' scene at the end of the match:
// the image's choice for the two team-mates nearest the winners' focus figure, the walk to the
// place beside him that the scene's set-up gives each (the code that keeps that target), then the
// end.
inline void put_winners_scene_records(support::RomBuilder& rom) {
    namespace tables = synthetic_image::match_tables;
    using synthetic_image::walk_records::walk_then_end;
    for (const uint32_t at : {us::match::ram::winners_second_record, us::match::ram::winners_third_record}) {
        rom.put_u32(in_section(set_piece_section, at), walk_then_end(tables::held_target_behaviour));
    }
}

} // namespace synthetic_image::scenes_and_hud
