// The game's shared random numbers: a 32-bit linear congruential generator whose whole state is
// one word, made non-negative on the way out.
#include "us_scene3d/routines.hpp"

#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"

namespace us::scene3d {
namespace {

constexpr uint32_t multiplier = 0x19660D;
constexpr uint32_t increment = 0x3C6EF35F;

void seed_random(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seed_random);
    ram::random_state(rdram) = r.arg<uint32_t>();
}

void get_random(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_random);
    const uint32_t state = ram::random_state(rdram) * multiplier + increment;
    ram::random_state(rdram) = state;
    // Negation wraps, so 0x80000000 stays negative.
    r.ret(static_cast<int32_t>(state) < 0 ? 0u - state : state);
}

void get_random_below(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_random_below);
    const uint32_t bound = r.arg<uint32_t>();
    if (bound == 0) {
        r.ret(0);
        return;
    }
    r.ret(r.call(fn::get_random) % bound);
}

} // namespace

routine_table random_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(seed_random),
        US_ROUTINE(get_random),
        US_ROUTINE(get_random_below),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
