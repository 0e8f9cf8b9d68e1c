// One frame of the team set-up screen's sprite tree as translated code on emulated memory: the
// eleven rows of both pages (six columns, background and name plate on page 0; four columns,
// background and name plate on page 1: 154 sprites), the list and pick cursors, the four role
// markers and the extra role's marker, and the two player cards, each stepped through the
// overlay lookup. The frames walk through the list, pick and exchange levels with both cursors
// moving, and ask for a row refill every fourth frame. Sprite updates run through the front-end
// kernel's own routine (counted); the section-22 fills and card drawers and the image, palette,
// colour, position and script neighbours are recorders that write the fields they would set.
// Its share of a 16.7 ms frame is printed by main.
#include <cstdint>
#include <vector>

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
#include "us_common/addresses/prematch_screens.hpp"

namespace {

namespace s36 = us::screens::s36;
namespace shared = us::frontend::shared;

constexpr uint32_t rows_per_page = 11, list_rows = 22;
constexpr uint32_t heap = 0x80340000;
constexpr uint32_t cards = 0x80330000, card_stride = 0x40;
constexpr uint32_t players = 0x80320000;
constexpr double share_aim = 0.01;

uint32_t updates = 0, fills = 0;
// The kernel's own sprite update, run by the counter below.
recomp_func_t* kernel_update = nullptr;

void count_update(uint8_t* rdram, recomp_context* ctx) {
    updates++;
    kernel_update(rdram, ctx);
}
// A section-22 column fill: the slot's image word for (sprite, page).
void record_fill(uint8_t* rdram, recomp_context* ctx) {
    fills++;
    recomp::store_u32(rdram, static_cast<uint32_t>(ctx->r4) + 0x14, static_cast<uint32_t>(ctx->r5));
}
void store_image(uint8_t* rdram, recomp_context* ctx) {
    recomp::store_u32(rdram, static_cast<uint32_t>(ctx->r4) + 0x14, static_cast<uint32_t>(ctx->r5 << 8 | ctx->r6));
}
void store_card_xy(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t card = static_cast<uint32_t>(ctx->r4), s = static_cast<uint32_t>(ctx->r5);
    recomp::store_u16(rdram, card + 0x04, recomp::load_u16(rdram, s + 0x20));
    recomp::store_u16(rdram, card + 0x06, recomp::load_u16(rdram, s + 0x24));
}
// The card drawer marks what it drew as the card's drawn kind.
void draw_card(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t card = static_cast<uint32_t>(ctx->r7);
    recomp::store_u8(rdram, card + 0x16, recomp::load_u8(rdram, card));
}
void new_card(uint8_t*, recomp_context* ctx) {
    recomp::write_result(ctx, cards + card_stride * static_cast<uint32_t>(ctx->r4));
}
void slot_player(uint8_t*, recomp_context* ctx) {
    recomp::write_result(ctx, players + 0x80 * static_cast<uint32_t>(ctx->r5));
}
void slot_attributes(uint8_t*, recomp_context* ctx) {
    recomp::write_result(ctx, players + 0x80 * static_cast<uint32_t>(ctx->r5) + 0x40);
}
void slot_item(uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, static_cast<uint32_t>(ctx->r5) % 5); }

using Sprite = bench_support::sprite_block;

// A row family: its tree's init and per-frame step.
struct Family {
    const us::routine_id& init;
    const us::routine_id& update;
};
const Family page0[] = {
    {s36::fn::list_col1_init_0, s36::fn::list_col1_update_0},
    {s36::fn::list_col2_init_0, s36::fn::list_col2_update_0},
    {s36::fn::list_col3_init_0, s36::fn::list_col3_update_0},
    {s36::fn::list_col4_init_0, s36::fn::list_col4_update_0},
    {s36::fn::list_col5_init_0, s36::fn::list_col5_update_0},
    {s36::fn::list_col6_init_0, s36::fn::list_col6_update_0},
    {s36::fn::list_background_init_0, s36::fn::list_background_update_0},
    {s36::fn::list_plates_init_0, s36::fn::list_plates_update_0},
};
const Family page1[] = {
    {s36::fn::list_col1_init_1, s36::fn::list_col1_update_1},
    {s36::fn::list_col3_init_1, s36::fn::list_col3_update_1},
    {s36::fn::list_col4_init_1, s36::fn::list_col4_update_1},
    {s36::fn::list_col5_init_1, s36::fn::list_col5_update_1},
    {s36::fn::list_background_init_1, s36::fn::list_background_update_1},
    {s36::fn::list_plates_init_1, s36::fn::list_plates_update_1},
};

