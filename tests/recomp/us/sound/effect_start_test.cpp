// Effect starts: channel choice, the priority test, the channel start and the streamed bank.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "sound_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/seq_channel.hpp"

namespace us_test {
namespace {

// Starts effects through the request handler and checks which channel takes them, what is written
// to its record, and when a request is refused, dropped or delayed. A request word leads by its id
// to a table entry, whose head byte gives parts and priority and whose place byte may name a
// channel; without one, an allocator picks the channel with the least to lose. The EffectStart
// tests build those entries in scratch memory and stub the synthesizer calls. The streamed-bank
// test boots the driver with a ROM, because there the start has to wait for a bank to load.
constexpr uint32_t current = current_request;
constexpr uint32_t tables = 0x80300000;
constexpr uint32_t scripts = 0x80310000;

class EffectStart : public GameTest {
protected:
    // The byte at offset 4 of a channel record is the priority of the sound it plays, which a new
    // sound has to meet or beat.
    void priority(uint32_t c, uint8_t p) { put_u8(channel(c) + 4, p); }
    uint8_t priority(uint32_t c) const { return u8(channel(c) + 4); }
    // Table entry of `id`: head byte, place byte and its scripts word.
    void entry(uint32_t id, uint8_t head, uint8_t place, uint32_t scripts_word) {
        put_u32(us::sound::ram::effect_tables + 4 * (id >> 8), tables + 0x800 * (id >> 8));
        const uint32_t at = tables + 0x800 * (id >> 8) + 8 * (id & 0xFF);
        put_u8(at, head);
        put_u8(at + 1, place);
        put_u32(at + 4, scripts_word);
    }
    // The request word goes into memory first because the handler reads it there; its one argument
    // is the flag that says whether the request modifiers apply.
    uint32_t request(uint32_t word, uint32_t flag = 0) {
        put_u32(current, word);
        return run(fn::handle_effect_request, flag);
    }

