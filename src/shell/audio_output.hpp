#pragma once
// The game's audio: 16-bit stereo buffers at the game's rate, resampled to 48000 Hz float and
// queued to an SDL output device. The queue is kept short so sound never lags the picture.
#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vlm {

constexpr uint32_t output_rate = 48000;
constexpr uint32_t output_bytes_per_second = output_rate * 2 * 4;
constexpr uint32_t output_bytes_per_ms = output_bytes_per_second / 1000;
constexpr uint32_t initial_game_rate = 32000;

struct AudioSwitches {
    std::optional<int64_t> cushion; // VLM_AUDIO_CUSHION
    bool statistics = false;        // VLM_AUDIO_DEBUG or VLM_FPS
};

class AudioOutput {
public:
    AudioOutput(AudioSwitches switches, std::function<uint32_t()> vi_rate);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Before each run of the runtime, on the main thread. A failure is reported and tolerated:
    // the game then runs silent.
    bool open_device(bool large_buffer);
    void close_device();
    SDL_AudioDeviceID device() const { return device_; }

    // The audio callbacks, on game threads. values lie as in emulated memory: the two halfwords
    // of each word swapped.
    void queue_samples(const int16_t* values, size_t count);
    uint32_t get_frames_remaining();
    void set_frequency(uint32_t rate);

    uint32_t game_rate() const { return game_rate_; }
    // Queued bytes at or above which a chunk is dropped.
    uint32_t queue_limit() const;

private:
    void replace_stream(uint32_t rate);
    void note_statistics(uint32_t queued);

    AudioSwitches switches_;
    std::function<uint32_t()> vi_rate_;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioStream* stream_ = nullptr;
    bool audio_held_ = false;
    uint32_t game_rate_ = initial_game_rate;
    std::vector<float> floats_;
    std::vector<uint8_t> output_;

    uint32_t min_queued_ = UINT32_MAX;
    uint32_t max_queued_ = 0;
    uint32_t chunks_ = 0;
    uint32_t ran_dry_ = 0;
    uint32_t last_report_ = 0;
};

// The program's output and the audio callback set's three members.
AudioOutput& audio_output();
void queue_samples(int16_t* samples, std::size_t count);
uint32_t get_frames_remaining();
void set_frequency(uint32_t rate);

} // namespace vlm
