// The formation set-up screen's top menu, banners, options marks, reset page and block releases:
// the options item's unavailable look only while the top menu has the input and the grid has it
// disabled, the image sets by slot mode and page, the banners' scripts by flag, sub-state and
// side, the option marks by bit and empty slot, the reset page's looks, and the release flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "setup_screen_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace s37 = us::screens::s37;
using Lines = std::vector<std::string>;

// Free addresses for one sprite, its motion record and the task that runs it. The routines under
// test get these as arguments.
constexpr uint32_t sprite = 0x80380200, motion = 0x80380300, task = 0x80380400;
// The log prints arguments as signed numbers, so 0x80380200 appears as -2143813120. The expected
// lines have to be built the same way.
const std::string sp = std::to_string(int32_t(sprite));

// Runs single callbacks and task steps on one hand-made sprite and compares the calls they make,
// in order, with expected lines. The state that is not drawn through a call, such as visibility at
// +0x04 and alpha at +0x11, is read back from the sprite.
class SetupPageSprites : public us_test::SetupScreenTest {
protected:
    SetupPageSprites() {
        // The records are linked so that the motion is found from the sprite and the task from the
        // motion.
        put_u32(sprite + 0x38, motion);
        put_u32(motion + 0x04, task);
        // The number is how many arguments go into the log line. The sprite counts as the first,
        // so a colour call is logged with the sprite and its three parts.
        log_.add_with_args(us::engine::fn::set_sprite_rgb, "rgb", 4);
        log_.add_with_args(us::engine::fn::set_sprite_by_id, "id", 2);
        log_.add_with_args(us::gfx2d::fn::set_sprite_palette, "palette", 3);
        log_.add_with_args(us::frontend::fn::set_fe_sprite_position, "at", 3);
        log_.add_with_args(us::frontend::fn::start_sprite_script, "script", 2);
        log_.add_with_args(us::frontend::shared::fn::set_side_palette_167_166, "side", 1);
        log_.add_with_args(us::engine::fn::set_sprite_word30, "word", 2);
        log_.add_with_args(us::engine::fn::set_sprite_image, "image", 3);
    }
    // The calls of a callback (sprite, motion) or a step (task, sprite), without the update.
    Lines callback(const us::routine_id& id) {
        // Drops whatever earlier calls left in the log, so the lines returned belong to this run
        // alone.
        log_.take();
        EXPECT_EQ(run(id, sprite, motion), 0u) << id.name;
        return log_.take();
    }
    Lines step(const us::routine_id& id) {
        // The stub lives only for this call. A step that ends its task without an update therefore
        // cannot be run through here, since one update is required below.
        support::RoutineStub update{us::frontend::fn::update_sprite};
        log_.take();
        run(id, task, sprite);
        EXPECT_EQ(update.call_count(), 1u) << id.name << " ends with update_sprite";
        return log_.take();
    }
    // The halfword by which a callback or step learns which item, row, cell or slot its sprite
    // stands for.
    void item(uint16_t n) { put_u16(motion + 0x20, n); }
    // Replaces the whole flag word of side 0, so raise(0) lowers every flag and a new call drops
    // the previous one's.
    void raise(uint32_t bits) { put_u32(flags_a, bits); }
    // Builds a log line whose first argument is the sprite: s("at", {397, 44}) gives
    // at(-2143813120,397,44).
    static std::string s(const char* name, std::initializer_list<int32_t> args = {}) {
        std::string out = std::string(name) + "(" + sp;
        for (int32_t a : args)
            out += "," + std::to_string(a);
        return out + ")";
    }
    support::CallLog log_;
};

TEST_F(SetupPageSprites, TopItemsShowTheOptionsItemUnavailableOnlyWhileDisabledInTheTopMenu) {
    constexpr int32_t chosen = int32_t(us::frontend::shared::ram::choice_label_selected_script),
                      other = int32_t(us::frontend::shared::ram::choice_label_available_script),
                      disabled = int32_t(0x803F36EC);
    constexpr int32_t box = int32_t(us::frontend::shared::ram::choice_box_available_script),
                      box_off = int32_t(us::frontend::shared::ram::choice_box_unavailable_script);
    // The byte that says whether the options item, number 2, is enabled in the grid.
    constexpr uint32_t grid_item_2 = 0x80130931;
    // Six distinct words, one for each item, so that the logged word shows which entry was read.
    for (uint32_t k = 0; k < 6; k++)
        put_u32(0x802C77C0 + 4 * k, 0x80450000 + k);
    put_u8(top_choice, 1);
    struct Case {
        uint8_t state, enabled;
        uint16_t item;
        int32_t label, box;
    } cases[] = {
        {0, 0, 2, disabled, box_off}, {0, 1, 2, other, box}, {3, 0, 2, other, box},
        {0, 0, 1, chosen, box},       {0, 0, 0, other, box}, {3, 1, 1, chosen, box},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " enabled " << int(c.enabled) << " item " << c.item);
        put_u8(state_byte, c.state);
        put_u8(grid_item_2, c.enabled);
        item(c.item);
        EXPECT_EQ(callback(s37::fn::top_item_script_callback), (Lines{s("word", {int32_t(0x80450000 + c.item)}), s("script", {c.label})}));
        EXPECT_EQ(callback(s37::fn::top_item_box_script), (Lines{s("script", {c.box})}));
        // The step redoes the script only in a frame where the choice moved.
        put_u8(s37::ram::top_choice_changed.addr, 0);
        // With the choice unmoved the step makes no logged call, whatever state the case set up.
        EXPECT_EQ(step(s37::fn::setup_top_item_script_step), Lines{});
        put_u8(s37::ram::top_choice_changed.addr, 1);
        EXPECT_EQ(step(s37::fn::setup_top_item_script_step), (Lines{s("script", {c.label})}));
    }
    // The labels: the chosen item's palette or the side's, at x 397 and the item's height.
    put_u8(0x802C7788 + 1, 44);
    put_u8(0x802C7788 + 2, 66);
    item(1);
    // Item 1 is still the chosen one, so it takes palette 165 and the height 44 from its own table
    // byte.
    EXPECT_EQ(callback(s37::fn::setup_top_item_palette_place), (Lines{s("palette", {32, 165}), s("at", {397, 44})}));
    item(2);
    EXPECT_EQ(callback(s37::fn::setup_top_item_palette_place), (Lines{s("side"), s("at", {397, 66})}));
}

