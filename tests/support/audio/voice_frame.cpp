/*
 * Builds one scene of pseudo-random voices and offers it in two forms that describe the same
 * sound. The constructor makes the voices and an audio command list that decodes, resamples, mixes
 * and saves them chunk by chunk; write() puts the data in emulated memory and prepares the task.
 * scalar() runs the same voices through the rsp_model functions and returns interleaved stereo
 * samples. A change to the command list needs the matching change in scalar(), or the two no
 * longer describe the same output.
 */
#include "support/voice_frame.hpp"

#include <algorithm>
#include <cmath>
#include <random>

#include "support/scalar_models.hpp"

namespace rsp_test {

namespace {

constexpr int voice_count = VoiceFrame::voices;
constexpr int chunk_count = VoiceFrame::chunks;
constexpr int chunk_samples = VoiceFrame::chunk_samples;
constexpr uint32_t output_vaddr = VoiceFrame::output_vaddr;
constexpr uint32_t chunk_bytes = 2 * chunk_samples;

// Data memory of one chunk: per-voice work buffers, then the four bus buffers.
constexpr uint32_t compressed = 0x5C0, decoded = 0x660, resampled = 0x880;
// Buses start 0x140 bytes apart, so a chunk of more than 160 samples would run from one into the
// next.
constexpr uint32_t dry_left = 0xA00, dry_right = 0xB40, wet_left = 0xC80, wet_right = 0xDC0;

// One voice and its layout in emulated memory. Voices lie 0x1000 apart; each chunk's frames have
// 0x100 bytes, and the book at 0x800 leaves room for eight chunks. The three state blocks carry
// decoder, resampler and envelope from one chunk to the next.
struct Voice {
    uint32_t base;
    uint16_t pitch;
    std::vector<rsp_model::Predictor> book;
    std::vector<uint8_t> frames[chunk_count];
    int16_t left_start, right_start;
    std::array<int16_t, 8> params;

