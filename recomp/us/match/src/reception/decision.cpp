// The reception decision: once per decision frame a figure that is to take the ball gets a ball
// request code (a code with bit 15 means keep approaching and decide again), a target point, a
// behaviour code and, where a technique fits, a committed reception type whose approach the
// later frames continue. Outside open play, for the ball's request figure and for a ground ball
// the decision has deciders of its own.
#include "us_match/routines.hpp"

#include <cmath>

#include "../ball/ball_access.hpp"
#include "librecomp/calling_convention.hpp"
#include "reception_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"

namespace us::match::reception {
namespace {

constexpr uint32_t ball_aerial = 0x1;
constexpr uint32_t ball_contact_height = 0x40;
constexpr float contact_height_split = 18.0f;
constexpr uint16_t request_button_a = 0x1;
constexpr uint16_t request_button_b = 0x4;
constexpr uint16_t request_button_c = 0x8;
constexpr uint16_t control_buttons = 0x1 | 0x4;
constexpr uint16_t request_figure_mark = 0x80;
constexpr uint16_t in_reach = 0x8000;
constexpr uint16_t lob_kick = 25;
constexpr uint16_t own_kick = 26;
constexpr float resting = 0.1f;
constexpr float height_scale = 17.5f;
constexpr float quarter_pi = 0.7853982f;
constexpr float drop_height = 10.0f;
constexpr int16_t drop_reset_steps = 7;
constexpr uint32_t all_techniques = 0x3F0000;
// The cleared bits, 0x758, are exactly the six tried bits of the permissions table below. Bits
// 0x1, 0x2, 0x4, 0x20 and 0x80 survive the reset, so a change to that table needs the matching
// change here.
constexpr uint16_t technique_bits_kept = 0xF8A7;
constexpr int32_t last_waiting_step = 19;
// Stands in when there is no rival or the rival has no interception step. Where it is compared,
// the figure's own step is at most 19, so 200 never counts as arriving first.
constexpr int32_t no_opponent = 200;
// The tried bits of types 16 (0x20), 3 (0x4) and 2 (0x2). They are tested as one group: as soon as
// one of them is set, the choice by angle is not made again.
constexpr uint16_t angle_choice_bits = 0x26;

constexpr uint8_t behaviour_deciding = 42;
constexpr uint8_t behaviour_request_waiting = 24;
constexpr uint8_t behaviour_run_to_ball = 25;
constexpr uint8_t behaviour_intercepting = 103;

constexpr int32_t code_jump = 2;
constexpr int32_t code_chase = 6;
constexpr int32_t code_turn = 8;
constexpr int32_t code_header = 9;
constexpr int32_t code_kick_now = 10;
constexpr int32_t code_contact = 17;
constexpr uint16_t keep_bit = 0x8000;

// Sets bit 15 and sign-extends, so a waiting code is negative: 6 becomes 0x8006, or -32762. The
// low 15 bits still hold the plain code, which commit_ball_action_request recovers.
int32_t waiting(int32_t code) { return static_cast<int16_t>(static_cast<uint16_t>(code | keep_bit)); }

constexpr uint16_t lofted_kicks[] = {25, 26, 28, 29};

// The permission bits of +0xC8 and the tried bits they stand for.
struct permission {
    uint32_t allowed;
    uint16_t tried;
};
// A permission bit that is missing from the figure's flags makes choose_ball_action_code set the
// paired tried bit, so a forbidden technique is skipped as if it had been tried already.
constexpr permission permissions[] = {{0x80000, 0x10},  {0x20000, 0x100},  {0x10000, 0x40},
                                      {0x40000, 0x8},   {0x100000, 0x200}, {0x200000, 0x400}};
constexpr uint32_t permits_type_26 = 0x20000;
constexpr uint32_t permits_mid_height = 0x40000;

struct technique {
    uint32_t type;
    uint16_t bit;
};
// Order matters, because only the first entry whose bit is still clear is tried in a frame. Type
// 10 shares its bit 0x1 with type 55, its second choice in try_next_technique.
constexpr technique technique_order[] = {{15, 0x10}, {0, 0x40}, {13, 0x8}, {1, 0x100}, {10, 0x1}};

int16_t s16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v))); }

// The result is narrowed to 16 bits and sign-extended, so codes with bit 15 come back negative, in
// the same form that waiting() builds.
int32_t call_code(const routine& r, fn_addr routine_addr, const match_figure& f) {
    return s16(r.call<int32_t>(routine_addr, f.addr()));
}

