// The open-play decision of a figure the computer drives: once a frame, before support runs and
// the ball-holder or off-ball step, it decides whether the figure acts on the ball now (shoots,
// passes, clears, challenges, takes the ball on, answers a keeper's kick) and answers with a
// request word; 0 lets the driver go on. The tests run in a fixed order and each draws only when
// it is reached, so the order is part of the behaviour.
#include <algorithm>

#include "openplay_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace openplay;

constexpr float near_ball = 40.0f;
constexpr float run_on_reach = 15.0f;
constexpr int32_t run_on_line = 150;
constexpr float run_on_window = 0.5235988f;      // pi/6
constexpr float turn_from_facing = 4.1887903f;   // 4pi/3
constexpr float turn_from_opponent = 4.712389f;  // 3pi/2
constexpr float tackler_reach = 25.0f;
constexpr float reception_reach = 40.0f;
constexpr float reception_ball_reach = 50.0f;
constexpr float shot_reach = 30.0f;
constexpr float shot_goal_distance = 120.0f;
constexpr uint16_t tackler_action = 12;
constexpr uint32_t skilled_player = 0x400000;
constexpr uint8_t waiting_behaviour = 57;
// Both ends are included: a ball that comes to the wanted height in step 5 or step 21 is left
// alone, while steps 6 to 20 are taken.
constexpr int32_t first_reception_step = 6;
constexpr int32_t last_reception_step = 20;
constexpr uint32_t ball_in_flight = 0x1;
constexpr uint16_t kick_not_live = 0x2;

namespace kick {
constexpr uint16_t planned_pass = 1;
constexpr uint16_t clearance = 16;
constexpr uint16_t volley = 17;
constexpr uint16_t header = 20;
constexpr uint16_t keeper_throw = 22;
constexpr uint16_t keeper_kick = 23;
constexpr uint16_t knock_down = 26;
constexpr uint16_t set_piece_first = 28;
constexpr uint16_t set_piece_second = 29;
} // namespace kick

bool keeper_kick(uint16_t type) { return type == kick::keeper_throw || type == kick::keeper_kick; }

void is_keeper_clearance_incoming(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_keeper_clearance_incoming);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const match_ball b = named_ball(r);
    const uint32_t last = b.last_touch();
    // The last toucher must equal the first entry of the other team's figures before it is viewed,
    // so a zero or an outfield figure is not looked up here. The kick also has to be under 35
    // steps old.
    bool incoming = keeper_kick(b.kick_type()) && last == t.opponent_figures();
    if (incoming) {
        const match_figure keeper = r.view<match_figure>(last);
        incoming = (r.view<team_player>(keeper.player()).keeper_byte() & 1) != 0 && keeper.team() != t.addr() &&
                   b.steps_since_kick() < 35;
    }
    r.ret(incoming ? 1 : 0);
}

void is_own_keeper_kick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_own_keeper_kick);
    const team_record t = r.arg<team_record>();
    const match_ball b = named_ball(r);
    // Unlike the incoming test, this one has no age limit: it holds until another kick type or
    // another toucher replaces the keeper's.
    r.ret(keeper_kick(b.kick_type()) && b.last_touch() == t.first_figure() ? 1 : 0);
}

void count_opponents_near_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_opponents_near_ball);
    const auto [f, reach] = r.args<match_figure, int16_t>();
    const team_record o = opponents_of(r, team_of(r, f));
    int16_t n = 0;
    // Relies on the distance list running from nearest to farthest, since the first figure beyond
    // reach ends the count. With ball distances 10, 30, 50 and 70 and a reach of 50 the answer is
    // 3, because the limit itself still counts.
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const keyed_pair entry = r.view<keyed_pair>(o.distance_list() + i * keyed_pair::size);
        const match_figure m = listed_figure(r, o, entry.index());
        // Skipped before the distance is looked at, so a figure that does not count cannot end the
        // loop early.
        if (m.active() == 0 || (m.flags_c4() & 1) != 0) {
            continue;
        }
        if (m.ball_distance() > static_cast<float>(reach)) {
            break;
        }
        n++;
    }
    r.ret(n);
}

