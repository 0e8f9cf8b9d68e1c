// The team set-up screen's sprites: panel fades that saturate, the sub-panel cursor's colours,
// the role markers on the list, the rows' draw priorities, the exchange highlight on one page
// only, the page-1 backgrounds, the role markers sharing a row, the name plates' release signal
// once per page, and the cursors settling after an exchange across pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "prematch_sprite_test.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace {

namespace fn = us_test::fn;
namespace s36 = us::screens::s36;
namespace shared = us::frontend::shared;

// These three bytes drive nearly every choice tested below. Each test writes them through levels()
// before it runs the callback under test.
constexpr uint32_t level_1 = us::frontend::ram::menu_level_1.addr, level_2 = us::frontend::ram::menu_level2.addr,
                   level_3 = us::frontend::ram::menu_level3.addr;
// An arbitrary non-null address that the constructor stores at task + 0x5C before each test. The
// tests count the frees of a chain and never follow this pointer.
constexpr uint32_t chain = 0x80370000;

// Runs one sprite callback at a time against hand-written memory. A test sets the levels, the
// cursors and the sprite's number, runs the callback, then compares the logged calls or reads back
// the sprite and motion fields.
class TeamSetupSprites : public us_test::PrematchSpriteTest {
protected:
    TeamSetupSprites() {
        // With update_sprite logged, each expected call list ends in "run", so a colour, image or
        // position set after the sprite's update would fail the comparison.
        log_.add_with_args(fn::update_sprite, "run", 1);
        for (uint32_t p = 0; p < 24; p++) {
            // Halfword entries that differ for each of the 24 items, so a y read from the table
            // names its item: item 3 gives 60.
            put_u16(s36::ram::row_y_table.addr + 2 * p, static_cast<uint16_t>(30 + 10 * p));
        }
        put_u32(task + 0x5C, chain);
    }
    // Leaving out l3 writes 0 to it rather than keeping the old value, so no level carries over
    // from an earlier case.
    void levels(uint8_t l1, uint8_t l2, uint8_t l3 = 0) {
        put_u8(level_1, l1);
        put_u8(level_2, l2);
        put_u8(level_3, l3);
    }
    // Reads the motion's flag word afresh on each call, so it shows what the last callback left
    // there.
    uint32_t flags() { return u32(motion + 0x1C); }
};

TEST_F(TeamSetupSprites, PanelFadesSaturateAtBothEnds) {
    struct fade_case {
        uint8_t level, alpha, after;
    };
    // The fade moves by 16 a step, up at level 0 and down at levels 1 and 3. Downwards, 20 gives
    // 4, while 16 and 10 both stop at 0. Upwards, 222 gives 238, but 223 goes straight to 255
    // instead of 239, so the top end is a snap from 223 on and not a plain clamp of the sum.
    const fade_case cases[] = {{1, 20, 4},    {1, 16, 0},    {1, 10, 0},    {3, 0, 0},    {0, 0, 16},
                               {0, 222, 238}, {0, 223, 255}, {0, 250, 255}, {0, 255, 255}};
    for (const fade_case& c : cases) {
        levels(c.level, 0);
        put_u8(sprite + 0x11, c.alpha);
        step(s36::fn::setup_panel_fade);
        EXPECT_EQ(u8(sprite + 0x11), c.after) << "level " << int(c.level) << " from " << int(c.alpha);
    }
    // The gated fade only while the shared screen flag is up.
    levels(0, 0);
    // Level 0 fades upwards, so an alpha that stays at 0 shows the closed gate and not the lower
    // clamp. With the flag up, the same start gives 16.
    put_u8(sprite + 0x11, 0);
    step(s36::fn::setup_gated_panel_fade);
    EXPECT_EQ(u8(sprite + 0x11), 0);
    put_u8(shared::ram::shared_screen_flag.addr, 1);
    step(s36::fn::setup_gated_panel_fade);
    EXPECT_EQ(u8(sprite + 0x11), 16);
}

TEST_F(TeamSetupSprites, TheSubPanelCursorColourFollowsItsItem) {
    log_.add_with_args(fn::set_sprite_rgb, "rgb", 4);
    log_.add_with_args(fn::set_fe_sprite_position, "at", 3);
    for (uint32_t i = 0; i < 8; i++) {
        // Each y encodes its index, so the logged position tells which entry was read: item 3 must
        // land at 103.
        put_u16(s36::ram::sub_cursor_y + 2 * i, static_cast<uint16_t>(100 + i));
    }
    const std::string green = s("rgb", {25, 255, 134}), blue = s("rgb", {6, 150, 255}), red = s("rgb", {255, 50, 90});
    struct colour_case {
        uint8_t item, level2;
        std::string colour;
    };
    // The colour depends on the item together with level 2: item 1 is blue when level 2 is 2 but
    // gets no colour when it is 1. An empty string means that no set_sprite_rgb call may appear at
    // all.
    const colour_case cases[] = {{0, 1, green}, {1, 2, blue}, {2, 4, red}, {1, 1, ""}, {3, 4, blue},
                                 {4, 1, blue},  {5, 2, red},  {6, 2, ""},  {7, 4, ""}};
    for (const colour_case& c : cases) {
        put_u8(s36::ram::sub_item.addr, c.item);
        levels(1, c.level2);
        std::vector<std::string> expected;
        if (!c.colour.empty()) {
            expected.push_back(c.colour);
        }
        // The position is set for every item, coloured or not, and comes after the colour and
        // before the update.
        expected.push_back(s("at", {365, 100 + c.item}));
        expected.push_back(s("run"));
        EXPECT_EQ(step(s36::fn::func_802CBFE0_ovl_40F7D0), expected) << "item " << int(c.item);
    }
}

TEST_F(TeamSetupSprites, RoleMarkersShowTheirRowOnThePlanAndHideSubstitutes) {
    log_.add_with_args(fn::show_sprite, "show", 1);
    log_.add_with_args(fn::hide_sprite, "hide", 1);
    log_.add_with_args(fn::set_sprite_rgb, "rgb", 4);
    log_.add_with_args(fn::set_script_register, "register", 1);
    log_.add_with_args(shared::fn::place_marker_on_pitch_plan, "plan", 2);
    log_.add_with_args(us::frontend::s17::fn::set_motion_start, "start", 3);
    // Written out by hand because s() supplies the sprite as the leading argument, while this call
    // takes the motion first.
    const std::string start = "start(" + std::to_string(int32_t(motion)) + ",0,0)";
    const std::string plan = s("plan", {int32_t(motion)});
    put_u8(s36::ram::list_cursor.addr, 4);
    put_u8(s36::ram::pick_cursor.addr, 14);
    // Raised beforehand so that the check after the pick-level step can see the marker take it
    // down.
    put_u32(motion + 0x1C, 0x4000);

    levels(2, 1);
    // Number 0 is the list cursor's marker and number 1 the pick cursor's.
    number(0);
    EXPECT_EQ(step(s36::fn::setup_role_marker), (std::vector<std::string>{s("hide"), s("run")}));
    // The list cursor's marker in the pick level turns yellow.
    levels(4, 1);
    // The default cyan is set first and yellow overrides it later in the same step, so the order
    // of the two colour calls decides what shows.
    EXPECT_EQ(step(s36::fn::setup_role_marker),
              (std::vector<std::string>{s("show"), start, s("rgb", {0, 255, 255}), "register(4)", plan,
                                        s("rgb", {255, 255, 0}), s("run")}));
    EXPECT_EQ(flags() & 0x4000, 0u);
    // The pick cursor's marker on a substitute row is hidden.
    number(1);
    // Row 14 is past the starters' rows 0 to 10, so neither the script register nor the plan
    // position is set before the marker is hidden.
    EXPECT_EQ(step(s36::fn::setup_role_marker),
              (std::vector<std::string>{s("show"), start, s("rgb", {0, 255, 255}), s("hide"), s("run")}));
    // In the first-row level the pick cursor's marker is hidden even on a starter's row.
    put_u8(s36::ram::pick_cursor.addr, 7);
    levels(3, 1);
    EXPECT_EQ(step(s36::fn::setup_role_marker), (std::vector<std::string>{s("show"), start, s("rgb", {0, 255, 255}),
                                                                          "register(7)", plan, s("hide"), s("run")}));
}

