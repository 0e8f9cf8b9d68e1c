// The kick with which the set-piece script puts the ball into play towards a chosen target
// figure: a dipping drive that comes down at the target, a planned flight through polar steps,
// or a power kick about the kicker's facing; all three end with the same bookkeeping.
#include "us_match/routines.hpp"

#include <algorithm>

#include "kick_access.hpp"

namespace us::match {
namespace {

using namespace kicks;

constexpr uint32_t style_drive = 0x4;
constexpr uint32_t style_planned = 0x1;
constexpr uint16_t not_taken = 0x8000;
constexpr uint16_t taker_bit = 0x800;
constexpr uint32_t box_window = 0x1;
constexpr uint32_t no_correction = 0x8;
// Used as an AND mask, so these are the team plan bits that survive the kick. 0x1000, which
// mark_both_teams sets, is among them.
constexpr uint32_t team_keep = 0x60541418;
constexpr uint32_t team_set_piece_played = 0x1000;
constexpr uint32_t skilled_kicker = 0x20000;
constexpr uint32_t skilled_kick_b = 0x10000000;
constexpr uint32_t mate_pass_bits = 0x180;
constexpr uint16_t set_piece_e8 = 0x2;
constexpr uint16_t kick_type_set_piece = 19;
constexpr uint16_t set_piece_kick_flags = 16;
constexpr int16_t set_piece_spin = 100;
constexpr uint32_t set_piece_kicked = 0x10000;
constexpr uint16_t lead_frames = 30;
constexpr float drive_slope = 0.01f;
constexpr float drive_top_speed = 5.4f;
constexpr uint32_t packed_steps_size = 80;
constexpr uint32_t second_speed_set = 0xD6; // the kicker's halfword that selects the far speeds

void mark_both_teams(const routine& r) {
    for (uint32_t s = 0; s < sides; s++) {
        r.at(ram::team_records, s).plan().plan_flags() |= team_set_piece_played;
    }
}

void drive(const routine& r, const match_figure& k, float a, float d) {
    const ball_record b = match_ball_record(r);
    // The shorter the kick, the harder it is driven down: -0.6 at a distance of 40, and level from
    // 100 on, where the sum would turn positive.
    const float vz = std::min(d * drive_slope - 1.0f, 0.0f);
    const recomp::StackFrame local(r.ctx(), 8);
    // Solves for the time at which the ball, starting at its present height with speed vz, reaches
    // rest height. The height is read before release is called. Of the two results the second is
    // used.
    r.call(fn::solve_quadratic, -b.gravity() / 2.0f, vz, b.y() - ball_flight::rest_height, local.addr());
    const float t = r.span<float>(local.addr(), 2)[1];
    // A ball already down at ground level has no time left to fall: it goes at the top speed
    // rather than at the infinite or negative speed the distance over that time would give.
    const float q = d / t;
    // The speed that covers d in the falling time, capped at 5.4: a distance of 90 in 20 frames
    // gives 4.5, in 10 frames 5.4.
    const float horizontal = t > 0.0f && q < drive_top_speed ? q : drive_top_speed;
    release(r, k);
    ball_in_flight(r);
    const float heading = r.call<float>(fn::limit_heading_to_inward_cone, k.addr(), a);
    r.call(fn::launch_ball_horizontal_vertical, horizontal, vz, heading);
    predict_landing(r);
    mark_both_teams(r);
}

void planned(const routine& r, const match_figure& k, float a, int32_t power) {
    // The same 0x8 bit of flags_c4 that the requested kick reads as having no receiver.
    k.flags_c4() |= no_correction;
    const float heading = r.call<float>(fn::limit_heading_to_inward_cone, k.addr(), a);
    // The step buffer is filled by the next call and read by the one after, so it has to live
    // through both.
    const recomp::StackFrame steps(r.ctx(), packed_steps_size);
    r.call(fn::fill_polar_steps_20, 3.0f, 1.25f, 0.15f, 0.02f, steps.addr());
    r.call(fn::plan_ball_flight_default, k.addr(), heading, power, steps.addr());
    mark_both_teams(r);
}

void power_kick(const routine& r, const match_figure& k, int32_t power) {
    release(r, k);
    const ball_record b = ball_in_flight(r);
    // Five equally likely headings: the offset is taken off the facing and 0 to 4 steps are added
    // back.
    const double spread = static_cast<double>(static_cast<int32_t>(random_below(r, 5))) * rom_double(r, ram::power_kick_heading_step);
    const float aim = static_cast<float>(static_cast<double>(k.facing()) - rom_double(r, ram::power_kick_heading_offset) + spread);
    const float heading = r.call<float>(fn::limit_heading_to_inward_cone, k.addr(), aim);
    // Adds 0, 1 or 2 to the power. With power 10 and a draw of 1, h is 11: an unskilled kicker
    // then gets 4.55 across at the far speeds and 5.9 at the near ones.
    const float h = static_cast<float>(static_cast<int32_t>(random_below(r, 3)) + power);
    const bool skilled = (player_of(r, k).skill_flags() & skilled_kicker) != 0;
    float horizontal;
    float vertical;
    if (r.span<uint16_t>(k.addr() + second_speed_set, 1)[0] != 0) {
        horizontal = skilled ? h * rom_float(r, ram::power_kick_far_slope) + rom_float(r, ram::power_kick_far_base) : h * 0.05f + 4.0f;
        vertical = skilled ? rom_float(r, ram::power_kick_far_vertical) : 2.6f;
    } else {
        horizontal = skilled ? h * rom_float(r, ram::power_kick_near_slope) + rom_float(r, ram::power_kick_near_base) : h * 0.1f + 4.8f;
        vertical = 3.16f;
    }
    if (skilled) {
        // Set after the release and before the launch, for skilled kickers at either speed set.
        b.flags_b() |= skilled_kick_b;
    }
    r.call(fn::launch_ball_horizontal_vertical, horizontal, vertical, heading);
    predict_landing(r);
}

void launch_set_piece_kick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::launch_set_piece_kick);
    const auto [k, target_index, power, style] = r.args<match_figure, int32_t, int32_t, int32_t>();
    // Leaves before anything is written, so a call with this bit set changes no state.
    if ((k.control_flags() & not_taken) != 0) {
        return;
    }
    // The cast turns a negative index into a huge one, so this single comparison catches both
    // ends.
    if (static_cast<uint32_t>(target_index) >= control_record_count) {
        r.fatal("control record %d lies past the control records\n", target_index);
    }
    k.flags_c8() &= ~box_window;
    const uint32_t target = r.at(ram::control_records, static_cast<uint32_t>(target_index)).figure();
    const recomp::StackFrame local(ctx, 8);
    // The distance is the return value; the bearing comes back in the first float of the local
    // buffer. The target is taken 30 frames ahead.
    const float d = r.call<float>(fn::get_bearing_to_moved_figure, k.addr(), target, lead_frames, local.addr());
    const float a = r.span<float>(local.addr(), 2)[0];
    const ball_record b = match_ball_record(r);
    // These flags are cleared before the launch, so bits that the launch routines set afterwards
    // are kept.
    b.flags_a() &= ~mate_pass_bits;
    k.control_flags() &= static_cast<uint16_t>(~taker_bit);
    kick_team_of(r, k).plan().plan_flags() &= team_keep;
    // Drive is tested first: a style with both bits, 0x5, is a drive. Neither bit gives the power
    // kick, which uses the facing and ignores a and d.
    if ((style & style_drive) != 0) {
        drive(r, k, a, d);
    } else if ((style & style_planned) != 0) {
        planned(r, k, a, power);
    } else {
        power_kick(r, k, power);
    }
    k.flags_e8() &= static_cast<uint16_t>(~set_piece_e8);
    // Written after the launch, so these values stand whatever the launch left in the ball record.
    b.kick_type() = kick_type_set_piece;
    b.kick_flags() = set_piece_kick_flags;
    b.dip() = set_piece_spin;
    ram::match_state_flags_b(rdram) |= set_piece_kicked;
    r.call(fn::set_cue_flag_4_watch);
    ram::dead_ball_frames(rdram) = 0;
}

} // namespace

routine_table set_piece_kick_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(launch_set_piece_kick),
    };
    return {match_motion_section, table};
}

} // namespace us::match
