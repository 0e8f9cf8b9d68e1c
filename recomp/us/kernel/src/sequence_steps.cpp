// Steps of the sound driver's sequence read pointer kept in the kernel's range; the driver
// has its own copy for a step of 3, and nothing calls these.
#include "us_kernel/routines.hpp"

#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/routine.hpp"

namespace us::kernel {
namespace {

void skip_sequence_bytes(const routine& r, uint32_t step) {
    const mem_ref<uint32_t>& pointer = sound::ram::seq_read_ptr(r.rdram());
    pointer += step;
    r.ret(pointer.get());
}

void skip_sequence_bytes_1(uint8_t* rdram, recomp_context* ctx) {
    skip_sequence_bytes(routine(rdram, ctx, fn::skip_sequence_bytes_1), 1);
}
void skip_sequence_bytes_2(uint8_t* rdram, recomp_context* ctx) {
    skip_sequence_bytes(routine(rdram, ctx, fn::skip_sequence_bytes_2), 2);
}
void skip_sequence_bytes_3(uint8_t* rdram, recomp_context* ctx) {
    skip_sequence_bytes(routine(rdram, ctx, fn::skip_sequence_bytes_3), 3);
}

} // namespace

routine_table sequence_step_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(skip_sequence_bytes_1),
        US_ROUTINE(skip_sequence_bytes_2),
        US_ROUTINE(skip_sequence_bytes_3),
    };
    return {main_segment, table};
}

} // namespace us::kernel
