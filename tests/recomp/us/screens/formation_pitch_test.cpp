// The formation editor's pitch display against its rules: the cursor slot drawn over all, the
// projection (formation 0 for an id past the table, the records by open item), the cursor slot
// and its one-pixel shift for a mirrored side, the row pointer by the size of the chosen line,
// the line tables read at the mirror's offset, the line-3 pictures and the slot players' marker
// palettes.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formation_test.hpp"
#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace {

namespace s32 = us::screens::s32;
namespace fe = us::frontend::fn;
namespace sh = us::frontend::shared::fn;

// Addresses picked for one sprite and the blocks it hangs on. The fixture's constructor links them
// by pointers: sprite to motion, motion to task, task to parent task, parent task to parent. A
// routine that adds the parent's position follows this chain, so a broken link would send its
// reads elsewhere.
constexpr uint32_t sprite = 0x80380200, motion = 0x80380300, task = 0x80380400, parent_task = 0x80380480,
                   parent = 0x80380500;
constexpr uint32_t state_byte = us::frontend::ram::menu_level_1.addr, item_byte = us::frontend::ram::menu_level2.addr,
                   side_byte = us::frontend::ram::current_side.addr;
constexpr uint32_t shown = ::us::screens::s32::ram::shown_formation.addr, mirror = ::us::screens::s32::ram::pitch_mirror.addr, slot_x = ::us::screens::s32::ram::slot_x.addr, slot_y = ::us::screens::s32::ram::slot_y.addr;
constexpr uint32_t slot_cursor = ::us::screens::s32::ram::slot_cursor.addr, line_cursor = ::us::screens::s32::ram::line_cursor.addr,
                   side_mirror = us::frontend::shared::ram::side_image_values;
constexpr uint32_t row_y = ::us::screens::s32::ram::plate_row_y, last_state = ::us::screens::s32::ram::last_pointer_state.addr, size_pictures = ::us::screens::s32::ram::line_size_pictures;

using us_test::call;

// Drops empty entries and keeps the order of the rest, so that a comparison covers just the calls
// that left text in the log. The vector is taken by value because std::erase changes it in place.
std::vector<std::string> strip(std::vector<std::string> lines) {
    std::erase(lines, std::string{});
    return lines;
}

// Runs the editor's routines one at a time on a small set of linked blocks, with the calls they
// make turned into log entries. A test sets the item, state, cursors and tables in RAM, runs one
// routine through step or callback, and compares the returned list with the calls expected, in
// order. The frame flags and line sizes the routines ask for come from the members flags and
// sizes.
class FormationPitch : public us_test::GameTest {
protected:
    // The section installs come first because the flag stub has to replace a routine they
    // register. In the log table the number is how many arguments go into the line: update is
    // logged with the sprite and its motion, show with the sprite alone.
    FormationPitch() {
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(s32::section));
        put_u32(sprite + 0x38, motion);
        put_u32(motion + 0x04, task);
        put_u32(task + 0x08, parent_task);
        put_u32(parent_task + 0x14, parent);
        flag_ = std::make_unique<support::RoutineStub>(fe::test_fe_flag_a); // after the kernel's own
        // Answers 1 when at least one bit asked for in r4 is raised in flags, so a test can raise
        // several frame flags together by combining their bits.
        flag_->does([this](uint8_t*, recomp_context* c) { c->r2 = (uint32_t(c->r4) & flags) != 0 ? 1 : 0; });
        count_.does([this](uint8_t*, recomp_context* c) {
            const int32_t line = int8_t(c->r5);
            c->r2 = line >= 1 && line <= 3 ? sizes[line - 1] : 0;
        });
        log_.add_all({{fe::update_sprite, "update", 2},
                      {us::engine::fn::show_sprite, "show", 1},
                      {us::engine::fn::hide_sprite, "hide", 1},
                      {us::engine::fn::set_sprite_rgb, "rgb", 4},
                      {us::engine::fn::set_sprite_word30, "word30", 2},
                      {us::engine::fn::set_sprite_by_id, "image", 2},
                      {us::gfx2d::fn::set_sprite_palette, "palette", 3},
                      {fe::set_fe_sprite_position, "at", 3},
                      {fe::move_sprite, "move", 3},
                      {fe::start_sprite_script, "script", 2},
                      {fe::set_motion_position, "motion_at", 3},
                      {us::frontend::s17::fn::set_motion_start, "start", 3}});
    }
    void open(uint8_t item, uint8_t state) {
        put_u8(item_byte, item);
        put_u8(state_byte, state);
    }
    // The parameter is the halfword at offset 0x20 of the motion block. Depending on the routine
    // it is read as a slot, a line sprite or a label number.
    void param(uint16_t p) { put_u16(motion + 0x20, p); }
    // For routines that run as a task's step and get the task and the sprite. The first take
    // throws away lines left by earlier runs, so the result holds this run's calls alone.
    std::vector<std::string> step(const us::routine_id& id) {
        log_.take();
        run(id, task, sprite);
        return log_.take();
    }
    // For routines that get the sprite and its motion. Run through step they would receive the
    // task where they expect the sprite.
    std::vector<std::string> callback(const us::routine_id& id) {
        log_.take();
        run(id, sprite, motion);
        return log_.take();
    }
    // Addresses from 0x80000000 up are negative as signed 32-bit values, and the expected lines
    // are built from these signed forms. Both must stay declared before updated, whose initialiser
    // reads them.
    const int32_t sp = int32_t(sprite), mo = int32_t(motion);
    const std::string updated = call("update", {sp, mo});
    uint32_t flags = 0;
    uint32_t sizes[3] = {4, 4, 2};
    // Held by pointer so that it can be built inside the constructor body; a plain member would be
    // built before the sections are installed.
    std::unique_ptr<support::RoutineStub> flag_;
    support::RoutineStub count_{sh::count_formation_line_slots};
    support::CallLog log_;
};

// A slot sprite whose parameter equals the cursor gets draw order 320. The others get the halfword
// at motion + 0x18, here 77. Cursor 11 stands for no slot, so slot 3 then keeps the order of its
// motion too.
TEST_F(FormationPitch, CursorSlotDrawsOverAllAndLeavesItsPlaceWhenTheCursorMoves) {
    put_u8(slot_cursor, 3);
    put_u16(motion + 0x18, 77);
    struct Case {
        uint8_t cursor;
        uint16_t p;
        uint16_t order;
    };
    const Case cases[] = {{3, 3, 320}, {3, 4, 77}, {5, 3, 77}, {11, 3, 77}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor " << int(c.cursor) << " slot " << c.p);
        put_u8(slot_cursor, c.cursor);
        param(c.p);
        // 0xFFFF is neither of the expected orders, so a run that left the halfword unwritten
        // would fail in each case.
        put_u16(sprite + 6, 0xFFFF);
        callback(s32::fn::slot_draw_order);
        EXPECT_EQ(u16(sprite + 6), c.order);
    }
}

// Both routines project the slot held in the script register but use the result differently. The
// place routine sets the position as projected; the start routine adds the parent's position
// first, so with the parent at (5, -3) the point (100, -50) becomes (105, -53).
TEST_F(FormationPitch, SlotProjectionUsesFormationZeroPastTheTableAndAddsTheParentToTheStart) {
    // The stub returns both coordinates in one word, x in the upper half and y in the lower:
    // 0x0064 is 100, and 0xFFCE read as a signed halfword is -50.
    log_.add_with_args(sh::project_slot_perspective, "project", 4, 0x0064FFCE); // (100, -50)
    // The slot tables hold signed halfwords, so slot 6 lies 12 bytes in.
    put_u16(slot_x + 2 * 6, uint16_t(-12));
    put_u16(slot_y + 2 * 6, 40);
    put_u16(parent + 0x20, 5);
    put_u16(parent + 0x24, uint16_t(-3));
    put_u16(::us::frontend::ram::script_register.addr, 6); // script register
    // 16 is the last id handed to the projection unchanged; 17 and 200 are replaced by 0.
    const std::pair<uint8_t, int32_t> formations[] = {{5, 5}, {16, 16}, {17, 0}, {200, 0}};
    for (const auto& [f, used] : formations) {
        SCOPED_TRACE(int(f));
        const int32_t expect_formation = used;
        put_u8(shown, f);
        EXPECT_EQ(callback(s32::fn::place_at_slot_of_register),
                  (std::vector<std::string>{call("project", {6, expect_formation, -12, 40}), call("motion_at", {mo, 100, -50})}));
        EXPECT_EQ(callback(s32::fn::start_at_slot_of_register),
                  (std::vector<std::string>{call("project", {6, expect_formation, -12, 40}), call("start", {mo, 105, -53})}));
    }
}

