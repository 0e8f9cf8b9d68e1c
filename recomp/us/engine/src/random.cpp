// The engine library's random numbers: one state word shared by a 16-bit shift register and a
// linear congruential generator, so a draw from either moves both sequences on.
#include "us_engine/routines.hpp"

#include "librecomp/translated.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/calls.hpp"
#include "us_common/numbers.hpp"

namespace us {
namespace {

constexpr uint32_t lfsr_taps = 0x8812;
constexpr uint32_t lcg_multiplier = 0x5D588B65;
constexpr double two_to_minus_32 = 1.0 / 4294967296.0;

double call_random_fraction(uint8_t* rdram, recomp_context* ctx) {
    return call_f64(rdram, ctx, fn::get_random_fraction);
}

void lfsr16_masked(uint8_t* rdram, recomp_context* ctx, uint32_t mask) {
    recomp::ret_u32(ctx, call(rdram, ctx, fn::next_lfsr16) & mask);
}

} // namespace

void seed_random_from_time(uint8_t* rdram, recomp_context* ctx) {
    ram::random_state_word(rdram) = call(rdram, ctx, fn::osGetCount);
    const uint32_t v = call(rdram, ctx, fn::next_lfsr16);
    call(rdram, ctx, fn::seed_random, v);
}

void next_lfsr16(uint8_t* rdram, recomp_context* ctx) {
    auto state_word = ram::random_state_word(rdram);
    uint32_t state = state_word;
    for (int step = 0; step < 7; step++) {
        state = (state & 1) ? (state >> 1) ^ lfsr_taps : state >> 1;
    }
    state_word = state;
    recomp::ret_u32(ctx, state & 0xFFFF);
}

void next_lfsr16_mod2(uint8_t* rdram, recomp_context* ctx) { lfsr16_masked(rdram, ctx, 1); }
void next_lfsr16_mod4(uint8_t* rdram, recomp_context* ctx) { lfsr16_masked(rdram, ctx, 3); }
void next_lfsr16_mod8(uint8_t* rdram, recomp_context* ctx) { lfsr16_masked(rdram, ctx, 7); }
void next_lfsr16_mod16(uint8_t* rdram, recomp_context* ctx) { lfsr16_masked(rdram, ctx, 15); }

void next_lcg_random(uint8_t* rdram, recomp_context* ctx) {
    auto state = ram::random_state_word(rdram);
    state = state * lcg_multiplier + 1u;
    recomp::ret_u32(ctx, state);
}

void get_random_fraction(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t r = call(rdram, ctx, fn::next_lcg_random);
    recomp::ret_f64(ctx, static_cast<double>(r) * two_to_minus_32);
}

void get_random_below_u16(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t n = recomp::arg_u32(ctx, 0) & 0xFFFF;
    const double d = static_cast<double>(n) * call_random_fraction(rdram, ctx);
    recomp::ret_u32(ctx, trunc_u32(d) & 0xFFFF);
}

void get_random_float(uint8_t* rdram, recomp_context* ctx) {
    const float x = recomp::arg_f12(ctx);
    recomp::ret_f32(ctx, static_cast<float>(static_cast<double>(x) * call_random_fraction(rdram, ctx)));
}

void shuffle_halfwords(uint8_t* rdram, recomp_context* ctx) {
    const int32_t n = recomp::arg_s16(ctx, 0);
    const uint32_t array = recomp::arg_u32(ctx, 1);
    if (n <= 1) {
        return;
    }
    require_range(array, 2 * static_cast<uint32_t>(n), __func__);
    // Fisher-Yates from the top: element i swaps with one of 0..i.
    for (int32_t i = n - 1; i >= 1; i--) {
        const int32_t j = trunc_w(static_cast<double>(i + 1) * call_random_fraction(rdram, ctx));
        const uint32_t at_i = array + 2 * static_cast<uint32_t>(i);
        const uint32_t at_j = array + 2 * static_cast<uint32_t>(j);
        const uint16_t held = load<uint16_t>(rdram, at_i);
        store<uint16_t>(rdram, at_i, load<uint16_t>(rdram, at_j));
        store<uint16_t>(rdram, at_j, held);
    }
}

void make_shuffled_sequence(uint8_t* rdram, recomp_context* ctx) {
    const int32_t n = recomp::arg_s16(ctx, 0);
    const uint32_t array = recomp::arg_u32(ctx, 1);
    if (n <= 0) {
        return;
    }
    require_range(array, 2 * static_cast<uint32_t>(n), __func__);
    for (int32_t k = 0; k < n; k++) {
        store<uint16_t>(rdram, array + 2 * static_cast<uint32_t>(k), static_cast<uint16_t>(k));
    }
    call(rdram, ctx, fn::shuffle_halfwords, n, array);
}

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

} // namespace us
