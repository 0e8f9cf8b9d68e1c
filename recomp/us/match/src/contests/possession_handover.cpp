// Possession hand-over: the steps every gain of the ball takes (the previous possession ended,
// the ball handed over, the human control switched, the request flags cleared) and the per-touch
// bookkeeping of both teams when the toucher of the ball changes.
#include <algorithm>

#include "contests_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace contests;

// The sequence value start_fall writes into the first action halfword of a possessor who loses the
// ball.
constexpr uint16_t action_stumble_sequence = 5;
constexpr uint32_t pending_animation = 0x10000000;
constexpr uint32_t pass_sample_count = 8;
constexpr uint32_t pass_sample_size = 12;
// Byte offsets inside a figure. They are not contiguous (0x123 is left out), so they are cleared
// one at a time and not as a block.
constexpr uint32_t touch_bytes[] = {0x11F, 0x120, 0x121, 0x122, 0x124, 0x135};

// Possessor and holder are separate words of the ball record, and the outcome depends on both.
// Nothing happens if f is already the possessor. With no holder, a possessor falls. A holder from
// f's team just stands, and one from the other team is knocked down.
void hand_over_from_possessor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hand_over_from_possessor);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    if (b.possessor() == f.addr()) {
        return;
    }
    if (b.holder() == 0) {
        if (b.possessor() != 0) {
            const match_figure p = r.view<match_figure>(b.possessor());
            start_fall(r, p, action_stumble_sequence);
            r.call(fn::run_ball_holder_move_sequence, p.addr());
        }
        return;
    }
    const match_figure h = r.view<match_figure>(b.holder());
    if (h.team() == f.team()) {
        // The mark has to be dropped here because this branch only changes the holder's action. It
        // does nothing unless he is the recorded kicker.
        clear_marked_holder(r, h);
        set_action(r, h, action_stand);
        return;
    }
    r.call(fn::knock_down_ball_holder, f.addr(), h.addr(), uint32_t{1});
    rumble(r, h, 10, 1);
}

// The lowest random bit picks who is prompted: 0 looks for an available player in the opponents'
// list, 1 takes the first ranked teammate of f.
void prompt_player_turn_after_gain(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prompt_player_turn_after_gain);
    const match_figure f = r.arg<match_figure>();
    uint32_t player;
    if ((f.random_bits() & 0x1) == 0) {
        const team_record other = r.view<team_record>(team_of(r, f).opponent_team());
        player = r.call(fn::find_available_player_in_list, other.addr(), other.addr() + 0x6F4);
    } else {
        player = r.call(fn::get_first_ranked_teammate, f.addr());
    }
    r.call(fn::start_turn_when_facing_away, player);
}

// Both pending-animation routines: the pending value raises the frame of a looping model or
// starts the animation on a model that plays once.
void apply_pending(const routine& r, const match_figure& f, bool needs_not_2, bool start_only_at_0) {
    const int16_t v = static_cast<int16_t>(f.look_counter().get());
    // A value of 0 means nothing is pending even when the flag is set. The flag and the value are
    // left in place by this routine.
    if ((f.flags_c0() & pending_animation) == 0 || v == 0) {
        return;
    }
    const match_model m = r.view<match_model>(f.model());
    if (needs_not_2 && m.status() == 2) {
        return;
    }
    // With bit 0 clear the frame is only ever moved forward: a pending 12 lifts frame 5 to 12 but
    // leaves frame 20 alone. With the bit set, the value is passed on as the animation number.
    if ((m.flags() & 0x1) == 0) {
        m.current_frame() = std::max(m.current_frame().get(), static_cast<float>(v));
    } else if (!start_only_at_0 || m.status() == 0) {
        r.call(fn::set_animation, f.addr(), static_cast<int32_t>(v));
    }
}

// This variant leaves a model of status 2 untouched and starts the animation in every other
// status.
void apply_pending_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_pending_animation);
    apply_pending(r, r.arg<match_figure>(), true, false);
}

// This variant starts the animation only at status 0, but raises the frame of a looping model
// whatever its status, 2 included.
void apply_pending_animation_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_pending_animation_b);
    apply_pending(r, r.arg<match_figure>(), false, true);
}

