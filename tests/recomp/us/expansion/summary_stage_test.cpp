// The summary stage: the answer machine, the confirm that commits or goes back only with an
// answer, the three model views (a stale view byte kept on the level path), the page's display
// routines with their positions and images, and the model set-up values.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include "expansion_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace us_test {
namespace {

using strings = std::vector<std::string>;

// The answer is a signed byte: -1 for none, else 0 or 1. The view byte selects what the model step
// draws, and instance is the address that the camera and appearance checks below see as
// 0x801A305C.
constexpr uint32_t answer = us::expansion::ram::summary_answer.addr, view = us::expansion::ram::summary_view.addr,
                   instance = us::scene3d::ram::model_instances;

// Gives a float's bit pattern in the form the event log uses for float arguments: hex(-1.0f) is
// "0xBF800000". Comparing bits avoids any rounding in the text.
std::string hex(float f) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%08X", std::bit_cast<uint32_t>(f));
    return b;
}

// Replaces the calls that the summary routines make with logged events, so a test checks both
// which calls were made and in what order.
class SummaryTest : public StageTest {
protected:
    // The number after a name is how many arguments the log shows, as in "lod(0)" for one. Without
    // it the bare name is logged.
    SummaryTest() {
        record_display_events();
        events.add(fn::reset_screen_object_pools, "reset objects");
        events.add(fn::load_sine_table, "sine table");
        events.add(fn::reset_model_instances, "reset instances");
        events.add(fn::load_model_file_457, "model file");
        events.add(fn::set_base_lod_level, "lod", 1);
        events.add(xfn::commit_creation_draft, "commit");
        events.add(fn::apply_level_table_to_channel, "channel", 8);
        events.add(fn::apply_instance_appearance, "appearance", 4);
        events.add(fn::hide_sprite, "hide", 1);
        events.add(fn::show_sprite, "show", 1);
        events.add(fn::set_fe_sprite_position, "place", 3);
        events.add(fn::init_element_with_image_ext, "text", 8);
        events.add(fn::point_sprite_palette, "palette", 3);
        // The last value is what the call returns. It comes back as the image address of the
        // element in show_summary_image.
        events.add(fn::get_expansion_table_word, "item image", 1, 0x804F0000);
        // Appearance values: byte +0x1E + j holds 10 + j; the level is 7.
        for (uint32_t j = 0; j < 12; j++) {
            // Since the values differ, a logged value names its source byte: 14 can come only from
            // +0x22. View 0 is expected to pass 10,14,18,12,16,20 (even j) and view 1 passes
            // 11,15,19,13,17,21 (odd j).
            put_u8(draft + 0x1E + j, static_cast<uint8_t>(10 + j));
        }
        // 7 lies outside the range 10 to 21 used above, so its place in the third channel call
        // shows that the level was read there instead of byte +0x1E.
        put_u8(draft + 0x2A, 7);
    }
    void answer_is(int8_t a) { put_u8(answer, static_cast<uint8_t>(a)); }
};

// Both bytes start away from their entry values, so the test sees them written. The answer goes to
// -1 because 0 is itself a valid answer, while the view goes to 0.
TEST_F(SummaryTest, EntryClearsTheAnswerAndTheView) {
    answer_is(1);
    put_u8(view, 2);
    run(xfn::summary_stage_entry, task, sprite);
    EXPECT_EQ(events.take(), (strings{"reset objects", "sine table", "reset instances", "model file", "lod(0)",
                                      "sprites(0x80582090)", "enter(0x8057F390)"}));
    EXPECT_EQ(static_cast<int8_t>(u8(answer)), -1);
    EXPECT_EQ(u8(view), 0);
}

