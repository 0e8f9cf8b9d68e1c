// The sprite routines of the player register's password entry and player pick screens: where
// the two password cursors stand for a position and a grid cell, the buttons' light, the pick
// grid's cells and cursor, and a cell's player with his icon, palette and name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/game_state.hpp"
#include "us_common/sections.hpp"

namespace {

namespace s29 = us::screens::s29;
namespace s48 = us::screens::s48;
namespace fn = us_test::fn;
using support::RoutineStub;

// Addresses in emulated RAM, spaced so the blocks cannot overlap: 0x200 bytes are left for the
// task and 0x100 for the sprite before the motion block begins.
constexpr uint32_t task = 0x80380000, sprite = 0x80380200, motion = 0x80380300;

// Each test writes a routine's inputs into emulated memory, runs the routine, then checks the
// bytes it left and the arguments the stubs recorded. Position, colour and next-step calls are
// stubbed for every test here; stubs that a single test needs are local to it.
class RegisterSprites : public us_test::GameTest {
protected:
    RegisterSprites() {
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(s48::section));
        us::install_routines(us::section_routines(s29::section));
        // The routines find the motion block through this pointer at sprite +0x38. Without it the
        // index written by index() would not reach a routine that is handed the sprite alone.
        put_u32(sprite + 0x38, motion);
        // After the sections: installing them puts their routines back over earlier stubs.
        position_ = std::make_unique<RoutineStub>(fn::set_fe_sprite_position);
        rgb_ = std::make_unique<RoutineStub>(fn::set_sprite_rgb);
        next_ = std::make_unique<RoutineStub>(fn::set_next_step);
    }
    // The sprite's index is a halfword at motion +0x20. It tells apart sprites that share one
    // routine, such as the two cursors or the button frames.
    void index(uint16_t i) { put_u16(motion + 0x20, i); }
    // Gives x and y of the latest placement, cut to 16 bits and sign-extended so that a negative
    // coordinate compares correctly. With no call recorded it fails the expectation and returns
    // {0, 0}, because back() on an empty list is undefined.
    std::pair<int, int> placed() {
        EXPECT_GT(position_->call_count(), 0u);
        if (position_->call_count() == 0)
            return {};
        const auto& c = position_->calls().back();
        return {static_cast<int16_t>(c.arg(1)), static_cast<int16_t>(c.arg(2))};
    }
    std::unique_ptr<RoutineStub> position_, rgb_, next_;
};

TEST_F(RegisterSprites, PasswordCursorsStandUnderThePositionAndOnTheCell) {
    // The start step sets the colour pulses up and picks the position cursor for index 0, the
    // grid cursor for the others.
    for (const auto& [i, step] : std::vector<std::pair<uint16_t, uint32_t>>{{0, ::us::screens::s29::fn::place_password_pos_cursor.addr.vram}, {1, ::us::screens::s29::fn::place_password_grid_cursor.addr.vram}}) {
        index(i);
        run(s29::fn::start_password_cursor, task, sprite);
        EXPECT_EQ(next_->calls().back().arg(0), step);
    }
    // Read after both start runs, these are single bytes inside three consecutive task words: byte
    // 1 of +0x24, byte 2 of +0x28 and byte 3 of +0x2C.
    EXPECT_EQ(u8(task + 0x24 + 1), 1u);
    EXPECT_EQ(u8(task + 0x28 + 2), 254u);
    EXPECT_EQ(u8(task + 0x2C + 3), 16u);
    // Twelve pixels a glyph, six more after each group of five, thirteen lines apart.
    for (const auto& [pos, x, y] : std::vector<std::tuple<uint8_t, int, int>>{
             {0, 31, 52}, {4, 79, 52}, {5, 97, 52}, {19, 277, 52}, {20, 31, 65}, {88, 133, 104}}) {
        put_u8(s29::ram::password_pos.addr, pos);
        run(s29::fn::place_password_pos_cursor, task, sprite);
        EXPECT_EQ(placed(), std::make_pair(x, y)) << int(pos);
    }
    // The count runs from the fixture's construction, so it also shows that the two start runs
    // above set no colour themselves.
    EXPECT_EQ(rgb_->call_count(), 6u) << "the colour pulses every frame";
    // Focus 0 means the grid itself has the focus, the state in which its cursor is shown and
    // placed.
    put_u8(s29::ram::password_focus.addr, 0);
    // The grid has fourteen cells a row, 13 apart both ways. Cell 69 is row 4, column 13: x = 33 +
    // 13 * 13 = 202 and y = 131 + 4 * 13 = 183.
    for (const auto& [cell, x, y] : std::vector<std::tuple<uint8_t, int, int>>{{0, 33, 131}, {13, 202, 131}, {14, 33, 144}, {69, 202, 183}}) {
        put_u8(s29::ram::password_grid_cell.addr, cell);
        // Cleared before each run, so the 1 checked below has to come from this run and not from
        // the cell before.
        put_u8(sprite + 4, 0);
        run(s29::fn::place_password_grid_cursor, task, sprite);
        EXPECT_EQ(placed(), std::make_pair(x, y)) << int(cell);
        EXPECT_EQ(u8(sprite + 4), 1);
    }
    // On the buttons the grid cursor hides and stays put.
    const size_t placings = position_->call_count();
    // The sprite's visible byte is still 1 from the last cell, so the 0 expected below proves that
    // the routine writes it.
    put_u8(s29::ram::password_focus.addr, 1);
    run(s29::fn::place_password_grid_cursor, task, sprite);
    EXPECT_EQ(u8(sprite + 4), 0);
    EXPECT_EQ(position_->call_count(), placings);
}

