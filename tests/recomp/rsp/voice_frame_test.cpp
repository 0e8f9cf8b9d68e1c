// A whole frame of the game's kind of command list, checked end to end.
#include <gtest/gtest.h>

#include "recomp_rsp/asp_main.hpp"
#include "support/audio_task_test.hpp"
#include "support/voice_frame.hpp"

namespace {

using namespace rsp_test;

class WholeFrame : public AudioTaskTest {};

TEST_F(WholeFrame, SixteenVoicesMatchTheScalarModelsSampleForSample) {
    // Five chunks carry every voice's decoder, resampler and envelope state across commands.
    const VoiceFrame frame;
    frame.write();
    ASSERT_EQ(start_task(), recomp::asp_exit_done);
    const auto got = ram_samples(VoiceFrame::output_vaddr, VoiceFrame::output_samples);
    EXPECT_EQ(got, frame.scalar());
    EXPECT_NE(got, std::vector<int16_t>(got.size(), 0));
}

} // namespace
