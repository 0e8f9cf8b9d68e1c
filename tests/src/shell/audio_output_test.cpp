#include "shell/audio_output.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "shell/shell_state.hpp"
#include "support/rom_builder.hpp"

namespace {

using vlm::AudioOutput;
using vlm::AudioSwitches;

// SDL's disk driver plays the device into a file in real time, silence included.
class AudioDisk : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ::setenv("SDL_AUDIODRIVER", "disk", 1); }

    void SetUp() override {
        ::setenv("SDL_DISKAUDIOFILE", (dir / "out.raw").c_str(), 1);
        vlm::shell_settings().launch_mode = 0;
    }
    void TearDown() override { vlm::shell_settings().launch_mode = 0; }

    static std::vector<int16_t> test_buffer(size_t pairs) {
        std::vector<int16_t> v(pairs * 2);
        for (size_t i = 0; i < v.size(); i++) {
            // Never zero, so the stream stands out from the driver's silence.
            v[i] = static_cast<int16_t>((i % 2 ? -1 : 1) * static_cast<int>(100 + (i * 37) % 20000));
        }
        return v;
    }
    // The floats the device should receive for a buffer as it lies in emulated memory.
    static std::vector<float> as_floats(const std::vector<int16_t>& v) {
        std::vector<float> f(v.size());
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            f[i] = v[i + 1] / 65536.0f;
            f[i + 1] = v[i] / 65536.0f;
        }
        return f;
    }
    // Lets the driver play what is queued, closes the device and returns the samples it wrote
    // after the leading silence. The queue is empty once the driver's thread has taken the last
    // chunk; it writes that chunk before it looks for the end, and closing waits for the thread.
    std::vector<float> played(AudioOutput& out) {
        for (int i = 0; i < 400 && SDL_GetQueuedAudioSize(out.device()) != 0; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        out.close_device();
        const std::vector<uint8_t> bytes = support::read_file(dir / "out.raw");
        std::vector<float> f(bytes.size() / 4);
        std::memcpy(f.data(), bytes.data(), f.size() * 4);
        size_t first = 0;
        while (first < f.size() && f[first] == 0.0f) {
            first++;
        }
        return {f.begin() + static_cast<ptrdiff_t>(first), f.end()};
    }
    static AudioOutput make(AudioSwitches s = {}, uint32_t vi = 60) {
        return AudioOutput(s, [vi] { return vi; });
    }

    support::TempDir dir;
};

TEST_F(AudioDisk, SamplesAtTheOutputRateArriveUnchanged) {
    AudioOutput out = make();
    ASSERT_TRUE(out.open_device(false)) << SDL_GetError();
    out.set_frequency(48000);
    const std::vector<int16_t> buffer = test_buffer(1600);
    out.queue_samples(buffer.data(), buffer.size());
    const std::vector<float> got = played(out);
    const std::vector<float> want = as_floats(buffer);
    ASSERT_GE(got.size(), want.size());
    EXPECT_EQ(std::vector<float>(got.begin(), got.begin() + static_cast<ptrdiff_t>(want.size())), want);
}

TEST_F(AudioDisk, ConsoleLeftSampleLeavesOnTheLeftChannel) {
    // Emulated memory keeps each big-endian word as a native one: the console's left sample
    // (the word's first halfword) is the word's high half.
    const int16_t left = 1234;
    const int16_t right = -5678;
    const uint32_t word = uint32_t{static_cast<uint16_t>(left)} << 16 | static_cast<uint16_t>(right);
    std::vector<uint32_t> memory(800, word);
    AudioOutput out = make();
    ASSERT_TRUE(out.open_device(false)) << SDL_GetError();
    out.set_frequency(48000);
    out.queue_samples(reinterpret_cast<const int16_t*>(memory.data()), memory.size() * 2);
    const std::vector<float> got = played(out);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0], left / 65536.0f);
    EXPECT_EQ(got[1], right / 65536.0f);
}

TEST_F(AudioDisk, GameRateIsResampledTo48000) {
    AudioOutput out = make();
    ASSERT_TRUE(out.open_device(false)) << SDL_GetError();
    EXPECT_EQ(out.game_rate(), 32000u);
    std::vector<int16_t> buffer = test_buffer(4000);
    out.queue_samples(buffer.data(), buffer.size());

    // SDL's own converter, fed the same floats, is the reference.
    SDL_AudioStream* ref = SDL_NewAudioStream(AUDIO_F32, 2, 32000, AUDIO_F32, 2, 48000);
    std::vector<float> in = as_floats(buffer);
    SDL_AudioStreamPut(ref, in.data(), static_cast<int>(in.size() * 4));
    std::vector<float> want(static_cast<size_t>(SDL_AudioStreamAvailable(ref)) / 4);
    SDL_AudioStreamGet(ref, want.data(), static_cast<int>(want.size() * 4));
    SDL_FreeAudioStream(ref);
    // 4000 frames at 32 kHz are 6000 at 48 kHz, less what the converter holds back.
    EXPECT_GT(want.size(), 2 * 5000u);
    EXPECT_LE(want.size(), 2 * 6000u);

    const std::vector<float> got = played(out);
    ASSERT_GE(got.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        ASSERT_FLOAT_EQ(got[i], want[i]) << "sample " << i;
    }
}

