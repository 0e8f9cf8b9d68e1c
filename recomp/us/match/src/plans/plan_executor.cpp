// The plan executor: one step of a computer-controlled ball holder's plan, by plan code. Each
// code steers the holder (its steering direction and the steered bit), sets counts, turn values
// and control-record bits, writes a follow-up plan into the saved plan for the mode modules, or
// replaces the plan by a fresh one from the plan makers. The result word tells the open-play
// module what happened.
#include <algorithm>
#include <cmath>
#include <utility>

#include "plan_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace plans;
namespace flag = plan_flags;

// Bit 0x8 of the holder's control flags. default_action and the no-holder branch of code 63 set it
// alone, while codes 40 and 52 write 0xC, which holds this bit together with 0x4.
constexpr uint16_t step_ends = 0x8;
// Set in plan_flags_2 by the branches that take over the holder's direction or kick. It is a
// separate word from the figure's control flags, where steered_bit goes, and several codes need
// both.
constexpr uint32_t flags_2_steering = 0x8;
constexpr uint32_t control_plan_bit = 0x80000;
constexpr uint16_t last_code = 65;
// Compared with the opponent's ball distance in beats_blocker. The limit itself counts as far:
// 39.9 is near, 40.0 is not.
constexpr float blocker_near = 40.0f;

// The records one executor call works on, gathered once at entry so that the branches need only
// this argument. Its methods are const yet change game state, because the records are views of
// emulated memory. `plan` is the current plan and `follow` the saved one. Writing to the wrong one
// changes what runs now instead of what comes next.
struct step {
    const routine& r;
    match_figure f;
    team_record t;
    team_record o;
    ball_holder_plan p;
    plan_record plan;
    plan_record follow;
    control_record c;
    uint32_t first_opponent;

    // Resolved on demand and not at entry, because a zero partner word is legal for some codes:
    // code 4 tests the word itself before it calls this.
    match_figure partner() const { return required_figure(r, p.plan_partner(), "the plan partner word"); }
    // Only the address is fetched at entry. It goes through the required-figure lookup here, so
    // codes that don't use the opponent don't depend on there being one.
    match_figure first() const { return required_figure(r, first_opponent, "the first-ranked opponent"); }
    match_figure keeper() const { return opposing_keeper(r, t); }
    void steer(float angle) const { plans::steer(f, angle); }
    uint32_t call(fn_addr routine) const { return r.call(routine, f.addr()); }
    float random_float(float range) const { return r.call<float>(engine::fn::get_random_float, range); }
    float wrap(float angle) const { return r.call<float>(fn::wrap_angle_positive, angle); }
    float clamp(float v, float lo, float hi) const { return r.call<float>(engine::fn::clamp_float, v, lo, hi); }
    // The routine takes the distance first, so the arguments change order here. n must suit the
    // table given: callers pass 6 with the run and approach tables and 19 with the polar one.
    uint32_t steps(uint32_t n, uint32_t first_entry, uint32_t last_entry, float distance) const {
        return r.call(fn::compute_kick_step_count, distance, n, first_entry, last_entry);
    }
    // The fast speed when the angle lies outside the side's limits, else the default.
    float speed_for(float angle) const {
        return r.call(fn::is_beyond_side_limits, f.addr(), angle) != 0 ? fast_speed(f) : default_plan_speed;
    }
    // The angle and distance from the holder to (z, x).
    std::pair<float, float> way_to(float z, float x) const { return plans::way_to(r, f, z, x); }
    // The maker's own result is dropped. The new-decision bit is set after it has run, so the flag
    // stands whatever the maker did to the flag word.
    void replan(fn_addr maker) const {
        call(maker);
        p.plan_flags() |= flag::new_decision;
    }
    // The shot check: true when a shot plan was made.
    bool shot() const { return call(fn::try_shot_plan_on_keeper) != 0 || call(fn::try_shot_plan_near_goal_line) != 0; }
    // The opponent ahead along the target angle, with the probe's two words.
    struct probe {
        uint32_t blocker, first, second;
    };
    // The routine writes its two extra results through addresses, so they need room in emulated
    // stack memory. They are copied into the returned value before the frame is released.
    probe find_blocker() const {
        const stack_frame frame(r, 8);
        r.span<uint32_t>(frame.local(0), 1)[0] = 0u;
        const uint32_t b = r.call(fn::find_challenging_opponent, f.addr(), frame.local(0), frame.local(4));
        const mem_span<uint32_t> words = r.span<uint32_t>(frame.local(0), 2);
        return {b, words[0], words[1]};
    }
    // The blocker check: a near opponent the holder may take on brings a deep attack.
    bool beats_blocker() const {
        const uint32_t b = find_blocker().blocker;
        // The zero test must come first, since the next one reads the opponent's record. The
        // threat routine is called only for an opponent that is already near.
        if (b == 0 || named_figure(r, b).ball_distance() >= blocker_near ||
            r.call(fn::classify_interception_threat, f.addr(), b) == 0) {
            return false;
        }
        call(fn::plan_deep_attack);
        p.plan_flags() |= flag::new_decision;
        return true;
    }
};

uint32_t default_action(const step& s) {
    s.f.speed_limit() = 0.0f;
    s.f.control_flags() |= step_ends;
    return 0;
}

// Splits on the opponents' reference ball distance. Up to 150 only a step count is chosen. Further
// out the holder may switch to an at-goal plan and return early, or else gets 6 steps and perhaps
// a turn. All other paths share the spin preparation and flag changes at the end.
uint32_t run_on_ball(const step& s) {
    const routine& r = s.r;
    const match_ball b = named_ball(r);
    r.call(fn::mark_goal_side_of_keeper, s.f.addr(), b.pos_z().get(), b.pos_x().get());
    s.p.plan_flags() &= ~0x3u;
    s.p.plan_flags_2() |= flags_2_steering;
    const float distance = s.o.reference_ball_distance();
    const team_player player = r.view<team_player>(s.f.player());
    const uint8_t variant = strategy(s.t);
    if (distance <= 150.0f) {
        // The first match wins: the keeper's flag at level 4 gives 2 steps, then player byte 39
        // gives 6, and only after those do the random counts apply.
        if ((s.keeper().control_flags() & 0x2) != 0 && s.t.level() == 4 && variant != 13) {
            s.p.plan_steps() = 2;
        } else if (player.byte(0x10) == 39) {
            s.p.plan_steps() = 6;
        } else {
            bool quick = false;
            if ((s.t.flags_ea4() & 1) != 0 && distance < 150.0f) {
                const uint32_t base = r.call(fn::compute_player_rating, s.f.addr(), uint32_t{player.rating(0)}, 1u);
                // Raised to at least 1 so that the random range below can't be empty. The roll has
                // to exceed 30, so a rating of 31, with rolls 0 to 30, can't pass, while a rating
                // of 40 passes on 31 to 39.
                const int32_t rating = std::max(r.call<int32_t>(fn::apply_rating_modifiers, s.f.addr(), base), 1);
                if (static_cast<int32_t>(random_below(r, static_cast<uint32_t>(rating))) > 30) {
                    s.p.plan_steps() = static_cast<uint16_t>(1 + random_below(r, 2));
                    quick = true;
                }
            }
            if (!quick) {
                // Variant 13 gives 4 to 6 steps, variant 14 gives 0 to 2 and the rest 0 to 6.
                s.p.plan_steps() = static_cast<uint16_t>(variant == 13   ? 4 + random_below(r, 3)
                                                         : variant == 14 ? random_below(r, 3)
                                                                         : random_below(r, 7));
            }
        }
    } else {
        const bool skilled = data_mask(r, s.f, 24, 3);
        const int16_t side_0_ball = r.at(ram::team_records, 0).ball_forward_z();
        // The area-dribble bit stops two at-goal switches in a row: it is set here, blocks this
        // test on the next pass, and is cleared at the end of that pass. The order of the tests
        // matters too, because the two routines are called only if the flag and depth tests pass,
        // and the skill roll is made even for a skilled holder.
        if ((s.p.plan_flags() & flag::area_dribble) == 0 && side_0_ball < 384 &&
            s.call(fn::is_goalward_run_free) == 1 && s.call(fn::roll_player_skill) == 1 && !skilled) {
            s.p.plan_flags() |= flag::area_dribble;
            s.f.arrival_radius() = 100.0f;
            s.plan.speed_factor() = s.f.full_speed().get();
            s.plan.code() = plan_code::at_goal;
            s.plan.point_z() = s.o.reference_z().get();
            s.plan.count() = 0;
            s.plan.point_x() = point_of(s.f.pos_x());
            // Works from the plan's point, so both of its coordinates have to be stored before
            // this call.
            aim_from_ball(r, s.plan);
            s.p.plan_flags() &= ~0xC0u;
            return 8;
        }
        s.p.plan_steps() = 6;
        // The threshold is 75 plus 0 to 31. A rating of 75 or less can't pass and one of 107 or
        // more does so every time. The turn rate that follows is kept between 2 and 8 degrees, in
        // radians.
        if (skilled && static_cast<int32_t>((lcg(r) & 31) + 75) < static_cast<int32_t>(player.rating(0x01))) {
            s.p.turn_rate() = s.clamp(s.random_float(0.13962634f), 0.034906585f, 0.13962634f);
            s.p.plan_flags() |= flag::turning_back;
        }
    }
    r.call(fn::prepare_set_piece_spin, s.f.addr());
    s.p.plan_flags() &= ~flag::area_dribble;
    s.f.control_flags() |= steered_bit;
    return 8;
}

// The blocker is looked for only when bit 0x200 of the step's random word is set; code 27 uses bit
// 0x400 in the same way. When a deep attack was planned the answer is 0, otherwise the turn
// routine's own result is passed on.
uint32_t turn_towards_space(const step& s) {
    s.p.plan_flags() &= ~flag::request_waiting;
    if ((ram::step_random(s.r.rdram()) & 0x200) != 0 && s.beats_blocker()) {
        return 0;
    }
    return s.call(fn::plan_turn_towards_space);
}

// Code 16 first turns the current plan into a support turn and then shares the rest with code 15.
// If a teammate is found and his bearing lies in one of two windows, the holder is steered along
// it. In all other cases this falls back to turn_towards_space.
uint32_t support_direction(const step& s, uint16_t code) {
    const routine& r = s.r;
    if (code == 16) {
        s.plan.code() = plan_code::support_turn;
        s.plan.flags() = 0u;
        slot_plan_hook(r, s.f);
    }
    s.p.plan_flags() &= ~0x10003u;
    const uint32_t support = r.call(fn::pick_teammate_aiming_into_rect, s.f.addr(), 1);
    if (support != 0) {
        const double a = named_figure(r, support).ball_bearing();
        // Takes the smaller and larger of two table entries, so their order in the table doesn't
        // matter. Both ends are excluded: a bearing equal to a bound doesn't count.
        const auto between = [&](uint32_t i, uint32_t j) {
            const double lo =
                std::min(r.at(ram::support_bearing_bounds, i).get(), r.at(ram::support_bearing_bounds, j).get());
            const double hi =
                std::max(r.at(ram::support_bearing_bounds, i).get(), r.at(ram::support_bearing_bounds, j).get());
            return lo < a && a < hi;
        };
        if (between(1, 0) || between(3, 2)) {
            s.steer(static_cast<float>(a));
            s.p.plan_flags_2() |= flags_2_steering;
            return 0x4000;
        }
    }
    return turn_towards_space(s);
}

