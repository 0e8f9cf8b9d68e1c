#pragma once
// `created_player_record`: the career record. The player the expansion-memory mode creates and
// the whole state of his career (calendar, values, pending changes, marks), kept in main memory
// at a fixed address, so that it outlives the unloading of the expansion-memory sections, and in
// two save-slot copies of the same layout. Fields are halfwords unless said otherwise.
//
// Career values never change directly: a routine writes a signed change into a value's pending
// slot, and the career's change application moves it into the value and into its last-change
// slot after every script opcode.
#include <cstdint>

#include "us_common/record.hpp"

namespace us {

constexpr uint32_t created_player_record_addr = 0x8012B718;

struct created_player_record : record_view<created_player_record> {
    static constexpr uint32_t size = 2018;
    static constexpr uint32_t text_1_cells = 10;
    static constexpr uint32_t text_2_cells = 14;
    static constexpr uint32_t entry_count = 36;
    static constexpr uint32_t attribute_count = 25;
    using record_view::record_view;

    // Texts: one character per halfword.
    mem_ref<int16_t> text_1(uint32_t i) const { return element<int16_t, 0x000, text_1_cells>(i); }
    mem_ref<int16_t> text_2(uint32_t i) const { return element<int16_t, 0x014, text_2_cells>(i); }
    mem_ref<int16_t> stage0_choice() const { return field<int16_t, 0x030>(); }
    mem_ref<int16_t> choice_class() const { return field<int16_t, 0x032>(); }
    mem_ref<int16_t> picker_choice() const { return field<int16_t, 0x034>(); }
    mem_ref<int16_t> list_choice() const { return field<int16_t, 0x036>(); }
    mem_ref<int16_t> variant() const { return field<int16_t, 0x038>(); }
    mem_ref<int16_t> appearance(uint32_t j) const { return element<int16_t, 0x03A, 12>(j); }
    mem_ref<int16_t> appearance_level() const { return field<int16_t, 0x052>(); }
    // Five tables of 36 entries, in record order.
    mem_ref<int16_t> entry_flags(uint32_t i) const { return element<int16_t, 0x054, entry_count>(i); }
    mem_ref<int16_t> entry_rule_1(uint32_t i) const { return element<int16_t, 0x09C, entry_count>(i); }
    mem_ref<int16_t> entry_rule_2(uint32_t i) const { return element<int16_t, 0x0E4, entry_count>(i); }
    mem_ref<int16_t> entry_rule_3(uint32_t i) const { return element<int16_t, 0x12C, entry_count>(i); }
    mem_ref<int16_t> entry_rule_4(uint32_t i) const { return element<int16_t, 0x174, entry_count>(i); }
    // The calendar: a season runs from month 8 to month 7, a month has four weeks.
    mem_ref<int16_t> season() const { return field<int16_t, 0x1BC>(); }
    mem_ref<int16_t> month() const { return field<int16_t, 0x1BE>(); }
    mem_ref<int16_t> week() const { return field<int16_t, 0x1C0>(); }
    mem_ref<int16_t> list_choice_copy() const { return field<int16_t, 0x1C2>(); }
    mem_ref<int16_t> group() const { return field<int16_t, 0x1C4>(); }
    mem_ref<int16_t> group_capped() const { return field<int16_t, 0x1C6>(); }
    mem_ref<int16_t> coin() const { return field<int16_t, 0x1C8>(); }
    // 2 is neutral, normally 0..4.
    mem_ref<int16_t> condition() const { return field<int16_t, 0x1CC>(); }
    mem_ref<int16_t> fatigue() const { return field<int16_t, 0x1CE>(); }
    // The attribute block from +0x1D0: A(k) is attribute(k).
    static constexpr uint32_t attribute_block = 0x1D0;
    static constexpr uint32_t attribute_block_end = 0x202;
    static constexpr uint32_t attribute_slots = (attribute_block_end - attribute_block) / 2;
    mem_ref<int16_t> attribute(uint32_t k) const { return element<int16_t, attribute_block, attribute_slots>(k); }
    // The first and the third list are the career's tally lists.
    static constexpr uint32_t class_flag_count = 39;
    static constexpr uint32_t group_flag_count = 32;
    static constexpr uint32_t rare_flag_count = 19;
    mem_ref<int16_t> class_flag(uint32_t e) const { return element<int16_t, 0x202, class_flag_count>(e); }
    mem_ref<int16_t> group_flag(uint32_t k) const { return element<int16_t, 0x250, group_flag_count>(k); }
    mem_ref<int16_t> rare_flag(uint32_t k) const { return element<int16_t, 0x290, rare_flag_count>(k); }
    // Two meters with a mark at 40.
    static constexpr uint32_t meter_count = 2;
    mem_ref<int16_t> meter_value(uint32_t j) const { return element<int16_t, 0x2DC, meter_count>(j); }
    static constexpr uint32_t extra_count = 4;
    static constexpr uint32_t statistic_count = 11;
    mem_ref<int16_t> extra_value(uint32_t i) const { return element<int16_t, 0x330, extra_count>(i); }
    mem_ref<int16_t> statistic(uint32_t i) const { return element<int16_t, 0x338, statistic_count>(i); }
    mem_ref<int16_t> half_374() const { return field<int16_t, 0x374>(); }
    mem_ref<int16_t> half_384() const { return field<int16_t, 0x384>(); }
    mem_ref<int16_t> half_386() const { return field<int16_t, 0x386>(); }
    mem_ref<int16_t> half_3a0() const { return field<int16_t, 0x3A0>(); }
    mem_ref<int16_t> half_3a2() const { return field<int16_t, 0x3A2>(); }
    mem_ref<int16_t> half_3a6() const { return field<int16_t, 0x3A6>(); }
    // Flag words +0x3B0 .. +0x3BC, which the month's flag clearing resets.
    mem_ref<uint16_t> flag_word(uint32_t i) const { return element<uint16_t, 0x3B0, 7>(i); }
    // +0x3E4 .. +0x3EE.
    mem_ref<int16_t> tail(uint32_t i) const { return element<int16_t, 0x3E4, 6>(i); }
    mem_ref<int16_t> half_40e() const { return field<int16_t, 0x40E>(); }
    mem_ref<int16_t> list_sum() const { return field<int16_t, 0x410>(); }
    // Copies of the front end's bytes 0x8013086D, 0x80130873 and 0x80130871.
    mem_ref<uint16_t> front_end_copy(uint32_t i) const { return element<uint16_t, 0x418, 3>(i); }
    // Cleared before every script opcode; 2 after the upper script variables were cleared.
    mem_ref<uint16_t> variable_reset_mark() const { return field<uint16_t, 0x41E>(); }
    // 1000 x (season + 1) + 10 x (month + 1) + (week + 1).
    mem_ref<int16_t> date_code() const { return field<int16_t, 0x422>(); }
    mem_ref<uint16_t> music_index() const { return field<uint16_t, 0x47C>(); }
    // Non-zero entries of the two tally lists, at most 6 and 4.
    mem_ref<uint16_t> class_flag_tally() const { return field<uint16_t, 0x494>(); }
    mem_ref<uint16_t> rare_flag_tally() const { return field<uint16_t, 0x496>(); }
    mem_ref<int16_t> saved_counter() const { return field<int16_t, 0x498>(); }

