// One frame of the standings table screen with 32 teams, as translated code on emulated memory:
// the frame step with both sides read, six rows of cell steps (emblem with its 3D placement,
// marker, colours, badge, position digits, movement arrow, five value columns, the signed
// column's four digits), the five column headers, the four arrows and the caption. The sprite
// kernel's and the 2D/3D layers' neighbours are recorders that write the fields the cells read
// back; the emblem placements are counted. Its share of a 16.7 ms frame is printed by main.
#include <cstdint>

#include <benchmark/benchmark.h>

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
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/match_setup.hpp"

namespace {

namespace s39 = us::screens::s39;

// Drives the screen's cell routines directly, as one frame would, and measures the time of the
// whole pass. The constructor installs the translated section, puts stubs over its neighbours,
// fills the league data, lets the screen build its rows and then lays out linked cells on a small
// heap. frame() only makes calls: the frame step first, then the rows, the headers and the single
// cells. The stubs leave their results in emulated memory or in the placements counter, which the
// benchmark turns into a rate. Since the instance is static, its setup stays outside the timed
// loop and what one frame writes is still there for the next.
constexpr uint32_t teams = 32;
constexpr uint32_t rows = 6;
constexpr uint32_t heap = 0x80340000;
constexpr uint32_t cell_stride = 0x80;
constexpr uint32_t none_input = 6;

// A global because the stubs receive only the memory and the register context. It is zeroed after
// each benchmark run so that the next rate starts afresh.
uint32_t placements = 0;

// The first three arguments arrive in r4 to r6: the sprite and two coordinates, of which the low
// halfwords are kept.
void store_position(uint8_t* rdram, recomp_context* ctx) {
    recomp::store_u16(rdram, static_cast<uint32_t>(ctx->r4) + 0x20, static_cast<uint16_t>(ctx->r5));
    recomp::store_u16(rdram, static_cast<uint32_t>(ctx->r4) + 0x24, static_cast<uint16_t>(ctx->r6));
}
void store_image(uint8_t* rdram, recomp_context* ctx) {
    recomp::store_u32(rdram, static_cast<uint32_t>(ctx->r4) + 0x14, static_cast<uint32_t>(ctx->r5));
}
void place_emblem(uint8_t*, recomp_context*) { placements++; }
void nothing(uint8_t*, recomp_context*) {}
// The value is the last index of the seven-entry handler table filled in the constructor.
void no_input(uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, none_input); }
void league_category(uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 1); }
void round_entry(uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0x80338F00u); }
// Returns 12 whatever range is asked for, the same number the constructor puts in the header's
// round.
void round_number(uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 12); }

// A sprite with its motion record and owning task, at a block of the heap.
struct Cell {
    uint32_t sprite, motion, task;
};
// Links the three records in a ring, sprite to motion to task and back to sprite, so a routine
// given one of them can reach the others. The task also holds its parent's task address, 0 at the
// top of a chain. A cell at 0x80340080 has its motion at 0x803400C0 and its task at 0x803400E0.
Cell make_cell(uint8_t* rdram, uint32_t at, uint16_t parameter, uint32_t parent) {
    const Cell c{at, at + 0x40, at + 0x60};
    recomp::store_u32(rdram, c.sprite + 0x38, c.motion);
    recomp::store_u32(rdram, c.motion + 0x04, c.task);
    recomp::store_u16(rdram, c.motion + 0x20, parameter);
    recomp::store_u32(rdram, c.task + 0x08, parent);
    recomp::store_u32(rdram, c.task + 0x14, c.sprite);
    recomp::store_u32(rdram, c.task + 0x5C, at + 0x70);
    return c;
}

struct StandingsFrame {
    StandingsFrame() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        // The stack grows down from here, away from the cells at 0x80340000.
        ctx.r29 = recomp::sext64(0x80300000);
        us::install_main_segment();
        us::install_routines(us::section_routines(s39::section));
        const auto stub = [](const us::routine_id& id, recomp_func_t* f) { recomp::add_function(static_cast<int32_t>(id.addr.vram), f); };
        stub(us::frontend::fn::update_sprite, nothing);
        stub(us::frontend::fn::update_sprite_no_motion, nothing);
        stub(us::frontend::fn::set_fe_sprite_position, store_position);
        stub(us::frontend::shared::fn::set_sprite_image_group10, store_image);
        stub(us::frontend::shared::fn::set_user_team_colours, nothing);
        stub(us::frontend::shared::fn::place_record_grid_object, place_emblem);
        stub(us::frontend::shared::fn::scroll_screen_layers_3_4, nothing);
        stub(us::frontend::shared::fn::update_screen_layers_1_2, nothing);
        stub(us::frontend::shared::fn::set_calendar_digit_sprite, nothing);
        stub(us::frontend::shared::fn::get_competition_byte_beb6, league_category);
        stub(us::frontend::fn::read_menu_input6, no_input);
        stub(us::gfx2d::fn::set_sprite_palette, nothing);
        stub(us::scene3d::fn::init_element_style10a, nothing);
        stub(us::scene3d::fn::init_element_style10b, nothing);
        stub(us::engine::fn::get_mode_category, league_category);
        stub(us::engine::fn::get_mode_entry, round_entry);
        stub(us::engine::fn::wrap_int_to_range, round_number);
        stub(us::engine::fn::set_sprite_by_group_entry, nothing);
        stub(us::engine::fn::get_434_record_byte0, nothing);
        recomp::store_u8(rdram, us::kernel::ram::match_mode.addr, 6);
        const us::competition_header h(rdram, us::ram::competition_block, "bench");
        h.team_count() = teams;
        h.league_size() = 1;
        h.round() = 12;
        for (uint32_t i = 0; i < teams; i++) {
            // Reverse order, so place 0 holds team 31 and a place never equals its team number.
            recomp::store_u8(rdram, us::engine::ram::standings_order.addr + i, static_cast<uint8_t>(teams - 1 - i));
            const uint32_t e = us::ram::competition_team_records.address_of(i);
            recomp::store_u8(rdram, e, static_cast<uint8_t>(i + 40));
            recomp::store_u8(rdram, e + 0x19A, static_cast<uint8_t>(i % 9));
            recomp::store_u8(rdram, e + 0x19D, static_cast<uint8_t>(i % 4));
            // This halfword less the next one is i - 5, so the teams run from -5 through 0 to 26
            // and cover both signs and one or two digits.
            recomp::store_u16(rdram, e + 0x19E, static_cast<uint16_t>(3 * i));
            recomp::store_u16(rdram, e + 0x1A0, static_cast<uint16_t>(2 * i + 5));
            // Twelve entries of three bytes, matching the round of 12 set above and the latest
            // round index of 11 set below. The first byte runs from 1 to 32 and changes every
            // round: team 31 has 32 in round 0 and 1 in round 1.
            for (uint32_t r = 0; r < 12; r++) {
                recomp::store_u8(rdram, e + 0xE0 + 3 * r, static_cast<uint8_t>((i + r) % teams + 1));
            }
        }
        for (uint32_t c = 0; c < 9; c++) {
            recomp::store_u32(rdram, s39::ram::standings_column_list.addr + 4 * c, s39::ram::column_points.addr + 0x60 * (c % 9));
        }
        // Covers inputs 0 to 6 with the same handler, so the 6 from no_input finds an entry.
        for (uint32_t k = 0; k < 7; k++) {
            recomp::store_u32(rdram, s39::ram::standings_handlers.addr + 4 * k, s39::fn::standings_input_none.addr.vram);
        }
        recomp::store_u8(rdram, us::ram::side_ports, 0);
        recomp::store_u8(rdram, us::ram::side_ports + 1, 1);
        // Needs the order and team records above to be filled. The scroll fields below are written
        // after it, so they keep the bench's values.
        recomp::call(rdram, &ctx, s39::fn::build_standings_rows);
        // With six visible rows of 32 the last possible first row is 26, the row limit set below.
        // Starting at 4 leaves room to scroll both ways.
        recomp::store_u16(rdram, us::screens::ram::first_row.addr, 4);
        recomp::store_u16(rdram, s39::ram::column_page.addr, 1);
        recomp::store_u16(rdram, s39::ram::row_limit.addr, 26);
        recomp::store_u16(rdram, us::screens::ram::latest_round_index.addr, 11);

        uint32_t at = heap;
        // Hands out consecutive blocks and takes none back. The 126 cells made below use 0x3F00
        // bytes of the heap.
        const auto block = [&at] {
            const uint32_t a = at;
            at += cell_stride;
            return a;
        };
        for (uint32_t r = 0; r < rows; r++) {
            const Cell row = make_cell(rdram, block(), static_cast<uint16_t>(r), 0);
            // The row number is held by the top cell only, so a table cell has to go two parents
            // up to reach it: its own task, the middle task, the row task.
            const Cell middle = make_cell(rdram, block(), 0, row.task);
            for (uint16_t p = 0; p < cells_per_row; p++) {
                row_cells[r][p] = make_cell(rdram, block(), cell_parameter(p), middle.task);
            }
        }
        for (uint16_t p = 0; p < 5; p++) {
            headers[p] = make_cell(rdram, block(), p, 0);
        }
        // One cell serves the arrows and the caption, eleven calls a frame, so each of these
        // routines finds what the one before it wrote there.
        loose = make_cell(rdram, block(), 2, 0);
    }
    static constexpr uint16_t cells_per_row = 18;
    // Cells 5-6 are the two position digits (kinds 0, 1), 13-16 the signed column's (kinds 0-3).
    static uint16_t cell_parameter(uint16_t p) { return p == 5 || p == 6 ? static_cast<uint16_t>(p - 5) : p >= 13 && p <= 16 ? static_cast<uint16_t>(p - 13) : 0; }

    // Cell steps take the task and then the sprite, while script() passes the sprite and then the
    // motion record. A routine called through the wrong one would read its fields from another
    // record.
    void step(const us::routine_id& id, const Cell& c) { recomp::call(rdram, &ctx, id, c.task, c.sprite); }
    void script(const us::routine_id& id, const Cell& c) { recomp::call(rdram, &ctx, id, c.sprite, c.motion); }

    void frame() {
        recomp::call(rdram, &ctx, s39::fn::standings_frame_step, 0u, 0u);
        // The position in this list is the p of cell_parameter: the digit cells have to stay at 5,
        // 6 and 13 to 16 or they would get the wrong digit number. cells_per_row must grow with
        // the list.
        const us::routine_id* cells[cells_per_row] = {
            &s39::fn::standings_emblem_cell,       &s39::fn::standings_user_marker_cell,  &s39::fn::standings_row_band_colour,
            &s39::fn::standings_row_text_colour,   &s39::fn::standings_user_badge_cell,   &s39::fn::standings_position_cell,
            &s39::fn::standings_position_cell,     &s39::fn::standings_movement_cell,     &s39::fn::standings_value_cell_0,
            &s39::fn::standings_value_cell_1,      &s39::fn::standings_value_cell_2,      &s39::fn::standings_value_cell_3,
            &s39::fn::standings_value_cell_4,      &s39::fn::standings_signed_value_cell, &s39::fn::standings_signed_value_cell,
            &s39::fn::standings_signed_value_cell, &s39::fn::standings_signed_value_cell, &s39::fn::standings_user_marker_cell,
        };
        // Makes 108 of the frame's 130 direct calls, so the time depends mostly on the row cells.
        for (uint32_t r = 0; r < rows; r++) {
            for (uint32_t p = 0; p < cells_per_row; p++) {
                step(*cells[p], row_cells[r][p]);
            }
        }
        for (const Cell& h : headers) {
            step(s39::fn::standings_column_header_colour, h);
            step(s39::fn::standings_column_header_cell, h);
        }
        step(s39::fn::scroll_up_arrow_cell, loose);
        step(s39::fn::scroll_down_arrow_cell, loose);
        step(s39::fn::page_left_arrow_cell, loose);
        step(s39::fn::page_right_arrow_cell, loose);
        step(s39::fn::leg_suffix_cell, loose);
        script(s39::fn::leg_number_cell, loose);
        script(s39::fn::round_suffix_cell, loose);
        script(s39::fn::round_label_cell, loose);
        script(s39::fn::round_entry_image_cell, loose);
        script(s39::fn::matches_played_tens_digit, loose);
        script(s39::fn::round_count_units_digit, loose);
    }

    uint8_t* rdram;
    recomp_context ctx;
    Cell row_cells[rows][cells_per_row];
    Cell headers[5];
    Cell loose;
};

void BM_StandingsFrame(benchmark::State& state) {
    static StandingsFrame screen;
    for (auto _ : state) {
        screen.frame();
        benchmark::ClobberMemory();
    }
    // Divided by the iterations to give placements per frame; 6 means one for each visible row. A
    // different figure shows that the emblem cells took another path and the time covers other
    // work.
    state.counters["emblems"] = static_cast<double>(placements) / static_cast<double>(state.iterations());
    placements = 0;
}
BENCHMARK(BM_StandingsFrame)->Unit(benchmark::kMicrosecond);

} // namespace
