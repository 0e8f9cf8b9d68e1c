// Strategy sets: a side's six strategy entries, loaded from one of its team's five sets, stepped
// for the computer's decisions and compared with a set for the pre-match check.
#include "tactics.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/match.hpp"
#include "us_frontend/routines.hpp"

namespace us::frontend {
namespace {

using namespace tactics;

constexpr uint32_t strategy_entries = 6;
constexpr int8_t strategy_sets_per_team = 5;
// A set entry that stands for the team's default entry.
constexpr uint8_t default_entry = 23;
constexpr uint8_t value_bits = 0x3F;
constexpr uint8_t flag_bits = 0xC0;

// The second default entry while the side option is on in a match under way, or outside the
// break the check of the setting bytes allows for.
uint32_t default_entry_variant(const routine& r, int8_t side) {
    if (r.call<uint32_t>(engine::fn::get_side_setting_table_byte, side) == 0) {
        return 0;
    }
    // The conditional applies to the whole OR, so a nonzero match period gives 1 at once and the
    // scene check is made only for period 0.
    return ::us::ram::match_period(r.rdram()) != 0 || r.call<uint32_t>(gfx2d::fn::test_scene_mode_11_period) == 0 ? 1 : 0;
}

void load_strategy_set(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_strategy_set);
    const auto [side, set] = r.args<int8_t, int8_t>();
    const team_record team = side_team(r, side);
    const uint32_t id = team.team_id();
    // A team number out of range or a set of 5 or more leaves the entries already in the record
    // untouched.
    if (id >= team_count || set >= strategy_sets_per_team) {
        return;
    }
    const uint32_t variant = default_entry_variant(r, side);
    // Each team has five 4-byte addresses in the table, so team 3's set 2 is read at offset 20 x 3
    // + 4 x 2 = 68.
    const uint32_t entries = r.span<uint32_t>(ram::strategy_set_table + 20 * id + 4 * static_cast<uint32_t>(set), 1)[0];
    const mem_span<uint8_t> in = r.span<uint8_t>(entries, strategy_entries);
    for (uint32_t i = 0; i < strategy_entries; i++) {
        uint8_t b = in[i];
        if (b == default_entry) {
            // Done before the split below, so that the default's own flag bits reach the record
            // too.
            b = r.span<uint8_t>(ram::default_strategy_entries + 2 * id, 2)[variant];
        }
        // A byte of 0x85 is stored as value 5 and flags 0x80.
        team.strategy_value(i) = static_cast<uint8_t>(b & value_bits);
        team.strategy_flags(i) = static_cast<uint8_t>(b & flag_bits);
    }
}

// Since loading replaces 23 by the team's default, the bytes written out can differ from the
// stored set; strategy_sets_equal allows for that.
void gather_strategy_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::gather_strategy_bytes);
    const auto [side, dest] = r.args<int8_t, uint32_t>();
    const team_record team = side_team(r, side);
    const mem_span<uint8_t> out = r.span<uint8_t>(dest, strategy_entries);
    for (uint32_t i = 0; i < strategy_entries; i++) {
        out[i] = static_cast<uint8_t>(team.strategy_value(i) | team.strategy_flags(i));
    }
}

void strategy_sets_equal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::strategy_sets_equal);
    const auto [a, b] = r.args<uint32_t, uint32_t>();
    const mem_span<uint8_t> x = r.span<uint8_t>(a, strategy_entries);
    const mem_span<uint8_t> y = r.span<uint8_t>(b, strategy_entries);
    for (uint32_t i = 0; i < strategy_entries; i++) {
        // An entry of 23 on either side matches whatever the other holds: 23 against 5 passes, 7
        // against 5 ends the comparison with 0.
        if (x[i] != default_entry && y[i] != default_entry && x[i] != y[i]) {
            r.ret(0u);
            return;
        }
    }
    r.ret(1u);
}

// Works out the index without storing it: direction 0 goes up, 2 stays, and other values go down.
void next_strategy_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::next_strategy_index);
    const auto [side, direction] = r.args<int8_t, uint8_t>();
    const int32_t current = side_team(r, side).strategy_index();
    if (direction == 2) {
        r.ret(current);
        return;
    }
    const int32_t moved = direction == 0 ? current + 1 : current - 1;
    // Indexes run from 0 to 4 without wrapping. From 4 upwards, 5 is brought back to 4, equals the
    // current index and gives -1 for no move.
    const int32_t index = r.call<int32_t>(engine::fn::clamp_int, moved, 0, strategy_sets_per_team - 1);
    r.ret(index == current ? -1 : index);
}

void shift_strategy_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::shift_strategy_index);
    const auto [side, direction] = r.args<int8_t, uint8_t>();
    const int32_t index = r.call<int32_t>(fn::next_strategy_index, side, direction);
    if (index < 0) {
        r.ret(-1);
        return;
    }
    // With direction 2 the index is unchanged but the set is loaded again, which discards values
    // altered in the record since.
    side_team(r, side).strategy_index() = static_cast<int8_t>(index);
    r.call(fn::load_strategy_set, side, static_cast<int8_t>(index));
    r.ret(index);
}

} // namespace

routine_table strategy_set_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(strategy_sets_equal),
        US_ROUTINE(gather_strategy_bytes),
        US_ROUTINE(next_strategy_index),
        US_ROUTINE(load_strategy_set),
        US_ROUTINE(shift_strategy_index),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend
