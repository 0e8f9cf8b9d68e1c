// The pre-match tactics check: on the exit to a match both line-ups are rated, computer sides
// record which of their tactics differ from the team's defaults, a pending man-marking decision
// takes effect, and every decision of the front end is cleared.
#include "tactics.hpp"
#include "us_frontend/routines.hpp"

namespace us::frontend {
namespace {

using namespace tactics;

constexpr uint8_t formation_change = 0x02;
constexpr uint8_t strategy_change = 0x04;
constexpr uint8_t marking_change = 0x08;
constexpr uint8_t marking_bits = 0x3F;

void check_formation_default(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_formation_default);
    const auto side = r.arg<int8_t>();
    const team_record team = side_team(r, side);
    if (manual_side(r, side) || (team.changed_flags() & formation_change) != 0) {
        return;
    }
    const int8_t index = static_cast<int8_t>(
        r.call<int32_t>(fn::build_formation_layout, side, static_cast<uint8_t>(team.formation_kind()), ram::scratch_layout));
    const uint32_t current = team.formation_index();
    // A kind outside 0-4 gives -1, which never matches.
    if (index == static_cast<int32_t>(current) &&
        r.call<uint32_t>(fn::formation_entries_equal, ram::scratch_layout, team.formation_layout(current)) == 1) {
        return;
    }
    team.off_default_flags() |= formation_change;
}

void check_strategy_default(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_strategy_default);
    const auto side = r.arg<int8_t>();
    const team_record team = side_team(r, side);
    if (manual_side(r, side) || (team.changed_flags() & strategy_change) != 0) {
        return;
    }
    r.call(fn::gather_strategy_bytes, side, ram::strategy_compare_buffer);
    const uint32_t id = team.team_id();
    const int32_t index = team.strategy_index();
    const uint32_t set = r.span<uint32_t>(ram::strategy_set_table + 20 * id + 4 * static_cast<uint32_t>(index), 1)[0];
    if (r.call<uint32_t>(fn::strategy_sets_equal, ram::strategy_compare_buffer, set) == 0) {
        team.off_default_flags() |= strategy_change;
    }
}

// A marking the computer decided is recomputed against the opponent as it now stands; else the
// row in force is compared with the line-up bytes, only in the bits that name the marked slot.
void check_marking_default(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_marking_default);
    const auto side = r.arg<int8_t>();
    const team_record team = side_team(r, side);
    if (manual_side(r, side)) {
        return;
    }
    if ((team.changed_flags() & marking_change) != 0) {
        r.call(fn::rate_marking_attackers, static_cast<int8_t>(1 - side));
        r.call(fn::propose_man_markers, side);
        r.call(fn::apply_man_marking, side);
        return;
    }
    const mem_span<uint8_t> lineup = r.span<uint8_t>(ram::lineup_marking_bytes + pitch_slots * static_cast<uint32_t>(side), pitch_slots);
    for (uint32_t i = 0; i < pitch_slots; i++) {
        if ((lineup[i] & marking_bits) != (team.slot_byte(i) & marking_bits)) {
            team.off_default_flags() |= marking_change;
            return;
        }
    }
}

void prepare_tactics_for_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_tactics_for_match);
    r.call(fn::rate_both_lineups);
    for (int8_t side = 0; side < static_cast<int8_t>(sides); side++) {
        r.call(fn::check_formation_default, side);
        r.call(fn::check_strategy_default, side);
        r.call(fn::check_marking_default, side);
        side_team(r, side).changed_flags() = 0;
        const uint32_t s = static_cast<uint32_t>(side);
        r.at(ram::decided_formation_steps, s) = -1;
        r.at(ram::decided_formation_scores, s) = -1;
        r.at(ram::decided_formation_directions, s) = -1;
        r.at(ram::decided_strategy_scores, s) = -1;
        r.at(ram::decided_strategy_directions, s) = -1;
    }
}

} // namespace

routine_table prematch_check_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(check_marking_default),
        US_ROUTINE(check_formation_default),
        US_ROUTINE(check_strategy_default),
        US_ROUTINE(prepare_tactics_for_match),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend
