/*
 * Takes the game's sample buffers, puts them through an SDL stream that converts the rate, and
 * queues the result on an SDL device. Two measures govern the delay: queue_limit decides when a
 * finished chunk is dropped, and get_frames_remaining tells the game how much is queued beyond a
 * cushion. Both depend on the current video rate, which must not be zero because they divide by
 * it. Samples are discarded until open_device has succeeded.
 */
#include "shell/audio_output.hpp"

#include <cinttypes>
#include <cstdio>

#include "librecomp/env.hpp"
#include "shell/shell_state.hpp"
#include "solstice/video.hpp"

namespace vlm {
namespace {

constexpr int64_t online_cushion = 6;
constexpr int64_t default_cushion = 2;

} // namespace

AudioOutput::AudioOutput(AudioSwitches switches, std::function<uint32_t()> vi_rate)
    : switches_(switches), vi_rate_(std::move(vi_rate)) {}

AudioOutput::~AudioOutput() { close_device(); }

bool AudioOutput::open_device(bool large_buffer) {
    // One hold on SDL's audio (and with it its event queue) per open device, given back when it
    // closes: a hold left behind kept the queue alive after the run, and a quit event pushed
    // while the program ended was still there to end the next game at once.
    if (!audio_held_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "SDL error starting audio: %s\n", SDL_GetError());
            return false;
        }
        audio_held_ = true;
    }
    // A reopen closes the old device first, which also throws away what it still had queued.
    if (device_ != 0) {
        SDL_PauseAudioDevice(device_, 1);
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(output_rate);
    want.format = AUDIO_F32LSB;
    want.channels = 2;
    want.samples = large_buffer ? 1024 : 256;
    want.callback = nullptr;
    SDL_AudioSpec have{};
    // The last argument, 0, allows no deviation from the wanted format: SDL converts internally if
    // the hardware differs, so the byte-rate constants hold for the queue.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // On this failure the hold on SDL's audio remains, and close_device gives it back.
    if (device_ == 0) {
        std::fprintf(stderr, "SDL error opening audio device: %s\n", SDL_GetError());
        return false;
    }
    replace_stream(game_rate_);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutput::close_device() {
    if (device_ != 0) {
        SDL_PauseAudioDevice(device_, 1);
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (stream_ != nullptr) {
        SDL_FreeAudioStream(stream_);
        stream_ = nullptr;
    }
    if (audio_held_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audio_held_ = false;
    }
}

// Whatever the old stream still held is lost with it.
void AudioOutput::replace_stream(uint32_t rate) {
    if (stream_ != nullptr) {
        SDL_FreeAudioStream(stream_);
    }
    stream_ = SDL_NewAudioStream(AUDIO_F32, 2, static_cast<int>(rate), AUDIO_F32, 2, static_cast<int>(output_rate));
}

// The base limit is 10 * 384000 / 100 = 38400 bytes, or 100 ms. A cushion above 2 raises it in
// whole hundredths of a second: online at 60 Hz, b = 6 * 100 - 200 = 400, 400 / 60 truncates to 6,
// and the limit is 16 * 3840 = 61440 bytes, or 160 ms.
uint32_t AudioOutput::queue_limit() const {
    int64_t b = 0;
    if (switches_.cushion ? *switches_.cushion > 2 : session_is_online()) {
        b = switches_.cushion.value_or(online_cushion) * 100 - 200;
    }
    const int64_t vi = vi_rate_();
    return static_cast<uint32_t>(((b / vi) * output_bytes_per_second + 10 * output_bytes_per_second) / 100);
}

void AudioOutput::note_statistics(uint32_t queued) {
    min_queued_ = std::min(min_queued_, queued);
    max_queued_ = std::max(max_queued_, queued);
    chunks_++;
    ran_dry_ += queued == 0;
    const uint32_t now = SDL_GetTicks();
    // The unsigned difference stays right when SDL's millisecond counter wraps.
    if (now - last_report_ >= 2000) {
        std::fprintf(stderr, "[audio] queued min %.1f ms max %.1f ms, %u chunks, %u ran dry, rate %u\n",
                     min_queued_ / double(output_bytes_per_ms), max_queued_ / double(output_bytes_per_ms), chunks_,
                     ran_dry_, game_rate_);
        last_report_ = now;
        min_queued_ = UINT32_MAX;
        max_queued_ = 0;
        chunks_ = 0;
        ran_dry_ = 0;
    }
}

void AudioOutput::queue_samples(const int16_t* values, size_t count) {
    if (device_ == 0 || stream_ == nullptr) {
        return;
    }
    // More than one second of stereo at the game's rate is refused, such as over 64000 values at
    // 32000 Hz.
    if (count > 2 * static_cast<size_t>(game_rate_)) {
        std::fprintf(stderr, "[audio] ignored bogus buffer of %zu samples\n", count);
        return;
    }
    // Only whole stereo pairs exist; SDL refuses a partial frame anyway.
    const size_t pairs_end = count & ~size_t{1};
    // The buffers grow and never shrink, so what lies past the current length is stale and every
    // call below passes its own length.
    if (floats_.size() < pairs_end) {
        floats_.resize(pairs_end);
    }
    // Dividing by 65536 puts full scale at half amplitude: -32768 becomes -0.5.
    for (size_t i = 0; i < pairs_end; i += 2) {
        // Word-swizzled memory holds each stereo pair as right, left.
        floats_[i] = values[i + 1] / 65536.0f;
        floats_[i + 1] = values[i] / 65536.0f;
    }
    SDL_AudioStreamPut(stream_, floats_.data(), static_cast<int>(pairs_end * sizeof(float)));
    const int available = SDL_AudioStreamAvailable(stream_);
    // Having nothing to read yet is normal, as the resampler may hold back input until more
    // arrives.
    if (available <= 0) {
        return;
    }
    if (output_.size() < static_cast<size_t>(available)) {
        output_.resize(static_cast<size_t>(available));
    }
    // The stream is emptied before the limit is tested, so a dropped chunk is really gone and does
    // not come out with the next one.
    const int got = SDL_AudioStreamGet(stream_, output_.data(), available);
    if (got <= 0) {
        return;
    }
    const uint32_t queued = SDL_GetQueuedAudioSize(device_);
    if (switches_.statistics) {
        // Counted before the limit test, so dropped chunks are part of the statistics.
        note_statistics(queued);
    }
    if (queued >= queue_limit()) {
        if (switches_.statistics) {
            std::fprintf(stderr, "[audio] dropped %d bytes (queued %.1f ms)\n", got,
                         queued / double(output_bytes_per_ms));
        }
        return;
    }
    SDL_QueueAudio(device_, output_.data(), static_cast<uint32_t>(got));
}

uint32_t AudioOutput::get_frames_remaining() {
    if (device_ == 0) {
        return 0;
    }
    const uint64_t cushion = switches_.cushion ? static_cast<uint64_t>(*switches_.cushion)
                             : session_is_online() ? online_cushion
                                                   : default_cushion;
    // Eight bytes make one stereo float frame. With 38400 bytes queued, 4800 frames at 48000 Hz
    // are 3200 at 32000 Hz; a cushion of 2 at 60 Hz keeps back 1066, and 2134 are reported. A
    // queue below the cushion reports 0.
    const uint64_t frames = uint64_t{SDL_GetQueuedAudioSize(device_)} / 8 * game_rate_ / output_rate;
    const uint64_t keep = cushion * game_rate_ / vi_rate_();
    return frames > keep ? static_cast<uint32_t>(frames - keep) : 0;
}

void AudioOutput::set_frequency(uint32_t rate) {
    if (recomp::env::audio_debug_now()) {
        std::fprintf(stderr, "[audio] set_frequency %u (was %u)\n", rate, game_rate_);
    }
    // The rate is remembered even with no device open, and open_device builds its stream from it.
    game_rate_ = rate;
    replace_stream(rate);
}

AudioOutput& audio_output() {
    // The switches are read once, at the first call, while the video rate is asked for anew at
    // each use.
    static AudioOutput output(
        AudioSwitches{recomp::env::audio_cushion_switch(), recomp::env::audio_debug_once() || recomp::env::fps_report()},
        [] { return solstice::get_vi_rate(); });
    return output;
}

void queue_samples(int16_t* samples, std::size_t count) { audio_output().queue_samples(samples, count); }
uint32_t get_frames_remaining() { return audio_output().get_frames_remaining(); }
void set_frequency(uint32_t rate) { audio_output().set_frequency(rate); }

} // namespace vlm