TEST_F(TeamSetupSprites, RowPrioritiesFollowTheirHeightAndTheCursors) {
    put_u8(s36::ram::list_cursor.addr, 3);
    put_u8(s36::ram::pick_cursor.addr, 5);
    struct priority_case {
        uint8_t l1, l2, row;
        int16_t y;
        uint16_t priority;
    };
    // At y 40 a row gets 240 minus its number (row 2 gives 238), and at y 20 it gets 120 minus it
    // (row 5 gives 115). Row 0 stands apart with 1. A cursor's row can override this: row 3 rises
    // to 240 at level 3 and drops to 239 at level 4, where the pick's row 5 takes 240 even at y
    // 20. With level 2 at 2, the list cursor's row keeps its plain 117.
    const priority_case cases[] = {
        {0, 0, 0, 40, 1},   {0, 0, 2, 40, 238}, {2, 1, 3, 40, 237}, {3, 1, 3, 40, 240},
        {4, 1, 3, 40, 239}, {4, 3, 5, 20, 240}, {4, 0, 5, 20, 115}, {3, 2, 3, 20, 117},
    };
    for (const priority_case& c : cases) {
        levels(c.l1, c.l2);
        number(c.row);
        put_u16(motion + 0x18, static_cast<uint16_t>(c.y));
        run(s36::fn::setup_row_priority, sprite);
        EXPECT_EQ(u16(sprite + 0x06), c.priority) << int(c.l1) << "/" << int(c.l2) << " row " << int(c.row);
    }
}

TEST_F(TeamSetupSprites, AnExchangeDimsOnlyTheOtherRowsOfItsPage) {
    support::RoutineStub fill(shared::fn::refresh_slot_attr1_badge);
    put_u8(s36::ram::list_cursor.addr, 2);
    put_u8(s36::ram::pick_cursor.addr, 7);
    put_u8(s36::ram::list_page.addr, 0);
    put_u8(s36::ram::pick_page.addr, 0);
    // Both bits are raised before each update, so the result tells only whether that update took
    // one of them down. A row counts as lit only with both set.
    const auto lit_after = [this](const us::routine_id& update, int16_t p) {
        number(p);
        put_u32(motion + 0x1C, 0x8010);
        run(update, task, sprite);
        return (flags() & 0x8010) == 0x8010;
    };
    // Level 5 is the exchange itself. Both cursors are on page 0 here, so page 1 has no row in it
    // and must stay fully lit.
    levels(5, 1);
    for (int16_t p = 0; p < 11; p++) {
        EXPECT_EQ(lit_after(s36::fn::list_col3_update_0, p), p == 2 || p == 7) << "page 0 row " << p;
        EXPECT_TRUE(lit_after(s36::fn::list_col3_update_1, p)) << "page 1 row " << p;
    }
    // The pick cursor on page 1 while the list cursor stays on page 0: only the pick row is kept.
    put_u8(s36::ram::pick_page.addr, 1);
    // Item 13 is position 13 - 11 = 2 on page 1, because page 1's items start at 11.
    put_u8(s36::ram::pick_cursor.addr, 13);
    for (int16_t p = 0; p < 11; p++) {
        EXPECT_EQ(lit_after(s36::fn::list_col3_update_1, p), p == 2) << "page 1 row " << p;
        EXPECT_TRUE(lit_after(s36::fn::list_col3_update_0, p)) << "page 0 row " << p;
    }
    // Outside an exchange every row is lit again.
    levels(3, 1);
    // Starting from cleared bits proves that the update raises them itself. The sprite's number is
    // still 10, from the last pass of the loop.
    put_u32(motion + 0x1C, 0);
    run(s36::fn::list_col3_update_1, task, sprite);
    EXPECT_EQ(flags() & 0x8010, 0x8010u);
    EXPECT_EQ(fill.call_count(), 0u) << "no refresh asked for";
}

TEST_F(TeamSetupSprites, OnlyPageZeroBackgroundsMarkTheExtraRolesRow) {
    log_.add_with_args(fn::set_sprite_rgb, "rgb", 4);
    put_u8(s36::ram::extra_role_row.addr, 6);
    levels(3, 1);
    number(6);
    // The same row number gets the marking colour on page 0 and no colour call on page 1, whose
    // update must not take its position 6 for the role's row.
    EXPECT_EQ(step(s36::fn::list_background_update_0), (std::vector<std::string>{s("rgb", {0, 70, 255}), s("run")}));
    EXPECT_EQ(step(s36::fn::list_background_update_1), (std::vector<std::string>{s("run")}));
    number(5);
    EXPECT_EQ(step(s36::fn::list_background_update_0), (std::vector<std::string>{s("rgb", {0, 40, 0}), s("run")}));
}

TEST_F(TeamSetupSprites, RoleSlotsOnOneRowShareTheCombinedImage) {
    log_.add_with_args(fn::set_sprite_image, "image", 3);
    for (uint32_t i = 0; i < 5; i++) {
        // Entries 0 to 3 belong to the slots and the fifth, 54, is the combined image, so the
        // logged number tells which was chosen.
        put_u8(s36::ram::role_marker_images.addr + i, static_cast<uint8_t>(50 + i));
    }
    for (uint32_t i = 0; i < 4; i++) {
        put_u32(s36::ram::role_marker_words.addr + 4 * i, 0x80600000 + i);
    }
    levels(0, 0);
    // Slots 1 and 2 share row 8, while slots 0 and 3 are alone on theirs.
    const uint8_t rows[4] = {1, 8, 8, 3};
    for (uint32_t i = 0; i < 4; i++) {
        put_u8(s36::ram::role_rows.addr + i, rows[i]);
    }
    number(1);
    // A marker value, so that a word left alone can be told from one rewritten.
    put_u32(sprite + 0x30, 0x1234);
    EXPECT_EQ(step(s36::fn::role_marker_update), (std::vector<std::string>{s("image", {25, 54}), s("run")}));
    EXPECT_EQ(u32(sprite + 0x30), 0x1234u) << "slot 1 keeps its word";
    number(2);
    // Of the two sharing slots, the later one also has its word cleared, while slot 1 leaves its
    // word as it was.
    EXPECT_EQ(step(s36::fn::role_marker_update), (std::vector<std::string>{s("image", {25, 54}), s("run")}));
    EXPECT_EQ(u32(sprite + 0x30), 0u);
    // Apart again, each takes its own image and word.
    put_u8(s36::ram::role_rows.addr + 2, 9);
    EXPECT_EQ(step(s36::fn::role_marker_update), (std::vector<std::string>{s("image", {25, 52}), s("run")}));
    EXPECT_EQ(u32(sprite + 0x30), 0x80600002u);
    number(0);
    // Slot 0 makes no image call, unlike slot 2, which by now is also alone on its row.
    EXPECT_EQ(step(s36::fn::role_marker_update), (std::vector<std::string>{s("run")}));
}