// Each handler runs from a chosen answer, and the answer left behind is checked together with the
// log. A press that changes nothing must also make no sound.
TEST_F(SummaryTest, AnswerHandlersAndConfirm) {
    struct Case {
        const char* what;
        int8_t from;
        recomp::fn_addr handler;
        int8_t to;
        strings log;
    };
    // Both ways out of the stage share these events. The confirm sound comes first, then the
    // screen objects and model are reset, and the call that leaves the stage is last.
    const strings leave = {"sound 310", "reset objects", "sine table", "reset instances", "model file", "lod(0)"};
    const auto leaving = [&](const char* last) {
        strings l = leave;
        l.push_back(last);
        return l;
    };
    // From none, each side handler picks its own number. Once an answer exists, the side 1 handler
    // leads to 0 and the side 0 handler leads to 1, so pressing again in the same direction is
    // silent. Confirm leaves the answer byte alone: -1 does nothing, 0 commits and 1 goes back.
    const Case cases[] = {
        {"side 1 from none", -1, xfn::summary_answer_1_side, 1, {"sound 311"}},
        {"side 1 from 1", 1, xfn::summary_answer_1_side, 0, {"sound 311"}},
        {"side 1 from 0", 0, xfn::summary_answer_1_side, 0, {}},
        {"side 0 from none", -1, xfn::summary_answer_0_side, 0, {"sound 311"}},
        {"side 0 from 0", 0, xfn::summary_answer_0_side, 1, {"sound 311"}},
        {"side 0 from 1", 1, xfn::summary_answer_0_side, 1, {}},
        {"confirm with none", -1, xfn::summary_confirm, -1, {}},
        {"confirm the first answer", 0, xfn::summary_confirm, 0, leaving("commit")},
        {"confirm the second answer", 1, xfn::summary_confirm, 1, leaving("previous stage")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answer_is(c.from);
        run(c.handler, task, sprite);
        EXPECT_EQ(static_cast<int8_t>(u8(answer)), c.to);
        EXPECT_EQ(events.take(), c.log);
    }
    // These run with the answer still at 1 from the last case, and must log nothing.
    run(xfn::summary_no_action_1, task, sprite);
    run(xfn::summary_no_action_2, task, sprite);
    EXPECT_EQ(events.take(), strings{});
}

// Covers turning the view, and then what the model and its mark show for a given view byte.
TEST_F(SummaryTest, ViewsTurnBothWaysAndAStaleViewStays) {
    struct Case {
        recomp::fn_addr handler;
        uint8_t from, to;
    };
    // Views 0 to 2 form a ring: next takes 2 to 0, and previous takes 0 to 2. A byte of 3 is
    // outside the ring and is left as it is in both directions.
    for (const Case& c : {Case{xfn::summary_view_next, 0, 1}, Case{xfn::summary_view_next, 2, 0},
                          Case{xfn::summary_view_previous, 0, 2}, Case{xfn::summary_view_previous, 1, 0},
                          Case{xfn::summary_view_next, 3, 3}, Case{xfn::summary_view_previous, 3, 3}}) {
        SCOPED_TRACE(testing::Message() << int{c.from} << " to " << int{c.to});
        put_u8(view, c.from);
        run(c.handler, task, sprite);
        EXPECT_EQ(u8(view), c.to);
        // 4096 is 0x1000, the flag passed to the model and mark steps below to make them redraw.
        // It is raised even when the view byte stayed at 3.
        EXPECT_EQ(events.take(), (strings{"sound 311", "flag(4096)"}));
    }
    struct Shown {
        uint8_t view;
        strings log;
        int mark;
    };
    const std::string update = "update(0x80150000,0x80151000)";
    // Byte 3 is drawn with the level in place of the first appearance value, on channel 2, and
    // with mark 155. Views 0 and 1 use channels 0 and 1 and marks 153 and 154.
    const Shown shown[] = {
        {0, {"channel(0,0,10,14,18,12,16,20)", "appearance(0x801A305C,106,0,0xC0000000)"}, 153},
        {1, {"channel(0,1,11,15,19,13,17,21)", "appearance(0x801A305C,106,0,0xC0000001)"}, 154},
        {3, {"channel(0,2,7,14,18,12,16,20)", "appearance(0x801A305C,106,0,0xC0000004)"}, 155},
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(int{s.view});
        put_u8(view, s.view);
        EXPECT_EQ(step(xfn::summary_model_step, 0x1000), s.log);
        EXPECT_EQ(step(xfn::summary_view_mark_step, 0x1000),
                  (strings{"image(0x80150000,120," + std::to_string(s.mark) + ")", update}));
    }
    // Flag 0x200 alone does not make the model step redraw anything.
    EXPECT_EQ(step(xfn::summary_model_step, 0x200), strings{});
    // With both bits set, bit 0 wins: the step resets the objects and ends, and no channel or
    // appearance call is made.
    EXPECT_EQ(step(xfn::summary_model_step, 0x1001), (strings{"reset objects", "end"}));
    EXPECT_EQ(step(xfn::summary_model_sprite_step, 0), (strings{update}));
    EXPECT_EQ(step(xfn::summary_view_mark_step, 0x1), (strings{"end"}));
}

// Checks the floats written straight into the instance as well as the calls. Channels 0 and 1 are
// both filled before the appearance is applied, and the appearance flags are those of view 0.
TEST_F(SummaryTest, ModelSetUp) {
    events.add(fn::set_camera_lookat, "camera", 10);
    events.add(fn::setup_model_instance, "instance", 4);
    events.add(fn::start_instance_script, "callback", 2);
    run(xfn::setup_summary_model);
    EXPECT_EQ(f32(instance + 0x50), -4.0f);
    EXPECT_EQ(f32(instance + 0x54), -4.0f);
    EXPECT_EQ(f32(instance + 0x58), 160.0f);
    EXPECT_EQ(f32(instance + 0x64), -1.0f);
    EXPECT_EQ(events.take(),
              (strings{"camera(0,0,0,0,0,0," + hex(-1.0f) + ",0," + hex(1.0f) + ",0)", "instance(0x801A305C,106,0,0)",
                       "channel(0,0,10,14,18,12,16,20)", "channel(0,1,11,15,19,13,17,21)",
                       "callback(0x801A305C,0x8057FB70)", "appearance(0x801A305C,106,0,0xC0000000)"}));
}

// Each display routine reads one part of the draft, so the draft and the tables it indexes are
// filled first with values that can be recognised in the log.
TEST_F(SummaryTest, PageShowsTheDraft) {
    const std::string layer = "layer(0x80160000,4)";
    put_u8(draft + 0x01, 9);
    // This index selects a pair of bytes in each picker table: 3 * 2 = 6, so entries 6 and 7 hold
    // the two values passed on. The palette byte 0xD0 is logged as 208, so it is read unsigned.
    put_u16(draft + 0x02, 3);
    put_u8(us::expansion::ram::picker_images + 6, 40);
    put_u8(us::expansion::ram::picker_images + 7, 41);
    put_u8(us::expansion::ram::picker_palettes + 6, 32);
    put_u8(us::expansion::ram::picker_palettes + 7, 0xD0);
    // Index 4 into a table of 32-bit addresses reads the word at byte offset 16, which is set on
    // the next line.
    put_u16(draft + 0x2C, 4);
    put_u32(us::expansion::ram::list_large_images.addr + 16, 0x804E9000);
    // 187 splits into the digits 1, 8 and 7, and each digit is added to the base of its own
    // position: 0x10 + 1, 0x20 + 8 and 0x30 + 7 give the bytes 0x11, 0x28 and 0x37 checked after
    // the loop.
    put_u16(draft + 0x2E, 187);
    put_u16(draft + 0x30, 2);
    put_bytes(us::expansion::ram::number_character_bases.addr, std::string("\x10\x20\x30", 3));
    struct Case {
        recomp::fn_addr routine;
        strings log;
    };
    const Case cases[] = {
        {xfn::show_summary_image, {"item image(9)", "element(0x80160000,50,35,6,0x804F0000)", layer}},
        {xfn::show_summary_item_sprite, {"image(0x80150000,40,41)", "palette(0x80150000,32,208)"}},
        {xfn::show_summary_text_1, {"text(0x80160000,50,58,6,0x8058263C,0,8,2)", layer}},
        {xfn::show_summary_text_2, {"text(0x80160000,50,104,6,0x80582646,0,12,2)", layer}},
        {xfn::show_summary_list_item, {"element(0x80160000,50,81,6,0x804E9000)", layer}},
        {xfn::show_summary_number, {"element(0x80160000,50,127,6,0x8057FD6C)", layer}},
        {xfn::show_summary_choice, {"element(0x80160000,50,150,6,0x8057FD9C)", layer}},
    };
    for (const Case& c : cases) {
        run(c.routine, sprite, motion);
        EXPECT_EQ(events.take(), c.log);
    }
    EXPECT_EQ(bytes(us::expansion::ram::number_text.addr, 3), (std::vector<uint8_t>{0x11, 0x28, 0x37}));
    // The choice value selects the image: 2 gave 0x8057FD9C in the table above, and 0 gives
    // 0x8057FD8C.
    put_u16(draft + 0x30, 0);
    run(xfn::show_summary_choice, sprite, motion);
    EXPECT_EQ(events.take(), (strings{"element(0x80160000,50,150,6,0x8057FD8C)", layer}));
    run(xfn::init_summary_caption, sprite, motion);
    EXPECT_EQ(events.take(), (strings{"element(0x80160000,60,170,11,0x8057FDAC)"}));
    EXPECT_EQ(u8(0x80160000 + 0x21), 2);

    // The returned address must appear twice: as the object that is scaled, and in the task's word
    // at +0x60. The scale bits are 0.015, 0.015 and 0.02 as floats.
    events.add(fn::create_screen_object, "object", 3, 0x80170000);
    events.add(fn::set_object_scale, "scale", 4);
    put_u8(draft + 0x1D, 6);
    run(xfn::create_summary_object, sprite, motion);
    EXPECT_EQ(events.take(), (strings{"object(6,356,104)", "scale(0x80170000,0x3C75C28F,0x3C75C28F,0x3CA3D70A)"}));
    EXPECT_EQ(u32(task + 0x60), 0x80170000u);

    // From here a fatal end is caught by EXPECT_FATAL, so the second bad index can be tested after
    // the first.
    support::FatalThrowScope fatal_throws;
    put_u16(draft + 0x02, 20);
    EXPECT_FATAL(run(xfn::show_summary_item_sprite, sprite, motion), 1, "show_summary_item_sprite");
    put_u16(draft + 0x2C, 0xFFFF);
    EXPECT_FATAL(run(xfn::show_summary_list_item, sprite, motion), 1, "show_summary_list_item");
}

// The cursor position table holds pairs of 16-bit values, four bytes per answer, so answer 1 reads
// x at +4 and y at +6. With no answer the sprite is hidden and not placed, but it is still
// updated.
TEST_F(SummaryTest, CursorHiddenUntilAnAnswerIsChosen) {
    const std::string update = "update(0x80150000,0x80151000)";
    put_u16(us::expansion::ram::summary_cursor_positions + 4, 120);
    put_u16(us::expansion::ram::summary_cursor_positions + 6, 180);
    answer_is(-1);
    EXPECT_EQ(step(xfn::summary_cursor_step, 0x1), (strings{"hide(0x80150000)", update}));
    answer_is(1);
    EXPECT_EQ(step(xfn::summary_cursor_step, 0), (strings{"show(0x80150000)", "place(0x80150000,120,180)", update}));
}

} // namespace
} // namespace us_test
