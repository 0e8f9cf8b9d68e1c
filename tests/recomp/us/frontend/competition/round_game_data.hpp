#pragma once
// Game data for settling whole competition rounds on synthetic teams, shared by the round tests
// and the round benchmark: curves, strategy sets, goal, depth, item and event tables with values
// of our own, spread so that every branch of the score and event draws can come up.
#include <cstdint>

#include "librecomp/memory.hpp"
#include "librecomp/rdram.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/competition.hpp"

namespace us_test::round_data {

constexpr uint32_t strategy_sets = us::frontend::ram::strategy_set_table;
constexpr uint32_t zero_area = 0x80310000;

inline void write(uint8_t* rdram, uint32_t teams) {
    uint32_t x = 12345;
    const auto next = [&x](uint32_t n) {
        x = x * 1103515245u + 12345u;
        return (x >> 16) % n;
    };
    const auto u8 = [rdram](uint32_t a, uint32_t v) { recomp::store_u8(rdram, a, static_cast<uint8_t>(v)); };
    for (uint32_t t = 0; t < teams; t++) {
        const uint32_t curves = us::ram::competition_team_records.address_of(t) + us::competition_team_record::curves_offset;
        const uint16_t periods[4] = {73, 53, 37, static_cast<uint16_t>(150 + 7 * t)};
        for (uint32_t k = 0; k < 4; k++) {
            recomp::store_u16(rdram, curves + 4 * k, periods[k]);
            u8(curves + 4 * k + 2, next(37));
            u8(curves + 4 * k + 3, k == 3 ? 120 : 60);
        }
        for (uint32_t set = 0; set < 5; set++) {
            recomp::store_u32(rdram, strategy_sets + 20 * t + 4 * set, zero_area);
        }
        u8(us::frontend::ram::home_bytes + t, 100 + next(56)); // home bytes
        u8(us::frontend::ram::venue_rows + t, 64 + next(128)); // venue bytes
    }
    for (uint32_t k = 0; k < 3; k++) {
        u8(us::engine::ram::player_curve_periods + k, 23 + 6 * k); // player curve periods
    }
    for (uint32_t i = 0; i < 13; i++) {
        u8(us::frontend::ram::result_items + i, 0x81 + i % 6); // outcome items and weights
        u8(us::frontend::ram::result_item_weights + i, 1 + i);
    }
    for (uint32_t a = us::frontend::ram::clear_win_loser_goals; a < us::frontend::ram::assistant_items; a++) {
        u8(a, next(3)); // the five goal tables
    }
    for (uint32_t i = 0; i < 64; i++) {
        u8(us::frontend::ram::scorer_depths + i, next(12)); // scorer depths
    }
    for (uint32_t i = 0; i < 9; i++) {
        u8(us::frontend::ram::scorer_items + i, 0x81 + i % 6); // scorer items and weights
        u8(us::frontend::ram::scorer_item_weights + i, 1 + i);
    }
    for (uint32_t i = 0; i < 6; i++) {
        u8(us::frontend::ram::assistant_items + i, 0x81 + i); // assistant items and weights
        u8(us::frontend::ram::assistant_item_weights + i, 2 + i);
    }
    for (uint32_t i = 0; i < 8; i++) {
        u8(us::frontend::ram::shootout_pairs + 2 * i, 3 + i % 3); // shoot-out pairs
        u8(0x801FFB39 + 2 * i, 2 + i % 4);
    }
    recomp::store_f64(rdram, us::frontend::ram::venue_factor.addr, 1.0);
    recomp::store_f64(rdram, us::frontend::ram::clear_result_margin.addr, 6.0);
    for (uint32_t i = 0; i < 32; i++) {
        u8(us::frontend::ram::caution_counts + i, next(5)); // caution counts and pick depths
        u8(us::frontend::ram::caution_depths + i, next(6));
    }
    recomp::store_f64(rdram, us::frontend::ram::injury_factor.addr, 0.01);
    for (uint32_t i = 0; i < 4; i++) {
        u8(us::frontend::ram::condition_losses + i, 1 + i); // condition loss per line
    }
}

} // namespace us_test::round_data
