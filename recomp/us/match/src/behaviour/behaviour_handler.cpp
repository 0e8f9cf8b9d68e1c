// The behaviour handler: how fast a player runs to the target his behaviour routine chose and how
// close to it counts as arrived, by behaviour code.
#include "us_match/routines.hpp"

#include <cmath>

#include "behaviour_access.hpp"
#include "us_common/addresses/engine.hpp"

namespace us::match {
namespace {

using namespace behaviour;

// Code 37 uses this as a plain speed limit. Codes 36, 53 and 147 also pass it as the last ramp
// argument, so a change here affects more than the fastest runs.
constexpr float top = 2.28f;
constexpr uint16_t standing_action = 3;
// A code above this takes the default jog in run_figure_behaviour and does not reach the switch in
// run_code.
constexpr uint32_t last_code = 150;
constexpr uint32_t frozen_by_rotation = 0x100; // figure +0xC8
constexpr uint32_t walker_runs_slowly = 0x10;  // restart flags word 0x801A6D94

// What the code rows share: the figure, its team and the neighbours they call.
struct handler {
    // The methods are const yet change the game state: the views write through to the figure's
    // record, so a setter takes effect at once and a later one in the same row replaces it.
    const routine& r;
    match_figure f;
    team_record t;

    float full() const { return f.full_speed(); }
    float distance() const { return f.target_distance(); }
    void speed(float s) const { f.speed_limit() = s; }
    float speed() const { return f.speed_limit(); }
    void radius(float v) const { f.arrival_radius() = v; }
    // Hands the three numbers on unchanged and returns nothing. A row that needs the resulting
    // limit reads it back with speed().
    void ramp(float d, float v, float n) const { r.call(fn::ramp_run_speed, f.addr(), d, v, n); }
    void ramp_t(float d, float v, float n) const { r.call(fn::ramp_run_speed_by_tactic, f.addr(), d, v, n); }
    float cycle(float x) const { return r.call<float>(fn::get_player_cycle_fraction, f.addr(), x); }
    // 1.5 plus a cycle fraction, added in double and stored as a float.
    float cycle_above_1_5(float x) const { return static_cast<float>(1.5 + static_cast<double>(cycle(x))); }
    // A signed team adjustment picked by k. The rows add it to distances or radii in whole numbers
    // before converting to float.
    int32_t offset(uint32_t k) const { return r.call<int32_t>(fn::get_team_setting_offset, f.addr(), k); }
    bool standing() const { return r.call(fn::is_standing_or_still, f.addr()) == 1; }
    bool settled() const { return r.call(fn::is_ball_settled_for_team, f.addr()) == 1; }
    void call(fn_addr routine) const { r.call(routine, f.addr()); }
    void positioning(int32_t m, int32_t k) const { r.call(fn::set_positioning_run_speed, f.addr(), m, k); }
    bool skilled() const { return (r.view<team_player>(f.player()).skill_flags() & 0x1000) != 0; }
    uint32_t team_flags() const { return t.flags_ea4(); }
    // Looked up in the match state on each call, so two calls in one row follow any change of the
    // focus figure made between them.
    match_figure focus() const { return r.view<match_figure>(match_state(r).focus_figure()); }
    float focus_distance() const { return focus().target_distance(); }
    // True when the word at 0xAC of the ball record holds the address of this figure's own team.
    bool set_piece_team() const {
        const uint32_t record = ram::ball_pointer(r.rdram());
        return r.span<uint32_t>(record + 0xAC, 1)[0] == t.addr();
    }
    // Clearing the lowest bit lets one comparison accept both 380 and 381, while 379 becomes 378
    // and 382 stays 382.
    bool plays_animation_380() const { return (r.view<match_model>(f.model()).base_animation() & ~1u) == 380; }
    uint8_t phase() const { return play_phase(r); }
};

// Codes 1-6, 11, 28 and 149: a run by the team's threshold row, or the jog.
void threshold_run(const handler& h, uint32_t row, int32_t lowered_in, int32_t lowered_out) {
    // A result of 1 ends the row here: the radius is not widened and no run or jog speed is set
    // afterwards.
    if (h.r.call(fn::slow_down_by_team_chance, h.f.addr()) == 1) {
        return;
    }
    // This adds to the current arrival radius, so the base radius from run_figure_behaviour must
    // already be in place.
    h.call(fn::widen_arrival_radius_beyond_line);
    const bool in_possession = h.t.possession() != 0;
    int32_t threshold;
    int32_t lowered = 0;
    if (in_possession) {
        threshold = h.t.run_threshold_in(row);
        // In possession only positions with bit 0x80 get the lowered threshold. Out of possession
        // the reduction applies whatever the position.
        if ((position_of(h.r, h.f).flags() & 0x80) != 0) {
            lowered = lowered_in;
        }
    } else {
        threshold = h.t.run_threshold_out(row);
        lowered = lowered_out;
    }
    if (lowered != 0) {
        // The lower bound matters: 8 - 12 gives -4, and the 16-bit mask below would turn that into
        // 65532, a threshold the counter would hardly pass. Clamped to 0, it is passed as soon as
        // the counter reaches 1.
        threshold = h.r.call<int32_t>(engine::fn::clamp_int, threshold - lowered, 0, 127);
    }
    // The comparison is strict: with a threshold of 30 the figure still jogs at count 30 and runs
    // from 31.
    if (static_cast<int32_t>(threshold & 0xFFFF) < ram::play_counter(h.r.rdram())) {
        if (in_possession) {
            h.call(fn::set_attacking_run_speed);
        } else {
            h.positioning(0, 0);
            // Comes after the positioning speed so that the easing has the last word on the limit.
            h.call(fn::ease_run_speed_when_near);
        }
    } else {
        h.call(fn::set_default_jog_speed);
    }
}

// Body A: a walk unless the model plays animation 380 or 381.
void stroll(const handler& h) { h.speed(h.plays_animation_380() ? 0.2f : 0.5f + h.cycle(0.5f)); }

// Body B: waiting on the focus figure.
void wait_on_focus(const handler& h) {
    const bool open = (h.team_flags() & 0x100) == 0;
    // With bit 0x100 clear, a figure nearer to his target than the focus figure is to his own
    // stops: 20 against 35 gives speed 0. At 60 against 55 he strolls, and at 60 against 45 he
    // takes the ramp. With the bit set he takes the ramp at once.
    if (open && h.distance() < h.focus_distance()) {
        h.speed(0.0f);
    } else if (open && h.focus_distance() > 50.0f) {
        h.speed(0.7f + h.cycle(0.5f));
    } else {
        h.ramp(40.0f, h.cycle_above_1_5(0.78f), 1.0f);
    }
}

// Phase 5 is tested first, so its ramp wins even when the figure's 0x100 flag asks for a flat 3.0.
// The two ramps differ only in their last argument.
void sprint_in(const handler& h) {
    if (h.phase() == 5) {
        h.ramp(80.0f, 3.0f, 1.5f);
    } else if ((h.f.flags_f2() & 0x100) != 0) {
        h.speed(3.0f);
    } else {
        h.ramp(80.0f, 3.0f, 0.6f);
    }
}

// Body C.
void sprint_or_hold(const handler& h) {
    // Team bit 0x10 replaces the sprint with two fixed speeds, split at 10 units from the target;
    // exactly 10 counts as far.
    if ((h.team_flags() & 0x10) != 0) {
        h.speed(h.distance() < 10.0f ? 0.5f : 2.0f);
    } else {
        sprint_in(h);
    }
}

// Body D.
void follow_focus(const handler& h) {
    // Holds at 1.5 until the focus figure is within 30 units of his own target, then ramps with up
    // to 3.0 as the speed argument.
    if (h.focus_distance() > 30.0f) {
        h.speed(1.5f);
    } else {
        h.ramp(100.0f, 3.0f, 0.5f);
    }
}

void meet_or_wait(const handler& h) {
    // On a result of 1 the figure waits at walking pace; otherwise the called routine picks the
    // speed and nothing here limits it.
    if (h.r.call(fn::check_ball_timer_against_bearing, h.f.addr()) == 1) {
        h.speed(0.5f);
    } else {
        h.call(fn::set_run_speed_to_meet_ball);
    }
}

void code_21(const handler& h) {
    const match_ball b = ball(h.r);
    // The possessor if there is one, otherwise whoever touched the ball last.
    const uint32_t player = b.possessor() != 0 ? b.possessor().get() : b.last_touch().get();
    if (h.standing()) {
        h.radius(20.0f);
    }
    // The cover window is looked up in phase 0 alone. The early return skips the ramp but keeps
    // the radius of 20 set above for a standing figure.
    if (h.phase() == 0 && h.r.call(fn::is_in_cover_window, h.f.addr(), player) != 0) {
        h.speed(1.0f);
        return;
    }
    // With an offset of 4 the ramp distance is 20 when team bit 1 is set and 44 when it is clear.
    h.ramp_t(static_cast<float>(((h.team_flags() & 1) != 0 ? 16 : 40) + h.offset(3)), h.full(), 1.5f);
}

void code_23(const handler& h) {
    // The offset is subtracted here, unlike in most rows: an offset of 10 gives 15 for a figure
    // with the skill bit and 0 for one without.
    const int32_t k = (h.skilled() ? 25 : 10) - h.offset(5);
    const float dx = std::fabs(h.f.pos_x() - static_cast<float>(h.f.target_x()));
    const float dz = std::fabs(h.f.pos_z() - static_cast<float>(h.f.target_z()));
    // Compares the two axes of the remaining run. When it is mostly along z, or equal on both, the
    // positioning speed is used; a run mostly along x gets the ramp.
    if (dx <= dz) {
        h.positioning(0, k);
    } else {
        h.ramp(30.0f, h.full(), 1.0f);
    }
    if (h.standing()) {
        h.radius(20.0f);
    }
}

void code_25(const handler& h) {
    if (h.phase() != 0) {
        int32_t d = 80;
        // The offset is added to 80 only for a figure outside slot 0 and while no kicker is
        // recorded.
        if (h.f.slot() != 0 && ram::recorded_kicker(h.r.rdram()) == 0) {
            d += h.offset(2);
        }
        h.ramp_t(static_cast<float>(d), h.full(), h.phase() == 5 ? 1.0f : 0.0f);
        h.radius(7.0f);
        // Leaves before the height test below, so the radius of 7 stands outside phase 0.
        return;
    }
    if (ram::power_shooter(h.r.rdram()) == h.f.addr()) {
        h.speed(h.full());
    } else {
        h.call(fn::set_run_speed_for_ball_pursuit);
    }
    // A body size of 18 gives 15, so a meeting height of 16 tightens the radius to 5 while 15
    // leaves it as it was.
    if (h.f.body_size() - 3.0f < ram::meeting_step_height(h.r.rdram())) {
        h.radius(5.0f);
    }
}

void code_36(const handler& h) {
    h.radius(h.standing() ? 20.0f : 5.0f);
    if ((h.team_flags() & 1) != 0) {
        h.ramp_t(20.0f, h.full(), top);
        return;
    }
    const match_ball b = ball(h.r);
    // The reference point is the ball, or the possessor's own position when somebody has it.
    float px = b.pos_x();
    float pz = b.pos_z();
    if (b.possessor() != 0) {
        const match_figure p = h.r.view<match_figure>(b.possessor());
        px = p.pos_x();
        pz = p.pos_z();
    }
    // The routine takes z before x for both points. The result is how far the ball or its
    // possessor is from this figure's target.
    const float d = h.r.call<float>(fn::get_distance_2d, static_cast<float>(h.f.target_z()),
                                    static_cast<float>(h.f.target_x()), pz, px);
    // The slower limit needs both conditions: the figure is nearer to his target than the ball
    // side is, and his position classifies as 0. The classification is skipped when the first
    // fails.
    if (h.distance() < d &&
        h.r.call(fn::classify_point_against_other_side_rect, h.f.addr(), h.f.pos_z().get(), h.f.pos_x().get()) == 0) {
        h.ramp_t(40.0f, top, 0.5f);
    } else {
        h.ramp_t(40.0f, h.full(), top);
    }
}

void code_58(const handler& h) {
    float high = 3.0f;
    float low = 2.0f;
    if (h.f.ball_distance() <= 60.0f) {
        high = h.full();
        low = h.full() - 1.0f;
    }
    // In both cases low is high minus 1, and the constant is 1/12, so the two formulas meet at 12
    // units. With high 3.0 the speed is 3.0 at 12, 2.0 at 6 and 1.0 on the target, without a jump.
    const float d = h.distance();
    h.speed(d <= 12.0f ? low * d * bits_float(0x3DAAAAAB) + 1.0f : high);
}

void code_64(const handler& h) {
    // For this code record_step serves as an index into the scene figures, so it has to be a valid
    // index. Code 127 uses the same field as a countdown.
    const match_figure g = h.r.view<match_figure>(h.r.at(ram::scene_figures, h.f.record_step()));
    if (g.action_id() == 54) {
        h.ramp(40.0f, h.full(), 1.5f);
    } else {
        h.speed(0.0f);
    }
    // The bit is set once he is within 3 units and is not cleared here if he moves away again.
    if (h.distance() < 3.0f) {
        h.f.flags_126() |= 1;
    }
    // A figure already standing within 6 units gets a radius of 10, so he counts as arrived and
    // small target changes do not restart him.
    if (h.distance() < 6.0f && h.f.action_id() == standing_action) {
        h.radius(10.0f);
    }
}

void code_88(const handler& h) {
    switch (ram::restart_step(h.r.rdram())) {
    case 15:
        h.radius(15.0f);
        h.ramp(50.0f, h.full(), 1.0f);
        return;
    case 14:
        h.radius(90.0f);
        h.ramp(80.0f, h.full(), 1.5f);
        return;
    // Steps 13 and 1 change only the radius and fall out to the shared ramp at the end, whereas 15
    // and 14 return with ramps of their own.
    case 13:
        h.radius(20.0f);
        break;
    case 1:
        if ((h.team_flags() & 0x100) == 0) {
            h.radius(40.0f);
        }
        break;
    default:
        break;
    }
    h.ramp(40.0f, h.full(), 1.5f);
}

void code_115(const handler& h) {
    const match_figure g = h.r.view<match_figure>(h.t.designated_figure());
    // Until the team's designated figure is within 10 units of his target this one walks, keeping
    // the radius he came in with.
    if (g.target_distance() > 10.0f) {
        h.speed(0.5f);
        return;
    }
    h.radius(h.f.action_id() == standing_action ? 5.0f : 2.0f);
    if (h.focus().action_id() == 102) {
        h.speed(1.0f);
    } else {
        h.ramp(40.0f, top, 1.0f);
    }
}

void code_140(const handler& h) {
    h.radius(3.0f);
    // Distance is checked first: beyond 150 units he runs at full speed whatever the focus figure
    // is doing.
    if (h.distance() > 150.0f) {
        h.speed(h.full());
    } else if (h.focus().action_id() == 124) {
        h.ramp(40.0f, top, 1.0f);
    } else {
        h.speed(0.5f);
    }
}

// Each row starts from the radius and the speed of 1.5 that run_figure_behaviour has set. A row
// that sets only one of them relies on the other: code 78 sets radius 2 and runs at 1.5.
void run_code(const handler& h, uint32_t code) {
    const float full = h.full();
    switch (code) {
    case 1: case 2: case 149: threshold_run(h, 0, 12, 0); return;
    // Differs from the row above in its last argument: the threshold is lowered by 12 out of
    // possession as well.
    case 11: threshold_run(h, 0, 12, 12); return;
    case 3: case 4: case 28: threshold_run(h, 1, 12, 0); return;
    case 5: case 6: threshold_run(h, 2, 18, 0); return;
    case 7:
        h.positioning(1, 0);
        // The positioning speed stands if it already reaches full speed. Otherwise it becomes the
        // last ramp argument, read before the ramp replaces it.
        if (h.speed() < full) {
            h.ramp_t((ball(h.r).flags_b() & ball_on_path) != 0 ? 20.0f : 100.0f, full, h.speed());
        }
        return;
    case 8: case 35: h.positioning(0, 0); return;
    case 9: case 10: case 12: case 13: case 15: case 22: case 27: case 30: case 39: case 49: case 52: case 54:
    case 81: case 111: case 112: case 113: case 125: case 126: case 130: case 134:
        h.call(fn::set_default_jog_speed);
        return;
    case 14: case 16: case 18: case 19: case 46:
        h.call(fn::set_attacking_run_speed);
        h.call(fn::mark_player_in_rotation);
        return;
    case 17:
        // Order matters: the rating sets the speed and the tactic then adjusts it.
        h.call(fn::set_run_speed_by_rating);
        h.call(fn::adjust_run_speed_for_tactic);
        h.call(fn::mark_player_in_rotation);
        return;
    case 20:
        // An offset of 5 gives a radius of 20.
        h.radius(static_cast<float>(h.offset(5) + 15));
        h.positioning(2, 0);
        return;
    case 21: code_21(h); return;
    case 23: code_23(h); return;
    case 24: case 38:
        h.radius(5.0f);
        h.call(fn::set_run_speed_to_meet_ball);
        return;
    case 25: case 60: case 133: code_25(h); return;
    case 26: case 55:
        // With the skill bit and an offset of 3 the distance is 18 for code 26 and 23 for code 55.
        h.ramp_t(static_cast<float>((h.skilled() ? 20 : 38) + h.offset(4) - (code == 26 ? 5 : 0)), full, 1.5f);
        return;
    case 29: h.ramp(60.0f, top, h.settled() ? 0.5f : 0.2f); return;
    case 31: case 40: case 41: sprint_or_hold(h); return;
    case 32:
        if (h.t.level() < 2) {
            meet_or_wait(h);
        } else {
            h.call(fn::set_run_speed_to_meet_ball);
        }
        return;
    case 33:
        h.radius(2.0f);
        sprint_or_hold(h);
        return;
    case 34:
        h.ramp(30.0f, 1.8f, 0.5f);
        // Placed after the ramp to override it: beyond 60 units the figure runs at full speed.
        if (h.distance() > 60.0f) {
            h.speed(full);
        }
        h.radius(3.0f);
        return;
    case 36: code_36(h); return;
    case 37:
        h.radius(2.0f);
        h.speed(top);
        return;
    case 42: case 50: case 62: case 148: h.call(fn::set_run_speed_to_meet_ball); return;
    case 43: meet_or_wait(h); return;
    case 44: h.call(fn::set_receiver_run_speed); return;
    // The speed grows with the target's distance from z = 0: 0.5 at 0, 1.5 at 10, and held at 2.28
    // from 18 on.
    case 45: h.speed(std::min(static_cast<float>(std::abs(int32_t{h.f.target_z()})) * 0.1f + 0.5f, top)); return;
    case 47:
        h.ramp_t(100.0f, full, 1.5f);
        h.radius(h.standing() ? 20.0f : 9.5f);
        return;
    case 48:
        h.positioning(0, -10);
        // Same pattern as code 7, but with a fixed distance of 100 and the plain ramp.
        if (h.speed() < full) {
            h.ramp(100.0f, full, h.speed());
        }
        h.radius(h.standing() ? 30.0f : 14.5f);
        return;
    case 51:
        h.radius(static_cast<float>(7 - static_cast<int32_t>(h.t.level())));
        h.ramp_t(static_cast<float>(50 + h.offset(2)), full, 2.0f);
        return;
    case 53: h.ramp(30.0f, 3.0f, top); return;
    case 56: h.ramp_t((h.team_flags() & 1) != 0 ? 16.0f : 25.0f, full, 1.5f); return;
    case 57:
        h.speed(3.0f);
        h.call(fn::adjust_run_speed_for_tactic);
        return;
    case 58: case 59: code_58(h); return;
    case 61: h.ramp_t(60.0f, top, 1.0f); return;
    case 63: case 85: wait_on_focus(h); return;
    case 64: code_64(h); return;
    case 65:
        h.radius(0.0f);
        // The argument is given by its bits because it is not the float nearest to 0.2; writing
        // 0.2f would change the result slightly.
        h.ramp(40.0f, top, 1.0f + h.cycle(bits_float(0x3E4CCCD0)));
        return;
    case 66: case 91:
        // At restart step 12 the figure stands still; at other steps he waits on the focus figure.
        if (ram::restart_step(h.r.rdram()) == 12) {
            h.speed(0.0f);
        } else {
            wait_on_focus(h);
        }
        return;
    case 67:
        if (h.f.ball_distance() < 10.0f) {
            h.radius(7.0f);
        }
        if (h.set_piece_team()) {
            h.ramp(80.0f, top, 0.5f);
        } else {
            h.ramp(40.0f, full, 1.5f);
        }
        return;
    case 68:
        h.radius(7.0f);
        if (h.set_piece_team()) {
            h.speed(0.4f);
        } else {
            h.ramp(100.0f, 3.0f, 1.5f);
        }
        return;
    case 69:
        h.radius(10.0f);
        h.ramp(40.0f, full, 1.5f);
        return;
    case 70: h.speed(0.5f); return;
    case 71: case 72: case 73:
        if (h.plays_animation_380()) {
            h.speed(0.3f);
            return;
        }
        h.speed(0.3f + h.cycle(0.4f));
        // Compares the whole value, so 0x80 together with another bit does not match. It has to
        // follow the cycle speed, which it replaces.
        if (h.f.flags_c0() == 0x80) {
            h.speed(0.3f);
        }
        return;
    case 74: stroll(h); return;
    case 75: h.ramp(40.0f, h.cycle_above_1_5(0.78f), 1.0f); return;
    case 76:
        if (h.f.pos_x() < 351.0f) {
            h.ramp(50.0f, 3.0f, 1.0f);
        } else {
            stroll(h);
        }
        return;
    case 77: sprint_in(h); return;
    case 78: h.radius(2.0f); return;
    case 79:
        h.radius(15.0f);
        h.ramp(50.0f, 1.5f, 0.5f);
        return;
    case 80: h.radius(8.0f); return;
    case 82: h.ramp(80.0f, 3.0f, 1.5f); return;
    case 83:
        // The same choice as sprint_in without the phase 5 case.
        if ((h.f.flags_f2() & 0x100) != 0) {
            h.speed(3.0f);
        } else {
            h.ramp(80.0f, 3.0f, 0.6f);
        }
        return;
    case 84: h.ramp(80.0f, 3.0f, 0.6f); return;
    case 86: h.ramp(50.0f, 1.7f + h.cycle(bits_float(0x3F147AE0)), 0.5f); return;
    case 87:
        h.ramp(50.0f, 3.0f, 0.6f);
        h.radius(7.0f);
        return;
    case 88: code_88(h); return;
    case 89: h.radius(7.0f); return;
    case 90:
        if (h.set_piece_team()) {
            h.speed(0.3f + h.cycle(bits_float(0x3E4CCCD0)));
        } else {
            h.ramp(40.0f, 1.5f + h.cycle(0.5f), 1.0f);
        }
        return;
    case 92:
        // The wide radius needs both celebration 7 and a clear team bit; otherwise the base radius
        // stays.
        if (h.f.celebration() == 7 && (h.team_flags() & 0x100) == 0) {
            h.radius(60.0f);
        }
        h.ramp(30.0f, top, 1.5f);
        return;
    case 93:
        // Without the team bit the radius is negative: the figure never arrives.
        h.radius((h.team_flags() & 0x100) != 0 ? 10.0f : -1.0f);
        if (h.focus_distance() > 50.0f) {
            h.speed(1.4f);
        } else {
            h.ramp(40.0f, 2.3f, 1.4f);
        }
        return;
    case 94: case 101: h.ramp(50.0f, 3.0f, 1.0f); return;
    case 95: h.ramp(30.0f, 3.0f, 0.5f); return;
    case 96: case 123: h.ramp(20.0f, 3.0f, 1.0f); return;
    case 97: h.ramp(20.0f, 0.9f, 0.5f); return;
    case 98: case 107: case 108:
        h.radius(1.0f);
        h.ramp(80.0f, 3.0f, 0.5f);
        return;
    case 99:
        h.radius(1.5f);
        h.speed(0.5f);
        return;
    case 100: case 131: case 132:
        h.radius(3.0f);
        h.ramp(10.0f, full, 1.0f);
        return;
    case 102: h.radius(0.5f); return;
    case 103: case 128: case 129:
        h.speed(full);
        h.radius(0.5f);
        return;
    case 104:
        h.radius(3.0f);
        h.speed(1.25f);
        return;
    case 105:
        h.radius(3.0f);
        h.speed(0.75f);
        return;
    case 106: h.radius(4.0f); return;
    case 109: case 116: follow_focus(h); return;
    case 110: h.ramp(100.0f, 1.2f, 0.5f); return;
    case 114:
        h.radius(1.0f);
        follow_focus(h);
        return;
    case 115: code_115(h); return;
    case 117: case 118: case 119: case 120: case 121: case 122: case 139:
        h.radius(5.0f);
        h.ramp(40.0f, full, 1.5f);
        return;
    case 124:
        h.radius(20.0f);
        h.ramp(50.0f, 1.7f + h.cycle(bits_float(0x3F147AE0)), 0.5f);
        return;
    case 127:
        // Here record_step counts down: a value of 3 gives three calls at 0.5, leaving 2, 1 and 0,
        // and the ramp takes over on the fourth. Testing before decrementing keeps it from passing
        // zero.
        if (h.f.record_step() != 0) {
            --h.f.record_step();
            h.speed(0.5f);
        } else {
            h.ramp(20.0f, 1.5f, 0.5f);
        }
        return;
    case 135:
        h.radius(3.0f);
        h.ramp(40.0f, full, 1.5f);
        return;
    case 136:
        h.radius(h.f.celebration() == 45 ? 90.0f : 40.0f);
        h.speed(full);
        return;
    case 137:
        h.radius(40.0f);
        h.ramp(80.0f, full, 0.5f);
        return;
    case 138:
        h.radius(40.0f);
        h.speed(h.distance() > 70.0f ? full : 1.2f);
        // With a chance of 150 the remainders 151 to 199 give top, 49 values out of 200, and the
        // rest full speed. From 199 upwards the chance rules out top.
        return;
    case 140: code_140(h); return;
    case 141:
        h.radius(2.0f);
        h.speed(1.5f);
        return;
    case 142:
        h.radius(10.0f);
        h.ramp(40.0f, full, 0.5f);
        return;
    case 143:
        h.radius(57.0f);
        h.ramp(40.0f, full, 0.5f);
        return;
    case 144:
        h.radius(7.0f);
        h.ramp(40.0f, 1.5f, 1.0f);
        return;
    case 145: h.ramp(50.0f, 0.65f + h.cycle(bits_float(0x3D4CCCD0)), 0.5f); return;
    case 146: h.speed(h.t.timing_bits() % 200u > h.t.chance() ? top : full); return;
    case 147: h.ramp(30.0f, full, top); return;
    case 150: h.speed(h.f.look_state() < 7 ? 1.6f : 0.4f); return;
    default: h.call(fn::set_default_jog_speed); return;
    }
}

void run_figure_behaviour(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_figure_behaviour);
    const match_figure f = r.arg<match_figure>();
    const handler h{r, f, team_of(r, f)};
    const bool designated = h.t.designated_figure() == f.addr();
    const uint32_t code = f.behaviour();
    // Set before the early returns below, so the radius is refreshed even for a figure whose speed
    // is left alone.
    h.radius(4.5f);
    // A standing figure counts as arrived out to 10 units, or 5 for codes 26 and 55, while a
    // moving one must come within 4.5. The gap keeps him from setting off again over small target
    // moves. The designated figure is exempt.
    if (h.phase() == 0 && !designated && h.standing()) {
        h.radius(code == 26 || code == 55 ? 5.0f : 10.0f);
    }
    // Leaves the speed limit and both saved copies as they were; only the radius has changed.
    if ((f.flags_c8() & frozen_by_rotation) != 0 && h.phase() == 0 && !designated) {
        return;
    }
    const restart_state rs = match_state(r);
    // The offender walks whatever his code says. The return also skips the saved copies, so they
    // keep the values of the last full pass.
    if ((rs.match_flags_a() & walker_runs_slowly) != 0 && rs.offender() == f.addr()) {
        h.speed(0.5f);
        return;
    }
    // The starting limit for rows that set only a radius. It also clears the previous pass's limit
    // before a row reads it back.
    h.speed(1.5f);
    if (code == 0 || code > last_code) {
        h.call(fn::set_default_jog_speed);
    } else {
        run_code(h, code);
    }
    // Copied last, so that the saved pair holds what the row finally chose.
    f.saved_speed_limit() = f.speed_limit().get();
    f.saved_arrival_radius() = f.arrival_radius().get();
}

void is_standing_or_still(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_standing_or_still);
    const match_figure f = r.arg<match_figure>();
    // Still means the standing action, behaviour 0, or a speed that vanishes when scaled and
    // truncated: 0.00009 gives 0 and counts as still, 0.0002 gives 2 and does not.
    const bool still = f.action_id() == standing_action || trunc_w(f.speed() * 10000.0f) == 0 || f.behaviour() == 0;
    r.ret(still ? 1u : 0u);
}

