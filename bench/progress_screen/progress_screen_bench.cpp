// One frame of the competition progress screen for an eight-team league with two rows a team,
// as translated code on emulated memory: the frame step, the 128 result cells (re-placed every
// frame, the window moving one column each frame), six rows of marker, name plate, two colours
// and 3D emblem, six column heads, both arrow pairs, both cursor frames, the numbers and their
// suffix, and the block title and number. Sprite updates run through the front-end kernel's own
// routines (counted); the image, palette, position, script and 3D neighbours are recorders that
// write the fields the routines read back. Its share of a 16.7 ms frame is printed by main.
#include <cstdint>

#include <benchmark/benchmark.h>

#include "bench_support/frame_share.hpp"
#include "bench_support/sprite_recorders.hpp"

#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/translated.hpp"
#include "recomp_us/main_segment.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"

namespace {

namespace s42 = us::screens::s42;

constexpr uint32_t teams = 8;
constexpr uint32_t rows = 6;
constexpr uint32_t cells = 128;
// Guest memory is laid out by hand: the stack grows down from 0x80300000, the image group sits at
// 0x80320000, the shared object at 0x80330000 and the sprites start here.
constexpr uint32_t heap = 0x80340000;
constexpr uint32_t none_input = 6;
constexpr uint32_t object = 0x80330000;
// A fraction of the frame: 0.02 of 16.7 ms is about 0.33 ms.
constexpr double share_aim = 0.02;

// Raised by both counting wrappers and set back to zero at the start of each benchmark run.
uint32_t updates = 0;
// The kernel's own sprite updates, run by the counters below.
recomp_func_t* kernel_update = nullptr;
recomp_func_t* kernel_update_no_motion = nullptr;

void store_object_position(uint8_t* rdram, recomp_context* ctx) {
    recomp::store_f32(rdram, static_cast<uint32_t>(ctx->r4), static_cast<float>(static_cast<int32_t>(ctx->r5)));
    recomp::store_f32(rdram, static_cast<uint32_t>(ctx->r4) + 4, static_cast<float>(static_cast<int32_t>(ctx->r6)));
}
void store_model(uint8_t* rdram, recomp_context* ctx) {
    recomp::store_u32(rdram, static_cast<uint32_t>(ctx->r4) + 0x50, static_cast<uint32_t>(ctx->r5));
}
// Counts the call, then runs the kernel routine on the same context, so arguments and results pass
// through unchanged.
void count_update(uint8_t* rdram, recomp_context* ctx) {
    updates++;
    kernel_update(rdram, ctx);
}
void count_update_no_motion(uint8_t* rdram, recomp_context* ctx) {
    updates++;
    kernel_update_no_motion(rdram, ctx);
}
void no_input(uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, none_input); }
void league_category(uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0); }
// Each call returns the same address, so sprites that ask for an object share one, and a later
// position or model overwrites the earlier one.
void new_object(uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, object); }
void first_entrant(uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0); }
void two_played(uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 2); }

// The pairing list of matchday r: a rotation of the eight teams.
void fill_pairings(uint8_t* rdram, recomp_context* ctx) {
    // Since 3 and 8 have no common factor, each team appears exactly once. For r = 9 the list is
    // 1, 4, 7, 2, 5, 0, 3, 6.
    const uint32_t r = static_cast<uint32_t>(ctx->r4);
    for (uint32_t i = 0; i < teams; i++) {
        recomp::store_u8(rdram, us::frontend::ram::screen_round_pairs + i, static_cast<uint8_t>((i * 3 + r) % teams));
    }
}

using Sprite = bench_support::sprite_block;

