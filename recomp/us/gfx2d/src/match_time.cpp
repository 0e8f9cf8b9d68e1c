// Small questions about the running match: its time through the period table, the score-state
// code of a side, scene and period tests, the substitutions a side has made, the controller port
// table, and the flag that picks one of the 3D engine's two parameter sets.
#include "us_gfx2d/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::gfx2d {
namespace {

constexpr uint32_t period_columns = 4;
constexpr uint8_t every_port = 8;

// The period's entry of the match length's row.
int16_t period_entry(const routine& r, uint32_t column) {
    // Each row is four 16-bit columns, which makes the 8 bytes per row below. Setting 2 with
    // column 1 reads at byte 2 * 1 + 8 * 2 = 18.
    const int32_t row = static_cast<int8_t>(engine::ram::match_length_setting(r.rdram()).get());
    return static_cast<int16_t>(
        r.span<uint16_t>(ram::period_time_table + 2 * column + 8 * static_cast<uint32_t>(row), 1)[0].get());
}

uint32_t period(uint8_t* rdram) { return us::ram::match_period(rdram); }

void nop_routine_a(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::nop_routine_a); }
void nop_routine_b(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::nop_routine_b); }

// Adds the current period's table entry to the elapsed clock seconds. The sum is cut to 16 bits
// and sign-extended for the return register.
void sum_setting_halfwords_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sum_setting_halfwords_b);
    r.ret(static_cast<int32_t>(static_cast<int16_t>(match::ram::clock_seconds_elapsed(rdram) + period_entry(r, period(rdram)))));
}

// Same sum as sum_setting_halfwords_b but from the play seconds; scale_setting_value builds on
// this one.
void sum_setting_halfwords(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sum_setting_halfwords);
    r.ret(static_cast<int32_t>(static_cast<int16_t>(match::ram::play_seconds_elapsed(rdram) + period_entry(r, period(rdram)))));
}

// Turns the match time into a tenth of the whole, 0 to 9, with the row's last column as the
// length. With a length of 2700, a time of 1350 gives 5, and the full 2700 gives 10, which the
// clamp brings down to 9.
void scale_setting_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scale_setting_value);
    const int16_t length = period_entry(r, period_columns - 1);
    const int16_t t = static_cast<int16_t>(r.call<int32_t>(fn::sum_setting_halfwords));
    // Both values become floats before the division; whole-number division would give 0 until the
    // full length was reached.
    const float tenths = static_cast<float>(t) / static_cast<float>(length) * 10.0f;
    r.ret(static_cast<int32_t>(static_cast<int16_t>(
        r.call<int32_t>(engine::fn::clamp_int, static_cast<int32_t>(tenths), 0, 9))));
}

// The answer 0 is the special one: it needs scene mode 11, no play seconds and no tick frames
// left, and an even period. Everything else gives 1. compare_team_halfwords relies on that 0.
void test_scene_mode_11_period(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_scene_mode_11_period);
    if (kernel::ram::match_scene_mode(rdram) != 11) {
        r.ret(1u);
        return;
    }
    if (match::ram::play_seconds_left(rdram) != 0 || match::ram::play_tick_frames(rdram) != 0) {
        r.ret(1u);
        return;
    }
    r.ret(period(rdram) & 1);
}

// Here too 0 is the special answer, given in scene mode 12 when the play time has run out in
// period 1.
void test_scene_mode_12_period(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_scene_mode_12_period);
    if (kernel::ram::match_scene_mode(rdram) != 12 || match::ram::play_seconds_left(rdram) != 0 ||
        match::ram::play_tick_frames(rdram) != 0) {
        r.ret(1u);
        return;
    }
    r.ret(period(rdram) != 1 ? 1u : 0u);
}

