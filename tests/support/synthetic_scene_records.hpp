#pragma once
// The goal celebration's choice tables of the synthetic release-A image (the goal scenes' module
// data, section 9): where the team-mates stand round the gathering point (the slot angle steps,
// the factor that turns them into radians and the slot radii), the rectangles inside which a
// scorer takes the short celebration beside himself, and the celebration types each team group
// draws; and the action records of the end-of-match scene and of the shoot-out's end (the
// set-piece module's data, section 50). Each value is the image's choice (a cartridge carries its
// own); the comment beside each says why.
#include <bit>
#include <cstdint>
#include <numbers>
#include <vector>

#include "support/rom_builder.hpp"
#include "synthetic_celebration_data.hpp"
#include "synthetic_demo_data.hpp"
#include "synthetic_release_a.hpp"
#include "us_common/addresses/match.hpp"

namespace synthetic_scene_records {

using synthetic_release_a::in_section;
namespace s9 = us::match::s9::ram;

inline constexpr uint32_t goal_scene_section = 9, set_piece_section = 50;

// ---- Slots round the gathering point -----------------------------------------------------------
// The gathering's base angle runs along the touch line (or along the goal line behind the goal),
// and the pitch lies on the side a positive turn of up to half a circle reaches, whichever side
// the point is on. The steps are whole degrees, so the factor is pi / 180. The nearest team-mate
// (slot 0) stands straight in from the point, the next two either side of him, the next two
// nearly along the line, so the five make a half ring open to the line; slot 5 (only the
// behind-the-focus callback reaches it, by a start delay of 5) stands straight in again.
inline constexpr uint16_t slot_angle_steps[6] = {90, 55, 125, 20, 160, 90};
inline constexpr double slot_angle_factor = std::numbers::pi / 180.0;
// The radii repeat every five entries, so whichever of the five rotations the team's setting
// word gives, slots 0 to 4 take the five radii 40 to 60 (4 to 6 metres) in a different order and
// no two team-mates share a place; at the smallest turn, 20 degrees, even the nearest radius
// keeps a team-mate 13 inside the line.
inline constexpr uint16_t slot_radii[10] = {40, 55, 45, 60, 50, 40, 55, 45, 60, 50};
static_assert(std::size(slot_angle_steps) == s9::slot_angle_steps.count);
static_assert(std::size(slot_radii) == s9::slot_radii.count);

// ---- The inside-the-box rectangles ---------------------------------------------------------------
// {z max, z min, x max, x min}: the goal area of the goal the team attacks (from its line at
// |z| = 450 to the goal line at 509, |x| up to 92), so that a scorer who finishes from close in
// celebrates beside where he scored with two team-mates, and every other scorer draws his type.
inline constexpr float rect_plus_z[4] = {509.0f, 450.0f, 92.0f, -92.0f};
inline constexpr float rect_minus_z[4] = {-450.0f, -509.0f, 92.0f, -92.0f};

// ---- Celebration types by group and draw -----------------------------------------------------------
// Three groups (the team ids take them in turn), 25 draws each (draws 25 to 29 give type 0, the
// default). Each group holds the standard runs (1, 2, 3, 19, 20) and a spread of the finales the
// scorer's records play, so that every type but the own celebrations' 6 and 39 can come up; group 0
// keeps to runs towards the gathering point, group 1 leans to the touch-line and goal-area
// finales (40 to 47), group 2 mixes both with the default group's types (8, 10, 14 to 18, 21 to
// 23, 26, 37, 38), which run a team-mate variant for some teams.
inline constexpr uint8_t types_by_group[3][25] = {
    {1, 1, 2, 2, 3, 19, 20, 9, 9, 7, 12, 13, 24, 25, 4, 29, 30, 32, 34, 11, 5, 27, 33, 35, 36},
    {40, 41, 42, 43, 45, 46, 47, 1, 2, 3, 19, 20, 28, 31, 5, 24, 9, 1, 2, 25, 30, 7, 32, 34, 11},
    {1, 2, 3, 8, 10, 14, 15, 16, 17, 18, 21, 22, 23, 26, 37, 38, 7, 25, 29, 27, 28, 44, 4, 40, 41},
};
static_assert(sizeof(types_by_group) == s9::celebration_types_by_group.count);

// ---- The end of the match ---------------------------------------------------------------------
// At the end of the match every active figure gets the record of his side's result and a start
// delay (60 to 79 frames at a level score, 10 to 19 otherwise), the winners' first-ranked figure
// the focus's record. Each plays the end-of-match handler's animation for his result: the record
// counts his start delay down where he stands (operation 11, with code 0, which keeps his
// target), switches into the end-of-match action (operation 2, which chains), waits until the
// handler hands him back to action 3 (operation 1 with code 0), and ends. The focus's record is
// the same, so the two team-mates the set-up sends to stand 15 from him (their own records)
// gather round a figure who celebrates where he stands.
namespace cel = synthetic_celebration_data;
inline constexpr uint32_t end_of_match_words[2] = {
    cel::steps(cel::step(cel::countdown_op, cel::keep_target_behaviour), cel::step(cel::action_op, cel::end_of_match_action)),
    cel::steps(cel::step(cel::walk_op, cel::keep_target_behaviour), 0)};
inline constexpr uint32_t end_of_match_records[] = {us::match::ram::winners_record, us::match::ram::losers_record,
                                                     us::match::ram::winners_focus_record,
                                                     us::match::ram::no_result_record};

// ---- After the shoot-out -------------------------------------------------------------------------
// The shoot-out ends the match too: every figure of the winning side takes the end-of-match
// record above (his result's animation after his start delay). The losing side's chosen figure
// (the last kicker, or the goalkeeper) plays the conceding side's reaction, the handler that
// names the shoot-out's kicker for its own animations, after his start delay. The winners' focus
// runs to the point the set-up places for him and plays the opening celebration there, as a
// scorer does (the scorer's standard record), while the team-mates gather round the point.
inline constexpr uint32_t shootout_loser_words[2] = {
    cel::steps(cel::step(cel::countdown_op, cel::keep_target_behaviour), cel::step(cel::action_op, cel::conceding_action)),
    cel::steps(cel::step(cel::walk_op, cel::keep_target_behaviour), 0)};
inline constexpr uint32_t shootout_focus_words[2] = {
    cel::steps(cel::step(cel::walk_op, cel::to_team_point_behaviour), cel::step(cel::action_op, cel::celebration_action)),
    cel::steps(cel::step(cel::walk_op, cel::keep_target_behaviour), 0)};

inline void put_u16s(support::RomBuilder& rom, uint32_t vram, const uint16_t* values, uint32_t n) {
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < n; i++) {
        bytes.push_back(static_cast<uint8_t>(values[i] >> 8));
        bytes.push_back(static_cast<uint8_t>(values[i]));
    }
    rom.put(in_section(goal_scene_section, vram), bytes);
}

