#pragma once
// The least data the way back from a friendly reads: the two team records and the score table
// as the match leaves them at the final whistle, and the ROM words that route the front end's
// entry to the result screen and the result screen's exit back to the front end.
#include <cstdint>

#include "librecomp/rdram.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"

namespace us_test::after_match {

// A friendly at the final whistle: the team ids, the goals of each side, the score at half
// time (the score table's first column) and which side kicked towards the left.
struct FriendlyEnd {
    uint8_t team_id[2];
    uint16_t goals[2];
    uint16_t half_time[2];
    bool team0_left;
};

constexpr uint8_t friendly_mode = 0;
// The score table the match keeps: a row of five halfwords per side (periods 1-4, shoot-out).
constexpr uint32_t score_table = 0x80130A08;
constexpr uint32_t score_columns = 5;
// Team record fields the match writes.
constexpr uint32_t goals_field = 0x0C;
constexpr uint32_t shootout_field = 0x0E;
constexpr uint32_t side_word_field = 0xEA8;

inline void write_friendly_end(uint8_t* rdram, const FriendlyEnd& m) {
    recomp::store_u8(rdram, us::kernel::ram::match_mode.addr, friendly_mode);
    recomp::store_u8(rdram, us::kernel::ram::match_scene_mode.addr, 0);
    // Full time of the second period.
    recomp::store_u8(rdram, us::ram::match_period.addr, 1);
    for (uint32_t s = 0; s < 2; s++) {
        const uint32_t t = us::ram::team_records.address_of(s);
        recomp::store_u8(rdram, t, m.team_id[s]);
        recomp::store_u16(rdram, t + goals_field, m.goals[s]);
        recomp::store_u16(rdram, t + shootout_field, 0);
        recomp::store_u32(rdram, t + side_word_field, (s == 0) == m.team0_left ? 1u : 0u);
        for (uint32_t c = 0; c < score_columns; c++) {
            recomp::store_u16(rdram, score_table + 2 * (score_columns * s + c), c == 0 ? m.half_time[s] : 0);
        }
    }
}

} // namespace us_test::after_match
