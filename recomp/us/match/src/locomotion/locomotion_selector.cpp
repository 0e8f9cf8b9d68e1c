// The per-frame locomotion animation of a running or dribbling figure: its speed class, the
// heading sector of a high ball, the turn it needs, and the choice keyed on the animation that
// plays now, started so that the stride goes on where the old one stopped.
#include <cmath>

#include "locomotion_access.hpp"
#include "../ball/ball_access.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace locomotion;

constexpr uint8_t sprint_class = 3;
constexpr uint16_t sprint_bit = 0x80; // +0xE6
constexpr float class_per_speed = 1.2f;
constexpr uint8_t creeping_behaviour = 65;
constexpr float heading_sector_ball_distance = 350.0f;
constexpr float heading_sector_ball_height = 20.0f;
constexpr uint8_t last_turn_scene = 8;
constexpr uint16_t last_outfield_slot = 10;
constexpr uint16_t turn_request = 0x200;     // +0xEA
constexpr uint32_t turns_suspended = 0x8;    // match-state flags
constexpr uint8_t celebration_walk = 42;     // +0x132
constexpr float celebration_walk_distance = 60.0f;
constexpr float touchline_x = 250.0f;
constexpr float turn_point_z_limit = 350.0f;
constexpr uint32_t contact_held_status = 18;
constexpr uint32_t contact_flag = 0x2000;    // +0xC4
constexpr uint16_t frozen_bit = 0x10;        // +0xE8
constexpr uint32_t mirror_bit = 0x10;
constexpr uint32_t base_walk_steps = 256;
constexpr uint32_t animation_step_bytes = 8;
constexpr uint32_t animation_header_bytes = 16;
constexpr uint32_t buffer_pairs = 10;
constexpr uint32_t last_base_id = 0xFFFF;
// Slots 0 to 10 may carry the stride over into a new animation; from slot 11 on every change is a
// plain start.
constexpr uint16_t first_non_phase_slot = 11;

// Class 3 is reached only through the sprint bit; speed alone gives 0, 1, 2, or 4 and above.
// Everything the selector chooses later depends on this number, so it is asked for first.
void get_speed_class(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_speed_class);
    const match_figure f = r.arg<match_figure>();
    if ((f.control_flags() & sprint_bit) != 0) {
        r.ret(uint32_t{sprint_class});
        return;
    }
    int32_t n = trunc_w(f.speed() * class_per_speed);
    // A raw 3 would read as a sprint the figure has not asked for, so it drops to 2: speed 2.6
    // gives 3.12, cut to 3, returned as 2. A raw 4 or more passes unchanged, which is why table
    // lookups go through class_entry.
    if (n == 3) {
        // A figure with a speed too low for class 1, say 0.5 (0.6, cut to 0), still counts as
        // moving when its screen distance exceeds 1 or its behaviour is 65; otherwise it would be
        // treated as standing.
        n = 2;
    } else if (n == 0 && (f.screen_distance() > 1.0f || f.behaviour() == creeping_behaviour)) {
        n = 1;
    }
    r.ret(n);
}

// The gait bit counts only below the sprint class; at class 3 or above the answer is 0 even with
// the bit set.
void check_gait_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_gait_flag);
    const auto [f, c] = r.args<match_figure, uint32_t>();
    r.ret(c < sprint_class && (f.flags_f2() & gait_bit) != 0 ? 1u : 0u);
}

