// The last set-up of a stage match (section 63): the sides' match options and colour sets, the
// goal records that stand for the score the match starts with, side 0's difficulty byte, and
// the image set of the players.
#include <cstdint>

#include "stage_career.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/competition.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"
#include "us_expansion/career_week.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

// Finishes a stage match's set-up with four steps that set_up_teams_for_stage calls in turn:
// options, goal records, difficulty and image set. The options travel in a 15-byte block on the
// game's stack, which one routine fills and apply_match_options turns into level-table calls for a
// side. The other steps read the team records and the career's weekly state and write their
// results straight to game memory.
constexpr uint32_t stage_option_section = 63;

// Bytes 0-5 and 6-11 are the six values of the first two level modes and byte 12 is the one value
// of the third. Bytes 13 and 14 are carried but not passed on to the level tables.
constexpr uint32_t option_block_bytes = 15;
// Block byte i comes from the career option halfword option_sources[i] (counted from +0x38).
constexpr uint32_t option_sources[option_block_bytes] = {1, 3, 5, 7, 9, 11, 2, 4, 6, 8, 10, 12, 13, 0, 0};
constexpr uint32_t preset_bytes_per_choice = 90;
constexpr uint32_t level_values = 6;
constexpr uint32_t level_modes = 3;
// A single bit (bit 9) of a team's match word; the other bits must be kept when it changes.
constexpr uint32_t second_colours = 0x200;
constexpr int16_t stage16 = 16;

constexpr uint32_t goal_record_count = 10;
// Marks a goal record as free: a used record holds side 0 or 1 in that byte.
constexpr uint8_t unused_goal = 255;
constexpr uint8_t goal_scorer = 10, goal_assist = 9;
constexpr uint16_t goal_first_clock = 20, goal_clock_step = 10, goal_measure = 100;

constexpr uint32_t difficulty_columns = 6;
// Upper limits, each exclusive, that split the rating into six bands: 39 is band 0, 40 is band 1,
// and 200 or more is band 5.
constexpr uint8_t band_tops[] = {40, 80, 100, 150, 200};
// Limits for the random draw, again exclusive: 0 and 1 give column 0, 2 to 4 column 1, and 40 or
// more column 5, so most of the range lands in the last column.
constexpr uint16_t column_tops[] = {2, 5, 10, 20, 40};
constexpr uint16_t difficulty_draw = 100;
constexpr int16_t tally_bonus_low = 21, tally_bonus_high = 32;
constexpr int16_t hard_stages[] = {4, 10, 14, 15, 16};
constexpr int32_t difficulty_step = 10;
constexpr uint8_t difficulty_cap = 229;
constexpr int16_t plain_image_tally = 20;

// Returns the index of the first limit greater than v, or N when there is none, so N limits make N
// + 1 classes. The limits must be in ascending order because the search stops at the first larger
// one.
template <typename T, size_t N>
uint32_t first_above(const T (&tops)[N], uint32_t v) {
    uint32_t i = 0;
    while (i < N && v >= tops[i]) {
        i++;
    }
    return i;
}

// Takes the low bytes of the career's halfwords in the order of option_sources: block byte 0 comes
// from +0x3A and byte 6 from +0x3C.
void copy_career_options(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_career_options);
    const mem_span<uint8_t> block = r.span<uint8_t>(r.arg<uint32_t>(), option_block_bytes);
    const stage_career_view c = stage_career(r);
    for (uint32_t i = 0; i < option_block_bytes; i++) {
        block[i] = static_cast<uint8_t>(c.option(option_sources[i]) & 0xFF);
    }
}

// Finds the preset by the two career choices of the current stage kind. The first choice steps 90
// bytes and the second preset_value_bytes, so choices 2 and 1 start at 180 + preset_value_bytes.
void copy_option_preset(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_option_preset);
    const mem_span<uint8_t> block = r.span<uint8_t>(r.arg<uint32_t>(), option_block_bytes);
    const stage_career_view c = stage_career(r);
    const uint32_t kind = static_cast<uint16_t>(c.stage_kind().get());
    const uint32_t a = c.choice_byte(kind);
    const uint32_t b = static_cast<uint8_t>(c.second_choice(kind) & 0xFF);
    const mem_span<uint8_t> preset =
        r.span<uint8_t>(ram::preset_values + preset_bytes_per_choice * a + ram::preset_value_bytes * b, option_block_bytes);
    for (uint32_t i = 0; i < option_block_bytes; i++) {
        block[i] = preset[i];
    }
}

// The game clears the block before handing it on, so the level tables of both sides get zeros
// whatever the caller copied in; the released game plays so.
void apply_match_options(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_match_options);
    const auto [side, block_at] = r.args<uint32_t, uint32_t>();
    const mem_span<uint8_t> block = r.span<uint8_t>(block_at, option_block_bytes);
    for (uint32_t i = 0; i < option_block_bytes; i++) {
        block[i] = 0;
    }
    // The loop covers modes 0 and 1, which have six values; mode 2 has one and is sent below with
    // five zeros.
    for (uint32_t mode = 0; mode + 1 < level_modes; mode++) {
        const uint32_t at = level_values * mode;
        r.call(scene3d::fn::apply_level_table_to_channel, side, mode, uint32_t{block[at]}, uint32_t{block[at + 1]},
               uint32_t{block[at + 2]}, uint32_t{block[at + 3]}, uint32_t{block[at + 4]}, uint32_t{block[at + 5]});
    }
    r.call(scene3d::fn::apply_level_table_to_channel, side, level_modes - 1, uint32_t{block[level_values * 2]}, 0u, 0u,
           0u, 0u, 0u);
}

// Sets side 0 from the career's options, then side 1 from the stage kind's preset. Both sides
// reuse one block, so each fill must come directly before its apply call.
void set_up_stage_match_options(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_stage_match_options);
    const int16_t stage = stage_career(r).stage();
    // Stage 16 leaves colours to the front end's own choice and returns early, so the level
    // tables, colour bytes and match words are not touched here.
    if (stage == stage16) {
        r.call(frontend::fn::choose_side_colour_sets, 0u);
        return;
    }
    const stack_frame frame(r, option_block_bytes);
    const uint32_t block = frame.local(0);
    const mem_span<uint8_t> bytes = r.span<uint8_t>(block, option_block_bytes);
    for (uint32_t i = 0; i < option_block_bytes; i++) {
        bytes[i] = 0;
    }
    r.call(fn::copy_career_options, block);
    r.call(fn::apply_match_options, 0u, block);
    // Stages 0..2 have no preset copied, so side 1 is handed the block as the call for side 0 left
    // it.
    if (stage < 0 || stage > 2) {
        r.call(fn::copy_option_preset, block);
    }
    r.call(fn::apply_match_options, 1u, block);
    const mem_span<uint8_t> second = r.span<uint8_t>(frontend::ram::second_colour_bytes, sides);
    second[0] = 0;
    second[1] = 1;
    // The colour bit agrees with the two bytes above: clear for side 0, set for side 1. The masks
    // leave the rest of the match word alone.
    r.at(us::ram::team_records, 0).match_word() &= ~second_colours;
    r.at(us::ram::team_records, 1).match_word() |= second_colours;
}

// Empties all ten records first, so goals of an earlier match cannot remain behind a lower score.
void set_up_goal_records(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_goal_records);
    for (uint32_t e = 0; e < goal_record_count; e++) {
        const goal_entry g = r.at(us::ram::goal_records, e);
        g.period_side() = unused_goal;
        g.scorer() = 0;
        g.assist() = 0;
        g.clock() = 0;
        g.measure() = 0;
    }
    // One record per goal of the score, side 0's first; a score of more than ten goals keeps
    // the first ten rather than writing over what follows the records.
    uint32_t e = 0;
    for (uint32_t side = 0; side < sides; side++) {
        const uint32_t goals = r.at(us::ram::team_records, side).goals();
        // The record number e runs on across both sides, and so does the clock: a 2-1 score gives
        // side 0 the clocks 20 and 30 and side 1 the clock 40.
        for (uint32_t i = 0; i < goals && e < goal_record_count; i++, e++) {
            const goal_entry g = r.at(us::ram::goal_records, e);
            g.period_side() = static_cast<uint8_t>(side);
            g.scorer() = goal_scorer;
            g.assist() = goal_assist;
            g.clock() = static_cast<uint16_t>(goal_first_clock + goal_clock_step * e);
            g.measure() = goal_measure;
        }
    }
}

// Picks a byte from a table with six columns per rating band. A rating of 85 is band 2 and a draw
// of 7 is column 2, so entry 6 * 2 + 2 = 14 is returned. The draw makes the result vary between
// matches with the same rating.
void compute_stage_difficulty(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_stage_difficulty);
    const uint8_t rating = static_cast<uint8_t>(career_week(r).statistic(0) & 0xFF);
    const uint32_t band = first_above(band_tops, rating);
    const uint32_t column = first_above(column_tops, draw_below(r, difficulty_draw));
    r.ret(uint32_t{r.span<uint8_t>(ram::stage_difficulties + difficulty_columns * band + column, 1)[0]});
}

// Adds 10 to the drawn base for a result tally of 21..32 and another 10 on a stage in hard_stages,
// then caps the byte at 229: a base of 215 with both additions is 235 and is stored as 229.
void set_stage_difficulty(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_stage_difficulty);
    int32_t c = r.call<uint8_t>(fn::compute_stage_difficulty);
    const uint16_t tally = static_cast<uint16_t>(career_week(r).result_tally().get());
    if (tally >= tally_bonus_low && tally <= tally_bonus_high) {
        c += difficulty_step;
    }
    const int16_t stage = stage_career(r).stage();
    for (const int16_t hard : hard_stages) {
        c += stage == hard ? difficulty_step : 0;
    }
    const uint8_t low = static_cast<uint8_t>(c);
    r.at(us::ram::team_records, 0).chance() = low > difficulty_cap ? difficulty_cap : low;
}

// A tally up to 20 sets the image offset and a higher one clears it, so a set offset does not
// carry over from an earlier match. The change falls at 21, where the difficulty bonus above
// starts too.
void select_image_set_for_stage(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::select_image_set_for_stage);
    r.call(career_week(r).result_tally() <= plain_image_tally ? scene3d::fn::set_image_index_offset_3
                                                              : scene3d::fn::clear_image_index_offset);
}

} // namespace

routine_table stage_option_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_up_stage_match_options),
        US_ROUTINE(copy_career_options),
        US_ROUTINE(copy_option_preset),
        US_ROUTINE(apply_match_options),
        US_ROUTINE(set_up_goal_records),
        US_ROUTINE(set_stage_difficulty),
        US_ROUTINE(compute_stage_difficulty),
        US_ROUTINE(select_image_set_for_stage),
    };
    return {stage_option_section, table};
}

} // namespace us::expansion
