// The offside rule: team-mates beyond the opponents' rear line marked when the ball is played
// forward, a marked receiver near the ball's line penalised while the pass is under way, and
// the marks cleared when a kick does not keep them or a player gains the ball.
#include <algorithm>
#include <cmath>

#include "../ball/ball_access.hpp"
#include "match_access.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/numbers.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace ball_flight;

// Where the ball's line meets the rear line on x, kept from the moment of the kick so that
// call_offside can place the restart later.
constexpr global<int16_t> crossing_x{0x802DBDAE};
constexpr const global<uint16_t>& mark_time = ram::mark_time;
// This bit and the next are looked up by kick type: one lets earlier marks survive the kick, the
// other lets the kick set new ones.
constexpr uint8_t keeps_marks = 0x4;
constexpr uint8_t marking_pass = 0x2;
constexpr uint16_t marked = 0x200;
constexpr uint32_t marked_c0 = 0x40000000;
// Set on the ball when at least one figure has been marked, which lets check_offside_involvement
// leave early without looking at the figures.
constexpr uint32_t marks_set = 0x80;
constexpr uint32_t kept_passer_offset = 0xA0;
constexpr uint32_t exit_flags_offset = 0xC6;
constexpr uint32_t team_candidate_offset = 0xEC0;
constexpr uint16_t kick_flag_at_goal = 0x4;
constexpr uint16_t crosses_goal_line = 0x3;
constexpr float middle_band = 80.0f;
constexpr uint16_t settle_frames = 10;
constexpr uint16_t kick_type_keeper_throw = 16;
constexpr float keeper_throw_reach = 30.0f;
constexpr float deep_ball_z = 350.0f;
constexpr float deep_lateral_limit = 150.0f;
constexpr float lateral_limit = 250.0f;
constexpr float restart_spread = 100.0f;
constexpr uint16_t restart_in_place = 8;
constexpr uint32_t offending_team_flag = 0x8000;
constexpr uint32_t offside_called = 0x8000;
constexpr uint16_t whistle = 541;
constexpr uint16_t featured_whistle = 545;

bool open_play(const routine& r) { return kernel::ram::match_scene_mode(r.rdram()) == 0; }

// The passer as it stood when the marks were set. It is held apart from last_touch, which
// mark_offside_players reads afresh at each kick.
mem_ref<uint32_t> kept_passer(const routine& r) { return r.span<uint32_t>(ram::ball_addr + kept_passer_offset, 1)[0]; }

// Covers the figures of both teams but leaves marks_set on the ball alone, so a caller that wants
// no marks pending must clear that flag as well, as mark_offside_players does.
void clear_offside_marks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_offside_marks);
    for (uint32_t i = 0; i < match_figure_count; i++) {
        const match_figure f = r.at(ram::match_figures, i);
        f.flags_e8() &= static_cast<uint16_t>(~marked);
        f.flags_c0() &= ~marked_c0;
    }
}

void mark_offside_players(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_offside_players);
    if (!open_play(r)) {
        return;
    }
    const match_ball b = ball(r);
    const uint8_t bits = r.at(ram::kick_type_flags, b.kick_type());
    // This comes before the direction test, so even a backward kick wipes old marks unless its
    // type keeps them. When they are kept, new marks are added to the old ones.
    if ((bits & keeps_marks) == 0) {
        b.flags_b() &= ~marks_set;
        r.call(fn::clear_offside_marks);
    }
    const uint32_t passer = b.last_touch();
    if (passer == 0) {
        r.fatal("ball has no passer");
    }
    const team_record a = team_of(r, r.view<match_figure>(passer));
    const float c = console_cos(r, b.direction());
    const bool plus_z = attacks_plus_z(a);
    // The cosine of the direction is the ball's share of movement along z, and its sign must match
    // the attack. A kick exactly square, with a cosine of 0, marks nobody.
    if (!(plus_z ? c > 0.0f : c < 0.0f) || (bits & marking_pass) == 0) {
        return;
    }
    const int16_t e = r.view<team_record>(a.opponent_team()).last_line();
    // last_line is turned round for a team attacking towards plus z: a value of -300 puts the line
    // at 300 for that team and at -300 for one attacking the other way.
    const int16_t line = plus_z ? static_cast<int16_t>(-e) : e;
    ram::restart_line_depth(rdram) = line;
    if (static_cast<double>(c) > ram::offside_forward_threshold(rdram)) {
        const float s = console_sin(r, b.direction());
        // Follows the ball's heading to the line. From x 10 and z 100, with the line at 300, sine
        // 0.6 and cosine 0.8, the crossing is 10 + 200 * 0.6 / 0.8, about 160.
        crossing_x(rdram) = static_cast<int16_t>(trunc_w(b.pos_x() + (static_cast<float>(line) - b.pos_z()) * s / c));
    } else {
        // No division by the cosine on this path; the ball's present x stands in for the crossing.
        crossing_x(rdram) = static_cast<int16_t>(trunc_w(b.pos_x().get()));
    }
    for (uint32_t i = 0; i < figures_per_side; i++) {
        const match_figure f = team_figure(r, a, i);
        // The player who kicked the ball cannot be marked by his own pass.
        if (f.addr() == passer) {
            continue;
        }
        // The comparison is strict, so a team-mate exactly level with the line stays unmarked.
        const bool beyond = plus_z ? f.pos_z() > static_cast<float>(-e) : f.pos_z() < static_cast<float>(e);
        if (beyond) {
            f.flags_e8() |= marked;
            b.flags_b() |= marks_set;
            mark_time(rdram) = ram::match_frame_counter(rdram).get();
            kept_passer(r) = passer;
        }
    }
}

