// The goalkeeper's reaction planning: from who has the ball, own-team lofts, slow and high balls
// and the step where the path crosses his line, the planner leaves a behaviour, a target, a
// command or a pending command; the near and far save choosers and the high-ball tests it hands
// over to; and the test for a team-mate shielding the goal.
#include "us_match/routines.hpp"

#include <bit>
#include <cmath>
#include <cstdlib>

#include "../ball/ball_access.hpp"
#include "keeper_access.hpp"
#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"

namespace us::match::keeper {
namespace {

constexpr uint8_t behaviour_stand = 0;
constexpr uint8_t behaviour_fetch_at_height = 24;
constexpr uint8_t behaviour_meet_ball = 25;
constexpr uint8_t behaviour_crossing_point = 29;
constexpr uint8_t behaviour_hold = 37;
constexpr uint8_t behaviour_prepared = 42;
constexpr uint8_t behaviour_narrowing = 53;
constexpr uint8_t behaviour_kick_3_crossing = 99;
constexpr uint8_t behaviour_narrowing_close = 129;
// Written at the start of a planning pass, so a pass that ends without choosing a save leaves this
// value pending.
constexpr uint16_t pending_default = 14;
constexpr uint32_t lofted = 0x1;
// Tested in the ball's flags_a, unlike the set piece bit of the same value below, which belongs to
// flags_b. The two must not be swapped.
constexpr uint32_t line_point_known = 0x10000000;
// Ball +0x64 bits: a set piece kicked by a taker with the trait, a spinning ball.
constexpr uint32_t set_piece_by_trait = 0x10000000;
constexpr uint32_t spinning_ball = 0x400;
constexpr uint32_t kicker_shapes_reaction = 0x8000000;
constexpr uint32_t shielded_goal_free = 0x1000;
constexpr uint16_t planning_held = 0x2;
constexpr uint16_t meeting_allowed = 0x80;
constexpr uint16_t path_leaves_by_goal = 0x3;
constexpr uint32_t skilled_keeper = 0x40000;
constexpr uint32_t second_jump_time = 0x4000;
constexpr uint32_t team_player_keeper_levels = 0x1;
constexpr float half_pi = 1.5707964f;
// These windows are in radians: an eighth of pi is 22.5 degrees, a twelfth 15 and a quarter 45.
constexpr float eighth_pi = 0.3926991f;
constexpr float twelfth_pi = 0.2617994f;
constexpr float quarter_pi = 0.7853982f;

uint32_t path_record(uint32_t step) { return ram::ball_path_table.address_of(step); }

void set_target(const match_figure& f, float z, float x) {
    f.target_z() = static_cast<int16_t>(trunc_w(z));
    f.target_x() = static_cast<int16_t>(trunc_w(x));
}
void target_own_position(const match_figure& f) { set_target(f, f.pos_z(), f.pos_x()); }

float abs_wrapped(const routine& r, float a, float b) { return r.call<float>(fn::get_abs_angle_difference, a, b); }
// A negative result means that no step qualifies; callers must test for it before they use the
// step as an index.
int32_t step_at_height(const routine& r, float h) { return r.call<int32_t>(fn::find_ball_step_at_height, h); }
int32_t step_near(const routine& r, const match_figure& k, int32_t first, float radius) {
    return r.call<int32_t>(fn::find_path_step_near_figure, k.addr(), first, radius);
}
uint32_t opponent_within(const routine& r, const match_figure& k, int32_t n) {
    return r.call(fn::opponent_reaches_target_within, k.addr(), n);
}
// The result of the meeting step call is passed on because the near chooser returns it as its own
// outcome.
uint32_t meet_ball(const routine& r, const match_figure& k) {
    k.behaviour() = behaviour_meet_ball;
    return r.call(fn::set_ball_meeting_step, k.addr());
}
// The first entry of the team's list of figures by distance to the ball names the keeper.
bool keeper_nearest(const routine& r, const team_record& t) {
    return r.view<keyed_pair>(t.distance_list()).index() == 0;
}
// Level B and the jump reach are working values that plan() stores at the start of a pass. The
// helpers below rely on that and must not run before it.
uint32_t level_b(const routine& r) { return ram::keeper_plan_level_b(r.rdram()); }
float jump_reach(const routine& r) { return ram::keeper_plan_jump_reach(r.rdram()); }
// The stamp lets plan_keeper_high_ball recognise a jump committed less than five frames ago.
void commit_jump_frame(const routine& r) {
    ram::jump_commit_frame(r.rdram()) = ram::match_frame_counter(r.rdram()).get();
}
// The divisor tables hold the skilled keepers' row 16 entries after the ordinary one, so skilled
// level 3 reads entry 19. The far chooser also uses the result as a plain yes or no.
uint32_t row_of_skill(const routine& r, const match_figure& k) {
    return (player_of(r, k).skill_flags() & skilled_keeper) != 0 ? 16 : 0;
}

// `check_team_figure_in_angle_window`: 1 when no team-mate stands between the ball and the goal.
void check_team_figure_in_angle_window(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_team_figure_in_angle_window);
    const auto [f, wide, narrow, excluded] = r.args<match_figure, float, float, uint32_t>();
    const team_record t = team_of(r, f);
    const float g = r.call<float>(fn::get_opposite_team_angle, t.addr());
    for (uint32_t k = 0; k < pitch_slots; k++) {
        const match_figure m = team_figure(r, t, k);
        // Slot 0 is the keeper himself. The planner passes 0 as the excluded address, which
        // excludes nobody.
        if (m.active() == 0 || m.slot() == 0 || m.addr() == excluded) {
            continue;
        }
        const float d = abs_wrapped(r, m.ball_bearing(), g);
        if (d > wide) {
            continue;
        }
        // Inside the narrow angle a team-mate shields at any distance; between narrow and wide he
        // must be within 20 units of the ball. With the planner's 90 and 75 degrees, a man 80
        // degrees off counts at 15 units but not at 25.
        if (d <= narrow || m.ball_distance() <= 20.0f) {
            r.ret(0);
            return;
        }
    }
    r.ret(1);
}

// Step 0, the ball's present place, is not tested, and n itself is excluded: n = 15 looks at steps
// 1 to 14.
bool ball_rises_above_within(const routine& r, int32_t n, float h) {
    for (int32_t i = 1; i < n; i++) {
        if (path_at(r, i).height() > h) {
            return true;
        }
    }
    return false;
}

// --- High balls -------------------------------------------------------------------------------

void teammate_wins_header_at_step(const routine& r, const match_figure& k, int32_t s) {
    // Decides at most once in a planning pass whether a nearby figure is to win the header. The
    // first call sets the pass mark and later calls keep its answer, so the steps tried one after
    // another do not each get a new chance. plan() clears the mark.
    uint8_t* const rdram = r.rdram();
    if (ram::keeper_plan_header_pass(rdram) != 0) {
        return;
    }
    ram::keeper_plan_header_pass(rdram) = 1;
    ram::keeper_plan_header_won(rdram) = 0;
    // One number from 0 to 159 is compared with all candidates, so the result does not change if
    // the same pass is repeated with the same bits.
    const int32_t v = k.random_bits() % 160;
    const team_record t = team_of(r, k);
    const ball_path_step p = path_at(r, s);
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const keyed_pair e = r.view<keyed_pair>(t.distance_list() + keyed_pair::size * i);
        // The key is the distance to the ball. Written as a negated less-than, the test also skips
        // a key that is not a number.
        if (!(e.key() < 50.0f)) {
            continue;
        }
        const match_figure m = listed_figure(r, t, e.index());
        const float dz = m.pos_z() - p.z();
        const float dx = m.pos_x() - p.x();
        if (m.active() == 0 || !(std::sqrt(dz * dz + dx * dx) < 30.0f)) {
            continue;
        }
        // A figure whose jump target equals the keeper's gets 80, so he wins for half of the 160
        // values. One 8 units lower gets 0 and cannot win; one 8 units higher gets 160 and wins
        // for all of them.
        int32_t w = trunc_w((m.jump_target() - k.jump_target() + 8.0f) * 10.0f);
        if (w < 0) {
            w = 0;
        }
        if (v < w) {
            ram::keeper_plan_header_won(rdram) = 1;
            return;
        }
    }
}

