#pragma once
// The sound driver booted as the game boots it: the resident banks read from a synthetic ROM,
// the synthesizer on its heap, the sample DMA cache on the runtime's cartridge adapter, and every
// command list run by the audio microcode on the usual data image.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "cart_test.hpp"
#include "librecomp/rsp.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/seq_channel.hpp"

namespace us_test {

// The sound driver's sequence channel records and the request word being handled.
constexpr uint32_t channel_size = 0xD8;
constexpr uint32_t channel(uint32_t c) { return us::ram::seq_channels.addr + channel_size * c; }
constexpr uint32_t current_request = us::sound::ram::current_sound_request.addr;

// One wavetable of a synthetic bank file.
struct TestWave {
    bool adpcm = true;
    std::vector<uint8_t> data;  // frames or big-endian 16-bit samples
    std::vector<uint8_t> book;  // ADPCM: 32 bytes per predictor
    struct Loop {
        uint32_t start, end, count;
        std::vector<uint8_t> history; // 32 bytes (ADPCM)
    };
    std::optional<Loop> loop;
};

// A bank file with one bank whose instrument i has one sound on wavetable i; the samples lie at
// the returned offsets of the bank's sample table.
std::vector<uint8_t> bank_file(const std::vector<TestWave>& waves, std::vector<uint32_t>& sample_offsets);

// A sine of `period` samples (not necessarily whole), `n` samples long, peak `amplitude`.
std::vector<int16_t> sine(double period, std::size_t n, double amplitude);
TestWave adpcm_wave(const std::vector<int16_t>& samples);
TestWave raw_wave(const std::vector<int16_t>& samples);

// Level of one channel's interleaved samples.
double rms(const std::vector<int16_t>& interleaved, int channel, std::size_t from, std::size_t to);
// Power of the frequency `cycles_per_sample` in one channel (Goertzel), normalised per sample.
double tone_power(const std::vector<int16_t>& interleaved, int channel, double cycles_per_sample, std::size_t from,
                  std::size_t to);
double db(double ratio);
// The level a channel of a voice holds: volume through the pan law and the dry or wet share, as
// the envelope mixer's gain rounds it.
double channel_gain(int volume, int pan, int mix, int channel, bool wet = false);

class SoundTest : public CartTest {
protected:
    static constexpr uint32_t bank_rom = 0x100000;
    static constexpr uint32_t sample_rom = 0x200000;
    static constexpr uint32_t voices = us::ram::seq_voices; // the driver's 16 voice records of 28 bytes
    static constexpr uint32_t player = us::sound::ram::sound_player;
    static constexpr uint32_t count_word = 0x80300000;
    static constexpr int rate = 44100;

    SoundTest();
    ~SoundTest() override;

    // Puts the bank files (banks 0.., each with its waves) into the ROM and boots the sound
    // system; the driver's own player set-up is replaced by nothing.
    void boot(const std::vector<std::vector<TestWave>>& banks);
    uint32_t synth() const { return u32(us::os::ram::synth_handle); }
    // Wavetable i of bank b, through the four pointers the driver follows.
    uint32_t wavetable(uint32_t bank, uint32_t i) const;
    uint32_t voice(uint32_t i) const { return voices + 28 * i; }

    // The test's player: called with its call number, returns microseconds to its next call.
    void add_player(std::function<uint32_t(int)> step);
    int player_calls() const { return player_calls_; }

    // One frame of `pairs` sample pairs built into command list 0 and run by the audio
    // microcode; the interleaved samples.
    std::vector<int16_t> frame(uint32_t pairs);
    // The two halves of a frame: the synthesis library builds the list (the player runs
    // inside), then the audio microcode runs it (true when it ended normally).
    struct FrameList {
        uint32_t list = 0, end = 0, buffer = 0;
    };
    FrameList build_frame(uint32_t pairs);
    bool run_frame(const FrameList& f);
    // Frames of 736 pairs until at least `pairs` are collected.
    std::vector<int16_t> play(std::size_t pairs);
    // The last frame's command list as words.
    std::vector<std::pair<uint32_t, uint32_t>> last_list() const;
    // Runs the OS task record at `task` with the audio microcode; true when it ended normally.
    bool run_task(uint32_t task);

    support::RoutineStub virt{us_test::fn::osVirtualToPhysical, osVirtualToPhysical_recomp};
    support::RoutineStub ai_frequency{us_test::fn::osAiSetFrequency};
    support::RoutineStub create_queue{us_test::fn::osCreateMesgQueue, osCreateMesgQueue_recomp};
    support::RoutineStub create_thread{us_test::fn::osCreateThread};
    support::RoutineStub start_thread{us_test::fn::osStartThread};
    support::RoutineStub sound_player{us_test::fn::init_sound_player};
    // The test player's handler, at an address of the project's reserved range.
    support::RoutineStub player_step{recomp::fn_addr{0xC0F00000}};
    recomp::RspDataMemory dmem{};

private:
    int player_calls_ = 0;
    uint32_t last_list_ = 0, last_count_ = 0;
};

} // namespace us_test