// Advances the approach of the type now stored in the receiver, so the type must be set
// beforehand. choose_ball_action_code takes -1 to mean that the approach is over.
int32_t approach_of(const routine& r, const match_figure& f) {
    return s16(r.call<int32_t>(fn::update_reception_approach, f.addr(), uint32_t{receiver_of(r, f).type()}));
}

float aim_of(const routine& r, const match_figure& f) { return r.call<float>(fn::compute_aim_from_stick, f.addr()); }

// Only the two horizontal speeds count. A lob that drops almost straight down, with both at 0.1 or
// less, is treated as not moving and may be met by a jump.
bool moving_lob(const match_ball& b) {
    return b.kick_type() == lob_kick && (std::fabs(b.vel_z()) > resting || std::fabs(b.vel_x()) > resting);
}

// Whether the ball's pending request names this figure with a button held on its control record.
bool pressed_request(const routine& r, const match_figure& f) {
    const match_ball b = ball(r);
    if (b.request_figure() != f.addr()) {
        return false;
    }
    const uint32_t control = b.active_control();
    // The zero test must come first, since the view would otherwise read a control record at
    // address zero.
    return control != 0 && (r.view<control_record>(control).held_copy() & control_buttons) != 0;
}

// The step is stored in the request mark even when the search finds none: -1 is kept as 0xFFFF,
// and callers have to test the returned value.
int32_t jump_meeting(const routine& r, const match_figure& f, int32_t request) {
    const int32_t j = s16(r.call<int32_t>(fn::find_jump_meeting_step, f.addr(), request));
    f.request_mark() = static_cast<uint16_t>(j);
    return j;
}

// The jump meeting step, or the nearest path step while the figure is already within reach.
void meet_by_jump(const routine& r, const match_figure& f, int32_t request) {
    // Any negative step has bit 15 set, so a failed search (-1) also ends up with the nearest path
    // step in place of the jump step.
    if ((static_cast<uint16_t>(jump_meeting(r, f, request)) & in_reach) != 0) {
        f.request_mark() = static_cast<uint16_t>(r.call<int32_t>(s51::fn::find_reception_path_step, f.addr()));
    }
}

// Does not check the step, so callers rule out negative ones first. The bearing is not refreshed
// here either: callers run update_player_target_bearing before they read the target angle or
// distance.
void target_step(const routine& r, const match_figure& f, int32_t s) {
    const ball_path_step p = path_step(r, s);
    f.target_z() = trunc16(p.z().get());
    f.target_x() = trunc16(p.x().get());
}

// Falls back to the last step of the path when there is no interception, so the figure still has a
// point to run to.
int32_t interception_or_last(const routine& r, const match_figure& f, float reach) {
    const int32_t s = r.call<int32_t>(fn::find_ball_interception_step, f.addr(), 1, reach);
    return s < 0 ? static_cast<int32_t>(last_path_step) : s;
}

// Scales the height to the figure, so that one set of limits serves all body sizes. At body size
// 17.5 the height is unchanged; at 35 a ball at height 20 counts as 10. The body size must not be
// zero.
float normalised_height(const match_figure& f, const ball_path_step& p) {
    return p.height() * height_scale / f.body_size();
}

bool own_lofted_kick(const routine& r, const match_figure& f) {
    const match_ball b = ball(r);
    if (b.last_touch() != f.addr()) {
        return false;
    }
    for (uint16_t k : lofted_kicks) {
        if (b.kick_type() == k) {
            return true;
        }
    }
    return false;
}

void is_own_lofted_kick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_own_lofted_kick);
    r.ret(uint32_t{own_lofted_kick(r, r.arg<match_figure>())});
}

void get_kick_now_request(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_kick_now_request);
    const match_figure f = r.arg<match_figure>();
    // Button 0x8 must come together with 0x1 or 0x4, and the ball must be in the air: events 0x9
    // give code 10, while 0x8 alone gives 0.
    const uint16_t q = f.button_events();
    const bool now = (ball(r).flags_a() & ball_aerial) != 0 && (q & request_button_c) != 0 &&
                     (q & (request_button_a | request_button_b)) != 0;
    r.ret(now ? code_kick_now : 0);
}

