#pragma once
// Scalar fixed-point models of the audio commands, written sample by sample from the commands'
// arithmetic with 64-bit integers and no vector operations. The tests compare the microcode with
// them bit for bit, and the benchmark runs them as the scalar peer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rsp_model {

int16_t sat16(int64_t v);
int64_t floor_div(int64_t a, int64_t b);

// ---- ADPCM ----
struct AdpcmConstants {
    int16_t sum_scale = 0x20;        // K4
    int16_t residual_weight = 0x800; // K5
    std::array<uint16_t, 4> masks{0xF000, 0x0F00, 0x00F0, 0x000F};
    std::array<int16_t, 4> multipliers{1, 0x10, 0x100, 0x1000};
};
// One predictor: row c1 (weighs the older sample p2), then row c2.
using Predictor = std::array<int16_t, 16>;

// Decodes whole 9-byte frames; p2 and p1 carry the history in and out.
std::vector<int16_t> adpcm_decode(const uint8_t* frames, std::size_t frame_count, const std::vector<Predictor>& book,
                                  int16_t& p2, int16_t& p1, const AdpcmConstants& k = {});

// ---- Resampling, with the usual lane constants ----
using FilterTable = std::array<std::array<int16_t, 4>, 64>;
// `seen` holds what the command's filter reads, from four samples before its input on. Returns
// max(1, ceil(count / 16)) * 8 samples; next_position is the following sample's 16.16 position.
std::vector<int16_t> resample(const std::vector<int16_t>& seen, uint16_t fraction, uint16_t pitch, int32_t count,
                              const FilterTable& table, uint64_t& next_position);

// ---- Envelope mixer ----
struct EnvelopeConstants {
    int16_t weight = 0x7FFF;                   // K, weight of the existing output
    std::array<int16_t, 8> start_weights{1, 1, 1, 1, 1, 1, 1, 1};
    std::array<uint16_t, 8> step_fractions{0, 0x2000, 0x4000, 0x6000, 0x8000, 0xA000, 0xC000, 0xE000};
};
struct Volume {
    int16_t whole[8];
    uint16_t fraction[8];
};
struct EnvelopeState {
    Volume left, right;
    std::array<int16_t, 8> params; // targets, rates and amounts as the command stores them
};
struct EnvelopeOutputs {
    int16_t* dry_left;
    int16_t* dry_right;
    int16_t* wet_left; // null: results are discarded
    int16_t* wet_right;
};
// Mixes `count` bytes (rounded to blocks of 8 samples as the command does) of in into the outputs.
// With init the ramps start from the start volumes and params; otherwise from state.
void envelope_mix(EnvelopeState& state, bool init, int16_t left_start, int16_t right_start,
                  const std::array<int16_t, 8>& params, const int16_t* in, int32_t count, const EnvelopeOutputs& out,
                  const EnvelopeConstants& k = {});

// ---- Mixer and pole filter ----
int16_t mix_sample(int16_t out, int16_t weight, int16_t in, int16_t gain);

// Filters whole blocks of 8 samples; p2 and p1 carry the history.
std::vector<int16_t> pole_filter(const std::vector<int16_t>& x, const std::array<int16_t, 8>& c1,
                                 const std::array<int16_t, 8>& c2, int16_t gain, int16_t& p2, int16_t& p1);

} // namespace rsp_model