void compare_team_halfwords(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compare_team_halfwords);
    const uint32_t side = r.arg<uint32_t>() & 0xFFFF;
    // The opponent is found by flipping bit 0, so the side has to be 0 or 1. A positive difference
    // means the given side leads.
    const int32_t d = static_cast<int32_t>(r.at(us::ram::team_records, side).goals()) -
                      static_cast<int32_t>(r.at(us::ram::team_records, side ^ 1).goals());
    if ((r.call<uint32_t>(engine::fn::is_match_scene_mode_set) & 0xFFFF) == 0) {
        r.ret(0);
        return;
    }
    const int16_t diff = static_cast<int16_t>(d);
    // Level gives 0, a lead of one or two 1, a lead of three or more 3, a deficit of one or two 2,
    // and a larger deficit 4.
    const int32_t base = diff == 0 ? 0 : diff >= 3 ? 3 : diff >= 1 ? 1 : diff >= -2 ? 2 : 4;
    // Period 0 counts as late once test_scene_mode_11_period answers 0; in later periods that
    // routine is not called at all.
    const bool late = period(rdram) != 0 || r.call<uint32_t>(fn::test_scene_mode_11_period) == 0;
    int32_t code = base;
    if (late) {
        // Late leads and deficits move up by 4, so a one-goal lead goes from 1 to 5. A level score
        // instead takes the code of a small deficit: the early one, 2, before period 2 and the
        // late one, 6, from then on.
        code = diff == 0 ? (period(rdram) >= 2 ? 6 : 2) : base + 4;
    }
    r.ret(static_cast<int32_t>(static_cast<int16_t>(code)));
}

// Works back from a limit of three: a returned byte of 3 means none made, and 1 means two.
void count_substitutions_made(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_substitutions_made);
    const int32_t side = r.arg<int32_t>();
    r.ret(3 - static_cast<int32_t>(r.call<uint32_t>(engine::fn::clamp_team_value_by_attr7, side) & 0xFF));
}

void test_port_table_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_port_table_entry);
    const int32_t player = r.arg<int32_t>();
    // With this layout each player passes and the table is not read.
    if (match::ram::control_layout(rdram) == every_port) {
        r.ret(1u);
        return;
    }
    const int32_t column = ram::match_control_mode(rdram);
    // The table has one row per player and one column per configuration. A player passes when the
    // entry in the current mode's column is the player's own number.
    const int32_t at = static_cast<int32_t>(match::ram::controller_configurations) * player + column;
    // Checked while still signed, since a negative index would turn into a huge offset in the cast
    // below.
    if (at < 0) {
        r.fatal("port table entry %d of player %d lies before the table\n", at, player);
    }
    r.ret(r.at(match::ram::controller_assignment, static_cast<uint32_t>(at)) == player ? 1u : 0u);
}

void decide_parameter_set_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::decide_parameter_set_flag);
    // Cleared before the switch, so the byte ends up 1 just for condition 2 with a second
    // condition of 80 or more; the other paths leave it at 0.
    r.call(kernel::fn::set_byte_800c1395, 0u);
    uint32_t flag = 0;
    switch (kernel::ram::match_condition(rdram)) {
    case 3:
        flag = scene3d::ram::setting_value(rdram) < 10 ? 1 : 0;
        break;
    case 2:
        if (match::ram::second_condition(rdram) >= 80) {
            r.call(kernel::fn::set_byte_800c1395, 1u);
            flag = 1;
        }
        break;
    default:
        // The random number is drawn on this path alone, so conditions 2 and 3 do not advance the
        // generator here.
        flag = r.call<uint32_t>(scene3d::fn::get_random_below, 2u);
        break;
    }
    scene3d::ram::condition_flag(rdram) = static_cast<uint8_t>(flag);
}

} // namespace

routine_table match_time_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(nop_routine_a),
        US_ROUTINE(nop_routine_b),
        US_ROUTINE(sum_setting_halfwords_b),
        US_ROUTINE(sum_setting_halfwords),
        US_ROUTINE(scale_setting_value),
        US_ROUTINE(compare_team_halfwords),
        US_ROUTINE(test_scene_mode_11_period),
        US_ROUTINE(count_substitutions_made),
        US_ROUTINE(test_scene_mode_12_period),
        US_ROUTINE(test_port_table_entry),
        US_ROUTINE(decide_parameter_set_flag),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d