void set_target_at_ball_drop(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_target_at_ball_drop);
    const match_figure f = r.arg<match_figure>();
    const int32_t s = r.call<int32_t>(fn::find_ball_step_at_height, drop_height);
    f.request_mark() = static_cast<uint16_t>(s);
    // Without a drop step the old target point stays as it is and only the behaviour changes.
    if (s < 0) {
        f.behaviour() = behaviour_run_to_ball;
    } else {
        target_step(r, f, s);
        r.call(fn::limit_player_target_to_area, f.addr());
        r.call(fn::update_player_target_bearing, f.addr());
    }
    // The signed cast lets a missing step (-1) pass this test as well. With 7 steps or fewer left,
    // or no drop step, the six permissions are granted again and their tried bits cleared, so the
    // next decision can go through those techniques once more; at step 12 nothing is reset.
    if (static_cast<int16_t>(f.request_mark()) <= drop_reset_steps) {
        f.flags_c8() |= all_techniques;
        receiver_of(r, f).tried() &= technique_bits_kept;
    }
    r.ret(waiting(4));
}

void choose_fallback_ball_action_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_fallback_ball_action_code);
    const match_figure f = r.arg<match_figure>();
    const bool marked = (f.flags_f2() & request_figure_mark) != 0 && (f.button_events() & request_button_a) != 0;
    // The margin lowers the contact point by 3 and is added back to the rise. With a jump target
    // of 30 and a base of 20, an unmarked figure looks for height 30 and a marked one for 27, and
    // both get a rise of 10.
    const float margin = marked ? 3.0f : 0.0f;
    const int32_t result = marked ? code_header : code_jump;
    int32_t e = r.call<int32_t>(fn::find_ball_descent_step, static_cast<int32_t>(last_path_step));
    // If the ball is still above the wanted height at the descent step, the step at which it has
    // that height is used instead.
    if (f.jump_target() - margin < path_step(r, e).height()) {
        e = r.call<int32_t>(fn::find_ball_step_at_height, f.jump_target() - margin);
    }
    if (e < 0) {
        r.ret(code_turn);
        return;
    }
    f.request_mark() = static_cast<uint16_t>(e);
    const float rise = path_step(r, e).height() - f.jump_base() + margin;
    // The rise must exceed 3, which also keeps the root's argument positive. A rise of 10 gives
    // sqrt(64) + 1 = 9, so the ball must be at least 10 steps away; otherwise the figure turns.
    const bool in_time = rise > 3.0f && std::sqrt(2.0f * 3.2f * rise) + 1.0f < static_cast<float>(e);
    r.ret(in_time ? result : code_turn);
}

void decide_request_figure_reception(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::decide_request_figure_reception);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    f.behaviour() = behaviour_deciding;
    if ((b.flags_a() & ball_aerial) != 0) {
        // When choose_ball_action_code calls this for the request figure, the press is already
        // established and the jump search is skipped. A figure that comes here through its mark is
        // not the request figure, so for it only a moving lob prevents the search.
        if (!pressed_request(r, f) && !moving_lob(b)) {
            const int32_t j = jump_meeting(r, f, 1);
            if (j != -1) {
                // A step below 1 keeps the header as a waiting code, so the decision is made again
                // next frame; from step 1 on the header is final.
                r.ret(j < 1 ? waiting(code_header) : code_header);
                return;
            }
        }
        if (b.steps_since_kick() > 15) {
            // Types are checked in the order 7, 8, 9 and the first whose timing fits is committed.
            // Whether or not one fits, the code returned is the waiting 14.
            for (uint32_t type : {7u, 8u, 9u}) {
                if (r.call<int32_t>(fn::check_technique_timing, f.addr(), type) != 0) {
                    r.call(fn::commit_reception_type, f.addr(), type);
                    break;
                }
            }
        }
        f.behaviour() = behaviour_request_waiting;
        r.ret(waiting(14));
        return;
    }
    const int32_t s = interception_or_last(r, f, 0.0f);
    target_step(r, f, s);
    r.call(fn::update_player_target_bearing, f.addr());
    f.behaviour() = behaviour_intercepting;
    // From step 20 on, the figure only runs towards the target and no type is chosen yet.
    if (s > last_waiting_step) {
        r.ret(waiting(14));
        return;
    }
    const float h = normalised_height(f, path_step(r, s));
    const receiver g = receiver_of(r, f);
    g.approach_angle() = f.target_angle().get();
    // Scaled heights below 5 give type 37, below 10 type 36 and below 15 type 35, so a height of 7
    // gives 36. The committed flag makes choose_ball_action_code continue this approach on later
    // frames instead of deciding anew.
    if (h < 15.0f) {
        g.type() = h < 5.0f ? 37 : h < 10.0f ? 36 : 35;
        f.flags_c4() |= reception_c4::committed;
        r.ret(waiting(14));
        return;
    }
    meet_by_jump(r, f, 1);
    r.ret(code_header);
}

