// The task machine: list fetch in blocks, dispatch through the image's handler table, segments,
// DMA, and the stop on an unknown jump.
#include <gtest/gtest.h>

#include <regex>

#include "librecomp/memory.hpp"
#include "librecomp/rsp.hpp"
#include "recomp_rsp/asp_main.hpp"
#include "support/audio_task_test.hpp"

namespace {

using namespace rsp_test;

constexpr Cmd nop = cmd::make(0x00, 0, 0, 0);

class Dispatch : public AudioTaskTest {};

TEST_F(Dispatch, BlockOf320BytesRunsWholeThenTheNextBlockLoadsOnlyWhatIsLeft) {
    // 40 commands fill one block; the 41st lies in RDRAM right behind the list.
    std::vector<Cmd> list(39, nop);
    list.push_back(cmd::segment(1, 0x123456));
    list.push_back(cmd::segment(2, 0x654321));

    EXPECT_EQ(run(list, 320), recomp::asp_exit_done);
    EXPECT_EQ(rsp_test::dmem().load_u32(0x324), 0x123456u);
    EXPECT_EQ(rsp_test::dmem().load_u32(0x328), 0u);

    EXPECT_EQ(run(list, 328), recomp::asp_exit_done);
    EXPECT_EQ(rsp_test::dmem().load_u32(0x328), 0x654321u);
}

TEST_F(Dispatch, FirstCommandRunsEvenWhenTheListIsShorterThanOneCommand) {
    // Only w0 arrives; w1 is whatever the command buffer held.
    EXPECT_EQ(run({cmd::setbuff(0x640, 0x700, 0x20)}, 4), recomp::asp_exit_done);
    EXPECT_EQ(rsp_test::dmem().load_u16(0x360), 0x640);
}

TEST_F(Dispatch, EmptyListRunsNothing) {
    EXPECT_EQ(run({cmd::segment(1, 0xABCDEF)}, 0), recomp::asp_exit_done);
    EXPECT_EQ(run({cmd::segment(1, 0xABCDEF)}, -8), recomp::asp_exit_done);
    EXPECT_EQ(rsp_test::dmem().load_u32(0x324), 0u);
}

TEST_F(Dispatch, OpcodeBit7IsIgnored) {
    EXPECT_EQ(run({cmd::make(0x88, 0, 0x10, cmd::pack(0x20, 0x30))}), recomp::asp_exit_done);
    EXPECT_EQ(rsp_test::dmem().load_u16(0x360), 0x5D0);
    EXPECT_EQ(rsp_test::dmem().load_u16(0x362), 0x5E0);
    EXPECT_EQ(rsp_test::dmem().load_u16(0x364), 0x30);
}

TEST_F(Dispatch, HandlerEntriesAreMatchedOnTheirLow12Bits) {
    for (uint16_t entry : {0x1470, 0x2470, 0x0470, 0xF470}) {
        SCOPED_TRACE(entry);
        reset_memories();
        image.set_u16(0x010 + 2 * 1, entry);
        set_ram_bytes(data_vaddr, std::vector<uint8_t>(32, 0xFF));
        EXPECT_EQ(run({cmd::setbuff(0x600, 0x700, 0), cmd::adpcm(0x01, phys(data_vaddr))}), recomp::asp_exit_done);
        EXPECT_EQ(ram_samples(data_vaddr, 16), std::vector<int16_t>(16, 0));
    }
}

TEST_F(Dispatch, UnknownJumpPrintsTheRegisterDumpAndStops) {
    image.set_u16(0x010 + 2 * 1, 0x1000);
    set_ram_bytes(data_vaddr, std::vector<uint8_t>(32, 0xFF));
    const std::vector<Cmd> list = {cmd::setbuff(0x600, 0x700, 0), cmd::adpcm(0x01, 0x00123456),
                                   cmd::segment(1, 0x111111)};
    testing::internal::CaptureStdout();
    const int32_t exit = run(list);
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(exit, recomp::asp_exit_bad_jump);
    EXPECT_TRUE(std::regex_search(
        out, std::regex(R"(^Unhandled jump target 0x1000 in microcode aspMain, coming from \[[^:\]]+:[0-9]+\]\n)")))
        << out;
    // r1 twice the opcode, r5 the first continuation, r23/r24 the scratch and parameter bases,
    // r25/r26 the command, r27/r28 what is left of the list, r29 the next command, r31 the block load.
    const std::string dump =
        "Register dump: r0  = 00000000 r1  = 00000002 r2  = 00100000 r3  = 00000017 r4  = 00000000 "
        "r5  = 000010C0 r6  = 00000000 r7  = 00000000\n";
    EXPECT_NE(out.find(dump), std::string::npos) << out;
    EXPECT_NE(out.find("r23 = 00000F90\n               r24 = 00000360 r25 = 00123456 r26 = 01010000 "
                       "r27 = 00000008 r28 = 00100010 r29 = 00000390 r30 = 00000008 r31 = 00001178\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(ram_samples(data_vaddr, 1)[0], -1);
    EXPECT_EQ(rsp_test::dmem().load_u32(0x324), 0u);
}

TEST_F(Dispatch, SegmentZeroIsClearedAtTaskStart) {
    image.set_u32(0x320, 0x100000);
    image.set_u16(0x5C0, 0xBEEF);
    EXPECT_EQ(run({cmd::setbuff(0x5C0, 0x5C0, 16), cmd::savebuff(phys(data_vaddr))}), recomp::asp_exit_done);
    EXPECT_EQ(static_cast<uint16_t>(ram_samples(data_vaddr, 1)[0]), 0xBEEF);
}

TEST_F(Dispatch, SegmentAddressesResolveThroughTheirTableEntry) {
    image.set_u16(0x5C0, 0x1234);
    EXPECT_EQ(run({cmd::segment(3, phys(data_vaddr)), cmd::setbuff(0x5C0, 0x5C0, 2), cmd::savebuff(0x03000010)}),
              recomp::asp_exit_done);
    EXPECT_EQ(ram_samples(data_vaddr + 0x10, 1)[0], 0x1234);
    // A segment number above 15 lands in the buffer parameters: 20 is the loop address.
    EXPECT_EQ(run({cmd::segment(20, 0xABCDEF)}), recomp::asp_exit_done);
    EXPECT_EQ(rsp_test::dmem().load_u32(0x370), 0xABCDEFu);
}

TEST_F(Dispatch, DmaWrapsInDataMemoryAndAlignsTheRdramAddressDown) {
    std::vector<int16_t> data(12);
    for (int i = 0; i < 12; i++) {
        data[i] = static_cast<int16_t>(0x1100 + i);
    }
    set_ram_samples(data_vaddr, data);
    EXPECT_EQ(run({cmd::setbuff(0xFF8, 0x600, 16), cmd::loadbuff(phys(data_vaddr) + 4)}), recomp::asp_exit_done);
    EXPECT_EQ(dmem_samples(0xFF8, 4), std::vector<int16_t>(data.begin(), data.begin() + 4));
    EXPECT_EQ(dmem_samples(0x000, 4), std::vector<int16_t>(data.begin() + 4, data.begin() + 8));
}

TEST_F(Dispatch, EntryAtAStateLoadReturnRunsTheRestOnWhatDataMemoryHolds) {
    // ADPCM entered behind its state load, count 0: the record gets the 32 bytes at the output
    // buffer as they are, neither cleared nor loaded.
    image.set_u16(0x010 + 2 * 1, 0x14FC);
    for (uint32_t i = 0; i < 16; i++) {
        image.set_u16(0x700 + 2 * i, static_cast<uint16_t>(0x2000 + i));
    }
    EXPECT_EQ(run({cmd::setbuff(0x600, 0x700, 0), cmd::adpcm(0x00, phys(data_vaddr))}), recomp::asp_exit_done);
    EXPECT_EQ(ram_samples(data_vaddr, 16), dmem_samples(0x700, 16));
    EXPECT_EQ(ram_samples(data_vaddr, 1)[0], 0x2000);
}

TEST_F(Dispatch, StateLoadReturnPointsSkipTheLoadOfEveryStatefulCommand) {
    // Entered behind their state load, the commands run on the scratch and ignore the record in
    // RDRAM; entered at their start, they read it.
    const struct {
        const char* name;
        unsigned opcode;
        uint16_t resume;
        Cmd command;
    } cases[] = {
        {"ADPCM", 0x01, 0x14FC, cmd::adpcm(0, phys(data_vaddr))},
        {"POLEF", 0x0E, 0x1790, cmd::polef(0, 0x2000, phys(data_vaddr))},
        {"RESAMPLE", 0x05, 0x18C8, cmd::resample(0, 0x5000, phys(data_vaddr))},
        {"ENVMIXER", 0x03, 0x1B8C, cmd::envmixer(0x08, phys(data_vaddr))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<int16_t>> outputs;
        for (uint16_t entry : {c.resume, uint16_t(0)}) {
            for (int16_t fill : {int16_t(0x1234), int16_t(-0x2345)}) {
                reset_memories();
                image = DataImage::usual();
                if (entry != 0) {
                    image.set_u16(0x010 + 2 * c.opcode, entry);
                }
                for (uint32_t a = 0x4C0; a < 0x800; a += 2) {
                    image.set_u16(a, static_cast<uint16_t>(a * 37));
                }
                set_ram_samples(data_vaddr, std::vector<int16_t>(40, fill));
                ASSERT_EQ(run({cmd::setbuff(0x600, 0x700, 32), c.command}), recomp::asp_exit_done);
                outputs.push_back(dmem_samples(0x700, 32));
            }
        }
        EXPECT_EQ(outputs[0], outputs[1]);
        EXPECT_NE(outputs[2], outputs[3]);
    }
}

} // namespace
