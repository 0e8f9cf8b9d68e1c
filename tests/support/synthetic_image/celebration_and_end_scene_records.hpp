#pragma once
// The goal celebration's choice tables of the synthetic release-A image (the goal scenes' module
// data, section 9): where the team-mates stand round the gathering point (the slot angle steps,
// the factor that turns them into radians and the slot radii), the rectangles inside which a
// scorer takes the short celebration beside himself, and the celebration types each team group
// draws; the arc and goal-line slots, the ring and the offsets round the focus figure, the
// angles of the walk round a post, the window in which a pair starts and the end-of-match
// line-up's animations and waits; and the action records of the end-of-match scene and of the
// shoot-out's end (the set-piece module's data, section 50). Each value is the image's choice (a cartridge carries its
// own); the comment beside each says why.
#include <bit>
#include <cstdint>
#include <numbers>
#include <vector>

#include "support/rom_builder.hpp"
#include "synthetic_image/goal_celebration.hpp"
#include "synthetic_image/match_loading_and_title_demo.hpp"
#include "synthetic_image/boot_and_start.hpp"
#include "us_common/addresses/match.hpp"

namespace synthetic_image::scene_records {

using synthetic_image::in_section;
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

// ---- The arc and the goal line by rotated slot -------------------------------------------------------
// The arc's centre lies 150 from the half-way line and at x 291, near the touch line; a slot's
// angle (cosine along z, sine along x) is K1 times its step. The steps are whole degrees, so K1 is
// pi / 180, and they run from 190 to 350 in steps of 16, all with a negative sine, so the eleven
// slots make a half ring open to the touch line on the pitch side of the centre. Every radius is
// 50 (5 metres): the nearest two slots stand 14 apart, and no slot comes nearer the touch line
// than x 291 or nearer the half-way line than 101.
inline constexpr uint16_t arc_angle_steps[11] = {190, 206, 222, 238, 254, 270, 286, 302, 318, 334, 350};
inline constexpr uint16_t arc_radii[11] = {50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50};
inline constexpr double arc_angle_factor = std::numbers::pi / 180.0;
// Behind the goal line (from 494 to 523 deep) the slots stand wide of the posts (37.5) and the
// net, alternately either side, 15 apart from 50 out to 125; the callback holds a figure already
// inside 40 of the middle where he is, so none of the image's places lies there. The halfwords
// are the x positions as the target's halfword takes them (a negative x in two's complement).
inline constexpr int16_t goal_line_slot_x[11] = {50, -50, 65, -65, 80, -80, 95, -95, 110, -110, 125};
static_assert(std::size(arc_angle_steps) == s9::arc_angle_steps.count);
static_assert(std::size(arc_radii) == s9::arc_radii.count);
static_assert(std::size(goal_line_slot_x) == s9::goal_line_slot_x.count);
static_assert(s9::goal_line_slot_x.count <= s9::focus_ring.count);

// ---- Round the focus figure ----------------------------------------------------------------------
// Behind the focus: the slot callback turns the slot table's steps (whole degrees, 20 to 160,
// slot 0 at 90) from the focus's facing plus this offset; a quarter turn puts slot 0 straight
// behind him and every slot more than a quarter turn from where he faces, so the team-mates
// gather at his back.
inline constexpr double behind_focus_offset = std::numbers::pi / 2.0;
// The ring by start delay {radius, angle step, frame}: four team-mates 20 from the point on the
// four diagonals of the focus's run heading (steps in whole degrees, so the factor is pi / 180).
// The focus's animation 376 plays the image's shared script of 24 frames, so the frames after
// which each closes in to 12 from him are within it, one after another: 6, 10, 14 and 18.
inline constexpr int16_t focus_ring[4][3] = {{20, 45, 6}, {20, 315, 10}, {20, 135, 14}, {20, 225, 18}};
inline constexpr double focus_ring_angle_factor = std::numbers::pi / 180.0;
static_assert(sizeof(focus_ring) / sizeof(int16_t) == s9::focus_ring.count);
// Fetching the ball from the net: the figure's bearing seen from the ball, turned by the offset,
// is the figure's bearing to the ball, so the offset is a half turn; for the side whose goal lies
// at +z the bearings straddle a whole turn, and each reduction (a whole turn) brings the ones
// past the half turn below zero so that the posts' bearings bound the figure's in one run.
inline constexpr double post_view_offset = std::numbers::pi;
inline constexpr double post_view_reductions[3] = {2.0 * std::numbers::pi, 2.0 * std::numbers::pi,
                                                   2.0 * std::numbers::pi};
// A pair starts when each of the two faces the other within an eighth of a turn: the walker
// faces his partner as he comes, and the partner need only be turned roughly towards him.
inline constexpr double pair_facing_window = std::numbers::pi / 4.0;

// ---- The line-up at the end of the match ----------------------------------------------------------
// Each figure plays one of ten standing animations in the line until his wait is over, then
// waves. The image's animation table names its shared script for every id outside the figures'
// own (666 to 687) and the few special ones, so any such id plays; the image's choice is the
// first ten of the pre-match scene's standing ids (300 to 309), which no routine tests. The waits
// by the figure's slot: 10 frames for the first and 5 more for each next, so the waves run down
// the team one after another within 75 frames. None is 0: the count is stepped down before it is
// tested, so a wait of 0 would run through the whole halfword (65535 frames) before the wave.
inline constexpr uint16_t line_up_animations[10] = {300, 301, 302, 303, 304, 305, 306, 307, 308, 309};
inline constexpr uint16_t line_up_waits[14] = {10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75};
static_assert(std::size(line_up_animations) == s9::line_up_animations.count);
static_assert(std::size(line_up_waits) == s9::line_up_waits.count);
static_assert([] {
    for (const uint16_t w : line_up_waits) {
        if (w == 0) {
            return false;
        }
    }
    return true;
}());

// ---- The end of the match ---------------------------------------------------------------------
// At the end of the match every active figure gets the record of his side's result and a start
// delay (60 to 79 frames at a level score, 10 to 19 otherwise), the winners' first-ranked figure
// the focus's record. Each plays the end-of-match handler's animation for his result: the record
// counts his start delay down where he stands (operation 11, with code 0, which keeps his
// target), switches into the end-of-match action (operation 2, which chains), waits until the
// handler hands him back to action 3 (operation 1 with code 0), and ends. The focus's record is
// the same, so the two team-mates the set-up sends to stand 15 from him (their own records)
// gather round a figure who celebrates where he stands.
namespace cel = synthetic_image::celebration;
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

// ---- The conceding side's reactions and the end of the match's waves ----------------------------
// By the figure's rotated slot (0 to 10): the conceding side's reaction when his side is ahead,
// level or behind late (the late table is also the wave of a figure that waves already at the end
// of the match), the end of the match's wave of a losing side and of the rest (whose repeated
// waves step the slot on by 4), and the focus figure's two reactions. The image's animation table
// names its shared script for every id outside the figures' own and the few special ones, so any
// such id plays; the image's choice is ids of its spare block (`spare_animation_ids`), which no
// routine starts, tests or groups by number: three to a table, taken in turn by slot so that
// neighbouring figures differ, and none shared between these tables, so that a scene figure's
// animation shows which table it came from. The ball actions' tables take the same ids in play,
// where no scene handler runs.
inline constexpr uint16_t conceding_ahead_ids[3] = {571, 572, 573};
inline constexpr uint16_t conceding_level_ids[3] = {574, 575, 577};
inline constexpr uint16_t conceding_late_ids[3] = {580, 581, 583};
inline constexpr uint16_t losers_wave_ids[3] = {584, 586, 591};
inline constexpr uint16_t others_wave_ids[3] = {593, 594, 597};
inline constexpr uint16_t focus_reactions[2] = {598, 599};
// The entry of slot k of a table of three ids taken in turn.
inline constexpr uint16_t by_slot(const uint16_t (&ids)[3], uint32_t k) { return ids[k % 3]; }
// The stepped walk's x offsets, one per 40-unit step towards the half-way line: the walk keeps
// 231 plus the offset from the middle of the pitch, so 4 more each step makes it drift a little
// towards the touch line as it goes (from 235 to 255); none is 0, so that each step has its own
// point.
inline constexpr uint16_t stepped_walk_x[6] = {4, 8, 12, 16, 20, 24};
static_assert(std::size(stepped_walk_x) == s9::stepped_walk_x.count);
static_assert(std::size(focus_reactions) == s9::focus_reactions.count);

inline void put_conceding_reactions_and_waves(support::RomBuilder& rom) {
    const auto put_by_slot = [&rom](uint32_t at, const uint16_t (&ids)[3]) {
        uint16_t table[s9::rotated_slots];
        for (uint32_t k = 0; k < s9::rotated_slots; k++) {
            table[k] = by_slot(ids, k);
        }
        put_u16s(rom, at, table, s9::rotated_slots);
    };
    put_by_slot(s9::conceding_reactions_ahead.addr, conceding_ahead_ids);
    put_by_slot(s9::conceding_reactions_level.addr, conceding_level_ids);
    put_by_slot(s9::conceding_reactions_late.addr, conceding_late_ids);
    put_by_slot(s9::losers_waves.addr, losers_wave_ids);
    put_by_slot(s9::others_waves.addr, others_wave_ids);
    put_u16s(rom, s9::focus_reactions.addr, focus_reactions, s9::focus_reactions.count);
    put_u16s(rom, s9::stepped_walk_x.addr, stepped_walk_x, s9::stepped_walk_x.count);
}

inline void put_scene_records(support::RomBuilder& rom) {
    put_u16s(rom, s9::slot_angle_steps.addr, slot_angle_steps, s9::slot_angle_steps.count);
    put_u16s(rom, s9::slot_radii.addr, slot_radii, s9::slot_radii.count);
    const auto put_f64 = [&rom](uint32_t vram, double value) {
        synthetic_image::put_f64_at(rom, in_section(goal_scene_section, vram), value);
    };
    put_f64(s9::slot_angle_factor.addr, slot_angle_factor);
    put_u16s(rom, s9::arc_angle_steps.addr, arc_angle_steps, s9::arc_angle_steps.count);
    put_u16s(rom, s9::arc_radii.addr, arc_radii, s9::arc_radii.count);
    put_f64(s9::arc_angle_factor.addr, arc_angle_factor);
    uint16_t halfwords[s9::focus_ring.count];
    for (uint32_t i = 0; i < s9::goal_line_slot_x.count; i++) {
        halfwords[i] = static_cast<uint16_t>(goal_line_slot_x[i]);
    }
    put_u16s(rom, s9::goal_line_slot_x.addr, halfwords, s9::goal_line_slot_x.count);
    put_f64(s9::behind_focus_offset.addr, behind_focus_offset);
    for (uint32_t i = 0; i < s9::focus_ring.count; i++) {
        halfwords[i] = static_cast<uint16_t>(focus_ring[i / 3][i % 3]);
    }
    put_u16s(rom, s9::focus_ring.addr, halfwords, s9::focus_ring.count);
    put_f64(s9::focus_ring_angle_factor.addr, focus_ring_angle_factor);
    put_f64(s9::post_view_offset.addr, post_view_offset);
    for (uint32_t i = 0; i < s9::post_view_reductions.count; i++) {
        put_f64(s9::post_view_reductions.addr + 8 * i, post_view_reductions[i]);
    }
    put_f64(s9::pair_facing_window.addr, pair_facing_window);
    put_u16s(rom, s9::line_up_animations.addr, line_up_animations, s9::line_up_animations.count);
    put_u16s(rom, s9::line_up_waits.addr, line_up_waits, s9::line_up_waits.count);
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

} // namespace synthetic_image::scene_records
