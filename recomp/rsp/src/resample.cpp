// Resampling: steps through the input at a 16.16 pitch and forms each output sample from four
// input samples weighted by the filter entry that the position's fraction selects.
#include "audio_task.hpp"
#include "recomp_rsp/resample_pass.hpp"

namespace recomp::rsp {

namespace {

constexpr uint32_t state_bytes = 32;
// The record as it lies in the state scratch.
constexpr uint32_t record = dm::state_scratch;
constexpr uint32_t record_fraction = record + 8;
constexpr uint32_t record_rewind = record + 10;
constexpr uint32_t record_group = record + 16;
// Where the running command keeps the state address and the gather addresses of a pass.
constexpr uint32_t kept_state_address = 0xFD0;
constexpr uint32_t sample_addresses = 0xFB0;
constexpr uint32_t filter_addresses = 0xFC0;

struct Constants : LaneConstants {
    Vec merge_mask[4];
};

// Writes the addresses where the next pass gathers from.
void store_addresses(RspDataMemory& m, const PassAddresses& a) {
    vmem::store(m, sample_addresses, a.samples);
    vmem::store(m, filter_addresses, a.filters);
}

// Four consecutive halfwords at each of two addresses, in lanes 0-3 and 4-7.
// Sample runs start in either half of a word at random, so for them the half is chosen by a mask
// rather than a branch; filter entries keep the branch, which their alignment makes predictable.
enum class Halves { branch, mask };
template <Halves H>
[[gnu::always_inline]] inline Vec gather_pair(const RspDataMemory& m, uint32_t first, uint32_t second) {
#if defined(__SSE2__)
    // Even addresses whose words lie inside data memory: one load each, the halves of every word
    // swapped, moved down a lane when the run starts in a word's second half.
    const uint32_t a = first & 0xFFF, b = second & 0xFFF;
    if (((a | b) & 1) == 0 && (a & ~3u) + 16 <= rsp_dmem_size && (b & ~3u) + 16 <= rsp_dmem_size) {
        auto four = [&m](uint32_t at) {
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m.bytes + (at & ~3u)));
            const __m128i lanes = vmem::swap_word_halves(w);
            if constexpr (H == Halves::branch) {
                return (at & 2) ? _mm_srli_si128(lanes, 2) : lanes;
            }
            const __m128i second_half = _mm_set1_epi32(-static_cast<int32_t>((at >> 1) & 1));
            return _mm_or_si128(_mm_and_si128(second_half, _mm_srli_si128(lanes, 2)), _mm_andnot_si128(second_half, lanes));
        };
        Vec v;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(v.e), _mm_unpacklo_epi64(four(a), four(b)));
        return v;
    }
#endif
    Vec v, high;
    vmem::load_lanes(m, v, first, 4);
    vmem::load_lanes(m, high, second, 4);
    for (unsigned j = 0; j < 4; j++) {
        v.e[4 + j] = high.e[j];
    }
    return v;
}

} // namespace