// Returns 0 for "no sector", which standard_choice reads as a step that does not apply. Otherwise
// sector 1 is shared by both sides, 2 to 5 belong to a non-negative angle and 6 to 9 to a negative
// one.
void get_heading_sector(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_heading_sector);
    const auto [f, c] = r.args<match_figure, uint32_t>();
    // All of these must hold before a sector is given: class 1 or 2, no action record, the ball
    // within 350 and at height 20 or more, no goal scene, and a facing close to the heading. The
    // last limit is compared in double precision, so the difference is widened first.
    if ((c != 1 && c != 2) || (f.flags_c4() & action_record_set) != 0 || f.ball_distance() > heading_sector_ball_distance ||
        ball(r).pos_y() < heading_sector_ball_height || play_phase(r) == goal_scene ||
        static_cast<double>(abs_difference(r, f.facing(), f.heading())) > ram::heading_sector_facing_limit(rdram)) {
        r.ret(0);
        return;
    }
    // The bearing is reversed by pi before the comparison, so a ball straight along the heading
    // gives a magnitude near pi and one straight behind gives a value near 0.
    const float d = wrapped_difference(r, f.heading(), f.ball_bearing() + pi_f);
    const int32_t s = d < 0.0f ? 4 : 0;
    const float m = std::fabs(d);
    int32_t sector;
    // The bounds are strict and tested from the widest down. For d = -2.0 the offset is 4 and the
    // magnitude 2.0 lies above 1.963 but below 2.749, giving sector 8; d = 1.0 gives sector 2.
    if (m > seven_eighths_pi) {
        // With the ball nearly straight ahead, class 1 needs no special animation and gets 0,
        // while class 2 gets 5 or 9 by side.
        sector = c == 1 ? 0 : s + 5;
    } else if (m > five_eighths_pi) {
        sector = s + 4;
    } else if (m > three_eighths_pi) {
        sector = s + 3;
    } else if (m > eighth_pi) {
        sector = s + 2;
    } else {
        sector = 1;
    }
    r.ret(sector);
}

// Returns 0 for no turn, 1 for a stop and 2 for a side turn, and writes an angle through the
// caller's pointer. The angle matters even with kind 0: running_group hands it to the
// alternating-turn chooser.
void classify_turn_need(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::classify_turn_need);
    const auto [f, c, out] = r.args<match_figure, uint32_t, uint32_t>();
    const mem_ref<float> angle = r.span<float>(out, 1)[0];
    // Written before any early return, so the caller reads 0 instead of whatever was in its stack
    // slot.
    angle = 0.0f;
    const uint8_t scene = play_phase(r);
    // In the goal scene a figure with celebration 42, within 60 of its target and at class 0 or 1,
    // is told to stop. This comes before the next test, which would answer 0 for scene 10.
    if (scene == goal_scene && f.celebration() == celebration_walk && f.target_distance() < celebration_walk_distance &&
        c < 2) {
        r.ret(1);
        return;
    }
    // An action record normally rules a turn out, but the turn request bit 0x200 overrides that.
    // It does not override the scene, slot or suspension tests.
    if (scene > last_turn_scene || f.slot() > last_outfield_slot ||
        ((f.request_flags() & turn_request) == 0 && (f.flags_c4() & action_record_set) != 0) ||
        (match_state(r).match_flags_a() & turns_suspended) != 0) {
        r.ret(0);
        return;
    }
    float a = wrapped_difference(r, f.ball_bearing(), f.target_angle());
    angle = a;
    float m = std::fabs(a);
    // A slow figure whose target lies within 45 degrees of the ball's bearing gets kind 1. Class 0
    // ends here or at the next test, so only classes 1 and 2 can get a side turn.
    if (c < 2 && m < quarter_pi) {
        r.ret(1);
        return;
    }
    if (c != 1 && c != 2) {
        r.ret(0);
        return;
    }
    if (is_possessor(r, f)) {
        // A possessor is turned only outside its own half and more than 250 from the x centre
        // line; elsewhere it gets 0, with the first angle left in the output.
        if (r.call(fn::is_in_own_half, f.addr()) != 0 || std::fabs(f.pos_x()) <= touchline_x) {
            r.ret(0);
            return;
        }
        // The possessor turns towards the middle of the pitch at its own depth.
        const float z = std::fmin(std::fmax(f.pos_z(), -turn_point_z_limit), turn_point_z_limit);
        // This replaces the angle already stored, so kind and angle describe the same turn. Here
        // the difference runs from the target angle to the point, while the first one ran from the
        // ball's bearing to the target angle.
        a = wrapped_difference(r, f.target_angle(), angle_to_point(r, f, z, 0.0f));
        angle = a;
        m = std::fabs(a);
    }
    // Only a roughly sideways angle, strictly between 67.5 and 112.5 degrees, earns a side turn:
    // 1.5 radians gives 2, while 1.0 and 2.0 both give 0.
    r.ret(m > three_eighths_pi && m < five_eighths_pi ? 2 : 0);
}