void is_threatened_by_tackler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_threatened_by_tackler);
    const match_figure f = r.arg<match_figure>();
    const team_record o = opponents_of(r, team_of(r, f));
    const int32_t rating = static_cast<int32_t>(
        r.call(fn::compute_player_rating, f.addr(), r.view<team_player>(f.player()).rating(6).get(), uint32_t{0x40}));
    for (uint32_t i = 0; i < jump_slot::count; i++) {
        const jump_slot s = r.view<jump_slot>(o.addr() + jump_slot::offset + i * jump_slot::size);
        // A free slot threatens no one.
        if (s.figure() == 0) {
            continue;
        }
        // The slot's address must be proven to be a figure of that team before it is viewed;
        // anything else stops with a message instead of reading unrelated memory.
        if (!figure_of_team(r, s.figure(), o)) {
            r.fatal("jump slot %u of team 0x%08X names 0x%08X, no figure of the team\n", i, o.addr(), s.figure().get());
        }
        const match_figure j = r.view<match_figure>(s.figure());
        // Distance is taken to the point stored in the slot, not to where the tackler is now. The
        // rating margin favours the tackler: against a computed rating of 70, a tackler rated 66
        // is a threat and one rated 65 is not.
        if (j.action_id() == tackler_action &&
            distance(r, f.pos_z(), f.pos_x(), static_cast<float>(s.z().get()), static_cast<float>(s.x().get())) <
                tackler_reach &&
            static_cast<int32_t>(r.view<team_player>(j.player()).rating(6).get()) > rating - 5) {
            // The answer has a side effect: the figure is already marked as having made a request,
            // which is why the caller can return its tackle without setting the bit. One threat is
            // enough to end the search.
            f.control_flags() |= request_made;
            r.ret(1);
            return;
        }
    }
    r.ret(0);
}

// Carries one figure's decision. decide() runs the tests in order and hands over to the other
// methods, which return a finished request word, except close_to_ball, where a negative answer
// means go on. last and own_touch are taken once at the start and are not read again from the
// ball.
struct decision {
    const routine& r;
    match_figure f;
    team_record t;
    ball_holder_plan p;
    match_ball b;
    uint32_t last;   // the last toucher
    bool own_touch;  // the own team touched the ball last

    uint16_t kick_type() const { return b.kick_type(); }
    uint16_t counter() const { return b.steps_since_kick(); }
    int32_t line() const { return t.ball_forward_z(); }
    team_record opponents() const { return opponents_of(r, t); }
    bool opposing_keeper_down() const { return (r.view<match_figure>(t.opponent_figures()).control_flags() & request_locked) != 0; }
    bool outside_side_rect(float z, float x) const { return r.call(fn::classify_point_against_side_rect, f.addr(), z, x) != 0; }
    uint16_t choose(uint32_t may_take_on) const {
        return static_cast<uint16_t>(r.call(fn::choose_ball_action, f.addr(), may_take_on));
    }
    uint16_t press_shot() const { return static_cast<uint16_t>(r.call(fn::press_shot_request, f.addr())); }

    // The threshold the last toucher's random halfword must not pass for the figure to act.
    uint16_t threshold() const {
        const uint32_t level = level_of(r, t);
        // The addends form two rows of 22, by possession and strategy, flattened into one table:
        // row 1, column 4 is entry 26. Both indices are checked first, and a negative possession
        // becomes a huge unsigned number that fails the check.
        const int32_t row = t.possession();
        const uint32_t column = strategy(t);
        r.require_index(static_cast<uint32_t>(row), 2, "act-now threshold row");
        r.require_index(column, 22, "act-now threshold column");
        return static_cast<uint16_t>(r.at(ram::act_threshold_bases, level) +
                                     r.at(ram::act_threshold_addends, 22 * static_cast<uint32_t>(row) + column));
    }

    // Step 6: the run-on past the nearest opponent and the dribble-turn; -1 to go on.
    int32_t close_to_ball() const {
        const match_figure o = r.view<match_figure>(r.call(fn::get_first_ranked_opponent, f.addr()));
        const float a = bearing_between(r, f, o);
        const float d = distance_between(r, f, o);
        const uint16_t bits = f.random_bits();
        const team_player player = r.view<team_player>(f.player());
        if (f.addr() == ram::pass_receiver(r.rdram()) && d < run_on_reach && line() > run_on_line) {
            // A skilled player goes on one bit in two. Others need the restraint lifted: with the
            // low two restriction bits clear that takes three zero bits, one pattern in eight,
            // while with either of them set a single set bit 0x2 is also enough.
            const bool skilled = (player.skill_flags() & skilled_player) != 0 && (bits & 0x1) != 0;
            const bool restrained = ((player.restriction_half() & 3) == 0 || (bits & 0x2) == 0) && (bits & 0x70) != 0;
            // The opponent must lie within pi/6, 30 degrees, of the upfield aim, so he really
            // stands in the way of the run.
            if ((skilled || !restrained) &&
                angle_gap(r, a, r.call<float>(fn::get_upfield_aim_angle, f.addr())) < run_on_window) {
                // Three marks go with the run: gait on the figure, bits in its control flags, and
                // the plan flag. decide() leaves them alone while this figure is the last toucher
                // and otherwise takes back the gait and the plan flag.
                f.flags_f2() |= run_on_gait;
                f.control_flags() |= run_on_bits;
                p.plan_flags_2() |= flag_2::run_on;
                return request::kick;
            }
        }
        const control_record c = control_of(r, f);
        // The turn needs the control record's bit 0, a random bit and the plan's dribble_turn
        // together. Otherwise -1 lets decide() continue, which differs from request::none, an
        // answer that ends the decision.
        if ((c.flags() & 1) == 0 || (bits & 0x100) == 0 || (p.plan_flags() & flag::dribble_turn) == 0) {
            return -1;
        }
        const float facing = f.facing();
        float stick;
        // Four cases choose the stick: an opponent close in front turns the figure relative to its
        // facing, a distant one relative to his bearing, a close one elsewhere gives a random
        // direction, and without the random bit the facing stays. At exactly 40 the first two
        // tests fail and the third catches it.
        if (angle_gap(r, facing, a) < ram::dribble_turn_window(r.rdram()) && d < near_ball) {
            stick = static_cast<float>(facing + ram::dribble_turn_facing_offset(r.rdram()) +
                                       r.call<float>(engine::fn::get_random_float, turn_from_facing));
        } else if (d > near_ball && (bits & 0x200) != 0) {
            stick = static_cast<float>(a + ram::dribble_turn_bearing_offset(r.rdram()) +
                                       r.call<float>(engine::fn::get_random_float, turn_from_opponent));
        } else if (d <= near_ball && (bits & 0x200) != 0) {
            stick = r.call<float>(engine::fn::get_random_float, two_pi_f);
        } else {
            stick = facing;
        }
        // The sums above can pass one full circle, so the direction is wrapped before it is
        // stored. Clearing both flags makes the turn happen once, until they are set again.
        c.input_direction() = wrap_positive(r, stick);
        c.flags() &= ~1u;
        p.plan_flags() &= ~flag::dribble_turn;
        // Pressure is kept when the nearest opponent is within 40 and at least two opponents are
        // within 50 of the ball. The flag then spares the team the random threshold test in later
        // decisions, until it is cleared here or in own_ball.
        if (d <= near_ball && static_cast<int16_t>(r.call(fn::count_opponents_near_ball, f.addr(), int32_t{50})) >= 2) {
            p.plan_flags() |= flag::keep_pressure;
        } else {
            p.plan_flags() &= ~flag::keep_pressure;
        }
        return request::none;
    }

    // Step 9: the own team's ball comes to the kick taker or a set piece's receiver.
    uint16_t own_ball() const {
        // A wait of 1 to 16, or 2 to 10 after the halving: 16 becomes 10 and 1 becomes 2. The
        // figure goes on when the wait is below the kick count plus 6, so at count 0 a wait of 5
        // passes and 6 does not, and from count 11 on even 16 passes.
        uint32_t n = (f.random_bits() & 15u) + 1;
        if (data_mask(r, f, 0xC0, 1) || kick_type() == kick::knock_down || opposing_keeper_down()) {
            n = n / 2 + 2;
        }
        if (n >= static_cast<uint32_t>(ram::kicker_distance(r.rdram())) + 6) {
            return request::none;
        }
        // With the wait over, the figure still holds back if neither rectangle test gives a reason
        // to act and no opponent gets to its target in time. One of the three is enough to make it
        // choose.
        if (!outside_side_rect(f.pos_z(), f.pos_x()) &&
            r.call(fn::classify_point_against_other_side_rect, f.addr(), f.pos_z().get(), f.pos_x().get()) == 0 &&
            r.call(fn::opponent_reaches_target_within, f.addr(), int32_t{0}) == 0) {
            return request::none;
        }
        p.plan_flags() &= ~flag::keep_pressure;
        return choose(0);
    }

    // Step 10, the ball in flight towards the designated receiver.
    uint16_t ball_in_flight_to_receiver() const {
        // The tackler test marks the request itself, so it must be reached only when its answer is
        // going to be used. The short circuit sees to that.
        if (!own_touch && line() < 0 && r.call(fn::is_threatened_by_tackler, f.addr()) != 0) {
            return request::tackle;
        }
        const int32_t lowest = r.at(ram::reception_min_heights, level_of(r, t));
        // The wanted height is drawn from 15 to 26 and raised to the level's minimum: a draw of 18
        // with a minimum of 20 searches for 20.
        const int32_t h = std::max(static_cast<int32_t>(f.random_bits() % 12u) + 15, lowest);
        int32_t step = static_cast<int32_t>(r.call(fn::find_ball_step_at_height, static_cast<float>(h)));
        if (step < 0) {
            // A negative step means the path does not offer that height. One second search
            // follows, at 17 or, with the line at 345 or more, at 5, before the figure gives up
            // for this frame.
            step = static_cast<int32_t>(r.call(fn::find_ball_step_at_height, line() < 345 ? 17.0f : 5.0f));
            if (step < 0) {
                return request::none;
            }
        }
        if (step < first_reception_step || step > last_reception_step) {
            return request::none;
        }
        const ball_path_step point = r.at(::us::ram::ball_path_table, static_cast<uint32_t>(step));
        // Waits when both distances are 40 or more; being near the ball's point or near its own
        // target is enough to go on.
        if (distance(r, f.pos_z(), f.pos_x(), point.z(), point.x()) >= reception_reach && f.target_distance() >= reception_reach) {
            return request::none;
        }
        // These cases choose straight away and bypass the waiting rules below, even with the ball
        // still far off.
        if (outside_side_rect(f.pos_z(), f.pos_x()) || (own_touch && match_state(r).special_receiver() != 0) ||
            r.call(fn::is_ball_deep_and_central, f.addr()) != 0 || r.call(fn::is_own_keeper_kick, t.addr()) != 0) {
            return choose(1);
        }
        if (f.ball_distance() > reception_ball_reach) {
            return request::none;
        }
        // An opponent getting there from step 15 on overrides the wait. Without that, the ball
        // must be at least 5 steps old and inside the facing window, so up to step 4 the figure
        // holds back.
        const bool arriving = r.call(fn::opponent_reaches_target_within, f.addr(), int32_t{0}) != 0 && counter() >= 15;
        if (!arriving &&
            (static_cast<double>(facing_gap_to_ball(r, f)) > ram::ball_meeting_window(r.rdram()) || counter() < 5)) {
            return request::none;
        }
        if (kick_type() == kick::clearance && counter() < 8 && !own_touch) {
            return request::none;
        }
        return choose(1);
    }

    // The caller's k bounds the random number of plan steps before the shot. The request mark, the
    // keeper's side and the cleared area dribble go together, so the plan does not start out with
    // an old dribble.
    uint16_t shot_set_up(uint32_t k) const {
        f.control_flags() |= request_made;
        p.plan_steps() = static_cast<int16_t>(random_below(r, k));
        r.call(fn::mark_goal_side_of_keeper, f.addr(), f.pos_z().get(), f.pos_x().get());
        p.plan_flags() &= ~flag::area_dribble;
        return request::shot;
    }

    // Step 10, the ball not in flight: the receiver at the ball shoots or presses a shot.
    uint16_t loose_ball_at_receiver() const {
        if (f.ball_distance() >= shot_reach) {
            return request::none;
        }
        if (r.call(fn::is_ball_deep_and_central, f.addr()) != 0) {
            return press_shot();
        }
        // A planned one-two near the goal picks its side from the figure's x: above zero takes
        // plus, zero and below take minus. It comes before the clearance rules, so the age of the
        // kick does not matter here.
        if ((p.plan_flags() & flag::one_two_planned) != 0 && opponents().reference_ball_distance() < shot_goal_distance) {
            f.control_flags() |= request_made;
            p.plan_steps() = static_cast<int16_t>(random_below(r, 13));
            p.plan_flags() |= f.pos_x() > 0.0f ? flag::goal_side_plus : flag::goal_side_minus;
            p.plan_flags() &= ~flag::area_dribble;
            return request::shot;
        }
        // A clearance goes stale at step 40. Before that, one by the own team is pressed at once,
        // while one by the opponents is left until step 9 and then set up as a shot.
        if (kick_type() == kick::clearance) {
            if (counter() >= 40) {
                return request::none;
            }
            if (own_touch) {
                return press_shot();
            }
            return counter() < 9 ? request::none : shot_set_up(12);
        }
        // A ball last touched by the opponents, or by nobody, is left for its first 31 steps,
        // unless the figure's behaviour is the waiting one.
        if (!own_touch && counter() < 31 && f.behaviour() != waiting_behaviour) {
            return request::none;
        }
        if (r.call(fn::classify_point_in_team_area, f.addr(), b.pos_z().get(), b.pos_x().get()) != 0) {
            return request::none;
        }
        return shot_set_up(13);
    }

