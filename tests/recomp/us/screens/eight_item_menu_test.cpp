// The eight-item menu of scene group R through its group's loader: the cursor's wrap and jump to
// the first item, the item confirmed as the exit code and the start of the next visit, and its
// label and highlight sprites.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace s27 = us::screens::s27;
namespace s48 = us::screens::s48;

constexpr uint32_t cursor = s27::ram::menu8_cursor.addr, changed = s27::ram::menu8_cursor_changed.addr;
constexpr uint32_t last_choice = s27::ram::menu8_last_choice.addr;

class EightItemMenu : public us_test::ScreenHarness {
protected:
    EightItemMenu() {
        // A confirms, B goes to the first item, up and down step; the other codes do nothing.
        put_handlers(s27::section, s27::ram::menu8_handlers.addr,
                     {
                         s27::fn::select_eight_item_menu,
                         s27::fn::eight_item_menu_first,
                         s27::fn::eight_item_menu_previous,
                         s27::fn::eight_item_menu_next,
                         s27::fn::do_nothing_802a3da4,
                         s27::fn::do_nothing_802a3dac,
                         s27::fn::do_nothing_802a3db4,
                         s27::fn::do_nothing_802a3dbc,
                         s27::fn::do_nothing_802a3dc4,
                         s27::fn::do_nothing_802a3da4,
                         s27::fn::do_nothing_802a3dac,
                         s27::fn::do_nothing_802a3db4,
                         s27::fn::do_nothing_802a3dbc,
                         s27::fn::do_nothing_802a3dc4,
                         s27::fn::do_nothing_802a3da4,
                     });
        load_group(fn::load_scene_group_r, {27, 28, 29, 30, 58, 48});
        // Held by pointer so that it is created only here, after load_group has returned; a plain
        // member such as road_ is already built before the constructor's body starts.
        files_ = std::make_unique<support::RoutineStub>(us::frontend::fn::queue_file_lists_0_4);
    }
    // Read as signed, so a cursor stepped below the first item without wrapping would show as -1
    // and not as 255.
    int8_t at() const { return static_cast<int8_t>(u8(cursor)); }

    us_test::ScreenRoadStubs road_;
    support::RoutineStub patches_{us::frontend::fn::apply_release_patches};
    support::RoutineStub variant_{us::frontend::fn::s60_init};
    std::unique_ptr<support::RoutineStub> files_;
};

TEST_F(EightItemMenu, CursorWrapsJumpsToTheFirstAndTheConfirmedItemIsTheExitAndTheNextStart) {
    // A remembered item past the eight starts on the first.
    put_u8(last_choice, 9);
    // Set to a nonzero value so that the 0 expected below must come from entering the menu.
    put_u8(us::frontend::shared::ram::screen_layer_flags.addr, 3);
    enter_until(s27::fn::enter_eight_item_menu, s27::fn::step_eight_item_menu);
    EXPECT_EQ(at(), 0);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 0);
    support::SoundRequestLog sounds(fn::request_sound);
    // One press and its result. The rows form a chain, each starting on the item the row before it
    // ended on: 0, 0, 7, 0, 1, 2, 0, 7, 6, 5. The order therefore matters, and the last row
    // decides the item that is confirmed after the loop.
    struct Move {
        uint16_t pad;
        int8_t to;
        bool moved;
        std::vector<uint32_t> heard;
    } moves[] = {
        {us_test::pad_b, 0, false, {}},      // the first item already
        {us_test::pad_up, 7, true, {257}},   // previous from the first wraps
        {us_test::pad_down, 0, true, {257}}, // next from the last wraps
        {us_test::pad_down, 1, true, {257}}, {us_test::pad_down, 2, true, {257}},
        {us_test::pad_b, 0, true, {}}, // back to the first, silently
        {us_test::pad_up, 7, true, {257}},   {us_test::pad_up, 6, true, {257}},
        {us_test::pad_up, 5, true, {257}},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << "pad " << std::hex << m.pad << " to " << std::dec << int(m.to));
        // Cleared before each press so that a 1 afterwards belongs to this press. B on the first
        // item leaves it 0, while B from item 2 sets it although no sound is asked for.
        put_u8(changed, 0);
        const size_t before = sounds.ids().size();
        press(m.pad);
        EXPECT_EQ(at(), m.to);
        EXPECT_EQ(u8(changed), m.moved ? 1 : 0);
        const std::vector<uint32_t> ids = sounds.ids();
        // The sound log keeps growing over the loop, so only the ids added since before are
        // compared.
        EXPECT_EQ(std::vector<uint32_t>(ids.begin() + static_cast<long>(before), ids.end()), m.heard);
    }
    // Drops what the moves left behind, so that the first event is the one caused by confirming.
    events.clear();
    const size_t before = sounds.ids().size();
    press(us_test::pad_a);
    frames(2);
    ASSERT_FALSE(events.empty());
    // The text from the '@' on is cut off, so only the exit and its code are compared: item 5
    // gives exit 5.
    EXPECT_EQ(events.front().substr(0, events.front().find('@')), "exit 5");
    ASSERT_EQ(sounds.ids().size(), before + 1);
    EXPECT_EQ(sounds.ids().back(), 256u);
    EXPECT_EQ(u8(last_choice), 5);
    // The next visit starts on the item confirmed; the changed flag is left as it was.
    put_u8(cursor, 2);
    put_u8(changed, 1);
    // The cursor was put on 2 beforehand, so landing on 5 shows that entry takes the item from
    // last_choice and does not keep the old cursor.
    enter_until(s27::fn::enter_eight_item_menu, s27::fn::step_eight_item_menu);
    EXPECT_EQ(at(), 5);
    EXPECT_EQ(u8(changed), 1);
}

