#pragma once
// Game routines that read the cartridge: a synthetic ROM image in the runtime's store, the
// game-state pointer set, and the console OS routines that a read calls served by the runtime's
// own adapters in a live OS-layer session, with the test's thread acting as a game thread.
#include <cstdint>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "librecomp/cart.hpp"
#include "librecomp/os_adapters.hpp"
#include "solstice/messages.hpp"
#include "solstice/session.hpp"
#include "solstice/threads.hpp"
#include "support/rom_builder.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/game_state.hpp"

namespace us_test {

class CartTest : public GameTest {
protected:
    static constexpr uint32_t handle = recomp::cart_handle_vaddr;
    static constexpr uint32_t reply_ring = us::kernel::ram::dma_reply_buffer;
    static constexpr int32_t reply_ring_count = 10;

    CartTest() {
        solstice::set_game_thread_flag(true);
        set_up();
    }

    // Zeroed memory again for the next case of a table, set up as at the start.
    void rezero() {
        support::rezero_rdram();
        set_up();
    }
    // What the game's start-up leaves for the loaders: the game-state pointer, the queue that
    // transfers reply on (created by the main game thread) and the cartridge handle.
    void set_up() {
        put_u32(us_test::ram::game_state_pointer.addr, us::game_state_addr);
        solstice::osCreateMesgQueue(rdram, us_test::ram::dma_reply_queue, reply_ring, reply_ring_count);
        run(us_test::fn::init_cart_rom_handle);
    }
    ~CartTest() override {
        recomp::set_rom({});
        solstice::set_game_thread_flag(false);
    }

    // Puts the builder's image in the runtime's ROM store.
    void install_rom() { recomp::set_rom(rom.build()); }

    // Bytes at ROM offset `at`, and the file-table entries of file `id` (bit 31 marks it compressed).
    void put_file(uint32_t id, uint32_t at, const std::vector<uint8_t>& bytes, bool compressed, uint32_t unpacked) {
        rom.put(at, bytes);
        put_table_entry(id, at, static_cast<uint32_t>(at + bytes.size()), compressed, unpacked);
    }
    void put_table_entry(uint32_t id, uint32_t start, uint32_t end, bool compressed, uint32_t unpacked) {
        put_u32(us_test::ram::rom_file_table + 8 * id, start | (compressed ? 0x80000000u : 0));
        put_u32(us_test::ram::rom_file_table + 8 * id + 4, end);
        put_u32(us_test::ram::unpacked_extent_table + 8 * id, 0x1000);
        put_u32(us_test::ram::unpacked_extent_table + 8 * id + 4, 0x1000 + unpacked);
    }

    support::RomBuilder rom;

    // The runtime's own OS layer and adapters: each transfer's completion message goes through a
    // real message queue to the game's wait. The stubs only record what the routines receive.
    solstice::Session session;
    support::RoutineStub cart_init{us_test::fn::osCartRomInit, osCartRomInit_recomp};
    support::RoutineStub pi_dma{us_test::fn::osEPiStartDma, osEPiStartDma_recomp};
    support::RoutineStub recv{us_test::fn::osRecvMesg, osRecvMesg_recomp};
    support::RoutineStub cache_write_back{us_test::fn::data_cache_write_back, noop_80059D90_recomp};
    support::RoutineStub cache_first{us_test::fn::cache_invalidate_first, noop_80059C60_recomp};
    support::RoutineStub cache_second{us_test::fn::cache_invalidate_second, noop_80059D10_recomp};
};

} // namespace us_test
