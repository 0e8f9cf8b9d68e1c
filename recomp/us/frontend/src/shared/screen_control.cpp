// What many screens share for their own control: the reserve of hidden sprites each screen
// makes at its entry, the release of a block chain a sprite's task holds, two moves of one menu
// cursor, the pak status of the pak screens and the steps that leave the front end for a match.
#include "us_frontend/routines.hpp"

#include "library_shared.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::frontend::shared {
namespace {

constexpr uint32_t front_end_library_section = 22;

constexpr uint16_t reserve_list = 9;
constexpr uint16_t reserve_palette_bank = 9;

void spawn_sprite_block_chain(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::spawn_sprite_block_chain);
    const uint8_t n = r.arg<uint8_t>();
    if (n < 1 || n > ram::reserve_sprite_count) {
        r.fatal("%u sprites asked for; the reserve's tables hold 1 to %u\n", n, ram::reserve_sprite_count);
    }
    const uint32_t task = r.call(frontend::fn::spawn_task_with_blocks, frontend::fn::step_idle.addr.vram,
                                 static_cast<uint8_t>(n - 1));
    uint32_t block = r.view<fe_task>(task).object();
    for (uint32_t i = 0; block != no_block; i++) {
        const sprite_record s = r.view<sprite_record>(block);
        r.call(engine::fn::set_sprite_by_group_entry, block, reserve_list, uint16_t{r.at(ram::reserve_entries, i)});
        r.call(gfx2d::fn::set_sprite_palette, block, reserve_palette_bank, uint16_t{r.at(ram::reserve_palettes, i)});
        r.call(engine::fn::hide_sprite, block);
        block = s.next();
    }
}

// The game leaves the freed chain's address in the task, so a second call, or a later user of
// the word, would free or write blocks that others own by then; the word is emptied instead.
void release_sprite_blocks_if_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_sprite_blocks_if_flag);
    const sprite_record s = r.arg<sprite_record>();
    if (ram::block_release_flag(rdram) != 1) {
        return;
    }
    const mem_ref<uint32_t> chain = held_chain(r, s.motion_record());
    r.call(frontend::fn::free_block_chain, chain.get());
    chain = no_block;
}

void move_cursor_851(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint8_t direction) {
    const routine r(rdram, ctx, id);
    const mem_ref<uint8_t> cursor = ram::menu_cursor(rdram);
    cursor = r.call<uint8_t>(frontend::fn::move_menu_cursor, cursor.get(), ram::menu_grid_851, direction);
}
void move_cursor_851_dir3(uint8_t* rdram, recomp_context* ctx) {
    move_cursor_851(rdram, ctx, fn::move_cursor_851_dir3, 3);
}
void move_cursor_851_dir2(uint8_t* rdram, recomp_context* ctx) {
    move_cursor_851(rdram, ctx, fn::move_cursor_851_dir2, 2);
}

// Statuses past 7 (a check still failing after its retries) all read as 8.
void get_pak_status_for_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_pak_status_for_menu);
    const uint16_t status = r.call<uint16_t>(engine::fn::check_save_pak, r.arg<uint8_t>());
    r.ret(status < 8 ? status : 8);
}

void start_match_exit_38(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_match_exit_38);
    r.call(engine::fn::set_exit_parameters, uint16_t{1}, uint8_t{38});
    r.call(fn::begin_exit_kind_0);
}
void begin_exit_kind_0(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::begin_exit_kind_0).call(engine::fn::begin_front_end_exit_kind_0);
}
void start_match_exit_38_b(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::start_match_exit_38_b).call(fn::start_match_exit_38);
}

} // namespace

routine_table screen_control_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(release_sprite_blocks_if_flag),
        US_ROUTINE(move_cursor_851_dir3),
        US_ROUTINE(move_cursor_851_dir2),
        US_ROUTINE(spawn_sprite_block_chain),
        US_ROUTINE(get_pak_status_for_menu),
        US_ROUTINE(start_match_exit_38),
        US_ROUTINE(begin_exit_kind_0),
        US_ROUTINE(start_match_exit_38_b),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared
