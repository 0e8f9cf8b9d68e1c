// The audio thread's frame size under the lockstep count: counted in the console's fields, not in
// the host's video-interrupt rate.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../net/net_harness.hpp"
#include "hooks/hooks.hpp"
#include "librecomp/controllers.hpp"
#include "librecomp/releases.hpp"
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
