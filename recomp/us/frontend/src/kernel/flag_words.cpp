// Front-end flag words: per side, word A for one frame's events and word B for a screen's life,
// the way screens, menu routines and sprite scripts pass events to each other.
#include "us_frontend/routines.hpp"

#include "us_common/addresses/frontend.hpp"
#include "us_common/routine.hpp"

namespace us::frontend {
namespace {

constexpr uint32_t sides = 2;

// The side a test or a side argument names: anything from 2 up reads side 0. Negative sides are
// left as they are, as the game leaves them.
int32_t checked_side(int8_t side) { return side >= static_cast<int8_t>(sides) ? 0 : side; }

// Word of a side; sides outside 0-1 reach the neighbouring words, as the game's indexing does.
mem_ref<uint32_t> side_word(const routine& r, const global_array<uint32_t, sides>& words, int32_t side) {
    return mem_ref<uint32_t>(r.rdram(), words.addr + 4 * static_cast<uint32_t>(side));
}

int8_t current_side(const routine& r) { return ram::current_side(r.rdram()); }

void clear_both(const routine& r, const global_array<uint32_t, sides>& words) {
    for (uint32_t side = 0; side < sides; side++) {
        r.at(words, side) = 0;
    }
}

void clear_fe_flags_a(uint8_t* rdram, recomp_context* ctx) {
    clear_both(routine(rdram, ctx, fn::clear_fe_flags_a), ram::fe_flags_a);
}
void clear_fe_flags_b(uint8_t* rdram, recomp_context* ctx) {
    clear_both(routine(rdram, ctx, fn::clear_fe_flags_b), ram::fe_flags_b);
}

void set_current(uint8_t* rdram, recomp_context* ctx, const routine_id& id, const global_array<uint32_t, sides>& w) {
    const routine r(rdram, ctx, id);
    side_word(r, w, current_side(r)) |= r.arg<uint32_t>();
}
void set_of(uint8_t* rdram, recomp_context* ctx, const routine_id& id, const global_array<uint32_t, sides>& w) {
    const routine r(rdram, ctx, id);
    const auto [side, bits] = r.args<int8_t, uint32_t>();
    side_word(r, w, checked_side(side)) |= bits;
}
void test_current(uint8_t* rdram, recomp_context* ctx, const routine_id& id, const global_array<uint32_t, sides>& w) {
    const routine r(rdram, ctx, id);
    const uint32_t bits = r.arg<uint32_t>();
    r.ret((side_word(r, w, checked_side(current_side(r))) & bits) != 0 ? 1 : 0);
}
void test_of(uint8_t* rdram, recomp_context* ctx, const routine_id& id, const global_array<uint32_t, sides>& w) {
    const routine r(rdram, ctx, id);
    const auto [side, bits] = r.args<int8_t, uint32_t>();
    r.ret((side_word(r, w, checked_side(side)) & bits) != 0 ? 1 : 0);
}

void set_fe_flag_a(uint8_t* rdram, recomp_context* ctx) { set_current(rdram, ctx, fn::set_fe_flag_a, ram::fe_flags_a); }
void set_fe_flag_b(uint8_t* rdram, recomp_context* ctx) { set_current(rdram, ctx, fn::set_fe_flag_b, ram::fe_flags_b); }
void set_fe_flag_a_of(uint8_t* rdram, recomp_context* ctx) { set_of(rdram, ctx, fn::set_fe_flag_a_of, ram::fe_flags_a); }
void set_fe_flag_b_of(uint8_t* rdram, recomp_context* ctx) { set_of(rdram, ctx, fn::set_fe_flag_b_of, ram::fe_flags_b); }
void test_fe_flag_a(uint8_t* rdram, recomp_context* ctx) { test_current(rdram, ctx, fn::test_fe_flag_a, ram::fe_flags_a); }
void test_fe_flag_b(uint8_t* rdram, recomp_context* ctx) { test_current(rdram, ctx, fn::test_fe_flag_b, ram::fe_flags_b); }
void test_fe_flag_a_of(uint8_t* rdram, recomp_context* ctx) { test_of(rdram, ctx, fn::test_fe_flag_a_of, ram::fe_flags_a); }
void test_fe_flag_b_of(uint8_t* rdram, recomp_context* ctx) { test_of(rdram, ctx, fn::test_fe_flag_b_of, ram::fe_flags_b); }

void mask_fe_flag_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mask_fe_flag_b);
    side_word(r, ram::fe_flags_b, current_side(r)) &= r.arg<uint32_t>();
}

} // namespace

routine_table flag_word_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(clear_fe_flags_a),
        US_ROUTINE(set_fe_flag_a),
        US_ROUTINE(set_fe_flag_a_of),
        US_ROUTINE(test_fe_flag_a),
        US_ROUTINE(test_fe_flag_a_of),
        US_ROUTINE(clear_fe_flags_b),
        US_ROUTINE(set_fe_flag_b),
        US_ROUTINE(set_fe_flag_b_of),
        US_ROUTINE(test_fe_flag_b),
        US_ROUTINE(test_fe_flag_b_of),
        US_ROUTINE(mask_fe_flag_b),
    };
    return {front_end_kernel_section, table};
}

} // namespace us::frontend