TEST_F(RegisterSprites, ButtonsLightWhileFocusedAndBlinking) {
    RoutineStub palette{fn::set_sprite_palette};
    // One row is a routine, its sprite index, the two state bytes and the palette code expected.
    // The lower code is the lit look: 92 against 93 for a button, 12 against 14 for a frame.
    // Accept lights at focus 1 and back at focus 2, and both need the blink byte set. Frame index
    // 1 goes with focus 2, while indexes 0 and 2 go with focus 1.
    struct Case {
        const us::routine_id* routine;
        uint16_t index;
        uint8_t focus, blink;
        uint32_t code;
    } cases[] = {
        {&s29::fn::light_accept_button, 0, 1, 1, 92}, {&s29::fn::light_accept_button, 0, 1, 0, 93},
        {&s29::fn::light_accept_button, 0, 2, 1, 93}, {&s29::fn::light_back_button, 0, 2, 1, 92},
        {&s29::fn::light_back_button, 0, 0, 1, 93},   {&s29::fn::light_button_frame, 1, 2, 1, 12},
        {&s29::fn::light_button_frame, 1, 1, 1, 14},  {&s29::fn::light_button_frame, 0, 1, 1, 12},
        {&s29::fn::light_button_frame, 2, 1, 1, 12},  {&s29::fn::light_button_frame, 0, 1, 0, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.routine->name << " index " << c.index << " focus " << int(c.focus));
        index(c.index);
        put_u8(s29::ram::password_focus.addr, c.focus);
        put_u8(s48::ram::editor_blink.addr, c.blink);
        // The task argument is 0, so the outcome may rest on the sprite, its index and the two
        // bytes set above, but not on the task block.
        run(*c.routine, 0u, sprite);
        EXPECT_EQ(palette.calls().back().arg(0), sprite);
        EXPECT_EQ(palette.calls().back().arg(1), 128u);
        EXPECT_EQ(palette.calls().back().arg(2), c.code);
    }
    // The buttons and frames have two places; a third index is bad data.
    support::FatalThrowScope fatal;
    // The same index 2 is accepted by light_button_frame in the table above; the bound belongs to
    // the placing routine.
    index(2);
    EXPECT_FATAL(run(s29::fn::place_password_button, sprite), 1, "place_password_button");
}

