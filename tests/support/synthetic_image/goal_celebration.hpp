#pragma once
// The goal celebration of the synthetic release-A image: the action ids of the scene module's
// per-frame handlers in the match's action table, the handlers' animation tables and rates (the
// goal scenes' module data, section 9), the behaviour codes that send the scorer to his
// celebration's place, and the scoring side's celebration action records (the set-piece module's
// data, section 50) that hand the figures to those handlers. Each value is the image's choice (a
// cartridge carries its own); the comment beside each says why.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "support/rom_builder.hpp"
#include "synthetic_image/match_loading_and_title_demo.hpp"
#include "synthetic_image/match_tables.hpp"
#include "synthetic_image/boot_and_start.hpp"
#include "us_common/addresses/match.hpp"

namespace synthetic_image::celebration {

using synthetic_image::in_section;
using synthetic_image::put_data_u32;
namespace mfn = us::match::fn;
namespace mram = us::match::ram;

inline constexpr uint32_t goal_scene_section = 9, set_piece_section = 50;

// ---- Action ids --------------------------------------------------------------------------------
// The scene module fixes that action 104 runs the scorer's finale, 53 the spin and 101 the pair's
// celebration (the pair callbacks set it for both figures of a pair, and no other routine sets
// or tests it); the ids of its other handlers are the action table's. The image's choice is ids
// that no routine of the game sets or tests (105, 106, 108 to 110 and 135 to 138; 102 and 124 are
// left alone, the behaviour handler tests a focus figure for them, and 113, 121 and 122 are kick
// actions), one per handler.
inline constexpr uint16_t celebration_action = 105, run_to_teammate_action = 106, paired_action = 101,
                          decelerating_action = 108, run_to_point_action = 109, short_action = 110,
                          stepped_walk_action = 135, join_focus_action = 136, conceding_action = 137,
                          end_of_match_action = 138;
inline constexpr uint16_t finale_action = 104;
inline const synthetic_image::match_tables::table_row scene_action_rows[] = {
    {celebration_action, mfn::step_celebration_figure},
    {run_to_teammate_action, mfn::step_run_to_teammate},
    {paired_action, mfn::step_paired_celebration},
    {decelerating_action, mfn::step_decelerating_celebration},
    {run_to_point_action, mfn::step_run_to_team_point},
    {short_action, mfn::step_short_celebration},
    {join_focus_action, mfn::step_join_focus_animation},
    {conceding_action, mfn::step_conceding_reaction},
    {end_of_match_action, mfn::step_end_of_match_figure},
    {stepped_walk_action, mfn::step_stepped_walk},
};
static_assert(end_of_match_action <= synthetic_image::match_tables::highest_action_id);

// ---- Behaviour codes ---------------------------------------------------------------------------
// The scorer's run to where he celebrates. The set-up places the team's gathering point and aims
// the scorer, but gives him no target of his own: the image's code 82 names the target callback
// that stops him 7 short of the point on his line of approach, a code no routine of the game
// gives and whose speed rule is a sprint (to 3.0, slowing to 1.5 within 80 of the point). The
// scorer who is behind late gets no point: code 84 names the centre spot's callback, where the
// kick-off will be, also a code no routine gives, run at up to 3.0 and slowing to 0.6.
inline constexpr uint8_t to_team_point_behaviour = 82, to_centre_spot_behaviour = 84;
// Code 0 keeps the target the figure has (a team-mate of the late lead's, whose opening runs him
// to the scorer by itself), and the code the records leave a figure with while its handler plays:
// once the handler has handed it back to action 3 and it stands at its target, the record ends.
inline constexpr uint8_t keep_target_behaviour = 0;

// ---- Records -----------------------------------------------------------------------------------
// A record's steps: byte 0 the operation, byte 1 its argument. Every celebration record is the
// walk with a code (operation 1, which moves on once the figure has arrived and stands or runs),
// the switch into the handler's action (operation 2, which chains), a wait at the target with code
// 0 (operation 1 again) until the handler has handed the figure back, then the end (operation 0).
inline constexpr uint32_t walk_op = 1, action_op = 2, countdown_op = 11;
inline constexpr uint32_t step(uint32_t op, uint32_t arg) { return op << 8 | arg; }
inline constexpr uint32_t steps(uint32_t a, uint32_t b) { return a << 16 | b; }
struct record_words {
    uint32_t at;
    std::vector<uint32_t> words;
};
inline record_words walk_then_act(uint32_t at, uint8_t behaviour, uint16_t action) {
    return {at,
            {steps(step(walk_op, behaviour), step(action_op, action)), steps(step(walk_op, keep_target_behaviour), 0)}};
}

// The scorer's records, by the celebration types that take them. The types whose finale the
// scene's finale handler plays by type (4 and 25, 24, 29, 30, 31, 32, 38, 39, 40, 41, 42, 43, 45,
// 46, and the far type 5) run to the point and go straight into the finale (action 104); types
// 27 and 28 take the slowing celebration, the one handler that reads type 28; the rest take the
// opening celebration, which hands the scorer on to his finale or to the walk back once it ends.
inline std::vector<record_words> scorer_records() {
    return {
        // The standard run (types 1, 2, 3, 19, 20, 11, 44, the default, the late lead's scorer
        // and the team-mate variants' scorer), type 9 and the featured mode's.
        walk_then_act(0x80276E1C, to_team_point_behaviour, celebration_action),
        walk_then_act(0x80276E50, to_team_point_behaviour, celebration_action),
        walk_then_act(0x80277408, to_team_point_behaviour, celebration_action),
        // The stand on his own spot (type 6): the point is his own position.
        walk_then_act(0x80277344, to_team_point_behaviour, celebration_action),
        // Behind late: the run to the centre spot, then the opening.
        walk_then_act(0x80276D90, to_centre_spot_behaviour, celebration_action),
        // The flourish of the standard run (bit 0x800 of +0xC8): the opening, which with that bit
        // ends without the finale and clears the bit, then a second opening at the same place,
        // which goes on to the finale.
        {0x80276E44,
         {steps(step(walk_op, to_team_point_behaviour), step(action_op, celebration_action)),
          steps(step(walk_op, keep_target_behaviour), step(action_op, celebration_action)),
          steps(step(walk_op, keep_target_behaviour), 0)}},
        // The four in turn (the scorer and the three nearest to him, with start delays 1 to 4):
        // the scorer's own record is replaced at once by the four's; theirs counts the start
        // delay down where each stands (operation 11, with code 0, which keeps the figure's
        // target), goes into the opening there in turn (operation 2, which chains), and runs on
        // into the standard record four bytes on: the run to the point, where a team-mate plays a
        // second opening (the scorer's opening has handed him on by then).
        walk_then_act(0x80276E0C, to_team_point_behaviour, celebration_action),
        {0x80276E18, {steps(step(countdown_op, keep_target_behaviour), step(action_op, celebration_action))}},
        // Finales by type.
        walk_then_act(0x80276E2C, to_team_point_behaviour, finale_action), // 4 (as 25), 25, 29, 31
        walk_then_act(0x80276E3C, to_team_point_behaviour, finale_action), // 24
        walk_then_act(0x802772BC, to_team_point_behaviour, finale_action), // 5, far from the point
        walk_then_act(0x802772C4, to_team_point_behaviour, finale_action), // 30
        walk_then_act(0x802772CC, to_team_point_behaviour, finale_action), // 32
        walk_then_act(0x802772D4, to_team_point_behaviour, finale_action), // 34
        walk_then_act(0x80277354, to_team_point_behaviour, finale_action), // 6 turned (38)
        walk_then_act(0x80277368, to_team_point_behaviour, finale_action), // 39, the corner flag
        walk_then_act(0x80277378, to_team_point_behaviour, finale_action), // 41, 45
        walk_then_act(0x80277388, to_team_point_behaviour, finale_action), // 42
        walk_then_act(0x80277398, to_team_point_behaviour, finale_action), // 40
        walk_then_act(0x802773A8, to_team_point_behaviour, finale_action), // 43
        walk_then_act(0x802773E8, to_team_point_behaviour, finale_action), // 46
        walk_then_act(0x802773F8, to_team_point_behaviour, finale_action), // 47
        // Types 27 and 28 (and type 5 near the point): the slowing celebration.
        walk_then_act(0x802772B4, to_team_point_behaviour, decelerating_action),
    };
}

// The team-mates' records: the late lead's nearest team-mate goes into the opening where he
// stands (his opening runs him to the scorer); the team-mates round the gathering point walk to
// the place about the point the gathering gives each (the code that keeps that target), then play
// their opening there.
inline std::vector<record_words> teammate_records() {
    return {
        walk_then_act(0x80276E00, keep_target_behaviour, celebration_action),
        walk_then_act(mram::gathering_record, synthetic_image::match_tables::held_target_behaviour,
                      celebration_action),
    };
}

// ---- Animation tables --------------------------------------------------------------------------
// The handlers' opening and spin animations. The image's animation table names its shared script
// for every id outside the figures' own (666 to 687) and the few special ones (the keeper's jump,
// 700), so any other id plays; the image's choice is ids of the celebrations' block (688 to 774)
// that no handler names itself, a different one for each entry, so that a figure's animation
// shows which table it came from.
inline constexpr uint16_t scorer_openings[20] = {688, 689, 690, 691, 692, 693, 694, 695, 696, 697,
                                                 698, 699, 701, 702, 703, 704, 705, 706, 707, 708};
inline constexpr uint16_t type_1_openings[3] = {709, 710, 711};
inline constexpr uint16_t type_2_openings[2] = {712, 713};
inline constexpr uint16_t late_lead_openings[3] = {715, 720, 722};
inline constexpr uint16_t mate_openings[7] = {723, 724, 725, 726, 727, 731, 748};
inline constexpr uint16_t flourish_openings[2] = {750, 751};
inline constexpr uint16_t spin_animations[9] = {759, 766, 767, 768, 769, 770, 774, 656, 657};
// The type-40 finale's rates: the build rate (the restart code's data, a float) scales the
// attribute's distance from 50 to 1.0 a point (before the finale's own 0.02), and the rise rate
// (the module's double) is 9 x 0.125 / 7, so that the seven frames of the rise make up the
// nine frames of the drop at 0.125.
inline constexpr float build_rate = 1.0f;
inline constexpr double lift_rate = 9 * 0.125 / 7;

// An animation table of the module's data: where it lies and its ids, as many as it holds.
struct animation_table {
    uint32_t at;
    std::vector<uint16_t> ids;
};
template <typename Table, size_t N>
animation_table table_of(const Table& table, const uint16_t (&ids)[N]) {
    static_assert(N == Table::count);
    return {table.addr, std::vector<uint16_t>(std::begin(ids), std::end(ids))};
}

// The seconds of the second half after which a side behind is late (its scorer's celebration and
// its figures' reactions), by match length: the image's choice, three quarters of the half, and
// half of it for a side three goals or more behind, so that the far-behind threshold comes first
// as its reader's second test needs to mean anything; the conceding side's late reaction comes
// at the same three quarters.
inline constexpr uint32_t late_clock_quarters = 3, far_behind_clock_quarters = 2;
inline void put_late_clocks(support::RomBuilder& rom) {
    static_assert(std::size(demo::half_lengths) == mram::behind_late_clock.count);
    for (uint32_t setting = 0; setting < mram::behind_late_clock.count; setting++) {
        const uint16_t half = demo::half_lengths[setting];
        const auto put = [&](uint32_t table, uint32_t quarters) {
            const auto at = static_cast<uint16_t>(half * quarters / 4);
            rom.put(in_section(goal_scene_section, table + 2 * setting),
                    {static_cast<uint8_t>(at >> 8), static_cast<uint8_t>(at)});
        };
        put(mram::behind_late_clock.addr, late_clock_quarters);
        put(mram::far_behind_late_clock.addr, far_behind_clock_quarters);
        put(mram::conceding_late_clock.addr, late_clock_quarters);
    }
}

inline void put_celebration_data(support::RomBuilder& rom) {
    put_late_clocks(rom);
    for (const auto& row : scene_action_rows) {
        put_data_u32(rom, mram::action_handler_table.addr + 4 * row.id, row.routine.addr.vram);
    }
    for (const auto& [code, routine] :
         {std::pair{to_team_point_behaviour, mfn::target_short_7}, std::pair{to_centre_spot_behaviour, mfn::target_centre_spot}}) {
        rom.put_u32(in_section(set_piece_section, mram::behaviour_table.addr + 4 * code), routine.addr.vram);
    }
    for (const auto& records : {scorer_records(), teammate_records()}) {
        for (const record_words& r : records) {
            for (uint32_t i = 0; i < r.words.size(); i++) {
                rom.put_u32(in_section(set_piece_section, r.at + 4 * i), r.words[i]);
            }
        }
    }
    for (const animation_table& t :
         {table_of(mram::scorer_openings, scorer_openings), table_of(mram::type_1_openings, type_1_openings),
          table_of(mram::type_2_openings, type_2_openings), table_of(mram::late_lead_openings, late_lead_openings),
          table_of(mram::mate_openings, mate_openings), table_of(mram::flourish_openings, flourish_openings),
          table_of(mram::spin_animations, spin_animations)}) {
        std::vector<uint8_t> bytes;
        for (const uint16_t id : t.ids) {
            bytes.push_back(static_cast<uint8_t>(id >> 8));
            bytes.push_back(static_cast<uint8_t>(id));
        }
        rom.put(in_section(goal_scene_section, t.at), bytes);
    }
    synthetic_image::put_f64_at(rom, in_section(goal_scene_section, mram::lift_rate.addr), lift_rate);
    put_data_u32(rom, mram::build_rate.addr, std::bit_cast<uint32_t>(build_rate));
}

} // namespace synthetic_image::celebration
