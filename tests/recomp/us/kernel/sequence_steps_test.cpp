/*
 * Checks that the three routines move seq_read_ptr on by 1, 2 or 3 bytes and return the new
 * address.
 */
#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/sound.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;

class SequenceSteps : public GameTest {};

TEST_F(SequenceSteps, AdvanceTheReadPointerAndReturnIt) {
    const std::pair<us::routine_id, uint32_t> steps[] = {
        {fn::skip_sequence_bytes_1, 1}, {fn::skip_sequence_bytes_2, 2}, {fn::skip_sequence_bytes_3, 3}};
    for (auto [routine, step] : steps) {
        put_u32(us_test::ram::seq_read_ptr.addr, 0x80123457);
        EXPECT_EQ(run(routine), 0x80123457 + step);
        // A register holds a 32-bit result sign-extended, so 0x80123458 must stand in r2 as
        // 0xFFFFFFFF80123458.
        EXPECT_EQ(ctx.r2, recomp::sext64(0x80123457 + step));
        EXPECT_EQ(u32(us_test::ram::seq_read_ptr.addr), 0x80123457 + step);
    }
}

} // namespace