TEST_F(RegisterSprites, PickCellsAndCursorByColumnAndRow) {
    // Every coordinate is different, so a swapped axis or a wrong row shows up. Seven row heights
    // are filled in, yet the cursor picks among the first six, since a column holds six cells.
    const int16_t xs[4] = {20, 90, 160, 230}, ys[7] = {40, 62, 84, 106, 128, 150, 172};
    for (uint32_t i = 0; i < 4; i++)
        put_u16(s29::ram::pick_cell_x.addr + 2 * i, static_cast<uint16_t>(xs[i]));
    for (uint32_t i = 0; i < 7; i++)
        put_u16(s29::ram::pick_cell_y.addr + 2 * i, static_cast<uint16_t>(ys[i]));
    RoutineStub update{fn::update_sprite_no_motion};
    // Cells run down a column before moving right, and the list takes both sides of the column
    // breaks at 5/6 and 17/18. Cell 21 is column 3, row 3, so it stands at (230, 106).
    for (uint8_t cell : {0, 5, 6, 17, 18, 21}) {
        put_u8(s29::ram::pick_player_cursor.addr, cell);
        run(s29::fn::place_pick_cursor, task, sprite);
        // The cursor routine also copies the cell into the motion block's index, so the sprite
        // carries the cell it stands on.
        EXPECT_EQ(u16(motion + 0x20), cell);
        EXPECT_EQ(placed(), std::make_pair(int(xs[cell / 6]), int(ys[cell % 6]))) << int(cell);
    }
    EXPECT_EQ(update.call_count(), 6u);
    // The team sprite keeps the team shown.
    RoutineStub by_id{fn::set_sprite_by_id};
    put_u8(s29::ram::pick_team.addr, 57);
    // The chosen team is a byte, while the copy kept as shown is read back as a halfword; the
    // routine has to widen it.
    run(s29::fn::show_pick_team, task, sprite);
    EXPECT_EQ(u16(s29::ram::pick_team_shown.addr), 57);
    EXPECT_EQ(by_id.calls().back().arg(1), 8u);
}

TEST_F(RegisterSprites, APickCellShowsItsPlayersIconAndNameOrTheRefusedLook) {
    constexpr uint32_t record = 0x80310000;
    // Stands in for the player lookup by returning the address of a record the test fills itself,
    // so the routine reads its fields from there.
    RoutineStub data{fn::get_player_data, [](uint8_t*, recomp_context* c) { recomp::write_result(c, record); }};
    RoutineStub icon{s48::fn::set_sprite_code_icon};
    RoutineStub palette{fn::point_sprite_palette};
    RoutineStub name{us::scene3d::fn::init_squad_name_element};
    put_u8(s29::ram::pick_team.addr, 12);
    // The sprite's own position, from which the name's is derived: x 100 + 3 = 103, with y
    // unchanged at 60.
    put_u16(sprite + 0x20, 100);
    put_u16(sprite + 0x24, 60);
    // The byte at record +0x34 decides the look. For 12 and 109 the icon follows the byte at +0x33
    // with palette 0xD0; for 106 and 108 it is the fixed icon 14 with palette 0xF0, whatever the
    // role.
    for (const auto& [team_id, role, want_icon, want_palette] :
         std::vector<std::tuple<uint8_t, uint8_t, uint32_t, uint32_t>>{{12, 4, 4, 0xD0}, {106, 4, 14, 0xF0}, {108, 2, 14, 0xF0}, {109, 2, 2, 0xD0}}) {
        SCOPED_TRACE(int(team_id));
        put_u8(record + 0x34, team_id);
        put_u8(record + 0x33, role);
        index(7);
        run(s29::fn::show_pick_player, task, sprite);
        EXPECT_EQ(data.calls().back().arg(0), 12u);
        EXPECT_EQ(data.calls().back().arg(1), 7u);
        EXPECT_EQ(icon.calls().back().arg(1), want_icon);
        EXPECT_EQ(palette.calls().back().arg(1), 32u);
        EXPECT_EQ(palette.calls().back().arg(2), want_palette);
        const auto& n = name.calls().back();
        // Name elements are 40 bytes apart and chosen by the cell's index, so cell 7 uses the one
        // 280 bytes past the first.
        EXPECT_EQ(n.arg(0), us::game_state_addr + 0x29CC4 + 40 * 7);
        EXPECT_EQ(n.arg(1), 12u);
        EXPECT_EQ(n.arg(2), 7u);
        EXPECT_EQ(static_cast<int32_t>(n.arg(3)), 103);
        EXPECT_EQ(static_cast<int32_t>(n.arg(4)), 60);
        EXPECT_EQ(n.arg(5) & 0xFF, 9u);
    }
}

} // namespace
