#pragma once
// A side's tactics plan: the formation with its 11 player records, the team's formation-slot and
// option bytes, the side's controller settings and the four custom-slot numbers, as the tactics
// screen builds it from the team record and the stored plans of save item 10 keep it.
#include <cstdint>

#include "us_common/record.hpp"

namespace us {

struct tactics_plan : record_view<tactics_plan> {
    static constexpr uint32_t size = 90;
    static constexpr uint32_t formation_records_offset = 0x02, formation_record_bytes = 66;
    static constexpr uint32_t slot_values = 6, custom_slots = 4;
    using record_view::record_view;

    mem_ref<uint8_t> used() const { return field<uint8_t, 0x00>(); }
    mem_ref<uint8_t> formation() const { return field<uint8_t, 0x01>(); }
    mem_ref<uint8_t> formation_byte(uint32_t i) const {
        return element<uint8_t, formation_records_offset, formation_record_bytes>(i);
    }
    mem_ref<uint8_t> slot_mode() const { return field<uint8_t, 0x44>(); }
    mem_ref<uint8_t> value_byte() const { return field<uint8_t, 0x45>(); }
    mem_ref<uint8_t> slot_value(uint32_t i) const { return element<uint8_t, 0x46, slot_values>(i); }
    mem_ref<uint8_t> slot_option(uint32_t i) const { return element<uint8_t, 0x4C, slot_values>(i); }
    mem_ref<uint8_t> button_config() const { return field<uint8_t, 0x52>(); }
    mem_ref<uint8_t> controller_choice() const { return field<uint8_t, 0x53>(); }
    mem_ref<uint8_t> side_option() const { return field<uint8_t, 0x54>(); }
    mem_ref<uint8_t> custom_slot(uint32_t i) const { return element<uint8_t, 0x55, custom_slots>(i); }
};
static_assert(0x55 + tactics_plan::custom_slots + 1 == tactics_plan::size);

} // namespace us
