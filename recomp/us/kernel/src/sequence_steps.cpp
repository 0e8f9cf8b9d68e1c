// Steps of the sound driver's sequence read pointer kept in the kernel's range; the driver
// has its own copy for a step of 3, and nothing calls these.
#include "us_kernel/routines.hpp"

#include "librecomp/translated.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/sound.hpp"

namespace us {
namespace {

void skip_sequence_bytes(uint8_t* rdram, recomp_context* ctx, uint32_t step) {
    auto pointer = ram::sequence_read_pointer(rdram);
    pointer = pointer + step;
    recomp::ret_u32(ctx, pointer);
}

} // namespace

void skip_sequence_bytes_1(uint8_t* rdram, recomp_context* ctx) { skip_sequence_bytes(rdram, ctx, 1); }
void skip_sequence_bytes_2(uint8_t* rdram, recomp_context* ctx) { skip_sequence_bytes(rdram, ctx, 2); }
void skip_sequence_bytes_3(uint8_t* rdram, recomp_context* ctx) { skip_sequence_bytes(rdram, ctx, 3); }

routine_table sequence_step_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(skip_sequence_bytes_1),
        US_ROUTINE(skip_sequence_bytes_2),
        US_ROUTINE(skip_sequence_bytes_3),
    };
    return {main_segment, table};
}

} // namespace us
