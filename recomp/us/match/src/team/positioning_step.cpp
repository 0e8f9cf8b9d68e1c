// The team positioning step: one team's reference values and orderings refreshed, then the
// branch of the team in possession or of the team without it, and the marking snapshot's clock.
// The order of the calls is the priority among the jobs of the frame.
#include "us_match/routines.hpp"

#include "team_access.hpp"

namespace us::match {
namespace {

using namespace team;

constexpr uint8_t strategy_with_period = 8;
constexpr uint16_t strategy_period_end = 76;
constexpr uint32_t strategy_active = 0x40;   // team word +0xEA8
constexpr uint32_t restart_due = 0x4;        // team word +0xEA4
constexpr uint32_t snapshot_due = 0x400000;  // team word +0xEA4
constexpr int16_t snapshot_period = 31;

// Uses the live ball in play phase 0 and the restart spot otherwise. The fraction is dropped
// towards zero, so 12.9 becomes 12.
int16_t ball_line_z(const routine& r) {
    const float z = play_phase(r) == 0 ? ball_z(r) : static_cast<float>(ball(r).restart_z().get());
    return low16(trunc_w(z));
}

void update_team_positioning(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_team_positioning);
    const team_record t = r.arg<team_record>();
    const uint32_t a = t.addr();
    r.call(fn::clear_team_frame_marks, a);
    // At an age of 76 the tactic is undone: its active bit, code and block are reset, and slot 255
    // is stored.
    if (t.team_mode() == strategy_with_period && t.tactic_age() >= strategy_period_end) {
        t.match_word() &= ~strategy_active;
        t.tactic_code() = 0;
        r.call(kernel::fn::reset_team_block_ec8, a);
        t.tactic_slot() = 255;
    }
    t.ball_forward_z() = static_cast<int16_t>(r.call<int32_t>(fn::get_team_forward_z, a, ball_line_z(r)));
    r.call(fn::update_team_ball_bearing, a);
    // The ball's forward z and bearing are refreshed before this exit because the opponents read
    // them too: run_open_play_defence takes the other team's ball_forward_z.
    if (team_side::frozen::get(t.match_word())) {
        return;
    }
    r.call(fn::measure_team_players_to_ball, a);
    // Both bounds are inclusive. The sort must follow the measuring and come before the jobs,
    // whose searches walk this list in order.
    r.call(fn::sort_float_keyed_pairs, 0, static_cast<int32_t>(pitch_slots - 1), t.distance_list());
    r.call(fn::order_team_players_by_position, a);
    r.call(fn::build_team_facing_list, a);
    // Defaults go in first, so the jobs below can overwrite them.
    r.call(fn::assign_default_behaviours, a);

    if (t.possession() != 0) {
        if ((t.flags_ea4() & restart_due) != 0) {
            r.call(fn::set_up_taking_team_restart, a);
        }
        if (possessor(r) == 0 && play_phase(r) == 0) {
            r.call(fn::choose_loose_ball_chaser_in_possession, a);
        }
        r.call(fn::run_team_possession_step, a);
        return;
    }
    if ((t.flags_ea4() & restart_due) != 0) {
        r.call(fn::set_up_defending_team_restart, a);
    }
    if (possessor(r) == 0 && play_phase(r) == 0) {
        r.call(s1::fn::choose_loose_ball_challenger, a);
    }
    r.call(fn::set_team_line_factors, a);
    r.call(fn::run_team_phase_step, a);
    // A clock of 30 becomes 31 here and makes the snapshot due. The next defending step then works
    // out the marking afresh, saves it, clears the bit and restarts the clock. A zone change sets
    // the bit inside the phase step, and the save follows in the same call.
    if ((t.flags_ea4() & snapshot_due) == 0) {
        const auto count = static_cast<int16_t>(ram::snapshot_clock(rdram) + 1);
        ram::snapshot_clock(rdram) = static_cast<uint16_t>(count);
        if (count >= snapshot_period) {
            t.flags_ea4() |= snapshot_due;
        }
    } else {
        r.call(fn::save_marking_snapshot, a);
        t.flags_ea4() &= ~snapshot_due;
        ram::snapshot_clock(rdram) = 0;
    }
}

} // namespace

routine_table team_positioning_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(update_team_positioning),
    };
    return {match_player_section, table};
}

} // namespace us::match