// A picked teammate becomes the plan partner and the receiver routine supplies the result. With
// nobody picked the holder makes a run of his own and the result is 1. The turn plan at the end is
// set in both cases and doesn't alter the result.
uint32_t look_for_run(const step& s) {
    const routine& r = s.r;
    const uint32_t u = r.call(fn::pick_from_option_table, s.f.addr(), tables::fallback_long.addr,
                              tables::fallback_long.entries, 0x44000u);
    uint32_t result;
    if (u != 0) {
        s.p.plan_partner() = u;
        result = r.call(fn::update_receiver_plan, s.f.addr(), 1);
    } else {
        s.p.plan_flags() &= ~flag::kick_plan_armed;
        s.p.plan_flags_2() |= flags_2_steering;
        s.f.control_flags() |= steered_bit;
        result = 1;
        const float first_z = orient(r, s.f, static_cast<float>(s.t.other_line_offset() + 50));
        float z = first_z;
        // The generator is drawn from only when the first target is short of 430, where one draw
        // in four takes the other target. Swapping the two tests would change the random sequence.
        if (int_abs(first_z) >= 430 || (lcg(r) & 3) == 0) {
            z = static_cast<float>(s.o.second_reference_z()) - orient(r, s.f, 10.0f);
        }
        const int32_t m = int_abs(first_z);
        const int32_t line = 70 - int32_t{s.o.last_defender_z()};
        // Tests the first target, not the one chosen above, so it can override either. With
        // last_defender_z at -300 the line is 370: a first target of 400 is beyond 344 and beyond
        // the line, so the run is pulled back to 370.
        if (m > 344 && line < m) {
            z = orient(r, s.f, static_cast<float>(line));
        }
        const auto [angle, distance] = s.way_to(z, ball_on_right(r) ? -50.0f : 50.0f);
        s.steer(angle);
        // Takes one step fewer than the table gives for the distance; the other runs use the
        // table's count as it is.
        s.p.plan_steps() = static_cast<uint16_t>(s.steps(6, ram::run_steps_first, ram::run_steps_last, distance) - 1);
    }
    r.call(fn::set_turn_plan, s.f.addr(), forward_position(r, s.f) < 294.0f ? 12 : 9);
    return result;
}

// Steers towards the partner's position, sometimes 60 further forward, and then sets up the turn
// from that new direction. The armed bit is cleared first and set again once the direction and
// step count are stored.
uint32_t forward_pass_run(const step& s) {
    const routine& r = s.r;
    const match_figure mate = s.partner();
    s.p.plan_flags() &= ~flag::kick_plan_armed;
    s.p.plan_flags_2() |= flags_2_steering;
    s.f.control_flags() |= steered_bit;
    float o = 0.0f;
    if (r.call(fn::roll_strategy_chance_b, s.f.addr()) != 0) {
        o = orient(r, s.f, 60.0f);
        s.p.plan_flags() |= flag::request_waiting;
    }
    // The forward position is limited to 409. A partner at 380 with the extra 60 would give 440,
    // so the holder aims at 409 instead.
    const int32_t z = r.call<int32_t>(fn::at_most_forward, s.f.addr(), trunc_w(mate.pos_z() + o), 409);
    const auto [angle, distance] = s.way_to(static_cast<float>(z), mate.pos_x());
    s.steer(angle);
    s.p.plan_steps() = static_cast<uint16_t>(s.steps(6, ram::run_steps_first, ram::run_steps_last, distance));
    s.p.plan_flags() |= flag::kick_plan_armed;
    // Reads the direction that steer() has just stored, so the steering has to come first.
    float target = static_cast<float>(double{s.f.direction().get()} - ram::forward_pass_turn(r.rdram()));
    if (std::fabs(mate.pos_x()) < 280.0f) {
        // The difference of two rolls up to 33 degrees spreads the turn to both sides of its base
        // value, with small changes likelier than large ones. Two statements fix the order of the
        // random calls.
        const float a = s.random_float(0.5759587f);
        target += a - s.random_float(0.5759587f);
    }
    s.p.turn_target() = s.wrap(target);
    // A zero offset stands for a failed strategy roll and gives a count of 2 to 6. With the offset
    // the count is 3 to 12.
    s.p.turn_count() =
        static_cast<uint16_t>(o == 0.0f ? 2 + random_below(r, 5) : 3 + random_below(r, 5) + random_below(r, 6));
    return 1;
}

// Sends the holder across to x 251 on the other side of the middle, then picks opposite shifts for
// the turn target and the direction. The partner's side decides which is which, and a ball far
// back swaps them.
uint32_t wing_run(const step& s) {
    const routine& r = s.r;
    const match_figure mate = s.partner();
    s.p.plan_flags() |= 0x11u;
    s.p.plan_flags_2() |= flags_2_steering;
    s.f.control_flags() |= steered_bit;
    const bool plus_z = attacks_plus_z(s.t);
    // How far the partner is ahead of the holder, seen along the attack. Attacking plus z with the
    // partner at 160, a holder at 100 aims at 210, and a holder at 200 aims at 250.
    const float d = plus_z ? mate.pos_z() - s.f.pos_z() : -(mate.pos_z() - s.f.pos_z());
    const float z = mate.pos_z() + orient(r, s.f, d > 0.0f ? 50.0f : 90.0f);
    const auto [angle, distance] = s.way_to(z, s.f.pos_x() > 0.0f ? -251.0f : 251.0f);
    s.steer(angle);
    s.p.turn_count() = static_cast<uint16_t>(4 + random_below(r, 4));
    s.p.plan_steps() = static_cast<uint16_t>(s.steps(6, ram::run_steps_first, ram::run_steps_last, distance));
    // Despite the routine's name, the result is used as an angle: it is added to or taken from the
    // steering direction below.
    const float step_angle = r.call<float>(fn::compute_kick_power, s.f.addr());
    bool left = plus_z ? mate.pos_x() < 0.0f : mate.pos_x() > 0.0f;
    if (s.t.ball_forward_z() < -150) {
        // The count was 4 to 7, so it stays at 1 or more after this.
        s.p.turn_count() -= 3;
        left = !left;
    }
    // The direction is read once before it is overwritten, because both the turn target and the
    // new direction are measured from the old value.
    const float steering = s.f.direction();
    float target, to;
    if (!left) {
        target = static_cast<float>(double{steering} - ram::wing_turn_left(r.rdram()));
        to = steering + step_angle;
    } else {
        target = static_cast<float>(double{steering} + ram::wing_turn_right(r.rdram()));
        to = steering - step_angle;
    }
    s.p.turn_target() = s.wrap(target);
    s.f.direction() = s.wrap(to);
    return 1;
}

