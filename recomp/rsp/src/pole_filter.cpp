// Second-order recursive filter with an input gain, its history carried in an 8-byte record.
#include "audio_task.hpp"
#include "sample_ops.hpp"

namespace recomp::rsp {

namespace {

constexpr uint32_t state_bytes = 8;
constexpr uint32_t history = dm::state_scratch + 4; // p2, then p1
constexpr int16_t sum_scale = 4;

} // namespace

void run_polef(AudioTask& t, Start start) {
    VectorUnit& vu = t.vu;
    const int16_t gain = static_cast<int16_t>(t.w0());
    Vec constants = vmem::load(t.dmem, dm::constants);
    constants.e[5] = gain;
    const uint32_t in = param_u16(t.dmem, dm::input);
    const uint32_t out = param_u16(t.dmem, dm::output);
    const uint32_t count = param_u16(t.dmem, dm::count);
    if (count == 0) {
        return;
    }
    // Gains of 0x4000 and above wrap here; the direct term still uses the gain itself.
    const uint16_t input_scale = static_cast<uint16_t>(gain * 4);
    const uint32_t state = t.resolve(t.w1());

    if (start == Start::entry) {
        t.dmem.store_u32(dm::state_scratch, 0);
        if (!(t.flags() & flag::init)) {
            t.dma_read(dm::state_scratch, state, state_bytes - 1, entry::polef_state_loaded);
        }
    }
    // With A_INIT the history is what the shared scratch still holds from earlier commands.
    int16_t p2 = param_s16(t.dmem, history);
    int16_t p1 = param_s16(t.dmem, history + 2);

    const Vec c2 = vmem::load(t.dmem, dm::codebook + 16);
    const Vec scaled_c2 = vu.vmudm(c2, splat(static_cast<int16_t>(input_scale)));
    vmem::store(t.dmem, dm::codebook + 16, scaled_c2);
    const Predictor predictor(vmem::load(t.dmem, dm::codebook), c2, scaled_c2);

    uint32_t blocks = 0;
    for (int32_t left = static_cast<int32_t>(count); left > 0; left -= 16, blocks++) {
        const Vec x = vmem::load(t.dmem, in + 16 * blocks);
        const Vec y = predictor.run(vu, p2, p1, x, select(constants, 8 + 5), splat(sum_scale));
        vmem::store(t.dmem, out + 16 * blocks, y);
        p2 = y.e[6];
        p1 = y.e[7];
    }
    t.dma_write(out + 16 * blocks - state_bytes, state, state_bytes - 1, entry::polef_state_saved);
}

} // namespace recomp::rsp
