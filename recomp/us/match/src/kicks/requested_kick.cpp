// The requested kick: a player on the ball who is asked to kick places the ball, finds his
// receiver and aim, picks the kick animation from one of three families by the requested ball
// action, turns to the aim and runs up, and at the contact frame hands the ball to the release.
// With it the power counter of a held kick button and the check that abandons the kick.
#include <cmath>

#include "../action_frame.hpp"
#include "../match_access.hpp"
#include "kick_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

// Kick flags (+0xCE).
constexpr uint16_t kick_far = 0x1, kick_fast = 0x2, kick_loose = 0x4, kick_no_turn = 0x8, kick_placed = 0x10,
                   kick_record_b = 0x40, kick_record_c = 0x80, kick_early = 0x100, kick_started = 0x400;
// Read in four ways below: once this bit stands, the held buttons can no longer abandon the kick,
// the aim comes from kept_aim instead of being computed anew, and the release block is skipped.
constexpr uint16_t has_kicked = 0x8000;    // figure +0xE6
// With this bit set, the timeout after contact does not end the action; the end of the animation
// still does.
constexpr uint16_t keeps_action = 0x8;     // figure +0xE6
constexpr uint16_t dead_ball_kick = 0x10;  // figure +0xE8
constexpr uint32_t no_receiver = 0x8;      // figure +0xC4
// Values for set_action: 5 when the kick ends or is abandoned in open play, 4 when the restart
// taker leaves the kick in play phase 6.
constexpr uint16_t action_end = 5, action_restart_end = 4;
constexpr uint16_t state_contact = 2;
constexpr uint16_t short_run_animation = 484;

// Radians for 30, 22.5, 45, 112.5 and 157.5 degrees, down to seven_pi_8; they are compared with
// unsigned angle differences.
constexpr float pi_6 = 0.5235988f;
constexpr float pi_8 = 0.3926991f;
constexpr float pi_4 = 0.7853982f;
constexpr float five_pi_8 = 1.9634954f;
constexpr float seven_pi_8 = 2.7488935f;

// The action's work words.
mem_ref<int16_t> contact_reached(const match_figure& f) { return f.action_half(0); }
uint16_t kick_flags(const match_figure& f) { return static_cast<uint16_t>(f.action_half(1).get()); }
// Bits are only added to this word, so a flag set while the kick is prepared holds for the rest of
// the action.
void add_kick_flags(const match_figure& f, uint16_t bits) { f.action_half(1) = static_cast<int16_t>(kick_flags(f) | bits); }
mem_ref<int16_t> row(const match_figure& f) { return f.action_half(2); }
// Row offsets add up on the base row. In family a, a loose ball starts at 26 and the far row adds
// 2, which gives row 28.
void add_rows(const match_figure& f, int16_t n) { row(f) = static_cast<int16_t>(row(f) + n); }
mem_ref<int16_t> frames_since_contact(const match_figure& f) { return f.action_half(3); }
// First the distance to the meeting point, then the kick table.
mem_ref<float> meeting_distance(const match_figure& f) { return f.action_float(2); }
// Shares its word with meeting_distance. Once a family routine has stored the table here, the
// distance is gone, so it must be read before that call.
mem_ref<uint32_t> kick_table(const match_figure& f) { return f.action_params(2); }
// Address of the receiving figure, 0 when there is none; test it before making a view of it.
mem_ref<uint32_t> receiver(const match_figure& f) { return f.action_params(3); }
mem_ref<float> kept_aim(const match_figure& f) { return f.action_float(4); }

bool random_bit(const routine& r) { return kicks::random_below(r, 2) != 0; }
bool asks(const routine& r, recomp::fn_addr routine_, const match_figure& f) { return r.call(routine_, f.addr()) != 0; }
void mirror(const routine& r, const match_figure& f) { r.call(fn::set_model_flag_0x10, f.addr()); }
double rom_double(const routine& r, const global<double>& g) { return g(r.rdram()); }

