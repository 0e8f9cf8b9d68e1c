// The audio manager and the audio thread: frame sizing, the audio task, and the thread's
// retrace loop against a test scheduler that runs each task with the audio microcode.
#include <gtest/gtest.h>

#include <numeric>

#include "hooks/hooks.hpp"
#include "librecomp/game_hooks.hpp"
#include "librecomp/rsp_task.hpp"
#include "solstice/messages.hpp"
#include "sound_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/sound.hpp"

namespace us_test {
namespace {

constexpr uint32_t infos = us::sound::ram::audio_infos;
constexpr uint32_t lists = us::sound::ram::command_lists;
constexpr uint32_t frame_queue = us::sound::ram::frame_queue;
constexpr uint32_t reply_queue = us::sound::ram::reply_queue;
constexpr uint32_t scheduler_queue = us::kernel::ram::scheduler + 600; // the kernel scheduler's command queue
constexpr uint32_t messages = 0x80300400;

class AudioManager : public SoundTest {
protected:
    void SetUp() override {
        put_u32(us::kernel::ram::scheduler_command_queue.addr, scheduler_queue);
        boot({{raw_wave(sine(100, 44100, 10000))}});
        put_u16(0x80300200, 10);
        put_u16(0x80300202, 0);
        put_u8(0x80300204, 0);
        run(fn::synth_alloc_voice, synth(), voice(0), 0x80300200u);
    }
    // A player that starts a tone at its first call.
    void sounding_player() {
        add_player([this](int call) {
            if (call == 0) {
                run(fn::synth_start_voice_params, synth(), voice(0), wavetable(0, 0), 1.0f, 0x7FFF, 64, 0, 0u);
            }
            return 5000u;
        });
    }
    uint32_t info(uint32_t i) const { return u32(infos + 4 * i); }

