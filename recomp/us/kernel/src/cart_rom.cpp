// Cartridge reads: every byte the game takes from the ROM arrives through dma_rom_to_ram, one
// blocking transfer on the game's single cartridge handle, shown to the overlay tracker first.
#include "us_kernel/routines.hpp"

#include "librecomp/game_hooks.hpp"
#include "librecomp/translated.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/calls.hpp"
#include "us_common/record.hpp"

namespace us {
namespace {

// The console OS's I/O message record (OSIoMesg), as the game fills it for each transfer.
struct io_message : record_view<io_message> {
    static constexpr uint32_t size = 0x14;
    using record_view::record_view;

    mem_ref<uint8_t> priority() const { return field<uint8_t, 0x02>(); }
    mem_ref<uint32_t> reply_queue() const { return field<uint32_t, 0x04>(); }
    mem_ref<uint32_t> ram_address() const { return field<uint32_t, 0x08>(); }
    mem_ref<uint32_t> device_address() const { return field<uint32_t, 0x0C>(); }
    mem_ref<uint32_t> size_bytes() const { return field<uint32_t, 0x10>(); }
};

constexpr uint32_t direction_read = 0;
constexpr uint8_t priority_normal = 0;
constexpr uint32_t no_message = 0;
constexpr uint32_t recv_blocking = 1;

} // namespace

void init_cart_rom_handle(uint8_t* rdram, recomp_context* ctx) {
    ram::cart_handle_word(rdram) = call(rdram, ctx, fn::osCartRomInit);
}

void cart_dma_transfer(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t handle = recomp::arg_u32(ctx, 0);
    const uint32_t direction = recomp::arg_u32(ctx, 1);
    const uint32_t ram_address = recomp::arg_u32(ctx, 2);
    const uint32_t cart_address = recomp::arg_u32(ctx, 3);
    const uint32_t size = recomp::arg_u32(rdram, ctx, 4);
    // The tracker reads the size from the caller's stack slot, so it sees the context as it came.
    recomp::run_game_hook(recomp::GameHook::track_overlay_load, rdram, ctx);

    call(rdram, ctx, fn::data_cache_write_back, ram_address, size);
    if (direction == direction_read) {
        call(rdram, ctx, fn::cache_invalidate_first, ram_address, size);
        call(rdram, ctx, fn::cache_invalidate_second, ram_address, size);
    }
    const io_message message(rdram, ram::dma_io_message, __func__);
    message.priority() = priority_normal;
    message.reply_queue() = ram::dma_reply_queue;
    message.ram_address() = ram_address;
    message.device_address() = cart_address;
    message.size_bytes() = size;
    call(rdram, ctx, fn::osEPiStartDma, handle, ram::dma_io_message, direction);
    call(rdram, ctx, fn::osRecvMesg, ram::dma_reply_queue, no_message, recv_blocking);
}

void dma_rom_to_ram(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t rom = recomp::arg_u32(ctx, 0);
    const uint32_t ram_address = recomp::arg_u32(ctx, 1);
    const uint32_t size = recomp::arg_u32(ctx, 2);
    call(rdram, ctx, fn::cart_dma_transfer, ram::cart_handle_word(rdram).get(), direction_read, ram_address, rom, size);
}

routine_table cart_rom_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(init_cart_rom_handle),
        US_ROUTINE(cart_dma_transfer),
        US_ROUTINE(dma_rom_to_ram),
    };
    return {main_segment, table};
}

} // namespace us