TEST_F(TeamSetupSprites, TheEleventhPlateOfAPageSignalsOnce) {
    support::RoutineStub fill(shared::fn::refresh_slot_name_label);
    std::vector<int32_t> freed, signals;
    support::RoutineStub free_chain(fn::free_block_chain,
                                    [&](uint8_t*, recomp_context* c) { freed.push_back(static_cast<int32_t>(c->r4)); });
    support::RoutineStub signal(fn::set_fe_stage,
                                [&](uint8_t*, recomp_context* c) { signals.push_back(static_cast<int32_t>(c->r4)); });
    put_u8(s36::ram::plate_release_count_0.addr, 0);
    put_u8(s36::ram::plate_release_count_1.addr, 0);
    // Bit 0x01 asks for page 0's release and 0x02 for page 1's.
    put_u8(s36::ram::plate_release_bits.addr, 0x01);
    levels(3, 1);
    // The second frame repeats all the updates with the bit already down, so the frees must stay
    // at 11 and the signal at one.
    for (int frame = 0; frame < 2; frame++) {
        for (int16_t p = 0; p < 11; p++) {
            number(p);
            // Page 1's update goes first, while page 0's bit is still up, and must neither free
            // nor count anything for it.
            run(s36::fn::list_plates_update_1, task, sprite);
            run(s36::fn::list_plates_update_0, task, sprite);
        }
    }
    EXPECT_EQ(freed.size(), 11u) << "page 0's plates only, once each";
    EXPECT_EQ(signals, (std::vector<int32_t>{0x10}));
    EXPECT_EQ(u8(s36::ram::plate_release_bits.addr), 0);
    // The count returns to 0 with the signal, so a later release again needs all eleven plates.
    EXPECT_EQ(u8(s36::ram::plate_release_count_0.addr), 0);
    put_u8(s36::ram::plate_release_bits.addr, 0x02);
    for (int16_t p = 0; p < 11; p++) {
        number(p);
        run(s36::fn::list_plates_update_1, task, sprite);
    }
    // The list still holds page 0's 0x10; page 1's eleventh plate adds its own 0x20.
    EXPECT_EQ(signals, (std::vector<int32_t>{0x10, 0x20}));
}

TEST_F(TeamSetupSprites, CursorsSettleOnTheListRowAndTurnThePickersPage) {
    support::RoutineStub script(fn::start_sprite_script);
    std::vector<int32_t> flag_b;
    support::RoutineStub flag(fn::set_fe_flag_b,
                              [&](uint8_t*, recomp_context* c) { flag_b.push_back(static_cast<int32_t>(c->r4)); });
    put_u8(s36::ram::list_cursor.addr, 15);
    put_u8(s36::ram::list_page.addr, 1);
    put_u8(s36::ram::pick_cursor.addr, 4);
    put_u8(s36::ram::pick_page.addr, 0);
    // One of the three bits is already in. The list cursor's settling makes it 3, and the pick
    // cursor's brings the last, which clears the byte.
    put_u8(s36::ram::cursor_anim_bits.addr, 1);
    put_u8(s36::ram::pick_anim_pending.addr, 1);
    levels(3, 1);
    number(0);
    // The pick cursor starts on page 0 at row 4 and takes over the list cursor's page 1 and row
    // 15. That change of page is what raises flag 0x800 and locks the input.
    run(s36::fn::settle_cursors, sprite, motion);
    EXPECT_EQ(u8(s36::ram::pick_page.addr), 1);
    EXPECT_EQ(u8(s36::ram::pick_cursor.addr), 15);
    EXPECT_EQ(u8(s36::ram::list_cursor_moved.addr), 1);
    EXPECT_EQ(u8(s36::ram::page_anim_pending.addr), 2);
    EXPECT_EQ(flag_b, (std::vector<int32_t>{0x800}));
    EXPECT_EQ(u8(s36::ram::pick_anim_pending.addr), 0);
    EXPECT_EQ(u16(us::frontend::ram::input_lock_bytes), 0x0101) << "both sides' input locked";
    EXPECT_EQ(u8(s36::ram::cursor_anim_bits.addr), 3);
    number(1);
    run(s36::fn::settle_cursors, sprite, motion);
    EXPECT_EQ(u8(s36::ram::cursor_anim_bits.addr), 0) << "cleared once all three bits are in";
    // The pick cursor's own settling adds no second request for the page turn.
    EXPECT_EQ(flag_b.size(), 1u);
}

} // namespace
