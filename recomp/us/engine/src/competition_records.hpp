#pragma once
// The competition's records as the engine library reads them: a 434-byte team record by its
// index (0-99, anything else ends the program naming the routine) and the id byte of a 1240-byte
// entry record.
#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/routine.hpp"

namespace us::engine {

// The entry records end where the team records begin.
constexpr uint32_t entry_record_capacity = (ram::team_records_434 - ram::entry_records) / ram::entry_record_bytes;
static_assert(entry_record_capacity == 8);

struct team_record_434 : record_view<team_record_434> {
    static constexpr uint32_t size = ram::team_record_434_bytes;
    using record_view::record_view;

    team_record_434(const routine& r, int32_t k)
        : record_view(r.rdram(), address_of(r, k), r.name()) {}

    mem_ref<int8_t> team_id() const { return field<int8_t, 0>(); }
    // 1 = left out of the lookup of match mode 8.
    mem_ref<int8_t> left_out() const { return field<int8_t, 1>(); }
    mem_ref<uint8_t> member_entry(uint32_t i) const { return element<uint8_t, 12, 220>(10 * i); }
    // Value v (0 or 1) of result entry j.
    mem_ref<int8_t> result(uint32_t j, uint32_t v) const { return element<int8_t, 225, 185>(3 * j + v); }
    mem_ref<uint8_t> byte(uint32_t offset) const { return element<uint8_t, 0, size>(offset); }
    static constexpr uint32_t curves_offset = 418;

private:
    static uint32_t address_of(const routine& r, int32_t k) {
        r.require_index(static_cast<uint32_t>(k), ram::team_record_434_count, "competition team record");
        return ram::team_records_434 + ram::team_record_434_bytes * static_cast<uint32_t>(k);
    }
};

inline int8_t entry_record_id(const routine& r, uint32_t i) {
    r.require_index(i, entry_record_capacity, "competition entry record");
    return load<int8_t>(r.rdram(), ram::entry_records + ram::entry_record_bytes * i);
}

} // namespace us::engine