// Items 2, 3 and 4 share the record at 0x803F24CC and item 5 uses the pitch plan layouts; mirror 1
// moves on by 34 bytes. In the other items tried no placement call is made at all. The arguments
// are the sprite, the slot from the script register, the record and the shown formation.
TEST_F(FormationPitch, PlayersArePlacedWithTheOpenItemsRecordAndStayPutInOtherItems) {
    log_.add_with_args(sh::place_sprite_at_formation_slot, "place", 4);
    put_u8(shown, 9);
    put_u16(::us::frontend::ram::script_register.addr, 2);
    struct Case {
        uint8_t item, mirror;
        int64_t record; // 0: no placement
    };
    const Case cases[] = {{2, 0, 0x803F24CC}, {3, 1, 0x803F24CC + 34}, {4, 0, 0x803F24CC}, {5, 0, ::us::frontend::shared::ram::pitch_plan_layouts},
                          {5, 1, ::us::frontend::shared::ram::pitch_plan_layouts + 34}, {0, 0, 0},          {1, 0, 0},          {6, 1, 0}, {9, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << int(c.item) << " mirror " << int(c.mirror));
        open(c.item, 2);
        put_u8(mirror, c.mirror);
        const std::vector<std::string> expected =
            c.record == 0 ? std::vector<std::string>{} : std::vector<std::string>{call("place", {sp, 2, c.record, 9})};
        EXPECT_EQ(callback(s32::fn::place_player_at_slot_of_register), expected);
    }
}

