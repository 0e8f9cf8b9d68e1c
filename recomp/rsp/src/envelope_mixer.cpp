// Envelope mixer: one voice into dry and wet, left and right, with exponential volume ramps that
// continue across commands through an 80-byte record.
#include "audio_task.hpp"
#include "recomp_rsp/command_form.hpp"
#include "recomp_rsp/direct_lanes.hpp"
#include "sample_ops.hpp"
#include "wide_lanes.hpp"

namespace recomp::rsp {

namespace {

constexpr uint32_t state_bytes = 80;
constexpr uint32_t record = dm::state_scratch;
constexpr uint32_t record_left = record;             // integer parts, then fractions 16 bytes on
constexpr uint32_t record_right = record + 0x20;
constexpr uint32_t record_parameters = record + 0x40;
// Without A_AUX the wet results of every block land here and are lost.
constexpr uint32_t discarded_wet = 0xFE0;

// Lanes of the parameter vector.
enum Param : unsigned { left_target, left_rate_int, left_rate_frac, right_target, right_rate_int, right_rate_frac,
                        dry_amount, wet_amount };

// A channel's volumes (integer part and fraction per lane) and its fixed ramp parameters.
struct Channel {
    Vec whole{}, fraction{};
    Vec target, rate_whole, rate_fraction;
    bool rising;

    Channel(const Vec& params, unsigned first) :
        target(select(params, 8 + first)),
        rate_whole(select(params, 8 + first + 1)),
        rate_fraction(select(params, 8 + first + 2)),
        rising(params.e[first + 1] > 0) {}

    void load(const RspDataMemory& m, uint32_t at) {
        whole = vmem::load(m, at);
        fraction = vmem::load(m, at + 16);
    }
    void store(RspDataMemory& m, uint32_t at) const {
        vmem::store(m, at, whole);
        vmem::store(m, at + 16, fraction);
    }

    // Volume times rate, the fraction read through the saturating low-slice rule. Formed without
    // the unit: in every block a product that overwrites the accumulator follows.
    void step() {
        const direct::Volume next = direct::volume_times_rate({whole, fraction}, rate_whole, rate_fraction);
        whole = next.whole;
        fraction = next.fraction;
    }

    // First block of a ramp: lane i starts at weight_i times the start volume plus the share
    // step_fraction_i of the first block's step (start volume times rate, less the start volume).
    void start(VectorUnit& vu, int16_t start_volume, const Vec& weights, const Vec& step_fractions) {
        const Vec zero{};
        const Vec s = splat(start_volume);
        vu.vmudm(s, rate_fraction);
        const Vec product_whole = vu.vmadh(s, rate_whole);
        const Vec product_fraction = vu.vmadn(zero, zero);
        const Vec step_fraction = vu.vsubc(product_fraction, zero);
        const Vec step_whole = vu.vsub(product_whole, s);
        vu.vmudl(step_fractions, step_fraction);
        vu.vmadn(step_fractions, step_whole);
        whole = vu.vmadh(weights, s);
        fraction = vu.vmadn(zero, zero);
    }

    // Targets hold the integer part only; a rising ramp compares unsigned, a falling one signed.
    void limit(VectorUnit& vu) { whole = rising ? vu.vminu(whole, target) : vu.vmax(whole, target); }
};

struct Buffers {
    uint32_t in, dry_left, dry_right, wet_left, wet_right, wet_step;

    void advance() {
        in += 16;
        dry_left += 16;
        dry_right += 16;
        wet_left += wet_step;
        wet_right += wet_step;
    }
};

// What the last block leaves for the unit's closing mix.
struct LastMix {
    Vec out{}, in{}, gain{};
};

#if defined(__x86_64__)
// The wide form of the blocks after a ramp's first, where the weight lets every mix skip the
// unit: both channels' volumes in one 256-bit register (left in the low half, right in the
// high), each block's step, limit, gains and mixes formed once for both, and the data-memory
// loads and stores in the plain form's order (buffers may overlap one another and the record).
namespace wide {

using namespace wide_lanes;

[[gnu::target("avx2")]] inline __m256i both(const Vec& left, const Vec& right) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(direct::in(left)), direct::in(right), 1);
}

// Volume times rate as the plain step forms it: with V = whole.fraction and R the rate, both
// 16.16, the sum of partial products is bits 16-63 of the 64-bit product V R, so the whole part
// is bits 32-63 clamped and the fraction bits 16-31, or 0 or 0xFFFF where the whole part was
// clamped from below or above.
[[gnu::target("avx2")]] inline void step(__m256i& whole, __m256i& fraction, __m256i rate_whole, __m256i rate_fraction) {
    __m256i upper[2], part[2];
    for (int h = 0; h < 2; h++) {
        const __m256i v = h == 0 ? _mm256_unpacklo_epi16(fraction, whole) : _mm256_unpackhi_epi16(fraction, whole);
        const __m256i r = h == 0 ? _mm256_unpacklo_epi16(rate_fraction, rate_whole) : _mm256_unpackhi_epi16(rate_fraction, rate_whole);
        const __m256i even = _mm256_mul_epi32(v, r);
        const __m256i odd = _mm256_mul_epi32(_mm256_srli_epi64(v, 32), _mm256_srli_epi64(r, 32));
        upper[h] = _mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0xAA);
        const __m256i middle =
            _mm256_and_si256(_mm256_blend_epi32(_mm256_srli_epi64(even, 16), _mm256_slli_epi64(odd, 16), 0xAA),
                             _mm256_set1_epi32(0xFFFF));
        part[h] = clamped_low(upper[h], middle);
    }
    whole = _mm256_packs_epi32(upper[0], upper[1]);
    fraction = _mm256_packus_epi32(part[0], part[1]);
}