// Answers 0 only when the model's status is 18 and the figure's contact flag is clear; any other
// combination counts as held. Animation 218 makes no choice while the answer is 1.
void is_contact_animation_held(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_contact_animation_held);
    const match_figure f = r.arg<match_figure>();
    const bool released = model_of(r, f).status() == contact_held_status && (f.flags_c4() & contact_flag) == 0;
    r.ret(released ? 0 : 1);
}

// Families of animations whose strides line up: a change within a family keeps the phase.
uint32_t locomotion_family(uint16_t id, bool flag) {
    if (id == 33 || (id >= 35 && id <= 38) || id == 44 || (id >= 369 && id <= 373) || id == 491 || id == 492 ||
        (id >= 644 && id <= 653)) {
        return 1;
    }
    if (id >= 635 && id <= 637) {
        return 2;
    }
    // These ids belong to family 1 only when the flag is set. The starter sets it for the old
    // animation and clears it for the new one, so a change from 27 to 35 keeps the phase and one
    // from 35 to 27 starts afresh.
    if (id == 27 || id == 47 || id == 48 || id == 50 || (id >= 374 && id <= 376)) {
        return flag ? 1 : 0;
    }
    return 0;
}

void get_locomotion_family(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_locomotion_family);
    const auto [id, flag] = r.args<uint16_t, uint32_t>();
    r.ret(locomotion_family(id, flag != 0));
}

// The base animation of an animation's entry: the first word of 0xFFFF or less, 8 bytes apart.
uint32_t base_animation_of(const routine& r, uint16_t id, uint32_t entry) {
    // The walk begins at the entry itself, so its first word may already be the base. The bound
    // turns a table without such a word into a fatal message instead of an endless read.
    for (uint32_t k = 0; k < base_walk_steps; k++) {
        const uint32_t w = r.span<uint32_t>(entry + k * animation_step_bytes, 1)[0];
        if (w <= last_base_id) {
            return w;
        }
    }
    r.fatal("animation %u: no base animation within %u steps of its entry 0x%08X\n", id, base_walk_steps, entry);
}

// The start frame of the new cycle that continues the old stride.
int32_t continued_frame(const routine& r, const match_figure& f, const match_model& m, uint32_t base) {
    const int32_t length = r.at(ram::cycle_lengths, base);
    const int32_t old_length = r.at(ram::cycle_lengths, m.base_animation());
    if (old_length == 0) {
        // An old cycle of no length gives no phase to continue: the new one starts at its start.
        return 0;
    }
    // The cycle wraps two frames short of its length. With a new length of 40, an old one of 30
    // and current frame 13, (13 + 2) * 40 / 30 gives 20, below the wrap of 38, so the new cycle
    // starts at 20. From frame 29 the result is 41, which wraps to 3.
    const int32_t wrap = length - 2;
    // The product wraps as the console's multiply does.
    const uint32_t scaled = (static_cast<uint32_t>(trunc_w(m.current_frame().get())) + 2u) * static_cast<uint32_t>(length);
    int32_t w = r.div(static_cast<int32_t>(scaled), old_length);
    if (w >= wrap) {
        w -= wrap;
    }
    // When bit 0x10 differs between the figure's copy and the model, the mirroring changes with
    // the animation. In the example above 20 becomes 40, and the second wrap takes it to 2.
    if ((f.model_flags_copy() & mirror_bit) != (m.flags() & mirror_bit)) {
        // The other foot leads: half a cycle on.
        w += r.div(length, 2);
        if (w >= wrap) {
            w -= wrap;
        }
    }
    return w;
}