// The animation in column `column` of the figure's kick row (run-up, kick start, after contact).
uint16_t row_animation(const routine& r, const match_figure& f, uint32_t column) {
    // A row is three halfword animation ids, 6 bytes. Row 10, column 1 therefore lies at 60 + 2 =
    // 62 bytes into the table.
    const uint32_t at = kick_table(f) + 6 * static_cast<uint32_t>(static_cast<uint16_t>(row(f).get())) + 2 * column;
    return r.span<uint16_t>(at, 1)[0];
}
void start_row_animation(const routine& r, const match_figure& f, uint32_t column) {
    r.call(fn::set_animation, f.addr(), uint32_t{row_animation(r, f, column)});
}
// Started only when the figure does not play it already.
void switch_row_animation(const routine& r, const match_figure& f, uint32_t column) {
    const uint16_t id = row_animation(r, f, column);
    if (id != f.animation()) {
        r.call(fn::set_animation, f.addr(), uint32_t{id});
    }
}

// The receiver lies farther than `limit` from the ball. A kick with no receiver (a 0x4000 kick
// whose team-side record names nobody) counts as far, as the 0x4 family without one does.
bool receiver_farther(const routine& r, const match_figure& f, float limit) {
    // The test for 0 comes first, so the distance is not read through an empty address.
    const uint32_t to = receiver(f);
    return to == 0 || r.view<match_figure>(to).ball_distance() > limit;
}

// The base row of a family: the large one for a loose ball taken, the small one at speed.
void set_base_row(const match_figure& f, int16_t large, int16_t small) {
    // Loose wins when both flags are set: in family a such a kick starts at row 26, not 13. With
    // neither flag the base is row 0.
    const uint16_t k = kick_flags(f);
    row(f) = (k & kick_loose) != 0 ? large : (k & kick_fast) != 0 ? small : int16_t{0};
}

// The end of families a and b: a pass to a named or a led receiver starts at the kick itself.
void finish_choice(const routine& r, const match_figure& f, uint32_t table, bool skip_run_up) {
    kick_table(f) = table;
    // For a 0x8000 or 0x4000 request the kick opens in column 1. Setting kick_started at the same
    // time keeps run_kick from switching to that column a second time.
    if (skip_run_up && (f.button_events() & 0xC000) != 0) {
        add_kick_flags(f, kick_started);
        start_row_animation(r, f, 1);
    } else {
        start_row_animation(r, f, 0);
    }
}

// The straight kick of families b and c: a one-footed player mirrors for the left, the others
// kick with their side and do not turn to an aim on the other.
void straight_kick_side(const routine& r, const match_figure& f, float d) {
    // When this answers zero, the sign of the angle alone picks the side: mirrored for a negative
    // d, as it stands otherwise, and the turn to the aim stays allowed.
    if (!asks(r, fn::is_player_trait_one_sided, f)) {
        if (d < 0.0f) {
            mirror(r, f);
        }
        return;
    }
    // Here the side is fixed first. Mirrored with a positive d, or unmirrored with a negative one,
    // means the aim lies on the other side, and the figure then keeps its facing. A d of exactly 0
    // leaves the turn allowed.
    if (asks(r, fn::pick_side_from_player_trait, f)) {
        mirror(r, f);
        if (d > 0.0f) {
            add_kick_flags(f, kick_no_turn);
        }
    } else if (d < 0.0f) {
        add_kick_flags(f, kick_no_turn);
    }
}

void is_kick_receiver_close(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_kick_receiver_close);
    const match_figure f = r.arg<match_figure>();
    // Drawn before any condition is looked at, so the random sequence moves on by one step
    // whatever the answer is.
    const uint16_t step = ram::step_random(rdram);
    const uint16_t request = f.button_events();
    bool close = false;
    if ((f.flags_c4() & no_receiver) == 0 && receiver(f) != 0) {
        const bool near = r.view<match_figure>(receiver(f)).ball_distance() < 100.0f;
        // The low bits of the draw thin out the yes: a 0x4 request needs both low bits clear, one
        // pattern in four. Requests below 0x4000 without 0x4 are always answered no.
        if ((request & 0x4) != 0) {
            close = (step & 0x3) == 0 && near;
        } else if (request >= 0x4000) {
            // With a forward value of 1 or more, one clear bit is enough (one pattern in two); at
            // 0 or below, two must be clear. The receiver must be nearer than 100 either way.
            const int16_t forward = team_of(r, f).ball_forward_z();
            close = ((forward < 1 && (step & 0x3) == 0) || (forward >= 1 && (step & 0x1) == 0)) && near;
        }
    }
    r.ret(close ? 1u : 0u);
}

