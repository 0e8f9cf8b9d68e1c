// The ability screen's sprites: the prompt window against its sprite, the count frames, the
// buttons' blink, pick rows and slots beyond their counts, the grid and prompt cursors, and the
// slot items' life cycle over picks, take-backs and the clear, each script started once.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "editor_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace s30 = us_test::s30;
using Lines = std::vector<std::string>;

// The routines under test get these three addresses as arguments, and the tests read the results
// back from memory. They lie 0x100 apart, so the sprite fields used here, up to the pointer at
// +0x38, stay clear of the motion record and the task.
constexpr uint32_t sprite = 0x80380200, motion = 0x80380300, task = 0x80380400;
constexpr uint32_t element = 0x80167BBC, window_image = 0x802D21FC, count_frames = ::us::screens::s30::ram::count_frames.addr;
constexpr uint32_t pick_row_y = ::us::screens::s30::ram::pick_row_y.addr, slot_row_y = ::us::screens::s30::ram::slot_row_y.addr;
constexpr uint32_t cursor = ::us::screens::s30::ram::ability_cursor.addr, pick_count = ::us::screens::s30::ram::ability_pick_count.addr, prompt = ::us::screens::s30::ram::ability_prompt_state.addr, picks = ::us::screens::s30::ram::ability_picks.addr;
constexpr uint32_t picked_mask = ::us::screens::s30::ram::ability_picked_mask.addr, pick_limit = ::us::screens::s30::ram::ability_pick_limit.addr, slot_count = ::us::screens::s30::ram::ability_slot_count.addr, slot_codes = ::us::screens::s30::ram::ability_slot_codes.addr;
constexpr uint32_t blink = 0x802D732C;
// The call log writes its arguments as signed 32-bit decimals, so the sprite at 0x80380200 has to
// be matched as -2143813120.
const std::string sp = std::to_string(int32_t(sprite));

class AbilitySprites : public us_test::EditorTest {
protected:
    AbilitySprites() {
        // The per-sprite index is reached through this pointer: sprite + 0x38 leads to the motion
        // record, whose halfword at +0x20 index() sets. Without the link the row and slot routines
        // would not see the index.
        put_u32(sprite + 0x38, motion);
        // Frame k gets the address 0x80500000 + 0x10 * k, so the pointer a routine stores in the
        // sprite tells which entry it took: 0x80500040 can only be entry 4.
        for (uint32_t k = 0; k < 10; k++)
            put_u32(count_frames + 4 * k, 0x80500000 + 0x10 * k);
        for (uint32_t k = 0; k < 6; k++)
            put_u16(pick_row_y + 2 * k, static_cast<uint16_t>(60 + 20 * k));
        for (uint32_t k = 0; k < 5; k++)
            put_u16(slot_row_y + 2 * k, static_cast<uint16_t>(70 + 24 * k));
        // The last number is how many arguments go into the logged text, so a palette call reads
        // as "palette(sprite,128,12)". The expected strings in the tests depend on these names and
        // counts.
        log_.add_with_args(us::gfx2d::fn::set_sprite_palette, "palette", 3);
        log_.add_with_args(us::frontend::fn::set_fe_sprite_position, "at", 3);
        log_.add_with_args(us::engine::fn::set_sprite_by_id, "id", 2);
        log_.add_with_args(us::screens::s48::fn::pulse_sprite_colour, "pulse", 2);
        // Element, x, y and kind in a0-a3; the image word is the fifth argument, on the stack.
        window_ = &log_.add_with_args(us::scene3d::fn::init_element_with_image, "window", 4);
        log_.add_with_args(us::frontend::fn::update_sprite_no_motion, "update", 2, 7);
    }
    void index(uint16_t n) { put_u16(motion + 0x20, n); }
    // A routine on the sprite as first (a0) or second argument (after its task): the calls made.
    Lines first(const us::routine_id& id) {
        // Dropping what was logged before leaves just the calls of this one run in the returned
        // lines.
        log_.take();
        run(id, sprite);
        return log_.take();
    }
    Lines second(const us::routine_id& id) {
        log_.take();
        run(id, task, sprite);
        return log_.take();
    }
    uint8_t shown() { return u8(sprite + 0x04); }
    support::CallLog log_;
    // Kept beside the log because the logged text stops at four arguments; the fifth is read from
    // the stub's own record of its calls.
    support::RoutineStub* window_ = nullptr;
};

TEST_F(AbilitySprites, ThePromptWindowStandsInForItsSpriteWhileThePromptIsOpen) {
    put_u32(window_image, 0x80600000);
    // The order matters: the prompt opens, changes answer and closes again, so the last two rounds
    // check that the sprite comes back and the element is switched off after having been shown.
    for (uint8_t state : {0, 2, 3, 1, 0}) {
        SCOPED_TRACE(int(state));
        put_u8(prompt, state);
        const bool open = state == 2 || state == 3;
        const Lines calls = second(s30::fn::show_ability_prompt_window);
        EXPECT_EQ(shown(), open ? 0 : 1);
        EXPECT_EQ(u8(element + 0x04), open ? 2 : 0);
        EXPECT_EQ(calls, open ? Lines{"window(" + std::to_string(int32_t(element)) + ",150,53,11)"} : Lines{});
        if (open) {
            EXPECT_EQ(window_->calls().back().arg(4), 0x80600000u);
        }
    }
}

TEST_F(AbilitySprites, CountFramesFollowTheLimitAndTheLeadingPicks) {
    put_u8(pick_limit, 4);
    // Index 0 takes frame 0 whatever the limit, while index 1 takes the frame of the limit: with 4
    // that is 0x80500000 + 4 * 0x10 = 0x80500040.
    index(0);
    first(s30::fn::limit_count_frame);
    EXPECT_EQ(u32(sprite + 0x30), 0x80500000u);
    index(1);
    first(s30::fn::limit_count_frame);
    EXPECT_EQ(u32(sprite + 0x30), 0x80500040u);
    // Only the picks before the first empty entry count.
    struct Case {
        uint8_t p[6];
        // The expected number of leading picks, with 23 as the empty entry. {4, 9, 23, 5, 23, 23}
        // gives 2, since the 5 behind the gap is not reached, and {0, 1, 2, 3, 4, 22} gives 6, so
        // code 0 counts as a pick.
        uint32_t k;
    } cases[] = {
        {{23, 23, 23, 23, 23, 23}, 0}, {{4, 23, 23, 23, 23, 23}, 1}, {{4, 9, 23, 5, 23, 23}, 2},
        {{0, 1, 2, 3, 4, 22}, 6},      {{23, 1, 2, 3, 4, 5}, 0},
    };
    for (const Case& c : cases) {
        for (uint32_t k = 0; k < 6; k++)
            put_u8(picks + k, c.p[k]);
        second(s30::fn::picks_count_frame);
        EXPECT_EQ(u32(sprite + 0x30), 0x80500000u + 0x10 * c.k) << c.k;
    }
    // A limit past the ten count frames ends naming the routine.
    put_u8(pick_limit, 10);
    // The index is still 1 from above, which is the one that looks at the limit. The table has
    // entries 0 to 9, so 10 is the first limit without a frame.
    support::FatalThrowScope fatal;
    EXPECT_FATAL(first(s30::fn::limit_count_frame), 1, "limit_count_frame");
}

TEST_F(AbilitySprites, ButtonsBlinkOnlyUnderTheCursor) {
    struct Case {
        const us::routine_id* id;
        // Each button answers to two cursor positions, 10 and 11 for confirm, 12 and 13 for clear.
        uint8_t lit_on_a, lit_on_b;
        int lit, plain;
    } cases[] = {
        {&s30::fn::confirm_button_palette_12, 10, 11, 12, 14}, {&s30::fn::confirm_button_palette_13, 10, 11, 13, 15},
        {&s30::fn::clear_button_palette_12, 12, 13, 12, 14},   {&s30::fn::clear_button_palette_13, 12, 13, 13, 15},
    };
    for (const Case& c : cases) {
        for (uint8_t at : {0, 9, 10, 11, 12, 13}) {
            for (uint8_t b : {0, 1}) {
                put_u8(cursor, at);
                put_u8(blink, b);
                // Both conditions are needed. With the cursor at 11 and the blink byte at 1 the
                // first routine asks for palette 12; at cursor 12, or with the blink byte at 0, it
                // falls back to 14.
                const bool on = (at == c.lit_on_a || at == c.lit_on_b) && b != 0;
                EXPECT_EQ(second(*c.id), Lines{"palette(" + sp + ",128," + std::to_string(on ? c.lit : c.plain) + ")"})
                    << c.id->name << " cursor " << int(at) << " blink " << int(b);
            }
        }
    }
}

TEST_F(AbilitySprites, RowsAndSlotsBeyondTheirCountsAreHidden) {
    put_u8(pick_limit, 3);
    put_u8(slot_count, 7);
    for (uint16_t i = 0; i < 6; i++) {
        index(i);
        // The sprite starts visible, so a 0 afterwards shows that the routine itself hid the row.
        // Hidden rows also make no position call.
        put_u8(sprite + 0x04, 1);
        const Lines calls = first(s30::fn::place_pick_row);
        if (i < 3) {
            EXPECT_EQ(calls, Lines{"at(" + sp + ",43," + std::to_string(60 + 20 * i) + ")"}) << i;
            EXPECT_EQ(shown(), 1) << i;
        } else {
            EXPECT_EQ(calls, Lines{}) << i;
            EXPECT_EQ(shown(), 0) << i;
        }
    }
    // Slots fill a grid of two columns, even ones at x 135 and odd ones at 214, with a new row
    // every second slot. Slot 5 lands at 214, 70 + 24 * 2 = 118. Slots 7 to 9 lie past the count
    // of 7.
    for (uint16_t i = 0; i < 10; i++) {
        index(i);
        put_u8(sprite + 0x04, 1);
        // A code that differs from its slot number tells the two apart: slot 3 holds code 6, so
        // its image id must be 21 and not 18.
        put_u8(slot_codes + i, static_cast<uint8_t>(2 * i));
        const Lines place = first(s30::fn::place_slot_frame_a);
        // The frame is checked for the hidden slots too; the count decides only about position and
        // visibility.
        EXPECT_EQ(u32(sprite + 0x30), 0x802D1620u);
        const std::string at = "at(" + sp + "," + (i % 2 ? "214" : "135") + "," + std::to_string(70 + 24 * (i / 2)) + ")";
        EXPECT_EQ(place, i < 7 ? Lines{at} : Lines{}) << i;
        EXPECT_EQ(shown(), i < 7 ? 1 : 0) << i;
        // The code image: id = code + 15, on the code frame.
        put_u8(sprite + 0x04, 0);
        // Here the sprite starts hidden, the reverse of the frame check above, so the routine has
        // to show it for a slot within the count.
        const Lines code = first(s30::fn::slot_code_image);
        EXPECT_EQ(code, i < 7 ? Lines{"id(" + sp + "," + std::to_string(2 * i + 15) + ")"} : Lines{}) << i;
        EXPECT_EQ(shown(), i < 7 ? 1 : 0) << i;
    }
}

TEST_F(AbilitySprites, GridAndPromptCursors) {
    put_u8(slot_count, 10);
    for (uint8_t at : {0, 3, 9, 10, 13}) {
        put_u8(cursor, at);
        const Lines calls = second(s30::fn::move_grid_cursor_sprite);
        Lines want;
        // Positions 10 and up are the buttons, where the grid cursor hides and gets no position.
        // The pulse is still expected in every round, hidden or not.
        if (at < 10)
            want.push_back("at(" + sp + "," + (at % 2 ? "214" : "135") + "," + std::to_string(70 + 24 * (at / 2)) + ")");
        want.push_back("pulse(" + std::to_string(int32_t(task)) + "," + sp + ")");
        EXPECT_EQ(calls, want) << int(at);
        EXPECT_EQ(shown(), at < 10 ? 1 : 0) << int(at);
    }
    for (uint8_t state : {2, 3, 0}) {
        put_u8(prompt, state);
        const Lines calls = second(s30::fn::move_prompt_cursor);
        Lines want;
        // State 2 puts the cursor at x 229 and state 3 at 261; state 0 hides it, again with the
        // pulse still running.
        if (state != 0)
            want.push_back("at(" + sp + "," + (state == 2 ? "229" : "261") + ",53)");
        want.push_back("pulse(" + std::to_string(int32_t(task)) + "," + sp + ")");
        EXPECT_EQ(calls, want) << int(state);
        EXPECT_EQ(shown(), state != 0 ? 1 : 0) << int(state);
    }
    // The prompt cursor's pulses: red 1-3, green 124-254, blue 52-104, over 16 frames each way.
    support::RoutineStub next{us::frontend::fn::set_next_step};
    run(s30::fn::start_prompt_cursor, task, sprite);
    const uint8_t want[3][3] = {{1, 3, 16}, {124, 254, 16}, {52, 104, 16}};
    for (uint32_t k = 0; k < 3; k++) {
        // Three four-byte records start at task + 0x24, one per colour channel. Bytes 1 to 3 hold
        // the low end, the high end and the frames; byte 0 is left unchecked.
        const uint32_t p = task + 0x24 + 4 * k;
        EXPECT_EQ(u8(p + 1), want[k][0]) << k;
        EXPECT_EQ(u8(p + 2), want[k][1]) << k;
        EXPECT_EQ(u8(p + 3), want[k][2]) << k;
    }
    EXPECT_EQ(next.call_count(), 1u);
}

// Ten slot items, each a task whose step is the one its last set_next_step named, run once a
// frame while the screen's own handlers pick, take back and clear.
class AbilityItems : public AbilitySprites {
protected:
    // Each item takes 0x200 bytes: the sprite at the start and its motion record at +0x100. The
    // script stub divides by the same stride to find the item.
    static constexpr uint32_t items = 0x80390000;
    AbilityItems() {
        log_.add_with_args(us::frontend::shared::fn::step_sprite_alpha_fade, "fade", 0);
        put_u8(slot_count, 10);
        put_u8(pick_limit, 6);
        for (uint32_t s = 0; s < 10; s++) {
            put_u8(slot_codes + s, static_cast<uint8_t>(s));
            put_u32(item(s) + 0x38, item(s) + 0x100);
            put_u16(item(s) + 0x100 + 0x20, static_cast<uint16_t>(s));
            step_[s] = s30::fn::ability_item_sprite_step.addr.vram;
        }
        // Runs last, once the slots and the limit are set, so that each test begins with an empty
        // pick list.
        run(s30::fn::clear_ability_picks);
    }
    static uint32_t item(uint32_t s) { return items + 0x200 * s; }
    void frame() {
        for (uint32_t s = 0; s < 10; s++) {
            // Has to be set before the run, because the set_next_step stub files the new step
            // under this item. The items share one task address, so the step cannot be kept there.
            current_ = s;
            run(recomp::fn_addr{step_[s]}, task, item(s));
        }
    }
    // Goes through the screen's own confirm handler with the cursor on the slot. Two frames
    // follow, so that a script wrongly started again on the second one would show up in scripts_.
    void pick(uint8_t slot) {
        put_u8(cursor, slot);
        run(s30::fn::ability_screen_confirm, 0u, 0u);
        frame();
        frame();
    }
    void back() {
        run(s30::fn::ability_screen_back, 0u, 0u);
        frame();
        frame();
    }
    // These members are declared before the two stubs whose callbacks write to them, so they are
    // built earlier and destroyed later than the stubs.
    uint32_t current_ = 0;
    std::map<uint32_t, uint32_t> step_;
    std::map<uint32_t, std::vector<uint32_t>> scripts_;
    support::RoutineStub next_{us::frontend::fn::set_next_step,
                               [this](uint8_t*, recomp_context* ctx) { step_[current_] = static_cast<uint32_t>(ctx->r4); }};
    support::RoutineStub script_{us::frontend::fn::start_sprite_script, [this](uint8_t*, recomp_context* ctx) {
                                     // The item number comes back out of the sprite address:
                                     // 0x80390A00 gives 0xA00 / 0x200 = 5.
                                     const uint32_t s = (static_cast<uint32_t>(ctx->r4) - items) / 0x200;
                                     scripts_[s].push_back(static_cast<uint32_t>(ctx->r5));
                                 }};
};

