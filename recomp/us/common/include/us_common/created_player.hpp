#pragma once
// `created_player_record`: the player the expansion-memory mode creates, kept at a fixed address
// and in two save-slot copies of the same layout. Fields are halfwords unless said otherwise.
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
    mem_ref<int16_t> date_year() const { return field<int16_t, 0x1BC>(); }
    mem_ref<int16_t> date_month() const { return field<int16_t, 0x1BE>(); }
    mem_ref<int16_t> date_day() const { return field<int16_t, 0x1C0>(); }
    mem_ref<int16_t> list_choice_copy() const { return field<int16_t, 0x1C2>(); }
    mem_ref<int16_t> group() const { return field<int16_t, 0x1C4>(); }
    mem_ref<int16_t> group_capped() const { return field<int16_t, 0x1C6>(); }
    mem_ref<int16_t> coin() const { return field<int16_t, 0x1C8>(); }
    mem_ref<int16_t> half_1cc() const { return field<int16_t, 0x1CC>(); }
    mem_ref<int16_t> half_1ce() const { return field<int16_t, 0x1CE>(); }
    // The attribute block from +0x1D0: A(k) is attribute(k).
    static constexpr uint32_t attribute_block = 0x1D0;
    static constexpr uint32_t attribute_block_end = 0x202;
    static constexpr uint32_t attribute_slots = (attribute_block_end - attribute_block) / 2;
    mem_ref<int16_t> attribute(uint32_t k) const { return element<int16_t, attribute_block, attribute_slots>(k); }
    static constexpr uint32_t class_flag_count = 39;
    static constexpr uint32_t group_flag_count = 32;
    static constexpr uint32_t rare_flag_count = 19;
    mem_ref<int16_t> class_flag(uint32_t e) const { return element<int16_t, 0x202, class_flag_count>(e); }
    mem_ref<int16_t> group_flag(uint32_t k) const { return element<int16_t, 0x250, group_flag_count>(k); }
    mem_ref<int16_t> rare_flag(uint32_t k) const { return element<int16_t, 0x290, rare_flag_count>(k); }
    mem_ref<int16_t> rare_value_a() const { return field<int16_t, 0x2DC>(); }
    mem_ref<int16_t> rare_value_b() const { return field<int16_t, 0x2DE>(); }
    mem_ref<int16_t> form(uint32_t i) const { return element<int16_t, 0x330, 15>(i); }
    mem_ref<int16_t> half_374() const { return field<int16_t, 0x374>(); }
    mem_ref<int16_t> half_3a2() const { return field<int16_t, 0x3A2>(); }
    mem_ref<int16_t> half_3a6() const { return field<int16_t, 0x3A6>(); }
    // +0x3E4 .. +0x3EE.
    mem_ref<int16_t> tail(uint32_t i) const { return element<int16_t, 0x3E4, 6>(i); }
    mem_ref<int16_t> half_40e() const { return field<int16_t, 0x40E>(); }
    mem_ref<int16_t> list_sum() const { return field<int16_t, 0x410>(); }
    mem_ref<int16_t> date_code() const { return field<int16_t, 0x422>(); }
    mem_ref<int16_t> saved_counter() const { return field<int16_t, 0x498>(); }
    mem_ref<int16_t> derived(uint32_t i) const { return element<int16_t, 0x4AE, attribute_count>(i); }
};

static_assert(created_player_record_addr + created_player_record::size == 0x8012BEFA);

} // namespace us