// Clears the earlier plan, button and gesture bits, then rolls for the 0x8 gesture and hold mode,
// turns the holder to the partner and marks the plan as released. The dribble counter restarts at
// 0 here, and the waiting codes 42, 43 and 49 count on from it.
uint32_t release_pass(const step& s) {
    const routine& r = s.r;
    const match_figure mate = s.partner();
    s.p.plan_flags() = (s.p.plan_flags() & 0xFFEE7FF8u) | flag::button_mode;
    ram::dribble_counter(r.rdram()) = 0;
    s.c.flags() &= ~0xC00000u;
    s.c.gestures() &= static_cast<uint16_t>(~0x8u);
    const uint16_t bits = s.f.random_bits();
    // Half of the passes get no extras. Up to 274 forward, the partner must be more than 60 away
    // and two random bits must both be 0, one chance in four for each extra. Beyond 274 a single
    // set bit is enough and the distance doesn't count.
    if ((lcg(r) & 1) == 0) {
        if (forward_position(r, mate) <= 274.0f) {
            if (distance(r, s.f.pos_z(), s.f.pos_x(), mate.pos_z(), mate.pos_x()) > 60.0f) {
                if ((bits & 0x3) == 0) {
                    s.c.gestures() |= 0x8;
                }
                if ((bits & 0x30) == 0) {
                    s.p.plan_flags() |= flag::hold_mode;
                }
            }
        } else {
            if ((bits & 0x10) != 0) {
                s.c.gestures() |= 0x8;
            }
            if ((bits & 0x20) != 0) {
                s.p.plan_flags() |= flag::hold_mode;
            }
        }
    }
    // With the 0x8 gesture neither control bit is set. Otherwise hold mode picks between them, and
    // as both were cleared above, they can't be set together.
    if ((s.c.gestures() & 0x8) == 0) {
        s.c.flags() |= (s.p.plan_flags() & flag::hold_mode) != 0 ? 0x800000u : 0x400000u;
    }
    s.p.plan_flags_2() |= flags_2_steering;
    s.steer(mate.ball_bearing());
    s.plan.speed_factor() = s.f.full_speed().get();
    s.plan.code() = plan_code::pass_released;
    s.plan.flags() = 0u;
    return 0x8000;
}

// Either renews the receiver plan or gives up waiting by setting gesture bit 0x10 and resetting
// the held words. The result is 0 both ways.
uint32_t receiver_wait(const step& s, uint16_t code) {
    const routine& r = s.r;
    const match_figure mate = s.partner();
    const uint16_t counter = ++ram::dribble_counter(r.rdram());
    // The chance of waiting shrinks as the counter grows. At 15 the rolls 16 to 59 still wait, 44
    // out of 60; from 59 on no roll is high enough.
    const bool early = static_cast<int32_t>(counter) < static_cast<int32_t>(random_below(r, 60));
    const bool waits = code == 42 ? early : early || mate.ball_distance() < 60.0f;
    // Waiting also needs room between the partner and the last defender. With last_defender_z at
    // -300, a partner at 250 leaves 50 and waits, while one at 270 leaves 30 and does not.
    if (waits && (s.p.plan_flags() & flag::close_challenge) == 0 &&
        static_cast<float>(-int32_t{s.o.last_defender_z()}) - forward_position(r, mate) > 40.0f) {
        r.call(code == 42 ? fn::set_receiver_plan_42 : fn::set_receiver_plan_43, s.f.addr());
        return 0;
    }
    s.c.gestures() |= 0x10;
    s.c.held_copy() = static_cast<uint16_t>(code == 42 ? 0 : 0x10);
    s.c.held() = 0;
    return 0;
}

uint32_t shot_delay(const step& s) {
    const routine& r = s.r;
    if (s.call(fn::try_shot_plan_on_keeper) != 0) {
        return 0;
    }
    const int32_t extra = s.f.celebration() == 3 ? 6 : 0;
    // Stays at 1 when the opponent is busy with action 8 or 13 or either he or the keeper is
    // close, so the dodge comes as soon as the counter reaches 2. Otherwise the limit is a roll
    // plus 6, or plus 12 beyond 50: a roll of 4 at distance 60 gives 16, and the dodge comes at
    // 17.
    int32_t l = 1;
    const match_figure p = s.first();
    if (p.action_id() != 8 && p.action_id() != 13 && p.ball_distance() >= 38.0f &&
        s.keeper().ball_distance() >= 48.0f) {
        const uint32_t style = s.call(fn::get_player_style_bits);
        const int32_t b = r.at(ram::delay_ranges, style);
        const int32_t roll = static_cast<int32_t>(random_below(r, static_cast<uint32_t>(b + extra)));
        l = p.ball_distance() > 50.0f ? roll + 12 : roll + 6;
    }
    // Has to run before the saved plan is touched: the speed is worked out from the saved angle,
    // and the lines after it replace the speed, count, code and flags.
    s.call(fn::save_pass_plan);
    s.follow.speed_factor() = s.speed_for(s.follow.angle());
    s.follow.count() = 1;
    const uint16_t counter = ++ram::dribble_counter(r.rdram());
    s.follow.code() =
        static_cast<uint16_t>(l < static_cast<int32_t>(counter) ? plan_code::dodge : plan_code::shot_wait);
    s.follow.flags() = 0u;
    return 0;
}

