// Envelope mixer: one voice into dry and wet, left and right, with exponential volume ramps that
// continue across commands through an 80-byte record.
#include "audio_task.hpp"
#include "recomp_rsp/direct_lanes.hpp"
#include "sample_ops.hpp"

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
    Vec last_out{}, last_in{}, last_gain{};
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
        last_out = wet_right;
        last_in = x;
        last_gain = right_wet_gain;
        b.advance();
        if (count <= 16) {
            break;
        }
        count -= 16;
    }
    if (direct_mix) {
        mix(vu, last_out, weight, last_in, last_gain);
    }

    right.store(t.dmem, record_right);
    vmem::store(t.dmem, record_parameters, params);
    t.dma_write(record, state, state_bytes - 1, entry::envmixer_state_saved);
}

} // namespace recomp::rsp
