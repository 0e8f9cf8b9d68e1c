// Mixer: adds a buffer scaled by a signed gain into another, in place.
#include "audio_task.hpp"
#include "sample_ops.hpp"

namespace recomp::rsp {

void run_mixer(AudioTask& t) {
    VectorUnit& vu = t.vu;
    const Vec weight = select(vmem::load(t.dmem, dm::constants), 8 + 6);
    uint32_t count = param_u16(t.dmem, dm::count);
    if (count == 0) {
        return;
    }
    uint32_t in = sample_address(t.w1() >> 16);
    uint32_t out = sample_address(t.w1() & 0xFFFF);
    const Vec gain = splat(static_cast<int16_t>(t.w0()));

    // Reads run one step ahead of the writes; the order decides the result when input and output
    // overlap by other than the whole buffer.
    Vec out0 = vmem::load(t.dmem, out), in0 = vmem::load(t.dmem, in), out1 = vmem::load(t.dmem, out + 16), in1 = vmem::load(t.dmem, in + 16);
    for (;;) {
        vmem::store(t.dmem, out, mix(vu, out0, weight, in0, gain));
        in0 = vmem::load(t.dmem, in + 32);
        const Vec second = mix(vu, out1, weight, in1, gain);
        in1 = vmem::load(t.dmem, in + 48);
        vmem::store(t.dmem, out + 16, second);
        out0 = vmem::load(t.dmem, out + 32);
        out1 = vmem::load(t.dmem, out + 48);
        in += 32;
        out += 32;
        if (count <= 32) {
            return;
        }
        count -= 32;
    }
}

} // namespace recomp::rsp
