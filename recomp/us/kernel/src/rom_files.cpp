// The ROM file table and the file-load lists: files named by id are copied plainly or handed
// to the streaming decoder, and the lists that game code queues during a frame are loaded once
// per frame.
#include "us_kernel/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/game_state.hpp"
#include "us_common/pause.hpp"
#include "us_common/routine.hpp"
#include "us_common/unpack_bound.hpp"

namespace us::kernel {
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

void load_rom_file(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_rom_file);
    const auto [id, destination] = r.args<uint32_t, uint32_t>();
    if (id >= ram::rom_file_count) {
        // The game parks the caller for good rather than read past its tables.
        pause_self(rdram);
    }
    if (id == 0) {
        r.ret(0u);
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
                end = r.call(engine::fn::stream_compressed_file, rom_start, destination, rom.second - rom_start);
            }
            // The game goes on with whatever was unpacked; a file that does not unpack whole
            // leaves the game on data that is not there, so the load ends here.
            if (end == 0) {
                r.fatal("ROM file %u (ROM 0x%08X-0x%08X) is corrupt and cannot be unpacked to 0x%08X\n", id,
                        rom_start, rom.second, destination);
            }
            r.call(os::fn::data_cache_write_back, destination, unpacked_size);
        } else {
            r.call(fn::dma_rom_to_ram, rom.first, destination, rom.second - rom.first);
        }
    }
    r.ret(destination + unpacked_size);
}

void queue_file_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_file_list);
    const uint32_t list = r.arg<uint32_t>();
    const mem_span<uint32_t> pair = r.span<uint32_t>(list, 2);
    const game_state gs = game_state::current(r);
    const uint8_t count = gs.queued_file_lists();
    // The game has eight slots and no check; a ninth list between two runs would land on the
    // streaming buffer, so it ends the program instead.
    gs.queued_file_list(count) = list;
    gs.queued_file_lists() = static_cast<uint8_t>(count + 1);
    r.ret(pair[1].get());
}

void load_queued_file_lists(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_queued_file_lists);
    const game_state gs = game_state::current(r);
    for (uint32_t slot = 0; slot < game_state::file_list_slots; slot++) {
        const uint32_t list = gs.queued_file_list(slot);
        if (list == 0) {
            continue;
        }
        for (uint32_t at = list;; at += 8) {
            const mem_span<uint32_t> pair = r.span<uint32_t>(at, 2);
            const uint32_t word = pair[0];
            const uint32_t destination = pair[1];
            const uint32_t id = word & list_file_id_mask;
            gs.loaded_file(id) = destination;
            r.call(fn::load_rom_file, id, destination);
            if ((word & list_end_bit) != 0) {
                break;
            }
        }
        gs.queued_file_list(slot) = 0;
    }
    gs.queued_file_lists() = 0;
}

void queue_file_list_801be470_once(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_file_list_801be470_once);
    const mem_ref<uint32_t>& groups = ram::scene_group_word(rdram);
    if ((groups & file_list_once_bit) != 0) {
        r.ret(1);
        return;
    }
    groups |= file_list_once_bit;
    r.call(fn::queue_file_list, ram::front_end_file_list);
    r.ret(0);
}

void queue_alternate_file_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_alternate_file_list);
    ram::scene_group_word(rdram) &= ~file_list_once_bit;
    r.call(fn::queue_file_list, ram::front_end_requeue_file_list);
    r.ret(0);
}

void queue_file_list_801be480(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_file_list_801be480);
    r.call(fn::queue_file_list, ram::frame_sequence_file_list);
}

void queue_file_list_80079cd8(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_file_list_80079cd8);
    r.ret(r.call(fn::queue_file_list, ram::entry_chain_file_list));
}

void queue_match_file_lists_once(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_match_file_lists_once);
    const game_state gs = game_state::current(r);
    if ((gs.overlay_group_word() & match_lists_queued_bit) != 0) {
        return;
    }
    gs.overlay_group_word() |= match_lists_queued_bit;
    r.call(gfx2d::fn::decide_parameter_set_flag);
    gs.overlay_group_word() &= ~match_lists_clear_bits;
    r.call(fn::queue_file_list, ram::match_file_list_a);
    r.call(fn::queue_file_list, ram::match_file_list_b);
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
    r.call(fn::queue_file_list, last);
}

} // namespace

routine_table rom_file_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(queue_file_list),
        US_ROUTINE(load_queued_file_lists),
        US_ROUTINE(load_rom_file),
        US_ROUTINE(queue_match_file_lists_once),
        US_ROUTINE(queue_file_list_801be470_once),
        US_ROUTINE(queue_alternate_file_list),
        US_ROUTINE(queue_file_list_801be480),
        US_ROUTINE(queue_file_list_80079cd8),
    };
    return {main_segment, table};
}

} // namespace us::kernel