TEST_F(AudioDisk, BogusBufferIsRefusedAtOneMoreThanTwoSeconds) {
    AudioOutput out = make();
    ASSERT_TRUE(out.open_device(false)) << SDL_GetError();
    SDL_PauseAudioDevice(out.device(), 1);
    out.set_frequency(8000);
    std::vector<int16_t> buffer = test_buffer(8001);
    testing::internal::CaptureStderr();
    out.queue_samples(buffer.data(), 16001);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[audio] ignored bogus buffer of 16001 samples"),
              std::string::npos);
    EXPECT_EQ(SDL_GetQueuedAudioSize(out.device()), 0u);
    out.queue_samples(buffer.data(), 16000);
    EXPECT_GT(SDL_GetQueuedAudioSize(out.device()), 0u);
}

TEST_F(AudioDisk, ChunkIsDroppedOnceTheQueueReachesItsLimit) {
    AudioOutput out = make();
    ASSERT_TRUE(out.open_device(false)) << SDL_GetError();
    SDL_PauseAudioDevice(out.device(), 1);
    out.set_frequency(48000);
    std::vector<int16_t> buffer = test_buffer(1000);
    std::vector<uint8_t> filler(38400 - 8);
    SDL_QueueAudio(out.device(), filler.data(), static_cast<uint32_t>(filler.size()));
    out.queue_samples(buffer.data(), buffer.size()); // one frame under the limit: taken
    EXPECT_EQ(SDL_GetQueuedAudioSize(out.device()), filler.size() + 8000);
    out.queue_samples(buffer.data(), buffer.size());
    EXPECT_EQ(SDL_GetQueuedAudioSize(out.device()), filler.size() + 8000);
}

TEST_F(AudioDisk, QueueLimitFollowsCushionAndVideoRate) {
    struct Case {
        std::optional<int64_t> cushion;
        uint32_t mode;
        uint32_t vi;
        uint32_t limit;
    };
    const Case cases[] = {
        {std::nullopt, 0, 60, 38400}, {std::nullopt, 1, 60, 38400}, {std::nullopt, 2, 60, 61440},
        {std::nullopt, 5, 50, 69120}, {2, 3, 60, 38400},             {3, 0, 60, 42240},
        {6, 0, 60, 61440},            {-4, 0, 60, 38400},
    };
    for (const Case& c : cases) {
        vlm::shell_settings().launch_mode = c.mode;
        AudioOutput out = make({c.cushion, false}, c.vi);
        EXPECT_EQ(out.queue_limit(), c.limit) << c.cushion.value_or(-99) << " mode " << c.mode << " vi " << c.vi;
    }
}

TEST_F(AudioDisk, FramesRemainingLessTheCushion) {
    struct Case {
        std::optional<int64_t> cushion;
        uint32_t mode;
        uint32_t rate;
        uint32_t queued;
        uint32_t frames;
    };
    const Case cases[] = {
        {std::nullopt, 0, 48000, 32000, 4000 - 1600},
        {std::nullopt, 0, 48000, 9600, 0},
        {std::nullopt, 0, 32000, 32000, 2666 - 1066},
        {std::nullopt, 2, 32000, 32000, 0}, // online cushion 6: 3200 frames held back
        {std::nullopt, 2, 48000, 64000, 8000 - 4800},
        {1, 0, 32000, 32000, 2666 - 533}, // a cushion of 2 or less still counts here
        {0, 2, 48000, 32000, 4000},
    };
    for (const Case& c : cases) {
        vlm::shell_settings().launch_mode = c.mode;
        AudioOutput out = make({c.cushion, false}, 60);
        ASSERT_TRUE(out.open_device(false)) << SDL_GetError();
        SDL_PauseAudioDevice(out.device(), 1);
        out.set_frequency(c.rate);
        std::vector<uint8_t> bytes(c.queued);
        SDL_QueueAudio(out.device(), bytes.data(), c.queued);
        EXPECT_EQ(out.get_frames_remaining(), c.frames) << c.rate << " " << c.queued << " mode " << c.mode;
        out.close_device();
    }
}

TEST_F(AudioDisk, WithoutDeviceNothingIsQueued) {
    AudioOutput out = make();
    std::vector<int16_t> buffer = test_buffer(10);
    out.queue_samples(buffer.data(), buffer.size());
    EXPECT_EQ(out.get_frames_remaining(), 0u);
}

} // namespace
