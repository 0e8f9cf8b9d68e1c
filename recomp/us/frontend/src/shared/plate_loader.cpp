// The plate image loader: callers collect requests (piece P of name bank B into buffer D), then a
// front-end task loads each needed bank once into a scratch buffer and copies the pieces out of
// it, one bank every second frame, while the screen keeps running.
#include "us_frontend/routines.hpp"

#include <array>
#include <cstdio>
#include <tuple>

#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/game_state.hpp"
#include "us_common/plates.hpp"
#include "us_common/routine.hpp"

namespace us::frontend::shared {
namespace {

constexpr uint32_t front_end_library_section = 22;

// Loading status.
constexpr uint8_t nothing_requested = 0;
constexpr uint8_t requests_pending = 1;
constexpr uint8_t all_loaded = 2;

constexpr uint32_t file_id_flags = 0x40000000;
constexpr uint8_t squad_plate_mode = 1;

plate_request request_record(const routine& r, uint32_t k) {
    r.require_index(k, ram::plate_request_count, "plate request record");
    return r.view<plate_request>(ram::plate_requests + k * plate_request::size);
}

void load_decoder_and_init_arena(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_decoder_and_init_arena);
    r.call(kernel::fn::select_double_buffering);
    r.call(kernel::fn::load_overlay_25);
    r.call(engine::fn::init_zeroed_arena, game_state_addr + game_state::decoder_arena_header_offset,
           engine::ram::decoder_arena_base, engine::ram::decoder_arena_bytes);
}

// A loader task of an earlier round would go on from the new round's records as if they were its
// own; it is sent to end at its next step instead.
void retire_earlier_loaders(const routine& r) {
    uint32_t t = frontend::ram::fe_task_list_head(r.rdram());
    for (uint32_t seen = 0; t != 0; seen++) {
        if (seen > ::us::ram::fe_task_pool.count) {
            r.fatal("the front-end task list does not end\n");
        }
        const fe_task task = r.view<fe_task>(t);
        const uint32_t step = task.step().get().vram;
        if (step == fn::plate_loader_step.addr.vram || step == fn::plate_loader_start_step.addr.vram) {
            r.call(frontend::fn::set_task_step, t, frontend::fn::end_current_task);
        }
        t = task.next();
    }
}

void begin_plate_loading(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::begin_plate_loading);
    const uint8_t with_decoder = r.arg<uint8_t>();
    // A round started earlier in this frame whose task has not run yet stands.
    if (ram::plate_start_guard(rdram) == 1) {
        return;
    }
    ram::plate_start_guard(rdram) = 1;
    for (uint32_t k = 0; k < ram::plate_request_count; k++) {
        const plate_request q = request_record(r, k);
        q.bank() = plate_request::free_bank;
        q.count() = 0;
        for (uint32_t j = 0; j < plate_request::pieces; j++) {
            q.piece(j) = plate_request::no_piece;
        }
    }
    recomp::fill_rdram(rdram, ram::plate_pair_tables, 0xFF, ram::plate_pair_table_bytes, r.who());
    ram::plate_records_in_use(rdram) = 0;
    ram::plate_status(rdram) = nothing_requested;
    // The game keeps the index of an interrupted round, so the next round would start past its
    // first record.
    ram::plate_record_loading(rdram) = 0;
    retire_earlier_loaders(r);
    if (with_decoder == 1) {
        r.call(fn::load_decoder_and_init_arena);
    }
    r.call(frontend::fn::spawn_task, fn::plate_loader_start_step);
}

void request_plate_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_plate_image);
    const auto [bank, piece, destination] = r.args<uint8_t, uint8_t, uint32_t>();
    const int32_t in_use = ram::plate_records_in_use(rdram);
    int32_t k = 0;
    while (k < in_use && request_record(r, static_cast<uint32_t>(k)).bank() != bank) {
        k++;
    }
    if (k == in_use && in_use >= static_cast<int32_t>(ram::plate_request_count)) {
        // The game would write a fifth record over the state behind the table.
        std::fprintf(stderr, "%s: no request record left for name bank %u; the plate keeps its image\n", r.who(), bank);
        r.ret(plate_bytes);
        return;
    }
    const plate_request q = request_record(r, static_cast<uint32_t>(k));
    const uint8_t n = q.count();
    if (n >= plate_request::pieces) {
        r.fatal("a 23rd piece of name bank %u in one round\n", bank);
    }
    if (k == in_use) {
        q.bank() = bank;
        ram::plate_records_in_use(rdram) = static_cast<int8_t>(in_use + 1);
    }
    q.piece(n) = piece;
    q.destination(n) = destination;
    q.count() = static_cast<uint8_t>(n + 1);
    ram::plate_status(rdram) = requests_pending;
    r.ret(plate_bytes);
}

