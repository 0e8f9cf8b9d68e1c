/*
 * Calls the libultra-style adapters as recompiled code would, with arguments in the MIPS registers
 * and stack words, and checks the return registers and emulated memory. Most tests go through
 * run(), which takes an adapter and a list of 32-bit arguments, and then read ctx.r2, or the pair
 * ctx.r2 and ctx.r3 for 64-bit results. State carries from one call to the next within a test: a
 * queue fills up, a clock is set, status bits accumulate. The order of the calls and of the table
 * rows is therefore part of what is tested.
 */
#include "librecomp/os_adapters.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "librecomp/cart.hpp"
#include "librecomp/memory.hpp"
#include "os_adapters_fixture.hpp"
#include "solstice/clock.hpp"

namespace {

using adaptertest::AdapterTest;

// Fixed addresses in emulated memory, spaced so that the queue, its ring of messages, the received
// message, the I/O message and the transfer target do not overlap.
constexpr uint32_t queue = 0x80300000u;
constexpr uint32_t ring = 0x80300100u;
constexpr uint32_t message = 0x80300200u;
constexpr uint32_t io_message = 0x80300300u;
constexpr uint32_t dram = 0x80310000u;
// Expected value for adapters that return nothing: the marker must still be in v0 afterwards, so
// an adapter that writes a stray result fails its row.
constexpr int64_t unchanged = AdapterTest::v0_marker;

// One call and its expected result. The first four args stand for a0 to a3 and later ones for the
// stack words from sp+0x10. v0 is the full 64-bit register, so 0xC0000010 written as an unsigned
// literal means upper half zero, while -1 means all bits set.
struct Row {
    const char* what;
    AdapterTest::Adapter adapter;
    std::vector<uint32_t> args;
    int64_t v0;
};

class OsAdapters : public AdapterTest {
protected:
    // Runs the rows in order without resetting anything in between, so a row may rely on the
    // effects of earlier ones. A mismatch is reported with the row's text and the remaining rows
    // still run.
    void rows(const std::vector<Row>& table) {
        for (const Row& r : table) {
            run(r.adapter, r.args);
            // Both sides are compared as 64-bit values, because a comparison of the low words
            // would not tell sign extension from zero extension.
            EXPECT_EQ(static_cast<uint64_t>(ctx.r2), static_cast<uint64_t>(r.v0)) << r.what;
        }
    }
};

TEST_F(OsAdapters, ResultsCarryTheirWidthAndExtension) {
    // The first seven rows are one sequence on a queue with room for two. After 0x11 is sent and
    // 0x22 jammed in front of it, further sends and jams return -1, and the receive takes 0x22.
    // The address rows show the segment rule: kseg0 and kseg1 lose their top three bits, so
    // 0xA4000000 gives 0x04000000, while user and kseg2 addresses pass through. The cartridge
    // handle at 0x80800000 lies directly behind the 0x800000 bytes that osGetMemSize reports.
    rows({
        {"create queue of 2", osCreateMesgQueue_recomp, {queue, ring, 2}, unchanged},
        {"receive from empty, no block: -1 sign-extended", osRecvMesg_recomp, {queue, message, 0}, -1},
        {"send", osSendMesg_recomp, {queue, 0x11, 0}, 0},
        {"jam", osJamMesg_recomp, {queue, 0x22, 0}, 0},
        {"send to full", osSendMesg_recomp, {queue, 0x33, 0}, -1},
        {"jam to full", osJamMesg_recomp, {queue, 0x33, 0}, -1},
        {"receive the jammed one", osRecvMesg_recomp, {queue, message, 0}, 0},
        {"kseg0 address", osVirtualToPhysical_recomp, {0x80001000u}, 0x00001000},
        {"kseg1 address", osVirtualToPhysical_recomp, {0xA4000000u}, 0x04000000},
        {"kseg1 end", osVirtualToPhysical_recomp, {0xBFFFFFFFu}, 0x1FFFFFFF},
        {"user address as is", osVirtualToPhysical_recomp, {0x00400000u}, 0x00400000},
        {"kseg2 as is, zero-extended", osVirtualToPhysical_recomp, {0xC0000010u}, 0xC0000010u},
        {"rate echoed zero-extended", osAiSetFrequency_recomp, {0x80000000u}, 0x80000000u},
        {"rate back to normal", osAiSetFrequency_recomp, {48000}, 48000},
        {"cartridge handle, sign-extended", osCartRomInit_recomp, {}, static_cast<int64_t>(0xFFFFFFFF80800000ull)},
        {"drive handle", osDriveRomInit_recomp, {}, static_cast<int64_t>(0xFFFFFFFF8080005Cull)},
        {"memory size", osGetMemSize_recomp, {}, 0x800000},
        {"zero", zero_80066FB0_recomp, {}, 0},
        {"never yielded", osSpTaskYielded_recomp, {0x80300000u}, 0},
        {"AI status", osAiGetStatus_recomp, {}, 0},
        {"controller reset", osContReset_recomp, {}, 0},
        {"no VI manager", osCreateViManager_recomp, {254}, unchanged},
        {"no PI manager", osCreatePiManager_recomp, {150, queue, ring, 8}, unchanged},
        {"interrupt mask", osSetIntMask_recomp, {1}, unchanged},
        {"VI scale", vi_scale_8005E8D0_recomp, {}, unchanged},
        {"task load", osSpTaskLoad_recomp, {0x80300000u}, unchanged},
        {"task yield", osSpTaskYield_recomp, {}, unchanged},
        {"cache", noop_80059C60_recomp, {0x80000000u, 0x100}, unchanged},
        {"cache", noop_80059D10_recomp, {0x80000000u, 0x100}, unchanged},
        {"cache", noop_80059D90_recomp, {0x80000000u, 0x100}, unchanged},
        {"noop", noop_80059E10_recomp, {}, unchanged},
        {"initialise", noop_80061A90_recomp, {}, unchanged},
        {"dp buffer", noop_8005D5D0_recomp, {}, unchanged},
        {"noop", noop_800626F0_recomp, {}, unchanged},
        {"noop", noop_80062760_recomp, {}, unchanged},
        {"noop", noop_80067020_recomp, {}, unchanged},
        {"set count", osSetCount_recomp, {5}, unchanged},
    });
    // The receive stored the jammed 0x22 and not the older 0x11, which proves that jam puts its
    // message at the head of the queue.
    EXPECT_EQ(recomp::load_u32(rdram, message), 0x22u);
}

TEST_F(OsAdapters, CountAboveSignBitIsZeroExtendedAndTimeSplitsIntoHalves) {
    // Sixty seconds must give a count between 0x80000000 and 0xFFFFFFFF, the only range where a
    // sign-extended and a zero-extended word differ. The two bounds below confirm it before the
    // exact value is compared.
    clock.now = adaptertest::ManualClock::start + 60'000'000'000;
    run(osGetCount_recomp, {});
    const uint64_t count = static_cast<uint64_t>(ctx.r2);
    EXPECT_GT(count, 0x7FFFFFFFull);
    EXPECT_LE(count, 0xFFFFFFFFull);
    EXPECT_EQ(count, solstice::ns_to_counts(60'000'000'000) & 0xFFFFFFFFu);

    clock.now = adaptertest::ManualClock::start + 100'000'000'000;
    run(osGetTime_recomp, {});
    const uint64_t t = solstice::ns_to_counts(100'000'000'000);
    // Without a non-zero upper half the check of r2 would pass for an adapter that drops it.
    ASSERT_GT(t, 0xFFFFFFFFull);
    // Each half is sign-extended on its own, as a 32-bit value is held in a 64-bit MIPS register:
    // the high word goes to r2 and the low word to r3.
    EXPECT_EQ(ctx.r2, static_cast<int64_t>(static_cast<int32_t>(t >> 32)));
    EXPECT_EQ(ctx.r3, static_cast<int64_t>(static_cast<int32_t>(t)));
}

TEST_F(OsAdapters, SixtyFourBitArgumentsTakeARegisterPairHighWordFirst) {
    // The pair means 0x189ABCDEF. It reads back exactly only because the manual clock stands still
    // between the two calls. The low word has its top bit set, so its sign extension shows in r3
    // too.
    run(osSetTime_recomp, {0x1, 0x89ABCDEFu});
    run(osGetTime_recomp, {});
    EXPECT_EQ(ctx.r2, 1);
    EXPECT_EQ(ctx.r3, static_cast<int64_t>(static_cast<int32_t>(0x89ABCDEFu)));
}

TEST_F(OsAdapters, TimerTakesItsCountdownFromTheEvenPairAndTheRestFromTheStack) {
    constexpr uint32_t timer = 0x80360000u;
    // Reads eight bytes in the host's own order instead of through load_u32, since the timer's two
    // 64-bit fields are expected in that layout.
    auto host_u64 = [&](uint32_t at) {
        uint64_t v = 0;
        std::memcpy(&v, rdram + recomp::host_offset(at), sizeof v);
        return v;
    };
    // Moves the clock off its start so that an expiry stored as the bare countdown can be told
    // from one counted from the current time.
    clock.now = adaptertest::ManualClock::start + 1'000'000'000;
    // a1 is padding; countdown a2:a3, interval sp+0x10:sp+0x14, queue sp+0x18, message sp+0x1C.
    run(osSetTimer_recomp, {timer, 0xDEADBEEFu, 0x1, 0x2, 0x3, 0x80000004u, queue, 0x77});
    EXPECT_EQ(ctx.r2, 0);
    // The interval is kept as given, 0x3 and 0x80000004 joined high word first.
    EXPECT_EQ(host_u64(timer + 0x08), 0x0000000380000004ull);
    // The countdown 0x1:0x2 becomes an absolute expiry, the current count plus 0x100000002. Had
    // the adapter read the padding in a1, 0xDEADBEEF would turn up here.
    EXPECT_EQ(host_u64(timer + 0x10), solstice::counts_now() + 0x0000000100000002ull);
    EXPECT_EQ(recomp::load_u32(rdram, timer + 0x18), queue);
    EXPECT_EQ(recomp::load_u32(rdram, timer + 0x1C), 0x77u);
    // Stops the timer so that it is not left armed in memory that later tests use.
    run(osStopTimer_recomp, {timer});
    EXPECT_EQ(ctx.r2, 0);
}

TEST_F(OsAdapters, ThreadArgumentsComeFromRegistersAndStack) {
    constexpr uint32_t thread = 0x80340000u;
    // Id in a1, stack top and priority in the stack words after a0..a3.
    run(osCreateThread_recomp, {thread, 7, 0x80000400u, 0, 0x80350000u, 42});
    run(osGetThreadId_recomp, {thread});
    EXPECT_EQ(ctx.r2, 7);
    run(osGetThreadPri_recomp, {thread});
    EXPECT_EQ(ctx.r2, 42);
    // The priority is a signed word: 0xFFFFFFFF must come back as -1 over the whole register.
    run(osSetThreadPri_recomp, {thread, 0xFFFFFFFFu});
    run(osGetThreadPri_recomp, {thread});
    EXPECT_EQ(ctx.r2, -1);
}

TEST_F(OsAdapters, CartridgeHandleIsRewrittenOnEveryCall) {
    for (int i = 0; i < 2; i++) {
        // Spoils three fields before each call. The second pass would fail if the adapter filled
        // in the handle only the first time.
        recomp::store_u8(rdram, recomp::cart_handle_vaddr + 4, 9);
        recomp::store_u8(rdram, recomp::cart_handle_vaddr + 9, 9);
        recomp::store_u32(rdram, recomp::cart_handle_vaddr + 12, 0);
        run(osCartRomInit_recomp, {});
        EXPECT_EQ(static_cast<uint32_t>(ctx.r2), recomp::cart_handle_vaddr);
        EXPECT_EQ(recomp::load_u8(rdram, recomp::cart_handle_vaddr + 4), 0);
        EXPECT_EQ(recomp::load_u8(rdram, recomp::cart_handle_vaddr + 9), 0);
        EXPECT_EQ(recomp::load_u32(rdram, recomp::cart_handle_vaddr + 12), 0xB0000000u);
    }
    run(osDriveRomInit_recomp, {});
    EXPECT_EQ(recomp::load_u8(rdram, recomp::drive_handle_vaddr + 4), 1);
    EXPECT_EQ(recomp::load_u32(rdram, recomp::drive_handle_vaddr + 12), 0xA6000000u);
}

TEST_F(OsAdapters, CartridgeTransfersFindTheirArguments) {
    std::vector<uint8_t> rom(0x4000);
    for (size_t i = 0; i < rom.size(); i++) {
        // Thirteen is odd, so neighbouring bytes differ and a copy that starts a few bytes off is
        // noticed.
        rom[i] = static_cast<uint8_t>(i * 13 + 1);
    }
    recomp::set_rom(rom);
    // ASSERT leaves only this lambda, so a bad transfer reports its first wrong byte and the test
    // goes on. The bytes are compared directly after the call, which means the copy must be
    // complete when the adapter returns.
    auto expect_copied = [&](uint32_t at, uint32_t rom_offset, uint32_t size, const char* what) {
        for (uint32_t i = 0; i < size; i++) {
            ASSERT_EQ(recomp::load_u8(rdram, at + i), rom[rom_offset + i]) << what << " byte " << i;
        }
    };

    run(osCartRomInit_recomp, {});
    recomp::store_u32(rdram, io_message + 0x04, 0);
    recomp::store_u32(rdram, io_message + 0x08, dram);
    recomp::store_u32(rdram, io_message + 0x0C, 0x1000); // the handle's base supplies the segment
    recomp::store_u32(rdram, io_message + 0x10, 0x40);
    // The handle must be set up first by osCartRomInit, because its base 0xB0000000 is combined
    // with the message's device address 0x1000.
    run(osEPiStartDma_recomp, {recomp::cart_handle_vaddr, io_message, 0});
    EXPECT_EQ(ctx.r2, 0);
    expect_copied(dram, 0x1000, 0x40, "osEPiStartDma");

    // Device address in a3, then memory address, size and queue on the stack.
    run(osPiStartDma_recomp, {io_message, 0, 0, 0xB0002000u, dram + 0x100, 0x20, 0});
    EXPECT_EQ(ctx.r2, 0);
    expect_copied(dram + 0x100, 0x2000, 0x20, "osPiStartDma");

    run(osEPiReadIo_recomp, {recomp::cart_handle_vaddr, 0x40, dram + 0x200});
    // The word is big-endian in the ROM: bytes 0x41, 0x4E, 0x5B and 0x68 from offset 0x40 give
    // 0x414E5B68. The first byte is widened to unsigned so that the shift by 24 cannot reach a
    // sign bit.
    EXPECT_EQ(recomp::load_u32(rdram, dram + 0x200), uint32_t{rom[0x40]} << 24 | rom[0x41] << 16 | rom[0x42] << 8 | rom[0x43]);

    // A handle or I/O message the game got wrong ends the program with the adapter's name.
    EXPECT_FATAL(run(osEPiStartDma_recomp, {0, io_message, 0}), 1, "osEPiStartDma_recomp:");
    // 0x7FFFFFF0 lies just below kseg0, so a message pointer that is not null but outside the
    // segment is refused as well.
    EXPECT_FATAL(run(osEPiStartDma_recomp, {recomp::cart_handle_vaddr, 0x7FFFFFF0u, 0}), 1, "osEPiStartDma_recomp:");
    EXPECT_FATAL(run(osEPiReadIo_recomp, {0, 0x40, dram}), 1, "osEPiReadIo_recomp:");
}

TEST_F(OsAdapters, DisplayProcessorStatusTakesEachPairsUpperBit) {
    // Bits 0, 2 and 4 are the clear halves of three command pairs. What remains, 0x80, stays set
    // through all the steps below.
    run(osDpSetStatus_recomp, {0x15}); // clear all three
    run(osDpGetStatus_recomp, {});
    EXPECT_EQ(ctx.r2, 0x80);
    // Each step builds on the status left by the one before. 0x28 sets the second and third flags,
    // 0x81 to 0x87. 0x03 asks for both clear and set of the first flag, and set wins, so 0x87
    // stays. 0x01 alone clears it to 0x86.
    const struct {
        uint32_t command;
        int64_t status;
    } steps[] = {{0x02, 0x81}, {0x28, 0x87}, {0x03, 0x87}, {0x01, 0x86}, {0x10, 0x82}, {0x20, 0x86}};
    for (const auto& s : steps) {
        run(osDpSetStatus_recomp, {s.command});
        run(osDpGetStatus_recomp, {});
        EXPECT_EQ(ctx.r2, s.status) << std::hex << s.command;
    }
}

TEST_F(OsAdapters, RawTransferStubsStopWithTheirMessage) {
    const struct {
        AdapterTest::Adapter adapter;
        const char* name;
        const char* line;
    } stubs[] = {{osPiRawStartDma_recomp, "osPiRawStartDma_recomp", ":381"},
                 {osEPiRawStartDma_recomp, "osEPiRawStartDma_recomp", ":398"}};
    for (const auto& s : stubs) {
        testing::internal::CaptureStderr();
        // Stays empty if the stub returns normally, so the searches below then fail instead of
        // passing unnoticed.
        std::string fatal;
        try {
            run(s.adapter, {});
        } catch (const support::FatalError& e) {
            EXPECT_EQ(e.status, 1);
            fatal = e.message;
        }
        const std::string err = testing::internal::GetCapturedStderr();
        // The text is split over two channels: function, file and source line travel in the fatal
        // error, the explanation and the farewell go to stderr.
        EXPECT_NE(fatal.find(std::string("Function ") + s.name + ", at file "), std::string::npos) << fatal;
        EXPECT_NE(fatal.find(s.line), std::string::npos) << fatal;
        EXPECT_NE(err.find(std::string("Stub `") + s.name +
                           "` function called!\nMost games do not call this function directly"),
                  std::string::npos)
            << err;
        EXPECT_NE(err.find("\n\nThe application will close now, bye and good luck!\n"), std::string::npos) << err;
    }
}

} // namespace
