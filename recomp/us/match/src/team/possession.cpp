// The team in possession: its phase dispatch, and in open play the attack around the ball
// player (holding forwards, designated receivers, runners, wide outlets, strikers, the short
// option and the width of strategies 9 to 11). The order of the calls is the priority among the
// jobs.
#include "us_match/routines.hpp"

#include <cmath>
#include <cstdlib>

#include "team_access.hpp"

namespace us::match {
namespace {

using namespace team;

constexpr uint8_t kick_off_release_code = 0;
constexpr uint8_t wide_outlet_code = 8;
constexpr uint8_t wide_back_code = 10;
constexpr uint8_t wide_midfield_code = 12;
constexpr uint8_t ball_x_midfield_code = 13;
constexpr uint8_t ball_x_winger_code = 14;
constexpr uint8_t attacking_midfield_code = 15;
constexpr uint8_t attacking_winger_code = 16;
constexpr uint8_t option_code = 17;
constexpr uint8_t holding_code = 18;
constexpr uint8_t runner_code = 19;
constexpr uint8_t throw_in_receiver_code = 27;
constexpr uint8_t receiver_code = 44;
constexpr uint8_t striker_code = 46;
constexpr uint8_t special_receiver_code = 52;
constexpr uint8_t flagged_receiver_code = 62;
constexpr uint8_t after_goal_code = 90;
constexpr uint8_t corner_code_a = 94;
constexpr uint8_t corner_code_b = 101;
constexpr uint8_t special_hold_code = 7;
constexpr uint32_t ball_flag_restart_over = 0x40; // ball word +0x64
constexpr uint32_t ball_flag_flagged_pass = 0x1;  // ball word +0x60
constexpr uint16_t ball_kick_loose = 0x4;         // ball halfword +0xB2
constexpr uint32_t penalty_live = 0x100 | 0x100000;
constexpr uint32_t striker_named = 0x80;          // team word +0xEA4
constexpr uint32_t runner_chosen = 0x2000;        // team word +0xEA4
// The same value is tested in two halfwords. Either one stops the designated runner and the short
// option from being given their codes.
constexpr uint16_t kept_back = 0x200;             // figure +0xF2 and +0xE6
constexpr uint32_t forward_option = 0x100;        // figure +0xC8
constexpr uint32_t option_marks = 0x300;          // figure +0xC8
constexpr uint32_t width_bits = 0x30;             // figure +0xC0
constexpr uint32_t called_receiver_records = 5;
// One slot byte per runner, zero for an empty place. The width bytes begin four bytes later, so
// the runner count must not exceed four.
constexpr uint32_t runner_list = 0xE80;
constexpr uint32_t width_applied = 0xE84;
constexpr uint32_t width_strategies = 3;
constexpr float runner_depth_limit = 290.0f;

// Strategies (team byte +4).
constexpr uint8_t strategy_wide_runner = 1;
constexpr uint8_t strategy_designated_runner = 2;
constexpr uint8_t strategy_three_strikers = 3;
constexpr uint8_t strategy_no_strikers = 5;
constexpr uint8_t strategy_first_width = 9;
constexpr uint8_t strategy_short_option = 12;

void end_restart_phase(const routine& r) { us::ram::restart_phase(r.rdram()) = 0; }

// Passes no options, so inactive players are not filtered out by this search.
uint32_t nearest_with_role(const routine& r, const team_record& t, uint32_t mask) {
    return r.call<uint32_t>(fn::find_nearest_player_with_role, t.addr(), mask, 0u);
}
uint32_t nearest_ball_x(const routine& r, const team_record& t, uint32_t mask, uint32_t options) {
    return r.call<uint32_t>(fn::find_player_nearest_ball_x, t.addr(), mask, options);
}
void set_for_roles(const routine& r, const team_record& t, uint32_t mask, uint32_t code) {
    r.call(fn::set_behaviour_for_roles, t.addr(), mask, code);
}
// A behaviour given without the mark, so that later jobs of the frame may still take the player.
void give_unmarked(const routine& r, uint32_t f, uint8_t code) {
    // Zero means the search found nobody, which lets callers pass a finder's result straight in.
    if (f != 0) {
        figure_at(r, f).behaviour() = code;
    }
}
void give(const routine& r, uint32_t f, uint8_t code) {
    if (f != 0) {
        assign(figure_at(r, f), code);
    }
}

uint32_t formation_count(const routine& r, const team_record& t) {
    return r.at(ram::formation_counts, t.formation_index());
}

mem_ref<uint8_t> runner_entry(const team_record& t, uint32_t i) { return t.byte(runner_list + i); }

// Gives the code to the recorded special receiver if he is on this team. He is left alone when he
// is already taken with code 7, but a player taken with another code is overridden.
void assign_special_receiver(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_special_receiver);
    const team_record t = r.arg<team_record>();
    const uint32_t w = match_state(r).special_receiver();
    if (w == 0) {
        return;
    }
    const match_figure f = figure_at(r, w);
    if (!is_of_team(f, t) || (!is_free(f) && f.behaviour() == special_hold_code)) {
        return;
    }
    assign(f, special_receiver_code);
}

void assign_designated_receiver(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_designated_receiver);
    const auto [t, f] = r.args<team_record, match_figure>();
    if (!is_of_team(f, t)) {
        return;
    }
    assign(f, (ball(r).flags_a() & ball_flag_flagged_pass) != 0 ? flagged_receiver_code : receiver_code);
    // In open play the bit shields the receiver from the later jobs of the frame:
    // keep_designated_runner and assign_short_option both skip a figure that has it.
    if (play_phase(r) == 0) {
        f.flags_f2() |= kept_back;
    }
}

// On one frame in 64, looks at the player nearest the ball, apart from the man on it, and flags
// him as an option if he is towards the attack.
void flag_forward_option(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::flag_forward_option);
    const team_record t = r.arg<team_record>();
    const uint32_t p = possessor(r);
    if (p == 0 || t.set_piece_side() == 2 || t.ball_forward_z() >= 265 ||
        us::ram::match_frame_counter(rdram) % 64 != 0) {
        return;
    }
    // The man on the ball is usually first in the distance list himself. In that case the second
    // entry is used.
    match_figure f = listed_figure(r, t, list_entry(r, t.distance_list(), 0).index());
    if (f.addr() == p) {
        f = listed_figure(r, t, list_entry(r, t.distance_list(), 1).index());
    }
    if (r.call<uint32_t>(fn::is_target_towards_attack, f.addr()) == 0 || (f.flags_c8() & forward_option) != 0) {
        return;
    }
    // Both option bits are cleared first so that the two can't stand together. The mark then
    // becomes 2 for an odd drawn value and 1 for an even one.
    f.flags_c8() = (f.flags_c8() & ~option_marks) | forward_option;
    f.mark() = (match_state(r).drawn_value() & 1) != 0 ? 2 : 1;
}

void set_holding_forwards(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_holding_forwards);
    const team_record t = r.arg<team_record>();
    set_for_roles(r, t, t.team_mode() == strategy_designated_runner ? 0x700 : 0x600, holding_code);
}

// The count is the strategy's table value less one, less the formation's count. A table value of 5
// with a formation count of 2 gives 2 runners. At zero or below it falls back to one runner, or to
// none for strategy 5 or an odd timing value.
void count_forward_runners(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_forward_runners);
    const team_record t = r.arg<team_record>();
    // Worked out in signed numbers because the difference can go below zero. Unsigned, it would
    // wrap to a huge count that the callers use as a loop bound.
    const int32_t n = int32_t{r.at(ram::runner_counts, t.team_mode()).get()} - 1 - static_cast<int32_t>(formation_count(r, t));
    if (n > 0) {
        r.ret(n);
        return;
    }
    r.ret(t.team_mode() == strategy_no_strikers || (t.timing_bits() & 1) != 0 ? 0 : 1);
}

uint32_t runner_count(const routine& r, const team_record& t) {
    return r.call<uint32_t>(fn::count_forward_runners, t.addr());
}