void set_facing_type(const routine& r, const match_figure& f, float a, uint32_t type) {
    r.call(fn::set_reception_type_facing_target, f.addr(), a, type);
}

// The distance is asked for the stored target point, so target_step has to run before this.
float goal_line_distance(const routine& r, const match_figure& f) {
    return r.call<float>(fn::get_distance_to_end_line_segment, f.addr(), static_cast<float>(f.target_z()),
                         static_cast<float>(f.target_x()));
}

void decide_ground_reception(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::decide_ground_reception);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    const receiver g = receiver_of(r, f);
    // This first search uses a reach of 12 and serves only the early branch near the goal. If that
    // branch is not taken, the step is searched again with reach 0 and the target is overwritten.
    int32_t s = r.call<int32_t>(fn::find_ball_interception_step, f.addr(), 1, 12.0f);
    int32_t o = no_opponent;
    const uint32_t rival = r.view<team_record>(team_of(r, f).opponent_team()).designated_figure();
    if (rival != 0) {
        o = r.call<int32_t>(fn::find_ball_interception_step, rival, 1, 0.0f);
        if (o < 0) {
            o = no_opponent;
        }
    }
    // A ball this figure itself last touched with kick type 26 is kept out of both branches that
    // choose a near-goal type.
    const bool k = b.kick_type() == own_kick && b.last_touch() == f.addr();
    // The early branch needs a ball last touched by someone else, not passed to this figure, with
    // the two low kick flags clear. The height limit of 5 applies to the raw path height, not to
    // the one scaled by body size.
    if (!k && s >= 0 && b.last_touch() != f.addr() &&
        r.view<behaviour::pass_record>(f.pass_record()).receiver() != f.addr() && (b.kick_flags() & 0x3) == 0 &&
        path_step(r, s).height() < 5.0f) {
        target_step(r, f, s);
        r.call(fn::update_player_target_bearing, f.addr());
        if (f.target_distance() > 15.0f && goal_line_distance(r, f) < 150.0f) {
            f.behaviour() = behaviour_intercepting;
            g.approach_angle() = f.target_angle().get();
            r.call(fn::set_clearance_direction, f.addr(), s);
            // Unlike the general case below, the plain difference: past pi it names the other way
            // round, and the game chooses the technique by it so.
            const float a = aim_of(r, f) - g.approach_angle();
            r.call(fn::choose_near_goal_reception_type, f.addr(), a, std::fabs(a));
            f.flags_c4() |= reception_c4::committed;
            // The approach starts in this same frame and its code is returned directly, whereas
            // the general case below returns a waiting chase and starts the approach on the next
            // decision.
            r.ret(s16(r.call<int32_t>(fn::update_interception_reception_approach, f.addr(), uint32_t{g.type()})));
            return;
        }
    }
    s = interception_or_last(r, f, 0.0f);
    target_step(r, f, s);
    r.call(fn::update_player_target_bearing, f.addr());
    f.behaviour() = behaviour_intercepting;
    if (s > last_waiting_step) {
        r.ret(waiting(code_chase));
        return;
    }
    const float h = normalised_height(f, path_step(r, s));
    g.approach_angle() = f.target_angle().get();
    const float a = wrapped_difference(r, g.approach_angle(), aim_of(r, f));
    const float d = std::fabs(a);
    const float line = goal_line_distance(r, f);
    // The figure's own lofted kick counts as a lob at any distance; any other ball does so only
    // after a bounce and more than 100 from the line. The flag steers the two height bands between
    // 10 and 18.5 away from the mid types.
    const bool lob = own_lofted_kick(r, f) || (line > 100.0f && ball_flight::ball_ram::bounce_counter(rdram) != 0);
    const uint16_t q = f.button_events();
    if (h < 4.0f) {
        // A rival who gets there first, or a target within 60 of the line, leads to a near-goal
        // type: with own step 12 and rival step 9 it is chosen, provided the target is more than
        // 15 away.
        if ((o < s || line < 60.0f) && f.target_distance() > 15.0f && !k) {
            r.call(fn::set_clearance_direction, f.addr(), s);
            r.call(fn::choose_near_goal_reception_type, f.addr(), a, d);
        } else if ((q & request_button_c) != 0 && line < 100.0f && b.last_touch() != 0 &&
                   (r.view<match_figure>(b.last_touch()).random_bits() & 0x1) != 0) {
            set_facing_type(r, f, a, 53);
        } else {
            r.call(fn::choose_ground_reception_type, f.addr(), a, d);
        }
    } else if (h < 10.0f) {
        // Without button 0x8 the low types are used. With it, an angle of 45 degrees or more gives
        // type 52 at any distance, while a smaller angle gives 17 or 18 only within 100 of the
        // line: 18 at distance 20, 17 at 50.
        if ((q & request_button_c) == 0 || (d < quarter_pi && line > 100.0f)) {
            r.call(fn::choose_low_reception_type, f.addr(), a, d);
        } else if (d < quarter_pi) {
            g.type() = line < 30.0f ? 18 : 17;
            if (footed_mirror(r, f)) {
                f.flags_c4() |= reception_c4::mirrored;
            }
        } else {
            set_facing_type(r, f, a, 52);
        }
    } else if (h < 15.0f) {
        if (lob) {
            r.call(fn::choose_low_reception_type, f.addr(), a, d);
        } else {
            r.call(fn::choose_mid_reception_type, f.addr(), a, d, 2);
        }
    } else if (h < 18.5f) {
        // The permission for type 26 comes first, even for a lob. The mid types need their own
        // permission and a ball that is not a lob; everything else in this band takes a high type.
        if ((f.flags_c8() & permits_type_26) != 0) {
            r.call(fn::set_reception_type_26, f.addr(), a);
        } else if ((f.flags_c8() & permits_mid_height) == 0 || lob) {
            r.call(fn::choose_high_reception_type, f.addr(), a, d);
        } else {
            r.call(fn::choose_mid_reception_type, f.addr(), a, d, 0);
        }
    } else {
        // From a scaled height of 18.5 up, the ball is met by a jump: the code has no waiting bit
        // and no type is committed.
        meet_by_jump(r, f, 0);
        r.ret(code_jump);
        return;
    }
    // Every branch below 18.5 arrives here with its type chosen, and the flag makes the next
    // decision go on with that approach.
    f.flags_c4() |= reception_c4::committed;
    r.ret(waiting(code_chase));
}