void take_ball_possession(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_ball_possession);
    const match_figure f = r.arg<match_figure>();
    // This must run while the ball record still names the old possessor and holder. Once f is the
    // possessor, hand_over_from_possessor returns at once and the loser of the ball would get no
    // reaction.
    r.call(fn::hand_over_from_possessor, f.addr());
    r.call(fn::apply_pending_animation, f.addr());
    r.call(fn::give_ball_to_player, f.addr());
    r.call(fn::switch_control_to_next_player, f.addr(), uint32_t{2});
    f.flags_e8() |= 0x40;
    f.flags_f2() |= 0x400;
    ram::gain_reset_byte(rdram) = 0;
    ram::gain_reset_halfword(rdram) = 0;
    const match_ball b = ball(r);
    // Bit 0x100 ends up clear and bit 0x40 set, with the rest kept: 0x1A0 becomes 0xE0.
    b.flags_b() = (b.flags_b() & ~0x140u) | 0x40u;
    r.call(fn::prompt_player_turn_after_gain, f.addr());
    // The plan is set only in scene mode 0, the same mode in which decide_foul judges challenges.
    if (kernel::ram::match_scene_mode(rdram) == 0) {
        r.call(fn::set_plan_at_figure, f.addr(), uint32_t{0});
    }
    f.speed_limit() = 0.0f;
    f.control_flags() |= 0x8;
    r.call(fn::set_model_flag_8, f.addr());
    r.call(fn::clear_figure_request_state, f.addr());
    f.request_flags() &= static_cast<uint16_t>(~0x10);
    b.flags_a() &= ~0x1000u;
}

// Works in two stages with different tests: the pass samples depend on the team of the last
// toucher, the rest on whether the figure itself changed.
void reset_touch_bookkeeping(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_touch_bookkeeping);
    const auto [f, previous] = r.args<match_figure, uint32_t>();
    const match_ball b = ball(r);
    // Touches within one team keep the samples. The test relies on last_touch still naming the
    // earlier toucher: if it already named f, the teams would match and the samples would never be
    // reset.
    if (b.last_touch() == 0 || r.view<match_figure>(b.last_touch()).team() != f.team()) {
        ram::pass_ring_index(rdram) = 0;
        for (uint32_t i = 0; i < pass_sample_count; i++) {
            // Only byte 9 of each 12-byte sample is overwritten with 0xFF; the other eleven keep
            // their old contents.
            r.span<uint8_t>(ram::pass_samples + i * pass_sample_size + 9, 1)[0] = 0xFF;
        }
    }
    // A repeated touch by the same figure stops here, so the draws and the clearing below happen
    // once per change of toucher.
    if (f.addr() == previous) {
        return;
    }
    const team_record t = team_of(r, f);
    r.view<team_record>(t.opponent_team()).flags_ea4() |= 0x400000u;
    r.call(fn::draw_random_entries_without_repeat, t.addr(), t.addr() + 0xE53);
    r.call(fn::draw_random_entries_without_repeat, t.addr(), t.addr() + 0xE5E);
    r.call(s1::fn::roll_team_depths, t.addr());
    // Both teams are cleared, not just the one touching the ball: 11 figures a side, six bytes
    // each.
    for (uint32_t side = 0; side < 2; side++) {
        const team_record s = r.at(ram::team_records, side);
        for (uint32_t i = 0; i < 11; i++) {
            const match_figure g = team_figure(r, s, i);
            for (uint32_t offset : touch_bytes) {
                r.span<uint8_t>(g.addr() + offset, 1)[0] = 0;
            }
        }
    }
}

// Measures from a point 5 units in front of the figure, not from its centre, and stores the angle
// and distance to the ball in the ball record.
void measure_ball_offset_ahead_of_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::measure_ball_offset_ahead_of_figure);
    const auto [f, a] = r.args<match_figure, float>();
    const match_ball b = ball(r);
    // Cosine goes with z and sine with x, so angle 0 points along positive z: a figure at z 100, x
    // 40 gives the point z 105, x 40.
    const float z = f.pos_z() + 5.0f * console_cos(r, a);
    const float x = f.pos_x() + 5.0f * console_sin(r, a);
    // The called routine returns two floats through memory, so eight bytes of the console stack
    // are reserved: the angle comes first, the distance second.
    const recomp::StackFrame pair(ctx, 8);
    r.call(fn::get_angle_and_distance_to_point, z, x, b.pos_z().get(), b.pos_x().get(), pair.addr(0));
    const mem_span<float> out = r.span<float>(pair.addr(0), 2);
    b.held_offset_angle() = out[0].get();
    b.held_offset_distance() = out[1].get();
}

void store_team_setting_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_team_setting_value);
    const match_figure f = r.arg<match_figure>();
    // The level is taken from the opponents of f, so the countdown after a gain depends on the
    // side that lost out, not on his own.
    const uint8_t level = r.view<team_record>(team_of(r, f).opponent_team()).level();
    ram::hand_over_countdown(rdram) = r.at(ram::team_setting_values, level);
}

} // namespace

// The array is static, so it outlives this call.
routine_table possession_handover_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(hand_over_from_possessor),
        US_ROUTINE(prompt_player_turn_after_gain),
        US_ROUTINE(apply_pending_animation),
        US_ROUTINE(apply_pending_animation_b),
        US_ROUTINE(take_ball_possession),
        US_ROUTINE(reset_touch_bookkeeping),
        US_ROUTINE(measure_ball_offset_ahead_of_figure),
        US_ROUTINE(store_team_setting_value),
    };
    return {match_player_section, table};
}

} // namespace us::match
