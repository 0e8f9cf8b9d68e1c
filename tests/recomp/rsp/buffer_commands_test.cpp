// Parameter commands and the commands that clear, move, load, save and interleave buffers.
#include <gtest/gtest.h>

#include "librecomp/rsp.hpp"
#include "recomp_rsp/asp_main.hpp"
#include "support/audio_task_test.hpp"

namespace {

using namespace rsp_test;

class BufferCommands : public AudioTaskTest {
protected:
    // Fills DMEM from `at` with n distinct nonzero samples through the image.
    std::vector<int16_t> pattern(uint32_t at, std::size_t n, int16_t base) {
        std::vector<int16_t> s(n);
        for (std::size_t i = 0; i < n; i++) {
            // Values rise by 1 from the base, so a wrong offset shows up. They stay nonzero as
            // long as the run does not cross 0: 16 values from -1000 end at -985.
            s[i] = static_cast<int16_t>(base + i);
            image.set_u16(at + 2 * static_cast<uint32_t>(i), static_cast<uint16_t>(s[i]));
        }
        return s;
    }
    // How many bytes from `at` on hold `value`.
    static std::size_t bytes_equal_from(uint32_t at, uint8_t value, std::size_t limit) {
        // Stops at the first byte that differs or at the limit, so the result is the length of an
        // unbroken run and not a total.
        std::size_t n = 0;
        while (n < limit && rsp_test::dmem().load_u8(at + static_cast<uint32_t>(n)) == value) {
            n++;
        }
        return n;
    }
};

TEST_F(BufferCommands, ClearRoundsTheCountUpToWholeVectors) {
    // Counts 1 and 17 round up to 16 and 32, while 0 clears nothing. The last case sets bits 16 to
    // 23 of the first command word, which must have no effect.
    const struct {
        uint32_t count, flags;
        std::size_t cleared;
    } cases[] = {{1, 0, 16}, {17, 0, 32}, {0, 0, 0}, {32, 0xFF, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        reset_memories();
        for (uint32_t a = 0x600; a < 0x680; a++) {
            image.set_u16(a & ~1u, 0x5555);
        }
        Cmd clear = cmd::clearbuff(0x600, c.count);
        clear.w0 |= c.flags << 16;
        ASSERT_EQ(run({clear}), recomp::asp_exit_done);
        EXPECT_EQ(bytes_equal_from(0x600, 0, 0x80), c.cleared);
        // The byte after the cleared run must still hold the marker; for a count of 0 that is the
        // very first byte.
        EXPECT_EQ(rsp_test::dmem().load_u8(0x600 + static_cast<uint32_t>(c.cleared)), 0x55);
    }
}

TEST_F(BufferCommands, MoveCopiesWholeBlocksInAscendingOrder) {
    const auto src = pattern(0x600, 24, 100);
    // A count of 20 moves two blocks of 16 bytes, so 16 samples arrive and the one at 0x720 stays
    // 0.
    ASSERT_EQ(run({cmd::dmemmove(0x600, 0x700, 20)}), recomp::asp_exit_done);
    EXPECT_EQ(dmem_samples(0x700, 16), std::vector<int16_t>(src.begin(), src.begin() + 16));
    EXPECT_EQ(dmem_samples(0x720, 1)[0], 0);

    // Moving 16 bytes up over 48 bytes repeats the first block.
    ASSERT_EQ(run({cmd::dmemmove(0x600, 0x610, 48)}), recomp::asp_exit_done);
    // Each block is read after the previous step has overwritten it, so the first block spreads
    // upwards. A copy that preserved overlapping data would put the original second block at 0x620
    // instead.
    for (uint32_t block = 0; block < 4; block++) {
        EXPECT_EQ(dmem_samples(0x600 + 16 * block, 8), std::vector<int16_t>(src.begin(), src.begin() + 8));
    }
}

TEST_F(BufferCommands, InterleavePairsLeftAndRightSamples) {
    const auto left = pattern(0x600, 16, 1000);
    const auto right = pattern(0x700, 16, -1000);
    for (uint32_t count : {16u, 24u}) {
        SCOPED_TRACE(count);
        // One step takes 8 samples from each side and writes 32 bytes, so a count of 24 runs two
        // steps. Output address and count come from setbuff, the two inputs from the interleave
        // command itself.
        const std::size_t steps = (count + 15) / 16;
        ASSERT_EQ(run({cmd::setbuff(0x5C0, 0x800, count), cmd::interleave(0x600, 0x700)}), recomp::asp_exit_done);
        const auto out = dmem_samples(0x800, 16 * steps + 1);
        for (std::size_t i = 0; i < 8 * steps; i++) {
            EXPECT_EQ(out[2 * i], left[i]);
            EXPECT_EQ(out[2 * i + 1], right[i]);
        }
        // The sample after the last whole step must be untouched.
        EXPECT_EQ(out[16 * steps], 0);
    }
}

TEST_F(BufferCommands, InterleaveFromAnUnalignedInputKeepsTheRegisterLanesTheLoadMisses) {
    // The left input starts 8 bytes into a 16-byte group. A vector load ends at the group's
    // boundary, so the load at 0x5C8 brings in four samples and the next one starts at 0x5D8.
    const auto left = pattern(0x5C8, 20, 1000);
    const auto right = pattern(0x700, 16, -1000);
    ASSERT_EQ(run({cmd::setbuff(0x5C0, 0x800, 32), cmd::interleave(0x5C8, 0x700)}), recomp::asp_exit_done);
    const auto out = dmem_samples(0x800, 32);
    for (std::size_t step = 0; step < 2; step++) {
        for (std::size_t i = 0; i < 8; i++) {
            // Lanes 0-3 of each step come from 0x5C8 + 16 * step; lanes 4-7 were never loaded.
            const int16_t expect = i < 4 ? left[8 * step + i] : int16_t(0);
            EXPECT_EQ(out[16 * step + 2 * i], expect) << step << "/" << i;
            EXPECT_EQ(out[16 * step + 2 * i + 1], right[8 * step + i]);
        }
    }
}

TEST_F(BufferCommands, SetbuffAndSetvolWriteTheirFields) {
    // Entries of 0x1111 name fields the command must leave alone, since that is the value all of
    // them start with. A 32-bit rate is split into two halves: 0x00018000 becomes 0x0001 and
    // 0x8000. Flag 0x08 takes precedence over 0x04, so 0x0C writes the same fields as 0x08.
    const struct {
        Cmd command;
        std::vector<std::pair<uint32_t, uint16_t>> fields;
    } cases[] = {
        {cmd::setbuff(0x600, 0x700, 0x140), {{0x360, 0x600}, {0x362, 0x700}, {0x364, 0x140}}},
        {cmd::setbuff_aux(0x800, 0x900, 0xA00), {{0x36A, 0x800}, {0x36C, 0x900}, {0x36E, 0xA00}, {0x360, 0x1111}}},
        {cmd::setvol(0x06, 0x1234, 0xFFFFFFFF), {{0x366, 0x1234}, {0x368, 0x1111}}},
        {cmd::setvol(0x04, 0x2345, 0), {{0x368, 0x2345}, {0x366, 0x1111}}},
        {cmd::setvol(0x02, 0x3456, 0x00018000), {{0x370, 0x3456}, {0x372, 0x0001}, {0x374, 0x8000}}},
        {cmd::setvol(0x00, 0x4567, 0xFFFE1234), {{0x376, 0x4567}, {0x378, 0xFFFE}, {0x37A, 0x1234}}},
        {cmd::setvol(0x08, 0x5678, 0x6789), {{0x37C, 0x5678}, {0x37E, 0x6789}}},
        {cmd::setvol(0x0C, 0x5678, 0x6789), {{0x37C, 0x5678}, {0x37E, 0x6789}, {0x366, 0x1111}, {0x368, 0x1111}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.command.w0);
        reset_memories();
        for (uint32_t a = 0x360; a < 0x380; a += 2) {
            image.set_u16(a, 0x1111);
        }
        ASSERT_EQ(run({c.command}), recomp::asp_exit_done);
        for (const auto& [addr, value] : c.fields) {
            EXPECT_EQ(rsp_test::dmem().load_u16(addr), value) << std::hex << addr;
        }
    }
}

TEST_F(BufferCommands, LoadAndSaveMoveCountBytesAndNothingForZero) {
    std::vector<int16_t> data = {1, 2, 3, 4, 5, 6, 7, 8};
    set_ram_samples(data_vaddr, data);
    // Input and output are both 0x600, so the save sends back what the load brought in. Six bytes
    // are three samples, and the fourth must stay 0 in both places: the length is not rounded up
    // to 8.
    ASSERT_EQ(run({cmd::setbuff(0x600, 0x600, 6), cmd::loadbuff(phys(data_vaddr)),
                   cmd::savebuff(phys(data_vaddr) + 0x100), cmd::setbuff(0x600, 0x600, 0),
                   cmd::savebuff(phys(data_vaddr) + 0x200)}),
              recomp::asp_exit_done);
    EXPECT_EQ(dmem_samples(0x600, 4), (std::vector<int16_t>{1, 2, 3, 0}));
    EXPECT_EQ(ram_samples(data_vaddr + 0x100, 4), (std::vector<int16_t>{1, 2, 3, 0}));
    // Data memory at 0x600 holds a 1 by now, so a save that moved even one sample would be seen
    // here.
    EXPECT_EQ(ram_samples(data_vaddr + 0x200, 1)[0], 0);
}

TEST_F(BufferCommands, LoadadpcmFillsTheCodebookArea) {
    set_ram_samples(data_vaddr, {7, 8, 9});
    // The count is in bytes: 4 bring in the samples 7 and 8, and the 9 stays behind.
    ASSERT_EQ(run({cmd::loadadpcm(4, phys(data_vaddr))}), recomp::asp_exit_done);
    EXPECT_EQ(dmem_samples(0x4C0, 3), (std::vector<int16_t>{7, 8, 0}));
}

} // namespace
