// A compressed file of the game's ROM (byte code or zlib), loaded through the file table as the
// game loads it: the cartridge bus, the OS layer's message queue and the decompressor overlay
// all take part. Inputs: a little-endian halfword giving the unpacked size the table states,
// then the file.
#include <cstring>

#include "fuzz_support.hpp"
#include "librecomp/cart.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/os_adapters.hpp"
#include "librecomp/translated.hpp"
#include "recomp_us/main_segment.hpp"
#include "solstice/messages.hpp"
#include "solstice/session.hpp"
#include "solstice/threads.hpp"
#include "support/emulated_memory.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine_table.hpp"
#include "us_common/sections.hpp"

namespace {

constexpr uint32_t file_id = 7;
constexpr uint32_t file_rom = 0x2000;
constexpr uint32_t destination = 0x80300000;
constexpr uint32_t reply_ring = us::kernel::ram::dma_reply_buffer;

// What the game's start-up leaves for its loaders, on the runtime's own OS layer and adapters.
struct Harness {
    uint8_t* rdram = support::shared_rdram();
    recomp_context ctx{};
    support::FatalThrowScope fatal;
    solstice::Session session;
    Harness() {
        us::install_main_segment();
        us::install_routines(us::section_routines(us::decompressor_section));
        // The console OS routines a read calls, served by the runtime's adapters.
        const std::pair<recomp::fn_addr, recomp_func_t*> adapters[] = {
            {us::os::fn::osCartRomInit, osCartRomInit_recomp},
            {us::os::fn::osEPiStartDma, osEPiStartDma_recomp},
            {us::os::fn::osRecvMesg, osRecvMesg_recomp},
            {us::os::fn::data_cache_write_back, noop_80059D90_recomp},
            {us::os::fn::cache_invalidate_first, noop_80059C60_recomp},
            {us::os::fn::cache_invalidate_second, noop_80059D10_recomp},
        };
        for (const auto& [routine, adapter] : adapters) {
            recomp::add_function(static_cast<int32_t>(routine.vram), adapter);
        }
        solstice::set_game_thread_flag(true);
    }

    void start(uint32_t unpacked, uint32_t file_size) {
        support::rezero_rdram();
        support::reset_test_context(ctx);
        recomp::store_u32(rdram, us::ram::game_state_pointer.addr, us::game_state_addr);
        solstice::osCreateMesgQueue(rdram, us::kernel::ram::dma_reply_queue, reply_ring, 10);
        recomp::call(rdram, &ctx, us::kernel::fn::init_cart_rom_handle);
        recomp::call(rdram, &ctx, us::engine::fn::init_zeroed_arena,
                     us::game_state_addr + us::game_state::decoder_arena_header_offset,
                     us::engine::ram::decoder_arena_base, us::engine::ram::decoder_arena_bytes);
        recomp::store_u32(rdram, us::kernel::ram::rom_file_table + 8 * file_id, file_rom | 0x80000000u);
        recomp::store_u32(rdram, us::kernel::ram::rom_file_table + 8 * file_id + 4, file_rom + file_size);
        recomp::store_u32(rdram, us::kernel::ram::unpacked_extent_table + 8 * file_id, 0x1000);
        recomp::store_u32(rdram, us::kernel::ram::unpacked_extent_table + 8 * file_id + 4, 0x1000 + unpacked);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness harness;
    if (size < 2) {
        return 0;
    }
    uint16_t unpacked = 0;
    std::memcpy(&unpacked, data, 2);
    std::vector<uint8_t> rom(file_rom, 0);
    rom.insert(rom.end(), data + 2, data + size);
    rom.resize((rom.size() + 15) / 16 * 16 + 16, 0);
    recomp::set_rom(std::move(rom));
    harness.start(unpacked, static_cast<uint32_t>(size - 2));
    try {
        recomp::call(harness.rdram, &harness.ctx, us::kernel::fn::load_rom_file, file_id, destination);
    } catch (const support::FatalError&) {
        // A corrupt file ends the game with a message naming it: the sound outcome.
    }
    return 0;
}
