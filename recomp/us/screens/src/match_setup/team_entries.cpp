// The team entry tables of both sides (three groups of 7-byte entries a side): entries 0-5 of
// every group from the section's entry sources, entries 6-8 from the sides' custom-team records
// (the second half of a side's block once its controller pak was loaded); and the open flags of
// the six extra items from the unlock bits of the settings and the two unlock codes.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "team_select.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s41 {
namespace {

constexpr uint32_t groups = 3, custom_group = 1, pak_group = 2;
constexpr uint32_t custom_entries = 3, first_custom_entry = 6;
constexpr uint32_t custom_block_bytes = 312, custom_half_bytes = 156, custom_record_bytes = 26;
constexpr uint8_t first_unlock_bit = 0x04, second_unlock_bit = 0x02;

uint32_t block_of(uint32_t side, uint32_t group) { return groups * side + group; }

void reset_team_entry_tables(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_team_entry_tables);
    for (uint32_t s = 0; s < sides; s++) {
        for (uint32_t g = 0; g < groups; g++) {
            s44::fill_edit_kit_block(r, block_of(s, g), ram::team_entry_sources);
        }
    }
}

// Records 0-2 of a half of the side's custom-team block into entries 6-8 of one of its groups.
void copy_custom_records(const routine& r, uint32_t side, uint32_t half, uint32_t group) {
    for (uint32_t b = 0; b < custom_entries; b++) {
        const uint32_t from = frontend::shared::ram::special_team_records + custom_block_bytes * side + custom_half_bytes * half +
                              custom_record_bytes * b;
        const mem_span<uint8_t> in = r.span<uint8_t>(from, s44::edit_kit_slot_bytes);
        const mem_span<uint8_t> out =
            r.span<uint8_t>(s44::edit_kit_slot(block_of(side, group), first_custom_entry + b), s44::edit_kit_slot_bytes);
        for (uint32_t n = 0; n < s44::edit_kit_slot_bytes; n++) {
            out[n] = in[n].get();
        }
    }
}

void copy_custom_team_entries(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_custom_team_entries);
    for (uint32_t s = 0; s < sides; s++) {
        copy_custom_records(r, s, 0, custom_group);
    }
}

void copy_side0_pak_entries(uint8_t* rdram, recomp_context* ctx) {
    copy_custom_records(routine(rdram, ctx, fn::copy_side0_pak_entries), 0, 1, pak_group);
}

void copy_side1_pak_entries(uint8_t* rdram, recomp_context* ctx) {
    copy_custom_records(routine(rdram, ctx, fn::copy_side1_pak_entries), 1, 1, pak_group);
}

void refresh_custom_team_entries(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::refresh_custom_team_entries);
    r.call(fn::copy_custom_team_entries);
    if (r.at(ram::pak_ready, 0) == 1) {
        r.call(fn::copy_side0_pak_entries);
    }
    if (r.at(ram::pak_ready, 1) == 1) {
        r.call(fn::copy_side1_pak_entries);
    }
}

void clear_item_open_flags(uint8_t* rdram, recomp_context* ctx) {
    s44::close_extra_items(routine(rdram, ctx, fn::clear_item_open_flags), ram::item_open_records);
}

void open_items_by_unlocks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::open_items_by_unlocks);
    const uint8_t bits = frontend::ram::option_unlock_bits(rdram);
    const bool first = (bits & first_unlock_bit) != 0 || gfx2d::ram::unlock_code_a(rdram) == 1;
    const bool second = (bits & second_unlock_bit) != 0 || gfx2d::ram::unlock_code_b(rdram) == 1;
    s44::open_extra_items(r, ram::item_open_records, first, second);
}

} // namespace

routine_table team_entry_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(reset_team_entry_tables),
        US_ROUTINE(refresh_custom_team_entries),
        US_ROUTINE(copy_custom_team_entries),
        US_ROUTINE(copy_side0_pak_entries),
        US_ROUTINE(copy_side1_pak_entries),
        US_ROUTINE(clear_item_open_flags),
        US_ROUTINE(open_items_by_unlocks),
    };
    return {section, table};
}

} // namespace us::screens::s41
