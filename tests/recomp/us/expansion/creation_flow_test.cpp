// The player-creation flow: its entry chain, stage switching with quick fades, the draft reset,
// and stage 0's list over a group table the test writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expansion_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"

namespace us_test {
namespace {

using strings = std::vector<std::string>;

// Guest addresses shared by the tests below. The stage table and the handler table hold 4-byte
// entries, while the group table holds one byte per group start.
constexpr uint32_t draft = us::expansion::ram::draft_record;
constexpr uint32_t stage_table = us::expansion::ram::stage_table.addr;
constexpr uint32_t groups = us::expansion::ram::stage0_groups.addr;
constexpr uint32_t handlers = us::expansion::ram::stage0_handlers.addr;

// Base for the flow tests. Only the sections' own routines stay registered, and the front-end
// services they call are replaced by recorders, so a test runs one step at a time and compares the
// ordered log. Nothing schedules the next step: a recorded "next" or "wait" has to be followed up
// by the test itself.
class FlowTest : public ExpansionTest {
protected:
    FlowTest() {
        // Clears the function registry and reinstalls the sections, so it comes before the
        // recorders are added.
        only_sections();
        events.add(fn::set_next_step, "next", 1);
        events.add(fn::wait_frames_then, "wait", 2);
        events.add(fn::start_object_fade_out, "fade out", 2);
        events.add(fn::start_object_fade_in, "fade in", 2);
        events.add(fn::stop_fade, "stop fade");
        events.add(fn::set_fe_flag_a, "flag", 1);
        events.add(fn::request_sound_310, "sound 310");
        events.add(fn::request_sound_311, "sound 311");
        // Eleven entries, for stages 0 to 10. Each value is distinct, so a logged target shows
        // which entry was read; stage 9 gives 0x80577009. These addresses are only recorded, never
        // run.
        for (uint32_t s = 0; s < 11; s++) {
            put_u32(stage_table + 4 * s, 0x80577000 + s);
        }
        put_u32(xram::draft_pointer.addr, draft);
        // The length is passed explicitly because the first byte is zero, and a plain C-string
        // constructor would stop there.
        put_bytes(groups, std::string("\x00\x04\x09\x0E\x12\x15\x18\x18\x18", 9));
    }
    // Puts the selection on item offset + row, where offset is the first listed item and row the
    // line within the visible window.
    void place(uint8_t offset, uint8_t row) {
        put_u8(us::expansion::ram::stage0_offset.addr, offset);
        put_u8(us::expansion::ram::stage0_row.addr, row);
    }
    Events events;
};

TEST_F(FlowTest, EntryChainOpensStageZeroOnAFreshDraft) {
    events.add(xfn::queue_mode_files_b, "files b");
    events.add(xfn::queue_mode_files_c, "files c");
    events.add(fn::reset_side0_setup, "side 0");
    events.add(fn::reset_front_end_screen, "screen reset", 1);
    events.add(fn::set_front_end_flag_08, "flag 08");
    events.add(fn::set_input_repeat, "repeat", 3);
    events.add(fn::create_sprite_task, "sprites", 1);
    events.add(fn::begin_screen_entry, "entry", 2);
    put_u8(us::frontend::ram::name_blank_byte.addr, 0x5F);
    // The fill makes bytes that the reset leaves alone show up as 0xAA in the comparison below.
    fill_rdram(draft, 0xAA, 0x38);
    // Undoes the fixture's setting, so the later pointer check proves that the flow sets it.
    put_u32(xram::draft_pointer.addr, 0);
    run(xfn::start_creation_flow);
    run(xfn::queue_creation_files);
    run(xfn::open_creation_screen);
    EXPECT_EQ(events.take(), (strings{"files b", "wait(0x80574FF0,6)", "files c", "wait(0x8057501C,2)", "side 0",
                                      "screen reset(0)", "flag 08", "repeat(3840,18,4)", "sprites(0x8058036C)",
                                      "entry(0x80576EB4,60)"}));
    EXPECT_EQ(u32(xram::draft_pointer.addr), draft);
    // Expected record, built in order: 4 + 24 + 2 + 13 + 13 bytes make the 0x38 compared. The 24
    // bytes of 0x5F come from the blank byte written above, so the reset reads it from memory.
    std::vector<uint8_t> fresh = {0xFF, 0xFF, 0xFF, 0xFF};
    fresh.insert(fresh.end(), 24, 0x5F);
    fresh.insert(fresh.end(), {0xFF, 0xFF});
    fresh.insert(fresh.end(), 13, 0);
    fresh.insert(fresh.end(), {0xAA, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA});
    EXPECT_EQ(bytes(draft, 0x38), fresh); // the order at +0x32 and the pad bytes are not reset
}

TEST_F(FlowTest, NextAndPreviousFadeToTheStageTablesStep) {
    struct switch_case {
        recomp::fn_addr routine;
        uint8_t before, after;
    };
    // Covers both ends of the table. The last case leaves stage 0 selected, and the
    // run_stage_target check further down relies on that.
    const switch_case cases[] = {{xfn::go_to_next_stage, 0, 1}, {xfn::go_to_next_stage, 9, 10},
                                 {xfn::go_to_previous_stage, 10, 9}, {xfn::go_to_previous_stage, 1, 0}};
    for (const switch_case& c : cases) {
        put_u8(us::expansion::ram::stage_byte.addr, c.before);
        run(c.routine);
        EXPECT_EQ(u8(us::expansion::ram::stage_byte.addr), c.after);
        EXPECT_EQ(u32(us::expansion::ram::stage_target.addr), 0x80577000u + c.after);
        EXPECT_EQ(events.take(), (strings{"fade out(0,60)", "next(0x80574E00)"}));
    }
    // With status 0x04 the fade-out step does nothing and will be run again; with 0x08 it raises
    // the flag and schedules the following step.
    put_u16(us::frontend::ram::fe_status.addr, 0x04);
    run(xfn::wait_stage_fade_out);
    EXPECT_TRUE(events.take().empty());
    put_u16(us::frontend::ram::fe_status.addr, 0x08);
    run(xfn::wait_stage_fade_out);
    EXPECT_EQ(events.take(), (strings{"flag(1)", "wait(0x80574E3C,2)"}));
    run(xfn::run_stage_target);
    EXPECT_EQ(events.take(), (strings{"next(0x80577000)"}));

    // enter_stage keeps the stage's step while the fade-in runs.
    run(xfn::enter_stage, 0x80578888u);
    EXPECT_EQ(events.take(), (strings{"fade in(0,60)", "next(0x80574E98)"}));
    put_u16(us::frontend::ram::fe_status.addr, 0x04);
    run(xfn::wait_stage_fade_in);
    EXPECT_TRUE(events.take().empty());
    // The fade-in wait finishes on status 0, then hands over to the step that was given to
    // enter_stage.
    put_u16(us::frontend::ram::fe_status.addr, 0);
    run(xfn::wait_stage_fade_in);
    EXPECT_EQ(events.take(), (strings{"stop fade", "next(0x80578888)"}));
}

TEST_F(FlowTest, StageBytePastTheTableEnds) {
    support::FatalThrowScope fatal;
    // Stage 10 is the last of the eleven entries, so advancing would read entry 11. The expected
    // fatal text names go_to_current_stage, not the routine called here.
    put_u8(us::expansion::ram::stage_byte.addr, 10);
    EXPECT_FATAL(run(xfn::go_to_next_stage), 1, "go_to_current_stage");
}

TEST_F(FlowTest, StageZeroMovesAndGroupJumps) {
    struct move_case {
        recomp::fn_addr handler;
        uint8_t offset, row;
        uint8_t new_offset, new_row;
        strings events;
    };
    const auto up = xfn::stage0_move_up, down = xfn::stage0_move_down;
    const auto back = xfn::stage0_group_back, forward = xfn::stage0_group_forward;
    // Group jumps log both events even when the selection stays put, as with back from item 0. A
    // blocked up or down logs nothing.
    const strings jump = {"sound 311", "flag(1024)"};
    // Up and down move the row first and scroll only at the window's edge: down from 0+4 gives 1+4
    // with an extra flag, and 19+4 (item 23) is the end. Jumps work on the item number: from 10+2,
    // item 12, back lands on its group's start 9; from 4+0, already a start, it goes to the
    // previous start 0. Forward from 9+3 gives 14. A jump resets the row to 0 and may leave the
    // offset above 19, as 21 shows.
    const move_case cases[] = {
        {up, 0, 0, 0, 0, {}},
        {up, 0, 3, 0, 2, {"sound 311"}},
        {up, 5, 0, 4, 0, {"flag(256)", "sound 311"}},
        {down, 19, 4, 19, 4, {}},
        {down, 0, 2, 0, 3, {"sound 311"}},
        {down, 0, 4, 1, 4, {"flag(512)", "sound 311"}},
        {down, 19, 3, 19, 4, {"sound 311"}},
        {back, 10, 2, 9, 0, jump},
        {back, 4, 0, 0, 0, jump},
        {back, 0, 0, 0, 0, jump},
        {back, 19, 4, 21, 0, jump},
        {forward, 0, 0, 4, 0, jump},
        {forward, 9, 3, 14, 0, jump},
        {forward, 19, 2, 21, 0, jump}, // the last group's following start is 24
        {forward, 19, 4, 21, 0, jump},
        {xfn::stage0_ignore_b, 7, 1, 7, 1, {}},
    };
    for (const move_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.handler.vram << " from " << int(c.offset) << "+" << int(c.row));
        place(c.offset, c.row);
        run(c.handler);
        EXPECT_EQ(u8(us::expansion::ram::stage0_offset.addr), c.new_offset);
        EXPECT_EQ(u8(us::expansion::ram::stage0_row.addr), c.new_row);
        EXPECT_EQ(events.take(), c.events);
    }
    // A first group that starts past the chosen item is the forward jump's target.
    put_u8(groups, 2);
    // Item 0 + 1 lies before the first start, now 2, so forward lands on 2 and not on the second
    // group's start.
    place(0, 1);
    run(forward);
    EXPECT_EQ(u8(us::expansion::ram::stage0_offset.addr), 2);
}

TEST_F(FlowTest, ConfirmStoresTheItemAndReturnShowsIt) {
    events.add(fn::set_clip_window, "clip", 5);
    events.add(fn::create_sprite_task, "sprites", 1);
    put_u8(us::expansion::ram::stage_byte.addr, 0);
    place(3, 2);
    // The menu recorder returns code 0, so slot 0 is the handler that run_stage0_input picks.
    put_u32(handlers + 0 * 4, xfn::confirm_stage0.addr.vram);
    events.add(fn::read_menu_input10, "menu", 1, 0);
    put_u16(us::frontend::ram::pressed_buttons, 0x8000);
    run(xfn::run_stage0_input, 0x80200000u, 0x80200100u);
    EXPECT_EQ(events.take(), (strings{"menu(32768)", "flag(2048)", "sound 310", "fade out(0,60)", "next(0x80574E00)"}));
    // The draft's first halfword receives the item number, offset 3 + row 2 = 5.
    EXPECT_EQ(static_cast<int16_t>(u16(draft)), 5);
    EXPECT_EQ(u8(us::expansion::ram::stage_byte.addr), 1);
    EXPECT_EQ(u32(us::expansion::ram::stage_target.addr), 0x80577001u);

    // Zeroed so that the 3 and 2 expected below must be restored by enter_stage0 and cannot be
    // left over.
    place(0, 0);
    run(xfn::enter_stage0);
    EXPECT_EQ(u8(us::expansion::ram::stage0_offset.addr), 3);
    EXPECT_EQ(u8(us::expansion::ram::stage0_row.addr), 2);
    // The shown copies get 0xFF, which differs from the restored offset and row.
    EXPECT_EQ(u8(us::expansion::ram::stage0_shown_offset.addr), 0xFF);
    EXPECT_EQ(u8(us::expansion::ram::stage0_shown_row.addr), 0xFF);
    EXPECT_EQ(events.take(), (strings{"clip(7,0,64,320,148)", "sprites(0x80580760)", "fade in(0,60)", "next(0x80574E98)"}));
    // The stage's input step waits here, in place of the table's value, until the fade-in ends.
    EXPECT_EQ(u32(us::expansion::ram::stage_target.addr), xfn::run_stage0_input.addr.vram);
}

TEST_F(FlowTest, InputCodesReachTheirHandlers) {
    const recomp::fn_addr table[10] = {xfn::confirm_stage0,   xfn::stage0_ignore_b,    xfn::stage0_move_up,
                                       xfn::stage0_move_down, xfn::stage0_ignore_left, xfn::stage0_ignore_right,
                                       xfn::stage0_group_back, xfn::stage0_ignore_z,   xfn::stage0_group_forward,
                                       xfn::stage0_ignore_none};
    for (uint32_t code = 0; code < 10; code++) {
        put_u32(handlers + 4 * code, table[code].vram);
    }
    uint32_t code = 0;
    // The lambda captures code by reference, so each loop pass changes the value returned in r2.
    // The does() body logs nothing itself, which keeps the poll out of the emptiness check below.
    events.add(fn::read_menu_input10, "menu", 0).does([&code](uint8_t*, recomp_context* ctx) { ctx->r2 = code; });
    for (code = 1; code < 10; code++) {
        // Item 12 is mid-list, so up, down and both jumps all have room to move. It is set again
        // each pass because the handlers change it.
        place(10, 2);
        run(xfn::run_stage0_input, 0u, 0u);
        const bool moves = code == 2 || code == 3 || code == 6 || code == 8;
        EXPECT_EQ(!events.take().empty(), moves) << code;
    }
}

TEST_F(FlowTest, MarkerAndPersistentSpriteSteps) {
    events.add(fn::set_sprite_by_group_entry, "image", 3);
    events.add(fn::update_sprite, "update", 2);
    events.add(fn::end_current_task, "end");
    constexpr uint32_t sprite = 0x80150000;
    put_u32(sprite + 0x38, 0x80151000);
    struct marker_case {
        uint8_t stage, marker;
        strings events;
    };
    // A marker that differs from the stage gets a new image before the update, and the stage is
    // stored as the new marker; when both are 3, only the update runs.
    const marker_case cases[] = {
        {10, 0, {"image(0x80150000,120,156)", "update(0x80150000,0x80151000)"}},
        {3, 10, {"image(0x80150000,112,17)", "update(0x80150000,0x80151000)"}},
        {3, 3, {"update(0x80150000,0x80151000)"}},
    };
    for (const marker_case& c : cases) {
        put_u8(us::expansion::ram::stage_byte.addr, c.stage);
        put_u8(us::expansion::ram::marker_stage.addr, c.marker);
        run(xfn::step_stage_marker_sprite, 0x80200000u, sprite);
        EXPECT_EQ(events.take(), c.events);
        EXPECT_EQ(u8(us::expansion::ram::marker_stage.addr), c.stage);
    }
    uint32_t flag_bits = 0;
    // Returns the bits asked for in r4 that are currently set, so the step sees flag 2 only once
    // flag_bits holds it.
    events.add(fn::test_fe_flag_a, "test", 1).does([&flag_bits](uint8_t*, recomp_context* ctx) { ctx->r2 = flag_bits & ctx->r4; });
    run(xfn::step_end_on_flag_2, 0x80200000u, sprite);
    EXPECT_EQ(events.take(), (strings{"update(0x80150000,0x80151000)"}));
    flag_bits = 2;
    run(xfn::step_end_on_flag_2, 0x80200000u, sprite);
    // With the flag set the task ends without a sprite update in that step.
    EXPECT_EQ(events.take(), (strings{"end"}));

    put_u32(sprite + 8, 0x00000003);
    EXPECT_EQ(run<int32_t>(xfn::set_record_bit20_flag, sprite), 0);
    // Bit 20 is ORed into the word at +8 and the low bits survive: 0x00000003 becomes 0x00100003.
    EXPECT_EQ(u32(sprite + 8), 0x00100003u);
}

} // namespace
} // namespace us_test