// Owns the emulated memory, the context and the sprites of one screen. The constructor installs
// routines, replaces some, fills the league data, builds the grid and then makes and hooks the
// sprites; frame() afterwards relies on all of it.
struct ProgressFrame {
    ProgressFrame() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        ctx.r29 = recomp::sext64(0x80300000);
        us::install_main_segment();
        // The real routines go in before the stubs, so that the stubs replace them and not the
        // other way round.
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(s42::section));
        using bench_support::stub_routine;
        // Both kernel routines must be looked up before the counters take their places. Looked up
        // later, each pointer would lead back to its own counter, which would then call itself
        // without end.
        kernel_update = recomp::get_function(static_cast<int32_t>(us::frontend::fn::update_sprite.addr.vram));
        kernel_update_no_motion = recomp::get_function(static_cast<int32_t>(us::frontend::fn::update_sprite_no_motion.addr.vram));
        stub_routine(us::frontend::fn::update_sprite, count_update);
        stub_routine(us::frontend::fn::update_sprite_no_motion, count_update_no_motion);
        stub_routine(us::frontend::fn::set_fe_sprite_position, bench_support::store_position);
        stub_routine(us::frontend::fn::start_sprite_script, bench_support::store_script);
        stub_routine(us::frontend::fn::screen_to_plane_xy, store_object_position);
        stub_routine(us::frontend::fn::read_menu_input6, no_input);
        stub_routine(us::frontend::fn::find_1240_record_by_id, first_entrant);
        stub_routine(us::frontend::fn::count_set_bytes_8017bebe, two_played);
        stub_routine(us::frontend::fn::build_round_pairings, fill_pairings);
        stub_routine(us::frontend::shared::fn::set_sprite_image_group10, bench_support::store_image_word);
        stub_routine(us::frontend::shared::fn::scroll_screen_layers_3_4, bench_support::do_nothing);
        stub_routine(us::frontend::shared::fn::update_screen_layers_1_2, bench_support::do_nothing);
        stub_routine(us::engine::fn::set_sprite_by_id, bench_support::store_image_word);
        stub_routine(us::engine::fn::set_sprite_rgb, bench_support::store_rgb);
        stub_routine(us::engine::fn::attach_object_model, store_model);
        stub_routine(us::engine::fn::create_screen_object, new_object);
        stub_routine(us::engine::fn::add_object_entry_800a789c, bench_support::do_nothing);
        stub_routine(us::engine::fn::get_mode_category, league_category);
        stub_routine(us::gfx2d::fn::set_sprite_palette, bench_support::store_palette);
        recomp::store_u8(rdram, us::kernel::ram::match_mode.addr, 8);
        const us::competition_header h(rdram, us::ram::competition_block, "bench");
        h.team_count() = teams;
        h.league_size() = 1;
        // Matchday 9 is given in three places that have to agree: here, in progress_matchday and
        // in the argument of build_league_result_grid.
        h.round() = 9;
        for (uint32_t t = 0; t < teams; t++) {
            const uint32_t e = us::ram::competition_team_records.address_of(t);
            recomp::store_u8(rdram, e, static_cast<uint8_t>(t + 40));
            recomp::store_u8(rdram, e + 1, static_cast<uint8_t>(t % 2));
            // Fourteen matchdays are two rounds of seven opponents for eight teams. The entries
            // are three bytes apart, and two bytes of each are filled with small varied values:
            // team 3 on matchday 5 gets (21 + 5) % 4 = 2 and (3 + 5) % 3 = 2.
            for (uint32_t r = 0; r < 14; r++) {
                recomp::store_u8(rdram, e + 0xE1 + 3 * r, static_cast<uint8_t>((t * 7 + r) % 4));
                recomp::store_u8(rdram, e + 0xE2 + 3 * r, static_cast<uint8_t>((t + r) % 3));
            }
        }
        // All seven table entries point at the same empty handler, so a lookup with an index from
        // 0 to 6 finds a valid routine address.
        for (uint32_t k = 0; k < 7; k++) {
            recomp::store_u32(rdram, s42::ram::progress_handlers.addr + 4 * k, s42::fn::empty_handler_1.addr.vram);
        }
        // Cell k shows (row k / 8, column k % 8); positions and images are the tables' zeros.
        for (uint32_t k = 0; k < cells; k++) {
            // Two bytes a cell, row first. Cell 77 gets row 9 and column 5, and the last cell,
            // 127, gets row 15 and column 7, which makes sixteen rows of eight.
            recomp::store_u8(rdram, s42::ram::scrolling_cell_map + 2 * k, static_cast<uint8_t>(k / 8));
            recomp::store_u8(rdram, s42::ram::scrolling_cell_map + 2 * k + 1, static_cast<uint8_t>(k % 8));
        }
        recomp::store_u32(rdram, us::engine::ram::image_group_table + 4 * 51, 0x80320000);
        recomp::store_u8(rdram, s42::ram::progress_matchday.addr, 9);
        recomp::store_u16(rdram, s42::ram::matches_played.addr, 38);
        // Runs once, after the team records and the pairing stub are in place. frame() does not
        // call it again, so building the grid is not part of the measured time.
        recomp::call(rdram, &ctx, s42::fn::build_league_result_grid, 9);

        // The helper is local to the constructor, while the sprite handles it makes are kept in
        // the members below.
        bench_support::sprite_heap sprites(rdram, heap);
        const auto make = [&](uint16_t index) { return sprites.make(index); };
        for (uint32_t k = 0; k < cells; k++) {
            cell[k] = make(static_cast<uint16_t>(k));
        }
        for (uint32_t r = 0; r < rows; r++) {
            row[r] = make(static_cast<uint16_t>(r));
            head[r] = make(static_cast<uint16_t>(r));
        }
        loose = make(0);
        // Needs all the sprites to exist, since it walks every member array, and comes before the
        // hooks so that no routine meets a sprite whose scripts are not yet held.
        rearm_waits();
        for (uint32_t k = 0; k < cells; k++) {
            // Each cell is hooked once here, before frame() steps it for the first time.
            hook(s42::fn::grid_cell_hook, cell[k]);
        }
        for (uint32_t r = 0; r < rows; r++) {
            hook(s42::fn::row_emblem_hook, row[r]);
            hook(s42::fn::column_emblem_hook, head[r]);
        }
        hook(s42::fn::row_arrow_hook, loose);
        hook(s42::fn::column_arrow_hook, loose);
    }

    void step(const us::routine_id& id, const Sprite& s) { bench_support::step_sprite(rdram, &ctx, id, s); }
    void hook(const us::routine_id& id, const Sprite& s) { bench_support::hook_sprite(rdram, &ctx, id, s); }

    // No script data comes with the bench: every sprite's command and motion scripts wait, and
    // their waits are wound up again long before they run out.
    void rearm_waits() {
        // Applied to 128 cells, 6 rows, 6 heads and the loose sprite, 141 in all. A sprite added
        // to the struct has to be added here too.
        const auto rearm = [this](const Sprite& s) { bench_support::hold_scripts(rdram, s); };
        for (const Sprite& c : cell) {
            rearm(c);
        }
        for (uint32_t r = 0; r < rows; r++) {
            rearm(row[r]);
            rearm(head[r]);
        }
        rearm(loose);
    }

    void frame() {
        // True for tick 0, 16384, 32768 and so on, so a held wait has to last 16384 frames. The
        // test comes before the increment, which makes the first frame wind the waits too.
        if ((tick & 0x3FFF) == 0) {
            rearm_waits();
        }
        // The window walks over the columns and rows so every cell is re-placed.
        tick++;
        // Column and row scroll together go through nine positions: tick 1 gives column 1, row 0;
        // tick 3 gives column 0, row 1; tick 9 is back at 0, 0. Both are stored ahead of the frame
        // step and the cell steps, so those run with this frame's window.
        recomp::store_u16(rdram, s42::ram::grid_column_scroll.addr, static_cast<uint16_t>(tick % 3));
        recomp::store_u16(rdram, s42::ram::grid_row_scroll.addr, static_cast<uint16_t>((tick / 3) % 3));
        recomp::call(rdram, &ctx, s42::fn::progress_screen_frame_step, 0u, 0u);
        for (const Sprite& c : cell) {
            step(s42::fn::grid_cell_step, c);
        }
        // Five routines run on each row sprite and one on each head, 36 calls. With the 128 cells
        // and the 14 calls on loose, a frame makes 178 sprite calls besides the frame step.
        for (uint32_t r = 0; r < rows; r++) {
            step(s42::fn::team_marker_step, row[r]);
            step(s42::fn::team_name_step, row[r]);
            step(s42::fn::team_colour_a_step, row[r]);
            step(s42::fn::team_colour_b_step, row[r]);
            step(s42::fn::row_emblem_step, row[r]);
            step(s42::fn::column_emblem_step, head[r]);
        }
        step(s42::fn::row_arrow_step, loose);
        step(s42::fn::row_arrow_image_step, loose);
        step(s42::fn::column_arrow_step, loose);
        step(s42::fn::column_arrow_image_step, loose);
        step(s42::fn::grid_cursor_a_step, loose);
        step(s42::fn::grid_cursor_b_step, loose);
        step(s42::fn::func_802B38A8_ovl_463D20, loose);
        step(s42::fn::func_802B3968_ovl_463D20, loose);
        step(s42::fn::block_tens_step, loose);
        // These five are hooks, but they run in each frame and not once in the constructor, so
        // their cost is part of the frame time.
        hook(s42::fn::total_tens_hook, loose);
        hook(s42::fn::total_ones_hook, loose);
        hook(s42::fn::count_tens_hook, loose);
        hook(s42::fn::count_ones_hook, loose);
        hook(s42::fn::count_suffix_hook, loose);
    }

    uint8_t* rdram;
    recomp_context ctx;
    uint32_t tick = 0;
    Sprite cell[cells];
    Sprite row[rows];
    Sprite head[rows];
    // One sprite serves the arrows, cursors and numbers in turn, so each routine finds it as the
    // previous one left it.
    Sprite loose;
};

