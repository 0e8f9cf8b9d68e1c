// The grid-choice round of group V's screen, the exit-table choice of the team screens entered
// from the tactics stretch, the library's one step that does nothing and its step that takes the
// current table's exit 1.
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_frontend/routines.hpp"

namespace us::frontend {
namespace {

constexpr uint32_t grid_choices = 16;
constexpr uint16_t all_choices_completed = 0xFFFF;
constexpr uint8_t grid_option_bit = 0x04;
// Where a round goes on: all sixteen completed, back to the grid, or a round that did not count.
constexpr uint32_t after_last_choice = 0x803B3704;
constexpr uint32_t back_to_grid = 0x803B3184;
constexpr uint32_t after_void_round = 0x803B36A0;

constexpr uint32_t exit_table_mode_3 = 0x803F130C;
constexpr uint32_t exit_table_other_modes = 0x803F1318;

void select_exit_table_by_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::select_exit_table_by_mode);
    r.ret(kernel::ram::match_mode(rdram) == 3 ? exit_table_mode_3 : exit_table_other_modes);
}

void store_grid_progress(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_grid_progress);
    const mem_ref<uint8_t>& selector = ram::grid_save_selector(rdram);
    if (selector != 1) {
        selector = 0;
    }
    r.call(engine::fn::store_save_record40, static_cast<uint32_t>(selector));
    ram::pak_save_pending(rdram) = 1;
}

// The choice indexes a table of 16 counters and a 16-bit mask.
void finish_grid_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_grid_choice);
    const int8_t choice = ram::grid_choice(rdram);
    if (choice < 0 || static_cast<uint32_t>(choice) >= grid_choices) {
        r.fatal("grid choice %d is outside 0-15\n", choice);
    }
    r.call(scene3d::fn::reset_team_flag_words);
    const mem_ref<uint16_t>& mask = ram::grid_completed_mask(rdram);
    const uint16_t bit = static_cast<uint16_t>(1u << choice);
    if ((mask & bit) == 0) {
        r.span<uint8_t>(ram::grid_round_counts, grid_choices)[static_cast<uint32_t>(choice)] += 1;
    }
    const bool counts = ram::grid_round_void(rdram) == 0;
    if (counts) {
        mask |= bit;
    }
    r.call(fn::store_grid_progress);
    if (counts && mask == all_choices_completed) {
        ram::option_unlock_bits(rdram) |= grid_option_bit;
        r.call(engine::fn::store_options_to_save);
        r.call(fn::set_next_step, after_last_choice);
        return;
    }
    r.call(fn::set_next_step, fn::route_grid_choice);
}

void route_grid_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::route_grid_choice);
    r.call(fn::set_next_step, ram::grid_round_void(rdram) != 0 ? after_void_round : back_to_grid);
}

// The enter step of the load step 0x803AEEAC: it names no next step, so its task stays here.
void stay_in_empty_step(uint8_t*, recomp_context*) {}

// Leaves through exit 1 of the current table, as the screen that entered it would.
void leave_by_exit_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::leave_by_exit_1);
    r.call(engine::fn::call_task_table_entry, uint32_t{1});
}

} // namespace

routine_table grid_choice_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(stay_in_empty_step),
        US_ROUTINE(leave_by_exit_1),
        US_ROUTINE(select_exit_table_by_mode),
        US_ROUTINE(finish_grid_choice),
        US_ROUTINE(route_grid_choice),
        US_ROUTINE(store_grid_progress),
    };
    return {22, table};
}

} // namespace us::frontend
