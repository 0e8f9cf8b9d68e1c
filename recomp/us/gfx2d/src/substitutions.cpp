// The computer's own substitutions: whether a side may change a player now, which position is
// vacated (an injured player first, then a tired one) and which bench player comes on. The
// decision is posted in the side's team record; the match code carries it out.
#include <vector>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"
#include "us_gfx2d/routines.hpp"

namespace us::gfx2d {
namespace {

constexpr uint32_t first_bench = pitch_slots;
constexpr uint8_t must_leave_level = 32;
// Compared with the player's stamina, where a lower value means more tired.
constexpr int32_t tired_below = 35000000;
constexpr int16_t spacing = 120;

// Flags of the team record's word +0xEA4.
constexpr uint32_t never_substitute = 0x04000000;
constexpr uint32_t request_blocked = 0x00800040;
constexpr uint32_t request_posted = 0x01000040;
constexpr uint32_t gate_open = 0x00005000;

constexpr uint8_t flank_positions = 0x98;
constexpr uint16_t left_flank = 0xA800;
constexpr uint16_t right_flank = 0x5400;

// Neither injured, suspended nor in too poor a condition to play.
bool can_play(const team_player& p) {
    const uint32_t marks = p.marks(), unavailable = p.unavailable_bits(), level = p.level_byte();
    return (marks & 0x05) == 0 && (unavailable & 0x88) == 0 && level < must_leave_level;
}

uint16_t position_mask(const routine& r, uint32_t code) {
    // The table holds one halfword per position code, hence the factor 2.
    return r.span<uint16_t>(ram::position_masks + 2 * code, 1)[0];
}

team_record side_team(const routine& r, int32_t side) {
    return r.at(us::ram::team_records, static_cast<uint32_t>(side));
}

team_player bench_player(const team_record& team, uint32_t position) {
    // The order table turns a place in the line-up into a squad member, so bench places have to go
    // through it and are not member numbers themselves.
    return team.member(team.order(position));
}

match_figure side_figure(const routine& r, const team_record& team, uint32_t i) {
    return r.view<match_figure>(team.first_figure() + match_figure::size * i);
}

void player_fits_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_fits_position);
    const auto [p, code_word] = r.args<team_player, uint32_t>();
    const uint32_t code = code_word & 0xFF;
    if (!can_play(p)) {
        r.ret(0u);
        return;
    }
    const uint32_t groups = p.keeper_byte();
    // Code 0 is met by bit 0 of the group byte alone. A player without that bit still goes on to
    // the ordinary mask test.
    if (code == 0 && (groups & 1) != 0) {
        r.ret(1u);
        return;
    }
    // The low byte holds the positions. The high byte holds the flank bits, which
    // player_fits_position_strict tests separately.
    const uint32_t fine = p.data().position_bits() & 0xFF;
    r.ret((position_mask(r, code) & fine) != 0 ? 1u : 0u);
}

void player_fits_position_group(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_fits_position_group);
    const auto [p, code] = r.args<team_player, uint32_t>();
    if (!can_play(p)) {
        r.ret(0u);
        return;
    }
    // A coarser test than player_fits_position: one of four group masks against the player's group
    // byte. Callers pass a whole flags value as the code, and the mask with 3 keeps its group
    // bits.
    const uint32_t mask = r.span<uint16_t>(ram::group_masks + 2 * (code & 3), 1)[0];
    r.ret((mask & p.keeper_byte()) != 0 ? 1u : 0u);
}

void player_fits_position_strict(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_fits_position_strict);
    const auto [p, code_word, flank_word] = r.args<uint32_t, uint32_t, uint32_t>();
    const uint32_t code = code_word & 0xFF;
    // The low 16 bits are taken as signed, since the sign of this value tells the flank.
    const int16_t flank = static_cast<int16_t>(flank_word);
    if (r.call<uint32_t>(fn::player_fits_position, p, code) == 0) {
        r.ret(0u);
        return;
    }
    // Positions with none of these bits have no flank to match, so the ordinary test is enough for
    // them.
    if ((position_mask(r, code) & flank_positions) == 0) {
        r.ret(1u);
        return;
    }
    const uint32_t sides = r.view<team_player>(p).data().position_bits();
    // A negative value asks for a left-flank bit, and zero or above for a right-flank bit. The two
    // masks share no bits, so a player fits on both flanks only with a bit from each.
    r.ret((sides & (flank < 0 ? left_flank : right_flank)) != 0 ? 1u : 0u);
}

