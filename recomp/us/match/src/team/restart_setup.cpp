// The restart set-up of the team that takes the restart: its taker for the kind of restart with
// the taker's action record, the further figures some restarts need (second free-kick taker,
// throw-in options, corner marker), and the one routine that installs an action record.
#include "us_match/routines.hpp"

#include "restart_access.hpp"

namespace us::match {
namespace {

using namespace team;

// Action records of the takers (ROM data).
using ram::throw_in_record;
using ram::scripted_free_kick_record;
using ram::second_taker_record;
using ram::penalty_record_a;
using ram::penalty_record_b;

constexpr uint32_t second_taker_chosen = 0x20000;       // match flags A
constexpr uint32_t name_corner_marker = 0x10000;        // match flags A
constexpr uint32_t penalty_set = 0x100000;              // match flags A
constexpr uint32_t check_first_ranked_turn = 0x200000;  // match flags A
constexpr uint32_t second_taker_flag = 0x800;           // match flags B
constexpr uint16_t foul_without_script = 0x10;          // foul flags
// Three bits, 9 to 11, that set_free_kick_taker_record drops from the taker's request flags when
// it picks the scripted record.
constexpr uint16_t request_bits_cleared = 0x0E00;       // figure +0xEA
constexpr uint32_t frame_flag_800 = 0x800;              // figure +0xC0
constexpr uint16_t turn_action = 85;
constexpr uint16_t standing_action = 4;
constexpr uint8_t mode_without_second_taker = 9;
// Compared with the distance from the restart spot to the team's reference z at x = 0. The test is
// strict, so a spot exactly 80 away no longer goes to figure 0.
constexpr float goal_keeper_reach = 80.0f;

// The foot bit of a set piece taker: set for the takers whose foot byte lies on one side of 50.
void set_foot_bit(const routine& r, const match_figure& f, bool when_high) {
    const bool high = player_of(r, f).foot_trait() > 49;
    // Cleared first, so that a bit left from an earlier restart does not survive when the test
    // below fails.
    f.flags_c4() &= ~other_foot;
    if (high == when_high) {
        f.flags_c4() |= other_foot;
    }
}

// Other routines here reach install_record through this entry by its function number, passing the
// figure and the record address.
void set_player_action_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_player_action_record);
    const auto [f, record] = r.args<match_figure, uint32_t>();
    install_record(r, f, record);
}

void clear_team_figure_flag_800(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_team_figure_flag_800);
    const team_record t = r.arg<team_record>();
    for (uint32_t k = 0; k < pitch_slots; k++) {
        team_figure(r, t, k).flags_c0() &= ~frame_flag_800;
    }
}

// Only stores the record address in the figure. set_up_taking_team_restart reads that field back
// at its end and installs the record, so this has to run before that step.
void set_free_kick_taker_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_free_kick_taker_record);
    const match_figure f = r.arg<match_figure>();
    // The scripted record needs all three: a match scene, no bar on set-piece scripts in the match
    // flags, and a clear foul bit. Otherwise the plain record is stored and the request flags stay
    // as they are.
    if (in_match_scene(r) && (match_flags(r) & no_set_piece_scripts) == 0 &&
        (ball(r).foul_flags() & foul_without_script) == 0) {
        f.action_record() = scripted_free_kick_record;
        f.request_flags() &= static_cast<uint16_t>(~request_bits_cleared);
    } else {
        f.action_record() = free_kick_record;
    }
}

void choose_free_kick_taker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_free_kick_taker);
    const team_record t = r.arg<team_record>();
    const match_ball b = ball(r);
    const float d = bearing_between(r, b.restart_z().get(), b.restart_x().get(), t.reference_z().get(), 0.0f).distance;
    if (d < goal_keeper_reach) {
        r.ret(team_figure(r, t, 0).addr());
        return;
    }
    // The team's distance list is read as it stands; nothing here sorts it, so its order must
    // already fit the present restart.
    r.ret(r.call<uint32_t>(fn::find_available_player_in_list, t.addr(), t.distance_list()));
}

// The first entry of a sorted list of {slot, key} pairs on the emulated stack.
void sort_pairs(const routine& r, uint32_t list, uint32_t n) {
    // The sort takes the first and last index, both inclusive, so n must be at least 1. Both
    // callers return on an empty list before they get here.
    r.call(fn::sort_float_keyed_pairs, 0, static_cast<int32_t>(n - 1), list);
}

// Ranks the active outfield players by the sum of two ratings, prefers those whose foot byte lies
// on the other side of 50 from the taker's, and installs the record of the best one. The taker
// must already be stored in the restart state, because his foot byte and slot are compared here.
void choose_second_free_kick_taker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_second_free_kick_taker);
    const team_record t = r.arg<team_record>();
    // Cleared ahead of every early return, so that no way out leaves the flag set from before.
    match_state(r).match_flags_b() &= ~second_taker_flag;
    if (kernel::ram::match_mode(rdram) == mode_without_second_taker) {
        return;
    }
    const match_ball b = ball(r);
    // In phase 6 the spot must lie within 400 of zero in z and within 250 in x. A spot at z =
    // -380, x = 200 goes on; one at z = 401 returns. Other phases skip this test.
    if (play_phase(r) == 6 && !(std::abs(b.restart_z().get()) < 401 && std::abs(b.restart_x().get()) < 251)) {
        return;
    }
    match_state(r).match_flags_a() |= second_taker_chosen;
    const match_figure taker = figure_at(r, restart_taker(r));
    const bool taker_low = player_of(r, taker).foot_trait() < 50;
    // One frame holds both lists back to back: everyone in the first half, the players of the
    // other foot side in the second.
    const recomp::StackFrame lists(r.ctx(), 2 * list_entries * keyed_pair::size);
    const uint32_t all = lists.addr();
    const uint32_t other = all + list_entries * keyed_pair::size;
    uint32_t n_all = 0;
    uint32_t n_other = 0;
    for (uint32_t k = 1; k < pitch_slots; k++) {
        const match_figure f = team_figure(r, t, k);
        if (f.active() == 0) {
            continue;
        }
        const team_player p = player_of(r, f);
        // Negated because the sort puts the smallest key first: ratings 70 and 80 give -150, which
        // comes ahead of the -125 from 60 and 65.
        const float key = -static_cast<float>(p.rating(1) + p.rating(2));
        const auto put = [&](uint32_t list, uint32_t& n) {
            const keyed_pair e = list_entry(r, list, n++);
            e.index() = f.slot();
            e.key() = key;
        };
        put(all, n_all);
        // The taker never passes this test, since his foot byte is compared with itself. He can
        // therefore turn up only in the full list.
        if ((p.foot_trait() < 50) != taker_low) {
            put(other, n_other);
        }
    }
    const uint32_t list = n_other != 0 ? other : all;
    const uint32_t n = n_other != 0 ? n_other : n_all;
    // With nobody listed, or only the taker, there is no second taker to name.
    if (n == 0) {
        return;
    }
    sort_pairs(r, list, n);
    uint32_t slot = list_entry(r, list, 0).index();
    // The taker may head the full list himself. The next entry then takes his place, and a list
    // holding him alone names nobody.
    if (slot == taker.slot()) {
        if (n < 2) {
            return;
        }
        slot = list_entry(r, list, 1).index();
    }
    const match_figure second = listed_figure(r, t, slot);
    ram::second_free_kick_taker(rdram) = second.addr();
    model_of(r, second).flags() |= model_kept_visible;
    // Installed at once, before the first taker's own record. The caller must therefore withdraw
    // it if it then decides against the script.
    r.call(fn::set_player_action_record, second.addr(), second_taker_record);
}

// Ranks players by where their default behaviour would send them, not by where they stand. The
// present restart taker is passed over, so he has to be stored before the call. Returns the
// figure's address, or 0 when no active player has a role in the mask.
void find_role_player_nearest_spot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_role_player_nearest_spot);
    const auto [t, mask] = r.args<team_record, uint32_t>();
    const match_ball b = ball(r);
    const int32_t sz = b.restart_z();
    const int32_t sx = b.restart_x();
    const recomp::StackFrame frame(r.ctx(), list_entries * keyed_pair::size);
    uint32_t n = 0;
    for (uint32_t k = 0; k < pitch_slots; k++) {
        const match_figure f = team_figure(r, t, k);
        if (f.active() == 0 || f.addr() == restart_taker(r) || !has_role(r, f, mask)) {
            continue;
        }
        // The behaviour run below writes its result into the figure's own target, so the old pair
        // is kept and put back once the distance is taken. Nothing else that the behaviour may
        // change is restored.
        const int16_t saved_z = f.target_z();
        const int16_t saved_x = f.target_x();
        run_behaviour_of_code(r, f, r.at(ram::position_default_behaviour, role_number(r, f)));
        const auto dz = static_cast<float>(f.target_z() - sz);
        const auto dx = static_cast<float>(f.target_x() - sx);
        f.target_z() = saved_z;
        f.target_x() = saved_x;
        const keyed_pair e = list_entry(r, frame.addr(), n++);
        e.index() = static_cast<uint16_t>(k);
        // The squared distance is enough for ordering and saves a root: differences of 30 and 40
        // give 2500.
        e.key() = dz * dz + dx * dx;
    }
    if (n == 0) {
        r.ret(uint32_t{0});
        return;
    }
    sort_pairs(r, frame.addr(), n);
    r.ret(listed_figure(r, t, list_entry(r, frame.addr(), 0).index()).addr());
}

void choose_throw_in_options(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_throw_in_options);
    const team_record t = r.arg<team_record>();
    ram::throw_in_option_a(rdram) = r.call<uint32_t>(fn::find_role_player_nearest_spot, t.addr(), 0x00E0u);
    // The second option depends on how far forward the ball is: 100 still searches role bits 1 to
    // 4, while 101 searches bits 8 to 10. Either option is stored as 0 when nobody fits.
    const uint32_t mask = t.ball_forward_z() < 101 ? 0x001Eu : 0x0700u;
    ram::throw_in_option_b(rdram) = r.call<uint32_t>(fn::find_role_player_nearest_spot, t.addr(), mask);
}

void start_turn_when_facing_away(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_turn_when_facing_away);
    const match_figure f = r.arg<match_figure>();
    // Only a figure in the standing action may be turned; scripted figures and the last toucher
    // are left alone.
    if ((f.control_flags() & scripted) != 0 || f.addr() == last_toucher(r) || f.action_id() != standing_action) {
        return;
    }
    const float d = r.call<float>(fn::get_abs_angle_difference, f.facing().get(), f.ball_bearing().get());
    if (static_cast<double>(d) > ram::facing_away_threshold(rdram)) {
        set_action(r, f, turn_action);
    }
}

void check_first_ranked_player_turn(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_first_ranked_player_turn);
    const team_record t = r.arg<team_record>();
    const uint8_t phase = play_phase(r);
    // Needs the match flag and a phase from 2 to 4, both ends included. The first entry of the
    // distance list is then used without a search for an available player.
    if ((match_flags(r) & check_first_ranked_turn) == 0 || phase < 2 || phase > 4) {
        return;
    }
    r.call(fn::start_turn_when_facing_away, listed_figure(r, t, list_entry(r, t.distance_list(), 0).index()).addr());
}

// The taker named by one of the team's slot bytes.
match_figure taker_in_slot(const routine& r, const team_record& t, uint32_t offset) {
    return team_mate_in_slot(r, t, t.byte(offset));
}

// Each case picks the taker and leaves his address in d; the common end installs the record stored
// in his figure and writes him as taker. A case that returns early skips that installation and the
// closing turn check, while a case that leaves d at 0 skips only the installation.
void set_up_taking_team_restart(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_taking_team_restart);
    const team_record t = r.arg<team_record>();
    const uint32_t a = t.addr();
    const restart_state s = match_state(r);
    t.flags_ea4() &= ~restart_set_up_due;
    r.call(fn::clear_team_figure_flag_800, a);
    uint32_t d = 0;
    const auto taker_watch = [&](const match_figure& f) { r.call(fn::add_restart_taker_watcher_16, f.addr()); };
    const auto stops_script = [&](const match_figure& f) {
        return player_of(r, f).level_byte() >= 96 || (t.flags_ea4() & no_set_piece_scripts) != 0;
    };
    switch (restart_phase(r)) {
    case 2: {
        match_figure f = listed_figure(r, t, list_entry(r, t.distance_list(), 0).index());
        // Slot 0 does not take the throw: when it heads the distance list, the second entry is
        // used instead.
        if (f.slot() == 0) {
            f = listed_figure(r, t, list_entry(r, t.distance_list(), 1).index());
        }
        f.action_record() = in_match_scene(r) ? ram::throw_in_scene_record : throw_in_record;
        // Stored before the options are chosen, because that search leaves out whoever is the
        // restart taker.
        s.taker() = f.addr();
        r.call(fn::choose_throw_in_options, a);
        // A count of zero makes set_throw_in_targets draw fresh targets the next time it runs.
        s.restart_frames() = 0;
        r.call(fn::add_restart_taker_watcher, f.addr());
        d = f.addr();
        break;
    }
    case 3: {
        const match_figure f = team_figure(r, t, 0);
        f.action_record() = ram::goal_kick_record;
        taker_watch(f);
        d = f.addr();
        break;
    }
    case 4: {
        const match_ball b = ball(r);
        // The product is negative when z and x have opposite signs, which tells the two corner
        // pairs apart: z = 480 with x = -300 uses byte 0xE45, and equal signs use 0xE44. The same
        // answer chooses which foot side sets the foot bit.
        const bool negative = static_cast<int32_t>(b.restart_z()) * static_cast<int32_t>(b.restart_x()) < 0;
        const match_figure f = taker_in_slot(r, t, negative ? 0xE45 : 0xE44);
        set_foot_bit(r, f, negative);
        f.action_record() = ram::corner_record;
        f.flags_f2() &= static_cast<uint16_t>(~run_up_reached);
        model_of(r, f).flags() |= model_kept_visible;
        s.taker() = f.addr();
        // Written either way, so that a marker from an earlier corner is replaced by 0 when the
        // flag is off.
        ram::corner_role_figure_a(rdram) =
            (s.match_flags_a() & name_corner_marker) != 0 ? r.call<uint32_t>(fn::get_first_ranked_teammate, f.addr()) : 0;
        taker_watch(f);
        d = f.addr();
        break;
    }
    case 5: {
        const match_figure f = figure_at(r, r.call<uint32_t>(fn::choose_free_kick_taker, a));
        s.taker() = f.addr();
        r.call(fn::decide_after_foul, t.opponent_team().get());
        set_foot_bit(r, f, true);
        // Leaves with the taker stored but with no record chosen for him and no watcher added.
        if (stops_script(f)) {
            return;
        }
        r.call(fn::set_free_kick_taker_record, f.addr());
        taker_watch(f);
        d = f.addr();
        break;
    }
    case 6:
    case 7: {
        const match_figure f = taker_in_slot(r, t, 0xE43);
        ram::free_kick_halfword(rdram) = 0;
        // Must precede choose_second_free_kick_taker, which reads the stored taker to compare feet
        // and to avoid naming him twice.
        s.taker() = f.addr();
        f.flags_c4() &= ~other_foot;
        model_of(r, f).flags() |= model_kept_visible;
        if (player_of(r, f).foot_trait() >= 50) {
            f.flags_c4() |= other_foot;
        }
        r.call(fn::choose_second_free_kick_taker, a);
        r.call(fn::decide_after_foul, t.opponent_team().get());
        if (stops_script(f)) {
            // The second taker's record was already installed above, so it has to be withdrawn
            // when the script is stopped.
            if (const uint32_t second = ram::second_free_kick_taker(rdram); second != 0) {
                withdraw_record(figure_at(r, second));
            }
            return;
        }
        r.call(fn::set_free_kick_taker_record, f.addr());
        taker_watch(f);
        d = f.addr();
        break;
    }
    case 8: {
        const match_figure f = figure_at(r, r.call<uint32_t>(fn::choose_free_kick_taker, a));
        f.action_record() = free_kick_record;
        set_foot_bit(r, f, true);
        taker_watch(f);
        d = f.addr();
        break;
    }
    case 9: {
        const match_figure f = taker_in_slot(r, t, 0xE46);
        s.taker() = f.addr();
        r.call(fn::decide_after_foul, t.opponent_team().get());
        // Set before the test below, so the flag stands even when no penalty record is chosen.
        s.match_flags_a() |= penalty_set;
        if ((s.match_flags_a() & level_stops_scene) != 0 || !in_match_scene(r)) {
            return;
        }
        // The lowest bit of the drawn value picks the record: 6 gives the first and 7 the second.
        f.action_record() = (s.drawn_value() & 1) == 0 ? penalty_record_a : penalty_record_b;
        d = f.addr();
        break;
    }
    case 10:
        // After an own goal d stays 0, so the common end installs no record and leaves the taker
        // alone. Otherwise the focus figure gets whatever record his figure holds once the
        // celebration is set up.
        if (ram::own_goal_flag(rdram) != 0) {
            r.call(fn::set_team_top_three_records, a);
        } else {
            d = s.focus_figure();
            r.call(fn::set_up_goal_celebration, a);
        }
        r.call(fn::start_goal_camera);
        break;
    default:
        set_up_scene_phase(r, restart_phase(r), a);
        break;
    }
    if (d != 0) {
        const match_figure f = figure_at(r, d);
        r.call(fn::set_player_action_record, d, f.action_record().get());
        s.taker() = d;
    }
    r.call(fn::check_first_ranked_player_turn, a);
}

} // namespace

routine_table restart_taking_routines() {
    // Static storage keeps the entries alive after the function returns.
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_player_action_record),
        US_ROUTINE(choose_second_free_kick_taker),
        US_ROUTINE(choose_free_kick_taker),
        US_ROUTINE(find_role_player_nearest_spot),
        US_ROUTINE(choose_throw_in_options),
        US_ROUTINE(start_turn_when_facing_away),
        US_ROUTINE(check_first_ranked_player_turn),
        US_ROUTINE(clear_team_figure_flag_800),
        US_ROUTINE(set_free_kick_taker_record),
        US_ROUTINE(set_up_taking_team_restart),
    };
    return {match_player_section, table};
}

} // namespace us::match
