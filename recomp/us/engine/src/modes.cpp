// The match mode byte and the category 0-9 most competition code tests instead of it, the
// front end's side-choice bytes, the per-entry counters and the state block the match set-up
// clears.
#include "us_engine/routines.hpp"

#include "byte_fill.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"

namespace us::engine {
namespace {

// n counts 32-bit words and the address steps by four, so n = 16 covers 64 bytes; n = 0 writes
// nothing.
void fill_words(uint8_t* rdram, uint32_t at, uint32_t n, uint32_t v) {
    for (uint32_t i = 0; i < n; i++) {
        store<uint32_t>(rdram, at + 4 * i, v);
    }
}

// A nonzero plain_mode_half overrides the mode byte: mode 6 with it set still answers 1, and
// get_mode_category then answers 9.
void is_plain_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_plain_mode);
    if (ram::plain_mode_half(rdram) != 0) {
        r.ret(1);
        return;
    }
    // The byte is switched on as a signed value, so 0xFF becomes -1 and falls to the default like
    // any other unlisted mode.
    switch (static_cast<int8_t>(kernel::ram::match_mode(rdram).get())) {
    case 6: case 7: case 8: case 10: case 11: case 13: r.ret(0); break;
    default: r.ret(1); break;
    }
}

// The answer rests on the arguments and, for mode 6, the sub-kind in memory. plain_mode_half is
// not looked at here; that test belongs to get_mode_category, so a direct call classifies the mode
// as if it were not overridden.
void compute_mode_category(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_mode_category);
    const auto [mode, header] = r.args<uint8_t, int16_t>();
    // Modes 7 and 13 share the bands below 12; at 12 and above they part.
    const auto banded = [&, header = header](int32_t top) { return header < 8 ? 2 : header < 12 ? 3 : top; };
    int32_t category = 9;
    switch (mode) {
    case 6: {
        const uint32_t sub = ram::mode6_sub_kind(rdram);
        // Sub-kinds above 1 get 9, the same answer a plain mode gets.
        category = sub == 0 ? 0 : sub == 1 ? 1 : 9;
        break;
    }
    // With a header of 9 both mode 7 and mode 13 give 3; with 12, mode 7 gives 4 and mode 13 gives
    // 6. The header is signed, so a negative one lands in the lowest band, 2.
    case 7: category = banded(4); break;
    case 8: category = 5; break;
    case 10: category = 7; break;
    case 11: category = 8; break;
    case 13: category = banded(6); break;
    default: break;
    }
    r.ret(category);
}

// The plain test must come first: mode 7 with plain_mode_half set would otherwise get 2, 3 or 4
// instead of 9.
void get_mode_category(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_mode_category);
    if (r.call(fn::is_plain_mode) != 0) {
        r.ret(9);
        return;
    }
    // Past the early return the mode is 6, 7, 8, 10, 11 or 13, so a 9 from this call can come only
    // from mode 6 with a sub-kind above 1.
    r.ret(r.call<int32_t>(fn::compute_mode_category, kernel::ram::match_mode(rdram).get(),
                          static_cast<int32_t>(ram::mode_header_byte(rdram).get())));
}

// Both ends of the middle band are inclusive: 5 gives 0, 6 and 10 give 1, 11 gives 2. The argument
// is a signed byte, so 0xFF counts as -1 and gives 0.
void classify_index_band(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::classify_index_band);
    const int8_t v = r.arg<int8_t>();
    r.ret(v < 6 ? 0 : v <= 10 ? 1 : 2);
}

void reset_bytes_8013087a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_bytes_8013087a);
    fill_bytes(rdram, ram::side_choice_bytes, 4, 0);
    ram::side_choice_a(rdram) = -1;
    ram::side_choice_b(rdram) = -1;
}

// When both choices name the same value, b gives way and a keeps it: 1 and 1 become 1 and -1. If
// both are already -1 the store changes nothing.
void clear_byte_8013087f_if_equal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_byte_8013087f_if_equal);
    if (ram::side_choice_a(rdram) == ram::side_choice_b(rdram)) {
        ram::side_choice_b(rdram) = -1;
    }
}

// The test is for zero or below rather than for -1 alone, so a stored 0 also counts as clear. Both
// choices have to pass.
void test_bytes_8013087e_clear(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_bytes_8013087e_clear);
    r.ret(ram::side_choice_a(rdram) <= 0 && ram::side_choice_b(rdram) <= 0 ? 1 : 0);
}

// The counts and the completed mask are cleared together because count_current_entry consults
// both; a bit left in the mask would keep that entry from being counted.
void reset_entry_counters(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_entry_counters);
    frontend::ram::grid_choice(rdram) = 0xFF;
    frontend::ram::grid_round_void(rdram) = 0xFF;
    // This copies the setting as it stands now; a later change to the setting does not reach the
    // copy until it is written again.
    frontend::ram::resume_time_mode(rdram) = ram::difficulty_setting(rdram).get();
    fill_bytes(rdram, frontend::ram::grid_round_counts, ram::entry_count, 0);
    frontend::ram::grid_completed_mask(rdram) = 0;
}

// The answer is the bit itself, not 1: entry 3 gives 8 when set, so callers have to test for
// nonzero. Masking with 31 keeps the shift defined in C++, which means 35 tests the same bit as 3.
void test_entry_bit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_entry_bit);
    const uint32_t n = r.arg<uint32_t>();
    r.ret((1u << (n & 31)) & frontend::ram::grid_completed_mask(rdram));
}

// The answer is 0 with no entry chosen, 1 for a completed entry, and otherwise the count after
// this increment. A 1 can therefore mean either a completed entry or the first count of an open
// one.
void count_current_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_current_entry);
    const uint32_t c = static_cast<uint8_t>(frontend::ram::grid_choice(rdram).get());
    // No entry chosen yet (0xFF after a reset): nothing to count.
    if (c >= ram::entry_count) {
        r.ret(0);
        return;
    }
    // A completed entry keeps its count as it was; the counter is raised only while its mask bit
    // is clear.
    if ((frontend::ram::grid_completed_mask(rdram) >> c) & 1) {
        r.ret(1);
        return;
    }
    const mem_ref<uint8_t> counter(rdram, frontend::ram::grid_round_counts + c);
    ++counter;
    r.ret(counter.get());
}

// The eight marker bytes do not share one reset value: the first six become 0 and the last two
// 0xFF.
void reset_state_bytes_80130a1c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_state_bytes_80130a1c);
    fill_bytes(rdram, frontend::ram::follow_up_markers.addr, 6, 0);
    fill_bytes(rdram, frontend::ram::follow_up_markers.addr + 6, 2, 0xFF);
    frontend::ram::input_context(rdram) = 0xFF;
    fill_words(rdram, ram::setup_state_words, 2, 0xFFFFFFFF);
}

// Of the markers only bytes 4 and 5 are cleared, so a call on its own leaves the first four and
// the two 0xFF-reset ones alone.
void reset_word_tables_80130a2c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_word_tables_80130a2c);
    fill_bytes(rdram, frontend::ram::follow_up_markers.addr + 4, 2, 0);
    fill_words(rdram, frontend::ram::recent_swaps, 16, 0xFFFFFFFF);
    r.call(gfx2d::fn::nop_routine_a);
}

// Marker bytes 4 and 5 are zeroed by both calls, so they end at 0 whichever ran last.
void reset_state_tables(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_state_tables);
    r.call(fn::reset_state_bytes_80130a1c);
    r.call(fn::reset_word_tables_80130a2c);
}

// The widest of the nested resets: everything reset_state_tables does, plus the two substitution
// count bytes, which the narrower resets do not write themselves.
void reset_bytes_80130881_pair(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_bytes_80130881_pair);
    r.call(fn::reset_state_tables);
    fill_bytes(rdram, ram::substitution_counts, 2, 0);
}

} // namespace

// The table is static, so it stays in existence after this function returns.
routine_table mode_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(is_plain_mode),
        US_ROUTINE(compute_mode_category),
        US_ROUTINE(get_mode_category),
        US_ROUTINE(classify_index_band),
        US_ROUTINE(reset_bytes_8013087a),
        US_ROUTINE(clear_byte_8013087f_if_equal),
        US_ROUTINE(test_bytes_8013087e_clear),
        US_ROUTINE(reset_entry_counters),
        US_ROUTINE(test_entry_bit),
        US_ROUTINE(count_current_entry),
        US_ROUTINE(reset_state_bytes_80130a1c),
        US_ROUTINE(reset_word_tables_80130a2c),
        US_ROUTINE(reset_state_tables),
        US_ROUTINE(reset_bytes_80130881_pair),
    };
    return {main_segment, table};
}

} // namespace us::engine
