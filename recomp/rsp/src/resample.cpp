// Resampling: steps through the input at a 16.16 pitch and forms each output sample from four
// input samples weighted by the filter entry that the position's fraction selects.
#include <cstring>

#include "audio_task.hpp"
#include "recomp_rsp/command_form.hpp"
#include "recomp_rsp/resample_pass.hpp"
#include "wide_lanes.hpp"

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

// One pass's gathers, in rows of two outputs' four samples and four taps (the plain form).
[[gnu::always_inline]] inline void gather_rows(const RspDataMemory& m, FilterRows& rows) {
    const Vec sample_at = vmem::load(m, sample_addresses);
    const Vec filter_at = vmem::load(m, filter_addresses);
    for (unsigned r = 0; r < 4; r++) {
        rows.x[r] = gather_pair<Halves::mask>(m, static_cast<uint16_t>(sample_at.e[r]), static_cast<uint16_t>(sample_at.e[r + 4]));
        rows.taps[r] = gather_pair<Halves::branch>(m, static_cast<uint16_t>(filter_at.e[r]), static_cast<uint16_t>(filter_at.e[r + 4]));
    }
}

// The passes with the usual masks and lane constants: each pass gathers, moves the positions on,
// writes the next gather addresses and then its eight outputs, in the plain form's order (an
// output store may overwrite the addresses or the samples that the next pass reads). The
// positions and the rows of the last pass are left for the record and the unit's merge.
struct DirectPasses {
    PassPositions pos;
    uint32_t out;
    int32_t left;
    FilterRows rows;
};

void run_direct_passes(RspDataMemory& m, DirectPasses& p, const Vec& offset, uint16_t pitch, uint32_t input_base) {
    // Locals: the stores into data memory's bytes could otherwise alias the record.
    PassPositions pos = p.pos;
    uint32_t out = p.out;
    int32_t left = p.left;
    FilterRows rows;
    do {
        gather_rows(m, rows);
        pos = next_positions_direct(offset, pos, pitch);
        store_addresses(m, pass_addresses_direct(pos, input_base));
        vmem::store_quad(m, out, filter_direct(rows));
        out += 16;
        left -= 16;
    } while (left > 0);
    p = {pos, out, left, rows};
}

#if defined(__x86_64__)
// The wide form of the same passes. Eight outputs' four samples fill two 256-bit registers, an
// output's run in each 64-bit quarter (outputs 0-3, then 4-7); so do their taps. A run that
// starts at an even address within data memory is one 16-byte load and a byte shuffle that both
// swaps the halves of every word and starts at the run's half; a pass with any other run gathers
// as the plain form does.
namespace wide {

using namespace wide_lanes;

// Run starts in a word's first half: halfwords at byte offsets 2, 0, 6, 4; in its second: 0, 6, 4, 10.
alignas(32) constexpr int8_t run_shuffles[4][32] = {
    {2, 3, 0, 1, 6, 7, 4, 5, -1, -1, -1, -1, -1, -1, -1, -1, 2, 3, 0, 1, 6, 7, 4, 5, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 1, 6, 7, 4, 5, 10, 11, -1, -1, -1, -1, -1, -1, -1, -1, 2, 3, 0, 1, 6, 7, 4, 5, -1, -1, -1, -1, -1, -1, -1, -1},
    {2, 3, 0, 1, 6, 7, 4, 5, -1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 6, 7, 4, 5, 10, 11, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 1, 6, 7, 4, 5, 10, 11, -1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 6, 7, 4, 5, 10, 11, -1, -1, -1, -1, -1, -1, -1, -1},
};

// Two runs, for outputs a (low half) and b (high half), each in its half's first 64 bits.
[[gnu::target("avx2")]] inline __m256i two_runs(const RspDataMemory& m, uint32_t a, uint32_t b) {
    const __m256i words = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m.bytes + (a & 0xFFC)))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(m.bytes + (b & 0xFFC))), 1);
    const unsigned halves = ((a >> 1) & 1) | (b & 2);
    return _mm256_shuffle_epi8(words, _mm256_load_si256(reinterpret_cast<const __m256i*>(run_shuffles[halves])));
}

// Four runs of outputs first..first + 3, in that order.
[[gnu::target("avx2")]] inline __m256i four_runs(const RspDataMemory& m, const uint16_t* at) {
    return _mm256_unpacklo_epi64(two_runs(m, at[0], at[2]), two_runs(m, at[1], at[3]));
}

// Filter entries at word addresses: the eight bytes at each, words' halves swapped.
[[gnu::target("avx2")]] inline __m256i four_entries(const RspDataMemory& m, const uint16_t* at) {
    const auto entry = [&m](uint16_t a) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(m.bytes + (a & 0xFFC))); };
    const __m256i entries = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi64(entry(at[0]), entry(at[1]))),
                                                    _mm_unpacklo_epi64(entry(at[2]), entry(at[3])), 1);
    return swap_halves(entries);
}

// Each output's four rounded products and their saturating sums of pairs, in the first halfword
// of its quarter.
[[gnu::target("avx2")]] inline __m256i filtered(__m256i x, __m256i taps) {
    const __m256i p = rounded_product(x, taps);
    const __m256i pairs = _mm256_adds_epi16(p, _mm256_srli_epi32(p, 16));
    return _mm256_adds_epi16(pairs, _mm256_srli_epi64(pairs, 32));
}

// Outputs 0-3 and 4-7, one in the first halfword of each quarter, to eight lanes in order.
[[gnu::target("avx2")]] inline __m128i outputs(__m256i low, __m256i high) {
    const __m256i first = _mm256_setr_epi8(0, 1, 8, 9, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 8, 9, -1, -1, -1,
                                           -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i second = _mm256_setr_epi8(-1, -1, -1, -1, 0, 1, 8, 9, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 1,
                                            8, 9, -1, -1, -1, -1, -1, -1, -1, -1);
    // Words 0, 1, 4, 5 hold outputs 0-1, 4-5, 2-3 and 6-7.
    const __m256i words = _mm256_or_si256(_mm256_shuffle_epi8(low, first), _mm256_shuffle_epi8(high, second));
    return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(words, _mm256_setr_epi32(0, 4, 1, 5, 2, 3, 6, 7)));
}

// Whether every sample run of the pass starts at an even address whose word's 16 bytes lie in
// data memory, and every filter entry at a word whose 8 bytes do (an output store may have
// written other addresses over the ones the pass left).
[[gnu::target("avx2")]] inline bool pass_loads_whole(__m128i s, __m128i f) {
    const __m128i odd = _mm_or_si128(_mm_and_si128(s, _mm_set1_epi16(1)), _mm_and_si128(f, _mm_set1_epi16(3)));
    const __m128i past =
        _mm_or_si128(_mm_cmpgt_epi16(_mm_and_si128(s, _mm_set1_epi16(0xFFC)), _mm_set1_epi16(rsp_dmem_size - 16)),
                     _mm_cmpgt_epi16(_mm_and_si128(f, _mm_set1_epi16(0xFFC)), _mm_set1_epi16(rsp_dmem_size - 8)));
    const __m128i bad = _mm_or_si128(odd, past);
    return _mm_testz_si128(bad, bad) != 0;
}

// next_positions_direct on 32-bit lanes: q = fraction_7 + g_i pitch, the integer integer_7 +
// (q >> 16) clamped, the fraction q's low half, or 0 or 0xFFFF where the integer was clamped.
[[gnu::target("avx2")]] inline void next_positions(__m256i steps, __m128i& integer, __m128i& fraction) {
    const __m256i q = _mm256_add_epi32(_mm256_set1_epi32(_mm_extract_epi16(fraction, 7)), steps);
    const __m256i whole = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int16_t>(_mm_extract_epi16(integer, 7))),
                                           _mm256_srai_epi32(q, 16));
    const __m256i part = clamped_low(whole, _mm256_and_si256(q, _mm256_set1_epi32(0xFFFF)));
    // Packs work within each 128-bit half: the quarters 0 and 2 hold lanes 0-3 and 4-7.
    integer = _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packs_epi32(whole, whole), 0x08));
    fraction = _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi32(part, part), 0x08));
}

[[gnu::target("avx2")]] void run_direct_passes(RspDataMemory& m, DirectPasses& p, const Vec& offset, uint16_t pitch,
                                               uint32_t input_base) {
    const __m256i steps = _mm256_mullo_epi32(_mm256_cvtepi16_epi32(direct::in(offset)), _mm256_set1_epi32(pitch));
    const __m128i base = _mm_set1_epi16(static_cast<int16_t>(input_base));
    __m128i integer = direct::in(p.pos.integer), fraction = direct::in(p.pos.fraction);
    uint32_t out = p.out;
    int32_t left = p.left;
    alignas(32) int16_t x[2][16], taps[2][16];
    alignas(16) uint16_t s[8], f[8];
    FilterRows rows;
    bool wide_rows = false, reload = true;
    do {
        if (reload) {
            _mm_store_si128(reinterpret_cast<__m128i*>(s), load(m, sample_addresses));
            _mm_store_si128(reinterpret_cast<__m128i*>(f), load(m, filter_addresses));
        }
        __m128i result;
        wide_rows = pass_loads_whole(_mm_load_si128(reinterpret_cast<const __m128i*>(s)),
                                     _mm_load_si128(reinterpret_cast<const __m128i*>(f)));
        if (wide_rows) {
            const __m256i x_low = four_runs(m, s), x_high = four_runs(m, s + 4);
            const __m256i t_low = four_entries(m, f), t_high = four_entries(m, f + 4);
            _mm256_store_si256(reinterpret_cast<__m256i*>(x[0]), x_low);
            _mm256_store_si256(reinterpret_cast<__m256i*>(x[1]), x_high);
            _mm256_store_si256(reinterpret_cast<__m256i*>(taps[0]), t_low);
            _mm256_store_si256(reinterpret_cast<__m256i*>(taps[1]), t_high);
            result = outputs(filtered(x_low, t_low), filtered(x_high, t_high));
        } else {
            gather_rows(m, rows);
            result = direct::in(filter_direct(rows));
        }

        next_positions(steps, integer, fraction);
        const __m128i samples_at = _mm_add_epi16(base, _mm_slli_epi16(integer, 1));
        const __m128i filters_at =
            _mm_add_epi16(_mm_set1_epi16(filter_table), _mm_slli_epi16(_mm_srli_epi16(fraction, 10), 3));
        store(m, sample_addresses, samples_at);
        store(m, filter_addresses, filters_at);
        _mm_store_si128(reinterpret_cast<__m128i*>(s), samples_at);
        _mm_store_si128(reinterpret_cast<__m128i*>(f), filters_at);

        if ((out & 15) == 0) {
            store(m, out, result);
        } else {
            vmem::store_quad(m, out, direct::out(result));
        }
        // The next pass reads its addresses back where this pass's output landed on them.
        reload = ((out & 0xFF0) - sample_addresses) < 32;
        out += 16;
        left -= 16;
    } while (left > 0);
    if (wide_rows) {
        // Row r: output r's run in lanes 0-3, output r + 4's in lanes 4-7.
        for (unsigned r = 0; r < 4; r++) {
            std::memcpy(rows.x[r].e, x[0] + 4 * r, 8);
            std::memcpy(rows.x[r].e + 4, x[1] + 4 * r, 8);
            std::memcpy(rows.taps[r].e, taps[0] + 4 * r, 8);
            std::memcpy(rows.taps[r].e + 4, taps[1] + 4 * r, 8);
        }
    }
    p = {{direct::out(integer), direct::out(fraction)}, out, left, rows};
}

} // namespace wide
#endif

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
    if (direct_positions) {
        DirectPasses passes{pos, out, left, {}};
#if defined(__x86_64__)
        if (command_form() == CommandForm::wide) {
            wide::run_direct_passes(t.dmem, passes, k.offset, static_cast<uint16_t>(t.w0()), input_base);
        } else
#endif
        {
            run_direct_passes(t.dmem, passes, k.offset, static_cast<uint16_t>(t.w0()), input_base);
        }
        pos = passes.pos;
        rows = passes.rows;
    } else {
        do {
            gather_rows(t.dmem, rows);
            pos = next_positions(vu, k, pos, pitch);
            store_addresses(t.dmem, pass_addresses(vu, k, pos, input_base));
            vmem::store_quad(t.dmem, out, usual_masks ? filter_direct(rows) : filter_on_unit(vu, rows, k.merge_mask));
            out += 16;
            left -= 16;
        } while (left > 0);
    }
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