inline void put_scene_records(support::RomBuilder& rom) {
    put_u16s(rom, s9::slot_angle_steps.addr, slot_angle_steps, s9::slot_angle_steps.count);
    put_u16s(rom, s9::slot_radii.addr, slot_radii, s9::slot_radii.count);
    synthetic_release_a::demo::put_f64_at(rom, in_section(goal_scene_section, s9::slot_angle_factor.addr),
                                          slot_angle_factor);
    for (uint32_t i = 0; i < 4; i++) {
        rom.put_u32(in_section(goal_scene_section, s9::celebration_rect_plus_z.addr + 4 * i),
                    std::bit_cast<uint32_t>(rect_plus_z[i]));
        rom.put_u32(in_section(goal_scene_section, s9::celebration_rect_minus_z.addr + 4 * i),
                    std::bit_cast<uint32_t>(rect_minus_z[i]));
    }
    std::vector<uint8_t> types;
    for (const auto& group : types_by_group) {
        types.insert(types.end(), std::begin(group), std::end(group));
    }
    rom.put(in_section(goal_scene_section, s9::celebration_types_by_group.addr), types);
    const auto put_record = [&rom](uint32_t at, const uint32_t (&words)[2]) {
        for (uint32_t i = 0; i < std::size(words); i++) {
            rom.put_u32(in_section(set_piece_section, at + 4 * i), words[i]);
        }
    };
    for (const uint32_t at : end_of_match_records) {
        put_record(at, end_of_match_words);
    }
    put_record(us::match::ram::shootout_won_record, end_of_match_words);
    put_record(us::match::ram::shootout_loser_record, shootout_loser_words);
    put_record(us::match::ram::shootout_focus_record, shootout_focus_words);
}

} // namespace synthetic_scene_records
