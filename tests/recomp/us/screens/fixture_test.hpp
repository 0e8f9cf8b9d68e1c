#pragma once
// Where the fixture screen's tests put a competition: the header, the entry and team records,
// the listed round's slots and the list's first row.
#include <cstdint>

namespace us_test::fixture_records {
constexpr uint32_t header = 0x8017BEA0;
constexpr uint32_t entries = 0x8017BEE8, entry_bytes = 1240;
constexpr uint32_t teams = 0x8017E5D8, team_bytes = 434;
constexpr uint32_t slots = 0x80130A6E;
constexpr uint32_t first_row = 0x800A06F0;
} // namespace us_test::fixture_records
