// The audio thread's frame size and the scheduler's per-field counters under the lockstep count:
// counted in the console's fields, not in the host's video-interrupts.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../net/net_harness.hpp"
#include "hooks/hooks.hpp"
#include "librecomp/controllers.hpp"
#include "librecomp/releases.hpp"
#include "solstice/clock.hpp"
#include "solstice/frame_count.hpp"
#include "solstice/video.hpp"

using namespace vlm::net;
using namespace nettest;

namespace {

// The pairs the hook hands the audio thread for frames 0, 1, 2, ...
std::vector<uint32_t> hook_pairs(uint32_t asked, uint32_t frames) {
    std::vector<uint32_t> pairs;
    for (uint32_t f = 0; f < frames; f++) {
        recomp_context ctx{};
        ctx.r4 = asked;
        ctx.r5 = f;
        vlm::audio_frame_pairs_hook(nullptr, &ctx);
        pairs.push_back(static_cast<uint32_t>(ctx.r2));
    }
    return pairs;
}

} // namespace

// While the program's session is connected, the sizes follow the release's field rate (60, or 50
// for a PAL release): each frame's pairs are the whole multiples of 16 the sample rate has reached
// by the frame's end, less those of its start. The host's interrupt rate does not enter; offline
// the game's own size stands.
TEST(AudioFramePairs, FollowTheReleasesFieldRateWhileOnlineWhateverTheHostsInterruptRate) {
    const uint32_t previous_vi_rate = solstice::get_vi_rate();
    const uint32_t previous_ai = recomp::get_ai_frequency();
    recomp::set_ai_frequency(32000);
    struct Case {
        const vlm::VersionRecord* release;
        std::vector<uint32_t> pairs;
    };
    // 32000 / 60: 533.3 reached after frame 0 (528 in multiples of 16), 1066.7 (1056), 1600 (1600).
    // 32000 / 50: exactly 640 a frame.
    const Case cases[] = {{&vlm::releases[0], {528, 528, 544, 528}}, {&vlm::releases[1], {640, 640, 640, 640}}};

    std::unique_ptr<Session> js;
    ASSERT_TRUE(connect_default_session(js));
    for (const Case& c : cases) {
        vlm::set_current_version(c.release);
        for (uint32_t host_rate : {60u, 120u, 240u, 1000u}) {
            SCOPED_TRACE(std::string(c.release->pal ? "PAL" : "NTSC") + " release, host rate " + std::to_string(host_rate));
            solstice::set_vi_rate(host_rate);
            EXPECT_EQ(hook_pairs(777, 4), c.pairs);
        }
    }
    default_session().reset();
    vlm::set_current_version(&vlm::releases[0]);
    solstice::set_vi_rate(240);
    EXPECT_EQ(hook_pairs(777, 2), (std::vector<uint32_t>{777, 777}));

    vlm::set_current_version(nullptr);
    solstice::set_vi_rate(previous_vi_rate);
    recomp::set_ai_frequency(previous_ai);
}

namespace {

uint32_t field_counters(uint32_t event) {
    recomp_context ctx{};
    ctx.r4 = event;
    ctx.r2 = 99;
    vlm::field_counters_hook(nullptr, &ctx);
    return static_cast<uint32_t>(ctx.r2);
}

} // namespace

// The scheduler's per-field counters: offline every retrace steps them and a controller read
// adds nothing; while the session is connected no retrace steps them and each controller read
// steps them by the console fields the lockstep time has reached since the last read (none at the
// first).
TEST(FieldCounters, StepAtTheRetracesOfflineAndWithTheLockstepsFieldsOnline) {
    vlm::set_current_version(&vlm::releases[0]);
    EXPECT_EQ(field_counters(0), 1u);
    EXPECT_EQ(field_counters(1), 0u);
    std::unique_ptr<Session> js;
    ASSERT_TRUE(connect_default_session(js));
    EXPECT_EQ(field_counters(0), 0u);
    EXPECT_EQ(field_counters(1), 0u) << "the first read of a match steps nothing";
    EXPECT_EQ(field_counters(1), 0u) << "no input frame has passed";
    default_session().reset();
    EXPECT_EQ(field_counters(0), 1u);
    vlm::set_current_version(nullptr);
}

// Fields reached are the whole fields of the console's time: an input frame is a thirtieth of a
// second, two fields at 60 a second, and at 50 a second 5/3 fields, so the steps run 1, 2, 2, ...
// whatever instant the count starts from.
TEST(FieldCounters, AnInputFrameStepsTheWholeFieldsItsTimeReaches) {
    constexpr uint64_t second = solstice::counts_per_millisecond * 1000;
    for (const uint64_t start : {uint64_t{0}, uint64_t{1}, uint64_t{4000000000u}, uint64_t{123456789}}) {
        for (const uint32_t fields : {60u, 50u}) {
            SCOPED_TRACE(std::to_string(fields) + " fields a second from count " + std::to_string(start));
            std::optional<uint64_t> reached;
            EXPECT_EQ(vlm::lockstep_fields_since(reached, start, fields), 0u);
            uint64_t total = 0;
            for (uint64_t frame = 1; frame <= 90; frame++) {
                const uint64_t counts = start + frame * solstice::counts_per_frame;
                const uint32_t step = vlm::lockstep_fields_since(reached, counts, fields);
                // The rule's own reckoning: fields reached at the frame's time less at the start's.
                const uint64_t expected =
                    counts * fields / second - (counts - solstice::counts_per_frame) * fields / second;
                EXPECT_EQ(step, expected) << frame;
                total += step;
            }
            EXPECT_NEAR(static_cast<double>(total), 3.0 * fields, 1.0) << "three seconds of input frames";
        }
    }
}