void plate_loader_start_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plate_loader_start_step);
    ram::plate_frame_delay(rdram) = 0;
    ram::plate_start_guard(rdram) = 0;
    r.call(frontend::fn::goto_step_now, fn::plate_loader_step);
}

// The pieces of one record out of its bank's file. A bank past the table or a piece past the
// end of its file leaves the destination as it was.
void load_record(const routine& r, const plate_request& q, uint32_t scratch) {
    const uint8_t bank = q.bank();
    if (bank >= ram::name_banks) {
        std::fprintf(stderr, "%s: name bank %u is not one of the %u; its plates are not loaded\n", r.who(), bank,
                     ram::name_banks);
        return;
    }
    const uint32_t file = r.at(ram::bank_file_lists, bank);
    const uint32_t id = r.span<uint32_t>(file, 1)[0] & ~file_id_flags;
    kernel::ram::overlay_dma_busy(r.rdram()) = 1;
    const uint32_t end = r.call(kernel::fn::load_rom_file, id, scratch);
    kernel::ram::overlay_dma_busy(r.rdram()) = 0;
    std::array<uint8_t, plate_bytes> piece{};
    const uint32_t n = q.count();
    for (uint32_t j = 0; j < n && j < plate_request::pieces; j++) {
        const uint32_t from = scratch + q.piece(j) * plate_bytes;
        if (uint64_t{from} + plate_bytes > end) {
            continue;
        }
        recomp::copy_from_rdram(r.rdram(), piece.data(), from, plate_bytes, r.who());
        recomp::copy_to_rdram(r.rdram(), q.destination(j), piece.data(), plate_bytes, r.who());
    }
}

void plate_loader_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plate_loader_step);
    const mem_ref<uint8_t> delay = ram::plate_frame_delay(rdram);
    if (delay != 0) {
        delay -= 1;
        return;
    }
    delay = 1;
    const uint32_t scratch = ram::plate_mode(rdram) == squad_plate_mode ? ram::squad_plate_scratch : ram::plate_scratch;
    const mem_ref<int8_t> in_use = ram::plate_records_in_use(rdram);
    if (in_use <= 0) {
        r.call(frontend::fn::end_current_task);
        return;
    }
    if (kernel::ram::overlay_dma_busy(rdram) != 0) {
        return;
    }
    const mem_ref<uint16_t> k = ram::plate_record_loading(rdram);
    load_record(r, request_record(r, k), scratch);
    k += 1;
    in_use -= 1;
    if (in_use == 0) {
        ram::plate_status(rdram) = all_loaded;
        k = 0;
        r.call(frontend::fn::end_current_task);
    }
}

void plates_not_pending(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::plates_not_pending).ret(ram::plate_status(rdram) != requests_pending ? 1 : 0);
}

void plate_return_zero(uint8_t* rdram, recomp_context* ctx) { routine(rdram, ctx, fn::plate_return_zero).ret(0); }

void alloc_ten_task_blocks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::alloc_ten_task_blocks);
    const uint32_t record = std::get<1>(r.args<uint32_t, uint32_t>());
    r.call(frontend::fn::alloc_task_blocks, r.span<uint32_t>(record + 4, 1)[0].get(), uint16_t{10});
    r.ret(0);
}

} // namespace

routine_table plate_loader_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(load_decoder_and_init_arena),
        US_ROUTINE(begin_plate_loading),
        US_ROUTINE(request_plate_image),
        US_ROUTINE(plate_return_zero),
        US_ROUTINE(plate_loader_start_step),
        US_ROUTINE(plate_loader_step),
        US_ROUTINE(plates_not_pending),
        US_ROUTINE(alloc_ten_task_blocks),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared
