// Formation layouts and formation kinds: a side's formation is built from its team's tables
// for one of five kinds (kind 2 the team's own default layout, the others composed line by line
// from a three-digit formation number), compared, and stepped up or down.
#include "tactics.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_frontend/routines.hpp"

namespace us::frontend {
namespace {

using namespace tactics;

// Turns a side and a kind into a layout of eleven entries and keeps the team record in step with
// the result. A request first finds its layout_source, which names the team, the kind and the
// formation index, and write_layout then fills the destination from the default layout or from
// three lines placed one after another. build_formation_layout writes to an address the caller
// gives, while apply_kind writes into the team record and also sets its kind, index and change
// time. The stepping routines work out a new kind from the one in the team record, and
// shift_formation_kind hands it to apply_kind. A result of -1 means that the kind was out of range
// or did not change.
constexpr uint32_t formation_kinds = 5;
constexpr uint32_t default_kind = 2;
constexpr int8_t highest_kind = 4;
constexpr uint32_t kind_record_size = 4;
constexpr uint8_t pattern_mark = 0x40;
constexpr uint32_t default_entry_size = 6;

void get_formation_line_count(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_formation_line_count);
    const auto [index, line] = r.args<int8_t, int8_t>();
    const int32_t number = r.span<int16_t>(ram::formation_numbers + 2 * static_cast<uint32_t>(index), 1)[0];
    switch (line) {
    case 1: r.ret(number / 100); break;
    case 2: r.ret(number % 100 / 10); break;
    case 3: r.ret(number % 10); break;
    default: r.ret(0); break;
    }
}

// Words 0-4 hold the sets of line 1 with 1-5 players, 5-9 line 2 with 2-6, 10-14 line 3 with
// 1-5; a set holds its variants one after another.
void get_line_position_set(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_line_position_set);
    const auto [line, count, variant] = r.args<int8_t, int8_t, int8_t>();
    const int32_t word = 5 * (line - 1) + count - 1 - (line == 2 ? 1 : 0);
    const uint32_t set = r.span<uint32_t>(ram::position_set_table + 4 * static_cast<uint32_t>(word), 1)[0];
    // A variant takes one entry per player, so variant 2 of a four-player set starts eight entries
    // in.
    r.ret(set + static_cast<uint32_t>(formation_position::size * count * variant));
}

// The table is indexed by player count, and a pattern holds one byte per player. Pattern 2 for
// four players therefore starts 8 bytes into the table for that count.
uint32_t line_pattern(const routine& r, int8_t count, int8_t pattern) {
    const uint32_t table = r.span<uint32_t>(ram::line_pattern_table + 4 * static_cast<uint32_t>(count), 1)[0];
    return table + static_cast<uint32_t>(count * pattern);
}

void get_line_pattern(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_line_pattern);
    const auto [count, pattern] = r.args<int8_t, int8_t>();
    r.ret(line_pattern(r, count, pattern));
}

// Expects `first` to point at `count` consecutive entries that are already filled in, because it
// changes one bit of the role byte that is there.
void mark_line_pattern(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_line_pattern);
    const auto [count, pattern, first] = r.args<int8_t, int8_t, uint32_t>();
    const uint32_t marks = r.call<uint32_t>(fn::get_line_pattern, count, pattern);
    for (int32_t i = 0; i < count; i++) {
        const mem_ref<uint8_t>& role = r.view<formation_position>(first + formation_position::size * i).role_byte();
        // The pattern byte has to equal the mark exactly; a byte with further bits set counts as
        // unmarked.
        const bool marked = r.span<uint8_t>(marks + static_cast<uint32_t>(i), 1)[0] == pattern_mark;
        // The mark is cleared before it is set, so a mark that came with the copied entry does not
        // survive a pattern that lacks it. The other bits of the role byte stay as they were.
        role = static_cast<uint8_t>((role & ~pattern_mark) | (marked ? pattern_mark : 0));
    }
}

// Where a kind's layout comes from: the team's default layout (kind 2) or its kind record.
struct layout_source {
    uint32_t team_id;
    uint32_t kind;
    uint32_t formation_index;
};

// Kinds 0, 1, 3 and 4 have a record each, in this order.
uint32_t kind_column(uint32_t kind) { return kind < default_kind ? kind : kind - 1; }

mem_span<int8_t> kind_record(const routine& r, uint32_t id, uint32_t kind) {
    return r.span<int8_t>(ram::formation_kind_records + 16 * id + kind_record_size * kind_column(kind), kind_record_size);
}

layout_source find_layout_source(const routine& r, const team_record& team, uint32_t kind) {
    const uint32_t id = team.team_id();
    if (kind == default_kind) {
        return {id, kind,
                r.span<uint8_t>(scene3d::ram::team_setup_entries + default_entry_size * id, default_entry_size)[5]};
    }
    // The record byte is signed, and the cast keeps a negative one from being sign-extended: -1
    // becomes 255, which the range check in apply_kind rejects.
    return {id, kind, static_cast<uint8_t>(kind_record(r, id, kind)[0])};
}

// Kind 2 copies all eleven entries with the across-pitch halfword negated; the other kinds
// compose slots 1-10 line by line and leave the goalkeeper's entry as it is.
void write_layout(const routine& r, const layout_source& source, uint32_t dest) {
    // The whole destination is checked up front, before the first entry is written.
    r.require(dest, formation_position::layout_size);
    if (source.kind == default_kind) {
        const uint32_t from = scene3d::ram::team_formations + formation_position::layout_size * source.team_id;
        for (uint32_t slot = 0; slot < pitch_slots; slot++) {
            const formation_position in = layout_entry(r, from, slot);
            const formation_position out = layout_entry(r, dest, slot);
            out.along() = in.along();
            out.across() = static_cast<int16_t>(-in.across());
            out.role_byte() = in.role_byte();
            out.role_code() = in.role_code();
        }
        return;
    }
    const mem_span<int8_t> record = kind_record(r, source.team_id, source.kind);
    // Pattern numbers use the same column order as the records, but with three bytes per kind, one
    // per line. Team 5 and kind 3 start at 5 * 12 + 2 * 3 = 66.
    const mem_span<int8_t> patterns =
        r.span<int8_t>(ram::line_pattern_numbers + 12 * source.team_id + 3 * kind_column(source.kind), 3);
    const int8_t index = record[0];
    // Slot 0 belongs to the goalkeeper, so the lines start at slot 1 and follow each other without
    // gaps. Formation 442 fills slots 1-4, 5-8 and 9-10. If the counts add up to less than ten,
    // the remaining slots keep what the destination held before.
    int32_t slot = 1;
    for (int8_t line = 1; line <= 3; line++) {
        const int32_t count = r.call<int32_t>(fn::get_formation_line_count, index, line);
        // A layout has ten outfield slots: more players than that would write past it.
        if (count < 0 || slot + count > static_cast<int32_t>(pitch_slots)) {
            r.fatal("formation %d puts %d players in line %d after %d others\n", index, count, line, slot - 1);
        }
        const uint32_t set = r.call<uint32_t>(fn::get_line_position_set, line, static_cast<int8_t>(count),
                                              static_cast<int8_t>(record[static_cast<uint32_t>(line)]));
        const uint32_t bytes = formation_position::size * static_cast<uint32_t>(count);
        const mem_span<uint8_t> from = r.span<uint8_t>(set, bytes);
        const mem_span<uint8_t> to = r.span<uint8_t>(dest + formation_position::size * static_cast<uint32_t>(slot), bytes);
        for (uint32_t b = 0; b < bytes; b++) {
            to[b] = from[b];
        }
        // Marking has to come after the copy, which would overwrite the marks. It also works on
        // the copied entries, so the position set that other layouts draw on stays unchanged.
        r.call(fn::mark_line_pattern, static_cast<int8_t>(count), static_cast<int8_t>(patterns[static_cast<uint32_t>(line - 1)]),
               to.addr());
        slot += count;
    }
}

void build_formation_layout(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_formation_layout);
    const auto [side, kind, dest] = r.args<int8_t, uint8_t, uint32_t>();
    // An unknown kind is turned away before the tables are indexed with it, and the destination is
    // left untouched.
    if (kind >= formation_kinds) {
        r.ret(-1);
        return;
    }
    const layout_source source = find_layout_source(r, side_team(r, side), kind);
    write_layout(r, source, dest);
    r.ret(source.formation_index);
}

void formation_entries_equal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_entries_equal);
    const auto [a, b] = r.args<uint32_t, uint32_t>();
    // Starts at slot 1, so two layouts that differ in the goalkeeper's entry alone still count as
    // equal.
    for (uint32_t slot = 1; slot < pitch_slots; slot++) {
        const formation_position x = layout_entry(r, a, slot);
        const formation_position y = layout_entry(r, b, slot);
        // The halfword at +4 holds the role byte and the role code.
        if (x.along() != y.along() || x.across() != y.across() || x.role_byte() != y.role_byte() ||
            x.role_code() != y.role_code()) {
            r.ret(0u);
            return;
        }
    }
    r.ret(1u);
}

// The kind goes into the team record first, then the formation index and its layout, then
// the running match time of the change.
int32_t apply_kind(const routine& r, int8_t side, uint8_t kind) {
    if (kind >= formation_kinds) {
        return -1;
    }
    const team_record team = side_team(r, side);
    team.formation_kind() = static_cast<int8_t>(kind);
    const layout_source source = find_layout_source(r, team, kind);
    // The index picks which layout inside the team record is overwritten, so it has to be in range
    // before formation_layout turns it into an address.
    if (source.formation_index >= formation_count) {
        r.fatal("formation index %u of kind %u is not one of the %u layouts\n", source.formation_index, kind,
                formation_count);
    }
    team.formation_index() = static_cast<uint8_t>(source.formation_index);
    write_layout(r, source, team.formation_layout(source.formation_index));
    team.formation_change_time() = r.call<uint16_t>(gfx2d::fn::sum_setting_halfwords);
    return static_cast<int32_t>(source.formation_index);
}

void apply_formation_kind(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_formation_kind);
    const auto [side, kind] = r.args<int8_t, uint8_t>();
    r.ret(apply_kind(r, side, kind));
}

void apply_formation_kind_from_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_formation_kind_from_table);
    const auto [side, settings] = r.args<int8_t, uint32_t>();
    // There is one kind byte per side from offset 0x1A on, so side 1 reads 0x1B. A negative byte
    // arrives in apply_formation_kind as an unsigned value of at least 128 and ends in its -1
    // result.
    const int8_t kind = r.span<int8_t>(settings + 0x1A + static_cast<uint32_t>(side), 1)[0];
    r.ret(r.call<int32_t>(fn::apply_formation_kind, side, kind));
}

void next_formation_kind(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::next_formation_kind);
    const auto [side, direction, step] = r.args<int8_t, uint8_t, int8_t>();
    const int32_t current = side_team(r, side).formation_kind();
    // Direction 0 adds the step and 1 subtracts it; another value leaves the kind alone, which
    // ends in -1 below.
    const int32_t moved = direction == 0 ? current + step : direction == 1 ? current - step : current;
    // The range ends are not joined up: from kind 3, a step of 2 upwards gives 5 and is held at 4.
    // From kind 4 the same step gives 4 again, which is reported as -1, so callers can tell that
    // nothing moved.
    const int32_t kind = r.call<int32_t>(engine::fn::clamp_int, moved, 0, int32_t{highest_kind});
    r.ret(kind == current ? -1 : kind);
}

void shift_formation_kind(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::shift_formation_kind);
    const auto [side, direction, step] = r.args<int8_t, uint8_t, int8_t>();
    const int32_t kind = r.call<int32_t>(fn::next_formation_kind, side, direction, step);
    // When the kind does not move, apply_kind is skipped, so the layout is not rebuilt and the
    // change time keeps its old value. Otherwise the result is the new formation index, not the
    // new kind.
    r.ret(kind < 0 ? -1 : apply_kind(r, side, static_cast<uint8_t>(kind)));
}

} // namespace

routine_table formation_layout_routines() {
    // The handlers above have internal linkage, so this table is what makes them reachable from
    // outside the file.
    static constexpr routine_entry table[] = {
        US_ROUTINE(build_formation_layout),
        US_ROUTINE(formation_entries_equal),
        US_ROUTINE(get_line_pattern),
        US_ROUTINE(mark_line_pattern),
        US_ROUTINE(apply_formation_kind),
        US_ROUTINE(apply_formation_kind_from_table),
        US_ROUTINE(get_line_position_set),
        US_ROUTINE(get_formation_line_count),
        US_ROUTINE(next_formation_kind),
        US_ROUTINE(shift_formation_kind),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend
