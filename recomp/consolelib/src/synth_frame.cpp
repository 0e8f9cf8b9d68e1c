// The frame builder: runs the players at their output times and writes the command list that
// mixes every sounding voice, the effect's wet path and the interleaved output of a frame.
#include <algorithm>
#include <array>
#include <cmath>

#include "consolelib/synth.hpp"
#include "consolelib/synth_banks.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/translated.hpp"
#include "synth_state.hpp"

namespace consolelib {

using namespace synth_detail;

namespace {

constexpr const char* frame_name = "synth_audio_frame";

// Data memory of a block. A voice's frames are loaded at `compressed`, decoded after 32 bytes of
// history at `decoded` (16-bit samples are loaded there directly), and resampled to `resampled`,
// which reuses the compressed area once the decoder is done with it. The four buses are where the
// envelope mixer's encoding puts them; the effect and the interleaved output reuse the voice
// area once every voice is mixed.
constexpr uint32_t area = 0x5C0;
constexpr uint32_t compressed = 0x5C0;
constexpr uint32_t resampled = 0x5C0;
constexpr uint32_t decoded = 0x760;
constexpr uint32_t dry_left = 0xA00, dry_right = 0xB40, wet_left = 0xC80, wet_right = 0xDC0, buses_end = 0xF00;
constexpr uint32_t fx_input = 0x5C0, fx_delayed = 0x700;
constexpr uint32_t interleaved = 0x5C0;
static_assert(compressed + 7 + 9 * (2 * block_samples / 16) <= decoded - 8);
static_assert(decoded + 32 + 2 * 2 * block_samples <= dry_left);
static_assert(resampled + 2 * block_samples <= decoded - 8);
static_assert(dry_left + 4 * 2 * block_samples == buses_end && buses_end <= 0xF90);

constexpr uint32_t a_init = 0x01, a_loop = 0x02, a_aux = 0x08;

uint32_t phys(uint32_t vaddr) { return vaddr & 0x1FFFFFFF; }
uint32_t off(uint32_t dmem) { return dmem - area; }

class list_writer {
public:
    list_writer(uint8_t* rdram, uint32_t at) : rdram_(rdram), start_(at), at_(at) {}
    uint32_t end() const { return at_; }
    uint32_t commands() const { return (at_ - start_) / 8; }

