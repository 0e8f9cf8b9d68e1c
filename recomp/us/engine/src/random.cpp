// The engine library's random numbers: one state word shared by a 16-bit shift register and a
// linear congruential generator, so a draw from either moves both sequences on.
#include "us_engine/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"

namespace us::engine {
namespace {

// Draws random numbers from a state word in game memory and shapes them into small ranges,
// fractions, floats and shuffles. The masked draws go through next_lfsr16; fractions, bounded
// numbers, floats and shuffles go through next_lcg_random. Each generator reads the word, steps it
// and writes it back, so the order and number of draws decide what later callers get.
constexpr uint32_t lfsr_taps = 0x8812;
constexpr uint32_t lcg_multiplier = 0x5D588B65;
// Scales a 32-bit draw to 0 up to but not including 1. A double holds the largest result,
// 4294967295 / 4294967296, exactly, so it does not round up to 1.
constexpr double two_to_minus_32 = 1.0 / 4294967296.0;

// The masks are one less than a power of two, so the AND equals a remainder: mask 7 gives 0 to 7.
void lfsr16_masked(const routine& r, uint32_t mask) { r.ret(r.call(fn::next_lfsr16) & mask); }

void seed_random_from_time(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seed_random_from_time);
    // The counter must be stored before the draw below, because that draw steps this word and its
    // 16-bit result seeds the scene3d generator.
    ram::random_state_word(rdram) = r.call(os::fn::osGetCount);
    const uint32_t v = r.call(fn::next_lfsr16);
    r.call(scene3d::fn::seed_random, v);
}

void next_lfsr16(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::next_lfsr16);
    uint32_t state = ram::random_state_word(rdram);
    for (int step = 0; step < 7; step++) {
        // A state of 1 goes to 0x8812, then 0x4409, then 0x2204 ^ 0x8812 = 0xAA16. A state of 0
        // stays 0 under these steps.
        state = (state & 1) ? (state >> 1) ^ lfsr_taps : state >> 1;
    }
    // All 32 bits are kept though 16 are returned; upper bits left by an LCG draw shift down into
    // later results.
    ram::random_state_word(rdram) = state;
    r.ret(state & 0xFFFF);
}

void next_lfsr16_mod2(uint8_t* rdram, recomp_context* ctx) { lfsr16_masked(routine(rdram, ctx, fn::next_lfsr16_mod2), 1); }
void next_lfsr16_mod4(uint8_t* rdram, recomp_context* ctx) { lfsr16_masked(routine(rdram, ctx, fn::next_lfsr16_mod4), 3); }
void next_lfsr16_mod8(uint8_t* rdram, recomp_context* ctx) { lfsr16_masked(routine(rdram, ctx, fn::next_lfsr16_mod8), 7); }
void next_lfsr16_mod16(uint8_t* rdram, recomp_context* ctx) {
    lfsr16_masked(routine(rdram, ctx, fn::next_lfsr16_mod16), 15);
}

void next_lcg_random(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::next_lcg_random);
    const mem_ref<uint32_t>& state = ram::random_state_word(rdram);
    // Unsigned arithmetic wraps modulo 2^32, as the generator needs. A state of 0 moves on to 1.
    state = state * lcg_multiplier + 1u;
    r.ret(state.get());
}

void get_random_fraction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_random_fraction);
    const uint32_t v = r.call(fn::next_lcg_random);
    r.ret(static_cast<double>(v) * two_to_minus_32);
}

void get_random_below_u16(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_random_below_u16);
    const uint32_t n = r.arg<uint16_t>();
    const double d = static_cast<double>(n) * r.call<double>(fn::get_random_fraction);
    // The fraction stays below 1, so the result is 0 to n - 1: n = 10 with 0.75 gives 7. For n = 0
    // it is 0, but a draw is still used up.
    r.ret(trunc_u32(d) & 0xFFFF);
}

void get_random_float(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_random_float);
    const float x = r.arg<float>();
    // The product is rounded from double to float at the end, so a fraction very near 1 can give x
    // itself.
    r.ret(static_cast<float>(static_cast<double>(x) * r.call<double>(fn::get_random_fraction)));
}

void shuffle_halfwords(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::shuffle_halfwords);
    const auto [n, array_addr] = r.args<int16_t, uint32_t>();
    // Returns without a draw, so the random state stays as it was. It also keeps a negative n from
    // becoming a huge span length.
    if (n <= 1) {
        return;
    }
    const mem_span<uint16_t> array = r.span<uint16_t>(array_addr, static_cast<uint32_t>(n));
    // Fisher-Yates from the top: element i swaps with one of 0..i.
    for (int32_t i = n - 1; i >= 1; i--) {
        // i + 1 choices give j from 0 to i: i = 4 with fraction 0.5 gives 2. A j equal to i leaves
        // the element where it is.
        const int32_t j = trunc_w(static_cast<double>(i + 1) * r.call<double>(fn::get_random_fraction));
        const uint16_t held = array[static_cast<uint32_t>(i)];
        array[static_cast<uint32_t>(i)] = array[static_cast<uint32_t>(j)];
        array[static_cast<uint32_t>(j)] = held;
    }
}

void make_shuffled_sequence(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::make_shuffled_sequence);
    const auto [n, array_addr] = r.args<int16_t, uint32_t>();
    // Unlike the shuffle, n = 1 still has work to do: the single element is set to 0.
    if (n <= 0) {
        return;
    }
    const mem_span<uint16_t> array = r.span<uint16_t>(array_addr, static_cast<uint32_t>(n));
    for (int32_t k = 0; k < n; k++) {
        array[static_cast<uint32_t>(k)] = static_cast<uint16_t>(k);
    }
    // The shuffle just reorders what is there, so the fill with 0 to n - 1 has to come first.
    r.call(fn::shuffle_halfwords, static_cast<int32_t>(n), array_addr);
}

} // namespace

routine_table random_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(seed_random_from_time), US_ROUTINE(next_lfsr16),
        US_ROUTINE(next_lfsr16_mod2),      US_ROUTINE(next_lfsr16_mod4),
        US_ROUTINE(next_lfsr16_mod8),      US_ROUTINE(next_lfsr16_mod16),
        US_ROUTINE(next_lcg_random),       US_ROUTINE(get_random_fraction),
        US_ROUTINE(get_random_below_u16),  US_ROUTINE(get_random_float),
        US_ROUTINE(shuffle_halfwords),     US_ROUTINE(make_shuffled_sequence),
    };
    return {main_segment, table};
}

} // namespace us::engine
