// Two per-frame services of the match: the count of how long a button is held for an action
// (a team countdown stands in for the button of a player nobody controls), and the bounds that
// keep players near the pitch, away from a restart spot of the team at fault and out of the
// goal frames.
#include "us_match/routines.hpp"

#include <algorithm>

#include "match_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"

namespace us::match {
namespace {

// The figure keeps this bit after its hold ends, while ball_hold_ended below records the same
// event on the ball, so an ended hold can be read from either record.
constexpr uint16_t hold_ended = 0x4000;
constexpr uint32_t ball_hold_ended = 0x200000;
constexpr uint32_t team_hold_countdown = 0xF34;
constexpr uint32_t bounds_off = 0x4;
constexpr uint8_t first_unbounded_phase = 11;
constexpr uint8_t last_unbounded_phase = 13;
constexpr uint32_t bounded_figures = 11;
constexpr const global<uint8_t>& stoppage_counter = ram::stoppage_counter;
constexpr float restart_clearance = 90.0f;
constexpr uint16_t too_close = 0x4000;
// The bounds reach past the pitch lines, 30 units behind the goal line at 509 and 20 outside the
// touch line at 351, so a player may step off the pitch but not wander away.
constexpr float bound_z = 539.0f;
constexpr float bound_x = 371.0f;
constexpr float goal_line = 509.0f;
constexpr uint32_t free_of_goal_frames = 0x400;
constexpr uint32_t kept_out_of_goal_frames = 0x8000;
constexpr uint32_t rect_count = 3;

bool controlled(const routine& r, uint32_t f) { return r.call(fn::check_player_control_state, f) != 0; }

// Returns 1 on the call that ends the hold and 0 while it goes on. For a controlled figure with
// the counter at 0, a limit of 30 and the button kept down, 30 calls raise the counter to 30 and
// the 31st ends the hold. After that hold_ended makes further calls return 0, so the end is
// reported once.
void advance_player_hold_counter(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::advance_player_hold_counter);
    const auto [f, counter, mask, limit] = r.args<match_figure, uint32_t, uint16_t, uint16_t>();
    const mem_ref<uint16_t> c = r.span<uint16_t>(counter, 1)[0];
    const match_ball b = ball(r);
    if (controlled(r, f.addr())) {
        if ((f.control_flags() & hold_ended) != 0) {
            r.ret(0);
            return;
        }
        if ((r.view<control_record>(f.control()).held() & mask) != 0) {
            if (c < limit) {
                ++c;
                r.ret(0);
                return;
            }
            c = limit;
            f.control_flags() |= hold_ended;
            b.flags_b() |= ball_hold_ended;
            r.ret(1);
            return;
        }
        // The button is up. The ball flag is raised in either case, but outside open play the
        // figure's hold stays open and the caller gets 0, so a new press goes on counting from the
        // old value.
        b.flags_b() |= ball_hold_ended;
        if (kernel::ram::match_scene_mode(rdram) == 0) {
            f.control_flags() |= hold_ended;
            r.ret(1);
            return;
        }
        r.ret(0);
        return;
    }
    // For an uncontrolled figure the team countdown sets the length. Starting at 2, two calls
    // leave 1 and 0 and raise the counter, and the third reaches -1 and ends the hold. The counter
    // has no cap while this runs, hence the cut to the limit at the end.
    const mem_ref<int16_t> countdown = r.span<int16_t>(f.team() + team_hold_countdown, 1)[0];
    countdown = static_cast<int16_t>(countdown - 1);
    if (countdown < 0) {
        f.control_flags() |= hold_ended;
        if (c >= limit) {
            c = limit;
        }
        b.flags_b() |= ball_hold_ended;
        r.ret(1);
        return;
    }
    ++c;
    r.ret(0);
}

// A rect lists z max, z min, x min, x max. A figure inside one, edges included, is put back on the
// side where the last bounds pass left it: with z_max 520, a rebuild_z of 525 and a position of
// 515, z becomes 520. Coming from a corner corrects both axes, and a stored position strictly
// inside the rect moves nothing.
void push_figure_out_of_rects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::push_figure_out_of_rects);
    const auto [f, table] = r.args<match_figure, uint32_t>();
    const mem_span<int16_t> rects = r.span<int16_t>(table, rect_count * 4);
    for (uint32_t i = 0; i < rect_count; i++) {
        const float z_max = rects[4 * i];
        const float z_min = rects[4 * i + 1];
        const float x_min = rects[4 * i + 2];
        const float x_max = rects[4 * i + 3];
        const float z = f.pos_z();
        const float x = f.pos_x();
        if (!(z_min <= z && z <= z_max && x_min <= x && x <= x_max)) {
            continue;
        }
        const float pz = f.rebuild_z();
        const float px = f.rebuild_x();
        if (pz >= z_max) {
            f.pos_z() = z_max;
        }
        if (pz <= z_min) {
            f.pos_z() = z_min;
        }
        if (px <= x_min) {
            f.pos_x() = x_min;
        }
        if (px >= x_max) {
            f.pos_x() = x_max;
        }
    }
}

void keep_figures_in_bounds(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::keep_figures_in_bounds);
    const restart_state s = r.view<restart_state>(::us::ram::restart_state_addr);
    const uint8_t phase = kernel::ram::match_scene_mode(rdram);
    if ((s.focus_figure() & bounds_off) != 0 || (phase >= first_unbounded_phase && phase <= last_unbounded_phase)) {
        return;
    }
    const match_ball b = ball(r);
    for (uint32_t side = 0; side < 2; side++) {
        const team_record t = r.at(::us::ram::team_records, side);
        for (uint32_t i = 0; i < bounded_figures; i++) {
            const match_figure f = team_figure(r, t, i);
            // The distance is taken from the position before clamping, and a figure nearer than 90
            // is flagged here, not moved.
            if (stoppage_counter(rdram) != 0 && controlled(r, f.addr()) && f.team() == b.conceding_team()) {
                const float d = r.call<float>(fn::get_distance_2d, static_cast<float>(b.restart_z()),
                                              static_cast<float>(b.restart_x()), f.pos_z().get(), f.pos_x().get());
                if (d < restart_clearance) {
                    f.flags_e8() |= too_close;
                }
            }
            f.pos_z() = std::clamp(f.pos_z().get(), -bound_z, bound_z);
            f.pos_x() = std::clamp(f.pos_x().get(), -bound_x, bound_x);
            // Bit 0x8000 of flags_c8 applies the goal frames whoever runs the figure, and it
            // outweighs the exemption that bit 0x400 of flags_c4 gives.
            if (((f.flags_c4() & free_of_goal_frames) == 0 && controlled(r, f.addr())) ||
                (f.flags_c8() & kept_out_of_goal_frames) != 0) {
                if (f.pos_z() > goal_line) {
                    r.call(fn::push_figure_out_of_rects, f.addr(), ram::goal_frame_rects_plus_z);
                }
                if (f.pos_z() < -goal_line) {
                    r.call(fn::push_figure_out_of_rects, f.addr(), ram::goal_frame_rects_minus_z);
                }
            }
            // Saved last, because the push reads the values of the previous pass. Stored earlier,
            // old and new positions would be equal and the push could not tell which side the
            // figure came from.
            f.rebuild_z() = f.pos_z().get();
            f.rebuild_x() = f.pos_x().get();
        }
    }
}

} // namespace

routine_table pitch_bounds_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(advance_player_hold_counter),
        US_ROUTINE(push_figure_out_of_rects),
        US_ROUTINE(keep_figures_in_bounds),
    };
    return {match_motion_section, table};
}

} // namespace us::match