    void put(uint32_t w0, uint32_t w1) {
        recomp::store_u32(rdram_, at_, w0);
        recomp::store_u32(rdram_, at_ + 4, w1);
        at_ += 8;
    }
    void segment() { put(0x07000000, 0); }
    void setbuff(uint32_t in, uint32_t out, uint32_t count) { put(0x08000000 | off(in), off(out) << 16 | count); }
    void setbuff_aux(uint32_t dry_r, uint32_t wet_l, uint32_t wet_r) {
        put(0x08000000 | a_aux << 16 | off(dry_r), off(wet_l) << 16 | off(wet_r));
    }
    void loadbuff(uint32_t addr) { put(0x04000000, addr); }
    void savebuff(uint32_t addr) { put(0x06000000, addr); }
    void clearbuff(uint32_t dmem, uint32_t count) { put(0x02000000 | off(dmem), count); }
    void loadadpcm(uint32_t bytes, uint32_t addr) { put(0x0B000000 | bytes, addr); }
    void setloop(uint32_t addr) { put(0x0F000000, addr); }
    void adpcm(uint32_t flags, uint32_t state) { put(0x01000000 | flags << 16, state); }
    void resample(uint32_t flags, uint16_t pitch, uint32_t state) { put(0x05000000 | flags << 16 | pitch, state); }
    void setvol(uint32_t flags, uint16_t value, uint32_t w1) { put(0x09000000 | flags << 16 | value, w1); }
    void envmixer(uint32_t flags, uint32_t state) { put(0x03000000 | flags << 16, state); }
    void mixer(uint16_t gain, uint32_t in, uint32_t out) { put(0x0C000000 | gain, off(in) << 16 | off(out)); }
    void interleave(uint32_t left, uint32_t right) { put(0x0D000000, off(left) << 16 | off(right)); }
    void polef(uint32_t flags, uint16_t gain, uint32_t state) { put(0x0E000000 | flags << 16 | gain, state); }

private:
    uint8_t* rdram_;
    uint32_t start_;
    uint32_t at_;
};

// Commands of one block, at most: segment and bus clear; per voice the codebook, two stream runs
// (the second after a loop restart), the tail clear, resampling and a new envelope; the effect;
// interleave and save.
constexpr uint32_t voice_commands = 1 + 4 + 5 + 1 + 2 + 8;
static_assert(voice_commands == 21);
constexpr uint32_t effect_commands = 20;
constexpr uint32_t block_commands = 2 + voice_count * voice_commands + effect_commands + 4;

struct run {
    uint32_t first = 0, count = 0;
    bool restart = false;
};
struct stream_plan {
    std::array<run, max_runs> runs{};
    uint32_t n = 0;
    uint32_t got = 0;
    bool ended = false;
};

// Where the next `want` units (ADPCM frames or 16-bit samples) of a voice's stream come from,
// following its loop; advances the voice's stream position.
stream_plan plan_stream(uint8_t* rdram, const rec& v, const rec& w, uint32_t want, uint32_t unit_samples,
                        uint32_t total) {
    namespace b = synth_bank;
    stream_plan p;
    uint32_t pos = v.u32(slot::next_unit), repeats = v.u32(slot::repeats);
    uint32_t loop_start = 0, loop_end = 0;
    const uint32_t loop = w.u32(b::wavetable::loop);
    if (loop != 0) {
        loop_start = recomp::load_u32(rdram, loop + b::loop::start) / unit_samples;
        loop_end = std::min(recomp::load_u32(rdram, loop + b::loop::end) / unit_samples, total);
        if (loop_end <= loop_start) {
            repeats = 0;
        }
    }
    bool restart = false, restarted = false;
    while (want > 0) {
        const bool looping = loop != 0 && repeats != 0;
        const uint32_t limit = looping ? loop_end : total;
        if (pos >= limit) {
            if (!looping) {
                p.ended = true;
                break;
            }
            // One restart per block keeps a block's commands within the frame's bound, so a loop
            // must hold what one block reads (320 samples at the highest pitch).
            if (restarted) {
                fail(frame_name, "the loop of the wavetable at 0x%08X is too short for one block (%u units)",
                     w.base, loop_end - loop_start);
            }
            pos = loop_start;
            repeats -= repeats != b::loop::forever ? 1 : 0;
            restart = restarted = true;
            continue;
        }
        const uint32_t take = std::min(want, limit - pos);
        p.runs[p.n++] = {pos, take, restart};
        restart = false;
        pos += take;
        want -= take;
        p.got += take;
    }
    v.set_u32(slot::next_unit, pos);
    v.set_u32(slot::repeats, repeats);
    return p;
}

class frame_builder {
public:
    frame_builder(uint8_t* rdram, recomp_context* ctx, const rec& s, list_writer& list)
        : rdram_(rdram), ctx_(ctx), s_(s), list_(list) {}

    void block(uint32_t n, uint32_t out, uint32_t save) {
        list_.segment();
        list_.clearbuff(dry_left, buses_end - dry_left);
        const uint32_t first = s_.u32(synth::voices);
        for (uint32_t i = 0; i < s_.u32(synth::voice_limit); i++) {
            voice(rec{rdram_, first + i * slot::size}, n);
        }
        if (const uint32_t fx = s_.u32(synth::effect)) {
            effect(rec{rdram_, fx}, n);
        }
        list_.setbuff(area, interleaved, 2 * n);
        list_.interleave(dry_left, dry_right);
        list_.setbuff(area, interleaved, 4 * save);
        list_.savebuff(out);
    }

private:
    uint32_t sample_dma(uint32_t rom, uint32_t len) {
        return recomp::call<uint32_t>(rdram_, ctx_, recomp::fn_addr{s_.u32(synth::dma_routine)}, rom, len,
                                      s_.u32(synth::dma_state));
    }

    void voice(const rec& v, uint32_t n) {
        if (v.u32(slot::record) == 0) {
            return;
        }
        const uint32_t flags = v.u32(slot::flags);
        if ((flags & slot::playing) && (flags & slot::ended)) {
            // The block after the stream ran out flushed the resampler's window: the voice is done.
            v.set_u32(slot::flags, flags & slot::unity);
        } else if (flags & slot::playing) {
            const uint32_t onset = v.u32(slot::onset);
            v.set_u32(slot::onset, onset - std::min(onset, n));
            if (onset < n) {
                sound(v, n - onset, 2 * onset);
            }
        }
        advance_ramp(v, n);
    }

    // `played` samples of a sounding voice into the buses from byte `base` on.
    void sound(const rec& v, uint32_t played, uint32_t base) {
        const uint32_t flags = v.u32(slot::flags);
        const rec w = checked(rdram_, frame_name, "wavetable", v.u32(slot::wavetable), synth_bank::wavetable::size);
        const uint16_t pitch = (flags & slot::unity) ? 0x8000 : v.u16(slot::pitch);
        const uint64_t position = v.u16(slot::fraction) + uint64_t{played} * 2 * pitch;
        const uint32_t consumed = static_cast<uint32_t>(position >> 16);
        const bool fresh = flags & slot::fresh;
        const uint32_t input = w.u8(synth_bank::wavetable::type) == synth_bank::wavetable::adpcm
                                   ? adpcm(v, w, consumed, fresh)
                                   : raw16(v, w, consumed);
        list_.setbuff(input, resampled, 2 * played);
        list_.resample(fresh ? a_init : 0, pitch, phys(v.base + slot::resample_state));
        envelope(v, played, base, fresh);
        v.set_u16(slot::fraction, static_cast<uint16_t>(position));
        v.set_u32(slot::flags, v.u32(slot::flags) & ~slot::fresh);
    }

    static void advance_ramp(const rec& v, uint32_t n) {
        v.set_u32(slot::ramp_done, std::min(v.u32(slot::ramp_done) + n, v.u32(slot::ramp_total)));
    }

    // Decodes what the resampler consumes; returns where its input starts. Samples decoded and not
    // consumed stay at the end of the decoder's 32-byte history, which the next block reloads.
    uint32_t adpcm(const rec& v, const rec& w, uint32_t consumed, bool fresh) {
        namespace b = synth_bank;
        const uint32_t leftover = fresh ? 0 : v.u32(slot::leftover);
        const uint32_t frames = consumed > leftover ? (consumed - leftover + 15) / 16 : 0;
        const uint32_t book = checked(rdram_, frame_name, "codebook", w.u32(b::wavetable::codebook), 8).base;
        const uint32_t predictors = std::min(recomp::load_u32(rdram_, book + b::codebook::predictors), b::codebook::max_predictors);
        list_.loadadpcm(32 * predictors, phys(book + b::codebook::coefficients));
        const stream_plan p = plan_stream(rdram_, v, w, frames, 16, w.u32(b::wavetable::length) / 9);
        const bool swapped = v.u32(slot::flags) & slot::swapped;
        const uint32_t current = v.base + (swapped ? slot::adpcm_other : slot::adpcm_state);
        const uint32_t other = v.base + (swapped ? slot::adpcm_state : slot::adpcm_other);
        // Later runs first: a restart run's loaded loop history lands where the run before it
        // then writes its last frame. The history a restart run saves becomes the voice's.
        uint32_t at = p.got;
        bool restarted = false;
        for (uint32_t k = p.n; k-- > 0;) {
            const run& r = p.runs[k];
            at -= r.count;
            const uint32_t data = sample_dma(w.u32(b::wavetable::samples) + 9 * r.first, 9 * r.count);
            list_.setbuff(compressed, compressed, (data & 7) + 9 * r.count);
            list_.loadbuff(data & ~7u);
            if (r.restart) {
                list_.setloop(phys(w.u32(b::wavetable::loop) + b::loop::history));
            }
            list_.setbuff(compressed + (data & 7), decoded + 32 * at, 32 * r.count);
            list_.adpcm(r.restart ? a_loop : (fresh ? a_init : 0), phys(r.restart ? other : current));
            restarted = restarted || r.restart;
        }
        if (p.n == 0 || p.runs[0].restart) {
            // No frame continues the old stream: its history alone goes back in front of what the
            // restart decoded (and is saved unchanged).
            list_.setbuff(compressed, decoded, 0);
            list_.adpcm(fresh ? a_init : 0, phys(current));
        }
        if (restarted) {
            v.set_u32(slot::flags, v.u32(slot::flags) ^ slot::swapped);
        }
        if (p.got < frames) {
            list_.clearbuff(decoded + 32 + 32 * p.got, 32 * (frames - p.got));
        }
        if (p.ended) {
            v.set_u32(slot::flags, v.u32(slot::flags) | slot::ended);
        }
        v.set_u32(slot::leftover, leftover + 16 * frames - consumed);
        return decoded + 32 - 2 * leftover;
    }