void add_kick_turn_offset(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_kick_turn_offset);
    const auto [f, abs_d] = r.args<match_figure, float>();
    // The chosen row stands in for the turn, so run_kick must not rotate the figure as well.
    add_kick_flags(f, kick_no_turn);
    // Beyond 112.5 degrees the row offset is 10, and 0x50 adds kick_placed and kick_record_b. An
    // angle of 2.0 is past 1.963 and lands here; 1.9 gets offset 9.
    if (abs_d > five_pi_8) {
        add_rows(f, 10);
        add_kick_flags(f, 0x50);
    } else {
        add_rows(f, 9);
    }
}

// The far-receiver rows of family a.
void add_far_rows(const routine& r, const match_figure& f) {
    // A far meeting point takes precedence over a far receiver, so at most one of the two offsets
    // is added.
    if ((kick_flags(f) & kick_far) != 0) {
        add_rows(f, 2);
    } else if ((f.flags_c4() & no_receiver) == 0 && receiver_farther(r, f, 150.0f)) {
        add_rows(f, 3);
    }
}

void add_kick_angle_offset(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_kick_angle_offset);
    const auto [f, d, side] = r.args<match_figure, float, uint32_t>();
    // Offset 12 replaces the angle and far offsets altogether, hence the early return.
    // choose_kick_animation_a makes the same test with a lower threshold, 71.
    if ((f.button_events() & 0x4000) != 0 && kicks::player_of(r, f).byte(0x29) >= 91) {
        add_rows(f, 12);
        return;
    }
    // The limits are stored as doubles, so the angle is widened before the comparison.
    const double dd = d;
    if ((side == 0 && dd > rom_double(r, ram::kick_angle_side_0)) ||
        (side == 1 && dd < rom_double(r, ram::kick_angle_side_1))) {
        // This offset and the far one can meet: 4 + 2 for a far ball, or 4 + 3 for a far receiver.
        add_rows(f, 4);
    }
    add_far_rows(r, f);
}

// The turn-around rows: the ball played back over the shoulder to a close receiver.
bool turn_around(const routine& r, const match_figure& f, float abs_d, uint32_t side) {
    // The angle is tested first, so is_kick_receiver_close draws its random number only beyond
    // 157.5 degrees. Swapping the two would change the random sequence of other kicks.
    if (abs_d > seven_pi_8 && asks(r, fn::is_kick_receiver_close, f)) {
        add_rows(f, 11);
        // 0x48 is kick_no_turn with kick_record_b: the figure keeps its back to the receiver while
        // the row plays.
        add_kick_flags(f, 0x48);
        if (side == 1) {
            mirror(r, f);
        }
        return true;
    }
    return false;
}

void choose_kick_animation_by_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_kick_animation_by_side);
    const auto [f, d, abs_d, o] = r.args<match_figure, float, float, uint32_t>();
    // Side 1 is the mirrored one. The mirror is set inside turn_around when that succeeds and in
    // the branch below when it does not.
    const uint32_t side = r.call(fn::pick_side_from_player_trait, f.addr());
    set_base_row(f, 26, 13);
    if (!turn_around(r, f, abs_d, side)) {
        bool cross = false;
        if (side == 0) {
            // The kicking side is fixed, so an aim far enough over to the opposite side is a
            // cross: d at or below the limit on side 0, at or above it on side 1. It gets row
            // offset 8 without a turn.
            cross = d <= rom_double(r, ram::kick_angle_by_side_0);
        } else {
            mirror(r, f);
            cross = d >= rom_double(r, ram::kick_angle_by_side_1);
        }
        if (cross) {
            add_kick_flags(f, kick_no_turn);
            add_rows(f, 8);
        } else {
            // The roll is drawn even when a 0x8000 request makes its result irrelevant. A nonzero
            // o from the caller rules the turn row out.
            const uint32_t roll = kicks::random_below(r, 2);
            if ((roll == 0 || (f.button_events() & 0x8000) != 0) && abs_d > pi_4 && o == 0) {
                r.call(fn::add_kick_turn_offset, f.addr(), abs_d);
            } else {
                r.call(fn::add_kick_angle_offset, f.addr(), d, side);
            }
        }
    }
    finish_choice(r, f, ram::kick_table_a, true);
}