// Starts the chosen animation, either plainly or in phase with the old one. The in-phase start
// patches a per-figure copy of the animation's data and starts the held animation in place of the
// id itself.
void start_locomotion_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_locomotion_animation);
    const auto [f, id] = r.args<match_figure, uint16_t>();
    const uint32_t old_family = r.call(fn::get_locomotion_family, uint32_t{f.animation()}, 1u);
    const uint32_t new_family = r.call(fn::get_locomotion_family, uint32_t{id}, 0u);
    // Two animations outside every family both give 0, so equality alone is not enough; the last
    // test keeps such a pair from being treated as matching strides.
    if (f.slot() >= first_non_phase_slot || old_family != new_family || old_family == 0) {
        start_animation(r, f, id);
        return;
    }
    const uint32_t entry = r.at(ram::animation_table, id);
    const uint32_t base = base_animation_of(r, id, entry);
    const match_model m = model_of(r, f);
    const int32_t w = continued_frame(r, f, m, base);
    const uint32_t buffer = f.animation_buffer();
    // The copy must come before the two writes below, which replace the first pair in the buffer;
    // the table's own data stays unchanged for other figures.
    r.call(fn::copy_word_pairs, entry + animation_header_bytes, buffer, buffer_pairs);
    const mem_span<uint32_t> head = r.span<uint32_t>(buffer, 2);
    head[0] = base;
    // The start frame goes in the upper 16 bits: frame 20 is stored as 0x00140000.
    head[1] = static_cast<uint32_t>(w) << 16;
    start_animation(r, f, f.held_animation());
    // Written after the start, so that the figure records the chosen id and not the held one. The
    // selector branches on this field in the next frame.
    f.animation() = id;
}

// One frame's choice: what the routine measured, and the animation it picked.
struct choice {
    const routine& r;
    match_figure f;
    uint32_t c;
    // For both sectors 0 means none, and the sector steps then do not apply.
    int32_t facing_sector;
    int32_t heading_sector;
    bool gait;
    uint32_t turn;
    float turn_angle;
    // The signed angle from the target angle to the facing; the next field is its magnitude, which
    // the selector also returns to its caller.
    float d;
    float a;
    // Left at no_animation, this means that the playing animation simply goes on; only another
    // value leads to a start.
    uint16_t chosen = no_animation;
};

// The steps of the standard choice, each taken when its condition holds.
enum step : unsigned {
    // The bits say which steps a group allows, not their order. The order is fixed in
    // standard_choice, so combining them differently does not change which one wins.
    gait_step = 1,          // (i)
    heading_step = 2,       // (ii)
    facing_step = 4,        // (iii)
    stop_step = 8,          // (iv)
    side_turn_step = 16,    // (v)
    run_step = 32,          // (vi)
};
constexpr unsigned sector_steps = gait_step | heading_step | facing_step;
constexpr unsigned standard_steps = sector_steps | stop_step | side_turn_step | run_step;
constexpr unsigned after_gait_steps = standard_steps & ~gait_step;

// The chooser's result is narrowed to 16 bits so that it can be compared with no_animation.
uint16_t pick(const choice& s, recomp::fn_addr chooser) {
    return static_cast<uint16_t>(s.r.call(chooser, s.f.addr(), s.c));
}
uint16_t pick_run(const choice& s) { return pick(s, fn::choose_run_animation); }
uint16_t pick_heading(const choice& s) {
    return static_cast<uint16_t>(
        s.r.call(fn::choose_heading_sector_animation, s.f.addr(), static_cast<uint32_t>(s.heading_sector), s.c));
}
uint16_t pick_facing(const choice& s) {
    return static_cast<uint16_t>(
        s.r.call(fn::choose_facing_sector_animation, s.f.addr(), static_cast<uint32_t>(s.facing_sector)));
}
uint16_t pick_side_turn(const choice& s) {
    return static_cast<uint16_t>(s.r.call(fn::choose_side_turn_animation, s.f.addr(), s.c, s.turn_angle));
}
uint16_t pick_running_turn(const choice& s) {
    return static_cast<uint16_t>(s.r.call(fn::choose_turn_animation, s.f.addr(), s.c, s.d));
}
// Compares with the class stored at the last frame that reached a decision. Frames stopped by the
// hold test do not update it, so a class change during a hold is still noticed afterwards.
bool class_unchanged(const choice& s) { return s.f.gait_class() == s.c; }