// The jump-time tables hold a pair of floats per level A; a keeper with the player word's bit
// 0x4000 reads the second of his level's pair.
using jump_time_table = decltype(ram::keeper_jump_times);
// Level 3 with the bit set reads entry 7, without it entry 6. The range check comes first because
// the level is a stored working value.
float jump_time_entry(const routine& r, const match_figure& k, const jump_time_table& table) {
    const uint32_t level = ram::keeper_plan_level_a(r.rdram());
    r.require_index(level, ram::keeper_level_count, "keeper level A");
    const uint32_t second = (player_of(r, k).skill_flags() & second_jump_time) != 0 ? 1 : 0;
    return r.at(table, 2 * level + second);
}
// The table a ball's +0x64 bits 0x10000000 and 0x400 choose.
const jump_time_table& jump_time_table_for(uint32_t ball_flags) {
    static constexpr const jump_time_table* tables[4] = {&ram::keeper_jump_times, &ram::keeper_jump_times_spinning,
                                                         &ram::keeper_jump_times_set_piece,
                                                         &ram::keeper_jump_times_spinning_set_piece};
    // The index is built from two bits, 2 for the set piece and 1 for the spin, so the order of
    // the array above must match: a spinning set piece reads entry 3.
    return *tables[((ball_flags & set_piece_by_trait) != 0 ? 2 : 0) + ((ball_flags & spinning_ball) != 0 ? 1 : 0)];
}

// Turns a high-ball step into a jump if it is near enough in time, and returns false with nothing
// changed otherwise. It relies on teammate_wins_header_at_step having decided the header in this
// pass, since that answer selects the command and the time limit.
bool commit_keeper_jump_at_step(const routine& r, const match_figure& k, int32_t s) {
    uint8_t* const rdram = r.rdram();
    const team_record t = team_of(r, k);
    const auto step = static_cast<double>(s);
    if (ram::keeper_plan_header_won(rdram) == 1) {
        if (!(static_cast<double>(jump_reach(r)) + ram::keeper_header_reach(rdram) > step)) {
            return false;
        }
        t.keeper_command() = 24;
        // The leap step is kept per side, so the two keepers do not overwrite each other's.
        r.at(ram::keeper_side_leap_step, t.side_index()) = static_cast<int16_t>(s);
        k.flags_126() = behaviour_prepared;
        k.behaviour() = behaviour_prepared;
        commit_jump_frame(r);
        r.call(fn::reserve_jump_meeting_slot, k.addr(), s);
        return true;
    }
    if (!(jump_reach(r) + 7.5f > static_cast<float>(s))) {
        return false;
    }
    t.keeper_command() = 2;
    t.keeper_pending_command() = 2;
    k.behaviour() = behaviour_prepared;
    commit_jump_frame(r);
    r.call(fn::reserve_jump_meeting_slot, k.addr(), s);
    // During the first five steps after a kick the command is withdrawn again, but the pending
    // command, the reserved slot and the mark stay and the step still counts as planned.
    if (ball(r).steps_since_kick() < 5) {
        t.keeper_command() = 0;
    }
    k.request_mark() = static_cast<uint16_t>(s);
    return true;
}

