// The loose-ball control switch: in open play with nobody on the ball, the human may be moved to
// the teammate best placed to reach it, and given the previous figure back at once when the
// switch came only from the request bits the give-back does not know.
#include "switching_access.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match::switching {
namespace {

// Contains all of give_back_bits plus 0x4000 and 0x8000. A switch asked for by those two alone can
// be undone by restore_control_after_switch.
constexpr uint16_t request_bits = 0xC00D;
constexpr uint16_t repeat_request = 0x8000;
constexpr uint16_t give_back_bits = 0xD;
constexpr uint16_t early_request_bits = 0x5;
constexpr uint8_t repeat_held = 2;
constexpr uint8_t kick_off_start = 1;
constexpr uint32_t path_step = 5;

bool is_assisted_kick(uint16_t kick_type) { return kick_type == 4 || kick_type == 14 || kick_type == 31; }

// 1 when it assigned a figure or found the one nearest the ball path already controlled.
uint32_t loose_ball_switch(const routine& r, const control_record& c, const match_figure& f) {
    uint8_t* const rdram = r.rdram();
    const match_ball b = ball(r);
    // None of these cases is a loose ball for this record: the ball is held, play has only just
    // begun, the figure is one of the kickers or the one under the sector test, or the record is
    // already active on the ball.
    if (play_phase(r) != open_play || b.possessor() != 0 || ram::restart_phase(rdram) == kick_off_start ||
        f.addr() == ram::sector_test_figure(rdram) || f.addr() == b.kicker() || f.addr() == ram::recorded_kicker(rdram) ||
        b.active_control() == c.addr()) {
        return 0;
    }
    const team_record t = team_of(r, f);
    const bool own_touch = last_touch_team(r) == t.addr();
    // The repeat bit of the raw press is dropped and added again only when the repeat state allows
    // it. A press of 0x8001 in another state leaves 0x0001, which still counts as a request.
    auto q = static_cast<uint16_t>(c.pressed() & ~repeat_request);
    if (static_cast<int8_t>(c.repeat_state().get()) == repeat_held && (t.keeper_control() == 0 || own_touch)) {
        q |= repeat_request;
    }
    // Without a request bit, only a record flagged loose_ball_kept goes on.
    if ((q & request_bits) == 0 && (c.flags() & loose_ball_kept) == 0) {
        return 0;
    }
    const bool marker = (b.flags_a() & ball_a::marker_stands_in::mask) != 0;
    if (marker && b.steps_since_kick() < 8) {
        return 0;
    }
    // This tests the raw press, not q, so a held repeat does not bring in these limits.
    if ((c.pressed() & early_request_bits) != 0) {
        if (!own_touch && b.steps_since_kick() < 6) {
            return 0;
        }
        if ((f.action_id() == 8 || f.action_id() == 13) && f.ball_distance() < 30.0f) {
            return 0;
        }
    }
    const uint32_t ca = r.call(fn::find_teammate_by_rule, f.addr(), uint32_t{0});
    if (ca == 0 || ca == f.addr() || ca == b.request_figure()) {
        return 0;
    }
    const match_figure n = figure_at(r, ca);
    const uint32_t d = t.designated_figure();
    // The team has no separate free figure to send, so the teammate found by the search is the
    // target.
    if (d == 0 || d == f.addr() || is_human(figure_at(r, d))) {
        // A teammate for whom the ball is already meant is taken despite the lock; otherwise the
        // lock counts and distances decide.
        if (ca == b.named_figure(0) || ca == team_of(r, n).designated_receiver() || marker) {
            r.call(fn::assign_control_ignoring_lock, c.addr(), ca);
        } else if (f.ball_distance() < 50.0f || n.ball_distance() > 80.0f) {
            return 0;
        } else {
            r.call(fn::assign_control_to_player, c.addr(), ca);
        }
        // The result is 1 even if the assignment refused, which is why step_control_record
        // compares the figure afterwards.
        return 1;
    }
    const match_figure df = figure_at(r, d);
    if ((f.flags_f2() & 0x2000) != 0 && df.ball_distance() > 30.0f) {
        return 0;
    }
    // The figure that touched the ball last skips the nearness tests, unless the kick was one of
    // the three assisted types. For the rest, at distance 25 a designated figure at 28 means
    // staying and one at 22 means going on.
    if (!(f.addr() == b.last_touch() && !is_assisted_kick(b.kick_type()))) {
        if (f.ball_distance() < 20.0f || (f.ball_distance() < 30.0f && df.ball_distance() > f.ball_distance())) {
            return 0;
        }
    }
    // The routine returns only figures that are already human, and the assignment refuses those.
    // Control therefore stays put, yet the 1 reports the matter as settled.
    const uint32_t nearest = r.call(fn::check_nearest_to_ball_path, f.addr());
    if (nearest != 0) {
        r.call(fn::assign_control_to_player, c.addr(), nearest);
    } else if (own_touch || b.steps_since_kick() > 45) {
        r.call(fn::assign_control_ignoring_lock, c.addr(), d);
    } else {
        r.call(fn::assign_control_to_player, c.addr(), d);
    }
    return 1;
}

void switch_for_loose_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::switch_for_loose_ball);
    const auto [c, f] = r.args<control_record, match_figure>();
    r.ret(loose_ball_switch(r, c, f));
}