    // A refusal prints a message, so the number of calls to this stub counts refusals.
    support::RoutineStub print{fn::print_formatted};
    support::RoutineStub fx_mix{fn::synth_set_fx_mix};
    support::RoutineStub volume{fn::synth_set_volume};
};

// The allocation rules, written out once more to check the routine on random priorities.
uint32_t reference_choice(uint32_t pool, const std::vector<uint8_t>& p, bool id_346) {
    if (pool == 0) {
        return p[17] <= p[16] ? 17 : 16;
    }
    if (pool == 1) {
        uint32_t best = 15;
        // The decrement in the condition makes this run from 14 down to 6. The strict comparison
        // leaves a tie with the higher channel, so equal priorities give 15.
        for (uint32_t c = 15; c-- > 6;) {
            if (p[c] < p[best]) {
                best = c;
            }
        }
        return best;
    }
    uint32_t best = 6;
    // A pair is worth its louder claim: priorities 2 and 9 count as 9, since both sounds would be
    // cut off.
    int best_p = std::max(p[6], p[7]);
    for (uint32_t pair : {8u, 10u, 12u, 14u}) {
        // Id 346 must never be given channels 8 and 9, even when that pair is the lowest.
        if (pair == 8 && id_346) {
            continue;
        }
        if (std::max(p[pair], p[pair + 1]) < best_p) {
            best = pair;
            best_p = std::max(p[pair], p[pair + 1]);
        }
    }
    return best;
}

TEST_F(EffectStart, ChannelAllocationAgreesWithTheRulesOnRandomPriorities) {
    // The fixed seed repeats the same 300 rounds on every run, so a reported pool and round can be
    // reproduced.
    std::mt19937 rng(49);
    for (int round = 0; round < 300; round++) {
        std::vector<uint8_t> p(18);
        for (uint32_t c = 0; c < 18; c++) {
            p[c] = static_cast<uint8_t>(rng() % (round < 150 ? 4 : 32)); // many ties, then few
            priority(c, p[c]);
        }
        const bool id_346 = round % 3 == 0;
        put_u32(current, id_346 ? 346 : 300);
        for (uint32_t pool = 0; pool < 3; pool++) {
            ASSERT_EQ(run(fn::allocate_channel, pool), reference_choice(pool, p, id_346)) << "pool " << pool << " round " << round;
        }
    }
}

TEST_F(EffectStart, PriorityDecidesWhetherAPlayingSoundGivesWay) {
    const struct {
        const char* name;
        uint32_t id;
        uint8_t head, place;
        uint8_t others, flag;
        int started_on;
    } cases[] = {
        {"two parts, every pair at 10, new 10: pair 6/7, ties pass", 300, 0x20 | 10, 0x00, 10, 0, 6},
        {"two parts at 9 against pairs at 10: refused", 300, 0x20 | 9, 0x00, 10, 0, -1},
        {"one part at 5 against a lowest 7: refused", 600, 5, 0x00, 7, 0, -1},
        {"one part at 7 with the modifiers: refused", 600, 7, 0x00, 7, 1, -1},
        {"one part at 7 without them: accepted", 600, 7, 0x00, 7, 0, 15},
        {"a phrase at 7 with the modifiers: a tie is enough", 900, 7, 0x00, 7, 1, 15},
        {"a table channel is taken as it stands", 300, 3, 0x42, 31, 0, 4},
    };
    // The head byte packs the parts minus one above five bits of priority: 0x20 | 10 is two parts
    // at priority 10. A high digit in the place byte names the channel, so 0x42 starts on 4 even
    // against priority 31, while 0x00 leaves the choice to the allocator.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::rezero_rdram();
        for (uint32_t ch = 0; ch < 18; ch++) {
            priority(ch, c.others);
        }
        put_u32(scripts, 0x80320000);
        put_u32(scripts + 4, 0x80320100);
        // Below id 512 the entry points to a list with one script address per part; above that, it
        // holds the script address itself. Both forms lead to 0x80320000 for the first part, which
        // is checked at offset 8.
        entry(c.id, c.head, c.place, c.id < 512 ? scripts : 0x80320000);
        const std::size_t refusals = print.call_count();
        request(c.id, c.flag);
        if (c.started_on < 0) {
            EXPECT_EQ(print.call_count(), refusals + 1);
            EXPECT_EQ(print.calls().back().arg(1), c.id);
            // A refused request must leave every channel empty, so a two-part sound cannot start
            // by half.
            for (uint32_t ch = 0; ch < 18; ch++) {
                EXPECT_EQ(u32(channel(ch)), 0u);
            }
        } else {
            EXPECT_EQ(u32(channel(static_cast<uint32_t>(c.started_on))), c.id);
            EXPECT_EQ(u32(channel(static_cast<uint32_t>(c.started_on)) + 8), 0x80320000u);
        }
    }
}

TEST_F(EffectStart, TwelvePartIdsTakeChannelsZeroToElevenRegardless) {
    for (uint32_t k = 0; k < 12; k++) {
        put_u32(scripts + 4 * k, 0x80320000 + 0x10 * k);
        priority(k, 31);
    }
    // Head 0 would mean one part at priority 0. The id itself brings the twelve parts, and the 31
    // already on each channel does not hold them back.
    entry(348, 0, 0, scripts);
    request(348);
    for (uint32_t k = 0; k < 12; k++) {
        EXPECT_EQ(u32(channel(k)), 348u);
        EXPECT_EQ(u32(channel(k) + 8), 0x80320000 + 0x10 * k);
        EXPECT_EQ(u8(channel(k) + 5), 6u);
    }
    EXPECT_EQ(u32(channel(12)), 0u);
}

TEST_F(EffectStart, AStartWritesEveryFieldAndFadesTheVoiceItReplaces) {
    constexpr uint32_t c = 9;
    // A channel left dirty by the sound before, its voice still sounding.
    for (uint32_t off = 0x10; off < channel_size; off++) {
        put_u8(channel(c) + off, 0x5A);
    }
    // Marks the old voice as sounding, which is what leads to the fade call checked at the end.
    put_u8(channel(c) + 0x0E, 1);
    put_u8(us::ram::effect_fx_send_offset.addr, 12);
    // The three modifiers -3, 4 and 5 each appear twice in the channel, at 0xA2 to 0xA6 and again
    // at 0xA8 to 0xAC. The -3 reads back as 0xFFFD.
    put_u16(us::sound::ram::request_modifiers, static_cast<uint16_t>(-3));
    put_u16(0x800C535E, 4);
    put_u16(0x800C5360, 5);
    put_u16(us::ram::watched_sound.addr, 700);
    put_u16(us::ram::watched_sound_level.addr, 0x40);
    entry(700, 20, 0x91, 0x80320000);
    // The bits above the id are kept in the channel's first word but play no part in the lookup,
    // which finds entry 700. Its place byte 0x91 gives channel 9, and its low digit ends up at
    // offset 0x0C.
    request(0x00330000 | 700, 1);
    const struct {
        uint32_t offset, width, value;
    } fields[] = {{0x00, 4, 0x00330000 | 700}, {0x04, 1, 20}, {0x05, 1, 6}, {0x08, 4, 0x80320000}, {0x0C, 1, 1},
                  {0x0F, 1, 2},        {0x10, 1, 12},  {0x18, 2, 0x8000}, {0x1A, 2, 0x80}, {0x1D, 1, 0},
                  {0x21, 1, 1},        {0x22, 1, 1},   {0x2E, 2, 0},      {0x30, 2, 0},    {0x32, 2, 0},
                  {0x34, 2, 0},        {0x38, 2, 0},   {0x40, 2, 0},      {0x42, 2, 0},    {0x47, 1, 0},
                  {0x58, 2, 0},        {0x5B, 1, 0},   {0x7D, 1, 0},      {0x8A, 2, 0},    {0x92, 1, 0},
                  {0x9A, 2, 0},        {0x9E, 1, 0},   {0xA2, 2, 0xFFFD}, {0xA4, 2, 4},    {0xA6, 2, 5},
                  {0xA8, 2, 0xFFFD},   {0xAA, 2, 4},   {0xAC, 2, 5},      {0xB8, 1, 0},    {0xBA, 1, 0},
                  {0xBB, 1, 0},        {0xBD, 1, 0},   {0xBE, 1, 0},      {0xC6, 2, 0},    {0xCA, 2, 0},
                  {0xD2, 1, 0},        {0xD4, 1, 0},   {0xD6, 1, 0},      {0x25, 1, 0x5A}};
    for (const auto& f : fields) {
        const uint32_t got = f.width == 4 ? u32(channel(c) + f.offset)
                             : f.width == 2 ? u16(channel(c) + f.offset)
                                            : u8(channel(c) + f.offset);
        EXPECT_EQ(got, f.value) << "offset 0x" << std::hex << f.offset;
    }
    // The old voice fades over 5000 us; the new script waits 6 steps; the watch on 700 ends.
    ASSERT_EQ(volume.call_count(), 1u);
    // Voice records are 28 bytes apart and share the channel's number, so channel 9 must fade
    // voice 9.
    EXPECT_EQ(volume.calls()[0].arg(1), us::ram::seq_voices + 28 * c);
    EXPECT_EQ(volume.calls()[0].arg(3), 5000u);
    EXPECT_EQ(fx_mix.calls().at(0).arg(2), 12u);
    EXPECT_EQ(u16(us::ram::watched_sound.addr), 0u);
}

TEST_F(EffectStart, TheStateFlagAndThePhraseRuleFilterRequests) {
    support::RoutineStub on_1_13{fn::is_sound_on_channels_1_13};
    support::RoutineStub chant{fn::set_chant_from_home_flag};
    support::RoutineStub speech{fn::clear_speech_count};
    put_u32(scripts, 0x80320000);
    entry(263, 5, 0x10, scripts);
    entry(271, 5, 0x20, scripts);
    entry(900, 5, 0xE0, 0x80320000);
    put_u8(us::sound::ram::state_flag_13.addr, 1);
    // Id 262 has no entry here. While the flag is set it is played as 263, whose place byte 0x10
    // puts it on channel 1.
    request(262);
    EXPECT_EQ(u32(channel(1)), 263u);
    EXPECT_EQ(u16(us::sound::ram::last_phrase.addr), 0xFFFFu);
    // The entry for 271 is complete and names channel 2, so the empty channel shows that the
    // request itself was dropped.
    request(271);
    EXPECT_EQ(u32(channel(2)), 0u);
    put_u8(us::sound::ram::state_flag_13.addr, 0);
    request(900);
    EXPECT_EQ(u32(channel(14)), 900u);
    EXPECT_EQ(u8(us::sound::ram::speech_flag.addr), 2u);
    // Emptying the channel makes the repeat visible: if 900 were started again, its id would be
    // back here. Scene number 7 lifts the rule, and the same request then plays.
    put_u32(channel(14), 0);
    request(900);
    EXPECT_EQ(u32(channel(14)), 0u) << "the same phrase again is dropped";
    put_u8(us::scene3d::ram::scene_number.addr, 7);
    request(900);
    EXPECT_EQ(u32(channel(14)), 900u);
}

TEST_F(EffectStart, PartsRunningPastChannel17EndTheProgram) {
    support::FatalThrowScope fatal;
    put_u32(scripts, 0x80320000);
    put_u32(scripts + 4, 0x80320000);
    // The head gives 3 + 1 = 4 parts and the place byte channel 15, so the last part would need
    // channel 18, one past the end of the 18 records.
    entry(300, (3 << 5) | 31, 0x01 | (0xF << 4), scripts);
    EXPECT_FATAL(request(300), 1, "start_channels (0x8004E114): 4 parts from channel 15");
    // Id 2307 reads entry 3 of the ambient table, whose entries are 8 bytes long; the place byte
    // 0x30 leads to channel 18.
    put_u32(us::sound::ram::ambient_table + 8 * 3, 0);
    put_u8(us::sound::ram::ambient_table + 8 * 3 + 1, 0x30);
    EXPECT_FATAL(request(2307), 1, "handle_ambient_request (0x8004D588): the ambient entry of id 2307 names channel 18");
}

// Built on SoundTest for its boot, ROM image and bank helpers, which the load needs.
class StreamedBank : public SoundTest {};

TEST_F(StreamedBank, AnEffectOfAnotherBankWaitsForChannel14AndItsLoad) {
    std::vector<std::vector<TestWave>> banks(4);
    banks[0] = {raw_wave(sine(100, 256, 1000))};
    boot(banks);
    // Bank 9 in ROM after the resident ones, its entry 0xFF for id 1000.
    std::vector<uint32_t> offsets;
    const auto file = bank_file({raw_wave(sine(50, 256, 1000))}, offsets);
    rom.put(0x180000, file);
    install_rom();
    put_u32(us::sound::ram::bank_rom_starts + 4 * 9, 0x180000);
    // The end is exclusive, the start plus the file's size, so the pair tells the loader how much
    // to read.
    put_u32(us::sound::ram::bank_rom_ends + 4 * 9, 0x180000 + static_cast<uint32_t>(file.size()));
    put_u32(us::sound::ram::bank_sample_tables + 4 * 9, 0x380000);
    put_u8(us::sound::ram::streamed_bank.addr, 5);
    put_u32(us::sound::ram::effect_tables + 4 * 3, 0x80300000);
    // Id 1000 is page 3, entry 232. A head of 0xFF marks the entry as streamed, and the next byte
    // is then the bank number, 9, and not a place.
    put_u8(0x80300000 + 8 * (1000 & 0xFF), 0xFF);
    put_u8(0x80300000 + 8 * (1000 & 0xFF) + 1, 9);
    put_u32(0x80300000 + 8 * (1000 & 0xFF) + 4, 0x80320000);
    // Channel 14 plays from the stream buffer.
    put_u32(channel(14), 1200);
    // The channel's bank matches the one in the stream buffer. It has to stop before bank 9 is
    // loaded over the samples it is playing.
    put_u8(channel(14) + 0x0C, 5);
    put_u32(current, 1000);
    run(fn::handle_effect_request, 0u);
    EXPECT_EQ(u32(channel(14)), 0u) << "stopped";
    EXPECT_EQ(u8(us::sound::ram::streamed_bank_countdown.addr), 6u);
    EXPECT_EQ(u8(us::sound::ram::speech_flag.addr), 1u);
    put_u8(us::kernel::ram::overlay_dma_busy.addr, 1); // the kernel's loader is reading ROM
    // The countdown goes from 6 to 1 in these five steps. The next would start the load, but with
    // the loader busy it holds at 1 and tries again on each call.
    for (int step = 1; step <= 5; step++) {
        run(fn::start_streamed_bank_effect, 1u);
    }
    EXPECT_EQ(u8(us::sound::ram::streamed_bank_countdown.addr), 1u);
    run(fn::start_streamed_bank_effect, 1u);
    EXPECT_EQ(u8(us::sound::ram::streamed_bank_countdown.addr), 1u) << "retried while the loader is busy";
    EXPECT_EQ(u32(channel(14)), 0u);
    put_u8(us::kernel::ram::overlay_dma_busy.addr, 0);
    run(fn::start_streamed_bank_effect, 1u);
    EXPECT_EQ(u32(channel(14)), 1000u);
    EXPECT_EQ(u8(channel(14) + 0x0C), 9u);
    // The load has put the file in the stream buffer and pointed bank 9 at it; the buffer's owner
    // changes from 5 to 9 with it.
    EXPECT_EQ(u32(us::sound::ram::bank_files + 4 * 9), us::sound::ram::stream_buffer);
    EXPECT_EQ(u8(us::sound::ram::streamed_bank.addr), 9u);
    // The file went through the stand-in: its wavetable's samples now name the ROM.
    EXPECT_EQ(u32(wavetable(9, 0)), 0x380000u);
}

} // namespace
} // namespace us_test