// Sets the steered bit without choosing a new angle, so the holder keeps his direction and only
// the step count changes. The distance is padded by 10 to 44 and cut to a whole number before the
// table lookup.
uint32_t approach(const step& s) {
    s.p.plan_flags() |= flag::heads_forward;
    s.f.control_flags() |= steered_bit;
    s.p.plan_flags_2() |= flags_2_steering;
    const int32_t d = static_cast<int16_t>(
        trunc_w(s.o.reference_ball_distance() + 10.0f + static_cast<float>(random_below(s.r, 35))));
    s.p.plan_steps() =
        static_cast<uint16_t>(s.steps(6, ram::approach_steps_first, ram::approach_steps_last, static_cast<float>(d)));
    return 8;
}

// Has three ways out: a run on the ball when there is no supporting teammate or the rating roll
// succeeds, a one-two when the rectangle test returns 0, and a turn into space when the roll
// fails.
uint32_t support_run(const step& s) {
    const routine& r = s.r;
    s.p.plan_flags() &= ~0x10003u;
    const uint32_t support = r.call(fn::pick_teammate_aiming_into_rect, s.f.addr(), 0);
    if (support == 0) {
        return run_on_ball(s);
    }
    const match_figure m = named_figure(r, support);
    const uint32_t rect = attacks_plus_z(s.t) ? ram::support_rect_plus_z : ram::support_rect_minus_z;
    if (r.call(fn::classify_point_against_rect, m.pos_z().get(), m.pos_x().get(), rect) == 0) {
        s.call(fn::aim_at_random_goal_point);
        s.p.turn_rate() = s.clamp(s.random_float(0.21816616f), 0.14835298f, 0.21816616f);
        s.p.plan_flags() |= flag::one_two_planned;
        s.p.plan_flags_2() |= flags_2_steering;
        return 4;
    }
    const int32_t v = r.call<int32_t>(fn::scale_value_by_rating_2f, s.f.addr());
    // The right side is at most 83 plus 31, so a value of 114 or more goes on to the run on the
    // ball whatever the roll.
    if (v < static_cast<int32_t>(random_below(r, 84)) + ((s.t.timing_bits() >> 9) & 0x1F)) {
        return s.call(fn::plan_turn_towards_space);
    }
    return run_on_ball(s);
}

// Codes 8, 31 and 48: a plan whose angle from the ball drifted too far starts again once.
uint32_t drifting(const step& s) {
    const routine& r = s.r;
    r.call(fn::keep_plan_z_ahead, s.f.addr(), s.t.addr());
    if (s.shot()) {
        return 0;
    }
    // Refreshes the plan's angle for the current ball position. The comparison below would
    // otherwise use the old one.
    aim_from_ball(r, s.plan);
    if (double{r.call<float>(fn::get_abs_angle_difference, s.p.move_start_angle().get(), s.plan.angle().get())} >
        ram::drift_limit(r.rdram())) {
        s.p.plan_flags() |= flag::new_decision;
        const uint16_t code = s.plan.code();
        if (code == 0) {
            s.call(fn::func_8024ED6C_ovl_4A9360);
            return 0;
        }
        // The code was copied first, because the executor is entered again with it. Clearing it
        // here is what stops a loop: if the second pass still finds too much drift, it sees code 0
        // and takes the branch above.
        s.plan.code() = 0;
        s.plan.speed_factor() = 0.0f;
        s.plan.flags() = 0u;
        return r.call(fn::func_80250888_ovl_4A9360, s.f.addr(), uint32_t{code});
    }
    s.p.plan_flags() &= ~flag::steer_to_saved;
    return 0;
}

// Without a blocker nothing changes. Otherwise the saved plan gets a target 15 to 24 away along
// the escape angle, and its speed is chosen after that, since it depends on the angle just placed.
uint32_t dodge(const step& s) {
    const routine& r = s.r;
    const step::probe found = s.find_blocker();
    if (found.blocker == 0) {
        return 0;
    }
    float a = s.wrap(r.call<float>(fn::choose_escape_angle, s.f.addr(), found.blocker, found.first, found.second));
    const int16_t depth = s.t.ball_forward_z();
    // Near the middle and at depths of 101 to 343 the angle is limited in three cases out of four.
    // The draw is made only when the position tests pass.
    if (int_abs(named_ball(r).pos_x()) < 200 && depth > 100 && depth < 344 && (lcg(r) & 3) != 0) {
        a = r.call<float>(fn::limit_angle_to_plan, s.f.addr(), a);
    }
    r.call(fn::place_plan_target, s.f.addr(), s.follow.addr(), static_cast<float>(15 + random_below(r, 10)), a);
    s.f.flags_c8() |= 0x8;
    s.follow.code() = plan_code::dribble_on;
    s.follow.flags() = 0u;
    s.follow.speed_factor() = s.speed_for(s.follow.angle());
    s.p.plan_flags_2() |= flags_2_steering;
    return 0;
}

