/*
 * Runs the cartridge-to-memory transfer routines and checks the order of the hook, cache, DMA and
 * message calls, their arguments, and the bytes that land in memory. The callbacks report through
 * note(), which appends to the list of whichever fixture is alive, so they need no access to the
 * test object. The first transfer test forwards to the real DMA and receive routines from inside
 * its stubs, while the write test replaces both with plain successes.
 */
#include <gtest/gtest.h>

#include <string>

#include "cart_test.hpp"
#include "librecomp/game_hooks.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Order of the calls a transfer makes, by the routines that see them.
std::vector<std::string>* g_order;
void note(const char* what) {
    if (g_order != nullptr) {
        g_order->push_back(what);
    }
}

class CartridgeReads : public us_test::CartTest {
protected:
    CartridgeReads() { g_order = &order; }
    ~CartridgeReads() override { g_order = nullptr; }
    std::vector<std::string> order;
};

TEST_F(CartridgeReads, HandleComesFromTheCartridgeInit) {
    EXPECT_EQ(u32(ram::cart_handle_word.addr), handle);
    EXPECT_EQ(u32(handle + 0x0C), 0xB0000000u);
}

TEST_F(CartridgeReads, ATransferIsTrackedCachedRequestedAndAwaited) {
    std::vector<uint8_t> payload(0x40);
    // The factor 7 gives 64 different bytes modulo 256 (3, 10, 17, ...), so a shifted or repeated
    // copy fails the comparison below.
    for (size_t i = 0; i < payload.size(); i++) {
        payload[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    rom.put(0x123456, payload);
    install_rom();

    // The hook is a plain function pointer and cannot capture; static storage lets it leave the
    // registers and the size for the checks after the run.
    static recomp_context hook_ctx;
    static uint32_t hook_size;
    recomp_func_t* previous = recomp::game_hook(recomp::GameHook::track_overlay_load);
    recomp::set_game_hook(recomp::GameHook::track_overlay_load, [](uint8_t* r, recomp_context* c) {
        note("track");
        hook_ctx = *c;
        // Index 4 is the fifth argument, which the MIPS calling convention passes on the stack, so
        // it is read through memory while the call is in progress.
        hook_size = recomp::arg_u32(r, c, 4);
    });
    cache_write_back.does([](uint8_t*, recomp_context*) { note("write back"); });
    cache_first.does([](uint8_t*, recomp_context*) { note("invalidate 1"); });
    cache_second.does([](uint8_t*, recomp_context*) { note("invalidate 2"); });
    support::RoutineStub dma(fn::osEPiStartDma, [](uint8_t* r, recomp_context* c) {
        note("dma");
        osEPiStartDma_recomp(r, c);
    });
    support::RoutineStub wait(fn::osRecvMesg, [](uint8_t* r, recomp_context* c) {
        note("wait");
        osRecvMesg_recomp(r, c);
        EXPECT_EQ(recomp::result_s32(c), 0) << "the completion message was there";
    });

    run(fn::dma_rom_to_ram, 0x123456, 0x80200001, 0x40);
    // Restored ahead of the checks, because a failing ASSERT_EQ returns from the test body at
    // once.
    recomp::set_game_hook(recomp::GameHook::track_overlay_load, previous);

    EXPECT_EQ(order, (std::vector<std::string>{"track", "write back", "invalidate 1", "invalidate 2", "dma", "wait"}));
    EXPECT_EQ(static_cast<uint32_t>(hook_ctx.r4), handle);
    EXPECT_EQ(hook_ctx.r5, 0);
    EXPECT_EQ(static_cast<uint32_t>(hook_ctx.r6), 0x80200001u);
    EXPECT_EQ(static_cast<uint32_t>(hook_ctx.r7), 0x123456u);
    EXPECT_EQ(hook_size, 0x40u);
    for (uint32_t i = 0; i < payload.size(); i++) {
        ASSERT_EQ(u8(0x80200001 + i), payload[i]) << i;
    }
    EXPECT_EQ(u8(ram::dma_io_message + 2), 0);
    EXPECT_EQ(u32(ram::dma_io_message + 4), ram::dma_reply_queue);
    EXPECT_EQ(u32(ram::dma_io_message + 8), 0x80200001u);
    EXPECT_EQ(u32(ram::dma_io_message + 12), 0x123456u);
    EXPECT_EQ(u32(ram::dma_io_message + 16), 0x40u);
    const auto request = dma.calls().at(0);
    EXPECT_EQ(request.arg(0), handle);
    EXPECT_EQ(request.arg(1), ram::dma_io_message);
    EXPECT_EQ(request.arg(2), 0u);
    const auto awaited = wait.calls().at(0);
    EXPECT_EQ(awaited.arg(0), ram::dma_reply_queue);
    EXPECT_EQ(awaited.arg(1), 0u);
    EXPECT_EQ(awaited.arg(2), 1u);
}

TEST_F(CartridgeReads, EmptyTransferStillWaitsForItsCompletion) {
    install_rom();
    run(fn::dma_rom_to_ram, 0x1000, 0x80200000, 0);
    EXPECT_EQ(pi_dma.call_count(), 1u);
    EXPECT_EQ(recv.call_count(), 1u);
    // The queue is empty again: a second wait would block, so the message was taken.
    EXPECT_EQ(solstice::osRecvMesg(rdram, ram::dma_reply_queue, 0, 0), -1);
}

TEST_F(CartridgeReads, WritesSkipTheInvalidations) {
    pi_dma.does([](uint8_t*, recomp_context* c) { recomp::ret_s32(c, 0); });
    // The DMA stub above posts no completion message, so the receive has to be replaced too.
    recv.does([](uint8_t*, recomp_context* c) { recomp::ret_s32(c, 0); });
    // The second argument is the direction and reaches the DMA request as its third: 1 sends
    // memory to the cartridge, which leaves no cached copy stale.
    run(fn::cart_dma_transfer, handle, 1, 0x80200000, 0x1000, 0);
    EXPECT_EQ(pi_dma.calls().at(0).arg(2), 1u);
    EXPECT_EQ(cache_write_back.call_count(), 1u);
    EXPECT_EQ(cache_first.call_count(), 0u);
    EXPECT_EQ(cache_second.call_count(), 0u);
}

} // namespace
