// The tactics plan screen's displays: the page message's entry for every page and state, the
// stored-plan rows against a model of the selected plan plus the row held to plans 0-7, the
// player marks' look by kind, marked bit and page state, and the yes/no marker by page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "prematch_sprite_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

namespace fn = us_test::fn;
namespace s35 = us::screens::s35;
using Lines = std::vector<std::string>;

// The displays under test choose their look from these two bytes, so most tests write them
// directly instead of driving the menu.
constexpr uint32_t state_byte = us::frontend::ram::menu_level_1.addr, page_byte = us::frontend::ram::menu_level2.addr,
                   flags_a = ::us::frontend::ram::fe_flags_a.addr;
// Offsets from plan_shown used below: +1 formation, +2 the player records at 6 bytes each, +0x44
// the mode byte, +0x4C the option bytes and +0x52 to +0x54 the controller settings. The element
// address is arbitrary; it only has to come back as the first argument of the logged "elements"
// call.
constexpr uint32_t plan_shown = ::us::screens::s35::ram::plan_shown, element = 0x80381000;

// Records the engine calls a display makes as text lines, so a test can compare both the calls and
// their order. The number given with each name is how many arguments are logged. Expected lines
// built with s() list one value fewer, because s() supplies the leading argument; lines that start
// with another object, such as the element or the motion, are spelled out by hand.
class TacticsDisplays : public us_test::PrematchSpriteTest {
protected:
    TacticsDisplays() {
        // Set before any test runs because the page message takes its element from this task
        // field.
        put_u32(task + 0x5C, element);
        log_.add_with_args(us::scene3d::fn::init_elements_from_table, "elements", 3);
        log_.add_with_args(fn::set_sprite_by_id, "id", 2);
        log_.add_with_args(us::engine::fn::set_sprite_rgb, "rgb", 4);
        log_.add_with_args(us::frontend::fn::set_fe_sprite_position, "at", 3);
        log_.add_with_args(us::engine::fn::show_sprite, "show", 1);
        log_.add_with_args(us::engine::fn::hide_sprite, "hide", 1);
        log_.add_with_args(us::engine::fn::set_sprite_image, "image", 3);
        log_.add_with_args(fn::update_sprite, "run", 1);
        log_.add_with_args(us::gfx2d::fn::set_sprite_palette, "palette", 3);
    }
    // Stored plans used by bit, and the selected plan's flag.
    uint32_t used_bits = 0, selected_used = 0;
    // Answers from the bit of used_bits named by the low byte of the first argument: with
    // 0b10100101, plan 2 gives 1 and plan 1 gives 0. The member is read at call time, so a test
    // can change it between calls.
    support::RoutineStub stored_{s35::fn::stored_plan_flag, [this](uint8_t*, recomp_context* ctx) {
                                     recomp::write_result(ctx, (used_bits >> (ctx->r4 & 0xFF)) & 1u);
                                 }};
    support::RoutineStub selected_{s35::fn::selected_plan_flag, [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, selected_used); }};
    void page_state(uint8_t page, uint8_t state) {
        put_u8(page_byte, page);
        put_u8(state_byte, state);
    }
};

// Entries are 12 bytes apart in two tables, one for page 1 and one for any other page. States 2
// and 3 take entries 1 and 2 on the save page but 2 and 1 elsewhere, so neither table can stand in
// for the other.
TEST_F(TacticsDisplays, PageMessageEntryForEveryPageAndState) {
    // state: entry on the save page, entry on any other page.
    struct Row {
        uint8_t state, save, other;
    } rows[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 2}, {3, 2, 1}, {4, 3, 4},  {5, 4, 0},  {6, 5, 5},  {7, 5, 5},
                {8, 4, 4}, {9, 0, 0}, {50, 0, 0}, {51, 0, 0}, {52, 0, 0}, {53, 0, 0}, {54, 0, 0}};
    for (const Row& row : rows) {
        // Page 0 is included to show that the second table is the fallback and not tied to page 2.
        for (uint8_t page : {1, 2, 0}) {
            page_state(page, row.state);
            const uint32_t entry = page == 1 ? row.save : row.other;
            const uint32_t table = page == 1 ? 0x802C69E8 : 0x802C6A30;
            // Addresses are logged as signed 32-bit decimals, so one such as 0x80381000 appears
            // negative and the expected text needs the same cast.
            EXPECT_EQ(script(s35::fn::func_802C033C_ovl_404940),
                      (Lines{"elements(" + std::to_string(int32_t(element)) + "," + std::to_string(int32_t(table + 12 * entry)) + ",1)"}))
                << "page " << int(page) << " state " << int(row.state);
        }
    }
    // The step rebuilds it only on a page-state change.
    page_state(2, 4);
    // With no flag raised the step must not touch the elements, although page and state have just
    // been rewritten.
    raise(0);
    EXPECT_EQ(step(s35::fn::message_element_step), (Lines{s("run")}));
    // Flag 0x10 announces the page-state change. State 4 on page 2 takes entry 4, and 4 * 12 gives
    // the 48 added to the table address.
    raise(0x10);
    EXPECT_EQ(step(s35::fn::message_element_step),
              (Lines{"elements(" + std::to_string(int32_t(element)) + "," + std::to_string(int32_t(0x802C6A30 + 48)) + ",1)", s("run")}));
}

// Five rows show a window on the eight plans that starts one before the cursor, so row 1 is the
// selected plan. The tables are overwritten with distinct values, which lets the logged numbers
// tell which entry was read.
TEST_F(TacticsDisplays, StoredPlanRowsShowTheSelectedPlanPlusTheRowHeldToTheEight) {
    for (uint32_t e = 0; e < 8; e++)
        put_u8(0x802C7A54 + e, static_cast<uint8_t>(90 + e));
    // This byte directly follows the eight plan images and is the single image shown in the top
    // menu.
    put_u8(0x802C7A5C, 77);
    // Two colour triples: the first for a used plan, the second for an unused one.
    const uint8_t colours[6] = {10, 20, 30, 40, 50, 60};
    for (uint32_t k = 0; k < 6; k++)
        put_u8(0x802C7A60 + k, colours[k]);
    // Positions are pairs of halfwords, x then y, 4 bytes per row.
    for (uint32_t j = 0; j < 5; j++) {
        put_u16(0x802C7A68 + 4 * j, static_cast<uint16_t>(30 + j));
        put_u16(0x802C7A6A + 4 * j, static_cast<uint16_t>(100 + 16 * j));
    }
    // Plans 0, 2, 5 and 7 are used. Both end plans are among them, so rows held to an end show the
    // used colour.
    used_bits = 0b10100101;
    for (int8_t slot = 0; slot < 8; slot++) {
        put_u8(::us::screens::s35::ram::ts_slot.addr, static_cast<uint8_t>(slot));
        for (uint16_t row = 0; row < 5; row++) {
            number(static_cast<int16_t>(row));
            const std::string at = s("at", {30 + row, 100 + 16 * row});
            // On a page: the plan's image and its used or unused colour.
            put_u8(state_byte, 1);
            // Slot 0 row 0 gives -1 and is held to plan 0; slot 7 row 4 gives 10 and is held to
            // plan 7. Near the ends, several rows therefore repeat the same plan.
            const int plan = std::clamp(slot + row - 1, 0, 7);
            const bool used = (used_bits >> plan) & 1;
            EXPECT_EQ(script(s35::fn::refresh_slot_row),
                      (Lines{s("id", {90 + plan}), at, used ? s("rgb", {10, 20, 30}) : s("rgb", {40, 50, 60})}))
                << "slot " << int(slot) << " row " << row;
            // In the top menu: one image in white.
            put_u8(state_byte, 0);
            // Neither the plan number nor its used flag matters here, but the row still gets its
            // own position.
            EXPECT_EQ(script(s35::fn::refresh_slot_row), (Lines{s("id", {77}), at, s("rgb", {255, 255, 255})}))
                << "slot " << int(slot) << " row " << row;
        }
    }
}