// A nonzero answer from the first routine moves the plan to stage 4 and ends the branch. Until
// then each step sets a new target 10 away at an offset from the facing, so the holder keeps
// turning.
uint32_t turn_plan(const step& s) {
    const routine& r = s.r;
    if (r.call(fn::func_801EF3D8_ovl_29F940, s.f.addr(), uint32_t{s.p.plan_stage()}) != 0) {
        s.p.plan_stage() = 4;
        return 0;
    }
    r.call(fn::place_plan_target, s.f.addr(), s.plan.addr(), 10.0f,
           s.wrap(s.f.facing() + ram::turn_plan_offset(r.rdram())));
    s.plan.code() = plan_code::turn;
    s.plan.flags() = 0u;
    s.p.plan_flags() |= flag::new_decision;
    s.plan.speed_factor() = default_plan_speed;
    // The 31st counted step swaps the turn for a carry, which limits how long the turning can go
    // on. The counter is kept in game memory and is not reset here.
    if (++ram::turn_plan_frames(r.rdram()) > 30) {
        s.plan.code() = plan_code::carry;
    }
    return 0;
}

// Renews the stop plan while waiting is reasonable and otherwise clears the saved plan's code. A
// holder standing still and unchallenged renews it before the countdown is touched, so only the
// other steps use up waiting time.
uint32_t stop_and_wait(const step& s) {
    if (s.shot()) {
        return 0;
    }
    const match_figure f = s.f;
    // Scaling before truncation makes any speed below 0.0001 count as standing still, so tiny
    // leftovers don't matter.
    const bool still = trunc_w(f.speed() * 10000.0f) == 0;
    const bool challenged = (f.flags_c4() & 0x2000) != 0;
    if (still && !challenged) {
        s.call(fn::set_stop_plan_45);
        return 0;
    }
    const uint16_t left = --ram::move_wait_frames(s.r.rdram());
    if (left != 0 && !challenged) {
        const match_figure p = s.first();
        // Waiting goes on only if the opponent is beyond 45, not in action 8 or 13, and not both
        // slower than 2.3 and without acceleration.
        if (p.ball_distance() > 45.0f && p.action_id() != 8 && p.action_id() != 13 &&
            !(p.speed() < 2.3f && p.acceleration() <= 0.0f)) {
            s.call(fn::set_stop_plan_45);
            return 0;
        }
    }
    s.follow.code() = 0;
    s.follow.flags() = 0u;
    return 0;
}

// When the ball is at least 11 away and the request bit is set, the dribble stays in its pressed
// form. Otherwise the saved plan aims 60 along the angle at which the move began, for 16 to 24
// counts, and only this path adds to the kick count.
uint32_t pressed_run(const step& s) {
    const routine& r = s.r;
    if (s.shot()) {
        return 0;
    }
    if (s.f.ball_distance() >= 11.0f && (s.f.request_flags() & 0x4000) != 0) {
        s.follow.code() = plan_code::pressed_dribble;
        s.follow.flags() = 0u;
        s.follow.speed_factor() = default_plan_speed;
        return 0;
    }
    s.follow.code() = plan_code::dribble_on;
    s.follow.flags() = 0u;
    r.call(fn::place_plan_target, s.f.addr(), s.follow.addr(), 60.0f, s.p.move_start_angle().get());
    s.follow.count() = static_cast<uint16_t>(16 + random_below(r, 9));
    s.follow.speed_factor() = s.speed_for(s.follow.angle());
    s.p.kicks_done() += 1;
    return 0;
}

// Aims the saved plan straight along the attack, angle 0 towards plus z and pi the other way, 30
// to 54 ahead. The move is noted last because it takes the angle that the placement has just
// stored.
uint32_t goalward_step(const step& s) {
    const routine& r = s.r;
    if (s.call(fn::try_shot_plan_on_keeper) != 0 || s.call(fn::try_shot_plan_near_goal_line) != 0) {
        return 0;
    }
    s.follow.code() = plan_code::goalward_dribble;
    s.follow.flags() = 0u;
    s.follow.speed_factor() = default_plan_speed;
    r.call(fn::place_plan_target, s.f.addr(), s.follow.addr(), static_cast<float>(30 + random_below(r, 25)),
           attacks_plus_z(s.t) ? 0.0f : pi_f);
    r.call(fn::note_move, s.f.addr(), s.follow.angle().get());
    return 0;
}

// Stops the holder by giving the saved plan zero speed and a point at distance 0 in his facing,
// for 6 to 11 counts. Control bit 0x1 is set here and stays on until code 51 clears it.
uint32_t shield(const step& s) {
    const routine& r = s.r;
    if (s.call(fn::try_shot_plan_on_keeper) != 0) {
        return 0;
    }
    s.follow.code() = plan_code::shield_end;
    r.call(fn::place_record_point_ahead_of_figure, s.f.addr(), s.follow.addr(), s.f.facing().get(), 0.0f);
    s.follow.speed_factor() = 0.0f;
    s.follow.count() = static_cast<uint16_t>(6 + random_below(r, 6));
    s.c.flags() |= 0x1u;
    s.f.control_flags() |= steered_bit;
    s.f.flags_c4() |= 0x100u;
    s.p.plan_flags_2() |= flags_2_steering;
    return 2;
}

uint32_t away_plans(const step& s, uint16_t code) {
    const routine& r = s.r;
    if (s.call(fn::is_plan_path_free) == 1) {
        return 0;
    }
    // The countdown is tested before code 60 renews it, so an expired one ends the plan for both
    // codes. Code 60 then restarts it at 50 to 79, while code 62 leaves it as it is.
    if (ram::holder_countdown(r.rdram()) < 1) {
        s.follow.code() = 0;
        r.call(fn::func_801EF3D8_ovl_29F940, s.f.addr(), 0);
        return 0;
    }
    if (code == 60) {
        ram::holder_countdown(r.rdram()) = static_cast<int16_t>(50 + random_below(r, 30));
    }
    const uint32_t w = ram::away_figure(r.rdram());
    // With no away figure, or when it is the first-ranked opponent himself, there is only one
    // opponent to get away from. Two different ones call for the midpoint version.
    const bool same = w == 0 || w == s.first_opponent;
    r.call(same ? fn::set_away_plan_from_figure : fn::set_away_plan_from_midpoint, s.f.addr(), s.first_opponent);
    return 0;
}

