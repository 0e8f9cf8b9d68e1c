#pragma once
// Records of the career screens' overlays in expansion memory: the message log that keeps the
// dialogue shown so far (two text columns of 101 lines each, drawn by one 2D element each) and
// the season information panel's state.
#include <cstdint>

#include "us_common/addresses/expansion.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us::expansion {

struct message_log : record_view<message_log> {
    static constexpr uint32_t columns = 2;
    static constexpr uint32_t line_bytes = 64;
    // Lines 0..99 carry text; line 100 always starts with the end code.
    static constexpr uint32_t lines = 101;
    static constexpr uint32_t column_bytes = line_bytes * lines;
    static constexpr uint32_t size = 0x329A;
    using record_view::record_view;

    mem_ref<uint8_t> open() const { return field<uint8_t, 0x0000>(); }
    mem_ref<uint32_t> element(uint32_t column) const { return record_view::element<uint32_t, 0x0004, columns>(column); }
    uint32_t text_addr(uint32_t column) const { return addr() + 0x000C + column_bytes * column; }
    mem_ref<uint8_t> text(uint32_t column, uint32_t at) const {
        return record_view::element<uint8_t, 0x000C, column_bytes * columns>(column_bytes * column + at);
    }
    mem_ref<uint16_t> position(uint32_t column) const { return record_view::element<uint16_t, 0x328C, columns>(column); }
    mem_ref<uint16_t> line(uint32_t column) const { return record_view::element<uint16_t, 0x3290, columns>(column); }
    mem_ref<int16_t> x() const { return field<int16_t, 0x3294>(); }
    mem_ref<int16_t> base_y() const { return field<int16_t, 0x3296>(); }
    mem_ref<int16_t> scroll() const { return field<int16_t, 0x3298>(); }
};
static_assert(0x000C + message_log::column_bytes * 2 == 0x328C);

struct info_panel : record_view<info_panel> {
    static constexpr uint32_t size = 4;
    using record_view::record_view;

    mem_ref<uint8_t> open() const { return field<uint8_t, 0x00>(); }
    // 1 for the one frame in which the panel opens or closes.
    mem_ref<uint8_t> refresh() const { return field<uint8_t, 0x01>(); }
    mem_ref<int16_t> scroll() const { return field<int16_t, 0x02>(); }
};

inline message_log current_message_log(const routine& r) {
    return r.view<message_log>(ram::message_log_pointer(r.rdram()));
}
inline info_panel current_info_panel(const routine& r) {
    return r.view<info_panel>(ram::info_panel_pointer(r.rdram()));
}

} // namespace us::expansion