    support::RoutineStub ai_length{us_test::fn::osAiGetLength};
    support::RoutineStub ai_next{us_test::fn::osAiSetNextBuffer};
    support::RoutineStub send{us_test::fn::osSendMesg};
};

TEST_F(AudioManager, FrameSizesFollowTheRateTheInterfaceTook) {
    const struct {
        uint32_t rate, frame, min, max;
    } cases[] = {{44100, 736, 720, 912}, {32000, 544, 528, 720}, {22050, 368, 352, 544}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        const uint32_t taken = c.rate;
        ai_frequency.does([taken](uint8_t*, recomp_context* ctx) { ctx->r2 = taken; });
        rezero();
        SetUp();
        EXPECT_EQ(u32(us::sound::ram::frame_size.addr), c.frame);
        EXPECT_EQ(u32(us::sound::ram::min_frame_size.addr), c.min);
        EXPECT_EQ(u32(us::sound::ram::max_frame_size.addr), c.max);
        // The synthesizer runs at the rate the interface took.
        EXPECT_EQ(ai_frequency.calls().back().arg(0), 44100u);
    }
}

TEST_F(AudioManager, EachFrameAsksForWhatKeepsTheInterfaceFed) {
    sounding_player();
    const struct {
        uint32_t pending_pairs, asked;
    } cases[] = {{0, 912}, {100, 800}, {736, 176}, {900, 720}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pending_pairs);
        ai_length.returns(4 * c.pending_pairs);
        const uint32_t at = info(0);
        EXPECT_EQ(run(fn::handle_audio_frame, at, 0u), 1u);
        const uint32_t asked = static_cast<uint16_t>(u16(at + 4));
        EXPECT_EQ(asked, std::max(c.asked, 720u));
    }
}

TEST_F(AudioManager, TheTaskNamesTheListTheMicrocodeAndTheReply) {
    sounding_player();
    const uint32_t at = info(1);
    const uint32_t list = u32(lists + 4 * (u32(us::sound::ram::command_list_index.addr) & 1));
    ASSERT_EQ(run(fn::handle_audio_frame, at, 0u), 1u);
    const struct {
        uint32_t offset, value;
    } fields[] = {{0x08, 0},
                  {0x10, 2},
                  {0x18, 2},
                  {0x1C, 0},
                  {0x20, us::kernel::ram::boot_microcode_text},
                  {0x24, 208},
                  {0x28, 0x8006B770},
                  {0x30, 0x8009D110},
                  {0x34, 2048},
                  {0x48, list},
                  {0x50, 0},
                  {0x54, 0},
                  {0x58, reply_queue},
                  {0x5C, at + 0x60},
                  {0x60, 0x00020000},
                  {0x64, at}};
    for (const auto& f : fields) {
        EXPECT_EQ(u32(at + f.offset), f.value) << "offset 0x" << std::hex << f.offset;
    }
    EXPECT_EQ(u32(at + 0x4C) % 8, 0u);
    EXPECT_GT(u32(at + 0x4C), 8u);
    ASSERT_EQ(send.call_count(), 1u);
    EXPECT_EQ(send.calls()[0].arg(0), scheduler_queue);
    EXPECT_EQ(send.calls()[0].arg(1), at + 8);
    EXPECT_EQ(send.calls()[0].arg(2), 1u);
    EXPECT_TRUE(run_task(at + 0x18));
    // The next frame uses the other list.
    EXPECT_EQ(run(fn::handle_audio_frame, info(2), at), 1u);
    EXPECT_EQ(u32(info(2) + 0x48), u32(lists + 4 * ((u32(us::sound::ram::command_list_index.addr) + 1) & 1)));
    EXPECT_NE(u32(info(2) + 0x48), list);
}

TEST_F(AudioManager, NothingIsQueuedAtTheFirstRetraceAndAnEmptyListSendsNoTask) {
    // No player yet: the synthesizer has nothing to build.
    EXPECT_EQ(run(fn::handle_audio_frame, info(0), 0u), 0u);
    EXPECT_EQ(send.call_count(), 0u);
    EXPECT_EQ(ai_next.call_count(), 0u);
    // With the last completed frame named, its samples go to the interface.
    put_u16(info(2) + 4, 736);
    run(fn::handle_audio_frame, info(0), info(2));
    ASSERT_EQ(ai_next.call_count(), 1u);
    EXPECT_EQ(ai_next.calls()[0].arg(0), u32(info(2)));
    EXPECT_EQ(ai_next.calls()[0].arg(1), 4u * 736);
}

// The audio thread's order of events: its step hooks' codes, and 9 for each task sent.
std::vector<uint32_t> g_thread_events;
void record_step_hook(uint8_t*, recomp_context* ctx) { g_thread_events.push_back(static_cast<uint32_t>(ctx->r4)); }

// The test scheduler: retraces posted ahead, each audio task run when the thread sends it and
// its completion replied at once, so the thread runs to its end on the test's own thread.
TEST_F(AudioManager, TheThreadSendsATaskPerRetraceAndQueuesItsSamplesOneRetraceLater) {
    sounding_player();
    support::RoutineStub client{us_test::fn::add_scheduler_client};
    support::RoutineStub close{us_test::fn::synth_close};
    std::vector<uint32_t> tasks;
    send.does([&](uint8_t* rdram, recomp_context* ctx) {
        const uint32_t queue = static_cast<uint32_t>(ctx->r4), task = static_cast<uint32_t>(ctx->r5);
        if (queue != scheduler_queue) {
            osSendMesg_recomp(rdram, ctx);
            return;
        }
        tasks.push_back(task);
        g_thread_events.push_back(9);
        EXPECT_TRUE(run_task(task + 0x10));
        solstice::osSendMesg(rdram, u32(task + 0x50), u32(task + 0x54), 1);
        ctx->r2 = 0;
    });
    const uint16_t types[] = {1, 1, 4, 2, 1, 1, 32, 1};
    for (uint32_t i = 0; i < std::size(types); i++) {
        put_u16(messages + 16 * i, types[i]);
        solstice::osSendMesg(rdram, frame_queue, messages + 16 * i, 1);
    }
    const uint32_t count = u32(us::sound::ram::audio_frame_count.addr);
    g_thread_events.clear();
    recomp::set_game_hook(recomp::GameHook::audio_step, record_step_hook);
    run(fn::run_audio_thread, 0u);
    recomp::set_game_hook(recomp::GameHook::audio_step, nullptr);
    // The shell orders whole steps: the thread's start, then each retrace's step (its task
    // included) between a begin and an end; other messages take no step.
    EXPECT_EQ(g_thread_events, (std::vector<uint32_t>{0, 1, 9, 2, 1, 9, 2, 1, 9, 2, 1, 9, 2}));

    ASSERT_EQ(client.call_count(), 1u);
    EXPECT_EQ(client.calls()[0].arg(0), us::kernel::ram::scheduler);
    EXPECT_EQ(client.calls()[0].arg(2), frame_queue);
    // Four retraces before the quit message, one task each; the one after it is never read.
    ASSERT_EQ(tasks.size(), 4u);
    EXPECT_EQ(close.call_count(), 1u);
    // Retrace n queues the samples of the task built at retrace n - 1, from the rotating records.
    ASSERT_EQ(ai_next.call_count(), 3u);
    for (uint32_t n = 0; n < 3; n++) {
        const uint32_t done = tasks[n] - 8;
        EXPECT_EQ(ai_next.calls()[n].arg(0), u32(done));
        EXPECT_EQ(ai_next.calls()[n].arg(1), 4u * static_cast<uint16_t>(u16(done + 4)));
    }
    for (uint32_t n = 0; n < 4; n++) {
        EXPECT_EQ(tasks[n] - 8, info((count + n) % 3)) << "retrace " << n;
    }
    // The samples of the second frame carry the tone.
    const uint32_t buffer = u32(tasks[1] - 8);
    int peak = 0;
    for (uint32_t i = 0; i < 2 * 736; i++) {
        peak = std::max(peak, std::abs(static_cast<int16_t>(u16(buffer + 2 * i))));
    }
    EXPECT_GT(peak, 3000);
}

TEST_F(AudioManager, ResidentBankTablesThatOverrunTheirAreaEndTheBoot) {
    support::FatalThrowScope fatal;
    rezero();
    put_u32(us::sound::ram::bank_rom_starts, 0x100000);
    put_u32(us::sound::ram::bank_rom_ends, 0x100000 + 0x40000);
    install_rom();
    EXPECT_FATAL(run(fn::init_sound_system), 1, "init_sound_system (0x8004B910): bank 0 runs from ROM 0x00100000");
}

} // namespace
} // namespace us_test

