#pragma once
// The settings panel's bytes as its input steps and its sprites read them: three value rows
// (0 the button configuration, 1 and 2 the further settings), each 0..2, then the OK row.
#include <cstdint>

#include "us_common/addresses/expansion.hpp"
#include "us_common/routine.hpp"

namespace us::expansion::settings {

constexpr uint32_t rows = 3;
constexpr uint8_t ok_row = 3;
constexpr uint8_t choices = 3;

inline mem_ref<uint8_t> value(const routine& r, uint32_t row) {
    return ram::settings_values(r.rdram(), row, r.who());
}

inline uint8_t help_item(const routine& r) { return ram::settings_help_item(r.rdram()); }
inline uint8_t cursor_row(const routine& r) { return ram::settings_cursor(r.rdram()); }

} // namespace us::expansion::settings