struct Row {
    const us::routine_id* update;
    Sprite s;
};

struct TeamSetupFrame {
    TeamSetupFrame() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        ctx.r29 = recomp::sext64(0x80300000);
        us::install_main_segment();
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(s36::section));
        using bench_support::stub_routine;
        kernel_update = recomp::get_function(static_cast<int32_t>(us::frontend::fn::update_sprite.addr.vram));
        stub_routine(us::frontend::fn::update_sprite, count_update);
        stub_routine(us::frontend::fn::set_fe_sprite_position, bench_support::store_position);
        stub_routine(us::frontend::fn::start_sprite_script, bench_support::store_script);
        stub_routine(us::frontend::fn::set_fe_stage, bench_support::do_nothing);
        stub_routine(us::frontend::fn::set_fe_flag_b, bench_support::do_nothing);
        stub_routine(us::frontend::fn::free_block_chain, bench_support::do_nothing);
        for (const us::routine_id* fill :
             {&shared::fn::refresh_slot_position_icon, &shared::fn::show_refresh_slot_badge_pair,
              &shared::fn::refresh_slot_attr1_badge, &shared::fn::show_refresh_slot_value_badge,
              &shared::fn::refresh_slot_state_script, &shared::fn::refresh_slot_tinted_badge,
              &shared::fn::refresh_slot_name_label}) {
            stub_routine(*fill, record_fill);
        }
        stub_routine(shared::fn::create_player_panel, new_card);
        stub_routine(shared::fn::copy_sprite_xy_to_record, store_card_xy);
        stub_routine(shared::fn::update_player_panel, draw_card);
        stub_routine(us::engine::fn::set_sprite_image, store_image);
        stub_routine(us::engine::fn::set_sprite_rgb, bench_support::store_rgb);
        stub_routine(us::engine::fn::show_sprite, bench_support::do_nothing);
        stub_routine(us::engine::fn::hide_sprite, bench_support::do_nothing);
        stub_routine(us::engine::fn::get_player_by_lineup_slot_b, slot_player);
        stub_routine(us::engine::fn::get_lineup_player_attr_block, slot_attributes);
        stub_routine(us::engine::fn::get_formation_entry_byte5, slot_item);
        stub_routine(us::gfx2d::fn::set_sprite_palette, bench_support::store_palette);

        for (uint32_t p = 0; p < 24; p++) {
            recomp::store_u16(rdram, s36::ram::row_y_table.addr + 2 * p,
                              static_cast<uint16_t>(30 + 16 * (p % rows_per_page)));
        }
        for (uint32_t i = 0; i < 5; i++) {
            recomp::store_u8(rdram, s36::ram::role_marker_images.addr + i, static_cast<uint8_t>(50 + i));
        }
        const uint8_t roles[s36::ram::role_slots] = {1, 8, 8, 3};
        for (uint32_t i = 0; i < s36::ram::role_slots; i++) {
            recomp::store_u8(rdram, s36::ram::role_rows.addr + i, roles[i]);
            recomp::store_u32(rdram, s36::ram::role_marker_words.addr + 4 * i, 0x80310000 + 0x100 * i);
        }
        recomp::store_u8(rdram, s36::ram::extra_role_row.addr, 6);
        recomp::store_u8(rdram, us::frontend::ram::menu_level2.addr, 1);

        // Every sprite hangs under the list panel's task, as in the tree: the rows and markers
        // that follow their parent read the panel's sprite.
        bench_support::sprite_heap sprites(rdram, heap);
        panel = sprites.make(0);
        const auto make = [&](uint16_t index) { return sprites.make(index, panel.task); };
        // The tree's init scripts run once, as when the screen opens.
        const auto add_rows = [&](const auto& families) {
            for (const Family& f : families) {
                for (uint16_t p = 0; p < rows_per_page; p++) {
                    rows.push_back(Row{&f.update, make(p)});
                    hook(f.init, rows.back().s);
                }
            }
        };
        add_rows(page0);
        add_rows(page1);
        for (uint16_t c = 0; c < 2; c++) {
            cursor[c] = make(c);
            hook(s36::fn::setup_cursor_init, cursor[c]);
        }
        for (uint16_t m = 0; m < s36::ram::role_slots; m++) {
            marker[m] = make(m);
            hook(s36::fn::role_marker_init, marker[m]);
        }
        extra_marker = make(0);
        card[0] = make(0);
        card[1] = make(1);
        hook(s36::fn::player_card0_init, card[0]);
        hook(s36::fn::player_card1_init, card[1]);
        rearm_waits();
    }

    void step(const us::routine_id& id, const Sprite& s) { bench_support::step_sprite(rdram, &ctx, id, s); }
    void hook(const us::routine_id& id, const Sprite& s) { bench_support::hook_sprite(rdram, &ctx, id, s); }

    // No script data comes with the bench: every sprite's command and motion scripts wait, and
    // their waits are wound up again long before they run out.
    void rearm_waits() {
        const auto rearm = [this](const Sprite& s) { bench_support::hold_scripts(rdram, s); };
        for (const Row& r : rows) {
            rearm(r.s);
        }
        for (const Sprite& s :
             {cursor[0], cursor[1], marker[0], marker[1], marker[2], marker[3], extra_marker, card[0], card[1]}) {
            rearm(s);
        }
    }

    void frame() {
        if ((tick & 0x3FFF) == 0) {
            rearm_waits();
        }
        tick++;
        // List, pick and exchange levels in turn; both cursors move every frame over both pages.
        const uint8_t list = static_cast<uint8_t>(tick % list_rows),
                      pick = static_cast<uint8_t>((tick * 7 + 3) % list_rows);
        recomp::store_u8(rdram, us::frontend::ram::menu_level_1.addr, static_cast<uint8_t>(3 + tick % 3));
        recomp::store_u8(rdram, s36::ram::list_cursor.addr, list);
        recomp::store_u8(rdram, s36::ram::pick_cursor.addr, pick);
        recomp::store_u8(rdram, s36::ram::list_page.addr, static_cast<uint8_t>(list / rows_per_page));
        recomp::store_u8(rdram, s36::ram::pick_page.addr, static_cast<uint8_t>(pick / rows_per_page));
        recomp::store_u8(rdram, s36::ram::list_cursor_moved.addr, 1);
        recomp::store_u8(rdram, s36::ram::pick_cursor_moved.addr, 1);
        recomp::store_u8(rdram, s36::ram::refresh_rows.addr, tick % 4 == 0 ? 1 : 0);
        for (const Row& r : rows) {
            step(*r.update, r.s);
        }
        step(s36::fn::setup_cursor_update, cursor[0]);
        step(s36::fn::setup_cursor_update, cursor[1]);
        for (const Sprite& m : marker) {
            step(s36::fn::role_marker_update, m);
        }
        step(s36::fn::extra_role_marker_update, extra_marker);
        step(s36::fn::player_card0_update, card[0]);
        step(s36::fn::player_card1_update, card[1]);
    }

    uint8_t* rdram;
    recomp_context ctx;
    uint32_t tick = 0;
    Sprite panel;
    std::vector<Row> rows;
    Sprite cursor[2];
    Sprite marker[s36::ram::role_slots];
    Sprite extra_marker;
    Sprite card[2];
};

void BM_TeamSetupSpritesFrame(benchmark::State& state) {
    static TeamSetupFrame screen;
    updates = 0;
    fills = 0;
    bench_support::timed_frames(state, [] {
        screen.frame();
        benchmark::ClobberMemory();
    });
    const double frames = static_cast<double>(state.iterations());
    state.counters["sprite_updates"] = static_cast<double>(updates) / frames;
    state.counters["column_fills"] = static_cast<double>(fills) / frames;
    // The rows, both cursors, five markers and two cards.
    state.counters["sprites"] = static_cast<double>(screen.rows.size() + 2 + s36::ram::role_slots + 1 + 2);
    if (updates == 0) {
        state.SkipWithError("the frame updated no sprite");
    }
}
BENCHMARK(BM_TeamSetupSpritesFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return bench_support::run_frame_share_main(argc, argv, "BM_TeamSetupSpritesFrame",
                                               "team set-up sprite frame (both pages, cursors, markers, cards)",
                                               share_aim);
}