namespace us_test {
namespace {

// The audio interface's fill as two hosts might report it, frame by frame.
std::vector<uint32_t> host_fill(uint32_t seed) {
    std::vector<uint32_t> pending;
    uint32_t x = seed;
    for (int i = 0; i < 40; i++) {
        x = x * 1103515245u + 12345u;
        pending.push_back(4 * ((x >> 8) % 900));
    }
    return pending;
}

void online_sizing(uint8_t* rdram, recomp_context* ctx) {
    (void)rdram;
    ctx->r2 = vlm::deterministic_audio_pairs(static_cast<uint32_t>(ctx->r5), 44100, 60);
}

class OnlineAudio : public AudioManager {
protected:
    // The player's calls in each of 40 frames under a host fill.
    std::vector<int> steps_per_frame(const std::vector<uint32_t>& pending) {
        rezero();
        SetUp();
        sounding_player();
        std::vector<int> steps;
        uint32_t last = 0;
        for (std::size_t i = 0; i < pending.size(); i++) {
            ai_length.returns(pending[i]);
            const int before = player_calls();
            const uint32_t at = info(u32(us::sound::ram::audio_frame_count.addr) % 3);
            run(fn::handle_audio_frame, at, last);
            last = at;
            steps.push_back(player_calls() - before);
        }
        return steps;
    }
};

TEST_F(OnlineAudio, PeersWithDifferentHostFillsStepTheDriverAlikeInEveryFrame) {
    const auto first = host_fill(1), second = host_fill(2);
    // Offline the host's fill decides: the two runs part ways.
    EXPECT_NE(steps_per_frame(first), steps_per_frame(second));
    recomp::set_game_hook(recomp::GameHook::audio_frame_pairs, online_sizing);
    const auto a = steps_per_frame(first), b = steps_per_frame(second);
    recomp::set_game_hook(recomp::GameHook::audio_frame_pairs, nullptr);
    EXPECT_EQ(a, b);
    // Forty fields hold forty fields' samples (735 pairs each), a step every 220.5 of them.
    EXPECT_NEAR(std::accumulate(a.begin(), a.end(), 0), 1 + 40 * 735 / 220.5, 1.5);
}

TEST(DeterministicAudioPairs, FramesTakeWholeStepsOfTheirFieldsShare) {
    const struct {
        uint32_t rate, fields;
    } cases[] = {{44100, 60}, {44100, 50}, {32000, 60}, {22050, 60}};
    for (const auto& c : cases) {
        uint64_t total = 0;
        for (uint32_t f = 0; f < c.fields; f++) {
            const uint32_t pairs = vlm::deterministic_audio_pairs(f, c.rate, c.fields);
            EXPECT_EQ(pairs % 16, 0u);
            EXPECT_LE(pairs, c.rate / c.fields + 16);
            total += pairs;
        }
        // A second's fields build a second's samples, to the 16-pair step.
        EXPECT_EQ(total, c.rate / 16 * 16) << c.rate << " at " << c.fields;
    }
}

} // namespace
} // namespace us_test
