// The image's music piece through the driver's own loader and player: the piece is requested,
// its file unpacked into the music buffer and its track started on channel 0; the track's events
// then play as their commands say. The synthesizer's calls are only recorded.
#include <gtest/gtest.h>

#include <vector>

#include "addresses.hpp"
#include "cart_test.hpp"
#include "script_commands_test.hpp"
#include "support/routine_stub.hpp"
#include "synthetic_image/music.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/seq_channel.hpp"

namespace us_test {
namespace {

namespace sram = us::sound::ram;
namespace sm = synthetic_image::music;

// The main segment's data the driver reads (its tables from the effect tables to the pieces'
// track counts, and the image's effect records after them), copied from the image as the boot
// copies it.
constexpr uint32_t driver_data_start = 0x8008A000, driver_data_end = synthetic_image::silent_script + 1;

// What a note event left on the channel.
struct note_event {
    uint8_t note;
    int32_t pitch;
    int16_t loop_volume; // loop A's and loop B's volume offsets together
    bool operator==(const note_event&) const = default;
};

class ImageMusic : public CartTest {
protected:
    static constexpr uint32_t read_pos = 0x08, tick_acc = 0x1A, note = 0x25;
    ImageMusic() {
        synthetic_image::put_sound_data(rom);
        sm::put_music_data(rom);
        install_rom();
        const std::vector<uint8_t> image = rom.build();
        for (uint32_t a = driver_data_start; a < driver_data_end; a++) {
            put_u8(a, image[synthetic_image::in_main(a)]);
        }
        put_u32(us::os::ram::synth_handle, sram::synth_globals);
        put_u32(sram::chant_id.addr, sram::fallback_chant); // as the player's start-up leaves it
        // The four resident banks' control file as the library leaves it loaded: the file's first
        // bank, its instrument 0, that one's first sound and the sound's wavetable, linked.
        constexpr uint32_t file = 0x80310000, wavetable = file + 0x40;
        put_u32(file + 4, file + 0x10);
        put_u32(file + 0x10 + 0x0C, file + 0x20);
        put_u32(file + 0x20 + 0x10, file + 0x30);
        put_u32(file + 0x30 + 8, wavetable);
        for (uint32_t b = 0; b < 4; b++) {
            put_u32(sram::bank_files + 4 * b, file);
        }
    }
    // The piece's request, as the driver's step handles it: loaded and started on channel 0.
    void start_piece(uint32_t id) {
        put_u32(sram::current_sound_request.addr, id);
        run(fn::handle_sequence_request);
        for (int s = 0; s < 10 && u16(sram::sequence_to_start.addr) != 0; s++) {
            run(fn::start_pending_sequence);
        }
        put_u8(channel(0) + 5, 0); // its start delay waited out
    }
    // One player step of channel 0; true when it read an event (a tick came with the delay at 1;
    // a loop may bring the read position back to where it was).
    bool step() {
        const uint32_t ch = channel(0);
        const bool read = u16(ch + tick_acc) + (u16(ch + chf::tempo) >> 8) >= 256 && u8(ch + chf::delay) == 1;
        put_u32(us::ram::cur_seq_channel.addr, ch);
        put_u8(us::ram::cur_seq_channel_index.addr, 0);
        run(fn::step_seq_channel);
        put_u16(us::ram::sound_step_count.addr, static_cast<uint16_t>(u16(us::ram::sound_step_count.addr) + 1));
        return read;
    }
    note_event now() const {
        const uint32_t ch = channel(0);
        return {u8(ch + note), static_cast<int32_t>(u32(ch + chf::pitch)),
                static_cast<int16_t>(static_cast<int16_t>(u16(ch + chf::loop_a_volume)) +
                                     static_cast<int16_t>(u16(ch + chf::loop_b_volume)))};
    }

    support::RoutineStub start_voice{fn::synth_start_voice};
    support::RoutineStub stop_voice{fn::synth_stop_voice};
    support::RoutineStub volume{fn::synth_set_volume};
    support::RoutineStub pitch{fn::synth_set_pitch};
    support::RoutineStub pan{fn::synth_set_pan};
    support::RoutineStub fx_mix{fn::synth_set_fx_mix};
    support::RoutineStub fx_param{fn::synth_set_fx_param};
    support::RoutineStub flag13{fn::test_state_flag_13};
};

TEST_F(ImageMusic, ThePiecePlaysItsCommandsAndRepeatsFromItsMark) {
    start_piece(24);
    const uint32_t ch = channel(0);
    ASSERT_EQ(u32(ch), 24u) << "the track runs on channel 0";
    ASSERT_EQ(u32(ch + read_pos), sram::music_buffer + sm::track_offset);

    // The set-up, read with the first note.
    while (!step()) {
    }
    EXPECT_EQ(u16(ch + chf::tempo), 0x8000u);
    EXPECT_EQ(u16(ch + chf::volume), 100u * 256);
    EXPECT_EQ(u16(ch + chf::pan), 64u * 256);
    EXPECT_EQ(u8(ch + chf::fx_send), 20u);
    EXPECT_EQ(u8(ch + chf::bank), 0u);
    ASSERT_EQ(fx_param.call_count(), 2u);
    EXPECT_EQ(fx_param.calls()[0].arg(2), 3u) << "the echo's delay";
    EXPECT_EQ(fx_param.calls()[1].arg(2), 4u) << "and its feedback";
    // The stinger's start and its ramps of pitch, volume and pan (types 0, 2, 3, 4), the random
    // variant, the chant sung since start-up, the piece's restart mark.
    ASSERT_EQ(u8(sram::stored_count.addr), 4u);
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(u16(sram::stored_requests + 6 * i), sm::stinger);
        EXPECT_EQ(u8(sram::stored_requests + 6 * i + 2), i == 0 ? 0u : i + 1);
    }
    EXPECT_EQ(u8(sram::variant_count.addr), 1u) << "the random trigger always fires at chance 255";
    ASSERT_EQ(u8(sram::secondary_count.addr), 1u);
    EXPECT_EQ(u32(sram::secondary_queue), uint32_t{sram::fallback_chant});
    EXPECT_EQ(u8(ch + chf::restart_mark), 0x80u);

    // Phrase 1, the stinger on channel 9 by now: loop A twice around loop B twice, note 60
    // transposed up 2 and tuned 32/256 down; B's second pass 16/256 lower and 4 louder, A's
    // second pass 16/256 higher and 4 softer, both offsets back to 0 when the loops end; after
    // each note the stinger's fade-out request.
    put_u32(channel(9), sm::stinger);
    std::vector<note_event> phrase1{now()};
    while (phrase1.size() < 4) {
        if (step()) {
            phrase1.push_back(now());
        }
    }
    constexpr int32_t p62 = 62 * 256 - 32;
    EXPECT_EQ(phrase1, (std::vector<note_event>{{60, p62, 0}, {60, p62 - 16, 4}, {60, p62 + 16, -4}, {60, p62, 0}}));
    EXPECT_EQ(u8(sram::secondary_count.addr), 4u);
    EXPECT_EQ(u32(sram::secondary_queue + 4), 0x8000u | sm::stinger);

    // Phrase 2's note: the vibrato set, the three slides running toward 0x60, 80 and 32.
    while (!step()) {
    }
    EXPECT_EQ(now(), (note_event{64, 64 * 256, 0})) << "loops, transpose and fine tune over";
    EXPECT_EQ(u16(ch + chf::vibrato_depth), 0x2000u);
    // The slides' 4 ticks, within the note's 12.
    while (u8(ch + chf::tempo_slide_ticks) != 0 || u8(ch + chf::volume_slide_ticks) != 0 ||
           u8(ch + chf::pan_slide_ticks) != 0) {
        ASSERT_FALSE(step());
    }
    EXPECT_EQ(u16(ch + chf::tempo), 0x6000u);
    EXPECT_EQ(u16(ch + chf::volume), 80u * 256);
    EXPECT_EQ(u16(ch + chf::pan), 32u * 256);
    EXPECT_NE(u16(ch + chf::vibrato_offset), 0u) << "the vibrato moves the pitch";

    // Through the glides, the drum, the rest and the hold, to the repeated section (S-X-Y plays
    // 60 and 64, then S-X plays 60 again), to the stinger's fade.
    std::vector<uint8_t> notes;
    while (u8(sram::stored_count.addr) == 4) {
        if (step()) {
            notes.push_back(u8(ch + note));
        }
    }
    // 60 gliding to 64, 67 gliding up, 60 gliding from 67, the drum (played at 60), the rest (the
    // note left as it was), the tied 60 and its hold, the repeat's 60, 64, 60, and the last event
    // of the pass, a rest.
    EXPECT_EQ(notes, (std::vector<uint8_t>{60, 67, 60, 60, 60, 60, 60, 60, 64, 60, 60}));
    EXPECT_EQ(u8(sram::stored_count.addr), 5u);
    EXPECT_EQ(u16(sram::stored_requests + 6 * 4), sm::stinger);
    EXPECT_EQ(u8(sram::stored_requests + 6 * 4 + 2), 1u) << "a fade";
    EXPECT_EQ(u8(sram::stored_requests + 6 * 4 + 3), 8u) << "over 8 steps";

    // The jump back to the mark: phrase 1's first note again.
    while (!step()) {
    }
    EXPECT_EQ(now(), phrase1[0]);
    EXPECT_EQ(u32(ch), 24u) << "the piece plays on";
}

} // namespace
} // namespace us_test
