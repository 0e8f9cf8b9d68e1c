// The texts the script opcodes print that depend on the career: the player's name, the wording
// of a profile item's value from one of two sets of lists, both joined, and the position group.
#include <cstdint>

#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t lookup_section = 62;

// Profile item n's value: the low byte of the career record's halfword +0xE4 + 2n.
constexpr uint32_t item_values = 0x8012B7FD;
// Word tables of 36 entries: item n's list, whose entry c is the word at list + 4 + 4c.
constexpr uint32_t set_a_lists = 0x804EAF44, set_b_lists = ram::name_lists;
constexpr uint8_t item_count = 36;
constexpr uint32_t assembly_buffer = 0x8042E0F0;
constexpr uint32_t separator_text = 0x804E892C;
constexpr uint32_t group_texts[] = {0x804E8214, 0x804E8220, 0x804E822C, 0x804E8238};
// The career player's position, a halfword of the career record.
constexpr uint32_t position_offset = 0x36;

uint32_t first_name(const routine& r) { return current_hub_record(r).addr() + 0x02; }

uint8_t item_value(const routine& r, uint8_t n) { return r.span<uint8_t>(item_values + 2u * n, 1)[0]; }

// An item past the tables would read other lists' words as text addresses.
uint8_t checked_item(const routine& r) {
    const uint8_t n = r.arg<uint8_t>();
    if (n >= item_count) {
        r.fatal("profile item %u outside 0..%u", n, item_count - 1u);
    }
    return n;
}

uint32_t entry_of(const routine& r, uint32_t lists, uint8_t n, uint8_t c) {
    const uint32_t list = r.span<uint32_t>(lists + 4u * n, 1)[0];
    return r.span<uint32_t>(list + 4 + 4u * c, 1)[0];
}

void func_804142D0_ovl_519050(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_804142D0_ovl_519050);
    const uint8_t n = checked_item(r);
    if (n == 0) {
        r.ret(first_name(r));
        return;
    }
    const uint8_t c = item_value(r, n);
    bool set_b = (n >= 21 && n <= 24) || n == 29 || n == 30;
    if (n >= 2 && n <= 8) {
        set_b = c != 21;
    }
    r.ret(entry_of(r, set_b ? set_b_lists : set_a_lists, n, c));
}

void text_for_opcode_82(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::text_for_opcode_82);
    const uint8_t n = checked_item(r);
    if (n == 0) {
        r.ret(first_name(r));
        return;
    }
    const uint8_t c = item_value(r, n);
    const bool a_first = c >= 21 && c <= 23;
    r.call(fn::copy_game_text, assembly_buffer, entry_of(r, a_first ? set_a_lists : set_b_lists, n, c));
    r.call(fn::append_text, assembly_buffer, separator_text);
    r.call(fn::append_text, assembly_buffer, entry_of(r, a_first ? set_b_lists : set_a_lists, n, c));
    r.ret(assembly_buffer);
}

void get_position_group_text(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_position_group_text);
    const uint16_t p = r.span<uint16_t>(created_player_record_addr + position_offset, 1)[0];
    r.ret(group_texts[p == 0 ? 0 : p <= 4 ? 1 : p <= 7 ? 2 : 3]);
}

void get_text_804ee07c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_text_804ee07c);
    r.ret(r.call(frontend::fn::get_expansion_table_word, r.arg<uint32_t>()));
}

} // namespace

routine_table career_lookup_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_804142D0_ovl_519050),
        US_ROUTINE(text_for_opcode_82),
        US_ROUTINE(get_position_group_text),
        US_ROUTINE(get_text_804ee07c),
    };
    return {lookup_section, table};
}

} // namespace us::expansion