    uint16_t decide() const {
        const uint16_t threshold_value = threshold();
        // The runner who touched the ball last keeps his run: leaving here comes before the marks
        // are cleared. For other figures a finished run-on is wiped first, so that close_to_ball
        // can grant a new one.
        if (f.addr() == last && (p.plan_flags_2() & flag_2::run_on) != 0) {
            return request::none;
        }
        f.flags_f2() &= static_cast<uint16_t>(~run_on_gait);
        p.plan_flags_2() &= ~flag_2::run_on;
        if (r.call(fn::is_keeper_clearance_incoming, f.addr()) != 0) {
            return request::none;
        }
        // A zero from the reception code is not an answer, and the tests go on as if no reception
        // were pending.
        if (f.addr() == ram::power_shooter(r.rdram()) && (p.plan_flags() & flag::reception_pending) != 0) {
            const uint16_t answer = static_cast<uint16_t>(r.call(fn::run_reception_code, f.addr()));
            if (answer != 0) {
                return answer;
            }
        }
        if ((p.plan_flags() & flag::keep_pressure) == 0) {
            const match_figure toucher = r.view<match_figure>(last);
            // The sum runs from 0 to 98: 0 to 83 from the toucher and 0 to 15 from the team's
            // timing bits. A threshold of 40 lets sums up to 40 through, and one of 98 or more
            // lets them all pass. The bits belong to the toucher, so figures of one team draw
            // alike.
            const int32_t q = static_cast<int32_t>(toucher.random_bits() % 84u) + ((t.timing_bits() >> 1) & 15);
            if (static_cast<int16_t>(threshold_value) < q) {
                return request::none;
            }
        }
        if ((p.plan_flags() & flag::answered) != 0) {
            return request::none;
        }
        if (!own_touch) {
            p.plan_flags() &= ~flag::dropped_on_opponent_touch;
            // With bit 0x2 of the kick flags clear, an opponents' ball outside the rectangle is
            // played for a volley, for a header at least 5 steps old, or in restart phase 4 with
            // the ball in flight. With the bit set this filter does not apply.
            if (outside_side_rect(b.pos_z(), b.pos_x()) && (b.kick_flags() & kick_not_live) == 0) {
                const bool live = kick_type() == kick::volley || (kick_type() == kick::header && counter() >= 5) ||
                                  (::us::ram::restart_phase(r.rdram()) == 4 && (b.flags_a() & ball_in_flight) != 0);
                if (!live) {
                    return request::none;
                }
            }
        }
        if (f.ball_distance() < near_ball) {
            const int32_t answer = close_to_ball();
            if (answer >= 0) {
                return static_cast<uint16_t>(answer);
            }
        }
        // Comes after close_to_ball on purpose of order: a run-on or a dribble turn can still be
        // answered while requests are locked or waiting.
        if ((f.control_flags() & request_locked) != 0 || (p.plan_flags() & flag::request_waiting) != 0) {
            return request::none;
        }
        // no_decision is the go-on value here, so whatever else the pass plan returns ends the
        // decision.
        const uint16_t planned = static_cast<uint16_t>(r.call(fn::run_pass_plan_request, f.addr()));
        if (planned != request::no_decision) {
            return planned;
        }
        if (own_touch && control_of(r, f).collected_requests() == 0 &&
            (f.addr() == ram::sector_test_figure(r.rdram()) || kick_type() == kick::set_piece_first ||
             kick_type() == kick::set_piece_second)) {
            return own_ball();
        }
        const uint32_t receiver = t.designated_figure();
        // From here on the figure must be its team's designated receiver, with the ball in
        // nobody's possession. A receiver who touched it last is turned away, so he does not
        // receive his own ball.
        if (b.possessor() != 0 || f.addr() != receiver || receiver == last) {
            return request::none;
        }
        return (b.flags_a() & ball_in_flight) != 0 ? ball_in_flight_to_receiver() : loose_ball_at_receiver();
    }
};

void decide_open_play_request(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::decide_open_play_request);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const match_ball b = named_ball(r);
    const uint32_t last = b.last_touch();
    // Zero means nobody has touched the ball. It is tested before the view and counts as not the
    // own team's touch, so the stricter opponent rules apply.
    const bool own_touch = last != 0 && r.view<match_figure>(last).team() == t.addr();
    const decision d{r, f, t, t.plan(), b, last, own_touch};
    r.ret(d.decide());
}

} // namespace

routine_table open_play_decision_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(is_keeper_clearance_incoming),
        US_ROUTINE(is_own_keeper_kick),
        US_ROUTINE(decide_open_play_request),
        US_ROUTINE(is_threatened_by_tackler),
        US_ROUTINE(count_opponents_near_ball),
    };
    return {open_play_section, table};
}

} // namespace us::match