    // Loads the 16-bit samples the resampler consumes, 8 bytes into the decoded area so that each
    // load's alignment lead stays inside it.
    uint32_t raw16(const rec& v, const rec& w, uint32_t consumed) {
        namespace b = synth_bank;
        const uint32_t input = decoded + 8;
        const stream_plan p = plan_stream(rdram_, v, w, consumed, 1, w.u32(b::wavetable::length) / 2);
        if (p.got < consumed) {
            list_.clearbuff(decoded, (8 + 2 * consumed + 15) & ~15u);
        }
        // Later runs first: a run's alignment lead overwrites the end of the run before it.
        uint32_t at = p.got;
        for (uint32_t k = p.n; k-- > 0;) {
            const run& r = p.runs[k];
            at -= r.count;
            const uint32_t data = sample_dma(w.u32(b::wavetable::samples) + 2 * r.first, 2 * r.count);
            list_.setbuff(input + 2 * at - (data & 7), area, (data & 7) + 2 * r.count);
            list_.loadbuff(data & ~7u);
        }
        if (p.ended) {
            v.set_u32(slot::flags, v.u32(slot::flags) | slot::ended);
        }
        return input;
    }

    // Left and right levels follow the voice's volume line: a new envelope with the rate that
    // lands on the line's value at the block's end, or the old one while nothing changes.
    void envelope(const rec& v, uint32_t n, uint32_t base, bool fresh) {
        const int32_t start = current_volume(v);
        const uint32_t done = v.u32(slot::ramp_done), total = v.u32(slot::ramp_total);
        v.set_u32(slot::ramp_done, std::min(done + n, total));
        const int32_t end = current_volume(v);
        v.set_u32(slot::ramp_done, done);
        const uint32_t pan = v.u8(slot::pan), mix = v.u8(slot::fx_mix);
        const uint32_t key = static_cast<uint16_t>(end) | pan << 16 | mix << 24;
        list_.setbuff(resampled, dry_left + base, 2 * n);
        list_.setbuff_aux(dry_right + base, wet_left + base, wet_right + base);
        const uint32_t flags = v.u32(slot::flags);
        if (!fresh && start == end && (flags & slot::steady) && v.u32(slot::envelope_key) == key) {
            list_.envmixer(a_aux, phys(v.base + slot::envelope_state));
            return;
        }
        struct channel {
            uint16_t start, target;
            uint32_t rate;
        };
        const auto level = [&](bool right) {
            const int32_t g = synth_pan_gain(pan, right);
            return channel_ramp((start * g) >> 15, (end * g) >> 15, n / 8);
        };
        const auto [left, right] = std::pair{level(false), level(true)};
        list_.setvol(0x06, left[0], 0);
        list_.setvol(0x04, right[0], 0);
        list_.setvol(0x02, left[1], left[2]);
        list_.setvol(0x00, right[1], right[2]);
        list_.setvol(a_aux, static_cast<uint16_t>(synth_dry_amount(mix)), static_cast<uint16_t>(synth_wet_amount(mix)));
        list_.envmixer(a_init | a_aux, phys(v.base + slot::envelope_state));
        v.set_u32(slot::envelope_key, key);
        v.set_u32(slot::flags, flags | slot::steady);
    }

    // Start volume, target and 16.16 rate per 8 samples of an exponential ramp from `from` to
    // `to` over `blocks` blocks, rounded so the target limit catches it at the end.
    static std::array<uint32_t, 3> channel_ramp(int32_t from, int32_t to, uint32_t blocks) {
        if (from == to || blocks == 0) {
            return {static_cast<uint32_t>(to), static_cast<uint32_t>(to), 0x10000};
        }
        const int32_t start = std::max(from, 1);
        const double r = std::pow(static_cast<double>(to) / start, 1.0 / blocks) * 65536.0;
        const uint32_t rate = to > start ? static_cast<uint32_t>(std::min(std::ceil(r), double{0x7FFFFFFF}))
                                         : static_cast<uint32_t>(std::floor(r));
        return {static_cast<uint32_t>(start), static_cast<uint32_t>(to), rate};
    }

    // The wet buses, summed to mono, pass through the delay line; what comes out of it is fed
    // back through the low-pass and added to both dry buses.
    void effect(const rec& fx, uint32_t n) {
        const uint32_t line = fx.u32(effect::line), capacity = fx.u32(effect::capacity);
        const uint32_t write = fx.u32(effect::write_pos);
        const uint32_t read = (write + capacity - fx.u32(effect::delay)) % capacity;
        list_.clearbuff(fx_input, 2 * n);
        list_.setbuff(area, area, 2 * n);
        list_.mixer(0x4000, wet_left, fx_input);
        list_.mixer(0x4000, wet_right, fx_input);
        ring(line, capacity, read, n, fx_delayed, true);
        list_.setbuff(area, area, 2 * n);
        list_.mixer(static_cast<uint16_t>(fx.u32(effect::feedback)), fx_delayed, fx_input);
        list_.loadadpcm(32, phys(fx.base + effect::coefficients));
        list_.setbuff(fx_input, fx_input, 2 * n);
        list_.polef(0, static_cast<uint16_t>(effect_input_gain()), phys(fx.base + effect::filter_state));
        ring(line, capacity, write, n, fx_input, false);
        list_.setbuff(area, area, 2 * n);
        list_.mixer(0x7FFF, fx_delayed, dry_left);
        list_.mixer(0x7FFF, fx_delayed, dry_right);
        fx.set_u32(effect::write_pos, (write + n) % capacity);
    }

    // Moves n samples between data memory and the delay line from `pos` on, in two pieces where
    // the line wraps.
    void ring(uint32_t line, uint32_t capacity, uint32_t pos, uint32_t n, uint32_t dmem, bool load) {
        for (uint32_t done = 0; done < n;) {
            const uint32_t piece = std::min(n - done, capacity - pos);
            if (load) {
                list_.setbuff(dmem + 2 * done, area, 2 * piece);
                list_.loadbuff(phys(line + 2 * pos));
            } else {
                list_.setbuff(area, dmem + 2 * done, 2 * piece);
                list_.savebuff(phys(line + 2 * pos));
            }
            done += piece;
            pos = (pos + piece) % capacity;
        }
    }