// Most of these codes touch the saved plan only if no shot plan was made, so that a shot isn't
// overwritten. Code 33 makes no shot check and goes straight to its side step.
uint32_t follow_on(const step& s, uint16_t code) {
    const routine& r = s.r;
    switch (code) {
    case 32:
    case 34:
        r.call(fn::keep_plan_z_ahead, s.f.addr(), s.t.addr());
        if (!s.shot()) {
            r.call(fn::set_saved_plan_code, s.f.addr(),
                   uint32_t{code == 32 ? plan_code::side_step : plan_code::dribble_on});
        }
        return 0;
    case 33:
        r.call(fn::keep_plan_z_ahead, s.f.addr(), s.t.addr());
        r.call(fn::set_side_step_move, s.f.addr(), 9 + random_below(r, 7));
        s.follow.code() = plan_code::after_side_step;
        s.follow.flags() = 0u;
        return 0;
    case 35:
        if (!s.shot()) {
            r.call(fn::set_feint_move, s.f.addr(), 1);
            s.follow.code() = plan_code::dribble_on;
            s.follow.flags() = 0u;
            s.follow.speed_factor() = default_plan_speed;
        }
        return 0;
    default: // 36 and 37
        if (!s.shot()) {
            r.call(fn::set_swerve_move, s.f.addr(), code == 36 ? 2u : 3u);
            s.follow.code() = code == 36 ? plan_code::swerve : plan_code::dribble_on;
            s.follow.flags() = 0u;
        }
        return 0;
    }
}