// Kind 0 hides the mark. Kind 1 takes look 2 whatever the marked bit says, and the other kinds
// tested take look 1 with bit 0x40 set and look 0 without it.
TEST_F(TacticsDisplays, PlayerMarkLookByKindMarkedBitAndPageState) {
    for (uint32_t look = 0; look < 3; look++)
        put_u8(us::frontend::shared::ram::badge33_images + look, static_cast<uint8_t>(7 + look));
    number(4);
    // Player records are 6 bytes: two halfwords for the point, then a flag byte at +4 and the kind
    // at +5. The index 4 must match the number set above.
    const uint32_t player = plan_shown + 2 + 6 * 4;
    struct Case {
        // Kind 9 with 0x80 and 0xC0 shows that bit 0x80 does not affect the look and that kinds
        // above 2 behave like kind 2.
        uint8_t kind, flags;
        int look; // -1: hidden
    } cases[] = {{0, 0x00, -1}, {0, 0xC0, -1}, {1, 0x00, 2}, {1, 0x40, 2}, {2, 0x00, 0}, {2, 0x40, 1}, {9, 0x80, 0}, {9, 0xC0, 1}};
    for (const Case& c : cases) {
        put_u8(player + 4, c.flags);
        put_u8(player + 5, c.kind);
        // Top menu, a page with the selected plan stored, a page with it empty.
        for (int view = 0; view < 3; view++) {
            put_u8(state_byte, view == 0 ? 0 : 2);
            // View 0 also leaves the selected plan unused, so a visible mark there proves that the
            // top menu does not depend on the stored plan.
            selected_used = view == 1 ? 1 : 0;
            const bool hidden = view == 2 || c.look < 0;
            EXPECT_EQ(script(s35::fn::player_mark_look),
                      hidden ? Lines{s("hide")} : (Lines{s("show"), s("image", {33, 7 + c.look})}))
                << "kind " << int(c.kind) << " flags " << int(c.flags) << " view " << view;
        }
    }
}

// A formation number above 16 is replaced by 0 before the projection, while the player's own
// coordinates still come from the plan.
TEST_F(TacticsDisplays, PlayerPointsProjectFormationsAbove16AsZero) {
    std::vector<int32_t> formations;
    // Checks the coordinates as signed halfwords, since -12 is stored as 0xFFF4 and has to reach
    // the projection with its sign. The returned word is arbitrary and must come back from
    // plan_player_point unchanged.
    support::RoutineStub projection{us::frontend::shared::fn::project_slot_perspective, [&](uint8_t*, recomp_context* ctx) {
                                        formations.push_back(int8_t(ctx->r5));
                                        EXPECT_EQ(int16_t(ctx->r6), -12);
                                        EXPECT_EQ(int16_t(ctx->r7), 34);
                                        recomp::write_result(ctx, 0xFFF00020u);
                                    }};
    put_u16(plan_shown + 2 + 6 * 10, static_cast<uint16_t>(-12));
    put_u16(plan_shown + 2 + 6 * 10 + 2, 34);
    // 16 is the last number passed on and 17 the first replaced; 255 checks the largest byte
    // value.
    for (uint32_t f : {0u, 16u, 17u, 255u}) {
        EXPECT_EQ(run(s35::fn::plan_player_point, 10u, f), 0xFFF00020u);
    }
    EXPECT_EQ(formations, (std::vector<int32_t>{0, 16, 0, 0}));
}

// Any option line in slot mode ends with id 0. Outside it, the image routines first set a fixed id
// and then the one for the bit, so two "id" lines are expected.
TEST_F(TacticsDisplays, OptionImagesAndMarksOnlyOutsideSlotMode) {
    // Each pair holds the image for a set bit first and for a clear bit second.
    put_u8(0x802C7734, 11);
    put_u8(0x802C7735, 12);
    put_u8(0x802C777C, 13);
    put_u8(0x802C777D, 14);
    number(3);
    for (uint8_t mode : {0, 1}) {
        for (uint8_t bits : {0x00, 0x40, 0x80, 0xC0}) {
            put_u8(plan_shown + 0x44, mode);
            // The option bytes start at +0x4C, one per item, and the sprite's number selects item
            // 3. Bits 6 and 7 are separate choices packed in that byte, hence the four
            // combinations.
            put_u8(plan_shown + 0x4C + 3, bits);
            const bool b6 = bits & 0x40, b7 = bits & 0x80;
            SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " bits " << int(bits));
            EXPECT_EQ(script(s35::fn::option_bit6_image), mode ? Lines{s("id", {0})} : (Lines{s("id", {26}), s("id", {b6 ? 11 : 12})}));
            EXPECT_EQ(script(s35::fn::option_bit7_image), mode ? Lines{s("id", {0})} : (Lines{s("id", {47}), s("id", {b7 ? 13 : 14})}));
            // The marks make one call in either case: a clear bit or slot mode sets id 0 instead
            // of skipping the update.
            EXPECT_EQ(script(s35::fn::option_bit6_mark), (Lines{s("id", {!mode && b6 ? 27 : 0})}));
            EXPECT_EQ(script(s35::fn::option_bit7_mark), (Lines{s("id", {!mode && b7 ? 57 : 0})}));
        }
    }
}

// The two steps are opposites: where one shows its sprite the other hides it. In state 0 the plan
// counts as present even when its flag is 0.
TEST_F(TacticsDisplays, PlanPresenceSpritesFollowTheSelectedPlanOnTheirFlags) {
    struct Case {
        uint8_t state;
        uint32_t used;
        bool present;
    } cases[] = {{0, 0, true}, {0, 1, true}, {2, 1, true}, {2, 0, false}, {5, 0, false}};
    for (const Case& c : cases) {
        put_u8(state_byte, c.state);
        selected_used = c.used;
        for (uint32_t bit : {0x01u, 0x02u, 0x04u, 0x10u}) {
            raise(bit);
            EXPECT_EQ(step(s35::fn::plan_present_step), (Lines{s(c.present ? "show" : "hide"), s("run")}))
                << "state " << int(c.state) << " used " << c.used << " flag " << bit;
            // Runs on the same raised flag as the line before, so the first step must leave the
            // flags in place for the second.
            EXPECT_EQ(step(s35::fn::slot_empty_step), (Lines{s(c.present ? "hide" : "show"), s("run")}));
        }
        // Other flags leave the sprites as they are.
        for (uint32_t bit : {0u, 0x08u, 0x20u}) {
            raise(bit);
            EXPECT_EQ(step(s35::fn::plan_present_step), (Lines{s("run")})) << bit;
            EXPECT_EQ(step(s35::fn::slot_empty_step), (Lines{s("run")})) << bit;
        }
    }
}

// Every table gets its own range of values, so a logged number identifies both the table and the
// entry.
TEST_F(TacticsDisplays, SlotModeAndControllerDisplaysReadThePlanShown) {
    for (uint32_t k = 0; k < 2; k++) {
        put_u8(0x802C7610 + k, static_cast<uint8_t>(20 + k));
        put_u8(0x802C7654 + k, static_cast<uint8_t>(22 + k));
        put_u8(0x802C7658 + k, static_cast<uint8_t>(24 + k));
        put_u8(0x802C7918 + k, static_cast<uint8_t>(26 + k));
    }
    for (uint32_t k = 0; k < 6; k++)
        put_u8(0x802C791C + k, static_cast<uint8_t>(100 + k));
    for (uint32_t v = 0; v < 12; v++)
        put_u8(0x802C790C + v, static_cast<uint8_t>(40 + v));
    put_u8(0x802C76A0 + 2, 61);
    put_u8(0x802C76A4 + 2, 62);
    number(2);
    // Mode 3 shows that any non-zero mode selects the second entry; the value is not used as an
    // index.
    for (uint8_t mode : {0, 3}) {
        put_u8(plan_shown + 0x44, mode);
        const int k = mode ? 1 : 0;
        EXPECT_EQ(script(s35::fn::slot_mode_image), (Lines{s("id", {20 + k})}));
        EXPECT_EQ(script(s35::fn::slot_mode_image_palette), (Lines{s("id", {22 + k}), s("palette", {35, 24 + k})}));
        // The item's palette is set in both modes, although its image becomes 0 when the mode is
        // 0.
        EXPECT_EQ(script(s35::fn::slot_mode_item_image), (Lines{s("id", {mode ? 61 : 0}), s("palette", {35, 62})}));
    }
    // Button configuration 1, controller choice 3, side option 2: entries 1, 5 and 8.
    put_u8(plan_shown + 0x52, 1);
    put_u8(plan_shown + 0x53, 3);
    put_u8(plan_shown + 0x54, 2);
    // The table was filled with 40 plus the index, so entries 1, 5 and 8 read back as 41, 45 and
    // 48.
    const int want[3] = {41, 45, 48};
    for (int16_t n = 0; n < 3; n++) {
        number(n);
        EXPECT_EQ(script(s35::fn::controller_setting_image), (Lines{s("id", {want[n]})})) << n;
        // Setting 0 has its own frame and colour, while settings 1 and 2 share the second: id 27
        // with 103, 104, 105.
        const int k = n != 0;
        EXPECT_EQ(script(s35::fn::controller_setting_frame),
                  (Lines{s("id", {26 + k}), s("rgb", {100 + 3 * k, 101 + 3 * k, 102 + 3 * k})})) << n;
    }
    // The formation picture is the library's word of the formation, even past 16.
    support::RoutineStub reg{us::frontend::fn::set_script_register};
    // Formation 20 reads its own entry here, unlike the player points, where a number above 16
    // becomes 0.
    for (uint8_t f : {3, 20}) {
        put_u8(plan_shown + 1, f);
        put_u32(::us::frontend::shared::ram::image_words_by_value + 4 * f, 0x80440000u + f);
        script(s35::fn::show_plan_formation_picture);
        EXPECT_EQ(u32(sprite + 0x30), 0x80440000u + f);
    }
}