bool try_technique(const routine& r, const match_figure& f, uint32_t type, uint16_t bit) {
    return r.call<int32_t>(fn::func_80279A54_ovl_4E7A40, f.addr(), type, uint32_t{bit}) != 0;
}

// The techniques of an aerial ball, one a frame: the result of the try, or nothing to try but
// the ball's drop point.
int32_t try_next_technique(const routine& r, const match_figure& f) {
    const receiver g = receiver_of(r, f);
    // Only the first technique with a clear bit is handled, and both outcomes return. With tried
    // bits 0x50, types 15 and 0 are passed over and 13 is tried; if it fails, the figure heads for
    // the drop point this frame.
    for (const technique& t : technique_order) {
        if ((g.tried() & t.bit) == 0) {
            if (try_technique(r, f, t.type, t.bit) || (t.type == 10 && try_technique(r, f, 55, t.bit))) {
                return approach_of(r, f);
            }
            return call_code(r, fn::set_target_at_ball_drop, f);
        }
    }
    // Reached only when all five techniques of the table have their bits set. Types 50 and 51 also
    // need button 0x8; without it they are passed over and their bits stay as they are.
    technique last{};
    const uint16_t q = f.button_events();
    if ((q & request_button_c) != 0 && (g.tried() & 0x200) == 0) {
        last = {50, 0x200};
    } else if ((q & request_button_c) != 0 && (g.tried() & 0x400) == 0) {
        last = {51, 0x400};
    } else if ((g.tried() & angle_choice_bits) == 0) {
        // An angle beyond the back limit gives type 3 only with button 0x4 held. Otherwise an
        // angle of 0.5 gives type 16 and one of 1.5 gives type 2, since the split is at about
        // 0.785.
        const float d = std::fabs(aim_of(r, f) - f.ball_bearing());
        if (static_cast<double>(d) > ram::reception_back_angle_limit(r.rdram()) && (q & request_button_b) != 0) {
            last = {3, 0x4};
        } else if (d < quarter_pi) {
            last = {16, 0x20};
        } else {
            last = {2, 0x2};
        }
    } else if ((g.tried() & 0x80) != 0) {
        return call_code(r, fn::set_target_at_ball_drop, f);
    } else {
        last = {4, 0x80};
    }
    return try_technique(r, f, last.type, last.bit) ? approach_of(r, f) : call_code(r, fn::set_target_at_ball_drop, f);
}