// Tests one path step as a meeting place. It places the target, rejects it outside the goal area's
// range, then either issues a command at once, commits a jump, or leaves a pending jump if time
// remains. False tells the caller to try the next step; the target has been moved even then.
bool try_keeper_high_ball_step(const routine& r, const match_figure& k, int32_t s) {
    uint8_t* const rdram = r.rdram();
    const match_ball b = ball(r);
    const team_record t = team_of(r, k);
    const ball_path_step aimed = path_at(r, s);
    set_target(k, aimed.z(), aimed.x());
    const bool moved = r.call(fn::limit_player_target_to_area, k.addr()) != 0;
    // Once the target has been moved, step s no longer belongs to it, so the ball's own path step
    // stands in for it in the tests below.
    const int32_t sp = moved ? int32_t{b.path_step()} : s;
    // The bearing is brought up to date after the last change of target and before target_distance
    // is read.
    r.call(fn::update_player_target_bearing, k.addr());
    // The limits themselves are accepted here: a target at z 344 and x 200 passes, while the
    // fallback in plan_keeper_high_ball turns the same point down.
    if (std::abs(int32_t{k.target_z()}) < 344 || std::abs(int32_t{k.target_x()}) > 200) {
        return false;
    }
    const float goal_z = static_cast<float>(t.reference_z());
    // The last toucher is 0 before anyone touched the ball: it is read only where the tests
    // before it pass. The goal-line step record stays 0 until a path has left by the goal; a
    // ball over the bar before then has no goal step in the mouth to tip over from.
    const auto toucher_bits = [&] { return r.view<match_figure>(b.last_touch()).random_bits(); };
    const auto goal_step_in_mouth = [&] {
        const uint32_t g = ram::keeper_plan_goal_record(rdram);
        return g != 0 && std::fabs(r.view<ball_path_step>(g).x()) < 32.5f;
    };
    bool commit = false;
    // A command needs the keeper within 10 units of his target. Farther away, only the waiting
    // test at the end can succeed.
    if (k.target_distance() < 10.0f) {
        const ball_path_step p = path_at(r, sp);
        if (std::fabs(p.z() - goal_z) < 20.0f) {
            if (moved) {
                // Tipping over needs a ball above 36, a goal step and a keeper both within 32.5 of
                // the middle, an odd toucher's number, at least 11 steps of flight and a step
                // below 29.
                if (p.height() > 36.0f && goal_step_in_mouth() && std::fabs(k.pos_x()) < 32.5f &&
                    (toucher_bits() & 1) != 0 && b.steps_since_kick() >= 11 && sp < 29) {
                    t.keeper_command() = 9;
                    k.behaviour() = behaviour_prepared;
                    return true;
                }
            } else {
                // True for a release less than 250 from the goal line, no bounce so far and two
                // clear low bits, one value in four. Then command 7 is the only choice here, and a
                // ball still out of reach goes on to the waiting test instead of the ordinary
                // jump.
                const bool others = std::fabs(ram::release_z(rdram) - goal_z) < 250.0f &&
                                    ball_flight::ball_ram::bounce_counter(rdram) == 0 && (toucher_bits() & 3) == 0;
                const bool reach =
                    static_cast<double>(jump_reach(r)) + ram::keeper_line_save_reach(rdram) > static_cast<double>(sp);
                if (others && reach) {
                    t.keeper_command() = 7;
                    k.behaviour() = behaviour_prepared;
                    r.call(fn::reserve_jump_meeting_slot, k.addr(), sp);
                    return true;
                }
                commit = !others;
            }
        } else if (ram::keeper_plan_goal_mouth(rdram) != 0 && abs_wrapped(r, k.facing(), b.direction()) < quarter_pi) {
            t.keeper_command() = 12;
            return true;
        } else {
            commit = true;
        }
    }
    if (commit && commit_keeper_jump_at_step(r, k, sp)) {
        return true;
    }
    // Time needed is the run to the target plus the jump. With 20 units, a table entry of 0.5 and
    // a reach of 6 that is 16, so step 17 leaves time to wait and step 16 does not.
    const float x = k.target_distance() * jump_time_entry(r, k, jump_time_table_for(b.flags_b())) + jump_reach(r);
    if (static_cast<float>(sp) > x && sp >= 5) {
        k.behaviour() = behaviour_prepared;
        t.keeper_pending_command() = 2;
        r.call(fn::reserve_jump_meeting_slot, k.addr(), sp);
        return true;
    }
    return false;
}

// Tries the falling ball from the highest point the keeper can jump to, then one lower height as a
// fallback. A true result means that a command or pending command has been left.
bool plan_keeper_high_ball(const routine& r, const match_figure& k) {
    uint8_t* const rdram = r.rdram();
    const team_record t = team_of(r, k);
    const int32_t s = step_at_height(r, k.jump_target() + 4.5f);
    if (s >= 0) {
        // If an opponent can reach his target by step s, waiting is ruled out and only that step
        // is tried. Otherwise the range runs down to 1.37 times the jump base, 24 units for a base
        // of 17.5. A negative lookup leaves the loop empty.
        const int32_t last = opponent_within(r, k, s) != 0 ? s : step_at_height(r, k.jump_base() * 1.3714286f);
        // Must come before the loop, because the jump commitment reads the header result.
        teammate_wins_header_at_step(r, k, s);
        for (int32_t i = s; i <= last && i < static_cast<int32_t>(ball_path_steps); i++) {
            if (try_keeper_high_ball_step(r, k, i)) {
                return true;
            }
        }
    }
    // The fallback height is 22 units for a jump base of 17.5.
    const int32_t q = step_at_height(r, k.jump_base() * 1.2571429f);
    if (q < 0) {
        return false;
    }
    r.call(fn::set_target_to_ball_path_step, k.addr(), q);
    r.call(fn::update_player_target_bearing, k.addr());
    if (opponent_within(r, k, q) != 0 || std::abs(int32_t{k.target_z()}) <= 344 ||
        std::abs(int32_t{k.target_x()}) >= 200) {
        return false;
    }
    if (k.target_distance() < 5.0f && static_cast<float>(q) < 9.5f) {
        t.keeper_command() = 3;
        k.behaviour() = behaviour_prepared;
        return true;
    }
    // The plain jump times are used here whatever the spin or set piece, and the jump reach is not
    // added.
    if (static_cast<float>(q) > k.target_distance() * jump_time_entry(r, k, ram::keeper_jump_times)) {
        k.behaviour() = behaviour_prepared;
        // The difference is cut to 16 bits, so it survives a wrap of the counter: frame 2 less
        // stamp 65534 gives 4. A jump committed that recently is issued again with the new step
        // instead of being replaced by a pending command.
        if (static_cast<uint16_t>(ram::match_frame_counter(rdram) - ram::jump_commit_frame(rdram)) < 5) {
            t.keeper_command() = 2;
            k.request_mark() = static_cast<uint16_t>(q);
        } else {
            t.keeper_pending_command() = 3;
        }
        return true;
    }
    return false;
}

// --- Save selection ---------------------------------------------------------------------------

bool is_ball_moving_away_from_goal(const routine& r, const match_figure& f) {
    const float c = console_cos(r, ball(r).direction());
    // The small margin makes a ball running exactly along the goal line count as moving away, for
    // either side.
    return attacks_plus_z(team_of(r, f)) ? c >= -0.01f : c <= 0.01f;
}

// An opposing figure whose run reaches the crossing point first.
uint32_t opponent_arrives_first_at_step(const routine& r, const match_figure& k, int32_t c) {
    const uint32_t o = opponent_within(r, k, c);
    if (o == 0) {
        return 0;
    }
    const match_figure g = r.view<match_figure>(o);
    const ball_path_step p = path_at(r, c);
    const float tz = static_cast<float>(g.target_z());
    const float tx = static_cast<float>(g.target_x());
    const float dz = tz - p.z();
    const float dx = tx - p.x();
    if (std::sqrt(dz * dz + dx * dx) < 15.0f) {
        return o;
    }
    // If his target is not within 15 units of the crossing, he still comes first when it lies more
    // than 90 degrees off the ball's direction as seen from there, that is, on the side the ball
    // is coming from.
    const float a = r.call<float>(fn::get_angle_to_point, p.z().get(), p.x().get(), tz, tx);
    return abs_wrapped(r, a, ball(r).direction()) > half_pi ? o : 0;
}

// The usual outcome when no save is due yet: the keeper moves. The returned value is the target's
// x, which the caller tests against zero, so a target x of 0 lets the planner go on to its last
// tests.
uint32_t target_keeper_at_ball_or_step(const routine& r, const match_figure& k, int32_t c, float step_length) {
    const match_ball b = ball(r);
    if (b.kick_type() == 3 && step_length >= 5.0f) {
        k.behaviour() = behaviour_kick_3_crossing;
        const ball_path_step p = path_at(r, c);
        set_target(k, p.z(), p.x());
    } else {
        k.behaviour() = behaviour_meet_ball;
        set_target(k, b.pos_z(), b.pos_x());
    }
    return static_cast<uint32_t>(int32_t{k.target_x()});
}

// Both the last toucher and the opposing designated figure must be at least 100 units from the
// ball; without a designated figure the toucher alone decides.
bool is_last_toucher_far(const routine& r, const match_figure& k) {
    const match_figure toucher = r.view<match_figure>(ball(r).last_touch());
    if (!(toucher.ball_distance() >= 100.0f)) {
        return false;
    }
    const uint32_t o = r.view<team_record>(team_of(r, k).opponent_team()).designated_figure();
    return o == 0 || r.view<match_figure>(o).ball_distance() >= 100.0f;
}

// The angle and distance from the keeper to the crossing point.
using crossing_point = keeper_bearing;

// Picks a save for a crossing within the keeper's reach. Special cases come first, then the scaled
// height h, the ball's pace and the steps left select a command. The command is written as pending
// early and as the active command once the crossing is near; until then the keeper keeps moving.
uint32_t choose_keeper_save_near(const routine& r, const match_figure& k, int32_t c, int32_t goal_step,
                                 crossing_point p) {
    uint8_t* const rdram = r.rdram();
    const match_ball b = ball(r);
    const team_record t = team_of(r, k);
    const float y = path_at(r, c).height();
    // Heights are scaled to a jump base of 17.5 so that the limits below fit any keeper: a ball at
    // 20 units is 17.5 for a keeper whose base is 20.
    const float h = y * 17.5f / k.jump_base();
    // The whole flight from the kick to the crossing, in steps.
    const int32_t n = int32_t{b.steps_since_kick()} + c;
    // Stopping at 58 keeps the following step, needed for the difference, at 59 or below. The
    // length is the ground covered in one step at the crossing, which serves as the ball's pace.
    const int32_t from = c > 58 ? 58 : c;
    const ball_path_step p0 = path_at(r, from);
    const ball_path_step p1 = path_at(r, from + 1);
    const float length = std::sqrt((p1.z() - p0.z()) * (p1.z() - p0.z()) + (p1.x() - p0.x()) * (p1.x() - p0.x()));
    const uint32_t level = level_b(r);
    r.require_index(level, ram::keeper_level_count, "keeper level B");
    // The early returns below leave the keeper holding his place; the later paths replace this
    // behaviour or target.
    k.behaviour() = behaviour_hold;
    target_own_position(k);
    const uint16_t action = k.action_id();
    if (action == 38 || action == 118) {
        t.keeper_command() = 28;
        return 1;
    }
    // A keeper moving with his back to a ball just kicked, with no team-mate shielding the goal,
    // gets one of two commands by a random draw. The draw is returned as well.
    if ((k.flags_c0() & shielded_goal_free) != 0 && c < 8 && b.steps_since_kick() < 2 && k.speed() >= 0.5f &&
        abs_wrapped(r, k.facing(), k.ball_bearing() + pi_f) < eighth_pi) {
        const uint32_t draw = r.call(scene3d::fn::get_random_below, 2u);
        t.keeper_command() = draw == 0 ? 27 : 15;
        return draw;
    }
    // This is the bonus the keeper takes into the shot contest. For a kick with the flag, the
    // kicker's bits and a divisor for skill and level replace the fixed 30.
    int32_t limit = 30;
    if ((b.flags_a() & kicker_shapes_reaction) != 0) {
        const int32_t d = r.at(ram::keeper_contest_divisors, row_of_skill(r, k) + level);
        limit = r.rem(int32_t{r.view<match_figure>(b.last_touch()).random_bits()}, d);
    }
    // The contest is run only for a flight shorter than five steps. A lost contest still needs a
    // pace above 6.67 and two clear low bits before the keeper is given the command for a beaten
    // man.
    if (n < 5 && r.call(fn::keeper_wins_shot_contest, k.addr(), static_cast<int16_t>(limit)) == 0 && length > 6.6666f &&
        (k.random_bits() & 3) == 0) {
        t.keeper_command() = h > 10.0f ? 17 : 16;
        return 17;
    }
    if (y > 35.0f && goal_step < 0) {
        t.keeper_pending_command() = 8;
        return 0;
    }
    const auto tail = [&] { return target_keeper_at_ball_or_step(r, k, c, length); };
    // With a fresh kick and four or more steps left, the keeper moves first and picks no save yet.
    if (c >= 4 && b.steps_since_kick() < 5) {
        return tail();
    }
    // A direction more than 60 degrees off the goal-to-goal axis is treated like a ball moving
    // away.
    const bool away = is_ball_moving_away_from_goal(r, k) || std::fabs(console_cos(r, b.direction())) < 0.5f;
    const uint32_t opp = opponent_within(r, k, c);
    const float threshold = r.at(ram::keeper_step_length_limits, level);
    // The pending command is stored in both cases; the active one follows only when the crossing
    // is near enough, otherwise the keeper goes on moving.
    const auto issue = [&](uint16_t command, bool now) -> uint32_t {
        t.keeper_pending_command() = command;
        if (now) {
            t.keeper_command() = command;
            return 1;
        }
        return tail();
    };
    // Balls at a scaled height of 13 or less match neither inner test and fall through to the
    // ordinary choice.
    if ((length > threshold || n < 10) && h < 21.0f && p.distance < 8.0f) {
        if (h > 18.0f) {
            return issue(23, c < 12);
        }
        if (h > 13.0f) {
            return issue(22, c < 9);
        }
    }
    const double reach = jump_reach(r);
    const auto cf = static_cast<double>(c);
    // Above 20 the save is a jump. In each branch the meeting slot is reserved before the time
    // test, so it is held even while the keeper is still moving. The reach is compared in steps:
    // reach plus the branch's allowance must exceed c.
    if (h > 20.0f) {
        if (length > threshold) {
            t.keeper_pending_command() = 8;
            r.call(fn::reserve_jump_meeting_slot, k.addr(), c);
            if (reach + ram::keeper_near_reach_8(rdram) > cf) {
                t.keeper_command() = 8;
                return 1;
            }
            return tail();
        }
        if (std::fabs(path_at(r, c).z() - static_cast<float>(t.reference_z())) < 15.0f && length < 5.8333f) {
            t.keeper_pending_command() = 7;
            r.call(fn::reserve_jump_meeting_slot, k.addr(), c);
            if (reach + ram::keeper_near_reach_7(rdram) > cf) {
                t.keeper_command() = 7;
                return 1;
            }
            return tail();
        }
        // If the high-ball planner has already decided the header in this pass, this call changes
        // nothing and that decision holds.
        teammate_wins_header_at_step(r, k, c);
        r.call(fn::reserve_jump_meeting_slot, k.addr(), c);
        if (ram::keeper_plan_header_won(rdram) != 0) {
            t.keeper_pending_command() = 24;
            if (reach + ram::keeper_near_reach_24(rdram) > cf) {
                t.keeper_command() = 24;
                r.at(ram::keeper_side_leap_step, t.side_index()) = static_cast<int16_t>(c);
                k.behaviour() = behaviour_prepared;
                commit_jump_frame(r);
                return 1;
            }
            return tail();
        }
        t.keeper_pending_command() = 2;
        if (jump_reach(r) + 7.5f > static_cast<float>(c)) {
            t.keeper_command() = 2;
            k.request_mark() = static_cast<uint16_t>(c);
            commit_jump_frame(r);
            return 1;
        }
        return tail();
    }
    const bool flight_early = b.steps_since_kick() < r.at(ram::keeper_near_flight_limits, level);
    // The late variants need a flight that is short or young, an odd variation and a far last toucher.
    const auto late_variant = [&] {
        return (length > 7.0f || b.steps_since_kick() < 8) && (k.random_bits() & 1) != 0 && is_last_toucher_far(r, k);
    };
    uint16_t command;
    if (h > 16.0f) {
        if (length > threshold && flight_early) {
            t.keeper_pending_command() = 8;
            r.call(fn::reserve_jump_meeting_slot, k.addr(), c);
            return issue(8, c < 10);
        }
        command = late_variant() ? 21 : 3;
    } else if (length > threshold && flight_early) {
        return issue(10, c < 9);
    } else if (h > 7.0f) {
        command = late_variant() ? 20 : 6;
    } else {
        command = 1;
    }
    // The step rule.
    t.keeper_pending_command() = command;
    if (c < 4) {
        t.keeper_command() = command;
        return 1;
    }
    if (away) {
        return meet_ball(r, k);
    }
    if (opp != 0) {
        target_own_position(k);
        k.behaviour() = behaviour_stand;
        return static_cast<uint32_t>(int32_t{k.target_x()});
    }
    // The last step that triggers each save is 9 for command 3, 15 for command 1, 4 for command 6,
    // 9 for command 21 and 8 for command 20. Since c is at least 4 here, command 6 starts only at
    // exactly 4.
    const bool soon = command == 3    ? cf < 9.5
                      : command == 1  ? c <= 15
                      : command == 6  ? c < 5
                      : command == 21 ? c < 10
                                      : c <= 8;
    if (soon) {
        t.keeper_command() = command;
        return 1;
    }
    return tail();
}