    uint8_t* rdram_;
    recomp_context* ctx_;
    const rec& s_;
    list_writer& list_;
};

// Calls every player that is due at output sample `now`, in due order.
void run_players(uint8_t* rdram, recomp_context* ctx, const rec& s, uint64_t now) {
    const uint64_t rate = s.u32(synth::output_rate);
    for (;;) {
        uint32_t pick = 0;
        uint64_t best = 0;
        for (uint32_t i = 0; i < s.u32(synth::player_count); i++) {
            const uint64_t due = s.u64(synth::players + synth::player_stride * i + 8);
            if (due <= now * micro && (pick == 0 || due < best)) {
                pick = synth::players + synth::player_stride * i;
                best = due;
            }
        }
        if (pick == 0) {
            return;
        }
        const uint32_t player = s.u32(pick);
        const uint32_t handler = recomp::load_u32(rdram, player + 8);
        const int32_t next_us = recomp::call<int32_t>(rdram, ctx, recomp::fn_addr{handler}, player);
        if (next_us <= 0) {
            fail(frame_name, "the player at 0x%08X asked for its next call in %d microseconds", player, next_us);
        }
        s.set_u64(pick + 8, best + static_cast<uint64_t>(next_us) * rate);
    }
}

// The first output sample at or after a player's due time, on the block grid.
uint64_t next_split(const rec& s, uint64_t now, uint64_t limit) {
    uint64_t next = limit;
    for (uint32_t i = 0; i < s.u32(synth::player_count); i++) {
        const uint64_t due = s.u64(synth::players + synth::player_stride * i + 8);
        const uint64_t sample = ((due + micro - 1) / micro + granule - 1) & ~uint64_t{granule - 1};
        if (sample > now) {
            next = std::min(next, sample);
        }
    }
    return next;
}

} // namespace

uint32_t synth_frame_command_bound(uint32_t pairs, uint32_t player_calls) {
    const uint32_t blocks = (pairs + block_samples - 1) / block_samples + player_calls;
    return 1 + blocks * block_commands;
}

// The driver's frames: at most 912 pairs, with its player called every 5000 us (at most five
// times in a frame at 44100 samples a second).
static_assert(block_commands == 362);

namespace detail {

void synth_audio_frame_at(uint8_t* rdram, recomp_context* ctx, uint32_t handle_word) {
    const auto [list_addr, count_addr, out, pairs] = recomp::read_args<uint32_t, uint32_t, uint32_t, int32_t>(rdram, ctx);
    const rec s = synthesizer(rdram, frame_name, checked(rdram, frame_name, "synthesizer word", handle_word, 4).u32(0));
    checked(rdram, frame_name, "command count", count_addr, 4);
    list_writer list(rdram, checked(rdram, frame_name, "command list", list_addr, 8).base);
    if (s.u32(synth::player_count) == 0) {
        // Nothing drives the synthesizer yet: an empty list, and no task.
        recomp::store_u32(rdram, count_addr, 0);
        recomp::write_result(ctx, list.end());
        return;
    }
    list.segment();
    uint64_t now = s.u64(synth::now);
    const uint32_t wanted = static_cast<uint32_t>(std::max(pairs, 0));
    const uint64_t end = now + ((wanted + granule - 1) & ~(granule - 1));
    checked(rdram, frame_name, "sample buffer", recomp::rdram_base_vaddr + out, 4 * uint64_t{wanted} + 4);
    frame_builder builder(rdram, ctx, s, list);
    uint32_t out_at = out, left = wanted;
    while (now < end) {
        run_players(rdram, ctx, s, now);
        const uint32_t n = static_cast<uint32_t>(next_split(s, now, std::min(end, now + block_samples)) - now);
        if (list.commands() + block_commands > max_commands) {
            fail(frame_name, "a frame of %u pairs needs more than %u commands", wanted, max_commands);
        }
        checked(rdram, frame_name, "command list", list.end(), 8 * block_commands);
        builder.block(n, out_at, std::min(n, left));
        out_at += 4 * std::min(n, left);
        left -= std::min(n, left);
        now += n;
    }
    s.set_u64(synth::now, now);
    recomp::store_u32(rdram, count_addr, list.commands());
    recomp::write_result(ctx, list.end());
}

} // namespace detail

} // namespace consolelib
