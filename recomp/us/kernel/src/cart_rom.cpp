// Cartridge reads: every byte the game takes from the ROM arrives through dma_rom_to_ram, one
// blocking transfer on the game's single cartridge handle, shown to the overlay tracker first.
#include "us_kernel/routines.hpp"

#include "librecomp/game_hooks.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/os_records.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us::kernel {
namespace {

constexpr uint32_t direction_read = 0;
constexpr uint8_t priority_normal = 0;
constexpr uint32_t no_message = 0;
constexpr uint32_t recv_blocking = 1;

void init_cart_rom_handle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_cart_rom_handle);
    ram::cart_handle_word(rdram) = r.call(os::fn::osCartRomInit);
}

void cart_dma_transfer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cart_dma_transfer);
    const auto [handle, direction, ram_address, cart_address, size] =
        r.args<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>();
    // The tracker reads the size from the caller's stack slot, so it sees the context as it came.
    recomp::run_game_hook(recomp::GameHook::track_overlay_load, rdram, ctx);

    r.call(os::fn::data_cache_write_back, ram_address, size);
    if (direction == direction_read) {
        r.call(os::fn::cache_invalidate_first, ram_address, size);
        r.call(os::fn::cache_invalidate_second, ram_address, size);
    }
    const auto message = r.view<io_message>(ram::dma_io_message);
    message.priority() = priority_normal;
    message.reply_queue() = ram::dma_reply_queue;
    message.ram_address() = ram_address;
    message.device_address() = cart_address;
    message.size_bytes() = size;
    r.call(os::fn::osEPiStartDma, handle, ram::dma_io_message, direction);
    r.call(os::fn::osRecvMesg, ram::dma_reply_queue, no_message, recv_blocking);
}

void dma_rom_to_ram(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::dma_rom_to_ram);
    const auto [rom, ram_address, size] = r.args<uint32_t, uint32_t, uint32_t>();
    r.call(fn::cart_dma_transfer, ram::cart_handle_word(rdram).get(), direction_read, ram_address, rom, size);
}

} // namespace

routine_table cart_rom_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(init_cart_rom_handle),
        US_ROUTINE(cart_dma_transfer),
        US_ROUTINE(dma_rom_to_ram),
    };
    return {main_segment, table};
}

} // namespace us::kernel