    // Pending changes and the last change applied of each value. Marks carry no value: a
    // pending mark only moves into its last slot.
    static constexpr uint32_t mark_count = 39;
    static constexpr uint32_t mark2_count = 32;
    static constexpr uint32_t mark3_count = 32;
    static constexpr uint32_t mark4_count = 19;
    mem_ref<int16_t> mark_49a_pending() const { return field<int16_t, 0x49A>(); }
    mem_ref<int16_t> mark_49a_last() const { return field<int16_t, 0x49C>(); }
    mem_ref<int16_t> condition_pending() const { return field<int16_t, 0x4A0>(); }
    mem_ref<int16_t> condition_last() const { return field<int16_t, 0x4A2>(); }
    mem_ref<int16_t> fatigue_pending() const { return field<int16_t, 0x4A8>(); }
    mem_ref<int16_t> fatigue_last() const { return field<int16_t, 0x4AA>(); }
    mem_ref<int16_t> attribute_level(uint32_t i) const { return element<int16_t, 0x4AE, attribute_count>(i); }
    mem_ref<int16_t> attribute_pending(uint32_t i) const { return element<int16_t, 0x4E0, attribute_count>(i); }
    mem_ref<int16_t> attribute_last(uint32_t i) const { return element<int16_t, 0x512, attribute_count>(i); }
    // Level after minus level before the last application that changed the attribute.
    mem_ref<int16_t> level_change(uint32_t i) const { return element<int16_t, 0x544, attribute_count>(i); }
    // Set by scripts to ask for the sign of the level change; cleared when read.
    mem_ref<int16_t> level_change_flag(uint32_t i) const { return element<int16_t, 0x576, attribute_count>(i); }
    mem_ref<int16_t> mark_pending(uint32_t i) const { return element<int16_t, 0x5AA, mark_count>(i); }
    mem_ref<int16_t> mark_last(uint32_t i) const { return element<int16_t, 0x5F8, mark_count>(i); }
    mem_ref<int16_t> mark2_pending(uint32_t i) const { return element<int16_t, 0x646, mark2_count>(i); }
    mem_ref<int16_t> mark2_last(uint32_t i) const { return element<int16_t, 0x686, mark2_count>(i); }
    mem_ref<int16_t> mark3_pending(uint32_t i) const { return element<int16_t, 0x6C6, mark3_count>(i); }
    mem_ref<int16_t> mark3_last(uint32_t i) const { return element<int16_t, 0x706, mark3_count>(i); }
    mem_ref<int16_t> mark4_pending(uint32_t i) const { return element<int16_t, 0x746, mark4_count>(i); }
    mem_ref<int16_t> mark4_last(uint32_t i) const { return element<int16_t, 0x76C, mark4_count>(i); }
    mem_ref<int16_t> meter_pending(uint32_t j) const { return element<int16_t, 0x792, meter_count>(j); }
    // 1 when the last increase crossed 40 from below, 0 after another increase, -1 after a decrease.
    mem_ref<int16_t> meter_crossing(uint32_t j) const { return element<int16_t, 0x796, meter_count>(j); }
    mem_ref<int16_t> mark_79a_pending() const { return field<int16_t, 0x79A>(); }
    mem_ref<int16_t> mark_79a_last() const { return field<int16_t, 0x79C>(); }
    mem_ref<int16_t> extra_pending(uint32_t i) const { return element<int16_t, 0x79E, extra_count>(i); }
    mem_ref<int16_t> extra_last(uint32_t i) const { return element<int16_t, 0x7A6, extra_count>(i); }
    mem_ref<int16_t> statistic_pending(uint32_t i) const { return element<int16_t, 0x7AE, statistic_count>(i); }
    mem_ref<int16_t> statistic_last(uint32_t i) const { return element<int16_t, 0x7C4, statistic_count>(i); }
};

static_assert(created_player_record_addr + created_player_record::size == 0x8012BEFA);

} // namespace us
