/*
 * Recomputes audio steps of the RSP one sample at a time in plain 64-bit arithmetic: ADPCM
 * decoding, resampling, envelope mixing and a pole filter. Sums are formed wide and then brought
 * back to 16 bits by floor_div() and sat16(), so wraps and clamps show as explicit steps. Work
 * goes in blocks of eight samples, and what the next block or call needs leaves through reference
 * parameters or EnvelopeState. A stream handled in pieces must carry those values over in order.
 */
#include "support/scalar_models.hpp"

namespace rsp_model {

int16_t sat16(int64_t v) { return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v)); }

// Rounds toward minus infinity, as an arithmetic right shift does, where C++ division rounds
// toward zero: -1 over 65536 has quotient 0 and remainder -1, so the result is -1.
int64_t floor_div(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The fraction of a 32-bit fixed-point result: its low 16 bits while it fits 32 signed bits,
// else all ones when positive and zero when negative.
static uint16_t fraction_of(int64_t a) {
    if (a >= -(int64_t{1} << 31) && a < (int64_t{1} << 31)) {
        return static_cast<uint16_t>(a & 0xFFFF);
    }
    return a > 0 ? 0xFFFF : 0;
}

// Sum of signed products kept modulo 2^32, as a signed 32-bit value.
static int32_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

std::vector<int16_t> adpcm_decode(const uint8_t* frames, std::size_t frame_count, const std::vector<Predictor>& book,
                                  int16_t& p2, int16_t& p1, const AdpcmConstants& k) {
    std::vector<int16_t> out;
    out.reserve(frame_count * 16);
    for (std::size_t f = 0; f < frame_count; f++) {
        const uint8_t* frame = frames + 9 * f;
        const unsigned scale = frame[0] >> 4;
        const Predictor& c = book.at(frame[0] & 15);
        int16_t r[16];
        for (unsigned m = 0; m < 16; m++) {
            const uint16_t word = static_cast<uint16_t>((frame[1 + 2 * (m / 4)] << 8) | frame[2 + 2 * (m / 4)]);
            const int64_t product = static_cast<int64_t>(word & k.masks[m % 4]) * k.multipliers[m % 4];
            int64_t residual = static_cast<int16_t>(fraction_of(product));
            // Scales 0 to 11 divide the residual by 2^(12 - scale): 0x7000 becomes 7 at scale 0
            // and 14336 at scale 11. From 12 up it stays as it is.
            if (scale < 12) {
                residual = floor_div(residual * (0x8000 >> (11 - scale)), 65536);
            }
            r[m] = static_cast<int16_t>(residual);
        }
        for (unsigned half = 0; half < 2; half++) {
            const int16_t* x = r + 8 * half;
            int16_t y[8];
            for (unsigned m = 0; m < 8; m++) {
                // The recursion is unrolled within a half: an output depends on the two samples
                // before the half and on residuals, not on earlier y. For m = 2 the loop below
                // adds c[9] * x[0] and c[8] * x[1].
                int64_t sum = int64_t{c[m]} * p2 + int64_t{c[8 + m]} * p1 + int64_t{k.residual_weight} * x[m];
                for (unsigned j = 0; j < m; j++) {
                    sum += int64_t{c[8 + m - 1 - j]} * x[j];
                }
                y[m] = sat16(floor_div(int64_t{wrap32(sum)} * k.sum_scale, 65536));
                out.push_back(y[m]);
            }
            p2 = y[6];
            p1 = y[7];
        }
    }
    return out;
}

std::vector<int16_t> resample(const std::vector<int16_t>& seen, uint16_t fraction, uint16_t pitch, int32_t count,
                              const FilterTable& table, uint64_t& next_position) {
    // count is in bytes, sixteen to a pass of eight samples, rounded up: 20 gives two passes, and
    // zero or less still gives one.
    const int32_t passes = count <= 0 ? 1 : (count + 15) / 16;
    std::vector<int16_t> out;
    for (int32_t m = 0; m < passes * 8; m++) {
        // A 16.16 input position; the doubling makes pitch 0x8000 one input sample per output. At
        // pitch 0x4000 and fraction 0, m = 1 lies at 0x8000: input 0, filter row 32.
        const uint64_t position = fraction + 2ull * static_cast<uint64_t>(m) * pitch;
        const std::size_t at = static_cast<std::size_t>(position >> 16);
        const auto& taps = table[(position & 0xFFFF) >> 10];
        int16_t p[4];
        for (unsigned j = 0; j < 4; j++) {
            p[j] = sat16(floor_div(2 * int64_t{seen.at(at + j)} * taps[j] + 0x8000, 65536));
        }
        // Each pair saturates before the last sum, so regrouping the four terms could change
        // results that clip.
        out.push_back(sat16(int64_t{sat16(p[0] + p[1])} + sat16(p[2] + p[3])));
    }
    next_position = fraction + 2ull * static_cast<uint64_t>(passes * 8) * pitch;
    return out;
}

namespace {

struct Ramp {
    int16_t target, rate_whole;
    uint16_t rate_fraction;
    bool rising() const { return rate_whole > 0; }
};

// Multiplies 16.16 volumes by the 16.16 rate through four partial products. Whole 0x4000 at rate 1
// + 0x0800/65536 goes from 16384 to 16896. On overflow the fraction clamps together with the whole
// part.
void rate_step(Volume& v, const Ramp& r) {
    for (unsigned i = 0; i < 8; i++) {
        const int64_t a = floor_div(int64_t{v.fraction[i]} * r.rate_fraction, 65536) +
                          int64_t{v.whole[i]} * r.rate_fraction + int64_t{v.fraction[i]} * r.rate_whole +
                          65536 * int64_t{v.whole[i]} * r.rate_whole;
        v.whole[i] = sat16(floor_div(a, 65536));
        v.fraction[i] = fraction_of(a);
    }
}

// Gives each lane its weighted start plus a share of the change that one rate step makes. For s =
// 0x4000 at rate 1.03125 the change is 512, of which a step fraction of 0x2000 adds 64.
void start_ramp(Volume& v, int16_t s, const Ramp& r, const EnvelopeConstants& k) {
    const int64_t p = int64_t{s} * r.rate_fraction + 65536 * int64_t{s} * r.rate_whole;
    const int64_t step_whole = sat16(int64_t{sat16(floor_div(p, 65536))} - s);
    const int64_t step_fraction = fraction_of(p);
    for (unsigned i = 0; i < 8; i++) {
        const int64_t a = floor_div(int64_t{k.step_fractions[i]} * step_fraction, 65536) +
                          int64_t{k.step_fractions[i]} * step_whole + 65536 * int64_t{k.start_weights[i]} * s;
        v.whole[i] = sat16(floor_div(a, 65536));
        v.fraction[i] = fraction_of(a);
    }
}

// Clamps the whole part and leaves the fraction alone. The rising compare is unsigned, so a
// negative volume counts as past a positive target; the falling one is signed and lifts whatever
// is below the target up to it.
void limit(Volume& v, const Ramp& r) {
    for (auto& w : v.whole) {
        if (r.rising()) {
            w = static_cast<uint16_t>(w) >= static_cast<uint16_t>(r.target) ? r.target : w;
        } else {
            w = w > r.target ? w : r.target;
        }
    }
}

int16_t gain_of(int16_t whole, int16_t amount) { return sat16(floor_div(2 * int64_t{whole} * amount + 0x8000, 65536)); }

void mix_block(const Volume& v, const std::array<int16_t, 8>& params, const int16_t* in, int16_t* dry, int16_t* wet,
               const EnvelopeConstants& k) {
    for (unsigned i = 0; i < 8; i++) {
        dry[i] = mix_sample(dry[i], k.weight, in[i], gain_of(v.whole[i], params[6]));
        if (wet != nullptr) {
            wet[i] = mix_sample(wet[i], k.weight, in[i], gain_of(v.whole[i], params[7]));
        }
    }
}

} // namespace

// Both products share one rounding and one clamp. Weight 0x7FFF is just under 1: with zero input,
// 1000 stays 1000 but 20000 becomes 19999.
int16_t mix_sample(int16_t out, int16_t weight, int16_t in, int16_t gain) {
    return sat16(floor_div(2 * int64_t{out} * weight + 0x8000 + 2 * int64_t{in} * gain, 65536));
}

void envelope_mix(EnvelopeState& state, bool init, int16_t left_start, int16_t right_start,
                  const std::array<int16_t, 8>& params, const int16_t* in, int32_t count, const EnvelopeOutputs& out,
                  const EnvelopeConstants& k) {
    // Later calls ignore the params and start volumes passed in and run on this copy.
    if (init) {
        state.params = params;
    }
    const auto& p = state.params;
    const Ramp left{p[0], p[1], static_cast<uint16_t>(p[2])};
    const Ramp right{p[3], p[4], static_cast<uint16_t>(p[5])};
    std::size_t at = 0;
    auto block = [&](const Volume& l, const Volume& r) {
        mix_block(l, p, in + at, out.dry_left + at, out.wet_left ? out.wet_left + at : nullptr, k);
        mix_block(r, p, in + at, out.dry_right + at, out.wet_right ? out.wet_right + at : nullptr, k);
        at += 8;
    };
    // The first block uses the start ramp without a rate step. The loop below tests count after
    // mixing, so an init call writes at least sixteen samples per output.
    if (init) {
        start_ramp(state.left, left_start, left, k);
        limit(state.left, left);
        start_ramp(state.right, right_start, right, k);
        limit(state.right, right);
        block(state.left, state.right);
        count -= 16;
    }
    // State keeps the volumes of the last mixed block, so a call steps them before mixing. The
    // step taken ahead for the left side is dropped on return and recomputed by the next call.
    Volume next_left = state.left;
    rate_step(next_left, left);
    for (;;) {
        state.left = next_left;
        limit(state.left, left);
        rate_step(state.right, right);
        limit(state.right, right);
        block(state.left, state.right);
        next_left = state.left;
        rate_step(next_left, left);
        if (count <= 16) {
            break;
        }
        count -= 16;
    }
}

std::vector<int16_t> pole_filter(const std::vector<int16_t>& x, const std::array<int16_t, 8>& c1,
                                 const std::array<int16_t, 8>& c2, int16_t gain, int16_t& p2, int16_t& p1) {
    // The gain has 14 fraction bits; from 0 to 0x3FFF, four times it is the same factor in 16
    // bits. 0x2000 gives 0x8000, which halves c2.
    const int64_t input_scale = static_cast<uint16_t>(gain * 4);
    std::array<int16_t, 8> scaled{};
    for (unsigned m = 0; m < 8; m++) {
        scaled[m] = static_cast<int16_t>(floor_div(c2[m] * input_scale, 65536));
    }
    std::vector<int16_t> y(x.size());
    // Whole blocks only: a tail shorter than eight samples stays zero in y.
    for (std::size_t b = 0; b + 8 <= x.size(); b += 8) {
        for (unsigned m = 0; m < 8; m++) {
            int64_t sum = int64_t{c1[m]} * p2 + int64_t{c2[m]} * p1 + int64_t{gain} * x[b + m];
            for (unsigned j = 0; j < m; j++) {
                sum += int64_t{scaled[m - 1 - j]} * x[b + j];
            }
            y[b + m] = sat16(floor_div(int64_t{wrap32(sum)} * 4, 65536));
        }
        p2 = y[b + 6];
        p1 = y[b + 7];
    }
    return y;
}

} // namespace rsp_model
