// The off-ball step of a figure the computer drives: its action handler, a guard against the
// ball bouncing between receivers, the tackle from behind, and for the figures whose behaviour
// code says they are positioning, the challenge, the place to stand between the ball and the own
// goal, the speed to get there and the closing down of the ball player.
#include <cmath>

#include "../kicks/kick_access.hpp"
#include "openplay_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace openplay;

constexpr float run_at_ball_speed = 2.28f;
// The comparison is strictly greater, so ten changes are still tolerated and the eleventh sends
// figures at the ball.
constexpr int16_t receiver_change_limit = 10;
constexpr uint16_t receiver_watch_frames = 15;
constexpr uint16_t keeper_holds_decisions = 0x40; // +0xE8 of the opposing keeper
constexpr float tackle_ball_reach = 45.0f;
constexpr float tackle_wide_x = 200.0f;
constexpr float tackle_min_speed = 1.8f;
constexpr float tackle_goal_zone = 350.0f;
constexpr float tackle_holder_reach = 25.0f;
constexpr uint16_t sliding_action = 22;
constexpr uint16_t shielding_action = 7;
constexpr uint16_t holder_turns = 0x2; // the ball player's +0xEA
constexpr float defensive_point_reach = 10.0f;
constexpr uint16_t defensive_point_reached = 0x2;
constexpr float positioning_radius = 30.0f;
constexpr float marking_radius = 5.0f;
constexpr float close_marking_reach = 8.0f;
// Leaves out bits 1 to 3 of the position flags: a position with nothing but those bits set fails
// the close-marking test, while bit 0 or a bit from 4 upwards passes it.
constexpr uint16_t marking_roles = 0xFFF1;
constexpr uint16_t holder_in_duel = 0x20; // the ball player's +0xF2
constexpr uint16_t duel_action = 13;
constexpr uint16_t marking_action = 8;
constexpr uint32_t holder_protected = 0x400; // the ball player's +0xC0
constexpr uint32_t holder_shielded = 0x100;  // the ball player's +0xC4
constexpr uint16_t sprinting = 0x80;          // the possessor's +0xE6
constexpr uint16_t target_reached = 0x8;      // +0xE6

bool positioning_behaviour(uint8_t code) {
    switch (code) {
    case 20: case 21: case 23: case 26: case 47: case 51: case 55:
        return true;
    default:
        return false;
    }
}

// The motion library's halfword that makes its defensive point the reference instead of the
// ball (with bit 0x2 of the play state); the kick code keeps a target bonus in it.
int16_t defensive_point_word(const routine& r) { return kicks::kick_ram::kick_target_bonus(r.rdram()); }

// Moves the target but leaves the bearing as it was, so callers run update_player_target_bearing
// straight afterwards. The target is held in whole units, hence the narrowing to int16_t.
void target_ball(const match_figure& f, const match_ball& b) {
    f.target_z() = static_cast<int16_t>(trunc_w(b.pos_z().get()));
    f.target_x() = static_cast<int16_t>(trunc_w(b.pos_x().get()));
}

// Holds what one figure's step works on, built afresh for each call. The methods are const yet
// change game state, because the members are handles onto console memory. The plan p hangs on the
// team, so a change made there by one figure is seen by the next team-mate's step. r is a
// reference, so the struct must not outlive the routine that built it.
struct off_ball {
    const routine& r;
    match_figure f;
    team_record t;
    team_record o;
    ball_holder_plan p;
    match_ball b;
    uint32_t level;
    open_play_level_row row;

    uint32_t kick_frames() const { return static_cast<uint32_t>(ram::kicker_distance(r.rdram())); }
    uint32_t play_frames() const { return static_cast<uint32_t>(ram::play_counter(r.rdram())); }
    uint16_t frame() const { return ::us::ram::match_frame_counter(r.rdram()); }
    int32_t line() const { return t.ball_forward_z(); }
    bool defensive_point() const {
        return defensive_point_word(r) != 0 && (ram::play_state(r.rdram()) & defensive_point_reached) != 0;
    }
    void set_run_speed(float slow_down, float speed, float minimum) const {
        r.call(fn::ramp_run_speed_by_tactic, f.addr(), slow_down, speed, minimum);
    }

    // Step 2: eleven receivers within one team in the first frames of a ball send everyone at it.
    bool receivers_bounce() const {
        const uint32_t receiver = b.named_figure(0);
        if (receiver != 0) {
            const uint32_t watched = ram::watched_receiver(r.rdram());
            // With no watch yet, or after the ball has gone to the other team, counting starts
            // again from zero. Within one team, A to B and back to A counts as two. The watch is
            // shared, so the first figure stepped after a change records it and the next ones find
            // watched equal to receiver and add nothing.
            if (watched == 0 || r.view<match_figure>(watched).team() != r.view<match_figure>(receiver).team()) {
                ram::watched_receiver(r.rdram()) = receiver;
                ram::receiver_changes(r.rdram()) = 0;
            } else if (watched != receiver) {
                ram::watched_receiver(r.rdram()) = receiver;
                ram::receiver_changes(r.rdram()) = static_cast<int16_t>(ram::receiver_changes(r.rdram()) + 1);
            }
        }
        // The count is cleared before it is compared, so the answer is false while the kick is
        // more than 15 steps old. The watched receiver itself is kept.
        if (b.steps_since_kick() > receiver_watch_frames) {
            ram::receiver_changes(r.rdram()) = 0;
        }
        return ram::receiver_changes(r.rdram()) > receiver_change_limit;
    }

    // Step 5: the tackle from behind on a ball player in the last stretch before the goal.
    bool tackles_from_behind() const {
        const match_ball real = ball(r);
        // Falls back from holder to possessor to the power shooter. The zero test has to stay
        // ahead of the view below, since 0 stands for no figure.
        uint32_t holder = real.holder();
        if (holder == 0) {
            holder = real.possessor();
        }
        if (holder == 0) {
            holder = ram::power_shooter(r.rdram());
        }
        if (holder == 0) {
            return false;
        }
        const match_figure h = r.view<match_figure>(holder);
        // The draw is the holder's low three bits, 0 to 7, so figures testing the same holder on
        // the same halfword share one result: a limit of 3 lets 0, 1 and 2 through. The ball must
        // also be close and more than a quarter turn away from this figure's facing.
        if (!((h.random_bits() & 7u) < r.at(ram::tackle_from_behind_limits, level) && f.ball_distance() < tackle_ball_reach &&
              facing_gap_to_ball(r, f) > half_pi_f)) {
            return false;
        }
        const double from_ahead = angle_gap(r, f.facing(), 0.0f);
        if (from_ahead >= r.at(ram::tackle_facing_window, 0) && from_ahead <= r.at(ram::tackle_facing_window, 1)) {
            return false;
        }
        const float ax = std::fabs(f.pos_x());
        if (!(tackle_wide_x < ax && ax < std::fabs(h.pos_x() + 5.0f))) {
            return false;
        }
        if (r.call(fn::is_ball_player_turning_back, f.addr(), h.addr()) == 0 || !(f.speed() > tackle_min_speed)) {
            return false;
        }
        // Forward is judged by the holder's team, not by the tackler's: a holder attacking towards
        // plus z must be beyond 350, one attacking the other way below -350.
        const bool in_goal_zone = attacks_plus_z(team_of(r, h)) ? h.pos_z() > tackle_goal_zone : h.pos_z() < -tackle_goal_zone;
        if (!in_goal_zone) {
            return false;
        }
        // A sliding holder is decided by a second draw alone. The shift drops the low four bits,
        // so it does not reuse the three bits tested above, and the remainder gives 0 to 8 against
        // the level's limit.
        if (h.action_id() == sliding_action) {
            return (h.random_bits() >> 4) % 9u < r.at(ram::sliding_holder_tackle_limits, level);
        }
        // Otherwise the holder must not be turning, and one of two cases must hold: no request
        // timer running while he shields the ball, or a timer running with the ball within 25 of
        // him.
        return (h.request_flags() & holder_turns) == 0 &&
               ((h.request_timer() == 0 && h.action_id() == shielding_action) ||
                (h.request_timer() != 0 && h.ball_distance() < tackle_holder_reach));
    }

    // The challenge bit of a figure that goes in with a 0x0009-type request.
    void decide_challenge_bit(uint16_t draw, int32_t s6) const {
        const uint8_t st = strategy(t);
        const team_player player = r.view<team_player>(f.player());
        // Forced does not settle the matter: it sets the bit when three bits of the draw are zero,
        // one pattern in eight. When they are not, the code falls through to strategy 14, which a
        // player with byte 0x38 equal to 5 can still meet, and then to the ordinary roll.
        const bool forced = st == 13 || player.byte(0x38) == 5 || ((st == 5 || st == 15) && line() < 0);
        bool set;
        if (forced && (draw & 0x1C0) == 0) {
            set = true;
        } else if (st == 14) {
            set = false;
        } else {
            // The ordinary roll adds 0 to 31 from the figure's bits to the random draw. Skill is
            // the rating less 50, held to 0 to 50, so a rating of 80 needs a roll below 30, and
            // one of 50 or less cannot win this way. The second chance needs s6 under 20 per
            // level, 60 at level 3, and three zero bits in the draw.
            const int32_t roll = static_cast<int32_t>(random_below(r, 118)) + (f.random_bits() & 0x1F);
            const int32_t skill = static_cast<int32_t>(r.call(engine::fn::clamp_int, int32_t{player.rating(8)} - 50, 0, 50));
            set = roll < skill || (s6 < 20 * static_cast<int32_t>(level) && (draw & 0x38) == 0);
        }
        // Both outcomes write the bit, so a mark left from an earlier challenge cannot survive
        // this decision.
        if (set) {
            f.flags_c0() |= challenging;
        } else {
            f.flags_c0() &= ~challenging;
        }
    }

    // Draws a new allowed_challenges value whenever a challenge or marking request goes out, and
    // hands the request back unchanged. The tackle from behind returns without passing here, so it
    // takes no draw.
    uint16_t answer(uint16_t request) const {
        ram::allowed_challenges(r.rdram()) = ram::step_random(r.rdram()).get();
        return request;
    }