// The standard choice over the given steps; true when one of them applied (its chooser's result,
// none included, is the choice). With `stop_unless_same_class` the stop step applies but chooses
// nothing when the class is the one of the last decision.
bool standard_choice(choice& s, unsigned steps, bool stop_unless_same_class = false) {
    // The first step that applies ends the search. With no gait, no heading sector, facing sector
    // 3 and turn 1, the facing chooser decides and the stop is never looked at.
    if ((steps & gait_step) != 0 && s.gait) {
        s.chosen = static_cast<uint16_t>(s.r.call(fn::choose_gait_animation, s.f.addr()));
        return true;
    }
    if ((steps & heading_step) != 0 && s.heading_sector != 0) {
        s.chosen = pick_heading(s);
        return true;
    }
    if ((steps & facing_step) != 0 && s.facing_sector != 0) {
        s.chosen = pick_facing(s);
        return true;
    }
    if ((steps & stop_step) != 0 && s.turn == 1) {
        // An unchanged class still ends the search here: the result is true with nothing chosen,
        // so a figure that is already standing neither restarts its stop nor falls through to the
        // run.
        if (!(stop_unless_same_class && class_unchanged(s))) {
            s.chosen = pick(s, fn::choose_stop_animation);
        }
        return true;
    }
    if ((steps & side_turn_step) != 0 && s.turn == 2) {
        s.chosen = pick_side_turn(s);
        return true;
    }
    // This step has no condition, so a mask containing it always makes the function return true.
    if ((steps & run_step) != 0) {
        s.chosen = pick_run(s);
        return true;
    }
    return false;
}

// Control flag 0x4 keeps the figure out of the list; otherwise the record is appended on every
// frame that asks for it.
void register_contact_window(const choice& s, uint32_t record) {
    if ((s.f.control_flags() & 0x4) == 0) {
        s.r.call(fn::append_player_list_record, s.f.addr(), record, 0.0f);
    }
}

// A trap or step animation: the run once it has ended, else the contact window while its frame
// lies in (after, before).
void trap_group(choice& s, float after, float before, uint32_t record) {
    const match_model m = model_of(s.r, s.f);
    // The end test comes first, so an animation that has finished is replaced by the run and
    // registers no more contact.
    if (m.status() == 1) {
        s.chosen = pick_run(s);
        return;
    }
    const float frame = m.current_frame();
    // Both ends are excluded: for animation 5, with limits 10 and 20, frame 10 does not register
    // and frame 11 does. Callers pass minus infinity when the window is open from the first frame.
    if (frame > after && frame < before) {
        register_contact_window(s, record);
    }
}

void prepare_one_touch_reception(const choice& s) {
    const match_figure f = s.f;
    f.touch_countdown() = static_cast<uint16_t>(ram::reception_step(s.r.rdram()));
    f.look_state() = 0;
    model_of(s.r, f).flags() &= ~0x80000u;
    f.look_counter() = 0;
    // A difference of exactly 0 counts as the mirrored side.
    mirror_when(s.r, f, wrapped_difference(s.r, f.facing(), f.ball_bearing()) >= 0.0f);
    f.gait_class() = static_cast<uint8_t>(s.c);
}

// The meeting tests of a running figure; true when they decided the frame (a trap, a reception,
// a sidestep, or the wide trap's refusal).
bool meet_the_ball(choice& s) {
    const routine& r = s.r;
    const match_figure f = s.f;
    const match_ball b = ball(r);
    // The ball is met only with no request timer running, in play phase 0 and by a figure whose
    // active value is 1. Returning false lets running_group go on to its ordinary choice.
    if (f.request_timer() != 0 || play_phase(r) != 0 || f.active() != 1) {
        return false;
    }
    if (r.call(fn::check_player_control_state, f.addr()) != 0 && b.holder() == 0 && ram::restart_phase(r.rdram()) != 1) {
        // A sidestep needs ball state 3, or a ball that has bounced and whose path entry 4 is
        // below height 12.
        const bool sidestep_possible = b.state() == 3 || (ball_flight::ball_ram::bounce_counter(r.rdram()) != 0 &&
                                                          r.at(ram::ball_path_table, 4).height() < 12.0f);
        if (sidestep_possible) {
            const uint32_t side = r.call(fn::find_sidestep_to_ball, f.addr());
            if (side != 0) {
                // Side 2 plays animation 265 mirrored and any other non-zero side plays it plain.
                mirror_when(r, f, side == 2);
                s.chosen = 265;
                return true;
            }
        }
    }
    // State 3 is settled in this block: if the reception is out of reach, the chest and foot traps
    // below are not tried.
    if (b.state() == 3) {
        if (r.call(fn::check_pass_reception_reach, f.addr()) != 1) {
            return false;
        }
        prepare_one_touch_reception(s);
        s.chosen = 657;
        return true;
    }
    if (f.ball_distance() >= 60.0f) {
        return false;
    }
    // The chest trap is tested before either foot trap, so it wins when both are in reach.
    if (r.call(fn::check_chest_trap_reach, f.addr(), 4u) != 0) {
        s.chosen = 656;
        return true;
    }
    // Bit 0x80 of the figure's random bits selects the ordinary foot trap when clear and the wide
    // trap when set. Only one of the two is tried in a frame.
    if ((f.random_bits() & 0x80) == 0) {
        if (r.call(fn::check_foot_trap_reach, f.addr(), 4u, 10.0f) == 0) {
            return false;
        }
        s.chosen = 5;
        return true;
    }
    if (r.call(fn::check_foot_trap_reach, f.addr(), static_cast<uint32_t>(ram::wide_trap_first_step(r.rdram())),
               ram::wide_trap_lead(r.rdram()).get()) == 0) {
        return false;
    }
    // The wide trap also needs the marker clearance and a facing more than 60 degrees away from
    // the ball's direction. If either fails, the frame still counts as decided and the current
    // stride plays on.
    if (r.call(fn::check_marker_clearance, f.addr()) != 0 && abs_difference(r, f.facing(), b.direction()) > third_pi) {
        s.chosen = 643;
    }
    return true;
}

// The running strides and the runs out of a turn (27, 28, 35-37, 40-43, 45-48, 50, 53, 635-637).
void running_group(choice& s) {
    if (meet_the_ball(s)) {
        return;
    }
    const match_figure f = s.f;
    // A requested turn on the spot goes ahead of the standard steps, but not for the possessor. If
    // the chooser finds nothing, the ordinary choice follows.
    if ((f.flags_c8() & spot_turn_asked) != 0 && !is_possessor(s.r, f)) {
        const uint16_t id =
            static_cast<uint16_t>(s.r.call(fn::choose_alternating_turn_animation, f.addr(), s.c, s.turn_angle));
        if (id != no_animation) {
            s.chosen = id;
            return;
        }
    }
    // The run step is left out because the lines below choose between a running turn and a run.
    if (standard_choice(s, sector_steps | stop_step | side_turn_step)) {
        return;
    }
    // More than 22.5 degrees off the target while moving asks for a running turn whatever the
    // class. Within that angle a new run is chosen only when the class changed, so a steady
    // runner's stride is not restarted.
    if (s.a > eighth_pi && s.c != 0) {
        s.chosen = pick_running_turn(s);
    } else if (!class_unchanged(s)) {
        s.chosen = pick_run(s);
    }
}

// Used for the branch to running_group, for the reset of the facing sector and within the hold
// test, so an id added here changes all three.
bool is_running_stride(uint16_t v) {
    return v == 27 || v == 28 || (v >= 35 && v <= 37) || (v >= 40 && v <= 43) || (v >= 45 && v <= 48) || v == 50 ||
           v == 53 || (v >= 635 && v <= 637);
}

// The groups whose first step is the hold test.
bool starts_with_hold_test(uint16_t v) {
    // The traps, the sidestep and the reception (5, 265, 643, 656, 657) are absent, so their
    // contact windows and end tests run on every frame, whatever the hold counter says.
    return v <= 1 || is_running_stride(v) || (v >= 29 && v <= 30) || (v >= 38 && v <= 39) || v == 44 ||
           (v >= 57 && v <= 61) || v == 108 || (v >= 218 && v <= 220) || (v >= 369 && v <= 372) || v == 491 ||
           v == 492 || (v >= 530 && v <= 532) || v == 536 || v == 537 || (v >= 644 && v <= 653);
}

// The choice for the animation now playing.
void choose_for_playing(choice& s, uint16_t v) {
    // One branch per group of ids. An id that matches none leaves the choice empty, and its
    // animation goes on.
    const routine& r = s.r;
    const match_figure f = s.f;
    const match_model m = model_of(r, f);
    if (v <= 1) {
        standard_choice(s, standard_steps, true);
    } else if (v == 5) {
        trap_group(s, 10.0f, 20.0f, ram::foot_trap_contact_window);
    } else if (is_running_stride(v)) {
        running_group(s);
    } else if (v == 29 || v == 30 || v == 38 || v == 39) {
        if (!class_unchanged(s)) {
            const uint16_t n = r.at(ram::spot_turn_animations, class_entry(s.c));
            // The table gives the animation for the new class, except that a tired figure coming
            // to class 0 gets 30.
            s.chosen = s.c != 0 || !is_tired(r, f) ? n : 30;
        }
    } else if (v == 44) {
        if (r.call(fn::check_touchline_hold, f.addr(), s.c, 150.0f) != 1) {
            r.call(fn::measure_ball_offset_ahead_of_figure, f.addr(), f.facing().get());
            ram::action_6_halfword(r.rdram()) = 0;
            s.chosen = pick_run(s);
        }
    } else if (v >= 57 && v <= 61) {
        if (s.gait) {
            standard_choice(s, gait_step);
        } else if (s.facing_sector == 0) {
            // The mirror flag of the sector animation is cleared before another is chosen, so it
            // does not carry over by itself.
            clear_mirror(r, f);
            standard_choice(s, heading_step | stop_step | side_turn_step | run_step);
        } else if (static_cast<uint8_t>(s.facing_sector) != f.facing_sector() && parity_frame(r, f)) {
            s.chosen = pick_facing(s);
        }
    } else if (v == 108) {
        if (!s.gait) {
            standard_choice(s, after_gait_steps);
        }
    } else if (v == 218) {
        // Once released, the figure chooses without the gait step, so a set gait bit does not lead
        // to the gait animation from here.
        if (r.call(fn::is_contact_animation_held, f.addr()) != 1) {
            standard_choice(s, after_gait_steps);
        }
    } else if (v == 219) {
        // The first four frames cannot be interrupted.
        if (m.current_frame() < 4.0f) {
            return;
        }
        // The animation is kept while the contact flag and ball flag 0x1 are set and the figure is
        // less than 10 from the ball marker. The marker is read only when both flags are set; its
        // z is element 2 and its x element 0, to match the argument order.
        const bool holding = (f.flags_c4() & contact_flag) != 0 && (ball(r).flags_a() & 0x1) != 0 && [&, f = f] {
            const mem_span<float> point = r.span<float>(ram::ball_marker(r.rdram()), 3);
            return r.call<float>(fn::get_distance_2d, f.pos_z().get(), f.pos_x().get(), point[2].get(), point[0].get()) <
                   10.0f;
        }();
        if (!holding) {
            standard_choice(s, after_gait_steps);
        }
    } else if (v == 220 || v == 657) {
        if (m.status() == 1) {
            s.chosen = pick_run(s);
        }
    } else if (v == 265) {
        trap_group(s, -HUGE_VALF, 12.0f, ram::step_contact_window);
    } else if (v >= 369 && v <= 372) {
        if (standard_choice(s, sector_steps)) {
            return;
        }
        // A turn ends in a run once the facing is within 22.5 degrees of the target or the class
        // is 0. Until then it continues, and is chosen again only if the class changes.
        if (s.a <= eighth_pi || s.c == 0) {
            s.chosen = pick_run(s);
        } else if (!class_unchanged(s)) {
            s.chosen = pick_running_turn(s);
        }
    } else if (v == 491 || v == 492) {
        if (standard_choice(s, sector_steps)) {
            return;
        }
        if (s.turn == 1) {
            s.chosen = pick(s, fn::choose_stop_animation);
        } else if (s.turn == 2) {
            // The standard side-turn step would choose again on every frame; here a side turn
            // already under way is left alone until the class changes.
            if (!class_unchanged(s)) {
                s.chosen = pick_side_turn(s);
            }
        } else {
            s.chosen = pick_run(s);
        }
    } else if ((v >= 530 && v <= 532) || v == 536 || v == 537) {
        // The animation survives only while all of these hold: the class is unchanged, the status
        // is not 23, the figure is not its team's designated one, its target lies towards the
        // attack, and it does not possess the ball.
        if (!class_unchanged(s) || m.status() == 23 || team_of(r, f).designated_figure() == f.addr() ||
            !(r.call(fn::is_target_towards_attack, f.addr()) != 0 && !is_possessor(r, f))) {
            s.chosen = pick_run(s);
        }
    } else if (v == 643) {
        trap_group(s, 2.0f, 10.0f, ram::wide_trap_contact_window);
    } else if (v >= 644 && v <= 653) {
        if (s.gait) {
            standard_choice(s, gait_step);
        } else if (s.heading_sector != 0) {
            // A sector change waits for the figure's parity frame, but a class change is acted on
            // at once. The cast matches the byte in which the figure keeps its sector.
            const bool new_sector = static_cast<uint8_t>(s.heading_sector) != f.heading_sector() && parity_frame(r, f);
            if (new_sector || !class_unchanged(s)) {
                s.chosen = pick_heading(s);
            }
        } else {
            standard_choice(s, facing_step | stop_step | side_turn_step | run_step);
        }
    } else if (v == 656) {
        // The facing is passed by address and adjusted before the trap is judged. The angles held
        // in s were measured earlier, so this frame's return value still refers to the facing
        // before the adjustment.
        r.call(fn::turn_angle_towards, f.target_angle().get(), fifth_pi, f.facing().addr());
        trap_group(s, -HUGE_VALF, 12.0f, ram::chest_trap_contact_window);
    }
}

// Measures the figure, lets a goal celebration take over, applies the hold test and then chooses
// by the animation now playing. Returns the unsigned angle between target and facing, or 0 when
// the figure is frozen or a celebration started.
void select_locomotion_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::select_locomotion_animation);
    const match_figure f = r.arg<match_figure>();
    // A frozen figure leaves before the countdown, so its hold counter stands still as well.
    if ((f.flags_e8() & frozen_bit) != 0) {
        r.ret(0.0f);
        return;
    }
    // The countdown runs before the hold test. A counter set to 2 is 1 on the next frame, which is
    // held, and 0 on the one after, which decides; a counter of 3 therefore holds for two frames.
    if (f.hold_counter() != 0) {
        --f.hold_counter();
    }
    const uint32_t c = r.call(fn::get_speed_class, f.addr());
    const int32_t facing_sector = r.call<int32_t>(fn::get_facing_sector_to_reference, f.addr(), c);
    const int32_t heading_sector = r.call<int32_t>(fn::get_heading_sector, f.addr(), c);
    const bool gait = r.call(fn::check_gait_flag, f.addr(), c) != 0;
    const turn_need t = classify_turn(r, f, c);
    if (match_state(r).focus_figure() == f.addr() && play_phase(r) == goal_scene &&
        r.call(fn::start_goal_celebration, f.addr(), c) != 0) {
        r.ret(0.0f);
        return;
    }
    const float d = wrapped_difference(r, f.target_angle(), f.facing());
    choice s{r, f, c, facing_sector, heading_sector, gait, t.kind, t.angle, d, std::fabs(d)};
    const uint16_t v = f.animation();
    // The sector bookkeeping of the running turns goes before their hold test.
    if (is_running_stride(v) || (v >= 369 && v <= 372) || v == 491 || v == 492) {
        f.facing_sector() = 0;
    }
    // A held frame still returns the fresh angle, but leaves the stored class untouched.
    if (starts_with_hold_test(v) && f.hold_counter() != 0) {
        r.ret(s.a);
        return;
    }
    choose_for_playing(s, v);
    // Stored only after the choice, because class_unchanged has to see the previous value.
    f.gait_class() = static_cast<uint8_t>(c);
    if (s.chosen != no_animation) {
        // The possessor is held one frame less than the others, so it can change its animation
        // sooner. The counter is set only when something was chosen.
        f.hold_counter() = is_possessor(r, f) ? 2 : 3;
        r.call(fn::start_locomotion_animation, f.addr(), uint32_t{s.chosen});
    }
    r.ret(s.a);
}

} // namespace

// The routines above sit in an unnamed namespace, so this table is how other files reach them.
routine_table locomotion_selector_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_speed_class),
        US_ROUTINE(check_gait_flag),
        US_ROUTINE(get_heading_sector),
        US_ROUTINE(classify_turn_need),
        US_ROUTINE(is_contact_animation_held),
        US_ROUTINE(get_locomotion_family),
        US_ROUTINE(start_locomotion_animation),
        US_ROUTINE(select_locomotion_animation),
    };
    return {match_player_section, table};
}

} // namespace us::match