void call_offside(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::call_offside);
    auto [f] = r.args<match_figure>();
    // The setting stops only the call. Marks are still set and cleared as usual while it is on.
    if (!open_play(r) || frontend::ram::offside_off_setting(rdram) != 0) {
        return;
    }
    const match_ball b = ball(r);
    ram::concerned_figure(rdram) = f.addr();
    b.foul_flags() = restart_in_place;
    // With this flag gone, check_offside_involvement returns at its first test, so one set of
    // marks leads to one call. The figures keep their own marks until the next clear.
    b.flags_b() &= ~marks_set;
    // Uses the line depth stored when the pass was played, not where the defenders stand now.
    b.stoppage_z() = ram::restart_line_depth(rdram).get();
    const int32_t lo = trunc_w(f.pos_x() - restart_spread);
    const int32_t hi = trunc_w(f.pos_x() + restart_spread);
    // Keeps the spot within 100 units of the offender on x. With him at 50 the range is -50 to
    // 150, so a crossing at 160 becomes 150.
    b.stoppage_x() = static_cast<int16_t>(std::clamp<int32_t>(crossing_x(rdram), lo, hi));
    const team_record t = team_of(r, f);
    b.conceding_team() = t.addr();
    t.flags_ea4() |= offending_team_flag;
    ram::match_state_flags_b(rdram) |= offside_called;
    r.call(fn::request_mode_5_dependent_sound, whistle, featured_whistle);
    r.call(fn::release_current_list_node);
    r.call(fn::request_stoppage_spot_cue, f.addr());
}

void check_offside_involvement(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_offside_involvement);
    const match_ball b = ball(r);
    if (b.steps_since_kick() < settle_frames || (b.flags_b() & marks_set) == 0) {
        return;
    }
    if ((b.kick_flags() & kick_flag_at_goal) != 0 &&
        (r.span<uint16_t>(b.addr() + exit_flags_offset, 1)[0] & crosses_goal_line) != 0) {
        // A ball flagged both as going at goal and as crossing the goal line gives no offside if
        // its path point lies less than 80 units from the centre on x.
        const float x = r.at(ram::ball_path_table, static_cast<uint32_t>(static_cast<int32_t>(b.path_step()))).x();
        if (std::fabs(x) < middle_band) {
            return;
        }
    }
    // The first named figure wins, then the second. If both are zero, the candidate comes from a
    // field of the kept passer's team, and if that is zero too there is nobody to penalise.
    uint32_t candidate = b.named_figure(0) != 0 ? b.named_figure(0).get() : b.named_figure(1).get();
    if (candidate == 0) {
        const uint32_t passer = kept_passer(r);
        if (passer == 0) {
            r.fatal("offside marks set without a passer");
        }
        const team_record t = team_of(r, r.view<match_figure>(passer));
        candidate = r.span<uint32_t>(t.addr() + team_candidate_offset, 1)[0];
    }
    if (candidate == 0) {
        return;
    }
    const match_figure c = r.view<match_figure>(candidate);
    // After a kick of type 16 the candidate must also be within 30 units of the ball.
    if (b.kick_type() == kick_type_keeper_throw && c.ball_distance() > keeper_throw_reach) {
        return;
    }
    // The allowed sideways gap shrinks near either end. A marked player 200 units across from the
    // ball is called with the ball at z 300, but not at z 400.
    const float limit = std::fabs(b.pos_z()) > deep_ball_z ? deep_lateral_limit : lateral_limit;
    if (std::fabs(c.pos_x() - b.pos_x()) <= limit && (c.flags_e8() & marked) != 0) {
        r.call(fn::call_offside, candidate);
    }
}

} // namespace

routine_table offside_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(mark_offside_players),
        US_ROUTINE(clear_offside_marks),
        US_ROUTINE(check_offside_involvement),
        US_ROUTINE(call_offside),
    };
    return {match_motion_section, table};
}

} // namespace us::match