// Sends the enlisted players who are still free. A player taken by another job keeps his place in
// the list and can run on a later frame.
void send_forward_runners(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::send_forward_runners);
    const team_record t = r.arg<team_record>();
    const uint32_t n = runner_count(r, t);
    for (uint32_t i = 0; i < n; i++) {
        const uint8_t slot = runner_entry(t, i);
        if (slot == 0) {
            continue;
        }
        const match_figure f = pitch_player(r, t, slot);
        if (is_free(f)) {
            assign(f, runner_code);
        }
    }
}

// Adds a player to the runner list if his role or the strategy allows it, he is less than 290
// forward and a place is open. With the list full, nothing changes.
void enlist_forward_runner(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enlist_forward_runner);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const bool may_run = t.team_mode() == strategy_wide_runner ||
                         (position_bits::forward::get(position_of(r, f).flags()) &&
                          r.at(ram::runner_roles, role_number(r, f)) != 0);
    if (!may_run) {
        return;
    }
    const uint32_t n = runner_count(r, t);
    if (n == 0) {
        return;
    }
    const float ahead = forward_position(r, f);
    if (ahead >= runner_depth_limit) {
        return;
    }
    const uint8_t own = f.squad_slot();
    for (uint32_t i = 0; i < n; i++) {
        const uint8_t e = runner_entry(t, i);
        // A player already in the list returns here, which also preserves the anchor recorded when
        // he was enlisted.
        if (e == own) {
            return;
        }
        if (e == 0) {
            runner_entry(t, i) = own;
            // The anchor holds the position in the attacking direction, not the raw pitch z that
            // set_anchor_unless_kept stores for the defence.
            f.anchor_z() = trunc16(ahead);
            f.anchor_x() = trunc16(f.pos_x().get());
            return;
        }
    }
}

void enlist_random_forward_runner(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enlist_random_forward_runner);
    const team_record t = r.arg<team_record>();
    // Gives 0 to 15 for eleven slots, so the values 11 to 15 enlist nobody on that call.
    const uint32_t v = random_word(r) & 15;
    if (v < pitch_slots) {
        r.call(fn::enlist_forward_runner, team_figure(r, t, v).addr());
    }
}

bool level_or_behind_ball(const routine& r, const team_record& t, const match_figure& f) {
    const float z = f.pos_z();
    const float bz = ball_z(r);
    return attacks_plus_z(t) ? z <= bz : z >= bz;
}

// Used by strategy 2 alone. A runner is chosen once, stored in the team record and given the
// runner code again on later calls while the record holds him.
void keep_designated_runner(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s1::fn::keep_designated_runner);
    const team_record t = r.arg<team_record>();
    if (t.team_mode() != strategy_designated_runner) {
        return;
    }
    if (t.designated_runner() == 0) {
        uint32_t chosen = 0;
        for (uint32_t i = 0; i < list_entries && chosen == 0; i++) {
            const uint16_t slot = list_entry(r, t.distance_list(), i).index();
            if (slot == no_slot) {
                break;
            }
            const match_figure f = listed_figure(r, t, slot);
            // The first choice is a player level with the ball or behind it. This search does not
            // ask whether he is free, unlike the fallback below, which drops the position test
            // instead.
            if (f.addr() != possessor(r) && has_role(r, f, 0xE0) && level_or_behind_ball(r, t, f)) {
                chosen = f.addr();
            }
        }
        if (chosen == 0) {
            chosen = nearest_with_role(r, t, 0xE0);
        }
        if (chosen == 0) {
            return;
        }
        t.designated_runner() = chosen;
        t.flags_ea4() |= runner_chosen;
        figure_at(r, chosen).anchor_z() = 0;
        figure_at(r, chosen).anchor_x() = 0;
    }
    const match_figure f = figure_at(r, t.designated_runner());
    // A runner who is kept back misses this frame but stays the designated one.
    if ((f.flags_f2() & kept_back) == 0 && (f.control_flags() & kept_back) == 0) {
        assign(f, runner_code);
    }
}

