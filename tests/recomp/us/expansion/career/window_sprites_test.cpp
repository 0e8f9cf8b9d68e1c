// The text window's sprites following the hub record's bytes: the choice frame's script only on
// a change, the cursor by the highlighted answer, the frame by window kind, the window's
// visibility and alpha, and the picture holder.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "call_events.hpp"
#include "expansion/career_test.hpp"

namespace {

using us_test::CareerTest;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

using calls = std::vector<std::string>;

// The fixture links these two through sprite + 0x38, so a routine handed the sprite finds the
// motion record there. Both addresses turn up as arguments in the expected event texts.
constexpr uint32_t sprite = 0x80704000, motion = 0x80704100;
const std::string update = "update(0x80704000,0x80704100)";

// Sprite routines are replaced by logged events, so each test changes a byte of the hub record,
// runs one step and compares the calls it made, in order.
class WindowSprites : public CareerTest {
protected:
    WindowSprites() {
        load_career();
        // The game's pointer is set to the address that hub() views, so bytes a test writes
        // through h() lie in the record the pointer names.
        put_u32(xram::hub_record_pointer.addr, xram::hub_record_data);
        run(xfn::init_hub_record);
        put_u32(sprite + 0x38, motion);
        // The number is how many arguments the event prints: "show" with 1 gives
        // "show(0x80704000)", while "remove" with 0 has no brackets.
        for (const auto& [id, name, args] : std::vector<std::tuple<const us::routine_id*, const char*, unsigned>>{
                 {&fn::update_sprite, "update", 2}, {&fn::start_sprite_script, "script", 2},
                 {&fn::set_sprite_by_group_entry, "image", 3}, {&fn::show_sprite, "show", 1},
                 {&fn::hide_sprite, "hide", 1}, {&fn::clear_sprite_word30, "clear 30", 1},
                 {&fn::set_sprite_word30, "word 30", 2}, {&fn::set_fe_sprite_position, "place", 3},
                 {&fn::kill_current_task_children, "remove", 0}, {&fn::create_child_sprite_ordered, "add", 3},
                 {&xfn::set_fade_draw_mode, "fade mode", 2}, {&fn::create_sprite_task, "sprite task", 1}}) {
            events.add(*id, name, args);
        }
        // The replaced getter returns 77, the alpha expected later at sprite + 0x11 when the level
        // is not fixed.
        events.add(xfn::get_career_fade_level, "fade", 0, 77);
        // Cursor positions as x, y halfwords: entry 1 is (10,101) and entry 3 is (30,103).
        for (uint32_t n = 0; n < 5; n++) {
            put_u16(0x8042B6BC + 4 * n, static_cast<uint16_t>(10 * n));
            put_u16(0x8042B6BC + 4 * n + 2, static_cast<uint16_t>(100 + n));
        }
    }
    calls step(const us::routine_id& s) {
        run(s, 0x80704200, sprite);
        return events.take();
    }
    us::expansion::hub_record h() { return hub(); }
    us_test::Events events;
};

TEST_F(WindowSprites, ChoiceFrameAndCursorFollowTheirBytes) {
    EXPECT_EQ(step(xfn::step_choice_frame), calls({update})) << "no change after the hub's set-up";
    // The script starts on the change from 0 to 1; the second run finds the byte still 1 and just
    // updates.
    h().choice_active() = 1;
    EXPECT_EQ(step(xfn::step_choice_frame), calls({"script(0x80704000,0x804284C0)", update}));
    EXPECT_EQ(step(xfn::step_choice_frame), calls({update}));
    h().choice_active() = 0;
    EXPECT_EQ(step(xfn::step_choice_frame), calls({"script(0x80704000,0x804284E8)", update}));

    EXPECT_EQ(step(xfn::step_choice_cursor), calls({update}));
    h().choice_cursor_shown() = 1;
    h().choice_highlight() = 1;
    EXPECT_EQ(step(xfn::step_choice_cursor),
              calls({"image(0x80704000,119,70)", "show(0x80704000)", "place(0x80704000,10,101)", update}));
    // -1 picks entry 3 of the positions. The cursor is already up, so the image and show calls are
    // not repeated.
    h().choice_highlight() = -1;
    EXPECT_EQ(step(xfn::step_choice_cursor), calls({"place(0x80704000,30,103)", update})) << "0xFFFF stands at 3";
    h().choice_cursor_shown() = 0;
    EXPECT_EQ(step(xfn::step_choice_cursor), calls({"clear 30(0x80704000)", update}));
}

TEST_F(WindowSprites, WindowKindFrameAndVisibility) {
    // Just the low byte of the argument is kept: 0x10B becomes 0x0B, which is 11.
    run(xfn::set_window_kind, 0x10B);
    EXPECT_EQ(h().window_kind(), 11);
    EXPECT_EQ(step(xfn::step_window_frame), calls({"fade mode(0x80704000,0x80704100)", update}));
    // The new kind alone left the frame's image as it was; the image is set once this byte is 1.
    h().window_frame_refresh() = 1;
    EXPECT_EQ(step(xfn::step_window_frame), calls({"image(0x80704000,81,5)", "fade mode(0x80704000,0x80704100)", update}));
    run(xfn::set_window_kind, 1);
    // Word 1 of this table belongs to kind 1 and is passed on as word 30; kind 11 above made no
    // such call.
    put_u32(0x804284F4 + 4, 0x80612345);
    EXPECT_EQ(step(xfn::step_window_frame), calls({"image(0x80704000,81,3)", "word 30(0x80704000,0x80612345)",
                                                   "fade mode(0x80704000,0x80704100)", update}));
    // A start value of 200 makes the write of 0 visible when the window hides.
    put_u8(sprite + 0x11, 200);
    h().text_window_hidden() = 1;
    EXPECT_EQ(step(xfn::step_window_visibility), calls({"hide(0x80704000)"}));
    EXPECT_EQ(u8(sprite + 0x11), 0);
    h().text_window_hidden() = 0;
    EXPECT_EQ(step(xfn::step_window_visibility), calls({"show(0x80704000)", "fade"}));
    EXPECT_EQ(u8(sprite + 0x11), 77);
    // With the alpha fixed the fade level is not asked for, and the 5 written below must survive
    // instead of turning into 77.
    h().text_window_alpha_fixed() = 1;
    put_u8(sprite + 0x11, 5);
    EXPECT_EQ(step(xfn::step_window_visibility), calls({"show(0x80704000)"}));
    EXPECT_EQ(u8(sprite + 0x11), 5);
}

TEST_F(WindowSprites, PictureHolderAddsWithoutRemovingAndZeroRemovesAll) {
    put_u32(0x8042854C + 4 * 2, 0x80620002);
    put_u32(0x8042854C + 4 * 4, 0x80620004);
    EXPECT_EQ(step(xfn::step_picture_holder), calls({update}));
    h().picture() = 2;
    EXPECT_EQ(step(xfn::step_picture_holder), calls({"add(0x80704000,0x80704100,0x80620002)", update}));
    EXPECT_EQ(step(xfn::step_picture_holder), calls({update}));
    // Going from 2 straight to 4 logs no "remove", so the child added for picture 2 is left in
    // place until picture 0.
    h().picture() = 4;
    EXPECT_EQ(step(xfn::step_picture_holder), calls({"add(0x80704000,0x80704100,0x80620004)", update}));
    h().picture() = 0;
    EXPECT_EQ(step(xfn::step_picture_holder), calls({"remove", update}));
    EXPECT_EQ(h().picture_seen(), 0);

    // Two frames give one "sprite task" event: the task creates its sprite once, then its step at
    // + 0x0C is the idle one.
    const uint32_t task = spawn(xfn::window_sprite_task);
    frames(2);
    EXPECT_EQ(events.take(), calls({"sprite task(0x8042B720)"}));
    EXPECT_EQ(u32(task + 0x0C), xfn::idle_step_8041A354.addr.vram);
    EXPECT_EQ(run(xfn::return_zero_8041A1DC), 0u);
    EXPECT_EQ(step(xfn::step_plain_sprite), calls({update}));
}

} // namespace