// Reports success so that the planner stops here and does not send the keeper after the ball in
// its last tests.
uint32_t stand(const match_figure& k) {
    target_own_position(k);
    k.behaviour() = behaviour_stand;
    return 1;
}

// Handles a crossing beyond the keeper's immediate reach. It may hold him back for a delay, then
// sets a command in a chain where later tests overwrite earlier ones, and finally decides whether
// he runs to the crossing, meets the ball or stays. Returning 0 hands the decision back to the
// planner.
uint32_t choose_keeper_save_far(const routine& r, const match_figure& k, int32_t c, crossing_point p,
                                float release_distance) {
    uint8_t* const rdram = r.rdram();
    const match_ball b = ball(r);
    const team_record t = team_of(r, k);
    const uint32_t level = level_b(r);
    r.require_index(level, ram::keeper_level_count, "keeper level B");
    // The last toucher's variation, read only where a test before it asks for it (nobody may
    // have touched the ball yet).
    const auto v = [&] { return int32_t{r.view<match_figure>(b.last_touch()).random_bits()}; };
    // The limit is the cosine of 85 degrees, so only a ball within 5 degrees of square counts as
    // moving away here, much narrower than in the near chooser.
    const bool away = is_ball_moving_away_from_goal(r, k) || std::fabs(console_cos(r, b.direction())) < 0.08715574f;
    const uint16_t steps = b.steps_since_kick();
    const bool shot = (b.kick_flags() & 0x4) != 0;
    if (ram::restart_phase(rdram) == 6 || play_phase(r) == 5) {
        // A delay in steps since the kick. While it has not run out, the keeper stands still
        // against a marked shot from a restart.
        const int32_t m = (b.flags_b() & set_piece_by_trait) != 0
                              ? r.rem(v(), ram::keeper_restart_divisor_fast(rdram)) + ram::keeper_restart_base(rdram)
                              : r.rem(v(), ram::keeper_restart_divisor(rdram));
        if ((b.flags_b() & 0x800000) != 0 && m > int32_t{steps} && shot) {
            return stand(k);
        }
    }
    float y = path_at(r, c).height();
    if ((b.flags_a() & kicker_shapes_reaction) != 0) {
        const int32_t u = r.rem(v(), int32_t{r.at(ram::keeper_stand_divisors, row_of_skill(r, k) + level)});
        // The largest number of steps before the crossing at which he starts to react: a crossing
        // farther off in time keeps him standing. The release term is truncated by itself before
        // the rest is added, so merging the sums could shift the result by one.
        const int32_t x =
            trunc_w(static_cast<float>(trunc_w(release_distance * ram::keeper_stand_release_weight(rdram)) +
                                       ram::keeper_stand_base(rdram)) +
                    (y - 1.4f) * ram::keeper_stand_height_weight(rdram) + static_cast<float>(u) +
                    p.distance * ram::keeper_stand_distance_weight(rdram));
        if (c > x) {
            return stand(k);
        }
    }
    if (steps < 5 && y < 10.0f && p.distance < 15.0f) {
        const float rating =
            r.call<float>(fn::compute_player_rating_biased, k.addr(), uint32_t{player_of(r, k).byte(0x2B)}, 0x400u);
        // For a rating of 70, level 4 and a remainder of 95 this gives -5. The 10 added for a kick
        // without the flag makes it 5, and the command is issued if the crossing is at most seven
        // steps away.
        int32_t x2 = trunc_w(rating + static_cast<float>(5 * static_cast<int32_t>(level) - v() % 130));
        if ((b.flags_a() & kicker_shapes_reaction) == 0) {
            x2 += 10;
        } else if (row_of_skill(r, k) != 0) {
            x2 += 30;
        }
        if (c <= 7 && x2 > 0) {
            t.keeper_command() = 11;
        }
    }
    if (steps < 10 && shot && c <= 5 && p.distance > 50.0f) {
        t.keeper_command() = 16;
    }
    // This test comes last and so overrides command 11 or 16 set above.
    if (steps > r.at(ram::keeper_far_flight_limits, level) && c < 12) {
        t.keeper_command() = 5;
    }
    t.keeper_pending_command() = 4;
    // Except for kick type 3 the keeper aims two steps before the crossing, never before step 0: a
    // crossing at 9 becomes 7.
    if (b.kick_type() != 3) {
        c = c - 2 < 0 ? 0 : c - 2;
    }
    const ball_path_step at = path_at(r, c);
    y = at.height();
    // Against a slower ball, a keeper with time to spare is not committed. At 30 units and speed 5
    // he needs 6 steps, plus 3 makes 9: c = 8 goes on, while c = 9 clears any command set above
    // and returns.
    if (!(static_cast<double>(b.speed().get()) > ram::keeper_far_ball_speed(rdram) ||
          p.distance / k.full_speed() + 3.0f > static_cast<float>(c))) {
        t.keeper_command() = 0;
        return 0;
    }
    set_target(k, at.z(), at.x());
    // The number of steps after the kick during which he stays on his spot. The two adjustments
    // use the possession team's word as the varying number, one to lengthen the wait, the other to
    // shorten it for a skilled keeper, down to 0 at the least.
    int32_t q = r.at(ram::keeper_wait_limits, level);
    if ((ram::shot_flags(rdram) & 0x2) != 0) {
        q += r.rem(int32_t{b.possession_team()}, int32_t{r.at(ram::keeper_wait_divisors, level)});
    } else if ((b.flags_a() & kicker_shapes_reaction) != 0 && row_of_skill(r, k) != 0) {
        q = q - b.possession_team() % 20;
        q = q < 0 ? 0 : q;
    }
    // With a jump base of 17.5 this is 26 units.
    const float high = k.jump_base() * 1.4857143f;
    // These checks apply only to a keeper within 40 units of his goal line. A ball heading into
    // the mouth and not moving away passes through them untouched.
    if (std::fabs(static_cast<float>(t.reference_z()) - k.pos_z()) < 40.0f) {
        if (away) {
            const uint32_t d = opponent_arrives_first_at_step(r, k, c);
            if (d != 0) {
                t.keeper_command() = 0;
                // The meeting step is set before k.path_step() is read in the test below. The
                // keeper keeps that target only if the scaled peak is under 20, the opponent needs
                // longer than that step and more than three steps remain; otherwise he stays where
                // he is.
                meet_ball(r, k);
                const double z = static_cast<double>(ball_flight::ball_ram::path_apex(rdram)) *
                                 ram::keeper_far_peak_scale(rdram) / static_cast<double>(k.jump_base().get());
                const match_figure g = r.view<match_figure>(d);
                if (!(z < 20.0 && g.target_distance() / g.full_speed() > static_cast<float>(k.path_step()) && c > 3)) {
                    target_own_position(k);
                }
                return 1;
            }
            if (p.distance > 30.0f || y > high) {
                target_own_position(k);
                t.keeper_command() = 0;
            }
        } else if (ram::keeper_plan_goal_mouth(rdram) == 0) {
            if (p.distance > 40.0f || y > high) {
                t.keeper_command() = 0;
                return 0;
            }
            if (std::fabs(console_cos(r, b.direction())) < 0.5f && opponent_arrives_first_at_step(r, k, c) != 0) {
                return stand(k);
            }
        }
    }
    // With a wait of 12 he stands at 10 steps after the kick and goes at 12. Commands set above
    // are not cleared by standing.
    if (q > int32_t{steps}) {
        target_own_position(k);
        k.behaviour() = behaviour_stand;
    } else {
        k.behaviour() = behaviour_crossing_point;
    }
    return 1;
}

