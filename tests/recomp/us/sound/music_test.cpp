// Music: piece requests, their load and start, putting aside and restoring, stopping and reset;
// and the console library's overlap-safe copy that the saving uses.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "support/bytecode_encoder.hpp"
#include "cart_test.hpp"
#include "sound_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/seq_channel.hpp"

namespace us_test {
namespace {

constexpr uint32_t buffer = us::sound::ram::music_buffer;
constexpr uint32_t loaded = us::sound::ram::loaded_sequence.addr;

// A piece as it lies unpacked in the music buffer: its three track offsets (big-endian), then
// script bytes that tell the pieces apart.
bytes_t plain_piece(uint32_t id) {
    // Every seventh script byte is the id and the rest count up by sixteens, so the whole image is
    // 6 + 0x180 = 390 bytes and can be rebuilt for comparison from the id alone.
    bytes_t plain;
    for (uint32_t k = 0; k < 3; k++) {
        // Adding the id makes the track addresses differ between pieces: piece 20 has 0x24, 0x64
        // and 0xA4, piece 21 has 0x25, 0x65 and 0xA5. A start address left over from another piece
        // therefore shows up.
        const uint32_t offset = 0x10 + 0x40 * k + id;
        plain.push_back(static_cast<uint8_t>(offset >> 8));
        plain.push_back(static_cast<uint8_t>(offset));
    }
    for (uint32_t i = 0; i < 0x180; i++) {
        plain.push_back(static_cast<uint8_t>(i % 7 == 0 ? id : i / 16));
    }
    return plain;
}

// The pieces lie compressed with the game's byte code in a synthetic ROM; the game's own
// streaming loader unpacks them (recorded on the way).
class Music : public CartTest {
protected:
    Music() {
        // Pieces 20, 21 and 29: three tracks on bank 2, each file at ROM 0x1000 x id.
        for (uint32_t id : {20u, 21u, 29u}) {
            const uint32_t at = 0x1000 * id;
            // Piece 21 is packed in the interleaved form and the others in the single form, so
            // loading both 20 and 21 takes the loader through two encodings.
            const bytes_t file =
                id == 21 ? bytecode_file(at).interleaved(plain_piece(id), 2).bytes() : bytecode_file(at).single(plain_piece(id)).bytes();
            rom.put(at, file);
            file_bytes[id] = static_cast<uint32_t>(file.size());
            // The tables begin at piece 16. Piece 20 is entry 4, which is byte 16 in the two ROM
            // address tables and byte 8 in the table of track count and bank pairs.
            put_u32(us::sound::ram::piece_rom_starts + 4 * (id - 16), at);
            put_u32(us::sound::ram::piece_rom_ends + 4 * (id - 16), at + file_bytes[id]);
            put_u8(us::sound::ram::piece_tracks + 2 * (id - 16), 3);
            put_u8(us::sound::ram::piece_tracks + 2 * (id - 16) + 1, 2);
        }
        install_rom();
        unpack.does([this](uint8_t* rdram, recomp_context* ctx) { streamer(rdram, ctx); });
    }
    void expect_piece_in_buffer(uint32_t id) {
        const bytes_t plain = plain_piece(id);
        EXPECT_EQ(bytes(buffer, static_cast<uint32_t>(plain.size())), plain) << "piece " << id;
    }
    // The request only queues a piece that is not in the buffer; its load and start happen in
    // later runs of start_pending_sequence. A resident piece starts within this call.
    void request(uint32_t id) {
        put_u32(current_request, id);
        run(fn::handle_sequence_request);
    }
    // Steps of the sound step's pending-piece work until the piece started; how many.
    int steps_until_started() {
        // The cleared sequence_to_start is the sign that the piece has started. The limit of 50
        // ends the loop if that never happens, and with nothing pending the result is 0.
        int steps = 0;
        while (u16(us::sound::ram::sequence_to_start.addr) != 0 && steps < 50) {
            run(fn::start_pending_sequence);
            steps++;
        }
        return steps;
    }

    // Compressed sizes by id, kept to check the length that the driver hands to the loader.
    std::map<uint32_t, uint32_t> file_bytes;
    // Must stay declared before unpack. Members are initialised in order of declaration, so this
    // lookup finds the game's loader before the stub takes its place, and the stub can then
    // forward to it.
    recomp_func_t* const streamer = recomp::get_function(static_cast<int32_t>(fn::stream_compressed_file.addr.vram));
    support::RoutineStub unpack{fn::stream_compressed_file};
    support::RoutineStub fx_mix{fn::synth_set_fx_mix};
    support::RoutineStub volume{fn::synth_set_volume};
    support::RoutineStub pitch{fn::synth_set_pitch};
    support::RoutineStub pan{fn::synth_set_pan};
    support::RoutineStub flag13{fn::test_state_flag_13};
};

TEST_F(Music, APieceLoadsAfterFourStepsAndTheResidentOneRestartsAtOnce) {
    request(20);
    // The request alone has started nothing: a channel's first word holds the id it plays, and 0
    // means free.
    EXPECT_EQ(u32(channel(0)), 0u);
    EXPECT_EQ(steps_until_started(), 4);
    ASSERT_EQ(unpack.call_count(), 1u);
    // Piece 20 lies at 0x1000 x 20 = 0x14000.
    EXPECT_EQ(unpack.calls()[0].arg(0), 0x14000u);
    EXPECT_EQ(unpack.calls()[0].arg(1), buffer);
    EXPECT_EQ(unpack.calls()[0].arg(2), file_bytes[20]);
    EXPECT_EQ(u8(loaded), 20u);
    expect_piece_in_buffer(20);
    for (uint32_t k = 0; k < 3; k++) {
        EXPECT_EQ(u32(channel(k)), 20u);
        // The counter reads 19 when the pending step has started the piece, but 20 below, where
        // the request itself restarts it.
        EXPECT_EQ(u8(channel(k) + 5), 19u) << "started 19 steps later";
        EXPECT_EQ(u8(channel(k) + 0x0C), 2u);
        EXPECT_EQ(u8(channel(k) + 4), 30u);
        // The script pointer is the buffer address plus the track offset read from the unpacked
        // piece, for example buffer + 0x64 for track 1.
        EXPECT_EQ(u32(channel(k) + 8), buffer + 0x10 + 0x40 * k + 0x14);
    }
    request(20);
    EXPECT_EQ(u8(channel(0) + 5), 20u);
    EXPECT_EQ(unpack.call_count(), 1u) << "no second load";
    // The loader reading ROM holds the load back a step at a time.
    request(21);
    put_u8(us::kernel::ram::overlay_dma_busy.addr, 1);
    // Ten steps are well over the four a load takes, so only the busy flag can be keeping the
    // piece pending. The rest of the wait has run out by then, which is why a single step is
    // enough once the flag clears.
    for (int i = 0; i < 10; i++) {
        run(fn::start_pending_sequence);
    }
    EXPECT_EQ(u16(us::sound::ram::sequence_to_start.addr), 21u);
    put_u8(us::kernel::ram::overlay_dma_busy.addr, 0);
    EXPECT_EQ(steps_until_started(), 1);
    EXPECT_EQ(u32(channel(0)), 21u);
    expect_piece_in_buffer(21);
    EXPECT_EQ(u32(channel(2) + 8), buffer + 0x10 + 0x40 * 2 + 21);
}

TEST_F(Music, Piece29UnderTheStateFlagOnlyStopsTheMusic) {
    request(20);
    steps_until_started();
    flag13.returns(1);
    request(29);
    EXPECT_EQ(u16(us::sound::ram::sequence_to_start.addr), 0u);
    for (uint32_t k = 0; k < 3; k++) {
        EXPECT_EQ(u32(channel(k)), 0u);
    }
    // Ids without music silence it too and start nothing.
    flag13.returns(0);
    // Piece 29 loaded nothing, so piece 20 is still resident and restarts at once. That gives the
    // request for 100 something to silence.
    request(20);
    request(100);
    EXPECT_EQ(u32(channel(0)), 0u);
}

TEST_F(Music, AResetStopsEffectsAsIfTheyWereMusic) {
    for (uint32_t c = 0; c < 18; c++) {
        // Channels 0 to 2 carry the music piece and 3 to 17 carry effects 603 to 617. The watched
        // sound 606 is the one on channel 6.
        put_u32(channel(c), c < 3 ? 20 : 600 + c);
    }
    put_u8(us::ram::effect_fx_send_offset.addr, 9);
    put_u16(us::ram::fade_a_level.addr, 0x300);
    put_u16(us::ram::watched_sound.addr, 606);
    run(fn::reset_sound_driver);
    for (uint32_t c = 0; c < 18; c++) {
        EXPECT_EQ(u32(channel(c)), 0u) << c;
    }
    EXPECT_EQ(u8(us::ram::effect_fx_send_offset.addr), 0u);
    EXPECT_EQ(u16(us::ram::fade_a_level.addr), 0u);
    EXPECT_EQ(u16(us::ram::watched_sound.addr), 0u);
}

TEST_F(Music, APieceSetAsideComesBackFadingIn) {
    // Nothing, or an effect on channel 0: nothing is saved and the markers stay.
    put_u8(us::sound::ram::channel_backups + 0xD7, 0x33);
    put_u32(channel(0), 600);
    run(fn::save_sequence_channels);
    EXPECT_EQ(u8(us::sound::ram::channel_backups + 0xD7), 0x33u);

    request(20);
    steps_until_started();
    // An effect playing beside the music must be passed over, which its marker 0xFF shows below.
    put_u32(channel(5), 700);
    for (uint32_t k = 0; k < 3; k++) {
        put_u8(channel(k) + 0x0E, 1);
        put_f32(channel(k) + 0xB0, 1.25f);
        put_u16(channel(k) + 0x58, 0x3000);
    }
    run(fn::save_sequence_channels);
    EXPECT_EQ(u8(us::sound::ram::saved_sequence.addr), 20u);
    EXPECT_EQ(u8(us::sound::ram::channel_backups + 216 * 1 + 0xD7), 1u);
    EXPECT_EQ(u8(us::sound::ram::channel_backups + 216 * 5 + 0xD7), 0xFFu);
    // The comparison stops before byte 0xD7, as that byte is the marker and not channel data.
    EXPECT_EQ(bytes(us::sound::ram::channel_backups + 216 * 2, 0xD7), bytes(channel(2), 0xD7));
    // Clears the music channels, so whatever they hold later has come from the backups.
    run(fn::stop_sequences);

    put_u16(us::sound::ram::sequence_to_resume.addr, 20);
    // With a countdown of 2 the first run only counts and the second restores.
    put_u8(us::sound::ram::sequence_resume_countdown.addr, 2);
    put_u16(0x8008B20A, 0x80);
    run(fn::resume_saved_sequence);
    EXPECT_EQ(u32(channel(0)), 0u);
    run(fn::resume_saved_sequence);
    EXPECT_EQ(unpack.call_count(), 1u) << "the piece is still in the buffer";
    for (uint32_t k = 0; k < 3; k++) {
        EXPECT_EQ(u32(channel(k)), 20u);
        EXPECT_EQ(u8(channel(k) + 5), 19u);
        EXPECT_EQ(u8(channel(k) + 6) & 3, 3u);
        EXPECT_EQ(u8(channel(k) + 0x0F), 1u);
    }
    // The last call belongs to channel 2, the last one restored. Voices are 28 bytes apart, so its
    // voice is at 56.
    const auto [synth, voice, ratio] = pitch.calls().back().args<uint32_t, uint32_t, float>();
    EXPECT_EQ(synth, u32(us::os::ram::synth_handle));
    EXPECT_EQ(voice, us::ram::seq_voices + 28 * 2);
    EXPECT_EQ(ratio, 1.25f);
    // The saved pan 0x3000 goes out as its high byte.
    EXPECT_EQ(pan.calls().back().arg(2), 0x30u);
    // At 0x80 a step the level 0x1000 takes 32 steps to reach 0.
    EXPECT_EQ(u16(us::ram::fade_b_level.addr), 0x1000u);
    EXPECT_EQ(u16(us::ram::fade_b_step.addr), static_cast<uint16_t>(-0x80));
    EXPECT_EQ(u16(us::sound::ram::sequence_to_resume.addr), 0u);
}

TEST_F(Music, RePanningFollowsPanModulationAndRampOrTheMonoFlag) {
    const struct {
        uint16_t pan;
        int16_t modulation, ramp;
        uint8_t mono;
        // The pan's high byte, the modulation and the ramp's whole part are added and held to
        // 0..127: 0x40 + 10 + 3 = 77. The ramp is cut toward zero before adding, so -0x2FF counts
        // as -2 and gives 16 - 2 = 14, not 13. Mono gives 64 whatever the rest.
        uint32_t expected;
    } cases[] = {{0x4000, 0, 0, 0, 64},   {0x4000, 10, 0x300, 0, 77}, {0x7F00, 20, 0, 0, 127},
                 {0x0500, -9, 0, 0, 0},   {0x1000, 0, -0x2FF, 0, 14}, {0x7F00, 20, 0, 1, 64}};
    put_u32(us::ram::cur_seq_channel.addr, channel(4));
    for (const auto& c : cases) {
        put_u16(channel(4) + 0x58, c.pan);
        // The + 4 picks the third halfword of each array, the one for pan.
        put_u16(channel(4) + 0xA8 + 4, static_cast<uint16_t>(c.modulation));
        put_u16(channel(4) + 0xC6 + 4, static_cast<uint16_t>(c.ramp));
        put_u8(us::ram::mono_flag.addr, c.mono);
        run(fn::update_channel_pan, 4u);
        EXPECT_EQ(pan.calls().back().arg(2), c.expected);
        EXPECT_EQ(u8(channel(4) + 6) & 1, 1u);
    }
    const std::size_t calls = pan.call_count();
    run(fn::update_channel_pan, 16u);
    EXPECT_EQ(pan.call_count(), calls) << "channels without a voice take no pan";
}

TEST_F(Music, TheLibraryCopyMatchesMemmoveOnOverlappingRanges) {
    constexpr uint32_t base = 0x80300000;
    std::mt19937 rng(5);
    // The cases are separate ranges, overlap downward, overlap upward (where a plain forward copy
    // would repeat the first 16 bytes), odd addresses and counts both ways, a range onto itself,
    // and an empty copy.
    const struct {
        uint32_t from, to, count;
    } cases[] = {{0, 0x100, 64}, {0x10, 0, 200}, {0, 0x10, 200}, {3, 5, 77}, {5, 3, 77}, {7, 7, 9}, {0, 1, 0}};
    for (const auto& c : cases) {
        std::vector<uint8_t> model(0x400);
        for (auto& b : model) {
            b = static_cast<uint8_t>(rng());
        }
        put_bytes(base, std::string_view(reinterpret_cast<const char*>(model.data()), model.size()));
        std::memmove(model.data() + c.to, model.data() + c.from, c.count);
        // The source comes first here, the reverse of memmove's order.
        run(us::sdk::fn::copy_bytes, base + c.from, base + c.to, c.count);
        // Comparing all 0x400 bytes also catches writes outside the target range.
        EXPECT_EQ(bytes(base, 0x400), model) << c.from << " -> " << c.to << " x " << c.count;
    }
    support::FatalThrowScope fatal;
    // The 64 bytes would end at 0xA0000030, beyond the cached segment that ends at 0x9FFFFFFF.
    EXPECT_FATAL(run(us::sdk::fn::copy_bytes, base, 0x9FFFFFF0u, 64u), 1, "copy_bytes");
}

} // namespace
} // namespace us_test
