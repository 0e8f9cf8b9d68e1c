// Marking assignment at match initialisation: in a fixed series of passes by role masks, each
// side's outfield players are matched to the opponents nearest them, the opponents served in
// order of their distance from the touchline. Also the per-role player counts and the resets of
// the teams' per-match blocks.
#include "us_kernel/routines.hpp"

#include <bit>

#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::kernel {
namespace {

// Markers come from slots 1 to 10; slot 0 is not among them, and a 0 in the marker list means an
// empty entry.
constexpr uint32_t candidate_slots = 10;
// Own mask, opponent mask: the marking passes in the order they run.
constexpr uint16_t marking_passes[][2] = {
    {32, 304}, {16, 304}, {30, 1792}, {64, 1792}, {64, 128}, {224, 224}, {256, 48}, {1792, 30}, {2046, 2046},
};
// Roles whose mask has either of these bits are never markers.
constexpr uint16_t never_marker_roles = 0x3;
constexpr uint16_t excluded_from_marking = 0x400;
constexpr uint32_t marked_by_man_marker = 0x1;
constexpr uint8_t man_marker_flag = 0x40;
constexpr int32_t pitch_depth_offset = 509;

match_figure figure_at(const routine& r, uint32_t array, uint32_t slot) {
    return r.view<match_figure>(array + match_figure::size * slot);
}

position_record position_of(const routine& r, const match_figure& f) {
    return r.view<position_record>(f.position_record());
}

// The position index selects a 16-bit mask from a table, so one AND can test a player against
// several roles at once.
uint16_t role_mask(const routine& r, const position_record& p) {
    return load<uint16_t>(r.rdram(), match::ram::position_flags_by_index.addr + 2 * uint32_t{p.position_index()});
}

keyed_pair candidate(const routine& r, uint32_t list, uint32_t i) {
    return r.view<keyed_pair>(list + keyed_pair::size * i);
}

// The low two bits of the position's flags select a signed 16-bit offset, which is widened with
// its sign. The marking pass adds it to depths before comparing them.
void get_position_offset(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_position_offset);
    const match_figure f = r.arg<match_figure>();
    const uint32_t position_class = position_of(r, f).flags() & 3;
    r.ret(static_cast<int32_t>(load<int16_t>(rdram, ram::position_class_offsets + 2 * position_class)));
}

// Entry k of man_marked_slot holds the opponent slot marked by the team's own slot k, with 0 for
// nobody. An opponent in slot 0 therefore counts as marked while any entry is 0. The marking pass
// does not assign entry 0, so slot 0 is not given a marker.
void is_opponent_unmarked(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_opponent_unmarked);
    const auto [team, slot] = r.args<team_record, uint32_t>();
    for (uint32_t k = 0; k < pitch_slots; k++) {
        if (team.man_marked_slot(k) == slot) {
            r.ret(0);
            return;
        }
    }
    r.ret(1);
}

int32_t offset_of(const routine& r, const match_figure& f) { return r.call<int32_t>(fn::get_position_offset, f.addr()); }

// One greedy pass. It collects the unmarked opponents whose role is in opponent_mask, sorts them,
// and gives each in turn the nearest free player whose role is in own_mask. An earlier opponent
// can thus take a marker who stands nearer to a later one.
void assign_markers_pass(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_markers_pass);
    const auto [team, own_mask, opponent_mask] = r.args<team_record, uint16_t, uint16_t>();
    // A local copy, so that players used in this pass can be crossed out without changing the
    // shared list, which the next pass reads again.
    uint8_t markers_left[candidate_slots];
    for (uint32_t i = 0; i < candidate_slots; i++) {
        markers_left[i] = load<uint8_t>(rdram, ram::marker_slot_list + i);
    }
    const uint32_t own = team.first_figure();
    const uint32_t opponents = team.opponent_figures();

    uint32_t opponent_count = 0;
    for (uint32_t j = 0; j < pitch_slots; j++) {
        const match_figure k = figure_at(r, opponents, j);
        const position_record p = position_of(r, k);
        // Position class 0, inactive figures and figures with the exclusion bit are left out
        // whatever their role.
        if ((role_mask(r, p) & opponent_mask) == 0 || (p.flags() & 3) == 0 || k.active() == 0 ||
            (k.control_flags() & excluded_from_marking) != 0) {
            continue;
        }
        const auto slot = static_cast<int32_t>(static_cast<int16_t>(k.slot().get()));
        if (r.call(fn::is_opponent_unmarked, team.addr(), slot) != 1) {
            continue;
        }
        const keyed_pair e = candidate(r, ram::opponent_candidates, opponent_count++);
        e.index() = k.slot().get();
        // The key is the size of the sideways formation position without its sign, so 40 and -40
        // rank equally.
        e.key() = static_cast<float>(std::abs(static_cast<int32_t>(p.formation_x().get())));
    }
    // Two candidates keep their figure order: the game sorts only from three on.
    if (opponent_count >= 3) {
        r.call(match::fn::sort_float_keyed_pairs, 0, static_cast<int32_t>(opponent_count) - 1, ram::opponent_candidates);
    }

    for (uint32_t j = 0; j < opponent_count; j++) {
        const match_figure k = figure_at(r, opponents, candidate(r, ram::opponent_candidates, j).index());
        const position_record kp = position_of(r, k);
        const int32_t k_depth = kp.depth() + offset_of(r, k);
        uint32_t marker_count = 0;
        for (const uint8_t o : markers_left) {
            if (o == 0) {
                continue;
            }
            const match_figure p = figure_at(r, own, o);
            const position_record pp = position_of(r, p);
            const uint16_t mask = role_mask(r, pp);
            // A non-zero entry means that the player was given an opponent in this or an earlier
            // pass, so a player marks at most one opponent.
            if ((mask & own_mask) == 0 || (mask & never_marker_roles) != 0 || team.man_marked_slot(p.slot()) != 0) {
                continue;
            }
            // The two sides' depths run in opposite directions, so the marker's is mirrored before
            // the subtraction. With both offsets 0, an opponent at depth 300 and a marker at 200
            // give 300 - (0 - 200 + 509) = -9.
            const int32_t dx = k_depth - (offset_of(r, p) - pp.depth() + pitch_depth_offset);
            // Sideways positions are mirrored too, which makes the sum the distance: 40 and -40
            // face each other and give 0.
            const int32_t dz = kp.formation_x() + pp.formation_x();
            const keyed_pair e = candidate(r, ram::marker_candidates, marker_count++);
            e.index() = o;
            // The squared distance is enough for ranking, so no root is taken: dx = -9 and dz = 5
            // give 106.
            e.key() = static_cast<float>(dx) * static_cast<float>(dx) + static_cast<float>(dz * dz);
        }
        // The opponent stays unmarked, and a later pass with other masks can still pick him up.
        if (marker_count == 0) {
            continue;
        }
        r.call(match::fn::sort_float_keyed_pairs, 0, static_cast<int32_t>(marker_count) - 1, ram::marker_candidates);
        const uint32_t s = candidate(r, ram::marker_candidates, 0).index();
        r.require_index(s - 1, candidate_slots, "marker slot");
        // Relies on the marker list holding slot s at index s - 1.
        markers_left[s - 1] = 0;
        team.man_marked_slot(s) = static_cast<uint8_t>(k.slot());
        // The bit is set on the opponent's figure, not on the marker's, so a pass for one side
        // writes to the other side's figures.
        if ((position_of(r, figure_at(r, own, s)).flags() & man_marker_flag) != 0) {
            k.flags_c0() |= marked_by_man_marker;
        }
    }
}

// Both sides are cleared completely before the first pass runs. Clearing each side just before its
// own passes would wipe the bits that the first side's passes had set on the second side's
// figures.
void assign_markers_both_teams(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_markers_both_teams);
    for (uint32_t c = 0; c < pitch_slots; c++) {
        for (uint32_t side = 0; side < sides; side++) {
            const team_record team = r.at(us::ram::team_records, side);
            team.man_marked_slot(c) = 0;
            figure_at(r, team.first_figure(), c).flags_c0() &= ~marked_by_man_marker;
        }
    }
    for (uint32_t side = 0; side < sides; side++) {
        const uint32_t team = us::ram::team_records.address_of(side);
        // The order sets the priority, since each pass sees only players and opponents left over
        // by those before it. The first lets role bit 32 mark bits 16, 32 and 256 (together 304);
        // the last accepts bits 1 to 10 on both sides and picks up the rest.
        for (const auto& pass : marking_passes) {
            r.call(fn::assign_markers_pass, team, uint32_t{pass[0]}, uint32_t{pass[1]});
        }
    }
}

void count_players_by_role(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_players_by_role);
    constexpr uint32_t roles = pitch_slots;
    for (uint32_t side = 0; side < sides; side++) {
        const team_record team = r.at(us::ram::team_records, side);
        // Clears both count blocks in one go. They start at 0xD94 and 0xD9F, 11 bytes apart, so
        // the loop matches them only while there are 11 roles.
        for (uint32_t i = 0; i < 2 * roles; i++) {
            team.byte(0xD94 + i) = 0;
        }
        for (uint32_t c = 0; c < pitch_slots; c++) {
            const position_record p = position_of(r, figure_at(r, team.first_figure(), c));
            const uint32_t role = p.position_index();
            // The role is used as a byte offset into the team record, so a larger value would
            // count into the next block or beyond it.
            r.require_index(role, roles, "role");
            team.byte(0xD94 + role) += 1;
            // The second block counts only players whose flags have bit 7 set: 0x80 adds 1, 0x40
            // adds 0.
            team.byte(0xD9F + role) += p.flags() >> 7;
        }
    }
}

// Sorts entries first to last, both included, by ascending signed key. An entry is two words, the
// value and then its key.
void sort_int_keyed_pairs(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sort_int_keyed_pairs);
    const auto [first, last, array] = r.args<int32_t, int32_t, uint32_t>();
    // An empty or single-entry range returns before the check for a negative start, so such a
    // range is accepted even below zero.
    if (last <= first) {
        return;
    }
    if (first < 0) [[unlikely]] {
        r.fatal("entry %d lies before the array\n", first);
    }
    // For first 2 and last 5 this is 4 entries: 8 words starting 16 bytes into the array.
    const auto count = static_cast<uint32_t>(last - first) + 1;
    const mem_span<uint32_t> words = r.span<uint32_t>(array + 8 * static_cast<uint32_t>(first), 2 * count);
    // Insertion sort: only strictly greater keys move past the one placed, so equal keys keep
    // their order.
    for (uint32_t i = 1; i < count; i++) {
        const uint32_t value = words[2 * i];
        // The key is compared as signed, so 0xFFFFFFFF is -1 and sorts before 0.
        const auto key = static_cast<int32_t>(words[2 * i + 1].get());
        uint32_t j = i;
        while (j > 0 && static_cast<int32_t>(words[2 * (j - 1) + 1].get()) > key) {
            words[2 * j] = words[2 * (j - 1)].get();
            words[2 * j + 1] = words[2 * (j - 1) + 1].get();
            j--;
        }
        words[2 * j] = value;
        words[2 * j + 1] = static_cast<uint32_t>(key);
    }
}

void clear_figure_flags_and_team_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_figure_flags_and_team_bytes);
    const team_record team = r.arg<team_record>();
    for (uint32_t c = 0; c < pitch_slots; c++) {
        // Clears two bits and keeps the others, including the one that the marking pass sets for a
        // man-marked figure.
        figure_at(r, team.first_figure(), c).flags_c0() &= ~0x30u;
    }
    for (uint32_t offset = 0xE84; offset <= 0xE86; offset++) {
        team.byte(offset) = 0;
    }
}

void reset_team_block_ec8(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_team_block_ec8);
    const team_record team = r.arg<team_record>();
    team.tactic_age() = 0;
    r.call(fn::clear_figure_flags_and_team_bytes, team.addr());
    for (const uint32_t offset : {0xEC8u, 0xED4u, 0xECCu, 0xED0u}) {
        store<uint32_t>(rdram, team.addr() + offset, 0);
    }
}

void reset_team_pair_bytes_and_notify(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_team_pair_bytes_and_notify);
    const auto [side, value] = r.args<int8_t, int8_t>();
    const team_record team = r.at(us::ram::team_records, static_cast<uint32_t>(side));
    // Both bytes are cleared before the strategy set is loaded, so anything that call writes to
    // them is kept.
    team.byte(0xE01) = 0;
    team.byte(0xE02) = 0;
    r.call(frontend::fn::load_strategy_set, static_cast<int32_t>(side), static_cast<int32_t>(value));
}

} // namespace

routine_table marking_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(assign_markers_both_teams),
        US_ROUTINE(assign_markers_pass),
        US_ROUTINE(get_position_offset),
        US_ROUTINE(is_opponent_unmarked),
        US_ROUTINE(count_players_by_role),
        US_ROUTINE(sort_int_keyed_pairs),
        US_ROUTINE(reset_team_block_ec8),
        US_ROUTINE(clear_figure_flags_and_team_bytes),
        US_ROUTINE(reset_team_pair_bytes_and_notify),
    };
    return {main_segment, table};
}

} // namespace us::kernel