TEST_F(EightItemMenu, LabelsBlinkOnTheCursorAndTheHighlightFollowsAChangeOnce) {
    // Free addresses used as a sprite, its motion record and a task. The routines find the motion
    // record through the pointer at sprite + 0x38, which is why it is written before any of them
    // runs.
    constexpr uint32_t sprite = 0x80301000, motion = 0x80301100, task = 0x80302000;
    support::RoutineStub position(fn::set_fe_sprite_position), palette(fn::set_sprite_palette);
    support::RoutineStub update(fn::update_sprite), script(fn::start_sprite_motion_script),
        by_id(us::engine::fn::set_sprite_by_id);
    support::RoutineStub next(fn::set_next_step);
    put_u32(sprite + 0x38, motion);
    // Labels and highlights have separate row tables, two apart for the same item: item 6 has its
    // label at 30 + 96 = 126, item 3 has its highlight at 28 + 48 = 76.
    for (uint32_t i = 0; i < 9; i++)
        put_u8(s27::ram::menu8_label_rows + i, static_cast<uint8_t>(30 + 16 * i));
    for (uint32_t i = 0; i < 8; i++)
        put_u8(s27::ram::menu8_highlight_rows + i, static_cast<uint8_t>(28 + 16 * i));
    // Arguments of the latest placement: sprite, x and y. At least one placement must have been
    // made, as back() on an empty list is undefined.
    const auto last_place = [&position] {
        return std::vector<uint32_t>{position.calls().back().arg(0), position.calls().back().arg(1),
                                     position.calls().back().arg(2)};
    };
    // The label's item number is read from this halfword of the motion record; 6 gives row 126
    // and, further down, image 9.
    put_u16(motion + 0x20, 6);
    run(s27::fn::init_menu8_label, task, sprite);
    EXPECT_EQ(last_place(), (std::vector<uint32_t>{sprite, 54, 126}));
    // The init routine hands the task over to the label's step routine, identified here by its
    // address.
    EXPECT_EQ(next.calls().back().arg(0), s27::fn::step_menu8_label.addr.vram);
    EXPECT_EQ(run(s27::fn::place_menu8_label, sprite), 0u);
    EXPECT_EQ(last_place(), (std::vector<uint32_t>{sprite, 54, 126}));
    EXPECT_EQ(run(s27::fn::set_menu8_item_image, sprite), 0u);
    EXPECT_EQ(by_id.calls().back().arg(1), 9u);
    // The label under the cursor: 29 frames of 241, 30 of 242, then 241 again; others 240.
    put_u8(cursor, 6);
    put_u32(task + 0x24, 0);
    std::vector<uint32_t> codes;
    // 61 frames reach just past the second change: counted from 1, frames 30 to 59 show 242 and
    // frames 60 and 61 show 241 again.
    for (int f = 0; f < 61; f++) {
        run(s27::fn::step_menu8_label, task, sprite);
        EXPECT_EQ(palette.calls().back().arg(1), 128u);
        codes.push_back(palette.calls().back().arg(2));
    }
    std::vector<uint32_t> expected(29, 241);
    // resize fills only the elements it adds, so this appends 30 entries of 242 and the next line
    // two of 241.
    expected.resize(59, 242);
    expected.resize(61, 241);
    EXPECT_EQ(codes, expected);
    // Moves the cursor off item 6, the label's own, so the next step gives the plain code 240 and
    // sets the blink count back to 0.
    put_u8(cursor, 1);
    run(s27::fn::step_menu8_label, task, sprite);
    EXPECT_EQ(palette.calls().back().arg(2), 240u);
    EXPECT_EQ(u32(task + 0x24), 0u) << "the count starts again when the cursor leaves";
    // The highlight moves and restarts its motion only in the frame after a change.
    put_u8(cursor, 3);
    run(s27::fn::place_menu8_highlight, sprite);
    EXPECT_EQ(last_place(), (std::vector<uint32_t>{sprite, 54, 76}));
    put_u8(changed, 1);
    // Placements are counted from here because the label and highlight calls above have already
    // used the same stub.
    const size_t placed = position.call_count();
    run(s27::fn::step_menu8_highlight, task, sprite);
    EXPECT_EQ(u8(changed), 0);
    EXPECT_EQ(position.call_count(), placed + 1);
    EXPECT_EQ(last_place(), (std::vector<uint32_t>{sprite, 54, 76}));
    ASSERT_EQ(script.call_count(), 1u);
    EXPECT_EQ(script.calls()[0].arg(1), us::frontend::shared::ram::choice_cursor_script);
    // With the flag now clear, a second step neither places the highlight nor starts its script.
    run(s27::fn::step_menu8_highlight, task, sprite);
    EXPECT_EQ(position.call_count(), placed + 1);
    EXPECT_EQ(script.call_count(), 1u);
    // Both highlight steps update the sprite, changed or not. The exact count of 2 also shows that
    // the 62 label steps before them never called this routine.
    EXPECT_EQ(update.call_count(), 2u);
    EXPECT_EQ(update.calls().back().arg(1), motion);
}

} // namespace