    uint16_t step() const {
        p.kicks_done() = 0;
        p.plan_stage() = 0;
        // The behaviour step runs ahead of the early returns, so it also runs for figures that
        // decide nothing afterwards. The mark set here is provisional for positioning figures:
        // step 12 clears it and works it out again from the distance.
        if (r.call(fn::run_player_behaviour_step, f.addr()) != 0) {
            f.control_flags() |= target_reached;
        }
        // The target changes here, so the bearing has to be refreshed before leaving. Returning
        // now also skips the countdown below and the tackle.
        if (receivers_bounce()) {
            target_ball(f, b);
            f.speed_limit() = run_at_ball_speed;
            r.call(fn::update_player_target_bearing, f.addr());
            return request::none;
        }
        // Stops at zero. The plan is shared by the team, so this falls by one per off-ball step
        // that gets here, not necessarily by one per frame.
        if (p.holder_countdown() != 0) {
            p.holder_countdown() = static_cast<int16_t>(p.holder_countdown() - 1);
        }
        if (!open_play(r) || (r.view<match_figure>(o.first_figure()).flags_e8() & keeper_holds_decisions) != 0) {
            return request::none;
        }
        // Tested ahead of the behaviour filter, so a figure whose behaviour is not a positioning
        // one can still make this tackle.
        if (tackles_from_behind()) {
            f.control_flags() |= request_made;
            return request::tackle_from_behind;
        }
        if (!positioning_behaviour(f.behaviour())) {
            return request::none;
        }

        // Step 7: the challenge for the ball.
        const uint32_t possessor = b.possessor();
        uint32_t ball_player;
        uint16_t challenge;
        // Without a possessor there is nobody to challenge, so an old challenge mark is dropped
        // and the last toucher stands in as ball player for the speed and marking tests further
        // down.
        if (possessor == 0) {
            f.flags_c0() &= ~challenging;
            challenge = static_cast<uint16_t>(r.call(fn::can_meet_loose_ball, f.addr()));
            ball_player = b.last_touch();
        } else {
            challenge = static_cast<uint16_t>(r.call(fn::try_challenge_possessor, f.addr(), possessor));
            ball_player = possessor;
        }
        if (challenge != 0) {
            p.off_ball_requester() = f.addr();
            f.control_flags() |= request_made;
            // For a loose ball the figure turns to the ball's bearing plus a stored turn, and the
            // sum is wrapped because it can leave the range of one circle. Against a possessor it
            // keeps its present facing.
            f.direction() = possessor == 0
                                ? wrap_positive(r, static_cast<float>(f.ball_bearing() + ram::loose_challenge_turn(r.rdram())))
                                : f.facing().get();
            return answer(challenge);
        }

        // Step 8: the pressing window and the defensive point.
        if ((p.plan_flags() & flag::pressing_window) != 0 && p.pressing_frames() != 0) {
            p.pressing_frames() = static_cast<int16_t>(p.pressing_frames() - 1);
            f.flags_c8() |= pressing_mark;
            if (p.pressing_frames() == 0) {
                p.plan_flags() &= ~flag::pressing_window;
            }
        }
        // The first figure to come within 10 of its target sets this shared bit. From then on
        // defensive_point() is true, already for the rest of this step, and steps 9 and 11 aim at
        // the drift point instead of the ball.
        if (defensive_point_word(r) != 0 && f.target_distance() < defensive_point_reach) {
            ram::play_state(r.rdram()) |= defensive_point_reached;
        }

        // Step 9: where to stand and how fast.
        f.arrival_radius() = positioning_radius;
        // Positive means the figure is further up its own attacking direction than the ball. For a
        // team attacking plus z with the ball at 100 and the figure at 140, the difference of -40
        // is turned into 40. Such a figure has to get back, which is why the faster speeds below
        // depend on it.
        float ahead = b.pos_z() - f.pos_z();
        if (attacks_plus_z(t)) {
            ahead = -ahead;
        }
        const int32_t s6 = trunc_w(static_cast<float>(line()) - line_reference(r, t));
        if (play_frames() < row.fast_run_play_frames() || kick_frames() < row.fast_run_kick_frames()) {
            f.arrival_radius() = static_cast<float>(row.fast_run_radius().get());
            // A standing figure takes the settled radius, unless the ball player is standing too
            // and the kick is less than 61 steps old; in that case the fast-run radius stays.
            if (r.call(fn::is_standing_or_still, f.addr()) != 0 &&
                !(r.call(fn::is_standing_or_still, ball_player) != 0 && b.steps_since_kick() < 61)) {
                f.arrival_radius() = static_cast<float>(row.settled_radius().get());
            }
            if (defensive_point()) {
                r.call(fn::set_target_between_point_and_goal, f.addr(), ram::drift_first(r.rdram()).get(),
                       ram::drift_second(r.rdram()).get(), 4.0f);
            }
        }
        if (level == 0) {
            f.speed_limit() = 1.5f;
        } else if (r.call(fn::is_in_cover_window, f.addr(), ball_player) != 0) {
            f.speed_limit() = 1.0f;
        } else {
            set_run_speed(20.0f, row.uncovered_speed(), run_at_ball_speed);
        }
        // s remembers the speed to fall back on in step 12. When the figure is ahead of the ball
        // it holds the row's top speed, not the ramped value that set_run_speed arrives at.
        float s = f.speed_limit();
        if (ahead > 0.0f) {
            set_run_speed(static_cast<float>(row.ahead_slow_down().get()), row.ahead_speed(), row.ahead_min_speed());
            s = row.ahead_speed();
        }
        if ((t.flags_ea4() & 1) != 0) {
            s = row.marking_speed();
            f.speed_limit() = s;
        }

        // Step 10: close marking, tested on alternate frames per team.
        bool close = false;
        // Adding the side index puts teams with indices 0 and 1 on opposite frames. The kick count
        // must be at least 5 and below the level's limit, and the figure must roughly face a ball
        // within 8.
        if (((frame() + t.side_index()) & 1) != 0 && kick_frames() >= 5 &&
            static_cast<int32_t>(kick_frames()) < r.at(ram::close_marking_frame_limits, level) &&
            static_cast<double>(facing_gap_to_ball(r, f)) < ram::close_marking_facing_window(r.rdram()) &&
            (r.at(ram::position_flags_by_index, r.view<position_record>(f.position_record()).position_index()) & marking_roles) != 0 &&
            f.ball_distance() < close_marking_reach) {
            // Close marking is refused when four things coincide: line not negative, frame bit
            // 0x80 clear, random bit 0x200 clear and a rectangle answer of 0. The frame bit is set
            // for frames 128 to 255 of each 256, so this refusal cannot occur during them.
            close = !(line() >= 0 && (frame() & 0x80) == 0 && (f.random_bits() & 0x200) == 0 &&
                      r.call(fn::classify_point_against_side_rect, f.addr(), f.pos_z().get(), f.pos_x().get()) == 0);
        }

        // Step 11: closing down.
        if (row.marking_play_frames() < play_frames() || row.marking_kick_frames() < kick_frames() || close) {
            // Drawn on entry, before it is known whether a request will use it, so the generator
            // advances on each pass through closing down. Moving the call would shift later draws.
            const uint16_t draw = static_cast<uint16_t>(r.call(engine::fn::next_lfsr16));
            f.arrival_radius() = marking_radius;
            // Keeps the standing point at 0.6 of the ball distance, 12 for a ball 20 away, and at
            // a fixed 4 inside 8. It applies to the ball as reference; the defensive point uses
            // its own 4.
            const float radius = f.ball_distance() < 8.0f ? 4.0f : 0.6f * f.ball_distance();
            if (defensive_point()) {
                r.call(fn::set_target_between_point_and_goal, f.addr(), ram::drift_first(r.rdram()).get(),
                       ram::drift_second(r.rdram()).get(), 4.0f);
            } else {
                r.call(fn::set_target_between_point_and_goal, f.addr(), b.pos_z().get(), b.pos_x().get(), radius);
            }
            r.call(fn::update_player_target_bearing, f.addr());
            if (ahead > 0.0f) {
                set_run_speed(static_cast<float>(row.marking_slow_down().get()), row.marking_speed(), row.marking_min_speed());
                s = row.marking_speed();
            }
            if ((t.flags_ea4() & 1) != 0) {
                s = row.marking_speed();
                f.speed_limit() = s;
            }
            const match_figure bp = r.view<match_figure>(ball_player);
            const bool unhindered = kick_frames() < 180 && (bp.flags_c0() & holder_protected) == 0 &&
                                    (bp.flags_c4() & holder_shielded) == 0;
            const bool holder_busy = (bp.flags_f2() & holder_in_duel) != 0 || bp.action_id() == duel_action;
            // A busy ball player is left alone when he is protected or shielded, or once the kick
            // count has reached 180. A figure already in the marking action asks for nothing new.
            if ((unhindered || !holder_busy) && f.action_id() != marking_action) {
                // Replaces the point between ball and goal with the ball itself. This comes before
                // the marking decision, with the bearing renewed, so that decision sees the final
                // target.
                if (ram::run_straight_at_ball(r.rdram()) != 0) {
                    target_ball(f, b);
                    r.call(fn::update_player_target_bearing, f.addr());
                }
                const uint16_t marking = static_cast<uint16_t>(r.call(fn::decide_marking_request, f.addr(), uint32_t{close}));
                if (marking != 0) {
                    // A granted request ends the straight run and the team's pressing window, so
                    // neither carries over into the next step.
                    ram::run_frame_count(r.rdram()) = 0;
                    ram::run_straight_at_ball(r.rdram()) = 0;
                    p.pressing_frames() = 0;
                    p.plan_flags() &= ~flag::pressing_window;
                    if ((marking & request::tackle) != 0) {
                        decide_challenge_bit(draw, s6);
                    }
                    p.off_ball_requester() = f.addr();
                    f.control_flags() |= request_made;
                    return answer(marking);
                }
            }
        }

        // Step 12: arrival.
        if (f.speed() != 0.0f) {
            f.arrival_radius() = marking_radius;
        }
        f.control_flags() &= static_cast<uint16_t>(~target_reached);
        if (f.target_distance() < f.arrival_radius()) {
            f.control_flags() |= target_reached;
        }
        // Chasing a sprinting possessor from the wrong side of the ball skips the ramp and takes
        // the remembered speed at once. Level 0 is excluded and keeps its slower limit.
        if (possessor != 0 && level != 0 && (r.view<match_figure>(possessor).control_flags() & sprinting) != 0 && ahead > 0.0f) {
            f.speed_limit() = s;
        }
        return request::none;
    }
};

void position_off_ball_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::position_off_ball_figure);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const uint32_t level = level_of(r, t);
    // The initialisers follow the member order of off_ball, so members and arguments must be
    // reordered together. The same level selects the row and the limits looked up during the step.
    const off_ball step{r, f, t, opponents_of(r, t), t.plan(), named_ball(r), level, r.at(level_rows, level)};
    r.ret(step.step());
}

} // namespace

routine_table off_ball_step_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(position_off_ball_figure),
    };
    return {open_play_section, table};
}

} // namespace us::match