// Visibility and image follow different rules. State 2 shows the marker on page 1 but not on page
// 2, yet the image is refreshed in states 2 and 3 on both pages.
TEST_F(TacticsDisplays, YesNoMarkerByPageAndState) {
    put_u8(0x802C7B40, 73);
    put_u8(0x802C7B41, 72);
    struct Case {
        uint8_t page, state;
        bool shown;
    } cases[] = {{1, 2, true}, {1, 3, true}, {1, 4, false}, {2, 2, false}, {2, 3, true}, {2, 1, false}};
    for (const Case& c : cases) {
        page_state(c.page, c.state);
        put_u8(::us::screens::s35::ram::ts_yes_no.addr, 1);
        raise(0x10);
        // On a page-state change the marker is hidden first and shown again if the page asks a
        // question, so "hide" is expected in every case.
        Lines want{s("hide")};
        if (c.shown)
            want.push_back(s("show"));
        if (c.state == 2 || c.state == 3)
            want.push_back(s("id", {72}));
        want.push_back(s("run"));
        EXPECT_EQ(step(s35::fn::yes_no_marker_step), want) << "page " << int(c.page) << " state " << int(c.state);
    }
    // Without a flag the visibility calls disappear, but the image is still chosen from the
    // answer, so moving between yes and no shows at once. Answer 0 takes the first table byte, 73.
    raise(0);
    put_u8(::us::screens::s35::ram::ts_yes_no.addr, 0);
    page_state(2, 3);
    EXPECT_EQ(step(s35::fn::yes_no_marker_step), (Lines{s("id", {73}), s("run")}));
}

// The item whose number equals the cursor gets the chosen script and a fixed palette; the others
// get the other script and the side's palette.
TEST_F(TacticsDisplays, TopItemsFollowTheMenuCursorAndFadeWithTheTopMenu) {
    log_.add_with_args(us::frontend::fn::start_sprite_script, "script", 2);
    log_.add_with_args(us::frontend::shared::fn::set_side_palette_167_166, "side", 1);
    constexpr uint32_t chosen = us::frontend::shared::ram::choice_label_selected_script,
                       other = us::frontend::shared::ram::choice_label_available_script,
                       top_choice = us::screens::prematch::ram::top_choice.addr,
                       top_active = us::frontend::shared::ram::sprite_fade_in_flag.addr;
    for (uint32_t j = 0; j < 3; j++) {
        put_u8(0x802C7A74 + j, static_cast<uint8_t>(60 + j));
        put_u8(0x802C699C + j, static_cast<uint8_t>(40 + 20 * j));
    }
    put_u8(top_choice, 1);
    for (int16_t j = 0; j < 3; j++) {
        number(j);
        const bool on = j == 1;
        EXPECT_EQ(script(s35::fn::top_item_image_script), (Lines{s("id", {60 + j}), s("script", {int32_t(on ? chosen : other)})})) << j;
        EXPECT_EQ(script(s35::fn::top_item_palette_place), (Lines{on ? s("palette", {32, 165}) : s("side"), s("at", {378, 40 + 20 * j})})) << j;
        // The steps redo their choice only when the cursor moved.
        raise(0x08);
        EXPECT_EQ(step(s35::fn::top_item_script_step), (Lines{s("script", {int32_t(on ? chosen : other)}), s("run")}));
        // 0x17 sets the other four of the low five flag bits, proving that 0x08 alone restarts the
        // script.
        raise(0x17);
        EXPECT_EQ(step(s35::fn::top_item_script_step), (Lines{s("run")}));
    }
    // The label's alpha rises by 4 while the top menu has the input and falls by 7 otherwise.
    raise(0);
    number(0);
    // The middle of the range shows the step size and the ends show the clamp: 253 + 4 stops at
    // 255 and 5 - 7 stops at 0 instead of wrapping in the byte.
    for (const auto& [active, from, to] : {std::tuple{1, 100, 104}, std::tuple{1, 253, 255}, std::tuple{0, 100, 93}, std::tuple{0, 5, 0}}) {
        put_u8(top_active, static_cast<uint8_t>(active));
        put_u8(sprite + 0x11, static_cast<uint8_t>(from));
        EXPECT_EQ(step(s35::fn::top_item_palette_step), (Lines{s("run")}));
        EXPECT_EQ(u8(sprite + 0x11), to) << active << " " << from;
    }
}