void BM_ProgressScreenFrame(benchmark::State& state) {
    // Static, so the screen is built once and kept through the repeated calls of this function,
    // and the lambda below can use it without a capture. tick carries on from one run to the next.
    static ProgressFrame screen;
    // Cleared after the screen is built, so updates made by the constructor's hooks are left out
    // of the count.
    updates = 0;
    bench_support::timed_frames(state, [] {
        screen.frame();
        // Makes the compiler treat memory as read here, so stores into emulated memory cannot be
        // dropped as unused.
        benchmark::ClobberMemory();
    });
    // The mean for one frame: 1500 updates over 10 iterations would show as 150.
    state.counters["sprite_updates"] = static_cast<double>(updates) / static_cast<double>(state.iterations());
    // With no update counted, the sprite routines never reached the counters, and the time would
    // not stand for a real frame, so the run is reported as an error.
    if (updates == 0) {
        state.SkipWithError("the frame updated no sprite");
    }
}
// Five repetitions are run, and only their aggregates, such as mean and median, are reported.
BENCHMARK(BM_ProgressScreenFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // The benchmark name must match the registered function. The helper's result becomes the exit
    // code.
    return bench_support::run_frame_share_main(argc, argv, "BM_ProgressScreenFrame", "progress screen frame (8 teams, two rows)",
                                               share_aim);
}