// In state 2 the sprite is just hidden. In states 3 and 4 it is shown, its start is reset to (0,
// 0) and it is coloured by side before the cursor decides, so for cursor 11 a hide follows the
// show within the same step.
TEST_F(FormationPitch, CursorSlotIsHiddenWithoutACursorAndShiftedForAMirroredSide) {
    log_.add_with_args(sh::place_sprite_at_formation_slot, "place", 2);
    struct Case {
        uint8_t state, cursor, side, side_mirror;
        std::vector<std::string> calls;
    };
    const std::string start = call("start", {mo, 0, 0});
    // The shift by (-1, -1) follows the placement, since it is relative to the place just set. It
    // needs the side's value to be exactly 1: the last case has 2 and gets no shift.
    const Case cases[] = {
        {2, 4, 0, 0, {call("hide", {sp})}},
        {3, 11, 0, 0, {call("show", {sp}), start, call("rgb", {sp, 0, 255, 255}), call("hide", {sp})}},
        {3, 4, 0, 0, {call("show", {sp}), start, call("rgb", {sp, 0, 255, 255}), call("place", {sp, 4})}},
        {4, 4, 1, 1, {call("show", {sp}), start, call("rgb", {sp, 255, 0, 0}), call("place", {sp, 4}), call("move", {sp, -1, -1})}},
        {4, 10, 0, 2, {call("show", {sp}), start, call("rgb", {sp, 0, 255, 255}), call("place", {sp, 10})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " cursor " << int(c.cursor) << " side " << int(c.side));
        open(2, c.state);
        put_u8(slot_cursor, c.cursor);
        put_u8(side_byte, c.side);
        // The table has one byte per side, and only the entry of the current side is written for
        // each case.
        put_u8(side_mirror + c.side, c.side_mirror);
        std::vector<std::string> expected = c.calls;
        expected.push_back(updated);
        EXPECT_EQ(step(s32::fn::slot_cursor_step), expected);
    }
}

TEST_F(FormationPitch, RowPointerShowsTheChosenLinesSizeAndKeepsItsPlaceForALineOfSeven) {
    for (uint32_t r = 0; r < 12; r++) {
        put_u16(row_y + 2 * r, uint16_t(20 + 10 * r));
    }
    // Entries 0 and 7 are filled as well, so a lookup for an empty line or a line of seven would
    // show up as an extra word30 entry.
    for (uint32_t n = 0; n < 8; n++) {
        put_u32(size_pictures + 4 * n, 0x80500000 + n);
    }
    put_u8(::us::screens::s32::ram::pointer_line_codes + 0, 1); // line cursor 0 shows line 1, 1 line 2, 2 line 3
    put_u8(::us::screens::s32::ram::pointer_line_codes + 1, 2);
    put_u8(::us::screens::s32::ram::pointer_line_codes + 2, 3);
    // Item 3 makes the pointer follow the line cursor. The last state written below equals the
    // current one, so no state script starts among the expected calls.
    open(3, 4);
    put_u8(last_state, 4);
    struct Case {
        uint8_t cursor;
        uint32_t n1, n2, n3;
        uint32_t size, row; // size 0: the pointer keeps its place
    };
    // In the last two cases the chosen line has 7 slots and 0 slots. For both, the step ends after
    // the show: no picture, no place and no update.
    const Case cases[] = {{0, 1, 4, 5, 1, 1}, {0, 6, 4, 0, 6, 1}, {1, 3, 2, 5, 2, 4}, {1, 4, 5, 1, 5, 5},
                          {2, 4, 4, 2, 2, 9}, {2, 3, 3, 4, 4, 7}, {2, 1, 2, 7, 0, 0}, {1, 4, 0, 6, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor " << int(c.cursor) << " sizes " << c.n1 << c.n2 << c.n3);
        put_u8(line_cursor, c.cursor);
        sizes[0] = c.n1, sizes[1] = c.n2, sizes[2] = c.n3;
        std::vector<std::string> expected{call("show", {sp})};
        if (c.size != 0) {
            expected.push_back(call("word30", {sp, int32_t(0x80500000 + c.size)}));
            expected.push_back(call("at", {sp, 27, int32_t(20 + 10 * c.row)}));
            expected.push_back(updated);
        }
        EXPECT_EQ(step(s32::fn::row_pointer_step), expected);
    }
}

// In item 2 the row is the slot cursor itself, so slot 7 gives y 20 + 70 = 90. The scripts hang on
// the change of state: 4 to 3 starts one from table a and 3 to 4 one from table b, while 2 to 4
// and 4 to 4 start none.
TEST_F(FormationPitch, RowPointerFollowsTheCursorStartsTheStateScriptsAndHidesBelowSelection) {
    for (uint32_t r = 0; r < 12; r++) {
        put_u16(row_y + 2 * r, uint16_t(20 + 10 * r));
    }
    put_u32(::us::frontend::shared::ram::side_scripts_a + 4, 0x80600010); // side 1's scripts
    put_u32(::us::frontend::shared::ram::side_scripts_b + 4, 0x80600020);
    put_u8(side_byte, 1);
    put_u8(slot_cursor, 7);
    struct Case {
        int8_t last;
        uint8_t state;
        std::vector<std::string> calls;
    };
    const std::string at_row = call("at", {sp, 27, 90});
    // In state 2 the pointer is hidden and put at (0, -256), and the step returns without the
    // update that ends the other cases.
    const Case cases[] = {
        {4, 2, {call("hide", {sp}), call("at", {sp, 0, -256})}},
        {4, 3, {call("show", {sp}), call("script", {sp, 0x80600010}), at_row, updated}},
        {3, 4, {call("show", {sp}), call("script", {sp, 0x80600020}), at_row, updated}},
        {2, 4, {call("show", {sp}), at_row, updated}},
        {4, 4, {call("show", {sp}), at_row, updated}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << int(c.last) << " to " << int(c.state));
        open(2, c.state);
        put_u8(last_state, uint8_t(c.last));
        EXPECT_EQ(step(s32::fn::row_pointer_step), c.calls);
        // A state below 3 is not remembered: after going from 4 to 2 the byte still reads 4, so
        // the next step compares with the last state in which the pointer was shown.
        EXPECT_EQ(int8_t(u8(last_state)), c.state < 3 ? c.last : int8_t(c.state));
    }
}

TEST_F(FormationPitch, LineSpritesReadTheirTablesAtTheMirrorsOffset) {
    for (uint32_t i = 0; i < 6; i++) {
        put_u8(us::frontend::shared::ram::grid_badge_palettes_a + i, uint8_t(100 + i)); // normal palettes
        put_u8(us::frontend::shared::ram::grid_badge_palettes_b + i,
               uint8_t(200 + i));                   // palettes of the lines not moved
        put_u8(::us::screens::s32::ram::line_sprite_codes + i, uint8_t(1 + i % 3)); // line code of each line sprite
        put_u16(::us::screens::s32::ram::line_marker_x + 2 * i, uint16_t(300 + i));
    }
    for (uint32_t i = 0; i < 8; i++) {
        put_u32(::us::screens::s32::ram::line_arrow_pictures + 4 * i, 0x80700000 + i); // mirror 1 starts 16 bytes further
    }
    put_u8(::us::screens::s32::ram::moved_line_codes + 0, 1); // moved line by line cursor
    put_u8(::us::screens::s32::ram::moved_line_codes + 1, 2);
    put_u8(::us::screens::s32::ram::moved_line_codes + 2, 3);
    flags = 0x8000;
    struct Case {
        uint8_t mirror, state, cursor;
        uint16_t p;
        std::vector<std::string> line, arrow, marker;
    };
    // In states 2 and 3 a line sprite takes its normal palette, the arrow's picture is cleared and
    // the marker hidden. In state 4 a line that is not the moved one takes the second palette
    // table: p 0 without mirror has line code 1, the moved line is 2, and entry 0 gives 200.
    const Case cases[] = {
        {0, 2, 0, 1, {call("palette", {sp, 34, 101})}, {call("word30", {sp, 0})}, {call("hide", {sp})}},
        {1, 3, 0, 1, {call("palette", {sp, 34, 104})}, {call("word30", {sp, 0})}, {call("hide", {sp})}},
        // state 4, line 2 moved: sprite p 1 of mirror 0 draws line 2 and keeps its palette
        {0, 4, 1, 1, {}, {call("word30", {sp, 0x80700002})}, {call("show", {sp}), call("at", {sp, 301, 157})}},
        {0, 4, 1, 0, {call("palette", {sp, 34, 200})}, {call("word30", {sp, 0x80700002})}, {call("show", {sp}), call("at", {sp, 301, 157})}},
        // mirror 1: sprite p 0 reads entry 3 (line code 1); line 1 moved
        {1, 4, 0, 0, {}, {call("word30", {sp, 0x80700005})}, {call("show", {sp}), call("at", {sp, 303, 157})}},
        {1, 4, 2, 0, {call("palette", {sp, 34, 203})}, {call("word30", {sp, 0x80700007})}, {call("show", {sp}), call("at", {sp, 305, 157})}},
        {0, 1, 0, 0, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mirror " << int(c.mirror) << " state " << int(c.state) << " cursor " << int(c.cursor) << " p " << c.p);
        open(3, c.state);
        put_u8(mirror, c.mirror);
        put_u8(line_cursor, c.cursor);
        param(c.p);
        // The three steps run on the same setting and each ends with the update, which is appended
        // to copies because the table is const.
        std::vector<std::string> line = c.line, arrow = c.arrow, marker = c.marker;
        line.push_back(updated);
        arrow.push_back(updated);
        marker.push_back(updated);
        EXPECT_EQ(step(s32::fn::line_sprite_step), line);
        EXPECT_EQ(step(s32::fn::line_arrow_step), arrow);
        EXPECT_EQ(step(s32::fn::line_marker_step), marker);
    }
    // Without the frame's flag nothing but the update; in another item state 4 draws nothing.
    flags = 0;
    open(3, 4);
    EXPECT_EQ(step(s32::fn::line_sprite_step), std::vector<std::string>{updated});
    flags = 0x8000;
    open(4, 4);
    EXPECT_EQ(step(s32::fn::line_marker_step), std::vector<std::string>{updated});
    EXPECT_EQ(step(s32::fn::line_arrow_step), std::vector<std::string>{updated});
}

TEST_F(FormationPitch, MovedLineInTheSlotItemIsTheFixedLineOfTheCursorSlot) {
    log_.add_with_args(sh::fixed_formation_line, "fixed_line", 2, 3);
    put_u32(::us::screens::s32::ram::line_arrow_pictures + 12, 0x80700003);
    put_u16(::us::screens::s32::ram::line_marker_x + 4, 333);
    put_u8(shown, 8);
    put_u8(slot_cursor, 9);
    put_u8(mirror, 0);
    flags = 0x8000;
    open(2, 4);
    EXPECT_EQ(step(s32::fn::line_arrow_step),
              (std::vector<std::string>{call("fixed_line", {8, 9}), call("word30", {sp, 0x80700003}), updated}));
    EXPECT_EQ(step(s32::fn::line_marker_step),
              (std::vector<std::string>{call("fixed_line", {8, 9}), call("show", {sp}), call("at", {sp, 333, 157}), updated}));
}

// A label's image is 11 plus the parameter, while its palette follows no such rule. Parameter 3
// leaves the sprite untouched.
TEST_F(FormationPitch, LineLabelsAndLineThreePictures) {
    const std::pair<uint16_t, std::vector<std::string>> labels[] = {
        {0, {call("image", {sp, 11}), call("palette", {sp, 34, 117})}},
        {1, {call("image", {sp, 12}), call("palette", {sp, 34, 119})}},
        {2, {call("image", {sp, 13}), call("palette", {sp, 34, 115})}},
        {3, {}},
    };
    for (const auto& [p, calls] : labels) {
        SCOPED_TRACE(p);
        param(p);
        EXPECT_EQ(callback(s32::fn::set_line_label), calls);
    }
    // Sizes 1 to 5 have pictures of their own; 0 and 6 fall outside that range and share the one
    // at 0x803EC7B8.
    const uint32_t pictures[] = {0x803EC7B8, 0x803EC128, 0x803EC194, 0x803EC1F4, 0x803EC248, 0x803EC290, 0x803EC7B8};
    for (uint32_t n = 0; n <= 6; n++) {
        SCOPED_TRACE(n);
        sizes[2] = n;
        EXPECT_EQ(callback(s32::fn::func_802A54FC_ovl_3EB550), std::vector<std::string>{call("word30", {sp, int32_t(pictures[n])})});
    }
    // The second routine has its own choice of picture: size 5 gives 0x803EC740 here and
    // 0x803EC290 in the first.
    sizes[2] = 5;
    EXPECT_EQ(callback(s32::fn::func_802A5684_ovl_3EB550), std::vector<std::string>{call("word30", {sp, int32_t(0x803EC740)})});
}

// The open item decides which palette routine is called: item 3 goes by line and item 5 by cursor.
// Item 6 gives the update alone, and item 2 in state 1 places the sprite without touching its
// palette.
TEST_F(FormationPitch, SlotPlayersTakeTheLineSizesAndTheMarkerPaletteOfTheOpenItem) {
    log_.add_with_args(sh::place_sprite_at_formation_slot, "place", 2);
    // The fifth argument lies on the stack at r29 + 16, past the space reserved for the four
    // register arguments, so the hook writes the line itself. It leaves out the first argument,
    // r4.
    log_.add_with_args(sh::set_lineup_marker_palette_by_cursor, "", 0, 0, [this](recomp_context* c) {
        log_.note(call("by_cursor", {int32_t(c->r5), int32_t(c->r6), int32_t(c->r7), int32_t(u32(uint32_t(c->r29) + 16))}));
    });
    // The values are side, slot, marked slot and moved line, then the three line sizes; the last
    // four come from the stack.
    log_.add_with_args(sh::set_lineup_marker_palette_by_line, "", 0, 0, [this](recomp_context* c) {
        const uint32_t stack = uint32_t(c->r29) + 16;
        log_.note(call("by_line", {int32_t(c->r5), int32_t(c->r6), int32_t(c->r7), int32_t(u32(stack)), int32_t(u32(stack + 4)),
                                   int32_t(u32(stack + 8)), int32_t(u32(stack + 12))}));
    });
    put_u8(side_byte, 1);
    // Side 1's record begins 4584 bytes after side 0's, and 0xE48 is the offset within a record.
    put_u8(us::ram::team_records.addr + 4584 + 0xE48, 6); // side 1's marked slot
    put_u8(slot_cursor, 5);
    put_u8(line_cursor, 1);
    put_u8(::us::screens::s32::ram::moved_line_codes + 1, 2);
    put_u16(motion + 0x18, 40);
    param(5);
    sizes[0] = 3, sizes[1] = 5, sizes[2] = 2;
    flags = 0x10000;
    open(3, 2);
    const std::string place = call("place", {sp, 5});
    EXPECT_EQ(strip(step(s32::fn::slot_player_step)),
              (std::vector<std::string>{place, call("by_line", {1, 5, 6, 2, 3, 5, 2}), updated}));
    EXPECT_EQ(u8(::us::screens::s32::ram::line_sizes.addr), 3);
    EXPECT_EQ(u8(0x802AC4EE), 2);
    EXPECT_EQ(u16(sprite + 6), 320); // the cursor slot
    flags = 0;
    sizes[0] = 1; // the sizes are taken only in the frame the formation is loaded
    EXPECT_EQ(strip(step(s32::fn::slot_player_step)),
              (std::vector<std::string>{place, call("by_line", {1, 5, 6, 2, 3, 5, 2}), updated}));
    open(5, 4);
    EXPECT_EQ(strip(step(s32::fn::slot_player_step)), (std::vector<std::string>{place, call("by_cursor", {1, 5, 6, 5}), updated}));
    open(6, 4);
    EXPECT_EQ(step(s32::fn::slot_player_step), (std::vector<std::string>{updated}));
    open(2, 1);
    EXPECT_EQ(step(s32::fn::slot_player_step), (std::vector<std::string>{place, updated}));
}

// The top bit of a slot's role byte marks it: 0x81 selects entry 0 of the icon tables and 0x01
// entry 1. The icon gains 16 alpha per step up to 255, so 239 reaches it exactly and 240 is held
// there instead of wrapping to 0.
TEST_F(FormationPitch, MarkIconsAndTheMarkedSlotSprite) {
    put_u8(::us::screens::s32::ram::mark_icon_images, 0x70);
    put_u8(0x802ADDD9, 0x71);
    put_u8(::us::screens::s32::ram::mark_icon_palettes, 40);
    put_u8(0x802ADDDD, 41);
    put_u8(::us::screens::s32::ram::slot_role.addr + 3, 0x81); // slot 3 marked
    put_u8(::us::screens::s32::ram::slot_role.addr + 4, 0x01);
    // Cursor 11 matches neither slot, so the mark sprite takes the order 66 from its motion in
    // each case.
    put_u8(slot_cursor, 11);
    put_u16(motion + 0x18, 66);
    struct Case {
        uint16_t p;
        uint8_t alpha_before, alpha_after;
        int32_t image, palette;
        const char* shown;
    };
    const Case cases[] = {{3, 0, 16, 0x70, 40, "show"}, {4, 224, 240, 0x71, 41, "hide"}, {4, 239, 255, 0x71, 41, "hide"},
                          {3, 240, 255, 0x70, 40, "show"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        param(c.p);
        put_u8(sprite + 0x11, c.alpha_before);
        EXPECT_EQ(step(s32::fn::slot_mark_icon_step),
                  (std::vector<std::string>{call("image", {sp, c.image}), call("palette", {sp, 32, c.palette}), updated}));
        EXPECT_EQ(u8(sprite + 0x11), c.alpha_after);
        put_u16(sprite + 6, 0);
        EXPECT_EQ(step(s32::fn::slot_mark_sprite_step), (std::vector<std::string>{call(c.shown, {sp}), updated}));
        EXPECT_EQ(u16(sprite + 6), 66);
    }
}

// The object is reached through the pointer stored in team_object_word. The sprite's halfwords are
// passed on as signed values, so -20 must not arrive as 65516. The grow step works on the object,
// but its closing update is for the sprite.
TEST_F(FormationPitch, TeamObjectGrowsAtItsSprite) {
    log_.add_with_args(us::engine::fn::set_object_screen_position, "object_at", 3);
    log_.add_with_args(us::engine::fn::set_object_flag_4000, "flag_4000", 1);
    log_.add_with_args(sh::raise_level_94, "alpha", 1);
    log_.add_with_args(sh::grow_object_scale_xy, "grow", 1);
    put_u32(::us::screens::s32::ram::team_object_word.addr, 0x80390000);
    put_u16(sprite + 0x20, uint16_t(-20));
    put_u16(sprite + 0x24, 130);
    EXPECT_EQ(callback(s32::fn::place_team_object_at_sprite), std::vector<std::string>{call("object_at", {int32_t(0x80390000), -20, 130})});
    EXPECT_EQ(step(s32::fn::team_object_grow_step),
              (std::vector<std::string>{call("flag_4000", {int32_t(0x80390000)}), call("alpha", {int32_t(0x80390000)}),
                                        call("grow", {int32_t(0x80390000)}), updated}));
}

} // namespace