TEST_F(SetupPageSprites, TopItemImagesBySlotModeAndPage) {
    // Each table starts at a ten of its own, so for item 3 the last digit is the item and the
    // first names the table. 13, 23, 33 and 43 are images, and 53 is the palette code of mode 1.
    for (uint32_t k = 0; k < 6; k++) {
        put_u8(0x802C7E00 + k, static_cast<uint8_t>(10 + k));
        put_u8(0x802C7E08 + k, static_cast<uint8_t>(20 + k));
        put_u8(0x802C7DE8 + k, static_cast<uint8_t>(30 + k));
        put_u8(0x802C7DF0 + k, static_cast<uint8_t>(40 + k));
        put_u8(0x802C7DF8 + k, static_cast<uint8_t>(50 + k));
    }
    item(3);
    struct Case {
        uint8_t mode, state, page;
        Lines want;
    } cases[] = {
        {0, 0, 2, {s("id", {13}), s("palette", {34, 0})}}, {0, 4, 5, {s("id", {13}), s("palette", {34, 0})}},
        {0, 4, 2, {s("id", {23}), s("palette", {34, 0})}}, {1, 0, 1, {s("id", {33}), s("palette", {32, 53})}},
        {1, 2, 5, {s("id", {33}), s("palette", {32, 53})}}, {1, 2, 1, {s("id", {43}), s("palette", {32, 53})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " state " << int(c.state) << " page " << int(c.page));
        put_u8(s37::ram::fs_slot_mode.addr, c.mode);
        put_u8(state_byte, c.state);
        put_u8(page_byte, c.page);
        // Cleared for every case, since the end of the previous pass left it at 1.
        put_u8(s37::ram::fs_custom_busy.addr, 0);
        EXPECT_EQ(step(s37::fn::top_item_image_step), c.want);
        EXPECT_EQ(u8(sprite + 0x04), 1);
        put_u8(s37::ram::fs_custom_busy.addr, 1);
        step(s37::fn::top_item_image_step);
        EXPECT_EQ(u8(sprite + 0x04), 0) << "hidden while the custom formations are busy";
    }
}

TEST_F(SetupPageSprites, BannersStartTheirScriptsOnTheirFlagBySubStateAndSide) {
    constexpr int32_t on = int32_t(us::frontend::shared::ram::item_chosen_script),
                      off = int32_t(us::frontend::shared::ram::item_cursor_script);
    // Each side has its own script. The side banners choose theirs by side, while the plain
    // banners use the same pair for both.
    constexpr int32_t on_1 = int32_t(0x803F3788), on_0 = int32_t(us::frontend::shared::ram::side_banner_scripts),
                      off_1 = int32_t(0x803F379C), off_0 = int32_t(us::frontend::shared::ram::side_banner_off_scripts);
    struct Case {
        // A pointer, so that one table can drive several different steps.
        const us::routine_id* id;
        uint32_t flag;
        uint8_t state, side;
        int32_t script; // 0: none
    } cases[] = {
        {&s37::fn::slots_banner_step_a, 0x400, 2, 0, on},    {&s37::fn::slots_banner_step_b, 0x400, 3, 1, off},
        {&s37::fn::slots_banner_step_a, 0x200, 2, 0, 0},     {&s37::fn::slots_side_banner_step_a, 0x400, 2, 1, on_1},
        {&s37::fn::slots_side_banner_step_b, 0x400, 2, 0, on_0}, {&s37::fn::slots_side_banner_step_b, 0x400, 4, 1, off_1},
        {&s37::fn::custom_side_banner_step, 0x80000, 5, 0, on_0}, {&s37::fn::custom_side_banner_step, 0x80000, 6, 0, off_0},
        {&s37::fn::custom_banner_step, 0x80000, 5, 1, on},   {&s37::fn::custom_banner_step, 0x400, 5, 1, 0},
        {&s37::fn::custom_question_banner_step, 0x80000, 6, 0, int32_t(0x802C8F4C)},
        {&s37::fn::custom_question_banner_step, 0x80000, 7, 0, int32_t(0x802C8F60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id->name << " flag " << c.flag << " state " << int(c.state) << " side " << int(c.side));
        put_u8(side_byte, c.side);
        put_u8(state_byte, c.state);
        // The flag words are four bytes apart, one to a side, and the banner must look at the word
        // of the current side.
        put_u32(flags_a + 4 * c.side, c.flag);
        EXPECT_EQ(step(*c.id), c.script != 0 ? Lines{s("script", {c.script})} : Lines{});
        // Lowered again because the next case may use the other side, which would leave this word
        // raised.
        put_u32(flags_a + 4 * c.side, 0);
    }
    // The side's colours and palettes.
    for (uint8_t side : {0, 1}) {
        put_u8(side_byte, side);
        EXPECT_EQ(callback(s37::fn::side_colour_b), (Lines{side ? s("rgb", {208, 16, 3}) : s("rgb", {0, 40, 224})}));
        EXPECT_EQ(callback(s37::fn::side_palette_a), (Lines{side ? s("palette", {35, 117}) : s("palette", {34, 89})}));
        EXPECT_EQ(callback(s37::fn::side_banner_script), (Lines{s("script", {side ? on_1 : on_0})}));
    }
}

TEST_F(SetupPageSprites, OptionMarksByBitAndEmptySlot) {
    // Slot 1 is the empty one; the cases use it and slot 0.
    put_slots({3, empty, 5, 6, 7, 8});
    struct Case {
        uint16_t slot;
        uint8_t options;
        // The expected palettes, images and brightness of the two marks; the brightness is used
        // for red, green and blue alike.
        int a_palette, b_palette, a_image, b_image, grey;
    } cases[] = {
        {0, 0x00, 91, 91, 64, 64, 255}, {0, 0x40, 93, 91, 63, 64, 255}, {0, 0xC0, 93, 93, 63, 63, 255},
        {1, 0x80, 92, 94, 64, 63, 80},  {1, 0xC0, 94, 94, 63, 63, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " options " << int(c.options));
        // The options are one byte per slot.
        put_u8(s37::ram::fs_slot_options.addr + c.slot, c.options);
        item(c.slot);
        EXPECT_EQ(callback(s37::fn::option_a_palette), (Lines{s("palette", {34, c.a_palette})}));
        EXPECT_EQ(callback(s37::fn::option_b_palette), (Lines{s("palette", {34, c.b_palette})}));
        EXPECT_EQ(callback(s37::fn::option_a_image), (Lines{s("id", {c.a_image}), s("rgb", {c.grey, c.grey, c.grey})}));
        EXPECT_EQ(callback(s37::fn::option_b_image), (Lines{s("id", {c.b_image}), s("rgb", {c.grey, c.grey, c.grey})}));
    }
}

TEST_F(SetupPageSprites, ResetPageLooksAndItsCallbacksOnlyOnThatPage) {
    const int images[3] = {68, 69, 70}, palettes[3] = {62, 48, 63};
    const int colours[3][3] = {{255, 25, 134}, {150, 6, 255}, {50, 255, 90}};
    for (uint16_t i = 0; i < 3; i++) {
        item(i);
        EXPECT_EQ(callback(s37::fn::reset_item_look), (Lines{s("id", {images[i]}), s("palette", {34, palettes[i]})}));
        // The heights are halfwords, giving 100, 120 and 140 for the three choices.
        put_u16(0x802C7D00 + 2 * i, static_cast<uint16_t>(100 + 20 * i));
        put_u8(us::screens::s32::ram::defaults_choice.addr, static_cast<uint8_t>(i));
        // The cursor takes its colour and its height from the current choice, not from its own
        // item number.
        EXPECT_EQ(step(s37::fn::reset_cursor_step),
                  (Lines{s("rgb", {colours[i][0], colours[i][1], colours[i][2]}), s("at", {384, 100 + 20 * i})}));
    }
    // The yes/no marker is shown in the question and changes its image only when the answer moved.
    put_u8(state_byte, 3);
    // This byte remembers the answer last drawn. 0xFF matches neither answer, so the first step
    // has to set the image.
    put_u8(0x802C769C, 0xFF);
    put_u8(us::frontend::shared::ram::menu_cursor.addr, 1);
    EXPECT_EQ(step(s37::fn::reset_yes_no_step), (Lines{s("id", {73})}));
    EXPECT_EQ(u8(sprite + 0x04), 1);
    // The answer has not moved since the last step, so the image is not set again.
    EXPECT_EQ(step(s37::fn::reset_yes_no_step), Lines{});
    put_u8(us::frontend::shared::ram::menu_cursor.addr, 0);
    EXPECT_EQ(step(s37::fn::reset_yes_no_step), (Lines{s("id", {72})}));
    put_u8(state_byte, 1);
    // Outside the question the marker is hidden.
    step(s37::fn::reset_yes_no_step);
    EXPECT_EQ(u8(sprite + 0x04), 0);
    // The closing callbacks act on the reset page only.
    for (uint8_t pg : {5, 2}) {
        // Page 5 is the reset page; page 2 stands for another one, where both callbacks must leave
        // everything alone.
        put_u8(page_byte, pg);
        put_u8(us::frontend::ram::input_lock_bytes, 1);
        put_u8(0x80130869, 1);
        // Two flags are up, so the result 0x2 shows that only bit 0x1 is lowered.
        put_u32(flags_b, 0x3);
        callback(s37::fn::unlock_inputs_after_reset);
        callback(s37::fn::clear_reset_back_flag);
        // Both lock bytes were set to 1, so the sum is 0 only if the callback cleared the two of
        // them.
        EXPECT_EQ(u8(us::frontend::ram::input_lock_bytes) + u8(0x80130869), pg == 5 ? 0 : 2) << int(pg);
        EXPECT_EQ(u32(flags_b), pg == 5 ? 0x2u : 0x3u) << int(pg);
    }
}

TEST_F(SetupPageSprites, ReleaseFlagStepsGiveTheirChainBackOnce) {
    std::vector<uint32_t> freed;
    support::RoutineStub free_chain{us::frontend::fn::free_block_chain,
                                    [&](uint8_t*, recomp_context* ctx) { freed.push_back(uint32_t(ctx->r4)); }};
    // The task keeps the address of its block chain at +0x5C.
    put_u32(task + 0x5C, 0x80390000);
    step(s37::fn::release_step_flag_3);
    EXPECT_TRUE(freed.empty()) << "flag down";
    run(s37::fn::set_release_flag_3, sprite, motion);
    step(s37::fn::release_step_flag_3);
    // The flag is still up on this second step, so it is the task's own field that has to prevent
    // the chain from being freed twice.
    step(s37::fn::release_step_flag_3);
    EXPECT_EQ(std::count(freed.begin(), freed.end(), 0x80390000u), 1) << "freed once while the flag stays up";
    // The step replaces the address with this value once the chain is given back, which marks that
    // the task no longer owns one.
    EXPECT_EQ(u32(task + 0x5C), 0xFFFFFFFFu);
}

TEST_F(SetupPageSprites, CustomListRowsMarkTheSlotHoldingTheirEntry) {
    // One image code for each of the four custom slots, 70 to 73.
    for (uint32_t j = 0; j < 4; j++)
        put_u8(0x802C8E18 + j, static_cast<uint8_t>(70 + j));
    // The palette codes of an ordinary row and, in the next byte, of the row under the cursor.
    put_u8(0x802C8E14, 5);
    put_u8(0x802C8E15, 6);
    // Custom slot 0 holds entry 3 (list index 2), slot 2 entry 16 (index 15).
    put_u8(s37::ram::fs_custom_slot_entries.addr + 0, 3);
    put_u8(s37::ram::fs_custom_slot_entries.addr + 2, 16);
    // The cursor counts from the top of the window while the rows start one above it, so cursor 1
    // lights row 2.
    put_u8(s37::ram::fs_custom_list_cursor.addr, 1);
    struct Case {
        uint8_t scroll;
        uint16_t row;
        int slot; // -1: no slot holds the row's entry
    } cases[] = {{0, 0, -1}, {0, 3, 0}, {3, 0, 0}, {11, 4, -1}, {11, 5, 2}, {12, 9, 2}, {0, 2, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scroll " << int(c.scroll) << " row " << c.row);
        put_u8(s37::ram::fs_custom_list_scroll.addr, c.scroll);
        item(c.row);
        Lines want;
        // The image is set only when a slot is found, whereas the palette is set for every row.
        if (c.slot >= 0)
            want.push_back(s("image", {31, 70 + c.slot}));
        want.push_back(s("palette", {35, c.row == 2 ? 6 : 5}));
        EXPECT_EQ(callback(s37::fn::custom_row_slot_mark_callback), want);
        EXPECT_EQ(u8(sprite + 0x04), c.slot >= 0 ? 1 : 0);
    }
}

TEST_F(SetupPageSprites, SwapLookLightsTheCursorAndItsPartnerInSwapMode) {
    put_u8(s37::ram::fs_slot_cursor.addr, 1);
    put_u8(s37::ram::fs_swap_cursor.addr, 4);
    struct Case {
        uint8_t swap, state;
        uint16_t slot;
        int code;
    } cases[] = {{1, 3, 1, 80}, {1, 4, 1, 80}, {1, 4, 4, 80}, {1, 3, 4, 90}, {1, 2, 1, 90},
                 {1, 4, 2, 90}, {0, 3, 1, 90}, {0, 4, 4, 90}};
    for (const Case& c : cases) {
        put_u8(s37::ram::fs_swap_mode.addr, c.swap);
        put_u8(state_byte, c.state);
        item(c.slot);
        put_u8(s37::ram::fs_custom_busy.addr, 0);
        EXPECT_EQ(step(s37::fn::swap_palette_step), (Lines{s("palette", {34, c.code})}))
            << "swap " << int(c.swap) << " state " << int(c.state) << " slot " << c.slot;
        EXPECT_EQ(u8(sprite + 0x04), 1);
    }
    put_u8(s37::ram::fs_custom_busy.addr, 1);
    // The same step hides the sprite while the custom formations are busy, whatever the swap
    // state.
    step(s37::fn::swap_palette_step);
    EXPECT_EQ(u8(sprite + 0x04), 0);
}

TEST_F(SetupPageSprites, FadesWithThePagesAndTheCustomQuestionsAnswer) {
    // Out while a page but the viewer is open; in (up to 255, or 208) on the top menu and the viewer.
    struct Case {
        // The alpha before the step, then after the plain fade and after the one that stops at
        // 208.
        uint8_t state, page, from, to, to_208;
    } cases[] = {{0, 2, 100, 116, 116}, {0, 2, 240, 255, 208}, {2, 1, 100, 84, 84}, {2, 1, 10, 0, 0}, {1, 4, 200, 216, 208}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " page " << int(c.page) << " alpha " << int(c.from));
        put_u8(state_byte, c.state);
        put_u8(page_byte, c.page);
        put_u8(sprite + 0x11, c.from);
        step(s37::fn::page_fade_step);
        EXPECT_EQ(u8(sprite + 0x11), c.to);
        // The first fade has already changed the alpha, so the second needs the starting value
        // again.
        put_u8(sprite + 0x11, c.from);
        step(s37::fn::page_fade_step_208);
        EXPECT_EQ(u8(sprite + 0x11), c.to_208);
    }
    // The custom question's yes/no marker.
    put_u8(state_byte, 9);
    put_u8(s37::ram::fs_yes_no.addr, 1);
    // The two answers differ in both image and x position, 111 at -344 and 110 at -347.
    EXPECT_EQ(step(s37::fn::custom_yes_no_step), (Lines{s("id", {111}), s("at", {-344, 13})}));
    put_u8(s37::ram::fs_yes_no.addr, 0);
    EXPECT_EQ(step(s37::fn::custom_yes_no_step), (Lines{s("id", {110}), s("at", {-347, 13})}));
    EXPECT_EQ(u8(sprite + 0x04), 1);
    put_u8(state_byte, 8);
    // In state 8 the marker is hidden and neither its image nor its position is set.
    EXPECT_EQ(step(s37::fn::custom_yes_no_step), Lines{});
    EXPECT_EQ(u8(sprite + 0x04), 0);
}

TEST_F(SetupPageSprites, PreviewRecordsMoveBesideTheirParentWhenThePreviewChanges) {
    // Backs both register stubs below, so a value the step sets is the one it would read back.
    uint32_t reg = 0;
    support::RoutineStub get_reg{us::frontend::fn::get_script_register, [&](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, reg); }};
    support::RoutineStub set_reg{us::frontend::fn::set_script_register, [&](uint8_t*, recomp_context* ctx) { reg = uint32_t(ctx->r4); }};
    std::vector<uint32_t> projected;
    // The result packs two signed halves into one word, x in the upper and y in the lower: 0x0014
    // is 20 and 0xFFF0 is -16.
    support::RoutineStub projection{us::frontend::shared::fn::project_slot_perspective, [&](uint8_t*, recomp_context* ctx) {
                                        projected.push_back(uint32_t(ctx->r4));
                                        recomp::write_result(ctx, 0x0014FFF0u); // x 20, y -16
                                    }};
    log_.add_with_args(us::frontend::s17::fn::set_motion_start, "start", 3);
    log_.add_with_args(us::frontend::fn::start_sprite_motion_script, "move", 3);
    constexpr uint32_t parent_task = 0x80380600, parent = 0x80380800;
    // The step reaches its parent's sprite through two links, from its task to the parent task and
    // from there to the sprite.
    put_u32(task + 0x08, parent_task);
    put_u32(parent_task + 0x14, parent);
    put_u16(parent + 0x20, 200);
    put_u16(parent + 0x24, 60);
    item(5);
    raise(0x100);
    // Flag 0x100 is not the one this step waits for, so it does no more than update the sprite.
    EXPECT_EQ(step(s37::fn::preview_record_step), Lines{});
    raise(0x40000);
    // The motion starts at the parent's position plus the projected offset: 200 + 20 = 220 and 60
    // - 16 = 44.
    EXPECT_EQ(step(s37::fn::preview_record_step),
              (Lines{"start(" + std::to_string(int32_t(motion)) + ",220,44)", s("move", {int32_t(0x802C7E74), 0})}));
    // The step leaves its item number in the script register.
    EXPECT_EQ(reg, 5u);
    EXPECT_EQ(projected, (std::vector<uint32_t>{5}));
}

TEST_F(SetupPageSprites, SlotAndSwapCursorsShowWhileTheirChoiceIsMade) {
    support::RoutineStub reg{us::frontend::fn::set_script_register};
    // Two tables of seven x and y pairs, four bytes to a pair. The first gives 10 + k and 20 + k
    // and serves outside swap mode; the second gives 30 + k and 40 + k and serves in it.
    for (uint32_t k = 0; k < 7; k++) {
        put_u16(0x802C7E10 + 4 * k, static_cast<uint16_t>(10 + k));
        put_u16(0x802C7E12 + 4 * k, static_cast<uint16_t>(20 + k));
        put_u16(0x802C813C + 4 * k, static_cast<uint16_t>(30 + k));
        put_u16(0x802C813E + 4 * k, static_cast<uint16_t>(40 + k));
    }
    put_u32(::us::frontend::shared::ram::side_scripts_a, 0x80460000);
    put_u32(::us::frontend::shared::ram::side_scripts_b, 0x80470000);
    put_u8(s37::ram::fs_slot_cursor.addr, 2);
    put_u8(s37::ram::fs_swap_cursor.addr, 5);
    // The state for which the script was last started. 0xFF is no state the cases use, so the
    // first step starts one.
    put_u8(0x802C6F40, 0xFF);
    struct Case {
        uint8_t swap, state;
        // 0 stands for the slot cursor, at place 2, and 1 for the swap cursor, at place 5.
        uint16_t which;
        bool shown;
        Lines calls;
    } cases[] = {
        {0, 3, 0, true, {s("at", {12, 22}), s("script", {int32_t(0x80460000)})}},
        {0, 3, 0, true, {s("at", {12, 22})}}, // the script only when the sub-state changed
        {0, 4, 0, true, {s("at", {12, 22}), s("script", {int32_t(0x80470000)})}},
        {0, 4, 1, false, {s("at", {15, 25})}},
        {1, 4, 1, true, {s("at", {35, 45})}},
        {1, 3, 1, false, {s("at", {35, 45})}},
        {1, 2, 0, false, {s("at", {32, 42}), s("script", {int32_t(0x80460000)})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "swap " << int(c.swap) << " state " << int(c.state) << " cursor " << c.which);
        put_u8(s37::ram::fs_swap_mode.addr, c.swap);
        put_u8(state_byte, c.state);
        item(c.which);
        EXPECT_EQ(step(s37::fn::slot_cursor_frame_step), c.calls);
        EXPECT_EQ(u8(sprite + 0x04), c.shown ? 1 : 0);
        // Each step also puts the cursor's place in the script register.
        EXPECT_EQ(reg.calls().back().arg(0), c.which == 0 ? 2u : 5u);
    }
    raise(0x200);
    item(0);
    // State 2 is unchanged since the last case, so no script starts; flag 0x200 gives the cursor
    // image 53 instead.
    EXPECT_EQ(step(s37::fn::slot_cursor_frame_step), (Lines{s("at", {32, 42}), s("id", {53})}));
}

TEST_F(SetupPageSprites, FormationDrawingPreviewsACustomValuesEntry) {
    log_.add_with_args(us::frontend::fn::kill_current_task_children, "kill", 0);
    log_.add_with_args(us::frontend::fn::create_sprite_task, "spawn", 1);
    log_.add_with_args(us::engine::fn::load_save_formation, "load", 2);
    // One picture address for each of the 22 values, so the spawned task names the value it shows.
    for (uint32_t v = 0; v < 22; v++)
        put_u32(0x803EF010 + 4 * v, 0x80480000 + v);
    // Slots 1 and 2 hold the custom values 18 and 19, of which only 18 gets an entry below. Slot
    // 3, where the swap cursor stands, holds 5.
    put_slots({3, 18, 19, 5, 7, 8});
    put_u8(s37::ram::fs_custom_slot_entries.addr + 1, 4); // custom value 18 uses entry 4
    // Entry numbers count from 1, so entry 4 is index 3 here and in the load call.
    put_u8(s37::ram::fs_custom_tags.addr + 3, 12);
    put_u8(s37::ram::fs_swap_cursor.addr, 3);
    put_u8(s37::ram::fs_value_scroll.addr, 0);
    put_u8(s37::ram::fs_value_pos.addr, 1); // the value list shows 20 there
    // A custom entry is loaded first and then drawn by this one shared task; other values each
    // have a picture of their own.
    const std::string custom = "spawn(" + std::to_string(int32_t(0x802C6C24)) + ")";
    auto picture = [](uint32_t v) { return "spawn(" + std::to_string(int32_t(0x80480000 + v)) + ")"; };
    struct Case {
        uint8_t page, state, swap, cursor;
        uint32_t flag;
        Lines want;
    } cases[] = {
        {1, 3, 0, 1, 0x100, {"kill", "load(0,3)", custom}},
        {1, 3, 0, 2, 0x100, {"kill", picture(19)}}, // a custom value without an entry
        {1, 4, 1, 0, 0x100, {"kill", picture(5)}},
        {1, 4, 0, 0, 0x100, {"kill", picture(20)}},
        {1, 2, 0, 1, 0x100, {"kill", picture(0)}},
        {1, 3, 0, 1, 0x800, {}},
        {4, 1, 0, 0, 0x800, {"kill"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << int(c.page) << " state " << int(c.state) << " cursor " << int(c.cursor));
        put_u8(page_byte, c.page);
        put_u8(state_byte, c.state);
        put_u8(s37::ram::fs_swap_mode.addr, c.swap);
        put_u8(s37::ram::fs_slot_cursor.addr, c.cursor);
        // Cleared before each case, so a tag found afterwards was written by this step.
        put_u8(s37::ram::fs_preview_formation.addr, 0);
        raise(c.flag);
        EXPECT_EQ(step(s37::fn::formation_drawing_step), c.want);
        // Only the custom drawing makes three calls, so the length of the list tells when a tag is
        // due.
        EXPECT_EQ(u8(s37::ram::fs_preview_formation.addr), c.want.size() == 3 ? 12 : 0) << "the entry's tag";
    }
}

// The value window's and the viewer's cells, the viewer's cursor, pictures and title, and the
// frame behind an empty slot. Value v draws as entry 100 + v of group 42 with code 150 + v.
class SetupViewerSprites : public SetupPageSprites {
protected:
    // The base constructor has already linked the sprite and set up the common log entries; this
    // adds two more calls and the tables by value.
    SetupViewerSprites() {
        log_.add_with_args(us::engine::fn::set_sprite_by_group_entry, "group", 3);
        log_.add_with_args(us::frontend::fn::start_sprite_motion_script, "move", 3);
        // The two tables differ by 50 for each value, so an image entry cannot be mistaken for a
        // palette code.
        for (uint32_t v = 0; v < 22; v++) {
            put_u8(0x802C7DB8 + v, static_cast<uint8_t>(100 + v));
            put_u8(0x802C7DD0 + v, static_cast<uint8_t>(150 + v));
        }
    }
    // Value 8, for example, is expected as entry 108 of group 42.
    Lines look(uint32_t value) { return {s("group", {42, int32_t(100 + value)})}; }
    Lines palette(uint32_t value) { return {s("palette", {34, int32_t(150 + value)})}; }
};

TEST_F(SetupViewerSprites, ValueWindowCellsShowTheValueOfTheirPlaceAtTheScroll) {
    for (uint32_t c = 0; c < 10; c++) {
        // Each cell has an x and y pair of its own, four bytes apart, so the position logged
        // identifies the cell.
        put_u16(0x802C9350 + 4 * c, static_cast<uint16_t>(10 * c));
        put_u16(0x802C9352 + 4 * c, static_cast<uint16_t>(c + 1));
    }
    // Cells are two columns of five rows, the first row one above the window's top: cell c of
    // scroll n shows list index 2 (n - 1) + c, held to the 22 entries; index k holds 21 - k.
    struct Case {
        uint8_t scroll, cell;
        uint32_t index;
    } cases[] = {{0, 0, 0}, {0, 3, 1}, {1, 0, 0}, {1, 5, 5}, {4, 7, 13}, {8, 2, 16}, {8, 9, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scroll " << int(c.scroll) << " cell " << int(c.cell));
        put_u8(s37::ram::fs_value_scroll.addr, c.scroll);
        item(c.cell);
        Lines want{s("at", {10 * c.cell, c.cell + 1})};
        for (const std::string& l : look(21 - c.index))
            want.push_back(l);
        EXPECT_EQ(callback(s37::fn::value_cell_look), want);
        // The palette comes from a callback of its own, so both have to work out the same index
        // from the scroll and the cell.
        EXPECT_EQ(callback(s37::fn::value_cell_palette), palette(21 - c.index));
    }
}

TEST_F(SetupViewerSprites, ViewerCellsShowTheirEntryAndKeepTheirParentsDrawOrder) {
    // The values are out of step with their places, so showing the place instead of the entry
    // fails: place 4 holds 8 and place 15 holds 9. The last place holds 40, beyond the 22 values,
    // to show that the entry is limited too.
    for (uint32_t k = 0; k < 22; k++)
        put_u8(s37::ram::viewer_list.addr + k, static_cast<uint8_t>(k == 21 ? 40 : 2 * k % 21));
    for (uint32_t c = 0; c < 7; c++) {
        put_u16(0x802C93EC + 4 * c, static_cast<uint16_t>(5 * c));
        put_u16(0x802C93EE + 4 * c, static_cast<uint16_t>(50 + c));
    }
    constexpr uint32_t parent_task = 0x80380600, parent = 0x80380800;
    put_u32(task + 0x08, parent_task);
    put_u32(parent_task + 0x14, parent);
    // Cell c of scroll n shows list entry n - 1 + c, both the place and the entry held to 0-21.
    struct Case {
        uint8_t scroll, cell;
        uint32_t value;
    } cases[] = {{0, 0, 0}, {0, 1, 0}, {3, 2, 8}, {10, 6, 9}, {17, 5, 21}, {17, 6, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scroll " << int(c.scroll) << " cell " << int(c.cell));
        put_u8(s37::ram::fs_viewer_scroll.addr, c.scroll);
        item(c.cell);
        Lines want{s("at", {5 * c.cell, 50 + c.cell})};
        for (const std::string& l : look(c.value))
            want.push_back(l);
        EXPECT_EQ(callback(s37::fn::viewer_cell_look), want);
        // Set again for every case because the step below changes it: the top bit of 0x8005 stays,
        // the parent's lower bits 0x4123 come in, and the result is 0xC123.
        put_u16(sprite + 0x1C, 0x8005);
        put_u16(parent + 0x1C, 0xC123);
        raise(0);
        EXPECT_EQ(step(s37::fn::viewer_cell_palette_step), Lines{});
        EXPECT_EQ(u16(sprite + 0x1C), 0x8005) << "nothing without the flag";
        // This flag makes the step take both the palette and the parent's order.
        raise(0x4000);
        EXPECT_EQ(step(s37::fn::viewer_cell_palette_step), palette(c.value));
        EXPECT_EQ(u16(sprite + 0x1C), 0xC123) << "the parent's 15 order bits, the sprite's own top bit";
    }
}

TEST_F(SetupViewerSprites, ViewerCursorTakesTheEntrysColourInTheListAndTheFrameInTheDetail) {
    for (uint32_t k = 0; k < 22; k++)
        put_u8(s37::ram::viewer_list.addr + k, static_cast<uint8_t>(21 - k));
    put_u8(s37::ram::fs_viewer_scroll.addr, 6);
    put_u8(s37::ram::fs_viewer_cursor.addr, 2); // entry 21 - 8 = 13
    // The colours are three bytes to an entry, in the order red, green and blue, so entry 13
    // starts at byte 39.
    put_bytes(0x802C9420 + 3 * 13, std::string{char(200), char(30), char(7)});
    // The heights are halfwords indexed by the cursor's place in the window, not by the entry.
    put_u16(0x802C89D8 + 2 * 2, 77);
    const Lines colour{s("rgb", {200, 30, 7}), s("at", {182, 77})};
    EXPECT_EQ(callback(s37::fn::viewer_cursor_colour), colour);
    struct Case {
        uint8_t state;
        uint32_t flag;
        Lines want;
    } cases[] = {
        {1, 0, colour},
        {1, 0x800, {s("word", {int32_t(0x803ED40C)}), s("move", {int32_t(0x802C89C8), 0}), colour[0], colour[1]}},
        {3, 0x800, {s("word", {int32_t(0x802AC19C)}), s("move", {int32_t(0x802C89B4), 0})}},
        {3, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " flag " << c.flag);
        put_u8(state_byte, c.state);
        raise(c.flag);
        EXPECT_EQ(step(s37::fn::viewer_cursor_step), c.want);
    }
}

TEST_F(SetupViewerSprites, ViewerDetailShowsTheVariantsPictureUntilTheViewerSwitches) {
    constexpr uint32_t chain = 0x80381000, lists = 0x80382000, pictures = 0x80383000;
    put_u32(task + 0x5C, chain);
    for (uint32_t k = 0; k < 22; k++)
        put_u8(s37::ram::viewer_list.addr + k, static_cast<uint8_t>(k + 1));
    put_u8(s37::ram::fs_viewer_scroll.addr, 2);
    put_u8(s37::ram::fs_viewer_cursor.addr, 3); // entry 6
    put_u32(s37::ram::viewer_detail_pictures.addr, lists);
    // The picture is found through two tables: the entry, 6, selects a table of variants, and the
    // variant, 2, selects the picture in it.
    put_u32(lists + 4 * 6, pictures);
    put_u32(pictures + 4 * 2, 0x80384444);
    put_u8(s37::ram::fs_viewer_variant.addr, 2);
    // Stubbed apart from the log because its five arguments are compared one by one.
    support::RoutineStub element{us::scene3d::fn::init_element_with_image};
    log_.add_with_args(us::frontend::fn::free_block_chain, "free", 1);
    log_.add(us::frontend::fn::end_current_task, "end");
    raise(0);
    EXPECT_EQ(step(s37::fn::viewer_detail_step), Lines{});
    ASSERT_EQ(element.call_count(), 1u);
    // The element is drawn into the task's own chain, and the last argument is the picture found
    // through both tables.
    EXPECT_EQ((std::vector<uint32_t>{element.calls()[0].arg(0), element.calls()[0].arg(1), element.calls()[0].arg(2),
                                     element.calls()[0].arg(3), element.calls()[0].arg(4)}),
              (std::vector<uint32_t>{chain, 176, 58, 9, 0x80384444}));
    // On the switch the chain is given back and the task ends, with no update of its sprite.
    support::RoutineStub update{us::frontend::fn::update_sprite};
    raise(0x800);
    // Discards anything logged so far, because this run does not go through step(), which would
    // require the update that must not happen here.
    log_.take();
    run(s37::fn::viewer_detail_step, task, sprite);
    EXPECT_EQ(log_.take(), (Lines{"free(" + std::to_string(int32_t(chain)) + ")", "end"}));
    EXPECT_EQ(update.call_count(), 0u);
    // The count is still that of the first step, so nothing is drawn into the chain on the step
    // that gives it back.
    EXPECT_EQ(element.call_count(), 1u);
}

TEST_F(SetupViewerSprites, ViewerTitleEntryPictureChildRowAndEmptySlotFrame) {
    // The title on the viewer's switch: the list's group entry, else the detail's image.
    struct Title {
        uint8_t state;
        uint32_t flag;
        Lines want;
    } titles[] = {{1, 0x800, {s("group", {18, 149})}}, {3, 0x800, {s("id", {127})}}, {1, 0, {}}, {3, 0x1000, {}}};
    for (const Title& c : titles) {
        SCOPED_TRACE(testing::Message() << "title state " << int(c.state) << " flag " << c.flag);
        put_u8(state_byte, c.state);
        raise(c.flag);
        EXPECT_EQ(step(s37::fn::viewer_title_step), c.want);
    }
    // The selected entry's picture, fading in.
    for (uint32_t k = 0; k < 22; k++)
        put_u8(s37::ram::viewer_list.addr + k, static_cast<uint8_t>(21 - k));
    put_u8(s37::ram::fs_viewer_scroll.addr, 1);
    put_u8(s37::ram::fs_viewer_cursor.addr, 4); // entry 16
    put_u8(sprite + 0x11, 100);
    // Scroll 1 plus cursor 4 is place 5, which holds 21 - 5 = 16, drawn as entry 116 of the group.
    EXPECT_EQ(step(s37::fn::viewer_entry_image_step), look(16));
    EXPECT_EQ(u8(sprite + 0x11), 116);
    put_u8(sprite + 0x11, 240);
    step(s37::fn::viewer_entry_image_step);
    // A step of 16 from 240 would be 256, which does not fit in the alpha byte, so it must be held
    // at 255.
    EXPECT_EQ(u8(sprite + 0x11), 255);
    // The row of parameter 6 hangs a child row on itself.
    log_.add_with_args(us::frontend::fn::create_child_sprite_ordered, "child", 3);
    item(6);
    // The child is made with this sprite and its motion as the first two arguments.
    EXPECT_EQ(callback(s37::fn::viewer_row_child), (Lines{s("child", {int32_t(motion), int32_t(0x802C889C)})}));
    item(5);
    EXPECT_EQ(callback(s37::fn::viewer_row_child), Lines{});
    // A slot's frame goes four layers back over an empty slot only.
    put_slots({3, empty, 5, 7, 8, 9});
    struct Frame {
        uint16_t slot;
        uint8_t layer;
    } frames[] = {{1, 6}, {0, 10}, {5, 10}};
    for (const Frame& f : frames) {
        // Put back before each slot, since the callback lowers the layer from whatever it finds
        // there.
        put_u8(sprite + 0x05, 10);
        item(f.slot);
        callback(s37::fn::empty_slot_layer);
        EXPECT_EQ(u8(sprite + 0x05), f.layer) << "slot " << f.slot;
    }
}

} // namespace
