// Sound requests: the queueing rules, and the routing that empties the queues on the audio thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_test.hpp"
#include "addresses.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/sound.hpp"

namespace us_test {
namespace {

// A request word holds the sound id in its low 16 bits, the pan in bits 16 to 22 and the scale in
// the top byte.
constexpr uint32_t queue_words = us::sound::ram::request_queue;
constexpr uint32_t count = us::sound::ram::request_count.addr;
constexpr uint32_t busy = us::sound::ram::request_busy.addr;
constexpr uint32_t current = us::sound::ram::current_sound_request.addr;
constexpr uint32_t speech_flag = us::sound::ram::speech_flag.addr;
constexpr uint32_t chant = us::sound::ram::chant_id.addr;
constexpr uint32_t started_2306 = us::sound::ram::started_2306.addr;
constexpr uint32_t channel9 = us::sound::ram::channel9_word.addr;
constexpr uint32_t secondary = us::sound::ram::secondary_queue;
constexpr uint32_t secondary_count = us::sound::ram::secondary_count.addr;
constexpr uint32_t modulations = us::sound::ram::modulation_count.addr;
constexpr uint32_t control_table = us::sound::ram::control_handlers;

class SoundRequests : public GameTest {
protected:
    // Reads as many words as the count byte says, so a dropped request shows as a missing entry.
    std::vector<uint32_t> queued() const {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < u8(count); i++) {
            out.push_back(u32(queue_words + 4 * i));
        }
        return out;
    }
};

// One request to make. second is the pan or the scale, and is left unused for the two routines
// that take an id alone.
struct Call {
    recomp::fn_addr routine;
    uint32_t id, second;
};

// Pan and scale are cut to a byte first: 0x17F becomes pan 0x7F, and 0x190 becomes 0x90 in the top
// byte. For chants the word on channel 9 decides: 0x12C is 300, a plain effect, and 0x300 is 768,
// a phrase.
TEST_F(SoundRequests, QueueingRules) {
    const auto plain = [](uint32_t id) { return Call{fn::request_sound, id, 0}; };
    const struct {
        const char* name;
        uint32_t channel9_word;
        std::vector<Call> calls;
        std::vector<uint32_t> words;
        uint32_t chant_after, speech_after;
    } cases[] = {
        {"id 0 is never queued", 0, {plain(0)}, {}, 2314, 0},
        {"the ninth request is dropped", 0,
         {plain(300), plain(301), plain(302), plain(303), plain(304), plain(305), plain(306), plain(307), plain(308)},
         {300, 301, 302, 303, 304, 305, 306, 307}, 2314, 0},
        {"a second request for a queued id is dropped, pan and all", 0,
         {{fn::request_sound_panned, 300, 40}, plain(300)}, {0x00280000 | 300}, 2314, 0},
        {"pans outside 1..127 and scale 0 are not stored", 0,
         {{fn::request_sound_panned, 301, 0}, {fn::request_sound_panned, 302, 200}, {fn::request_sound_scaled, 303, 0},
          {fn::request_sound_scaled, 304, 0x190}, {fn::request_sound_panned, 305, 0x17F}},
         {301, 302, 303, 0x90000000u | 304, 0x007F0000 | 305}, 2314, 0},
        {"a fade-out and a plain request for one sound are different ids", 0, {plain(0x8000 | 300), plain(300)},
         {0x8000 | 300, 300}, 2314, 0},
        {"ids take the low 16 bits of the argument", 0, {plain(0x10000 | 300), {fn::request_sound_b, 0x20000 | 301, 0}},
         {300, 301}, 2314, 0},
        {"a chant waits while channel 9 plays a plain effect", 0x12C, {plain(2310)}, {}, 2314, 0},
        {"a chant is taken while channel 9 plays a phrase", 0x300, {plain(2310)}, {2310}, 2310, 0},
        {"a phrase sets the speech flag at once", 0, {plain(800)}, {800}, 2314, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::rezero_rdram();
        // The chant and the busy byte get known non-zero values, so that a request which leaves
        // them alone can be told from one that writes them.
        put_u32(chant, 2314);
        put_u32(channel9, c.channel9_word);
        put_u8(busy, 7);
        for (const Call& call : c.calls) {
            if (call.routine == fn::request_sound || call.routine == fn::request_sound_b) {
                run(call.routine, call.id);
            } else {
                run(call.routine, call.id, call.second);
            }
        }
        EXPECT_EQ(queued(), c.words);
        EXPECT_EQ(u32(chant), c.chant_after);
        EXPECT_EQ(u8(speech_flag), c.speech_after);
        // The busy byte is written only by a request that gets past id 0.
        EXPECT_EQ(u8(busy), c.calls.size() == 1 && c.calls[0].id == 0 ? 7u : 0u);
    }
}

// The queues are filled by hand and the handlers recorded, so the tests see which handler a word
// reaches and what the current request holds at that moment.
class SoundDispatch : public SoundRequests {
protected:
    SoundDispatch() {
        // The table has one 4-byte pointer per control id. Entries 5 and 2 are filled here, which
        // are the control ids that the routing tests queue.
        put_u32(control_table + 4 * 5, control.routine().vram);
        put_u32(control_table + 4 * 2, control.routine().vram);
    }
    void log_as(support::RoutineStub& stub, const std::string& name) {
        // The word is read from memory at the time of the call, because that is where the
        // dispatcher leaves the request for its handler.
        stub.does([this, name](uint8_t*, recomp_context*) { log.push_back(name + " " + std::to_string(u32(current))); });
    }
    // Goes past the queueing rules, so a queue can hold the repeated 2306 that request_sound would
    // drop.
    void queue_words_(uint32_t at, uint32_t count_at, const std::vector<uint32_t>& words) {
        for (uint32_t i = 0; i < words.size(); i++) {
            put_u32(at + 4 * i, words[i]);
        }
        put_u8(count_at, static_cast<uint8_t>(words.size()));
    }

    std::vector<std::string> log;
    // Reached through a pointer in the control table and not by name, so it gets a bare address.
    support::RoutineStub control{recomp::fn_addr{0xC0F00100}};
    support::RoutineStub sequence{fn::handle_sequence_request};
    support::RoutineStub fade{fn::handle_high_bit_sound_request};
    support::RoutineStub effect{fn::handle_effect_request};
    support::RoutineStub speech{fn::run_speech_queue};
    support::RoutineStub modulation{fn::apply_channel_modulation};
    support::RoutineStub print{fn::print_formatted};
};

TEST_F(SoundDispatch, WordsAreRoutedByIdInQueueOrder) {
    log_as(control, "control");
    log_as(sequence, "sequence");
    log_as(fade, "fade");
    log_as(effect, "effect");
    speech.does([this](uint8_t*, recomp_context*) { log.push_back("speech"); });
    modulation.does([this](uint8_t*, recomp_context* ctx) { log.push_back("modulation " + std::to_string(ctx->r4)); });
    put_u8(modulations, 2);
    // Eight words give seven handler calls. The fifth word, 2306 again, is still routed; the
    // sixth, right behind it, is skipped; the seventh has the same id with a pan and goes through.
    // 0x8000 | 300 is logged as 33068 and 0x00400000 | 2306 as 4196610.
    queue_words_(queue_words, count, {2306, 5, 100, 0x8000 | 300, 2306, 2306, 0x00400000 | 2306, 300});
    run(fn::dispatch_sound_requests);
    // The speech queue and then the modulation entries, by index, come after the last word has
    // been routed.
    EXPECT_EQ(log, (std::vector<std::string>{"effect 2306", "control 5", "sequence 100", "fade 33068", "effect 2306",
                                             "effect 4196610", "effect 300", "speech", "modulation 0",
                                             "modulation 1"}));
    EXPECT_EQ(u8(count), 0u);
    EXPECT_EQ(u8(modulations), 0u);
    EXPECT_EQ(u8(started_2306), 1u);
    // A line per word and the closing line.
    ASSERT_EQ(print.call_count(), 9u);
    EXPECT_EQ(print.calls()[0].arg(0), us::sound::ram::dispatch_format);
    EXPECT_EQ(print.calls()[0].arg(1), 2306u);
    EXPECT_EQ(print.calls()[8].arg(0), us::sound::ram::dispatch_done_format);
    // Effects from the queue are handled with 0 as first argument, where run_variant_requests
    // passes 1.
    for (const auto& call : effect.calls()) {
        EXPECT_EQ(call.arg(0), 0u);
    }
}

TEST_F(SoundDispatch, ASkipped2306AsTheLastWordLeavesOutTheClosingLine) {
    // With the flag already set, the 2306 is skipped although none was routed in this run. Both
    // words still print their line; a third print would be the closing one.
    put_u8(started_2306, 1);
    queue_words_(queue_words, count, {300, 2306});
    run(fn::dispatch_sound_requests);
    EXPECT_EQ(effect.call_count(), 1u);
    EXPECT_EQ(print.call_count(), 2u);
}

TEST_F(SoundDispatch, TheSecondaryQueueRoutesWithoutThe2306Rule) {
    log_as(control, "control");
    log_as(effect, "effect");
    // On the main queue this flag holds a 2306 back. Here both are routed and the flag keeps its
    // value.
    put_u8(started_2306, 1);
    queue_words_(secondary, secondary_count, {2306, 2, 2306});
    run(fn::dispatch_secondary_requests);
    EXPECT_EQ(log, (std::vector<std::string>{"effect 2306", "control 2", "effect 2306"}));
    EXPECT_EQ(u8(started_2306), 1u);
    EXPECT_EQ(u8(secondary_count), 0u);
    EXPECT_EQ(print.calls().front().arg(0), us::sound::ram::secondary_format);
    EXPECT_EQ(print.calls().back().arg(0), us::sound::ram::secondary_done_format);
    EXPECT_EQ(speech.call_count(), 0u);
}

TEST_F(SoundDispatch, AnEmptyControlTableWordEndsWithTheLookupsMessage) {
    support::FatalThrowScope fatal;
    // Entry 7 of the control table is not filled, so the dispatcher calls through 0 and the
    // function lookup reports that address.
    queue_words_(queue_words, count, {7});
    EXPECT_FATAL(run(fn::dispatch_sound_requests), 1, "Failed to find function at 0x00000000");
}

} // namespace
} // namespace us_test