    uint32_t frames_addr(int chunk) const { return base + 0x100 * static_cast<uint32_t>(chunk); }
    uint32_t book_addr() const { return base + 0x800; }
    uint32_t adpcm_state() const { return base + 0x900; }
    uint32_t resample_state() const { return base + 0x940; }
    uint32_t envelope_state() const { return base + 0x980; }
};

} // namespace

struct VoiceFrame::Scene {
    std::vector<Voice> voices;
    DataImage image = DataImage::usual();
    std::vector<Cmd> list;
};

VoiceFrame::VoiceFrame() : scene_(std::make_shared<Scene>()) {
    Scene& s = *scene_;
    std::mt19937 rng(60);
    for (int v = 0; v < voice_count; v++) {
        Voice voice;
        voice.base = data_vaddr + 0x1000 * static_cast<uint32_t>(v);
        voice.pitch = static_cast<uint16_t>(0x4000 + rng() % 0x8000); // 0.5 to 1.5 input samples per output
        for (int p = 0; p < 2; p++) {
            rsp_model::Predictor c;
            for (auto& x : c) {
                x = static_cast<int16_t>(static_cast<int>(rng() % 4096) - 2048);
            }
            voice.book.push_back(c);
        }
        const double step = voice.pitch / 32768.0;
        // Enough 16-sample frames for the input consumed plus four samples for the filter, rounded
        // up. At 160 outputs and step 1.0 that is 179 / 16, so 11 frames.
        const std::size_t frames = static_cast<std::size_t>((std::ceil(chunk_samples * step) + 4 + 15) / 16);
        for (auto& f : voice.frames) {
            f.resize(9 * frames);
            for (std::size_t i = 0; i < f.size(); i++) {
                // Every ninth byte is a frame header: a scale from 0 to 9 and predictor 0 or 1,
                // since the book has two entries.
                f[i] = static_cast<uint8_t>(i % 9 == 0 ? ((rng() % 10) << 4) | (rng() % 2) : rng());
            }
        }
        voice.left_start = static_cast<int16_t>(rng() % 0x4000);
        voice.right_start = static_cast<int16_t>(rng() % 0x4000);
        // Target, whole rate and rate fraction for left, then right, then dry and wet amounts.
        // Left rises by 1.03125 per block. Right has rate 0.9375, which counts as falling, so
        // limit() lifts volumes below 0x6000 to that target.
        voice.params = {0x6000, 1, 0x0800, 0x6000, 0, static_cast<int16_t>(0xF000), 0x7000, 0x2000};
        s.voices.push_back(voice);
    }

    for (int chunk = 0; chunk < chunk_count; chunk++) {
        auto& l = s.list;
        l.push_back(cmd::segment(0, 0));
        for (uint32_t bus : {dry_left, dry_right, wet_left, wet_right}) {
            l.push_back(cmd::clearbuff(bus, chunk_bytes));
        }
        for (const Voice& v : s.voices) {
            const uint32_t frames = static_cast<uint32_t>(v.frames[chunk].size() / 9);
            const uint32_t first = chunk == 0 ? 0x01 : 0x00;
            l.push_back(cmd::loadadpcm(64, phys(v.book_addr())));
            // The length is rounded up to eight bytes: 11 frames are 99 bytes and load as 104.
            l.push_back(cmd::setbuff(compressed, 0x5C0, 8 * ((9 * frames + 7) / 8)));
            l.push_back(cmd::loadbuff(phys(v.frames_addr(chunk))));
            l.push_back(cmd::setbuff(compressed, decoded, 32 * frames));
            l.push_back(cmd::adpcm(first, phys(v.adpcm_state())));
            // The ADPCM command puts sixteen carried-over samples, 32 bytes, ahead of the new
            // ones, so the resampler's input starts after them.
            l.push_back(cmd::setbuff(decoded + 32, resampled, chunk_bytes));
            l.push_back(cmd::resample(first, v.pitch, phys(v.resample_state())));
            l.push_back(cmd::setbuff(resampled, dry_left, chunk_bytes));
            l.push_back(cmd::setbuff_aux(dry_right, wet_left, wet_right));
            if (chunk == 0) {
                // Going through uint16_t stops sign extension. 0xF000 is negative as int16_t and
                // would widen to 0xFFFFF000, spoiling the upper half of the packed rate.
                const auto u = [](int16_t x) { return static_cast<uint32_t>(static_cast<uint16_t>(x)); };
                l.push_back(cmd::setvol(0x06, u(v.left_start), 0));
                l.push_back(cmd::setvol(0x04, u(v.right_start), 0));
                l.push_back(cmd::setvol(0x02, u(v.params[0]), (u(v.params[1]) << 16) | u(v.params[2])));
                l.push_back(cmd::setvol(0x00, u(v.params[3]), (u(v.params[4]) << 16) | u(v.params[5])));
                l.push_back(cmd::setvol(0x08, u(v.params[6]), u(v.params[7])));
                l.push_back(cmd::envmixer(0x09, phys(v.envelope_state())));
            } else {
                l.push_back(cmd::envmixer(0x08, phys(v.envelope_state())));
            }
        }
        l.push_back(cmd::setbuff(0x5C0, 0x5C0, chunk_bytes));
        l.push_back(cmd::mixer(0x7FFF, wet_left, dry_left));
        l.push_back(cmd::mixer(0x7FFF, wet_right, dry_right));
        // The wet buses are already mixed into the dry ones, so the interleaved output, twice a
        // chunk long, may overwrite both.
        l.push_back(cmd::setbuff(0x5C0, wet_left, chunk_bytes));
        l.push_back(cmd::interleave(dry_left, dry_right));
        l.push_back(cmd::setbuff(0x5C0, wet_left, 2 * chunk_bytes));
        l.push_back(cmd::savebuff(phys(output_vaddr) + 2 * chunk_bytes * static_cast<uint32_t>(chunk)));
    }
}

// State blocks are not written, because the commands of chunk 0 carry the init flag and start
// afresh.
void VoiceFrame::write() const {
    const Scene& s = *scene_;
    for (const Voice& v : s.voices) {
        std::vector<int16_t> flat;
        for (const auto& p : v.book) {
            flat.insert(flat.end(), p.begin(), p.end());
        }
        set_ram_samples(v.book_addr(), flat);
        for (int c = 0; c < chunk_count; c++) {
            set_ram_bytes(v.frames_addr(c), v.frames[c]);
        }
    }
    prepare_task(s.image, s.list);
}

std::vector<int16_t> VoiceFrame::scalar() const {
    const Scene& s = *scene_;
    struct VoiceState {
        int16_t p2 = 0, p1 = 0;
        std::vector<int16_t> window = std::vector<int16_t>(4, 0);
        uint16_t fraction = 0;
        rsp_model::EnvelopeState envelope{};
    };
    std::vector<VoiceState> states(s.voices.size());
    std::vector<int16_t> out;
    out.reserve(2 * chunk_samples * chunk_count);
    std::vector<int16_t> buses[4];
    for (int chunk = 0; chunk < chunk_count; chunk++) {
        for (auto& b : buses) {
            b.assign(chunk_samples, 0);
        }
        for (std::size_t v = 0; v < s.voices.size(); v++) {
            const Voice& voice = s.voices[v];
            VoiceState& st = states[v];
            const auto& frames = voice.frames[chunk];
            // Four samples from the previous chunk come first, so the filter runs across the
            // border; they are zero at the start.
            std::vector<int16_t> seen = st.window;
            const auto samples = rsp_model::adpcm_decode(frames.data(), frames.size() / 9, voice.book, st.p2, st.p1);
            seen.insert(seen.end(), samples.begin(), samples.end());
            uint64_t next = 0;
            const auto resampled_voice =
                rsp_model::resample(seen, st.fraction, voice.pitch, chunk_bytes, table_, next);
            // Keeps the four samples at the next read position, or the last four when it lies
            // beyond them. Decoded samples after that window are dropped, and the next chunk's
            // frames follow it directly.
            const std::size_t at = std::min<std::size_t>(next >> 16, seen.size() - 4);
            const auto window = seen.begin() + static_cast<std::ptrdiff_t>(at);
            st.window.assign(window, window + 4);
            st.fraction = static_cast<uint16_t>(next);
            // Mixing writes whole blocks of eight samples, so chunk_samples must be a multiple of
            // eight to stay within the buses.
            rsp_model::envelope_mix(st.envelope, chunk == 0, voice.left_start, voice.right_start, voice.params,
                                    resampled_voice.data(), chunk_bytes,
                                    {buses[0].data(), buses[1].data(), buses[2].data(), buses[3].data()});
        }
        for (int i = 0; i < chunk_samples; i++) {
            out.push_back(rsp_model::mix_sample(buses[0][i], 0x7FFF, buses[2][i], 0x7FFF));
            out.push_back(rsp_model::mix_sample(buses[1][i], 0x7FFF, buses[3][i], 0x7FFF));
        }
    }
    return out;
}

} // namespace rsp_test