TEST_F(AbilityItems, EachItemStartsItsScriptOncePerPickAndPerUnpick) {
    constexpr uint32_t on_pick = us::frontend::shared::ram::choice_box_unavailable_script,
                       on_unpick = us::frontend::shared::ram::choice_box_available_script;
    frame();
    frame();
    // Must come before the first scripts_[n] below, since looking up a missing key in a std::map
    // inserts an empty entry.
    EXPECT_TRUE(scripts_.empty());
    pick(2);
    pick(5);
    EXPECT_EQ(scripts_[2], (std::vector<uint32_t>{on_pick}));
    EXPECT_EQ(scripts_[5], (std::vector<uint32_t>{on_pick}));
    back(); // takes back slot 5
    EXPECT_EQ(scripts_[5], (std::vector<uint32_t>{on_pick, on_unpick}));
    EXPECT_EQ(scripts_[2], (std::vector<uint32_t>{on_pick}));
    pick(5);
    EXPECT_EQ(scripts_[5], (std::vector<uint32_t>{on_pick, on_unpick, on_pick}));
    // With slots 2 and 5 still held, these four bring the picks to the limit of 6.
    for (uint8_t s : {0, 1, 3, 4}) {
        pick(s);
    }
    ASSERT_EQ(u8(pick_count), 6);
    second(s30::fn::picks_count_frame);
    EXPECT_EQ(u32(sprite + 0x30), 0x80500060u) << "six picks";
    // The clear takes every pick back at once: each picked item unpicks once.
    run(s30::fn::clear_ability_picks);
    frame();
    frame();
    frame();
    for (uint32_t s : {0u, 1u, 2u, 3u, 4u}) {
        EXPECT_EQ(scripts_[s], (std::vector<uint32_t>{on_pick, on_unpick})) << s;
    }
    EXPECT_EQ(scripts_[5], (std::vector<uint32_t>{on_pick, on_unpick, on_pick, on_unpick}));
    for (uint32_t s : {6u, 7u, 8u, 9u}) {
        EXPECT_TRUE(scripts_[s].empty()) << s;
    }
    second(s30::fn::picks_count_frame);
    EXPECT_EQ(u32(sprite + 0x30), 0x80500000u) << "after the clear";
}

TEST_F(AbilityItems, TheUnpickedItemIsLitUnderTheCursorAndPickedShowsItsMark) {
    put_u8(cursor, 4);
    log_.take();
    current_ = 4;
    // Slot 4 is under the cursor and takes palette 115, slot 3 takes 114. Both then fade and
    // update in that order, the update getting the item's own motion record.
    run(s30::fn::ability_item_sprite_step, task, item(4));
    current_ = 3;
    run(s30::fn::ability_item_sprite_step, task, item(3));
    const std::string i4 = std::to_string(int32_t(item(4))), i3 = std::to_string(int32_t(item(3)));
    EXPECT_EQ(log_.take(), (Lines{"palette(" + i4 + ",128,115)", "fade", "update(" + i4 + "," + std::to_string(int32_t(item(4) + 0x100)) + ")",
                                  "palette(" + i3 + ",128,114)", "fade", "update(" + i3 + "," + std::to_string(int32_t(item(3) + 0x100)) + ")"}));
    // The mask has one bit per slot, so 1 << 3 marks slot 3 alone; slot 4 must then hide the
    // sprite that slot 3 has just shown.
    put_u16(picked_mask, 1u << 3);
    index(3);
    EXPECT_EQ(run<uint32_t>(s30::fn::show_if_slot_picked, task, sprite), 1u);
    EXPECT_EQ(shown(), 1);
    index(4);
    run(s30::fn::show_if_slot_picked, task, sprite);
    EXPECT_EQ(shown(), 0);
}

} // namespace