// The first bench player (positions 11-21 in order) the test accepts.
void bench_cover(const routine& r, fn_addr test) {
    // Reads the arguments and sets the result of the routine that called it; the two wrappers
    // below differ only in the test they pass in.
    const auto [side, code] = r.args<int8_t, uint32_t>();
    const team_record team = side_team(r, side);
    for (uint32_t position = first_bench; position < squad_members; position++) {
        if (r.call<uint32_t>(test, bench_player(team, position).addr(), code) != 0) {
            r.ret(1u);
            return;
        }
    }
    r.ret(0u);
}

void bench_has_group_cover(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::bench_has_group_cover);
    bench_cover(r, fn::player_fits_position_group);
}

void bench_has_position_cover(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::bench_has_position_cover);
    bench_cover(r, fn::player_fits_position);
}

// Answers 0 when the side may make a change and 1 when it has to wait. Conditions are tried in
// order and the first that applies decides, so the special cases near the top bypass the time
// window and the spacing.
void substitution_gate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::substitution_gate);
    const uint32_t side = r.arg<uint32_t>() & 0xFF;
    const team_record team = side_team(r, static_cast<int32_t>(side));
    const uint32_t period = us::ram::match_period(rdram);
    const int32_t row = static_cast<int8_t>(engine::ram::match_length_setting(rdram).get());
    // Periods above 1 take their length from a different table; the match length setting picks the
    // entry in both.
    const uint32_t bases = period > 1 ? ram::late_period_lengths : frontend::ram::period_lengths;
    const int32_t base = static_cast<int16_t>(r.span<uint16_t>(bases + 2 * static_cast<uint32_t>(row), 1)[0].get());
    // There are four windows of four bytes, so later periods share the last one. The bytes form
    // two fractions of the period length, a/b for the opening and c/d for the closing.
    const uint32_t entry = r.call<uint32_t>(engine::fn::clamp_int, static_cast<int32_t>(period), 0, 3);
    const mem_span<int8_t> window = r.span<int8_t>(ram::substitution_windows + 4 * entry, 4);
    const int32_t a = window[0], b = window[1], c = window[2], d = window[3];

    auto answer = [&r](int16_t v) { r.ret(static_cast<int32_t>(v)); };
    if (r.call<uint32_t>(engine::fn::is_match_scene_mode_set) == 0) {
        return answer(1);
    }
    const int16_t started = frontend::ram::match_started(rdram);
    if (period == 0 && started == 0) {
        return answer(1);
    }
    // Either of the two bits lets the side through without regard to the clock or to earlier
    // changes.
    if ((team.flags_ea4() & gate_open) != 0) {
        return answer(0);
    }
    if (r.call<uint32_t>(fn::test_scene_mode_11_period) == 0 || r.call<uint32_t>(fn::test_scene_mode_12_period) == 0) {
        return answer(0);
    }
    const int16_t t = static_cast<int16_t>(r.call<uint32_t>(fn::sum_setting_halfwords));
    // With a base of 2700, a 1 and b 3, the window opens at 900. Both ends are excluded: at
    // exactly 900 the answer is still 1.
    const int16_t opens = static_cast<int16_t>(r.div(base * a, b));
    const int16_t closes = static_cast<int16_t>(r.div(base * c, d));
    const int16_t now = static_cast<int16_t>(match::ram::play_seconds_elapsed(rdram).get());
    if (now <= opens || now >= closes) {
        return answer(1);
    }
    const int32_t made = static_cast<int32_t>(r.call<uint32_t>(fn::count_substitutions_made, static_cast<int32_t>(side)));
    // With no substitution made so far there is nothing to keep a distance from. It also keeps
    // made - 1 below from wrapping.
    if (made == 0) {
        return answer(0);
    }
    r.require_index(static_cast<uint32_t>(made - 1), 3, "substitution count");
    const int16_t last_change = static_cast<int16_t>(team.formation_change_time().get());
    const int16_t last_substitution = team.substitution_time(static_cast<uint32_t>(made - 1));
    // The spacing counts from the later of the last formation change and the last substitution.
    const int16_t last = last_change > last_substitution ? last_change : last_substitution;
    // A difference of 119 is refused and 120 passes.
    if (static_cast<int16_t>(t - last) < spacing) {
        return answer(1);
    }
    if (started != 0) {
        return answer(0);
    }
    // Reached only while match_started is zero: of the ten values 0 to 9, just a draw of 0 opens
    // the gate.
    answer(r.call<uint32_t>(scene3d::fn::get_random_below, 10u) != 0 ? 1 : 0);
}

uint32_t random_below(const routine& r, uint32_t n) { return r.call<uint32_t>(scene3d::fn::get_random_below, n); }

// One entry of a list, chosen by the engine's draw.
uint32_t pick(const routine& r, const std::vector<uint32_t>& list) {
    // The list must not be empty, as there would be no valid index to draw; the callers check this
    // first.
    const uint32_t i = random_below(r, static_cast<uint32_t>(list.size()));
    r.require_index(i, static_cast<uint32_t>(list.size()), "candidate");
    return list[i];
}

// Bench positions that can take over position k, by the first stage that finds any: the exact
// position on the right flank, the position, then (for injured players only) the group.
std::vector<uint32_t> bench_candidates(const routine& r, const team_record& team, uint32_t k, bool by_group) {
    const uint32_t formation = team.formation_index();
    const int16_t flank = r.view<formation_position>(team.formation_entry(formation, k)).across();
    const match_figure leaving = side_figure(r, team, k);
    const position_record place = r.view<position_record>(leaving.position_record());
    const uint32_t code = place.position_index();
    std::vector<uint32_t> found;
    // Runs one test over the whole bench and collects each position that passes. The extra
    // arguments are handed on after the player's address, as the tests take different numbers of
    // them.
    auto stage = [&](fn_addr test, auto... extra) {
        for (uint32_t position = first_bench; position < squad_members; position++) {
            if (r.call<uint32_t>(test, bench_player(team, position).addr(), extra...) != 0) {
                found.push_back(position);
            }
        }
    };
    stage(fn::player_fits_position_strict, code, static_cast<int32_t>(flank));
    // A looser test is tried only when the stricter one found nobody, so a better match is not
    // mixed with weaker ones in the draw.
    if (found.empty()) {
        stage(fn::player_fits_position, code);
    }
    if (found.empty() && by_group) {
        // The group test gets the position record's flags, the same value
        // request_computer_substitution gives to bench_has_group_cover.
        stage(fn::player_fits_position_group, static_cast<uint32_t>(place.flags()));
    }
    return found;
}

void post_request(const routine& r, const team_record& team, uint32_t k, const std::vector<uint32_t>& bench) {
    const uint32_t j = pick(r, bench);
    // request_posted shares bit 0x40 with request_blocked, so once a request is posted,
    // request_computer_substitution turns back for this side until that bit is cleared.
    team.flags_ea4() |= request_posted;
    // The position to vacate goes in the upper half and the bench position in the lower: 9 and 14
    // give 0x0009000E.
    team.substitution_request() = (k << 16) | j;
}

uint32_t phase_odds(const routine& r, const team_record& team, uint32_t byte) {
    const uint32_t formation = team.formation_index();
    // Each formation has a row of six bytes; the low four bits give a number from 0 to 15, which
    // the callers use as the range of a random draw.
    return r.span<uint8_t>(engine::ram::team_nibbles + 6 * formation + byte, 1)[0] & 0x0F;
}

// Posts at most one request per call. An injured player is dealt with before the gate is asked, so
// such a change does not depend on the time window. When that attempt posts nothing, control goes
// on to the tired players.
void request_computer_substitution(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_computer_substitution);
    const int32_t side = r.arg<int8_t>();
    const team_record team = side_team(r, side);
    if ((team.flags_ea4() & never_substitute) != 0) {
        return;
    }
    if ((r.call<uint32_t>(engine::fn::clamp_team_value_by_attr7, side) & 0xFF) == 0) {
        return;
    }
    const uint32_t tactics =
        r.span<uint8_t>(frontend::ram::controller_use_bytes + 18 * static_cast<uint32_t>(side), 1)[0];
    const uint32_t allowed = r.span<uint8_t>(ram::substitution_allowed + static_cast<uint32_t>(side), 1)[0];
    const uint32_t mode = kernel::ram::match_mode(rdram);
    // One of tactics and allowed being nonzero is enough to go on; the other conditions each stop
    // the side by themselves.
    if ((tactics == 0 && allowed == 0) || (team.flags_ea4() & request_blocked) != 0 || mode == 3 || mode == 4) {
        return;
    }

    // Injured players first: anyone in too poor a condition whose group the bench can cover.
    std::vector<uint32_t> leaving;
    // Starts at 0, so the goalkeeper can be replaced here, unlike in the search for tired players
    // below.
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const match_figure f = side_figure(r, team, i);
        if (f.active() == 0 || r.view<team_player>(f.player()).level_byte() < must_leave_level) {
            continue;
        }
        const uint32_t group = r.view<position_record>(f.position_record()).flags();
        // A player whose group nobody on the bench can cover is left out, so the draw below is not
        // spent on a change that cannot be made.
        if (r.call<uint32_t>(fn::bench_has_group_cover, side, group) == 1) {
            leaving.push_back(i);
        }
    }
    // The draw has to reach 3: a range of 12 lets 9 of its 12 values through, and a range of 3
    // none. No draw is made when nobody has to leave.
    if (!leaving.empty() && random_below(r, phase_odds(r, team, 2)) >= 3) {
        const uint32_t k = pick(r, leaving);
        const std::vector<uint32_t> bench = bench_candidates(r, team, k, true);
        if (!bench.empty()) {
            post_request(r, team, k, bench);
            return;
        }
    }

    // Then tired players, never the goalkeeper, and only when the gate lets the side through.
    if (static_cast<int8_t>(kernel::ram::match_mode(rdram).get()) == 5 ||
        static_cast<int16_t>(r.call<uint32_t>(fn::substitution_gate, static_cast<uint32_t>(side) & 0xFF)) == 1) {
        return;
    }
    std::vector<uint32_t> tired;
    for (uint32_t i = 1; i < pitch_slots; i++) {
        const match_figure f = side_figure(r, team, i);
        if (f.active() == 0) {
            continue;
        }
        const int32_t stamina = r.view<team_player>(f.player()).stamina();
        // Values from 0 up to just below the limit count as tired; negative ones are skipped.
        if (stamina < 0 || stamina >= tired_below) {
            continue;
        }
        const uint32_t code = r.view<position_record>(f.position_record()).position_index();
        // The exact position must be covered here, not just the group. This is the same test as
        // the second stage of bench_candidates, which is the last stage for tired players.
        if (r.call<uint32_t>(fn::bench_has_position_cover, side, code) == 1) {
            tired.push_back(i);
        }
    }
    // Tired players use another byte of the row and a higher bar: a range of 10 lets 5 of its 10
    // values through, and a range of 5 none.
    if (tired.empty() || random_below(r, phase_odds(r, team, 4)) < 5) {
        return;
    }
    const uint32_t k = pick(r, tired);
    const std::vector<uint32_t> bench = bench_candidates(r, team, k, false);
    if (!bench.empty()) {
        post_request(r, team, k, bench);
    }
}

void run_computer_substitutions(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_computer_substitutions);
    // Side 0 goes first, so its random draws come before those of side 1.
    r.call(fn::request_computer_substitution, 0);
    r.call(fn::request_computer_substitution, 1);
}

void run_timed_computer_substitutions(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_timed_computer_substitutions);
    const uint32_t mode = kernel::ram::match_mode(rdram);
    if (game_state::current(r).scene_index(0) != 6 || mode == 1 || mode == 2 || mode == 4) {
        return;
    }
    const uint16_t now = match::ram::play_seconds_elapsed(rdram);
    // More than ten seconds must have passed: after a run at 100, 110 is refused and 111 accepted.
    // The sum is made in 32 bits, so it does not wrap near the top of the 16-bit clock. The frame
    // count must also be 0.
    if (static_cast<int32_t>(ram::last_timed_substitution(rdram)) + 10 >= static_cast<int32_t>(now) ||
        match::ram::play_tick_frames(rdram) != 0) {
        return;
    }
    // Stored before the requests and whether or not they post anything, so an attempt without a
    // result also waits out the interval.
    ram::last_timed_substitution(rdram) = now;
    r.call(fn::request_computer_substitution, 0);
    r.call(fn::request_computer_substitution, 1);
}

} // namespace

routine_table substitution_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(run_computer_substitutions),
        US_ROUTINE(run_timed_computer_substitutions),
        US_ROUTINE(request_computer_substitution),
        US_ROUTINE(substitution_gate),
        US_ROUTINE(player_fits_position_strict),
        US_ROUTINE(player_fits_position),
        US_ROUTINE(player_fits_position_group),
        US_ROUTINE(bench_has_group_cover),
        US_ROUTINE(bench_has_position_cover),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d