// Picks the branch for a code and hands its result word back unchanged. Branches answer 0 or a
// single bit such as 1, 8 or 0x4000, except where a called routine's own result is passed on.
uint32_t execute(const step& s, uint16_t code) {
    const routine& r = s.r;
    switch (code) {
    case 1: {
        const uint32_t v = s.call(fn::try_pass_to_planned_receiver);
        // Only the low 16 bits decide whether the pass routine did something, but the full word is
        // returned. Otherwise the receiver plan is updated instead.
        return (v & 0xFFFF) != 0 ? v : r.call(fn::update_receiver_plan, s.f.addr(), 0);
    }
    case 2:
        s.p.plan_flags() &= ~0x3u;
        s.p.plan_flags_2() |= flags_2_steering;
        // Slot 0 gets 15 to 19 steps, the other slots 2 or 3.
        s.p.plan_steps() = static_cast<uint16_t>(s.f.slot() == 0 ? 19 - random_below(r, 5) : 2 + random_below(r, 2));
        s.steer(r.call<float>(fn::compute_kick_aim, s.f.addr()));
        return 8;
    case 3:
    case 24:
        return run_on_ball(s);
    case 4:
        s.p.plan_flags() &= ~flag::kick_plan_armed;
        s.p.plan_flags_2() |= flags_2_steering;
        if (s.p.plan_partner() == 0) {
            s.p.plan_steps() = 19;
            s.steer(
                s.wrap(static_cast<float>(double{s.o.reference_ball_angle().get()} + ram::keeper_run_turn(r.rdram()))));
        } else {
            const match_figure mate = s.partner();
            // Fills the table that the step lookup below reads. Code 5 fills the same table with
            // other values, so each has to fill it before its own lookup.
            r.call(fn::fill_keeper_throw_polar_steps, s.f.addr(), ram::polar_steps_first);
            s.p.plan_steps() =
                static_cast<uint16_t>(s.steps(19, ram::polar_steps_first, ram::polar_steps_last, mate.ball_distance()));
            s.steer(mate.ball_bearing());
        }
        return 8;
    case 5: {
        const match_figure mate = s.partner();
        r.call(fn::fill_polar_steps_20, 4.0f, 1.5f, 0.15f, 0.05f, ram::polar_steps_first);
        s.p.plan_steps() =
            static_cast<uint16_t>(s.steps(19, ram::polar_steps_first, ram::polar_steps_last, mate.ball_distance()));
        s.p.plan_flags_2() |= flags_2_steering;
        s.steer(mate.ball_bearing());
        return 1;
    }
    case 6:
        return turn_towards_space(s);
    case 7:
        s.replan(fn::plan_deep_attack);
        return 0;
    case 8:
    case 31:
    case 48:
        return drifting(s);
    case 9:
        return dodge(s);
    case 10:
    case 56:
        if (r.call(fn::func_801EF3D8_ovl_29F940, s.f.addr(), uint32_t{s.p.plan_stage()}) != 0) {
            s.p.plan_stage() = 4;
        } else {
            s.replan(fn::alternate_turn_plan);
        }
        return 0;
    case 11:
        return forward_pass_run(s);
    case 12:
        return look_for_run(s);
    case 13:
        s.call(fn::plan_look_for_pass);
        return 0;
    case 14: {
        s.p.plan_flags() &= ~flag::request_waiting;
        const int32_t z = trunc_w(r.call<float>(fn::aim_at_random_goal_point, s.f.addr()));
        s.p.turn_rate() = s.clamp(s.random_float(0.16580628f), 0.08726646f, 0.16580628f);
        s.p.plan_flags() = (s.p.plan_flags() | flag::one_two_planned) & ~flag::kick_plan_armed;
        s.p.plan_flags_2() |= flags_2_steering;
        // The aimed z picks the turn plan: above 409 in size it is 9, and at 409 or less it is 5.
        r.call(fn::set_turn_plan, s.f.addr(), std::abs(z) > 409 ? 9 : 5);
        return 4;
    }
    case 15:
    case 16:
        return support_direction(s, code);
    case 17:
        return wing_run(s);
    case 18:
    case 41:
        return r.call(fn::update_receiver_plan, s.f.addr(), code == 18 ? 0u : 1u);
    case 19:
        return release_pass(s);
    case 20:
    case 53:
    case 55:
    case 64:
        return 0;
    case 21:
        s.replan(fn::plan_forward_play);
        return 0;
    case 22:
        // Called directly because the cut-in maker takes a second argument, which replan() doesn't
        // pass. The new-decision bit has to be set by hand for the same reason.
        r.call(fn::plan_cut_in, s.f.addr(), 344);
        s.p.plan_flags() |= flag::new_decision;
        return 0;
    case 25:
        return support_run(s);
    case 26:
        return approach(s);
    case 27:
        if ((ram::step_random(r.rdram()) & 0x400) != 0 && s.beats_blocker()) {
            return 0;
        }
        return s.call(fn::plan_turn_to_goal_point);
    case 28:
        s.replan(fn::plan_midfield_play);
        return 0;
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
        return follow_on(s, code);
    case 40:
        s.f.control_flags() |= 0xC;
        s.follow.code() = plan_code::dribble_on;
        s.follow.count() = 60;
        s.p.plan_steps() = 6;
        s.p.plan_flags_2() |= flags_2_steering;
        s.follow.flags() = 0u;
        // The saved plan takes over the current plan's speed, so the dribble that follows doesn't
        // change pace.
        s.follow.speed_factor() = s.plan.speed_factor().get();
        return 1;
    case 42:
    case 43:
        return receiver_wait(s, code);
    case 44:
        return turn_plan(s);
    case 45:
        return stop_and_wait(s);
    case 46:
        return pressed_run(s);
    case 47:
        return goalward_step(s);
    case 49:
        return shot_delay(s);
    case 50:
        return shield(s);
    case 51:
        if (s.call(fn::try_shot_plan_on_keeper) != 0) {
            return 0;
        }
        s.c.flags() &= ~0x1u;
        // The current plan's speed is chosen from the saved plan's angle, so the saved angle must
        // still be the one wanted here.
        s.plan.speed_factor() = s.speed_for(s.follow.angle());
        s.p.plan_flags() |= flag::new_decision;
        s.p.kicks_done() += 1;
        return 0;
    case 52:
        s.f.control_flags() |= 0xC;
        s.follow.code() = plan_code::hold_end;
        s.follow.flags() = 0u;
        s.follow.count() = 1;
        s.p.plan_flags_2() |= flags_2_steering;
        return 1;
    case 54: {
        // Added in double and narrowed only for the call; a float sum could round to a different
        // angle.
        const double angle =
            double{r.call<float>(fn::get_random_side_angle, s.f.addr())} + ram::side_turn_offset(r.rdram());
        r.call(fn::start_held_kick, s.f.addr(), static_cast<float>(angle), 30 + random_below(r, 36));
        s.p.kicks_done() += 1;
        s.p.plan_flags_2() |= flags_2_steering;
        return 1;
    }
    case 58:
        s.c.flags() |= 0x10000000u;
        s.f.control_flags() |= steered_bit;
        ram::plan_mark_halfword(r.rdram()) |= 0x1;
        s.p.plan_flags_2() |= flags_2_steering;
        return 0x2000;
    case 59:
        s.c.gestures() |= 0x4;
        return 0;
    case 60:
    case 62:
        return away_plans(s, code);
    case 61:
        if (s.call(fn::is_plan_path_free) != 1) {
            r.call(fn::set_hold_plan_60, s.f.addr(), 0);
        }
        return 0;
    case 63:
        // While somebody holds the ball the plan becomes a hold with an argument of 15 to 29. With
        // no holder the turn plan is set again and the step ends.
        if (named_ball(r).holder() != 0) {
            r.call(fn::set_hold_plan_60, s.f.addr(), 15 + random_below(r, 15));
        } else {
            s.call(fn::set_turn_plan_63);
            s.f.control_flags() |= step_ends;
        }
        return 0;
    case 65:
        s.c.gestures() |= 0x4;
        s.p.turn_count() = 60;
        s.p.plan_flags() |= flag::kick_plan_armed;
        return 0;
    default:
        // 0, past 65, and 23, 29, 30, 38, 39 and 57.
        return default_action(s);
    }
}

// Builds the step from the figure and dispatches on the code. It can be entered again from inside
// a branch, as the drift check does, so everything here, including the flag clearing, must bear a
// second run within one step.
void func_80250888_ovl_4A9360(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_80250888_ovl_4A9360);
    const auto [figure, code] = r.args<match_figure, uint16_t>();
    const team_record t = team_of(r, figure);
    const ball_holder_plan p = t.plan();
    const uint32_t first = r.call(fn::get_first_ranked_opponent, figure.addr());
    // Checked before the control record is viewed, because the branches and the clearing below
    // write through that word.
    if (figure.control() == 0) {
        r.fatal("figure 0x%08X: the holder's control record word is 0\n", figure.addr());
    }
    const control_record c = r.view<control_record>(figure.control());
    const step s{r, figure, t, opponents_of(r, t), p, p.current(), p.saved_plan(), c, first};
    // Both bits are cleared before the dispatch so that one set by a branch, or by a routine it
    // calls, survives this call.
    c.flags() &= ~control_plan_bit;
    p.plan_flags() &= ~flag::steer_to_saved;
    r.ret(code <= last_code ? execute(s, code) : default_action(s));
}

} // namespace

routine_table plan_executor_routines() {
    // Static, so the entries outlive this call and the returned table can go on referring to them.
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_80250888_ovl_4A9360),
    };
    return {match_logic_section, table};
}

} // namespace us::match
