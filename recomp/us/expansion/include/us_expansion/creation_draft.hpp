/*
 * Lays typed accessors over a 0x38-byte record in game memory and keeps no copy, so assigning
 * through an accessor changes the draft that the other stages read.
 */
#pragma once
// `creation_draft`: the choices of the player-creation flow, one field per stage, in section
// 64's zero-filled data; every stage reaches it through the pointer word.
#include <cstdint>

#include "us_common/record.hpp"

namespace us::expansion {

struct creation_draft : record_view<creation_draft> {
    static constexpr uint32_t size = 0x38;
    static constexpr uint32_t text_1_bytes = 10;
    static constexpr uint32_t text_2_bytes = 14;
    static constexpr uint32_t appearance_bytes = 12;
    static constexpr uint32_t order_bytes = 5;
    // The two texts lie back to back: 0x04 + 10 = 0x0E starts the second, and 0x0E + 14 = 0x1C is
    // where the variant follows.
    static constexpr uint32_t text_1_offset = 0x04;
    static constexpr uint32_t text_2_offset = 0x0E;
    using record_view::record_view;

    mem_ref<int16_t> stage0_item() const { return field<int16_t, 0x00>(); }
    // The appearance stage divides this by 5 to choose one of four model variants, so it expects 0
    // to 19 here.
    mem_ref<int16_t> picker_item() const { return field<int16_t, 0x02>(); }
    mem_ref<uint8_t> text_1(uint32_t i) const { return element<uint8_t, text_1_offset, text_1_bytes>(i); }
    mem_ref<uint8_t> text_2(uint32_t i) const { return element<uint8_t, text_2_offset, text_2_bytes>(i); }
    mem_ref<int16_t> variant() const { return field<int16_t, 0x1C>(); }
    // Twelve signed bytes end at 0x2A, directly before the level.
    mem_ref<int8_t> appearance(uint32_t j) const { return element<int8_t, 0x1E, appearance_bytes>(j); }
    mem_ref<int8_t> appearance_level() const { return field<int8_t, 0x2A>(); }
    mem_ref<int16_t> list_item() const { return field<int16_t, 0x2C>(); }
    mem_ref<int16_t> wheel_value() const { return field<int16_t, 0x2E>(); }
    mem_ref<int16_t> two_way() const { return field<int16_t, 0x30>(); }
    mem_ref<uint8_t> order(uint32_t i) const { return element<uint8_t, 0x32, order_bytes>(i); }
};

} // namespace us::expansion
