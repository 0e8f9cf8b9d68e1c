// The match conditions drawn from the game's tables and varied at random, kept in the settings
// block and in the match's copy; and the 32-bit shift-register word seeded from the count.
#include "us_engine/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"

namespace us::engine {
namespace {

// Mixed into the word when a 1 bit is shifted out; see step_shift_random.
constexpr uint32_t shift_taps = 0x8812;
constexpr uint32_t shift_steps = 7;
constexpr uint32_t conditions_per_row = 12;

// The row is first translated to a table row n, and the column counts from 1. With n = 2 and
// column 3 the cell is 12 * 2 + 2 = 26, a halfword in one table and a byte in the other. Then m
// and k shift the two values at random, in that order.
void set_match_conditions(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_match_conditions);
    const auto [row, column, k, m] = r.args<int8_t, int8_t, int8_t, int8_t>();
    const auto below = [&](uint32_t n) { return r.call(fn::get_random_below_u16, n); };
    const int32_t n = load<int16_t>(rdram, frontend::ram::venue_climate_zones + static_cast<uint32_t>(2 * row));
    const auto c = static_cast<uint32_t>(column - 1);
    const auto cell = static_cast<uint32_t>(static_cast<int32_t>(conditions_per_row) * n) + c;
    uint32_t v = load<uint16_t>(rdram, ram::condition_values + 2 * cell);
    uint32_t q = load<uint8_t>(rdram, ram::condition_levels + cell);
    // Only 0 and 2 have an effect for m; other values leave the table's numbers alone.
    if (m == 0) {
        q -= below(3);
        v += below(30);
    } else if (m == 2) {
        v -= below(20);
    }
    if (k == 0) {
        q -= below(5);
    } else if (k == 2) {
        q += below(5);
    } else if (k == 3) {
        // Read as signed, so a v taken below zero above is not mistaken for a large one. 70 is
        // kept, 71 is drawn again; the subtraction below follows in both cases.
        if (static_cast<int16_t>(v) >= 71) {
            v = below(60);
        }
        v -= below(30);
        q -= below(3);
    }
    // Both blocks receive the same pair, so the settings and the match's copy agree.
    for (const uint32_t block : {ram::settings_block, us::ram::match_setup_copy_addr}) {
        store<uint16_t>(rdram, block + 2, static_cast<uint16_t>(v));
        store<uint8_t>(rdram, block + 4, static_cast<uint8_t>(q));
    }
}

void seed_shift_random(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seed_shift_random);
    ram::shift_random_word(rdram) = r.call(os::fn::osGetCount);
}

void clear_flag_and_seed_shift_random(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_flag_and_seed_shift_random);
    ram::shift_random_flag(rdram) = 0;
    r.call(fn::seed_shift_random);
}

void step_shift_random(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_shift_random);
    const mem_ref<uint32_t>& word = ram::shift_random_word(rdram);
    // Each step shifts right by one and mixes in the taps if a 1 fell out: 1 becomes 0x8812, then
    // 0x4409, then 0xAA16. A word of 0 stays 0.
    for (uint32_t i = 0; i < shift_steps; i++) {
        const uint32_t x = word;
        word = (x >> 1) ^ ((x & 1) ? shift_taps : 0u);
    }
    r.ret(static_cast<int32_t>(word.get()));
}

} // namespace

routine_table match_condition_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_match_conditions),
        US_ROUTINE(clear_flag_and_seed_shift_random),
        US_ROUTINE(seed_shift_random),
        US_ROUTINE(step_shift_random),
    };
    return {main_segment, table};
}

} // namespace us::engine
