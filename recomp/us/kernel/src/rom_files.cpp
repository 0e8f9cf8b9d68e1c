// The ROM file table and the file-load lists: files named by id are copied plainly or handed
// to the streaming decoder, and the lists that game code queues during a frame are loaded once
// per frame.
#include "us_kernel/routines.hpp"

#include "librecomp/error.hpp"
#include "librecomp/translated.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/calls.hpp"
#include "us_common/game_state.hpp"
#include "us_common/pause.hpp"
#include "us_common/unpack_bound.hpp"

namespace us {
namespace {

constexpr uint32_t compressed_bit = 0x80000000u;
constexpr uint32_t list_end_bit = 0x40000000u;
constexpr uint32_t list_file_id_mask = 0x0FFFFFFFu;

constexpr uint32_t file_list_once_bit = 0x10000;
constexpr uint32_t match_lists_queued_bit = 0x800;
constexpr uint32_t match_lists_clear_bits = 0x1100;

// {first, second} words of a file's entry in one of the two 8-byte tables.
struct table_entry {
    uint32_t first;
    uint32_t second;
};
table_entry entry_of(uint8_t* rdram, uint32_t table, uint32_t id) {
    const uint32_t at = table + 8 * id;
    return {load<uint32_t>(rdram, at), load<uint32_t>(rdram, at + 4)};
}

uint32_t queue_list(uint8_t* rdram, recomp_context* ctx, uint32_t list) {
    return call(rdram, ctx, fn::queue_file_list, list);
}

} // namespace

void load_rom_file(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t id = recomp::arg_u32(ctx, 0);
    const uint32_t destination = recomp::arg_u32(ctx, 1);
    if (id >= ram::rom_file_count) {
        // The game parks the caller for good rather than read past its tables.
        pause_self(rdram);
    }
    if (id == 0) {
        recomp::ret_u32(ctx, 0);
        return;
    }
    const table_entry rom = entry_of(rdram, ram::rom_file_table, id);
    const uint32_t rom_start = rom.first & ~compressed_bit;
    const table_entry extent = entry_of(rdram, ram::unpacked_extent_table, id);
    const uint32_t unpacked_size = extent.second - extent.first;

    if (rom.second != rom_start) {
        if ((rom.first & compressed_bit) != 0) {
            uint32_t end;
            {
                const unpack_bound_scope bound(destination, unpacked_size);
                end = call(rdram, ctx, fn::stream_compressed_file, rom_start, destination, rom.second - rom_start);
            }
            // The game goes on with whatever was unpacked; a file that does not unpack whole
            // leaves the game on data that is not there, so the load ends here.
            if (end == 0) {
                recomp::terminate_printf(1, recomp::FatalStream::standard_error,
                                         "load_rom_file: ROM file %u (ROM 0x%08X-0x%08X) is corrupt and cannot be "
                                         "unpacked to 0x%08X\n",
                                         id, rom_start, rom.second, destination);
            }
            call(rdram, ctx, fn::data_cache_write_back, destination, unpacked_size);
        } else {
            call(rdram, ctx, fn::dma_rom_to_ram, rom.first, destination, rom.second - rom.first);
        }
    }
    recomp::ret_u32(ctx, destination + unpacked_size);
}

void queue_file_list(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t list = recomp::arg_u32(ctx, 0);
    require_range(list, 8, __func__);
    const game_state gs = game_state::current(rdram, __func__);
    auto count = gs.queued_file_lists();
    // The game has eight slots and no check; a ninth list between two runs would land on the
    // streaming buffer, so it ends the program instead.
    gs.queued_file_list(count) = list;
    count = static_cast<uint8_t>(count + 1);
    recomp::ret_u32(ctx, load<uint32_t>(rdram, list + 4));
}

void load_queued_file_lists(uint8_t* rdram, recomp_context* ctx) {
    const game_state gs = game_state::current(rdram, __func__);
    for (uint32_t slot = 0; slot < game_state::file_list_slots; slot++) {
        const uint32_t list = gs.queued_file_list(slot);
        if (list == 0) {
            continue;
        }
        for (uint32_t pair = list;; pair += 8) {
            require_range(pair, 8, __func__);
            const uint32_t word = load<uint32_t>(rdram, pair);
            const uint32_t destination = load<uint32_t>(rdram, pair + 4);
            const uint32_t id = word & list_file_id_mask;
            gs.loaded_file(id) = destination;
            call(rdram, ctx, fn::load_rom_file, id, destination);
            if ((word & list_end_bit) != 0) {
                break;
            }
        }
        gs.queued_file_list(slot) = 0;
    }
    gs.queued_file_lists() = 0;
}

void queue_file_list_801be470_once(uint8_t* rdram, recomp_context* ctx) {
    auto once = ram::file_list_once_word(rdram);
    if ((once & file_list_once_bit) != 0) {
        recomp::ret_s32(ctx, 1);
        return;
    }
    once = once | file_list_once_bit;
    queue_list(rdram, ctx, ram::file_list_801be470);
    recomp::ret_s32(ctx, 0);
}

void queue_file_list_801be478(uint8_t* rdram, recomp_context* ctx) {
    auto once = ram::file_list_once_word(rdram);
    once = once & ~file_list_once_bit;
    queue_list(rdram, ctx, ram::file_list_801be478);
    recomp::ret_s32(ctx, 0);
}

void queue_file_list_801be480(uint8_t* rdram, recomp_context* ctx) {
    queue_list(rdram, ctx, ram::file_list_801be480);
}

void queue_file_list_80079cd8(uint8_t* rdram, recomp_context* ctx) {
    recomp::ret_u32(ctx, queue_list(rdram, ctx, ram::file_list_80079cd8));
}

void queue_match_file_lists_once(uint8_t* rdram, recomp_context* ctx) {
    const game_state gs = game_state::current(rdram, __func__);
    if ((gs.overlay_group_word() & match_lists_queued_bit) != 0) {
        return;
    }
    gs.overlay_group_word() = gs.overlay_group_word() | match_lists_queued_bit;
    call(rdram, ctx, fn::decide_flag_80089630);
    gs.overlay_group_word() = gs.overlay_group_word() & ~match_lists_clear_bits;
    queue_list(rdram, ctx, ram::match_file_list_a);
    queue_list(rdram, ctx, ram::match_file_list_b);
    uint32_t last;
    switch (ram::match_condition(rdram)) {
    case 2:
        last = ram::match_option_flag(rdram) != 0 ? ram::match_file_list_mode2_flagged : ram::match_file_list_mode2;
        break;
    case 3:
        last = ram::match_file_list_mode3;
        break;
    default:
        last = ram::match_file_list_default;
        break;
    }
    queue_list(rdram, ctx, last);
}

routine_table rom_file_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(queue_file_list),
        US_ROUTINE(load_queued_file_lists),
        US_ROUTINE(load_rom_file),
        US_ROUTINE(queue_match_file_lists_once),
        US_ROUTINE(queue_file_list_801be470_once),
        US_ROUTINE(queue_file_list_801be478),
        US_ROUTINE(queue_file_list_801be480),
        US_ROUTINE(queue_file_list_80079cd8),
    };
    return {main_segment, table};
}

} // namespace us
