// The commentary phrase queue: the queueing rules, the audio thread starting phrases one after
// another, cancelling, and the busy answer match code waits on.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "sound_test.hpp"
#include "support/emulated_memory.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/seq_channel.hpp"

namespace us_test {
namespace {

// Eight entries of 4 bytes, each a halfword phrase id followed by a halfword delay in steps of 5
// ms.
constexpr uint32_t ring = us::sound::ram::speech_ring;
constexpr uint32_t read_index = us::sound::ram::speech_read_index.addr;
constexpr uint32_t count = us::sound::ram::speech_count.addr;
constexpr uint32_t speech_flag = us::sound::ram::speech_flag.addr;
constexpr uint32_t marker = us::sound::ram::phrase_delay_marker.addr;
constexpr uint32_t restricted = us::sound::ram::speech_restricted.addr;
constexpr uint32_t busy = us::sound::ram::request_busy.addr;
constexpr uint32_t duck_a_level = us::ram::duck_a_level.addr;
constexpr uint32_t duck_a_step = us::ram::duck_a_step.addr;
constexpr uint32_t current = us::sound::ram::current_sound_request.addr;
constexpr uint32_t scene_mode = us::kernel::ram::match_scene_mode.addr;
constexpr uint32_t lengths = us::sound::ram::phrase_lengths;

using Entry = std::pair<uint32_t, uint32_t>; // id, delay in steps

// Tests write the driver's bytes directly, call its routines and compare the ring through
// queued(), which leaves the queue unchanged.
class SpeechQueue : public GameTest {
protected:
    // The queued phrases from the read index on.
    std::vector<Entry> queued() const {
        std::vector<Entry> out;
        for (uint32_t k = 0; k < u8(count); k++) {
            // The index wraps at eight: with the read index at 6, the fourth phrase (k = 3) lies
            // in slot 1.
            const uint32_t at = ring + 4 * ((u8(read_index) + k) % 8);
            out.emplace_back(u16(at), u16(at + 2));
        }
        return out;
    }
    // Takes the delay in milliseconds, while queued() shows steps, so 500 goes in and 100 comes
    // out. The result is 0 for an id in the phrase range, even if the phrase is then dropped, and
    // 1 for other ids.
    uint32_t queue(uint32_t id, uint32_t delay_ms = 0) { return run(fn::queue_speech, id, delay_ms); }
};

TEST_F(SpeechQueue, QueueingRules) {
    // Each row sets up the driver's bytes, makes its calls in order and lists the whole queue
    // expected afterwards. A blanked phrase shows as id 0 and keeps its slot, so it still counts
    // towards the length.
    const struct {
        const char* name;
        uint32_t commentary_word;  // what channel 14 says
        uint8_t marker, restricted, duck;
        std::vector<std::pair<uint32_t, uint32_t>> calls; // id, delay in ms
        std::vector<Entry> expected;
    } cases[] = {
        {"an opening waits 300 ms whatever was asked", 0, 0, 0, 0, {{770, 0}, {769, 40}}, {{770, 60}, {769, 60}}},
        {"delays are kept in steps of 5 ms", 0, 0, 0, 0, {{1000, 100}, {1001, 4}}, {{1000, 20}, {1001, 0}}},
        {"the marker shortens the next delay to 60 ms", 0, 1, 0, 0, {{1000, 500}, {1001, 500}}, {{1000, 12}, {1001, 100}}},
        {"a repeat among four blanks the older copy", 0, 0, 0, 0,
         {{1000, 0}, {1001, 0}, {1002, 0}, {1003, 0}, {1001, 10}},
         {{1000, 0}, {0, 0}, {1002, 0}, {1003, 0}, {1001, 2}}},
        {"a repeat among three is simply queued", 0, 0, 0, 0,
         {{1000, 0}, {1001, 0}, {1002, 0}, {1001, 0}},
         {{1000, 0}, {1001, 0}, {1002, 0}, {1001, 0}}},
        {"ids from 2048 are never blanked", 0, 0, 0, 0,
         {{2100, 0}, {1001, 0}, {1002, 0}, {1003, 0}, {2100, 0}},
         {{2100, 0}, {1001, 0}, {1002, 0}, {1003, 0}, {2100, 0}}},
        {"the ninth is dropped", 0, 0, 0, 0,
         {{1000, 0}, {1001, 0}, {1002, 0}, {1003, 0}, {1004, 0}, {1005, 0}, {1006, 0}, {1007, 0}, {1008, 0}},
         {{1000, 0}, {1001, 0}, {1002, 0}, {1003, 0}, {1004, 0}, {1005, 0}, {1006, 0}, {1007, 0}}},
        {"1914 never follows 1480", 0, 0, 0, 0, {{1480, 0}, {1914, 0}}, {{1480, 0}}},
        {"1914 follows 1500", 0, 0, 0, 0, {{1500, 0}, {1914, 0}}, {{1500, 0}, {1914, 0}}},
        {"1915 never follows 1655", 0, 0, 0, 0, {{1655, 0}, {1915, 0}}, {{1655, 0}}},
        {"1553 never follows 788", 0, 0, 0, 0, {{788, 0}, {1553, 0}}, {{788, 0}}},
        {"1553 follows 1652", 0, 0, 0, 0, {{1652, 0}, {1553, 0}}, {{1652, 0}, {1553, 0}}},
        {"the sequence byte refuses 1844-1847 once", 0, 0, 1, 0, {{1845, 0}, {1845, 0}}, {{1845, 0}}},
        {"phrase 790 on the commentary channel flushes nothing", 790, 0, 0, 0,
         {{1000, 0}, {1604, 0}}, {{1000, 0}, {1604, 0}}},
        {"phrase 1000 on the commentary channel: 1604 empties the queue first", 1000, 0, 0, 0,
         {{1000, 0}, {1001, 0}, {1604, 0}}, {{1604, 0}}},
        {"phrase 780 on the commentary channel: an opening empties the queue", 780, 0, 0, 0,
         {{1000, 0}, {768, 0}}, {{768, 60}}},
        {"phrase 1857 on the commentary channel flushes nothing", 1857, 0, 0, 0,
         {{1000, 0}, {1605, 0}}, {{1000, 0}, {1605, 0}}},
        {"nothing while duck a is down", 0, 0, 0, 30, {{1000, 0}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the writes below, which it would erase; it also empties the queue
        // left by the previous row.
        support::rezero_rdram();
        put_u32(channel(14), c.commentary_word);
        put_u8(marker, c.marker);
        put_u8(restricted, c.restricted);
        put_u8(duck_a_level, c.duck);
        // Five phrases then occupy slots 6, 7, 0, 1 and 2, so rows that look back at older phrases
        // have to do so across the wrap.
        put_u8(read_index, 6); // the ring wraps
        for (const auto& [id, delay] : c.calls) {
            EXPECT_EQ(queue(id, delay), 0u);
        }
        EXPECT_EQ(queued(), c.expected);
        // The restricted byte is used up by the first refusal, which is why the second 1845 in its
        // row gets into the queue.
        EXPECT_EQ(u8(restricted), c.duck != 0 ? c.restricted : 0u);
        EXPECT_EQ(u8(busy), 0u);
        // The marker moves from 1 to 2 once it has shortened a delay, so of two calls with 500 ms
        // the first is kept as 12 steps and the second as 100.
        if (c.marker == 1) {
            EXPECT_EQ(u8(marker), 2u);
        }
    }
    // Other ids are no phrases.
    put_u8(duck_a_level, 0);
    // 767 and 2304 lie just outside the phrase ids, 768 to 2303. The duck level had to be cleared
    // first, because the last row left it at 30 and phrases are ignored while it is set.
    EXPECT_EQ(queue(767), 1u);
    EXPECT_EQ(queue(2304), 1u);
    EXPECT_EQ(run(fn::request_speech, 770u), 0u);
    EXPECT_EQ(queued().back(), Entry(770, 60));
}

TEST_F(SpeechQueue, PhrasesFollowOneAnotherWithTheirDelaysAndTheBusyAnswerCoversThem) {
    // The effect start takes the phrase and marks the commentator as speaking, as it does.
    std::vector<uint32_t> started;
    // Stands in for the effect start. Setting the flag to 2 is what holds the next phrase back;
    // without it the queue would go on to the next head while this one should still sound.
    support::RoutineStub start{fn::handle_effect_request, [&](uint8_t*, recomp_context* ctx) {
                                   EXPECT_EQ(ctx->r4, 0u);
                                   started.push_back(u32(current));
                                   put_u8(speech_flag, 2);
                               }};
    support::RoutineStub print{fn::print_formatted};
    EXPECT_EQ(run(fn::get_sound_busy_flags), 0u);
    queue(1000, 10);
    queue(1001, 0);
    queue(1002, 0);
    queue(1003, 0);
    queue(1002, 0); // blanks the first 1002
    // Each phrase sounds for 5 steps; then the player frees the commentator.
    std::vector<uint32_t> busy_at;
    std::vector<int> start_steps;
    int free_at = -1;
    for (int step = 0; step < 40; step++) {
        // Read before the queue runs, so entry n shows the state that step n - 1 left behind.
        busy_at.push_back(run(fn::get_sound_busy_flags));
        const std::size_t before = started.size();
        run(fn::run_speech_queue);
        if (started.size() > before) {
            start_steps.push_back(step);
            free_at = step + 5;
        }
        // The flag is cleared after the queue has run, so the next head starts a step later: a
        // start at 2 frees the commentator at 7 and 1001 starts at 8. It ends at 13, the blanked
        // entry takes 14, and 1003 starts at 15.
        if (step == free_at) {
            put_u8(speech_flag, 0);
        }
    }
    // 10 ms is 2 steps; each next head waits for the commentator; the blanked copy takes a step.
    EXPECT_EQ(start_steps, (std::vector<int>{2, 8, 15, 21}));
    EXPECT_EQ(started, (std::vector<uint32_t>{1000, 1001, 1003, 1002}));
    // Five phrases were queued but four lines are printed: the blanked one passes without a start.
    EXPECT_EQ(print.call_count(), 4u);
    EXPECT_EQ(print.calls()[0].arg(0), us::sound::ram::speech_start_format);
    EXPECT_EQ(print.calls()[0].arg(1), 1000u);
    // Busy from the first queueing until the last phrase has ended (at step 26).
    for (int step = 0; step < 40; step++) {
        // The last phrase starts at 21 and is freed at the end of step 26, after that step's
        // reading, so 26 still answers busy and 27 is the first idle one.
        EXPECT_EQ(busy_at[step] != 0, step <= 26) << "step " << step;
    }
    EXPECT_EQ(run(fn::get_sound_busy_flags), 0u);
    EXPECT_EQ(run(fn::get_speech_count, 0u), 0u);
    EXPECT_EQ(run(fn::get_speech_active, 0u), 0u);
    // While a phrase sounds the head's delay does not count down.
    queue(1004, 50);
    put_u8(speech_flag, 2);
    run(fn::run_speech_queue);
    // 50 ms are 10 steps, and all 10 are still there after a run with the flag set.
    EXPECT_EQ(queued(), (std::vector<Entry>{{1004, 10}}));
    EXPECT_EQ(run(fn::get_speech_active, 0u), 2u);
    run(fn::clear_speech_count, 0u);
    EXPECT_EQ(run(fn::get_speech_count, 0u), 0u);
}

TEST_F(SpeechQueue, CancellingEmptiesTheQueueStopsTheCommentaryAndLowersTheMusic) {
    support::RoutineStub stop{fn::stop_channel};
    queue(1000);
    queue(1001);
    put_u8(speech_flag, 2);
    run(fn::cancel_speech);
    EXPECT_EQ(u8(count), 0u);
    EXPECT_EQ(u8(read_index), 0u);
    EXPECT_EQ(u8(speech_flag), 0u);
    // The step is a signed value in a byte: 0xFC would read as 252 without the cast.
    EXPECT_EQ(static_cast<int8_t>(u8(duck_a_step)), -4);
    ASSERT_EQ(stop.call_count(), 1u);
    EXPECT_EQ(stop.calls()[0].arg(0), 14u);
}

TEST_F(SpeechQueue, PhraseLengthsComeFromTheTablePlusOne) {
    put_u16(lengths + 2 * (1000 - 768), 90);
    // The largest halfword shows that the sum is kept to 16 bits: 0xFFFF plus one must come back
    // as 0.
    put_u16(lengths + 2 * (768 - 768), 0xFFFF);
    // Below the first phrase the halfwords before the table are read: id n at 0x80089FC0 + 2n.
    put_u16(0x80089FC0 + 2 * 700, 41);
    put_u16(0x80089FC0, 6);
    // Scene 10 answers 1 whatever the id, and so do ids from 0x900 up in other scenes. The rest
    // give their halfword plus one, so id 0 reads the 6 written above and answers 7.
    const struct {
        uint8_t scene;
        uint32_t id, length;
    } cases[] = {{0, 1000, 91}, {10, 1000, 1}, {0, 0x900, 1}, {0, 0xA05, 1}, {0, 768, 0}, {0, 700, 42}, {0, 0, 7}, {10, 0, 1}};
    for (const auto& c : cases) {
        put_u8(scene_mode, c.scene);
        EXPECT_EQ(run(fn::get_speech_length, c.id), c.length) << c.id << " in scene " << unsigned{c.scene};
    }
}

} // namespace
} // namespace us_test