// --- The planner ------------------------------------------------------------------------------

bool plan_keeper_own_team_ball(const routine& r, const match_figure& k, int32_t goal_step) {
    uint8_t* const rdram = r.rdram();
    const team_record t = team_of(r, k);
    const match_ball b = ball(r);
    if ((b.flags_a() & lofted) == 0) {
        if ((k.flags_e8() & meeting_allowed) != 0) {
            meet_ball(r, k);
            return true;
        }
        return false;
    }
    if (ram::keeper_plan_goal_mouth(rdram) == 1) {
        // The mouth mark is set only when a goal step exists, so goal_step is not negative here.
        // The height is taken three steps before the goal, or at step 0 if that would be earlier.
        const float y = path_at(r, goal_step - 3 < 0 ? 0 : goal_step - 3).height();
        const mem_span<float> prop = r.span<float>(ram::ball_marker(rdram), 3);
        const float dz = prop[2] - k.pos_z();
        const float dx = prop[0] - k.pos_x();
        // For a jump base of 17.5, a height at or below 15.5 needs no jump, between 15.5 and 19.5
        // gives command 26, and from 19.5 command 19. The mark asks for the step just before the
        // goal.
        if (k.jump_base() - 2.0f < y && jump_reach(r) + 5.0f > static_cast<float>(goal_step) &&
            std::sqrt(dz * dz + dx * dx) > 5.0f) {
            t.keeper_command() = k.jump_base() + 2.0f > y ? 26 : 19;
            k.request_mark() = static_cast<uint16_t>(goal_step - 1 < 0 ? 0 : goal_step - 1);
            return true;
        }
    }
    if (keeper_nearest(r, t)) {
        k.behaviour() = behaviour_fetch_at_height;
        r.call(fn::target_ball_at_height_1_4, k.addr());
        const int16_t z = k.target_z();
        // The fetch point is kept within 504 units of the middle along z, for a ball that would
        // come down farther out.
        k.target_z() = static_cast<int16_t>(z > 504 ? 504 : z < -504 ? -504 : z);
        return true;
    }
    return false;
}