// VMULF of o by the weight, then VMACF of x by g: (o weight + x g + 0x4000) >> 15, clamped.
[[gnu::target("avx2")]] inline __m256i weighted_sum(__m256i o, __m256i weight, __m256i x, __m256i g) {
    const __m256i round = _mm256_set1_epi32(0x4000);
    const __m256i low = _mm256_madd_epi16(_mm256_unpacklo_epi16(o, x), _mm256_unpacklo_epi16(weight, g));
    const __m256i high = _mm256_madd_epi16(_mm256_unpackhi_epi16(o, x), _mm256_unpackhi_epi16(weight, g));
    return _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(low, round), 15),
                              _mm256_srai_epi32(_mm256_add_epi32(high, round), 15));
}

[[gnu::target("avx2")]] void run_blocks(RspDataMemory& m, Channel& left, Channel& right, const Vec& dry, const Vec& wet,
                                        const Vec& weight, Buffers& b, int32_t count, LastMix& last) {
    __m256i whole = both(left.whole, right.whole), fraction = both(left.fraction, right.fraction);
    const __m256i rate_whole = both(left.rate_whole, right.rate_whole);
    const __m256i rate_fraction = both(left.rate_fraction, right.rate_fraction);
    const __m256i target = both(left.target, right.target);
    // A rising ramp's limit compares unsigned, a falling one's signed.
    const __m256i rising = both(splat(left.rising ? -1 : 0), splat(right.rising ? -1 : 0));
    const __m256i dry_amount = both(dry, dry), wet_amount = both(wet, wet), w = both(weight, weight);
    __m128i x, wet_right, right_wet_gain;
    for (;;) {
        x = load(m, b.in);
        step(whole, fraction, rate_whole, rate_fraction);
        whole = _mm256_blendv_epi8(_mm256_max_epi16(whole, target), _mm256_min_epu16(whole, target), rising);
        const __m128i dry_left = load(m, b.dry_left), wet_left = load(m, b.wet_left);
        store(m, record_left, _mm256_castsi256_si128(whole));
        store(m, record_left + 16, _mm256_castsi256_si128(fraction));
        const __m128i dry_right = load(m, b.dry_right);
        wet_right = load(m, b.wet_right);

        const __m256i dry_gain = rounded_product(whole, dry_amount), wet_gain = rounded_product(whole, wet_amount);
        const __m256i input = _mm256_broadcastsi128_si256(x);
        const __m256i dry_out = weighted_sum(_mm256_inserti128_si256(_mm256_castsi128_si256(dry_left), dry_right, 1), w,
                                             input, dry_gain);
        const __m256i wet_out = weighted_sum(_mm256_inserti128_si256(_mm256_castsi128_si256(wet_left), wet_right, 1), w,
                                             input, wet_gain);
        store(m, b.dry_left, _mm256_castsi256_si128(dry_out));
        store(m, b.wet_left, _mm256_castsi256_si128(wet_out));
        store(m, b.dry_right, _mm256_extracti128_si256(dry_out, 1));
        store(m, b.wet_right, _mm256_extracti128_si256(wet_out, 1));
        right_wet_gain = _mm256_extracti128_si256(wet_gain, 1);
        b.advance();
        if (count <= 16) {
            break;
        }
        count -= 16;
    }
    right.whole = direct::out(_mm256_extracti128_si256(whole, 1));
    right.fraction = direct::out(_mm256_extracti128_si256(fraction, 1));
    last = {direct::out(wet_right), direct::out(x), direct::out(right_wet_gain)};
}

} // namespace wide
#endif

} // namespace

void run_envmixer(AudioTask& t, Start start) {
    VectorUnit& vu = t.vu;
    const uint32_t state = t.resolve(t.w1());
    const Vec weight = select(vmem::load(t.dmem, dm::constants), 8 + 6);
    const Vec start_weights = vmem::load(t.dmem, dm::lane_weights);
    const Vec step_fractions = vmem::load(t.dmem, dm::envelope_step_fractions);
    const bool init = start == Start::entry && (t.flags() & flag::init);

    if (start == Start::entry && !init) {
        t.dma_read(record, state, state_bytes - 1, entry::envmixer_state_loaded);
    }
    const Vec params = vmem::load(t.dmem, init ? dm::envelope_parameters : record_parameters);
    Channel left(params, left_target), right(params, right_target);
    if (!init) {
        left.load(t.dmem, record_left);
        right.load(t.dmem, record_right);
    }
    const Vec dry = select(params, 8 + dry_amount);
    const Vec wet = select(params, 8 + wet_amount);

    const bool aux = t.flags() & flag::aux;
    Buffers b{param_u16(t.dmem, dm::input), param_u16(t.dmem, dm::output), param_u16(t.dmem, dm::dry_right),
              aux ? param_u16(t.dmem, dm::wet_left) : discarded_wet, aux ? param_u16(t.dmem, dm::wet_right) : discarded_wet,
              aux ? 16u : 0u};
    int32_t count = param_s16(t.dmem, dm::count);

    if (init) {
        // The first block reads and writes the left pair before it touches the right pair.
        const Vec x = vmem::load(t.dmem, b.in);
        auto first_block = [&](Channel& c, uint32_t start_volume, uint32_t dry_at, uint32_t wet_at) {
            const Vec dry_out = vmem::load(t.dmem, dry_at), wet_out = vmem::load(t.dmem, wet_at);
            c.start(vu, param_s16(t.dmem, start_volume), start_weights, step_fractions);
            c.limit(vu);
            const Vec dry_gain = vu.vmulf(c.whole, dry), wet_gain = vu.vmulf(c.whole, wet);
            vmem::store(t.dmem, dry_at, mix(vu, dry_out, weight, x, dry_gain));
            vmem::store(t.dmem, wet_at, mix(vu, wet_out, weight, x, wet_gain));
        };
        first_block(left, dm::left_start_volume, b.dry_left, b.wet_left);
        first_block(right, dm::right_start_volume, b.dry_right, b.wet_right);
        b.advance();
        count -= 16;
    }

    // The blocks' gains and mixes come straight from their operands where the weight allows it:
    // each mix's accumulator is overwritten by the next product before anything reads it (the
    // volume steps and limits too), so only the last block's last mix runs on the unit as well,
    // to leave the accumulator as the microcode does.
    const bool direct_mix = direct::weight_fits(weight.e[0]);
    const auto gain = [&](const Vec& volume, const Vec& amount) {
        return direct_mix ? direct::rounded_product(volume, amount) : vu.vmulf(volume, amount);
    };
    const auto mixed = [&](const Vec& out, const Vec& x, const Vec& g) {
        return direct_mix ? direct::weighted_sum(out, weight, x, g) : mix(vu, out, weight, x, g);
    };
    LastMix last;
#if defined(__x86_64__)
    if (direct_mix && command_form() == CommandForm::wide) {
        wide::run_blocks(t.dmem, left, right, dry, wet, weight, b, count, last);
    } else
#endif
    {
        left.step();
        for (;;) {
            const Vec x = vmem::load(t.dmem, b.in);
            left.limit(vu);
            right.step();
            Vec dry_left = vmem::load(t.dmem, b.dry_left), wet_left = vmem::load(t.dmem, b.wet_left);
            const Vec left_dry_gain = gain(left.whole, dry), left_wet_gain = gain(left.whole, wet);
            left.store(t.dmem, record_left);

            dry_left = mixed(dry_left, x, left_dry_gain);
            const Vec dry_right = vmem::load(t.dmem, b.dry_right);
            wet_left = mixed(wet_left, x, left_wet_gain);
            const Vec wet_right = vmem::load(t.dmem, b.wet_right);
            vmem::store(t.dmem, b.dry_left, dry_left);

            right.limit(vu);
            left.step();
            vmem::store(t.dmem, b.wet_left, wet_left);

            const Vec right_dry_gain = gain(right.whole, dry), right_wet_gain = gain(right.whole, wet);
            vmem::store(t.dmem, b.dry_right, mixed(dry_right, x, right_dry_gain));
            vmem::store(t.dmem, b.wet_right, mixed(wet_right, x, right_wet_gain));
            last = {wet_right, x, right_wet_gain};
            b.advance();
            if (count <= 16) {
                break;
            }
            count -= 16;
        }
    }
    if (direct_mix) {
        mix(vu, last.out, weight, last.in, last.gain);
    }

    right.store(t.dmem, record_right);
    vmem::store(t.dmem, record_parameters, params);
    t.dma_write(record, state, state_bytes - 1, entry::envmixer_state_saved);
}

} // namespace recomp::rsp