// Ranks slots 1 to n - 1 by a packed key, sorts them and returns the player of the first entry.
// With a formation count of 3, n is 7, so slots 1 to 6 fill entries 0 to 5.
void choose_short_option(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_short_option);
    const auto [c, list] = r.args<match_figure, uint32_t>();
    const team_record t = team_of(r, c);
    const int32_t n = 10 - static_cast<int32_t>(formation_count(r, t));
    // Below 2 the loop would write no entry, and the sort and the final read would work on
    // whatever the list held before.
    if (n < 2) {
        r.fatal("formation %u leaves no short-option slot\n", uint32_t{t.formation_index()});
    }
    const float cx = c.pos_x();
    const uint32_t p = possessor(r);
    for (int32_t k = 1; k < n; k++) {
        const match_figure f = pitch_player(r, t, static_cast<uint32_t>(k));
        const uint32_t entry = list + static_cast<uint32_t>(k - 1) * keyed_pair::size;
        r.view<keyed_pair>(entry).index() = static_cast<uint16_t>(k);
        // The man on the ball keeps key 0. The other keys are zero or negative, so none ranks
        // above his, and the negation turns the strongest claim into the smallest key.
        int32_t key = 0;
        if (f.addr() != p) {
            const position_record pos = position_of(r, f);
            const float x = f.pos_x();
            uint32_t bits = 0;
            // Each bit outweighs all the lower ones together, so the opposite side beats role 5,
            // then role 4, then the flag test, and sideways distance settles the rest. With cx 50
            // and a role 5 player at x -150, the bits are 0x60000000 plus 20000.
            if ((x < 0.0f) != (cx < 0.0f)) {
                bits |= 0x40000000;
            }
            const uint8_t role = pos.position_index();
            if (role == 5) {
                bits |= 0x20000000;
            }
            if (role == 4) {
                bits |= 0x10000000;
            }
            if (pos.flags() == 2) {
                bits |= 0x08000000;
            }
            bits |= static_cast<uint32_t>(trunc_w(std::fabs(cx - x) * 100.0f));
            key = -static_cast<int32_t>(bits);
        }
        r.span<int32_t>(entry + 4, 1)[0] = key;
    }
    // The bounds are inclusive and n - 1 entries were written, so the last index is n - 2.
    r.call(kernel::fn::sort_int_keyed_pairs, 0, n - 2, list);
    r.ret(pitch_player(r, t, r.view<keyed_pair>(list).index()).addr());
}

// A zero c is accepted because run_open_play_attack may have found no ball player. The option is
// chosen once, stored as wide_player and then given his code again on later calls.
void assign_short_option(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_short_option);
    const uint32_t c = r.arg<uint32_t>();
    if (c == 0) {
        return;
    }
    const team_record t = team_of(r, figure_at(r, c));
    if (t.team_mode() != strategy_short_option) {
        return;
    }
    if (t.wide_player() == 0) {
        const uint32_t o = r.call<uint32_t>(fn::choose_short_option, c, ram::short_option_list);
        t.wide_player() = o;
        figure_at(r, o).anchor_z() = 0;
        figure_at(r, o).anchor_x() = 0;
    }
    const match_figure f = figure_at(r, t.wide_player());
    if ((f.flags_f2() & kept_back) == 0 && (f.control_flags() & kept_back) == 0) {
        assign(f, option_code);
    }
}

// Sets the width bits once for strategies 9 to 11. The applied byte stops a repeat on later
// frames.
void apply_width_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_width_flags);
    const team_record t = r.arg<team_record>();
    const uint32_t b = formation_count(r, t);
    for (uint32_t d = 0; d < width_strategies; d++) {
        if (t.team_mode() != strategy_first_width + d || t.byte(width_applied + d) != 0) {
            continue;
        }
        // Without this stop, the first slot computed below would wrap around as an unsigned
        // number.
        if (b >= pitch_slots) {
            r.fatal("formation %u widens %u players, more than the outfield\n", uint32_t{t.formation_index()}, b + 1);
        }
        // Covers the last b + 1 slots: a count of 3 gives slots 7 to 10.
        for (uint32_t slot = pitch_slots - 1 - b; slot < pitch_slots; slot++) {
            const match_figure f = team_figure(r, t, slot);
            const uint32_t s = position_of(r, f).formation_x() >= 0 ? 1 : 0;
            // The table holds three entries for negative formation x, followed by three for zero
            // and above. Strategy 10 with a positive x reads index 1 + 3 = 4.
            f.flags_c0() = (f.flags_c0() & ~width_bits) | r.at(ram::width_flags, d + width_strategies * s);
        }
        t.byte(width_applied + d) = 1;
    }
}

// The wing and striker searches after a striker was named (step 3), or in its place (step 4).
void name_option(const routine& r, const team_record& t, uint8_t k, uint32_t wide_mask, uint32_t o) {
    // Tries mask 0x20, then 0x10, then the wide mask, whose result is kept for strategy 3 alone.
    // The code is given without the mark, so a later job may still claim the player.
    uint32_t f = nearest_ball_x(r, t, 0x20, o);
    if (f == 0) {
        f = nearest_ball_x(r, t, 0x10, o);
    }
    if (f == 0) {
        f = nearest_ball_x(r, t, wide_mask, 2);
        if (k != strategy_three_strikers) {
            f = 0;
        }
    }
    give_unmarked(r, f, option_code);
}

// Names a striker where position and strategy allow it, then looks for a player to offer the short
// option. Strategy 5 leaves after clearing the flag, so no striker from an earlier frame stays
// recorded.
void assign_strikers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_strikers);
    const team_record t = r.arg<team_record>();
    t.flags_ea4() &= ~striker_named;
    const uint8_t k = t.team_mode();
    if (k == strategy_no_strikers) {
        return;
    }
    uint32_t m46 = (t.timing_bits() & 1) != 0 ? 0x100 : 0x500;
    if (k == strategy_three_strikers) {
        m46 = 0x700;
    }
    const bool wide = k == strategy_wide_runner || k == strategy_three_strikers;
    const uint32_t wide_mask = wide ? 0xFE : 0x80;
    // These are the finder's option bits: 2 asks for the ball's side, and 3 also asks for the
    // forward flag.
    const uint32_t o = wide ? 2 : 3;
    const int32_t z = t.ball_forward_z();
    // Without a last toucher its position class counts as any but the deepest.
    const uint32_t toucher = last_toucher(r);
    const bool toucher_deep =
        toucher != 0 && position_bits::position_class::get(position_of(r, figure_at(r, toucher)).flags()) == 3;
    if (k != strategy_designated_runner && !toucher_deep && z < 344) {
        const uint32_t b = nearest_ball_x(r, t, m46, 0);
        // Role 10 has a tighter limit than the others. With the ball at 300, a player of role 8 is
        // accepted but one of role 10 is refused, and no other player is tried in his place.
        if (b != 0 && (role_number(r, figure_at(r, b)) != 10 || z < 264)) {
            assign(figure_at(r, b), striker_code);
            t.flags_ea4() |= striker_named;
        }
    }
    if ((t.flags_ea4() & striker_named) != 0) {
        name_option(r, t, k, wide_mask, o);
        return;
    }
    if (const uint32_t f = nearest_ball_x(r, t, 0x100, 2); f != 0) {
        give_unmarked(r, f, option_code);
        return;
    }
    if (k != 4 && k != 14 && k != 15) {
        name_option(r, t, k, wide_mask, o);
    }
}

// Chooses one of three sets of jobs by how far forward the ball is. c falls back from the man on
// the ball to the named figure and then the last toucher, and may still be 0.
void run_open_play_attack(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_open_play_attack);
    const team_record t = r.arg<team_record>();
    const match_ball b = ball(r);
    uint32_t c = b.possessor();
    if (c == 0) {
        c = b.named_figure(0);
    }
    if (c == 0) {
        c = b.last_touch();
    }
    for (uint32_t i = 0; i < called_receiver_records; i++) {
        const control_record rec = r.at(ram::control_records, i);
        if (rec.called_receiver() != 0) {
            r.call(fn::assign_designated_receiver, t.addr(), rec.called_receiver().get());
        }
    }
    if (b.possessor() == 0 && (b.kick_flags() & ball_kick_loose) != 0 && play_phase(r) == 0) {
        assign(figure_at(r, b.last_touch()), kick_off_release_code);
    }
    // With a depth factor of 1 and a forward line of 100 the limit is 175: build-up below it, the
    // middle branch from 175 to 349 and the final branch from 350. This comparison comes first, so
    // it wins if the limit itself lies above 350.
    const float line = t.depth_factor() * 75.0f + static_cast<float>(t.forward_line().get());
    const int32_t z = t.ball_forward_z();
    if (line > static_cast<float>(z)) {
        r.call(fn::set_holding_forwards, t.addr());
        // With no ball player at all the build-up takes the branch of a non-defender.
        if (c != 0 && position_bits::position_class::get(position_of(r, figure_at(r, c)).flags()) == 1) {
            uint32_t f = nearest_with_role(r, t, 0x2);
            if (f == 0) {
                f = nearest_with_role(r, t, 0xC);
            }
            give_unmarked(r, f, wide_outlet_code);
        } else {
            set_for_roles(r, t, 0x6, wide_back_code);
        }
        set_for_roles(r, t, 0x40, wide_midfield_code);
        // This changes one of the players covered by the previous call from code 12 to 13, so it
        // has to come after that call.
        give_unmarked(r, nearest_ball_x(r, t, 0x40, 0), ball_x_midfield_code);
        give_unmarked(r, nearest_ball_x(r, t, 0x80, 0), ball_x_winger_code);
        r.call(fn::send_forward_runners, t.addr());
        if (t.team_mode() == strategy_three_strikers) {
            r.call(fn::assign_strikers, t.addr());
        }
    } else if (z >= 350) {
        set_for_roles(r, t, 0x700, holding_code);
        give_unmarked(r, nearest_ball_x(r, t, 0x40, 0), attacking_midfield_code);
        r.call(fn::enlist_random_forward_runner, t.addr());
        r.call(fn::send_forward_runners, t.addr());
        r.call(fn::assign_strikers, t.addr());
    } else {
        r.call(fn::set_holding_forwards, t.addr());
        give_unmarked(r, nearest_ball_x(r, t, 0x40, 0), attacking_midfield_code);
        if (z > 0) {
            r.call(fn::enlist_random_forward_runner, t.addr());
        }
        r.call(fn::send_forward_runners, t.addr());
        // Marked, unlike the midfield code above, so that assign_strikers cannot pick the same
        // player when its wide mask includes this role.
        give(r, nearest_ball_x(r, t, 0x80, 0), attacking_winger_code);
        r.call(fn::assign_strikers, t.addr());
    }
    // The designated runner and the short option follow the position branches and do not ask
    // whether the player is free, so they replace an earlier code unless he is kept back.
    r.call(s1::fn::keep_designated_runner, t.addr());
    r.call(fn::assign_short_option, c);
    r.call(fn::apply_width_flags, t.addr());
}

// Both corner figures are refused when missing, kept back, or already the designated or flagged
// ball figure.
void give_corner_roles(const routine& r, const team_record& t) {
    const auto may_take = [&](uint32_t f) {
        return f != 0 && (figure_at(r, f).control_flags() & kept_back) == 0 && f != t.designated_figure() &&
               f != t.flagged_ball_figure();
    };
    const uint32_t a = ram::corner_role_figure_a(r.rdram());
    const int32_t timer = match::ram::tracking_counter(r.rdram());
    // The low two timing bits shorten the first role by up to three counts. With both set, it
    // lasts while the counter is below 27.
    if (may_take(a) && 30 - static_cast<int32_t>(t.timing_bits() & 3) > timer) {
        assign(figure_at(r, a), corner_code_a);
    }
    const uint32_t b = ram::corner_role_figure_b(r.rdram());
    if (may_take(b)) {
        assign(figure_at(r, b), corner_code_b);
    }
}

void end_when_play_resumed(const routine& r) {
    if (play_phase(r) == 0) {
        end_restart_phase(r);
    }
}

// Gives the special receiver first and then follows the restart phase. Phase 0 is open play;
// several others end themselves once the play phase returns to 0.
void run_team_possession_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_team_possession_step);
    const team_record t = r.arg<team_record>();
    const uint32_t a = t.addr();
    t.flags_ea4() &= ~uint32_t{1};
    r.call(fn::assign_special_receiver, a);
    switch (restart_phase(r)) {
    case 0:
        if ((ball(r).flags_b() & ball_flag_restart_over) == 0) {
            r.call(fn::run_open_play_attack, a);
        }
        r.call(fn::flag_forward_option, a);
        break;
    case 1:
        r.call(fn::clear_behaviours_for_kick_off, a);
        break;
    case 2:
        r.call(fn::set_throw_in_targets, a);
        for (uint32_t i = 0; i < 2; i++) {
            if (const uint32_t f = match_state(r).throw_receiver(i); f != 0) {
                assign(figure_at(r, f), throw_in_receiver_code);
            }
        }
        set_for_roles(r, t, 0x700, holding_code);
        r.call(fn::enlist_random_forward_runner, a);
        r.call(fn::send_forward_runners, a);
        r.call(s1::fn::keep_designated_runner, a);
        // At a throw-in the taker stands in for the ball player as the point from which the short
        // option is chosen.
        r.call(fn::assign_short_option, restart_taker(r));
        r.call(fn::apply_width_flags, a);
        end_when_play_resumed(r);
        break;
    case 3:
    case 5:
    case 8:
        end_when_play_resumed(r);
        break;
    case 4:
        give_corner_roles(r, t);
        r.call(fn::end_restart_phase_when_clear, int32_t{344});
        // The call above may have ended the phase, so it is read again before players are placed
        // for the corner.
        if (restart_phase(r) != 0) {
            r.call(fn::position_corner_attack, a);
        }
        break;
    case 6:
    case 7: {
        // The clearing limit is 20 less than the free kick's distance: a distance of 200 passes
        // 180.
        const auto d = static_cast<int16_t>(ram::free_kick_distance(rdram) - 20);
        r.call(fn::end_restart_phase_when_clear, int32_t{d});
        if (restart_phase(r) != 0) {
            r.call(fn::position_free_kick_attack, a);
        }
        break;
    }
    case 9:
        if ((match_flags(r) & penalty_live) != 0) {
            r.call(fn::position_penalty_attack, a);
            r.call(fn::keep_players_clear_of_spot, a);
            if (play_phase(r) == 0) {
                end_restart_phase(r);
                // Both penalty bits go together with the phase. A bit left set would make this
                // case treat a later penalty phase as live from its first frame.
                match_state(r).match_flags_a() &= ~penalty_live;
            }
        } else {
            set_for_roles(r, t, outfield_roles, kick_off_release_code);
        }
        break;
    case 10: {
        count_goal_wait(t, kernel::ram::match_mode(rdram) == 5 ? 300 : 450);
        set_for_roles(r, t, outfield_roles, after_goal_code);
        break;
    }
    case 14:
        set_for_roles(r, t, outfield_roles, kick_off_release_code);
        break;
    default:
        break;
    }
}

} // namespace

routine_table team_possession_routines() {
    // keep_designated_runner is entered through the s1 section because its callers above reach it
    // as s1::fn.
    static constexpr routine_entry table[] = {
        US_ROUTINE(run_team_possession_step),
        US_ROUTINE(assign_special_receiver),
        US_ROUTINE(run_open_play_attack),
        US_ROUTINE(assign_designated_receiver),
        US_ROUTINE(flag_forward_option),
        US_ROUTINE(set_holding_forwards),
        US_ROUTINE(assign_strikers),
        US_ROUTINE(send_forward_runners),
        US_ROUTINE(count_forward_runners),
        US_ROUTINE(enlist_forward_runner),
        US_ROUTINE(enlist_random_forward_runner),
        US_SECTION_ROUTINE(s1, keep_designated_runner),
        US_ROUTINE(assign_short_option),
        US_ROUTINE(choose_short_option),
        US_ROUTINE(apply_width_flags),
    };
    return {match_player_section, table};
}

} // namespace us::match