void widen_arrival_radius_beyond_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::widen_arrival_radius_beyond_line);
    const match_figure f = r.arg<match_figure>();
    const handler h{r, f, team_of(r, f)};
    const int32_t p = trunc_w(forward_position(r, f));
    // Computed from the radius before any change: an offset of 3 and a radius of 4.5 give 3 + 4.5
    // + 10 + 4.5 = 22.
    const int32_t c = trunc_w(static_cast<float>(h.offset(3)) + f.arrival_radius() + 10.0f + 4.5f);
    // Twice the difference between two rating-scaled values, used as a margin around the line.
    const int32_t d = 2 * (r.call<int32_t>(fn::scale_value_by_rating_30, f.addr()) -
                           r.call<int32_t>(fn::scale_value_by_rating_2f, f.addr()));
    // The line of side 0's team, whichever side the figure plays on.
    const int32_t line = r.at(ram::team_records, 0).ball_forward_z();
    // With p 200, d 10 and the line at 205, both tests widen: 210 is beyond 205 in possession, and
    // 205 is beyond 190 out of it.
    const bool widen = h.t.possession() != 0 ? p + d > line : line > p - d;
    if (widen) {
        h.radius(static_cast<float>(c));
    }
    // The counterpart of the phase 0 rule in run_figure_behaviour: outside phase 0 a standing
    // figure gets at least 10, and a larger radius is kept.
    if (h.phase() != 0 && h.standing() && f.arrival_radius() < 10.0f) {
        h.radius(10.0f);
    }
}

void set_default_jog_speed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_default_jog_speed);
    const match_figure f = r.arg<match_figure>();
    // The bits lie just below the float nearest to 0.6, so a decimal literal would not give the
    // same number.
    const float far = 1.2f + r.call<float>(fn::get_player_cycle_fraction, f.addr(), bits_float(0x3F199998));
    r.call(fn::ramp_run_speed_by_tactic, f.addr(), 30.0f, far, 0.5f);
}

} // namespace

routine_table behaviour_handler_routines() {
    // The routines have internal linkage, so other files reach them through this table; a new one
    // must be listed here. Static storage keeps the entries alive after the function returns.
    static constexpr routine_entry table[] = {
        US_ROUTINE(run_figure_behaviour),
        US_ROUTINE(widen_arrival_radius_beyond_line),
        US_ROUTINE(is_standing_or_still),
        US_ROUTINE(set_default_jog_speed),
    };
    return {match_player_section, table};
}

} // namespace us::match