// The tests run from the strongest claim to the weakest: scene mode, contact height, a ball
// already held or being kicked, a committed approach, the kick-now buttons, the request figure, a
// ground ball, a jump, and last the aerial techniques. Moving one changes which decision wins.
void choose_ball_action_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_ball_action_code);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    if (kernel::ram::match_scene_mode(rdram) != 0) {
        r.ret(call_code(r, fn::choose_fallback_ball_action_code, f));
        return;
    }
    if ((b.flags_b() & ball_contact_height) != 0) {
        r.ret(b.pos_y() > contact_height_split ? code_jump : code_chase);
        return;
    }
    // Anyone but the kicker simply chases. The kicker clears its own entry and goes on to a fresh
    // decision, even if a possessor is set.
    if (b.possessor() != 0 || b.kicker() != 0) {
        if (b.kicker() != f.addr()) {
            r.ret(code_chase);
            return;
        }
        b.kicker() = 0;
    }
    if ((f.flags_c4() & reception_c4::committed) != 0) {
        const int32_t code = approach_of(r, f);
        // A finished approach drops its flag and falls through, so a new decision is made in the
        // same frame.
        if (code != -1) {
            r.ret(code);
            return;
        }
        f.flags_c4() &= ~reception_c4::committed;
    }
    f.behaviour() = behaviour_deciding;
    if (r.call<int32_t>(fn::get_kick_now_request, f.addr()) == code_kick_now) {
        r.ret(code_kick_now);
        return;
    }
    // A request figure without a held button is not turned away: it continues with the general
    // decision below, as does any other figure that lacks the mark or button 0x1.
    if (b.request_figure() == f.addr()) {
        if (pressed_request(r, f)) {
            r.ret(call_code(r, fn::decide_request_figure_reception, f));
            return;
        }
    } else if ((f.flags_f2() & request_figure_mark) != 0 && (f.button_events() & request_button_a) != 0) {
        r.ret(call_code(r, fn::decide_request_figure_reception, f));
        return;
    }
    if ((b.flags_a() & ball_aerial) == 0) {
        r.ret(call_code(r, fn::decide_ground_reception, f));
        return;
    }
    if (!moving_lob(b)) {
        const int32_t j = jump_meeting(r, f, 0);
        if (j != -1) {
            // Step 0, or a negative step other than -1, gives a waiting jump that is decided again
            // next frame.
            r.ret(j <= 0 ? waiting(code_jump) : code_jump);
            return;
        }
    }
    const receiver g = receiver_of(r, f);
    // This must run before try_next_technique, which looks only at the tried bits and not at the
    // permissions.
    for (const permission& p : permissions) {
        if ((f.flags_c8() & p.allowed) == 0) {
            g.tried() |= p.tried;
        }
    }
    // Rules out type 13, whose bit is 0x8, for a ball the figure itself has lofted.
    if (own_lofted_kick(r, f)) {
        g.tried() |= 0x8;
    }
    r.ret(try_next_technique(r, f));
}

void commit_ball_action_request(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::commit_ball_action_request);
    const auto [f, code] = r.args<match_figure, uint32_t>();
    f.request_timer() = 0;
    if (f.action_record() == 0) {
        f.flags_c4() &= ~reception_c4::no_record;
    }
    // The mask removes the keep-approaching bit, so 0x8006 is committed as plain code 6.
    f.committed_action() = static_cast<uint16_t>(code & 0x7FFF);
    f.control_flags() |= 0x4;
    // Ends any approach under way, so the next call of choose_ball_action_code decides afresh
    // instead of continuing the old type.
    f.flags_c4() &= ~reception_c4::committed;
}

} // namespace

// The routines sit in an unnamed namespace and cannot be named from outside, so this table is what
// hands them to the rest of the program. A new routine of this kind needs an entry here.
routine_table reception_decision_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(choose_ball_action_code),
        US_ROUTINE(choose_fallback_ball_action_code),
        US_ROUTINE(commit_ball_action_request),
        US_ROUTINE(decide_request_figure_reception),
        US_ROUTINE(decide_ground_reception),
        US_ROUTINE(get_kick_now_request),
        US_ROUTINE(is_own_lofted_kick),
        US_ROUTINE(set_target_at_ball_drop),
    };
    return {match_reception_section, table};
}

} // namespace us::match::reception