void choose_kick_animation_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_kick_animation_a);
    const auto [f, d, abs_d] = r.args<match_figure, float, float>();
    const uint16_t request = f.button_events();
    bool s = false, o = false;
    // s says there is no receiver, o that the kick is kept plain: no receiver, own half, or a
    // receiver more than 100 from the ball. Both stay false for requests without 0x4000 or 0x4.
    if ((request & 0x4004) != 0) {
        s = (f.flags_c4() & no_receiver) != 0;
        o = s || asks(r, fn::is_in_own_half, f) || receiver_farther(r, f, 100.0f);
    }
    // Handed over before any row or flag is set, since choose_kick_animation_by_side picks its own
    // base row and finishes the choice itself.
    if (!s && asks(r, fn::is_player_trait_one_sided, f)) {
        r.call(fn::choose_kick_animation_by_side, f.addr(), d, abs_d, o ? 1u : 0u);
        return;
    }
    // In this routine the side only decides the mirroring of the turn-around rows; the other rows
    // below mirror by the sign of d.
    const uint32_t side = r.call((request & 0x4000) != 0 ? fn::pick_side_from_player_trait_broad
                                                         : fn::pick_side_from_player_trait,
                                 f.addr());
    set_base_row(f, 26, 13);
    // Without a receiver turn_around is not called at all, so it draws nothing and cannot pick its
    // row.
    if (s || !turn_around(r, f, abs_d, side)) {
        const uint32_t roll = kicks::random_below(r, 2);
        const bool led = (request & 0x8000) != 0;
        // The turn rows need more than 45 degrees and neither o nor s; then a roll of 0 or a
        // 0x8000 request takes them.
        if ((roll == 0 || led) && abs_d > pi_4 && !o && !s) {
            add_kick_flags(f, kick_no_turn);
            if (abs_d <= five_pi_8) {
                // From 45 to 112.5 degrees a coin picks row offset 9 or 8. The two mirror on
                // opposite signs of d, so the same aim is played with the animation on the other
                // side.
                if (!random_bit(r)) {
                    add_rows(f, 9);
                    if (d < 0.0f) {
                        mirror(r, f);
                    }
                } else {
                    add_rows(f, 8);
                    if (d > 0.0f) {
                        mirror(r, f);
                    }
                }
            } else {
                // Past 112.5 degrees there is one row, with the same 0x50 flags that
                // add_kick_turn_offset sets.
                add_rows(f, 10);
                add_kick_flags(f, 0x50);
                if (d < 0.0f) {
                    mirror(r, f);
                }
            }
        } else if (abs_d > pi_4 && abs_d < five_pi_8 && (o || s || (roll == 1 && !led)) &&
                   (ram::step_random(rdram) & 0x1) != 0 && !s) {
            // The second chance for a sideways aim, strictly between 45 and 112.5 degrees, when
            // the turn rows were refused by o or by the roll. Another random bit has to agree,
            // otherwise the kick falls through to the plain rows.
            add_kick_flags(f, kick_no_turn);
            add_rows(f, 8);
            if (d > 0.0f) {
                mirror(r, f);
            }
        } else {
            if (d < 0.0f) {
                mirror(r, f);
            }
            // Offset 12 is taken in place of the wide and far offsets, not on top of them.
            if ((request & 0x4000) != 0 && kicks::player_of(r, f).byte(0x29) >= 71) {
                add_rows(f, 12);
            } else {
                if (abs_d > rom_double(r, ram::kick_angle_wide_a)) {
                    add_rows(f, 4);
                }
                add_far_rows(r, f);
            }
        }
    }
    finish_choice(r, f, ram::kick_table_a, true);
}

void choose_kick_animation_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_kick_animation_b);
    const auto [f, d, abs_d] = r.args<match_figure, float, float>();
    // Four rows to each base: 2 for a wide aim and 1 for a far ball can both be added. A loose,
    // wide and far kick gets 8 + 2 + 1 = 11, the last row used here.
    set_base_row(f, 8, 4);
    if (abs_d > rom_double(r, ram::kick_angle_wide_b)) {
        add_rows(f, 2);
        if (d < 0.0f) {
            mirror(r, f);
        }
    } else {
        straight_kick_side(r, f, d);
    }
    if ((kick_flags(f) & kick_far) != 0) {
        add_rows(f, 1);
    }
    finish_choice(r, f, ram::kick_table_b, true);
}

void choose_kick_animation_c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_kick_animation_c);
    const auto [f, d, abs_d] = r.args<match_figure, float, float>();
    // Each base has 14 rows, seven for a straight aim and seven for a wide one. The highest sum is
    // 28 + 7 + 6 = 41; row 42 stands alone behind them.
    set_base_row(f, 28, 14);
    if (abs_d <= rom_double(r, ram::kick_angle_straight)) {
        straight_kick_side(r, f, d);
    } else {
        add_rows(f, 7);
        if (d < 0.0f) {
            mirror(r, f);
        }
    }
    // The first case that fits decides the offset within the seven: 6, then 5, then the cases for
    // a near ball. A far ball that meets neither of the first two keeps offset 0.
    if (asks(r, fn::check_heading_towards_attack, f)) {
        add_rows(f, 6);
    } else if ((f.flags_e8() & dead_ball_kick) != 0 && play_phase(r) == 6 && f.kick_power() >= 11 &&
               asks(r, fn::check_player_byte_21_in_state_6, f)) {
        add_rows(f, 5);
    } else if ((kick_flags(f) & kick_far) == 0) {
        const kicks::kick_team own = kicks::kick_team_of(r, f);
        const match_figure first = r.view<match_figure>(kicks::opposing_team(r, own).first_figure());
        if (abs_d < pi_6 && first.ball_distance() < 100.0f && (f.random_bits() & 0x80) != 0) {
            // Assigned, not added: this row replaces the base and the wide offset. It needs an aim
            // within 30 degrees, the opposing team's first figure within 100 of the ball, and one
            // random bit.
            row(f) = 42;
        } else if (f.kick_power() == 6) {
            add_rows(f, 5);
        } else {
            // random_below gives 0 to 3, so the offset is 1 to 4 and does not touch 0, 5 or 6,
            // which have their own conditions.
            add_rows(f, static_cast<int16_t>(1 + kicks::random_below(r, 4)));
        }
    }
    // This family begins with the run-up in column 0 whatever was requested; run_kick makes the
    // change to column 1.
    finish_choice(r, f, ram::kick_table_c, false);
}

void update_kick_power_and_check(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_kick_power_and_check);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    if ((f.flags_e8() & dead_ball_kick) == 0) {
        r.call(fn::advance_player_hold_counter, f.addr(), f.kick_power().addr(), uint32_t{f.button_events()}, 6u);
    } else {
        if (play_phase(r) != 1 && ram::aim_elevation_object(rdram) != 0) {
            // Stores the power as it stood before this frame's advance below.
            r.call(fn::store_team_value_by_bcd_index, f.addr(), uint32_t{f.kick_power()});
        }
        // Cleared first, so that finding the bit set after the next call means that call set it in
        // this frame.
        b.flags_b() &= ~0x200000u;
        r.call(fn::advance_player_hold_counter, f.addr(), f.kick_power().addr(), uint32_t{f.button_events()}, 0x13u);
        // True when 0x200000 has just come up and 0x400000 is not yet set. Setting 0x400000 makes
        // the camera call happen once for as long as that bit stays.
        if ((b.flags_b() & 0x600000u) == 0x200000u) {
            b.flags_b() |= 0x400000u;
            r.call(fn::set_restart_camera_variant);
        }
    }
    uint32_t go_on = 1;
    if (f.addr() == b.request_figure() && (f.request_flags() & 0x80) != 0 && (f.control_flags() & has_kicked) == 0) {
        // A kick that came from a request goes on while neither of the 0x5 bits is held. For
        // another figure, without request flag 0x80, or after has_kicked the answer stays 1.
        go_on = (r.view<control_record>(b.active_control()).held_copy() & 0x5) == 0 ? 1u : 0u;
    }
    r.ret(go_on);
}

