#pragma once
// The league of match mode 8 under test: both sections it spans installed (the front-end
// library's league routines and the competition overlay's), the header's bytes by name, and
// synthetic fixture tables.
#include <cstdint>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/fatal.hpp"
#include "us_common/competition.hpp"
#include "us_common/match_setup.hpp"

namespace us_test {

namespace mode8 {
constexpr uint32_t header = us::ram::competition_block;
constexpr uint32_t stage_byte = header, round_byte = header + 0x01, difficulty_byte = header + 0x02;
constexpr uint32_t user_match_byte = header + 0x09, teams_byte = header + 0x0A, participants_byte = header + 0x0B;
constexpr uint32_t size_flag_byte = header + 0x16;
constexpr uint32_t skip_flag = us::ram::competition_skip_flag.addr;
constexpr uint32_t side0 = us::ram::team_records.addr;
constexpr uint32_t team_at(uint32_t t) { return us::ram::competition_team_records.address_of(t); }
constexpr uint32_t participant_at(uint32_t i) { return us::ram::participant_records.address_of(i); }
} // namespace mode8

class Mode8Test : public GameTest {
protected:
    Mode8Test() {
        us::install_routines(us::section_routines(19));
        us::install_routines(us::section_routines(22));
        put_u8(us::kernel::ram::match_mode.addr, 8);
    }
    std::vector<uint8_t> flags(uint32_t a) const { return bytes(a, 4); }
    support::FatalThrowScope fatal_;
};

// Circle method: slot n - 1 stays, the others turn one place per round; home and away
// alternate by round.
inline std::vector<std::vector<uint8_t>> circle_rows(uint32_t n) {
    std::vector<std::vector<uint8_t>> rows;
    for (uint32_t h = 0; h + 1 < n; h++) {
        std::vector<uint8_t> row;
        for (uint32_t k = 0; k < n / 2; k++) {
            const uint32_t a = k == 0 ? n - 1 : (h + k) % (n - 1);
            const uint32_t b = (h + n - 1 - k) % (n - 1);
            row.push_back(static_cast<uint8_t>(h % 2 == 0 ? a : b));
            row.push_back(static_cast<uint8_t>(h % 2 == 0 ? b : a));
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace us_test
