#pragma once
// Where the fixture screen's tests put a competition: the header, the entry and team records,
// the listed round's slots and the list's first row.
#include <cstdint>

#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/competition.hpp"

namespace us_test::fixture_records {
constexpr uint32_t header = us::ram::competition_block;
constexpr uint32_t entries = us::ram::participant_records.addr, entry_bytes = 1240;
constexpr uint32_t teams = us::ram::competition_team_records.addr, team_bytes = 434;
constexpr uint32_t slots = us::frontend::ram::screen_round_pairs;
constexpr uint32_t first_row = us::gfx2d::ram::pak_test_cursor.addr;
} // namespace us_test::fixture_records
