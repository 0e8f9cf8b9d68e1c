// The hub menu's input step as a table of action group, button, level and blocked input
// against the rules; the opening, finishing and resuming steps; the row callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "call_events.hpp"
#include "expansion/career/career_draws.hpp"
#include "expansion/career_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"

namespace {

using us_test::CareerTest;
namespace xfn = us_test::xfn;
namespace ffn = us::frontend::fn;

constexpr uint32_t menu_at = us::expansion::ram::hub_menu_data;
// Slot 3 of the menu's lists, the one the input step and the row callbacks work on.
constexpr uint32_t on_show = menu_at + 0x0A + 3 * 80;
constexpr uint32_t sprite = 0x80310000;
constexpr uint32_t motion = 0x80310100;
// A layout record starts with two pointers: the cursor grid passed to the move routine, then the
// table of row positions.
constexpr uint32_t layout = 0x80320000;
constexpr uint32_t grid = 0x80320100;
constexpr uint32_t positions = 0x80320200;

std::string hex(uint32_t v) { return us_test::hex_word(v); }

// Runs the menu's sprite steps with the engine calls replaced by recorders. The expected logs give
// the calls in order, with step and script addresses as arguments, and the tests check them
// together with the bytes of the menu record.
class MenuSprites : public CareerTest {
protected:
    MenuSprites() {
        load_career();
        run(xfn::init_hub_menu);
        // The steps find the motion record through this pointer in the sprite.
        put_u32(sprite + 0x38, motion);
        put_u32(layout, grid);
        put_u32(layout + 4, positions);
        for (uint32_t row = 0; row < 20; row++) {
            // Row n stands at (100 + n, 30 + 10 * n), so a drawn position tells its row.
            put_u16(positions + 4 * row, static_cast<uint16_t>(100 + row));
            put_u16(positions + 4 * row + 2, static_cast<uint16_t>(30 + 10 * row));
        }
        // The rows on show: actions of every group, then the terminator.
        const std::vector<uint16_t> actions{3, 12, 4, 46, 34, 98};
        for (uint32_t i = 0; i < actions.size(); i++) {
            put_u16(on_show + 4 * i, static_cast<uint16_t>(50 + i));
            put_u16(on_show + 4 * i + 2, actions[i]);
        }
        put_u16(on_show + 4 * 6, 99);
        put_u16(on_show + 4 * 6 + 2, 0);
        // A pointer other than zero here means the menu is open.
        put_u32(menu_at + 0x158, layout);
        // Action 3 loads this list when A opens it. Its terminator names layout 0, which therefore
        // has to be a usable record.
        put_list(us::expansion::ram::action_3_list, {{7, 7}, {99, 0}});
        put_u32(us::expansion::ram::menu_layouts, layout);
        events_ = std::make_unique<us_test::Events>();
        us_test::Events& e = *events_;
        e.add(xfn::get_pad_a19c, "pad", 0, 0).does([this](uint8_t*, recomp_context* ctx) {
            events_->log.push_back("pad");
            ctx->r2 = pad;
        });
        // A result of 1 leaves the buttons free and 0 holds them, the reverse of what the
        // routine's name suggests. This stub and the next write nothing to the log.
        e.add(xfn::log_view_blocked, "log").does([this](uint8_t*, recomp_context* ctx) { ctx->r2 = log_free; });
        e.add(xfn::info_panel_blocked, "info").does([this](uint8_t*, recomp_context* ctx) { ctx->r2 = info_free; });
        e.add(us::frontend::s17::fn::map_pad_to_menu_code6, "map", 1).does([this](uint8_t*, recomp_context* ctx) {
            events_->log.push_back("map(" + std::to_string(static_cast<uint16_t>(ctx->r4)) + ")");
            // The test's pad word is the code plus one; no button is code 6.
            const uint16_t word = static_cast<uint16_t>(ctx->r4);
            // Word 1 gives code 0, which is A, and word 2 gives code 1, which is B.
            ctx->r2 = word == 0 ? 6 : word - 1;
        });
        e.add(ffn::move_menu_cursor_snd311, "move", 3).does([this](uint8_t*, recomp_context* ctx) {
            events_->log.push_back("move(" + std::to_string(ctx->r4) + "," + hex(static_cast<uint32_t>(ctx->r5)) +
                                   "," + std::to_string(static_cast<int8_t>(ctx->r6)) + ")");
            // The stub decides the new row. Returning the old cursor stands for a move that found
            // no other row.
            ctx->r2 = moved_to;
        });
        e.add(ffn::request_sound_310, "snd310");
        e.add(ffn::start_sprite_script, "script", 2);
        e.add(ffn::start_sprite_motion_script, "motion", 3);
        e.add(ffn::set_saved_step, "saved", 1);
        e.add(ffn::set_next_step, "next", 1);
        e.add(ffn::update_sprite, "update");
        e.add(xfn::start_script, "start", 1);
        // Answers 255, no variant, so a description comes from the plain script table.
        e.add(xfn::get_special_item_state, "special", 1, 255);
        e.add(ffn::create_child_sprite_ordered, "child", 3);
        e.add(ffn::kill_current_task_children, "kill");
    }
    void put_list(uint32_t at, const std::vector<std::pair<uint16_t, uint16_t>>& e) {
        for (uint32_t i = 0; i < e.size(); i++) {
            put_u16(at + 4 * i, e[i].first);
            put_u16(at + 4 * i + 2, e[i].second);
        }
    }
    // Hands over the calls recorded since the last take and empties the log, so a test also uses
    // it to drop calls it doesn't check.
    std::vector<std::string> take() { return events_->take(); }

    uint32_t pad = 6;
    uint32_t log_free = 1, info_free = 1;
    uint32_t moved_to = 0;
    std::unique_ptr<us_test::Events> events_;
};

TEST_F(MenuSprites, InputStepByGroupButtonLevelAndBlocking) {
    struct row {
        const char* what;
        uint8_t cursor, level;
        uint32_t code, log, info;
        uint32_t moved;
        std::vector<std::string> after; // what follows the reads
        // The expected choice, level, done and resume bytes. Before each case the choice is 77 and
        // done and resume are 9, so these values in a row mean the byte was left alone.
        uint16_t choice;
        uint8_t level_after, done, resume;
    };
    const std::string sp = hex(sprite);
    const std::vector<std::string> level_change{"script(" + sp + ",0x8042B880)", "saved(0x8041AEA4)",
                                                "next(0x801B1AB4)"};
    // Opening a level loads a list, which resets the choice to 99 and done to 0. Choosing and
    // closing leaves done for the finishing step, while choosing and waiting sets done to 1 and
    // resume to 0 at once. A without effect still writes its action, 34, as the choice; B writes
    // none.
    const std::vector<row> rows{
        {"A opens a lower level", 0, 0, 0, 1, 1, 0, {"snd310", "script(" + sp + ",0x8042B880)", "saved(0x8041AEA4)",
                                                     "next(0x801B1AB4)"}, 99, 1, 0, 9},
        {"A chooses and closes", 1, 0, 0, 1, 1, 0, {"snd310", "motion(" + sp + ",0x8042B874,0)", "saved(0x8041AE6C)",
                                                    "next(0x801B1A4C)"}, 12, 0, 9, 9},
        {"A chooses and waits", 2, 1, 0, 1, 1, 0, {"snd310", "motion(" + sp + ",0x8042B874,0)", "next(0x8041B0A4)"},
         4, 1, 1, 0},
        {"A goes back", 3, 2, 0, 1, 1, 0, {"snd310", level_change[0], level_change[1], level_change[2]}, 46, 1, 9, 9},
        {"A on the back entry at level 0", 3, 0, 0, 1, 1, 0, {"snd310", level_change[0], level_change[1],
                                                              level_change[2]}, 46, 0, 9, 9},
        {"A without effect", 4, 1, 0, 1, 1, 0, {"snd310", "update"}, 34, 1, 9, 9},
        {"A on the pictured item closes", 5, 0, 0, 1, 1, 0, {"snd310", "motion(" + sp + ",0x8042B874,0)",
                                                             "saved(0x8041AE6C)", "next(0x801B1A4C)"}, 98, 0, 9, 9},
        {"B at level 0", 1, 0, 1, 1, 1, 0, {"update"}, 77, 0, 9, 9},
        {"B at level 2", 1, 2, 1, 1, 1, 0, level_change, 77, 1, 9, 9},
        {"up to another row", 1, 0, 2, 1, 1, 4, {"move(1,0x80320100,0)", "special(34)", "start(0x80700036)", "update"}, 77, 0, 9, 9},
        {"right finds no other row", 1, 0, 5, 1, 1, 1, {"move(1,0x80320100,3)", "update"}, 77, 0, 9, 9},
        {"no button", 1, 1, 6, 1, 1, 0, {"update"}, 77, 1, 9, 9},
        {"log view holds the buttons", 0, 0, 0, 0, 1, 0, {"update"}, 77, 0, 9, 9},
        {"info panel holds the buttons", 0, 1, 1, 1, 0, 0, {"update"}, 77, 1, 9, 9},
    };
    for (uint32_t i = 0; i < 100; i++) {
        // The low part of the address is the item number. Moving up to row 4 reaches item 54,
        // which is 0x36, so 0x80700036 is started.
        put_u32(us::expansion::ram::item_scripts + 4 * i, 0x80700000 + i);
    }
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        put_u8(menu_at, c.cursor);
        put_u8(menu_at + 8, c.level);
        // The level and its copy start equal, as entering and leaving a level keep them.
        put_u8(menu_at + 9, c.level);
        put_u8(menu_at + 2, 0);
        put_u8(menu_at + 3, 0);
        put_u16(menu_at + 4, 77);
        put_u8(menu_at + 6, 9);
        put_u8(menu_at + 7, 9);
        pad = c.code + 1;
        log_free = c.log;
        info_free = c.info;
        moved_to = c.moved;
        run(xfn::func_8041AED0_ovl_519050, 0x80300000u, sprite);
        // Held buttons are not skipped but read as an empty pad word. The mapping still runs, with
        // 0, and gives code 6, so the step just updates its sprite.
        const bool held = c.log == 0 || c.info == 0;
        const std::vector<std::string> log = take();
        // Stops the test here if the two reads are missing, since the checks below index the log
        // and start from its third entry.
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[0], "pad");
        EXPECT_EQ(log[1], "map(" + std::to_string(held ? 0 : c.code + 1) + ")");
        EXPECT_EQ(std::vector<std::string>(log.begin() + 2, log.end()), c.after);
        EXPECT_EQ(u16(menu_at + 4), c.choice);
        EXPECT_EQ(u8(menu_at + 8), c.level_after);
        EXPECT_EQ(u8(menu_at + 6), c.done);
        EXPECT_EQ(u8(menu_at + 7), c.resume);
    }
}

TEST_F(MenuSprites, OpeningFinishingAndResuming) {
    // With no layout the menu counts as closed, and the step does nothing but update the sprite.
    put_u32(menu_at + 0x158, 0);
    run(xfn::step_menu_closed, 0x80300000u, sprite);
    EXPECT_EQ(take(), std::vector<std::string>{"update"});
    put_u32(menu_at + 0x158, layout);
    // Left over from an earlier visit: opening must clear the cursor and the level, so the menu
    // starts at the top list's first row.
    put_u8(menu_at, 4);
    put_u8(menu_at + 8, 2);
    run(xfn::step_menu_closed, 0x80300000u, sprite);
    EXPECT_EQ(take(), (std::vector<std::string>{"motion(" + hex(sprite) + ",0x8042B86C,0)",
                                                "child(" + hex(sprite) + "," + hex(motion) + ",0x8042B844)",
                                                "saved(0x8041AEA4)", "next(0x801B1A4C)", "update"}));
    EXPECT_EQ(u8(menu_at), 0);
    EXPECT_EQ(u8(menu_at + 8), 0);

    // Row 1 holds item 51 with action 12: the variant is asked for with 12 and the script is
    // number 0x33.
    put_u8(menu_at, 1);
    for (uint32_t i = 0; i < 100; i++) {
        put_u32(us::expansion::ram::item_scripts + 4 * i, 0x80700000 + i);
    }
    run(xfn::step_menu_show_text, 0x80300000u, sprite);
    EXPECT_EQ(take(), (std::vector<std::string>{"special(12)", "start(0x80700033)", "next(0x8041AED0)"}));

    // Finishing clears the layout, which closes the menu, and sets done for the screen. The choice
    // has to survive this, or the screen would find nothing to act on.
    put_u16(menu_at + 4, 12);
    run(xfn::step_menu_finish, 0x80300000u, sprite);
    EXPECT_EQ(take(), (std::vector<std::string>{"kill", "next(0x8041AD94)"}));
    EXPECT_EQ(u8(menu_at + 6), 1);
    EXPECT_EQ(u16(menu_at + 4), 12) << "the choice waits for the screen";
    EXPECT_EQ(u32(menu_at + 0x158), 0u);

    put_u8(menu_at + 7, 0);
    run(xfn::step_menu_wait_resume, 0x80300000u, sprite);
    EXPECT_EQ(take(), std::vector<std::string>{"update"});
    // Resuming plays the same motion as opening, but creates no child sprite again.
    put_u8(menu_at + 7, 1);
    run(xfn::step_menu_wait_resume, 0x80300000u, sprite);
    EXPECT_EQ(take(), (std::vector<std::string>{"motion(" + hex(sprite) + ",0x8042B86C,0)", "saved(0x8041AEA4)",
                                                "next(0x801B1A4C)", "update"}));
}

TEST_F(MenuSprites, RowsCursorAndLevelCallbacks) {
    us_test::Events placed;
    placed.add(ffn::set_fe_sprite_position, "at", 3);
    // Every created child gets its own address, 0x100 after the last, so the position calls can be
    // matched to their rows.
    uint32_t next_child = 0x80311000;
    support::RoutineStub child(ffn::create_child_sprite_ordered_param, [&next_child](uint8_t*, recomp_context* ctx) {
        ctx->r2 = next_child;
        next_child += 0x100;
    });
    put_u16(motion + 0x20, 0);
    EXPECT_EQ(run<uint32_t>(xfn::create_menu_rows, sprite, motion), 0u);
    // Six rows are created, as the list ends at item 99 in row 6. The assert guards the indexing
    // in the loop below.
    ASSERT_EQ(child.call_count(), 6u);
    std::vector<std::string> expected;
    for (uint32_t row = 0; row < 6; row++) {
        EXPECT_EQ(child.calls()[row].arg(2), us::expansion::ram::menu_row_definition);
        EXPECT_EQ(child.calls()[row].arg(3) & 0xFFFF, row);
        // A row is drawn 20 to the right of its table position and 1 below it: row 0 at (100, 30)
        // goes to (120, 31).
        expected.push_back("at(" + hex(0x80311000 + 0x100 * row) + "," + std::to_string(120 + row) + "," +
                           std::to_string(31 + 10 * row) + ")");
    }
    EXPECT_EQ(placed.take(), expected);
    put_u8(menu_at, 3);
    run(xfn::step_menu_cursor, 0x80300000u, sprite);
    // The cursor uses the same shift: row 3 at (103, 60) gives (123, 61).
    EXPECT_EQ(placed.take(), std::vector<std::string>{"at(" + hex(sprite) + ",123,61)"});

    us_test::Events drawn;
    drawn.add(us::engine::fn::set_sprite_image, "image", 3);
    drawn.add(us::gfx2d::fn::set_sprite_palette, "palette", 3);
    for (uint32_t i = 0; i < 100; i++) {
        // The image is the item number plus one, so item 55 must show 56 and item 46 must show 47.
        put_u8(us::expansion::ram::menu_item_images + i, static_cast<uint8_t>(i + 1));
    }
    put_u16(motion + 0x20, 5); // the row of item 55
    run(xfn::init_menu_row, sprite, motion);
    EXPECT_EQ(drawn.take(), (std::vector<std::string>{"image(" + hex(sprite) + ",82,56)",
                                                      "palette(" + hex(sprite) + ",113,64)"}));
    run(xfn::set_row_image, sprite, 98u);
    // Installed after the first row was drawn. That row still got 255 from the fixture's stub and
    // palette 64, while state 3 gives 65.
    support::RoutineStub variant(xfn::get_special_item_state);
    variant.returns(3);
    run(xfn::set_row_palette, sprite, 98u);
    EXPECT_EQ(drawn.take(), (std::vector<std::string>{"image(" + hex(sprite) + ",82,47)",
                                                      "palette(" + hex(sprite) + ",113,65)"}));
    EXPECT_EQ(variant.calls().back().arg(0) & 0xFFFF, 46u) << "item 98 counts as 46";

    // The level copy chooses the list shown.
    for (int n = 0; n < 3; n++) {
        put_u16(menu_at + 0x0A + 80 * n, static_cast<uint16_t>(60 + n));
        put_u16(menu_at + 0x0A + 80 * n + 4, 99);
    }
    // A copy above 2 shows the list of level 2, so 7 gives item 62.
    for (const auto& [copy, item] : std::vector<std::pair<uint8_t, uint16_t>>{{0, 60}, {1, 61}, {2, 62}, {7, 62}}) {
        put_u8(menu_at + 9, copy);
        // The level stays 0 throughout, which proves that the copy and not the level makes the
        // choice.
        put_u8(menu_at + 8, 0);
        EXPECT_EQ(run<uint32_t>(xfn::show_current_menu_list, sprite, motion), 0u);
        EXPECT_EQ(u16(on_show), item) << int{copy};
    }
}

// The menu and the screen's resolution together: a choice reaches the screen once, and a
// panel chosen with the menu waiting brings the menu back at its cursor.
TEST_F(MenuSprites, AChoiceReachesTheScreenOnceAndTheMenuComesBack) {
    // The screen's calls go to a log of their own, apart from the menu's, so each side can be
    // taken and checked alone.
    us_test::Events screen;
    screen.add(xfn::set_script_log_echo, "echo", 1);
    screen.add(xfn::try_week_event, "event", 1);
    screen.add(xfn::roll_dismissal, "dismissal");
    screen.add(xfn::run_training, "train", 1);
    screen.add(xfn::reset_script_runner, "reset");
    screen.add(xfn::set_speaker, "speaker", 1);
    run(xfn::init_hub_record);
    for (uint32_t i = 0; i < 100; i++) {
        put_u32(us::expansion::ram::item_scripts + 4 * i, 0x80700000 + i);
    }
    // Choose and close on training 12.
    put_u8(menu_at, 1);
    pad = 1; // A
    run(xfn::func_8041AED0_ovl_519050, 0x80300000u, sprite);
    // The input step has only stored the choice. This step sets done, and without it the screen
    // would not take the choice.
    run(xfn::step_menu_finish, 0x80300000u, sprite);
    take();
    screen.take();
    run(xfn::func_804110AC_ovl_519050);
    const std::vector<std::string> first = screen.take();
    EXPECT_NE(std::find(first.begin(), first.end(), "train(12)"), first.end());
    // Taking a choice puts it back to 99 and done to 0, so the next pass of the screen finds
    // nothing.
    EXPECT_EQ(u16(menu_at + 4), 99);
    EXPECT_EQ(u8(menu_at + 6), 0);
    take();
    run(xfn::func_804110AC_ovl_519050);
    EXPECT_EQ(screen.take(), std::vector<std::string>{"echo(0)"}) << "the choice is taken once";
    EXPECT_TRUE(take().empty());

    // Choose and wait on the report panel, at row 2 of a restored list.
    for (uint32_t i = 0; i < 7; i++) {
        put_u16(on_show + 4 * i, static_cast<uint16_t>(i == 6 ? 99 : 50 + i));
    }
    // Finishing closed the menu, so the test rebuilds what it needs by hand: the items, the layout
    // pointer, and action 4 for the row under the cursor.
    put_u16(on_show + 4 * 2 + 2, 4);
    put_u32(menu_at + 0x158, layout);
    put_u8(menu_at, 2);
    run(xfn::func_8041AED0_ovl_519050, 0x80300000u, sprite);
    // Done is set by the input step itself here; the finishing step isn't run, so the menu stays
    // open behind the panel.
    EXPECT_EQ(u8(menu_at + 6), 1);
    take();
    run(xfn::func_804110AC_ovl_519050);
    EXPECT_EQ(take(), std::vector<std::string>{"next(0x80411754)"});
    run(xfn::set_fade_level_full);
    // The step runs seven times, and the log must still hold one change of step, not one per call.
    for (int frame = 0; frame < 7; frame++) {
        run(xfn::open_report_panel);
    }
    EXPECT_EQ(take(), std::vector<std::string>{"next(0x804117B8)"});
    pad = 0;
    run(xfn::step_menu_wait_resume, 0x80300000u, sprite);
    EXPECT_EQ(take(), std::vector<std::string>{"update"}) << "the menu waits while the panel is open";
    // Clearing this byte lets the waiting step see the report as closed. That step then sets the
    // menu's resume byte, which the menu's next pass shows.
    put_u8(us::expansion::ram::hub_record_data + 0x34, 0);
    run(xfn::wait_report_closed);
    take();
    run(xfn::step_menu_wait_resume, 0x80300000u, sprite);
    EXPECT_EQ(take(), (std::vector<std::string>{"motion(" + hex(sprite) + ",0x8042B86C,0)", "saved(0x8041AEA4)",
                                                "next(0x801B1A4C)", "update"}));
    // Row 2 holds item 52, which is 0x34, and action 4. Resuming, unlike opening, keeps the cursor
    // where it was.
    run(xfn::step_menu_show_text, 0x80300000u, sprite);
    EXPECT_EQ(take(), (std::vector<std::string>{"special(4)", "start(0x80700034)", "next(0x8041AED0)"}))
        << "the description of the row the cursor was on";
    EXPECT_EQ(u8(menu_at), 2);
}

TEST_F(MenuSprites, TasksCreateTheirSprites) {
    us_test::Events created;
    created.add(ffn::create_sprite_task, "create", 1);
    run(xfn::menu_sprite_task);
    run(xfn::menu_frame_task);
    // Each task creates its sprite from its own definition. The next steps land in the fixture's
    // log, so the order between creating and setting the step isn't checked.
    EXPECT_EQ(created.take(), (std::vector<std::string>{"create(0x8042B764)", "create(0x8042B8B0)"}));
    EXPECT_EQ(take(), (std::vector<std::string>{"next(0x8041A434)", "next(0x8041B670)"}));
}

} // namespace