// The first frame: the ball placed, the receiver and aim found, the kick family chosen.
void prepare_kick(const routine& r, const match_figure& f) {
    const match_ball b = ball(r);
    if (b.holder() == f.addr()) {
        r.call(fn::start_focus_speed_limit, int16_t{10}, 10.0f);
        r.call(fn::place_ball_ahead_of_holder, f.addr(), f.facing().get());
        if (std::fabs(f.speed().get()) > 0.0001f) {
            // A moving holder keeps running at speed 1.0 if his heading is within 22.5 degrees of
            // his facing; otherwise he would slide sideways, so he is stopped.
            if (r.call<float>(fn::get_abs_angle_difference, f.heading().get(), f.facing().get()) <= pi_8) {
                r.call(fn::set_velocity_from_heading, f.addr(), 1.0f, f.heading().get());
            } else {
                r.call(fn::stop_horizontal_motion, f.addr());
            }
            // Not written for a holder who stands still, which does not matter because the far
            // test below excludes the holder before it reads the distance.
            meeting_distance(f) = 5.0f;
        }
    } else {
        const float reach = (f.flags_e8() & dead_ball_kick) != 0 ? 10.0f : 12.0f;
        r.call(fn::find_ball_meeting_step, f.addr(), reach, uint32_t{30}, meeting_distance(f).addr());
    }
    row(f) = 0;
    // The three flags must be complete before the family routine is called: set_base_row and the
    // far offsets read them.
    if (std::fabs(f.speed().get()) > 2.3f) {
        add_kick_flags(f, kick_fast);
    }
    if (b.holder() == 0 && b.possessor() == f.addr()) {
        add_kick_flags(f, kick_loose);
    }
    // Last use of the meeting distance before the family routine overwrites its word with the
    // table address.
    if (b.holder() != f.addr() && meeting_distance(f) > 8.0f) {
        add_kick_flags(f, kick_far);
    }
    const uint16_t request = f.button_events();
    if ((request & 0x4000) == 0) {
        receiver(f) = b.possessor() == f.addr()
                          ? r.call(fn::choose_pass_target_figure, f.addr())
                          : r.call(fn::find_teammate_towards_direction, f.addr(), f.direction().get(), 0u);
        if (receiver(f) == 0) {
            // Set for a failed search only. A 0x4000 request may also end with receiver 0, but
            // then this bit is not set, and receiver_farther counts the missing receiver as far.
            f.flags_c4() |= no_receiver;
        }
    } else {
        receiver(f) = kicks::play_record_of(r, f).partner();
        r.call(fn::choose_by_zone_pair_table, f.addr());
    }
    const float aim = r.call<float>(fn::compute_kick_aim_point, f.addr(), receiver(f).get());
    // The signed difference gives the side, its absolute value the width; the family routines take
    // both.
    const float d = r.call<float>(fn::get_wrapped_angle_difference, f.facing().get(), aim);
    // Must come before the family call, which sets this model flag again when the kick is
    // mirrored.
    r.call(fn::clear_model_flag_0x10, f.addr());
    recomp::fn_addr family = fn::choose_kick_animation_c;
    // The order is the priority: 0x4, 0x1, 0x8000, 0x4000, and family c for the rest. A request of
    // 0x8004 therefore goes to family a without a look at flags_c0.
    if ((request & 0x4) != 0) {
        family = fn::choose_kick_animation_a;
    } else if ((request & 0x1) != 0) {
        family = fn::choose_kick_animation_b;
    } else if ((request & 0x8000) != 0) {
        family = (f.flags_c0() & 0x2000000u) != 0 ? fn::choose_kick_animation_b : fn::choose_kick_animation_a;
    } else if ((request & 0x4000) != 0) {
        // A computer player has no control record, so no lofted pass asked on it.
        const bool lofted = f.control() != 0 && (r.view<control_record>(f.control()).gestures() & 0x20) != 0;
        family = lofted ? fn::choose_kick_animation_b : fn::choose_kick_animation_a;
    }
    r.call(family, f.addr(), d, std::fabs(d));
    frames_since_contact(f) = 0;
    // From the next call on run_kick takes over; preparing happens once for each action.
    f.action_step() = 1;
}

void end_kick(const routine& r, const match_figure& f) {
    const match_ball b = ball(r);
    // Cleared only if it names this figure, so another figure's entry survives.
    if (b.named_figure(0) == f.addr()) {
        b.named_figure(0) = 0;
    }
    set_action(r, f, action_end);
}

// The frames after: run-up, turn, contact, release and the end of the action.
void run_kick(const routine& r, const match_figure& f) {
    const match_ball b = ball(r);
    const match_model m = motion::model_of(r, f);
    const uint16_t request = f.button_events();
    if (play_phase(r) == 0) {
        if ((kick_flags(f) & kick_placed) == 0) {
            r.call(fn::place_ball_ahead_of_holder, f.addr(), f.facing().get());
        } else if (b.holder() == f.addr()) {
            // Draws the ball in by half a unit for each animation frame: 8 ahead at frame 10, 3
            // ahead at frame 20.
            const float ahead = 8.0f - (m.current_frame() - 10.0f) * 0.5f;
            r.call(fn::place_ball_at_distance_from_holder, f.addr(), ahead, f.facing().get());
        }
    }
    if ((kick_flags(f) & kick_no_turn) == 0) {
        // Until the kick the aim is computed anew each frame and so follows the receiver;
        // afterwards the kept angle is used.
        const float aim = (f.control_flags() & has_kicked) != 0
                              ? kept_aim(f).get()
                              : r.call<float>(fn::compute_kick_aim_point, f.addr(), receiver(f).get());
        // In the short run animation an aim within 45 degrees is good enough and the figure does
        // not turn further.
        const bool settled = m.base_animation() == short_run_animation &&
                             r.call<float>(fn::get_abs_angle_difference, f.facing().get(), aim) < pi_4;
        if (!settled) {
            turn_facing(r, f, aim, turn_pi_10);
        }
    }
    if ((f.flags_e8() & dead_ball_kick) != 0 && f.ball_distance() < 4.0f) {
        r.call(fn::stop_horizontal_motion, f.addr());
    }
    // contact_reached is set further down, so the contact frame itself still moves. A 0x8000
    // request moves on for three more frames, while the counter reads 1, 2 and 3.
    if (contact_reached(f) == 0 || ((request & 0x8000) != 0 && frames_since_contact(f) < 4)) {
        r.call(fn::apply_horizontal_velocity, f.addr());
    }
    const uint32_t state = m.status();
    if (state == state_contact) {
        // Latched: the contact status may pass, but the counter below keeps running from here.
        contact_reached(f) = 1;
    }
    if ((kick_flags(f) & kick_started) == 0 &&
        ((state == 0 && (f.control_flags() & 0x4000) != 0) ||
         ((request & 0x4) != 0 && (f.flags_c4() & no_receiver) == 0))) {
        // The flag makes this a single switch. A 0x4 request with a receiver does not wait for the
        // animation status and switches in the first frame after the preparation.
        add_kick_flags(f, kick_started);
        switch_row_animation(r, f, 1);
    }
    if (contact_reached(f) != 0) {
        // Reads 1 at the end of the contact frame itself.
        frames_since_contact(f) = static_cast<int16_t>(frames_since_contact(f) + 1);
    }
    if (state == animation_end) {
        end_kick(r, f);
        return;
    }
    const int16_t timeout = (request & 0x8000) != 0 ? 2 : 10;
    // Passed when the counter reaches 3 for a 0x8000 request and 11 for the others. While a
    // restart phase is on and this figure touched the ball last, the action goes on.
    if (frames_since_contact(f) > timeout && !(ram::restart_phase(r.rdram()) != 0 && b.last_touch() == f.addr())) {
        f.control_flags() &= static_cast<uint16_t>(~0x2);
        if ((f.control_flags() & keeps_action) == 0) {
            end_kick(r, f);
            return;
        }
    }
    const uint16_t k = kick_flags(f);
    // The release is tried in the contact state or under either of two flags, and again in later
    // frames until has_kicked is set.
    if ((state == state_contact || (k & (kick_record_c | kick_early)) != 0) && (f.control_flags() & has_kicked) == 0) {
        if ((b.possessor() == f.addr() || b.kicker() == f.addr())) {
            if (f.ball_distance() < 25.0f) {
                // Bit 0 makes compute_shot_aim use its fixed spread, so it is cleared before the
                // release routine runs.
                ram::shot_flags(r.rdram()) &= static_cast<uint16_t>(~0x1);
                r.call(fn::func_801C2378_ovl_25D3D0, f.addr(), f.direction().get());
            }
        } else if ((k & kick_record_c) == 0) {
            f.hold_counter() = static_cast<uint8_t>(f.hold_counter() + 1);
            // Dropping the low bit lets counts up to 5 pass and stops at 6; the record is also
            // limited to the first two counts after contact.
            if ((f.hold_counter() & ~1u) < 6 && frames_since_contact(f) < 3) {
                const uint32_t record = (k & kick_record_b) != 0 ? ram::missed_kick_record_b : ram::missed_kick_record;
                r.call(fn::append_player_list_record, f.addr(), record, 0.0f);
            }
        } else {
            r.call(fn::append_player_list_record, f.addr(), ram::missed_kick_record_c, 0.0f);
        }
    }
    // The flags are read again here rather than taken from k, because the release routine has run
    // in between.
    if ((f.flags_c4() & 0x20) != 0 && (kick_flags(f) & (kick_record_c | kick_early)) != 0) {
        switch_row_animation(r, f, 2);
    }
}

