#pragma once
// Match data of the synthetic release-A image that shapes how the match is presented and who
// stands how: the restart control slots, the goal call, the radar's controller palettes, the
// figures' idle, celebration, turn-end and first-time animations, the corner run-up lines, and
// the match screen's tables (clock marks, position colours, the team panels' pictures, the
// substitution plates, the replay's speed icons, the rating bonuses by position and tally, the
// centre-line turn and the control marker's turn). Each value is the image's choice, taken from what the reading routine does with
// it; the comment beside each says why.
#include <cstdint>
#include <initializer_list>
#include <numbers>

#include "support/rom_builder.hpp"
#include "synthetic_image/match_loading_and_title_demo.hpp"
#include "synthetic_image/set_piece_and_open_play_constants.hpp"
#include "us_common/addresses/match.hpp"

namespace synthetic_image::match_screen {

namespace mram = us::match::ram;
using synthetic_image::put_data_f64;


// The controller set-ups the option byte selects (0 to 8) and the control records of each.
inline constexpr uint32_t control_setups = 9, records_per_setup = 5;

// The time marks: four rows (one per match length setting) of fifteen clock values. The image's
// choice divides each half into sixteen equal parts, mark k passed at L (15 - k) / 16 seconds left
// of a half of L seconds (the image's half lengths), so the mark picture steps evenly through the
// half; marks due in the last 30 seconds are never reached, as the clock stops updating them there.
inline constexpr uint16_t mark_half_lengths[] = {60, 120, 180, 240};
inline constexpr uint32_t marks_per_row = 15;

inline constexpr double pi = std::numbers::pi;

// The restart control slot of control record i in every set-up is slot i: each controller
// keeps its own slot, so a restart taker stays with the controller that holds him.
inline void put_restart_control_slots(support::RomBuilder& rom) {
    for (uint32_t setup = 0; setup < control_setups; setup++) {
        for (uint8_t i = 0; i < records_per_setup; i++) {
            put_data_u8s(rom, mram::restart_slot_table + records_per_setup * setup + i, {i});
        }
    }
}

// The goal call after a goal: a cue set of one entry, the goal shout (cue 18), after the set's
// counter halfword and ended by 0, so every request plays the shout.
inline void put_goal_call(support::RomBuilder& rom) {
    put_data_s16s(rom, mram::goal_call_cue, {0, 18, 0});
}

// The radar's controller markers: control records 0 to 3 take the first four marker palettes
// (choice bytes 0 to 3), record 4 the fifth (0x80), the same in every set-up, so each
// controller's marker has a colour of its own.
inline void put_radar_palette_choices(support::RomBuilder& rom) {
    for (uint32_t setup = 0; setup < control_setups; setup++) {
        put_data_u8s(rom, mram::radar_palette_choices + records_per_setup * setup, {0, 1, 2, 3, 0x80});
    }
}

// The figures' animations, all ids the animation table names with its shared script and that
// no routine treats as special: five celebrations on the spot, the three idle animations (the
// first two for a figure near the ball, the third too when it is far), the turn-end
// animations by rotation mark (0 plain, 1 forward option, 2 rotation mark) and the three
// first-time strikes (plain, a turn of sector 0, sectors 1 and 2), each its own id.
inline void put_figure_animations(support::RomBuilder& rom) {
    put_data_s16s(rom, mram::celebration_animations.addr, {110, 111, 112, 113, 114});
    put_data_s16s(rom, mram::idle_animations.addr, {76, 77, 78});
    put_data_s16s(rom, mram::turn_end_animations, {88, 89, 90});
    put_data_s16s(rom, mram::first_time_animations, {272, 273, 274});
}

// The corner run-up lines {x0, z1, z2, z3} by the stoppage's quarter ((x > 0) + 2 (z < 0)):
// a line 30 inside the taker's place at the flag (x 361, z 539), the walk's window from 480
// to 380 along it and its end at 510, mirrored for each quarter.
inline void put_corner_run_up_lines(support::RomBuilder& rom) {
    for (uint32_t q = 0; q < 4; q++) {
        const int sx = (q & 1) != 0 ? 1 : -1, sz = (q & 2) != 0 ? -1 : 1;
        put_data_s16s(rom, mram::corner_run_up_lines.addr + 8 * q,
                 {static_cast<int16_t>(sx * 331), static_cast<int16_t>(sz * 480), static_cast<int16_t>(sz * 380),
                  static_cast<int16_t>(sz * 510)});
    }
}

// The time marks (see above). In the later periods the row is that of the half length the
// period's length (the image's 30, 60, 90, 120 seconds) reaches or exceeds: rows 0, 0, 0, 1.
inline void put_time_marks(support::RomBuilder& rom) {
    for (uint32_t row = 0; row < 4; row++) {
        for (uint32_t k = 0; k < marks_per_row; k++) {
            const uint32_t v = mark_half_lengths[row] * (marks_per_row - k) / 16;
            put_data_s16s(rom, mram::time_mark_rows + 30 * row + 2 * k, {static_cast<int16_t>(v)});
        }
    }
    put_data_u8s(rom, mram::later_period_mark_rows, {0, 0, 0, 1});
}

// The position groups' colours (keeper, defence, midfield, attack): yellow, blue, green and
// red, each plainly apart from the others on the panels.
inline void put_position_colours(support::RomBuilder& rom) {
    put_data_u8s(rom, mram::position_colours.addr, {255, 200, 0, 0, 80, 255, 0, 180, 60, 230, 30, 30});
}

// The team panels' pictures (the image's choice; the match's image descriptors leave each its
// empty image). The role markers: for each panel side, the pair {image, palette code of bank 0}
// of role values 1 to 3, images 80 to 82 on the left panel and 84 to 86 on the right, codes 2, 5
// and 7 (bank 0 serves codes 0 to 15); value 0 hides the marker, so its pair stays 0. The
// indicator pictures: for each direction of attack, the image of indicator numbers 0 to 20,
// 200 + number for direction 0 and 230 + number for direction 1; number 21 and above show none,
// so entry 21 stays 0.
inline void put_team_panel_pictures(support::RomBuilder& rom) {
    put_data_u8s(rom, mram::role_marker_images.addr, {0, 0, 80, 2, 81, 5, 82, 7, 0, 0, 84, 2, 85, 5, 86, 7});
    for (uint32_t d = 0; d < 2; d++) {
        for (uint32_t v = 0; v + 1 < mram::indicator_images_per_direction; v++) {
            put_data_s16s(rom, mram::team_indicator_images.addr + 2 * (mram::indicator_images_per_direction * d + v),
                          {static_cast<int16_t>((d == 0 ? 200 : 230) + v)});
        }
    }
}

// The substitution plates of 1, 2 and 3 changes: they slide up 2, 4 and 6 steps of 16, so a
// plate's rows (34 high from y 144) end inside the screen, and the plate's layer ends where
// the plate does (144 less the slide); entry 0 (no changes) is the plate's unmoved place.
inline void put_substitution_plates(support::RomBuilder& rom) {
    put_data_u8s(rom, mram::substitution_step_table.addr + 2, {2});
    put_data_u8s(rom, mram::substitution_step_table.addr + 4, {4});
    put_data_u8s(rom, mram::substitution_step_table.addr + 6, {6});
    put_data_s16s(rom, mram::substitution_layer_y.addr, {144, 112, 80, 48});
    // The plate's second sprite by its number of changes: the images after the three plate
    // backdrops (71 + n).
    put_data_s16s(rom, mram::substitution_plate_images.addr, {75, 76, 77});
    // The rows' position colours, as the panels' (keeper, defence, midfield, attack).
    put_data_u8s(rom, mram::substitution_row_colours.addr, {255, 200, 0, 0, 80, 255, 0, 180, 60, 230, 30, 30});
}

// The replay's slow-motion icon: five frames, images 142 to 146 (between the viewer's normal
// speed icon 141 and its play-step icons 148, 149), played forwards for one direction and
// backwards for the other.
inline void put_replay_speed_icons(support::RomBuilder& rom) {
    put_data_s16s(rom, mram::speed_icon_images.addr, {142, 143, 144, 145, 146, 146, 145, 144, 143, 142});
}

// The position bonus by role (0 the keeper, 1-4 defence, 5-7 midfield, 8-10 attack; 11 is no
// role): the situation flags of the ratings a role's specialist is good at: the keeper's jump
// (64); the defenders' jump and challenge (64, 128); the midfielders' acceleration and kick
// accuracy (16, 512); the attackers' top speed, ball play in a challenge and kick accuracy
// (8, 256, 512).
inline void put_rating_bonuses(support::RomBuilder& rom) {
    put_data_s16s(rom, mram::position_masks.addr, {64, 192, 192, 192, 192, 528, 528, 528, 776, 776, 776, 0});
    // The tally bonuses by min(tally, 4): nothing for a player with no tally, then more for each
    // one up to four (the bonus adds t plus a random part below t).
    put_data_u8s(rom, mram::situation_tally_bonus.addr, {0, 2, 4, 6, 8});
    put_data_u8s(rom, mram::trait_tally_bonus.addr, {0, 3, 5, 7, 9});
}

// The figure crossing the centre line turns from the ball's bearing by a half turn, so that
// it faces the ball while it waits.
inline void put_centre_line_turn(support::RomBuilder& rom) {
    put_data_f64(rom, mram::centre_line_turn.addr, pi);
}

// The control marker turns by the control record's angle in radians, shown in degrees.
inline void put_marker_turn_scale(support::RomBuilder& rom) {
    put_data_f64(rom, mram::marker_turn_scale.addr, 180.0 / pi);
}

} // namespace synthetic_image::match_screen