// Takes a slow ball near the goal whose path has no step at height 10. Once those tests pass, the
// keeper goes to meet it even when no path step comes within 20 units; only the command depends on
// that step.
bool plan_keeper_slow_ball(const routine& r, const match_figure& k) {
    const team_record t = team_of(r, k);
    if (!(t.reference_ball_distance() < 180.0f && ball(r).speed() < 5.0f && step_at_height(r, 10.0f) < 0)) {
        return false;
    }
    meet_ball(r, k);
    const int32_t s = step_near(r, k, 0, 20.0f);
    if (s >= 0 && ram::keeper_slow_ball_steps(r.rdram()) > static_cast<double>(s)) {
        t.keeper_command() = 14;
    }
    t.keeper_pending_command() = pending_default;
    return true;
}

bool plan_keeper_against_possession(const routine& r, const match_figure& k) {
    uint8_t* const rdram = r.rdram();
    const team_record t = team_of(r, k);
    const match_ball b = ball(r);
    t.keeper_pending_command() = pending_default;
    const match_figure possessor = r.view<match_figure>(b.possessor());
    if (possessor.team() == t.addr()) {
        return false;
    }
    const uint32_t holder = b.holder();
    const int32_t v = k.random_bits();
    // The keeper's own bits vary the distances at which he goes for a holder. Bits of 37 give 37 %
    // 11 = 4, so 34 outside, and 2 % 11 = 2, so 12 inside. A ball without a holder gets the fixed
    // 40 and 20.
    const float outer = holder != 0 ? static_cast<float>(30 + v % 11) : 40.0f;
    const float inner = holder != 0 ? static_cast<float>(10 + (v >> 4) % 11) : 20.0f;
    if (r.call(fn::classify_point_against_other_side_rect, k.addr(), k.pos_z().get(), k.pos_x().get()) == 0) {
        const float g = r.call<float>(fn::get_opposite_team_angle, t.addr());
        const float d = k.ball_distance();
        if (r.view<match_figure>(b.last_touch()).action_id() == 7 && k.speed() >= 0.5f &&
            abs_wrapped(r, k.facing(), k.ball_bearing() + pi_f) < eighth_pi &&
            abs_wrapped(r, k.ball_bearing(), g) < twelfth_pi && d > 20.0f && d < 40.0f) {
            t.keeper_command() = 27;
            return true;
        }
        if (d < outer) {
            // The ball's path must come within the inner distance in fewer than five steps; a
            // negative step means it does not.
            const int32_t s = step_near(r, k, 0, inner);
            if (s >= 0 && s < 5) {
                bool rush = false;
                if (holder != 0) {
                    const match_figure h = r.view<match_figure>(holder);
                    rush = (h.control() != 0 && (r.view<control_record>(h.control()).flags() & 0x18000000) != 0) ||
                           (h.action_id() == 26 && h.action_half(0) == 36);
                }
                t.keeper_command() = rush ? 27 : 14;
                return true;
            }
        }
    }
    const float goal_z = static_cast<float>(t.reference_z());
    const float mouth = r.call<float>(fn::get_distance_to_axis_segment, b.pos_z().get(), b.pos_x().get(), goal_z);
    const bool skilled = (player_of(r, k).skill_flags() & skilled_keeper) != 0;
    const float a = skilled ? ram::keeper_narrowing_goal_distance(rdram).get() : 180.0f;
    const float bb = skilled ? ram::keeper_narrowing_mouth_distance(rdram).get() : 35.0f;
    // Keeps the narrowing going for a while after its conditions end: from 8 it carries on for
    // seven more passes and stops on the eighth. plan() clears it when nobody has the ball.
    const mem_ref<uint8_t>& countdown = t.keeper_narrowing_countdown();
    if (((k.flags_c0() & shielded_goal_free) != 0 && t.reference_ball_distance() < a) || mouth < bb) {
        countdown = 8;
    } else {
        if (countdown == 0) {
            return false;
        }
        countdown -= 1;
        if (countdown == 0) {
            return false;
        }
    }
    float radius = t.reference_ball_distance();
    if (holder != 0 && radius <= 150.0f && k.ball_distance() <= 35.0f) {
        k.behaviour() = behaviour_narrowing_close;
    } else {
        k.behaviour() = behaviour_narrowing;
        // Beyond 60 units he comes out only half of the extra distance: a ball 100 from the goal
        // puts him 80 out. In the close case above, the full distance is used, which takes him
        // right up to the ball's range.
        if (radius > 60.0f) {
            radius = (radius - 60.0f) * 0.5f + 60.0f;
        }
    }
    // The line starts from a point in the goal shifted by a quarter of the ball's x and held to
    // 18.75 either way, a limit reached at x 75. The target lies on the line from there to the
    // ball's expected place, at the chosen radius.
    float x0 = b.pos_x() * 0.25f;
    x0 = x0 > 18.75f ? 18.75f : x0 < -18.75f ? -18.75f : x0;
    const ball_path_step aim = path_at(r, ram::keeper_narrowing_aim_step(rdram));
    const float theta = r.call<float>(fn::get_angle_to_point, goal_z, x0, aim.z().get(), aim.x().get());
    set_target(k, goal_z + radius * console_cos(r, theta), x0 + radius * console_sin(r, theta));
    return true;
}

// Splits a crossing between the near and far choosers by how far the keeper can get in the time
// the release distance allows. Slow balls that need no such choice are dealt with first.
bool plan_keeper_save_at_step(const routine& r, const match_figure& k, int32_t crossing, int32_t goal_step) {
    uint8_t* const rdram = r.rdram();
    const ball_path_step p = path_at(r, crossing);
    k.behaviour() = behaviour_prepared;
    if (p.height() > k.jump_target() + 4.5f && ball(r).speed() < std::bit_cast<float>(0x40855547u)) {
        r.call(fn::set_target_to_ball_marker, k.addr());
        // Set again after the call, so that the behaviour is this one whatever the call leaves
        // there.
        k.behaviour() = behaviour_prepared;
        return true;
    }
    if ((k.flags_c0() & shielded_goal_free) != 0 && plan_keeper_slow_ball(r, k)) {
        return true;
    }
    const crossing_point at = bearing_from(r, k, p.z(), p.x());
    const float rz = static_cast<float>(ram::release_point_z(rdram).get()) - k.pos_z();
    const float rx = static_cast<float>(ram::release_point_x(rdram).get()) - k.pos_x();
    const float release = std::sqrt(rz * rz + rx * rx);
    // For a jump base of 17.5 the border is 18 units; low and high crossings have their own slope,
    // base and cap.
    const bool low = k.jump_base() * 1.0285715f > p.height();
    const uint16_t action = k.action_id();
    const bool guarding = action == 118 || action == 38;
    const float linear =
        guarding ? 9.0f
                 : release * (low ? ram::keeper_reach_low_slope(rdram) : ram::keeper_reach_high_slope(rdram)) +
                       (low ? ram::keeper_reach_low_base(rdram) : ram::keeper_reach_high_base(rdram));
    const float cap = low ? ram::keeper_reach_low_cap(rdram) : ram::keeper_reach_high_cap(rdram);
    // The cap also applies to the fixed 9 units of a keeper in one of the two guarding actions.
    const float limit = linear > cap ? cap : linear;
    if (at.distance > limit) {
        return choose_keeper_save_far(r, k, crossing, at, release) != 0;
    }
    return choose_keeper_save_near(r, k, crossing, goal_step, at) != 0;
}

// One planning pass. Working values are reset first, then the cases are tried in a fixed order: a
// possessor, an own-team ball, a high ball, a slow ball near his path, the crossing of his line,
// and finally a loose ball near the goal. The first that succeeds ends the pass with 1; returning
// 0 means none did.
uint32_t plan(const routine& r, const match_figure& k) {
    uint8_t* const rdram = r.rdram();
    const team_record t = team_of(r, k);
    const match_ball b = ball(r);
    const bool copies = (player_of(r, k).keeper_byte() & team_player_keeper_levels) != 0;
    // A keeper without this bit plans at level 0 for both, whatever levels the team record holds.
    ram::keeper_plan_level_a(rdram) = copies ? t.keeper_level_a().get() : 0;
    ram::keeper_plan_level_b(rdram) = copies ? t.keeper_level_b().get() : 0;
    // The pending command and the shield flag are reset before the early return below, so nothing
    // from an earlier pass remains when planning is skipped.
    t.keeper_pending_command() = pending_default;
    k.flags_c0() &= ~shielded_goal_free;
    if (play_phase(r) != open_play || b.possessor() == k.addr() || (k.control_flags() & planning_held) != 0 ||
        t.reference_ball_distance() > 500.0f) {
        return 0;
    }
    const bool own = r.call(fn::test_team_command_gate, k.addr()) != 0;
    ram::keeper_plan_goal_mouth(rdram) = 0;
    // Stays -1 unless the path leaves by the goal; the near chooser uses the sign to tell the two
    // apart.
    int32_t goal_step = -1;
    if ((b.path_exit_flags() & path_leaves_by_goal) != 0) {
        goal_step = b.path_step();
        const ball_path_step g = path_at(r, goal_step);
        ram::keeper_plan_goal_record(rdram) = path_record(static_cast<uint32_t>(goal_step));
        if (g.x() > -47.5f && g.x() < 47.5f && g.height() < 36.0f) {
            ram::keeper_plan_goal_mouth(rdram) = 1;
        }
    }
    // The reach in steps of flight: a jump velocity of 5 gives 17.
    ram::keeper_plan_jump_reach(rdram) = r.call<float>(fn::compute_jump_velocity, k.addr()) * 3.2f + 1.0f;
    ram::keeper_plan_header_pass(rdram) = 0;
    if (r.call(fn::check_team_figure_in_angle_window, k.addr(), half_pi, 1.3089969f, 0u) == 1) {
        k.flags_c0() |= shielded_goal_free;
    }
    // Stands for no requested step until a save below writes one.
    k.request_mark() = 0xFFFF;
    if (b.possessor() != 0) {
        return plan_keeper_against_possession(r, k) ? 1 : 0;
    }
    // Must follow the possession case, which relies on the countdown surviving from one pass to
    // the next.
    t.keeper_narrowing_countdown() = 0;
    if (own) {
        return plan_keeper_own_team_ball(r, k, goal_step) ? 1 : 0;
    }
    if ((b.flags_a() & lofted) != 0 && ball_flight::ball_ram::path_apex(rdram) > k.jump_base() * 1.2571429f &&
        plan_keeper_high_ball(r, k)) {
        return 1;
    }
    if (static_cast<double>(b.speed().get()) < ram::keeper_slow_ball_speed(rdram) && step_at_height(r, 10.0f) < 0) {
        const int32_t s = step_near(r, k, 4, 20.0f);
        if (s >= 0 && s <= 12) {
            t.keeper_command() = 13;
            return 1;
        }
    }
    const int32_t crossing = crossing_step(r, k);
    if (crossing >= 0) {
        // The crossing is recorded once for as long as the flag stays set; later passes leave the
        // stored point alone although the crossing may be found anew.
        if ((b.flags_a() & line_point_known) == 0) {
            b.flags_a() |= line_point_known;
            const ball_path_step p = path_at(r, crossing);
            ram::keeper_ball_line_z(rdram) = static_cast<int16_t>(trunc_w(p.z().get()));
            ram::keeper_ball_line_x(rdram) = static_cast<int16_t>(trunc_w(p.x().get()));
        }
        if (plan_keeper_save_at_step(r, k, crossing, goal_step)) {
            return 1;
        }
    }
    if (t.reference_ball_distance() < 200.0f) {
        if ((b.flags_a() & lofted) != 0) {
            if (opponent_within(r, k, 0) == 0 && keeper_nearest(r, t)) {
                k.behaviour() = behaviour_fetch_at_height;
                r.call(fn::target_ball_at_height_1_4, k.addr());
                return 1;
            }
        } else if ((k.flags_e8() & meeting_allowed) != 0) {
            meet_ball(r, k);
            if (b.last_touch() == k.addr()) {
                return 1;
            }
            const int32_t s = step_near(r, k, 0, 20.0f);
            // A missing step is negative and ends here too. The command is left for a ball that
            // comes close in 5 to 8 steps and stays at or below height 10 over steps 1 to 14.
            if (s < 5 || s > 8) {
                return 1;
            }
            if (!ball_rises_above_within(r, 15, 10.0f)) {
                t.keeper_command() = 14;
            }
            return 1;
        }
    }
    return 0;
}

// The result says whether a case was settled. Even with 0 the flags, the working values and the
// pending command have been rewritten.
void plan_keeper_reaction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plan_keeper_reaction);
    r.ret(plan(r, r.arg<match_figure>()));
}

} // namespace

routine_table keeper_planning_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(plan_keeper_reaction),
        US_ROUTINE(check_team_figure_in_angle_window),
    };
    return {match_control_section, table};
}

} // namespace us::match::keeper