void run_resample(AudioTask& t, Start start) {
    VectorUnit& vu = t.vu;
    const uint32_t in = param_u16(t.dmem, dm::input);
    uint32_t out = param_u16(t.dmem, dm::output);
    int32_t left = param_s16(t.dmem, dm::count);
    const Vec pitch = splat(static_cast<int16_t>(t.w0()));

    if (start == Start::entry) {
        const uint32_t state = t.resolve(t.w1());
        t.dmem.store_u32(kept_state_address, state);
        if (t.flags() & flag::init) {
            vmem::store_lanes(t.dmem, Vec{}, record, 5);
        } else {
            t.dma_read(record, state, state_bytes - 1, entry::resample_state_loaded);
        }
    }
    uint32_t input = in;
    if (t.flags() & flag::restore_history) {
        vmem::store(t.dmem, in - 16, vmem::load(t.dmem, record_group));
        input = (in - param_u16(t.dmem, record_rewind)) & 0xFFFF;
    }
    Vec saved{};
    vmem::load_lanes(t.dmem, saved, record, 4);
    vmem::store_lanes(t.dmem, saved, input - 8, 4);
    const uint32_t input_base = (input - 8) & 0xFFFF;

    Constants k;
    k.weight = vmem::load(t.dmem, dm::lane_weights);
    k.offset = vmem::load(t.dmem, dm::resample_lane_offsets);
    const Vec scalars = vmem::load(t.dmem, dm::resample_scalars);
    k.z = select(scalars, 8 + 0);
    k.e = select(scalars, 8 + 2);
    k.t = select(scalars, 8 + 4);
    for (unsigned m = 0; m < 4; m++) {
        k.merge_mask[m] = vmem::load(t.dmem, dm::resample_merge_masks + 16 * m);
    }

    // The first pass starts from the record's fraction; lane offsets count from the pass before.
    const Vec first_offset = vu.vsub(vu.vsub(k.offset, k.weight), k.weight);
    vu.vmudm(k.weight, splat(param_s16(t.dmem, record_fraction)));
    PassPositions pos = read_positions(vu, k, first_offset, pitch);
    store_addresses(t.dmem, pass_addresses(vu, k, pos, input_base));

    // With the usual masks the filter steps skip the unit's accumulator, and with the usual lane
    // constants the position steps too; each pass's last step is the filter's merge, whose first
    // product overwrites the whole accumulator, so the last filter step runs on the unit as well
    // to leave the accumulator as the microcode leaves it.
    const bool usual_masks = usual_merge_masks(k.merge_mask);
    const bool direct_positions = usual_masks && usual_lane_constants(k);
    FilterRows rows;
    do {
        const Vec sample_at = vmem::load(t.dmem, sample_addresses);
        const Vec filter_at = vmem::load(t.dmem, filter_addresses);
        for (unsigned r = 0; r < 4; r++) {
            rows.x[r] = gather_pair<Halves::mask>(t.dmem, static_cast<uint16_t>(sample_at.e[r]), static_cast<uint16_t>(sample_at.e[r + 4]));
            rows.taps[r] =
                gather_pair<Halves::branch>(t.dmem, static_cast<uint16_t>(filter_at.e[r]), static_cast<uint16_t>(filter_at.e[r + 4]));
        }

        if (direct_positions) {
            pos = next_positions_direct(k.offset, pos, static_cast<uint16_t>(t.w0()));
            store_addresses(t.dmem, pass_addresses_direct(pos, input_base));
        } else {
            pos = next_positions(vu, k, pos, pitch);
            store_addresses(t.dmem, pass_addresses(vu, k, pos, input_base));
        }

        vmem::store_quad(t.dmem, out, usual_masks ? filter_direct(rows) : filter_on_unit(vu, rows, k.merge_mask));
        out += 16;
        left -= 16;
    } while (left > 0);
    if (usual_masks) {
        filter_on_unit(vu, rows, k.merge_mask);
    }

    // The record now describes the pass that would follow: its first sample's window and fraction,
    // and the aligned input group around that window so the next command can rebuild it.
    const uint32_t window = param_u16(t.dmem, sample_addresses);
    t.dmem.store_u16(record_fraction, static_cast<uint16_t>(pos.fraction.e[0]));
    Vec window_samples{};
    vmem::load_lanes(t.dmem, window_samples, window, 4);
    vmem::store_lanes(t.dmem, window_samples, record, 4);
    const int32_t d = static_cast<int32_t>(window) + 8 - static_cast<int32_t>(in);
    const int32_t within = d & 15;
    t.dmem.store_u16(record_rewind, static_cast<uint16_t>(within ? 16 - within : 0));
    vmem::store(t.dmem, record_group, vmem::load(t.dmem, in + static_cast<uint32_t>(d - within)));
    t.dma_write(record, t.dmem.load_u32(kept_state_address), state_bytes - 1, entry::resample_state_saved);
}

} // namespace recomp::rsp
