#include <gtest/gtest.h>

#include "game_test.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/sound.hpp"

namespace {

using us_test::GameTest;
namespace fn = us::fn;

class SequenceSteps : public GameTest {};

TEST_F(SequenceSteps, AdvanceTheReadPointerAndReturnIt) {
    const std::pair<uint32_t, uint32_t> steps[] = {
        {fn::skip_sequence_bytes_1, 1}, {fn::skip_sequence_bytes_2, 2}, {fn::skip_sequence_bytes_3, 3}};
    for (auto [routine, step] : steps) {
        put_u32(us::ram::sequence_read_pointer.addr, 0x80123457);
        EXPECT_EQ(run(routine), 0x80123457 + step);
        EXPECT_EQ(ctx.r2, recomp::sext64(0x80123457 + step));
        EXPECT_EQ(u32(us::ram::sequence_read_pointer.addr), 0x80123457 + step);
    }
}

} // namespace