TEST_F(TacticsDisplays, PlayerMarksShowTheMarkedPlayersAtTheirPoints) {
    // The two stubs share this variable as the script register, so a number written by one routine
    // is read back by the next.
    uint32_t reg = 0;
    support::RoutineStub get_reg{us::frontend::fn::get_script_register, [&](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, reg); }};
    support::RoutineStub set_reg{us::frontend::fn::set_script_register, [&](uint8_t*, recomp_context* ctx) { reg = uint32_t(ctx->r4); }};
    std::vector<uint32_t> projected;
    support::RoutineStub projection{us::frontend::shared::fn::project_slot_perspective, [&](uint8_t*, recomp_context* ctx) {
                                        projected.push_back(uint32_t(ctx->r4));
                                        // The point is packed with x in the upper half and y in
                                        // the lower, both signed: 0xFFF6 is -10 and 0x0028 is 40.
                                        recomp::write_result(ctx, 0xFFF60028u); // x -10, y 40
                                    }};
    log_.add_with_args(us::frontend::fn::set_motion_position, "motion_at", 3);
    log_.add_with_args(us::frontend::s17::fn::set_motion_start, "start", 3);
    log_.add_with_args(us::frontend::fn::start_sprite_motion_script, "move", 3);
    // Players 0, 3, 6 and 9 get bit 0x80 and the rest only 0x40, so a visibility check on the
    // wrong bit would fail.
    for (uint32_t i = 0; i < 11; i++)
        put_u8(plan_shown + 2 + 6 * i + 4, i % 3 == 0 ? 0x80 : 0x40);
    for (uint32_t i : {0u, 1u, 9u}) {
        reg = i;
        EXPECT_EQ(script(s35::fn::player_mark_visibility), (Lines{s(i % 3 == 0 ? "show" : "hide")})) << i;
    }
    reg = 4;
    EXPECT_EQ(script(s35::fn::place_player_mark), (Lines{"motion_at(" + std::to_string(int32_t(motion)) + ",-10,40)"}));
    // On a plan change the mark moves to its point beside the parent sprite.
    constexpr uint32_t parent_task = 0x80380600, parent = 0x80380800;
    // The parent sprite is reached through two pointers, from the task to its parent task and from
    // there to the sprite, so both must be set before the step runs.
    put_u32(task + 0x08, parent_task);
    put_u32(parent_task + 0x14, parent);
    put_u16(parent + 0x20, 100);
    put_u16(parent + 0x24, 50);
    number(7);
    raise(0x02);
    // The start point adds the projected point to the parent's position: 100 - 10 = 90 and 50 + 40
    // = 90.
    EXPECT_EQ(step(s35::fn::player_mark_step),
              (Lines{"start(" + std::to_string(int32_t(motion)) + ",90,90)", s("move", {int32_t(0x802C79A8), 0}), s("run")}));
    EXPECT_EQ(reg, 7u);
    // One projection came from place_player_mark and one from the step; the visibility checks made
    // none.
    EXPECT_EQ(projected, (std::vector<uint32_t>{4, 7}));
    raise(0x08);
    EXPECT_EQ(step(s35::fn::player_mark_step), (Lines{s("run")}));
}

} // namespace