uint32_t nearest_to_ball_path(const routine& r, const match_figure& f) {
    uint8_t* const rdram = r.rdram();
    const uint32_t kicker = ram::pass_receiver(rdram);
    // Only an opponent in this field is of interest; with none, or with a teammate, the caller
    // goes on to its designated figure.
    if (kicker == 0 || figure_at(r, kicker).team() == f.team()) {
        return 0;
    }
    const match_ball b = ball(r);
    const match_figure k = figure_at(r, kicker);
    // Sixteen bytes of the program's own stack take two pairs of angle and distance: v[0] and v[1]
    // for the ball, v[2] and v[3] for the other figure.
    const recomp::StackFrame pairs(r.ctx(), 16);
    r.call<float>(fn::get_angle_and_distance_from_position, f.addr(), b.pos_z().get(), b.pos_x().get(), pairs.addr());
    r.call<float>(fn::get_angle_and_distance_from_position, f.addr(), k.pos_z().get(), k.pos_x().get(), pairs.addr() + 8);
    const mem_span<float> v = r.span<float>(pairs.addr(), 4);
    if (v[3] < 15.0f) {
        return 0;
    }
    const float apart = r.call<float>(fn::get_abs_angle_difference, v[0].get(), v[2].get());
    // The opponent must lie in nearly the same direction as the ball, seen from this figure, or
    // the search is dropped.
    if (!(static_cast<double>(apart) < ram::kicker_bearing_window(rdram))) {
        return 0;
    }
    const team_record t = team_of(r, f);
    const ball_path_step p = r.at(ram::ball_path_table, path_step);
    // Sorting goes into a scratch list, which leaves the team's regular distance list in its
    // order. It has to precede the search that reads the list.
    r.call(fn::sort_team_players_by_distance, t.addr(), ram::ball_path_scratch_list, p.z().get(), p.x().get());
    const match_figure n = figure_at(r, r.call(fn::find_available_player_in_list, t.addr(), ram::ball_path_scratch_list));
    // A free figure or a goalkeeper gives 0, which sends the caller on to the designated figure.
    return !is_keeper(n) && is_human(n) ? n.addr() : 0;
}

void check_nearest_to_ball_path(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_nearest_to_ball_path);
    r.ret(nearest_to_ball_path(r, r.arg<match_figure>()));
}

void restore_control_after_switch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_control_after_switch);
    const auto [c, p] = r.args<control_record, match_figure>();
    // Control goes back only when no bit of 0xD was pressed, the record is not flagged to keep the
    // switch and the other team touched the ball last. A switch from 0x4000 alone is thus undone.
    // The 0 tells step_control_record to carry on with its step; 1 ends it.
    if ((c.pressed() & give_back_bits) == 0 && (c.flags() & loose_ball_kept) == 0 && p.team() != last_touch_team(r)) {
        r.call(fn::assign_control_ignoring_lock, c.addr(), p.addr());
        r.ret(0u);
        return;
    }
    r.ret(1u);
}

} // namespace

routine_table loose_ball_switch_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(switch_for_loose_ball),
        US_ROUTINE(check_nearest_to_ball_path),
        US_ROUTINE(restore_control_after_switch),
    };
    return {match_control_section, table};
}

} // namespace us::match::switching
