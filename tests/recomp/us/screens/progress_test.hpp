/*
 * Tests use these helpers to lay out the header, the team records and the pairing list at their
 * game addresses, run a section 42 routine, and then read the grid back cell by cell or as a
 * whole. The mode category comes from a stub, so it is independent of the match mode byte that a
 * test writes. Numbers are signed on the test side and go to memory as raw bytes or halfwords, so
 * -1 is stored as 0xFF or 0xFFFF and reads back as -1.
 */
#pragma once
// Fixtures of the competition progress screen (section 42): the section's routines installed
// over the screens of scene groups P and Q, the competition header and team records laid out,
// and a model of the result grid the builders fill.
#include <array>
#include <cstdint>
#include <vector>

#include "screen_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/teams.hpp"

namespace us_test {

namespace s42 = us::screens::s42;

constexpr uint32_t comp_header = us::ram::competition_block;
constexpr uint32_t team_records_base = us::ram::competition_team_records.addr;
constexpr uint32_t team_record_bytes = 434;
constexpr uint32_t pairing_list = us::frontend::ram::screen_round_pairs;
constexpr uint32_t bracket_list = us::engine::ram::bracket_slots.addr;
constexpr uint32_t grid_base = ::us::screens::s42::ram::result_grid.addr;
constexpr uint32_t highlighted_id = us::ram::team_records.addr;

// The 16 x 8 cells by row and column, -1 empty.
using grid_model = std::array<std::array<int16_t, 8>, 16>;

class ProgressTest : public ScreensTest {
protected:
    ProgressTest() {
        us::install_routines(us::section_routines(s42::section));
        // The stub reads the member when it is called, so a test can change category between two
        // runs.
        category_.does([this](uint8_t*, recomp_context* c) { c->r2 = category; });
    }

    void header(uint8_t mode, int8_t teams, uint8_t two_rows, int8_t round = 0) {
        put_u8(ram::match_mode.addr, mode);
        put_u8(comp_header + 0x0A, static_cast<uint8_t>(teams));
        put_u8(comp_header + 0x16, two_rows);
        put_u8(comp_header + 0x01, static_cast<uint8_t>(round));
    }
    uint32_t team(int32_t t) const { return team_records_base + team_record_bytes * static_cast<uint32_t>(t); }
    // Results lie three bytes apart. Day 2 of team 1 goes to 434 + 225 + 6 = 665 and to 666 from
    // the start of the records; the third byte of each result is left untouched.
    void result(int32_t t, int32_t day, int8_t goals, int8_t second) {
        put_u8(team(t) + 0xE1 + 3 * static_cast<uint32_t>(day), static_cast<uint8_t>(goals));
        put_u8(team(t) + 0xE2 + 3 * static_cast<uint32_t>(day), static_cast<uint8_t>(second));
    }
    void status(int32_t t, uint8_t id, uint8_t status_byte) {
        put_u8(team(t), id);
        put_u8(team(t) + 1, status_byte);
    }
    // A row is eight halfwords, 16 bytes, so row 3, column 5 is at offset 58.
    int16_t cell(uint32_t row, uint32_t column) const { return static_cast<int16_t>(u16(grid_base + 16 * row + 2 * column)); }
    void fill_grid(int16_t v) {
        for (uint32_t i = 0; i < 128; i++) {
            put_u16(grid_base + 2 * i, static_cast<uint16_t>(v));
        }
    }
    grid_model grid() const {
        grid_model g{};
        for (uint32_t row = 0; row < 16; row++) {
            for (uint32_t column = 0; column < 8; column++) {
                g[row][column] = cell(row, column);
            }
        }
        return g;
    }
    // No end mark is written, so bytes left by an earlier, longer list stay behind a shorter one.
    void pairs(const std::vector<int8_t>& list) {
        for (size_t i = 0; i < list.size(); i++) {
            put_u8(pairing_list + static_cast<uint32_t>(i), static_cast<uint8_t>(list[i]));
        }
    }

    int32_t category = 0;
    support::RoutineStub category_{fn::get_mode_category};
};

} // namespace us_test
