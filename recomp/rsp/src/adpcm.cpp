// ADPCM decoding: 9-byte frames of sixteen 4-bit residuals, predicted from the two previous
// samples through the voice's codebook.
#include "audio_task.hpp"
#include "sample_ops.hpp"

namespace recomp::rsp {

namespace {

constexpr uint32_t frame_bytes = 9;
constexpr uint32_t frame_output_bytes = 32;
constexpr uint32_t state_bytes = 32;

// Nibble masks and multipliers for lanes 0-3 repeated in lanes 4-7: each lane picks one nibble of
// its data word and moves it to bits 12-15.
Vec repeat_four(const RspDataMemory& m, uint32_t addr) {
    Vec v;
    for (unsigned i = 0; i < 8; i++) {
        v.e[i] = param_s16(m, addr + 2 * (i & 3));
    }
    return v;
}

} // namespace

void run_adpcm(AudioTask& t, Start start) {
    VectorUnit& vu = t.vu;
    const uint32_t in = param_u16(t.dmem, dm::input);
    const uint32_t out = param_u16(t.dmem, dm::output);
    const uint32_t count = param_u16(t.dmem, dm::count);
    const uint32_t state = t.resolve(t.w1());

    if (start == Start::entry) {
        const Vec zero{};
        vmem::store_quad(t.dmem, out, zero);
        vmem::store_quad(t.dmem, out + 16, zero);
        if (!(t.flags() & flag::init)) {
            const uint32_t from = (t.flags() & flag::loop) ? t.dmem.load_u32(dm::envelope_parameters) : state;
            t.dma_read(out, from, state_bytes - 1, entry::adpcm_state_loaded);
        }
    }
    Vec history{};
    vmem::load_quad(t.dmem, history, out + 16);
    int16_t p2 = history.e[6];
    int16_t p1 = history.e[7];

    const Vec constants = vmem::load(t.dmem, dm::constants);
    const Vec sum_scale = select(constants, 8 + 4);
    const Vec residual_weight = select(constants, 8 + 5);
    const Vec masks = repeat_four(t.dmem, dm::nibble_masks);
    const Vec multipliers = repeat_four(t.dmem, dm::nibble_multipliers);

    // The half-frames are decoded without the unit: each one's chain starts from a fresh product,
    // so only the last one's leaves anything in the accumulator, and that one runs on the unit
    // again once the frames are done.
    struct {
        Vec c1{}, c2{};
        int16_t p2 = 0, p1 = 0;
        Vec residuals{};
    } last;
    uint32_t frames = 0;
    for (int32_t left = static_cast<int32_t>(count); left > 0; left -= frame_output_bytes, frames++) {
        const uint32_t frame = in + frame_bytes * frames;
        const uint8_t header = t.dmem.load_u8(frame);
        const unsigned scale = header >> 4;
        const uint32_t book = dm::codebook + 32 * (header & 15);
        const Vec c1 = vmem::load(t.dmem, book), c2 = vmem::load(t.dmem, book + 16);
        const Predictor predictor(c1, c2, c2);
        const uint32_t dest = out + frame_output_bytes * (frames + 1);

        for (unsigned half = 0; half < 2; half++) {
            // Data words are read bytewise: they start at odd addresses in every other frame.
            const int16_t first = vmem::load_s16(t.dmem, frame + 1 + 4 * half);
            const int16_t second = vmem::load_s16(t.dmem, frame + 3 + 4 * half);
            Vec words;
#if defined(__SSE2__)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(words.e),
                             _mm_unpacklo_epi64(_mm_set1_epi16(first), _mm_set1_epi16(second)));
#else
            for (unsigned i = 0; i < 8; i++) {
                words.e[i] = i < 4 ? first : second;
            }
#endif
            last = {c1, c2, p2, p1, adpcm_residuals_direct(words, masks, multipliers, scale)};
            const Vec samples = predictor.run_direct(p2, p1, last.residuals, residual_weight, sum_scale);
            vmem::store(t.dmem, dest + 16 * half, samples);
            p2 = samples.e[6];
            p1 = samples.e[7];
        }
    }
    if (frames > 0) {
        Predictor(last.c1, last.c2, last.c2).run(vu, last.p2, last.p1, last.residuals, residual_weight, sum_scale);
    }
    t.dma_write(out + frame_output_bytes * frames, state, state_bytes - 1, entry::adpcm_state_saved);
}

} // namespace recomp::rsp