void run_requested_kick_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_requested_kick_action);
    const match_figure f = r.arg<match_figure>();
    // The check is left out in step 0, where no kick has been prepared. When it says stop, an
    // open-play kick ends, while a dead-ball kick merely skips the frame and stays in its step.
    if (f.action_step() != 0 && r.call(fn::update_kick_power_and_check, f.addr()) == 0) {
        if ((f.flags_e8() & dead_ball_kick) == 0) {
            set_action(r, f, action_end);
        }
        return;
    }
    const restart_state s = match_state(r);
    // Tested after the power update and before either step, so the taker of such a restart can
    // leave the kick even before it is prepared.
    if (play_phase(r) == 6 && (s.match_flags_a() & 0x20000) != 0 && (s.match_flags_b() & 0x10) != 0 &&
        s.taker() == f.addr()) {
        set_action(r, f, action_restart_end);
        return;
    }
    if (f.action_step() == 0) {
        prepare_kick(r, f);
    } else if (f.action_step() == 1) {
        run_kick(r, f);
    }
}

} // namespace

routine_table requested_kick_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(run_requested_kick_action),
        US_ROUTINE(update_kick_power_and_check),
        US_ROUTINE(choose_kick_animation_a),
        US_ROUTINE(choose_kick_animation_b),
        US_ROUTINE(choose_kick_animation_c),
        US_ROUTINE(choose_kick_animation_by_side),
        US_ROUTINE(is_kick_receiver_close),
        US_ROUTINE(add_kick_angle_offset),
        US_ROUTINE(add_kick_turn_offset),
    };
    return {match_player_section, table};
}

} // namespace us::match
