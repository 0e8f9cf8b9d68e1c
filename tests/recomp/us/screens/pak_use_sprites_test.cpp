// The pak-use screen's sprites as tables: the side badge by control and the lookup's row (a miss
// gives the record count), the kit from the team list's tables below team 106 or from the side's
// bytes, option labels, tints and frames by the side's choice, cursors moved only on a change and
// hidden while confirmed or checked, the message elements and box by the check's state, and the
// placements.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace s44 = us::screens::s44;

// The screen's state as the tests seed it, with one slot per side in each pair. The choice,
// previous choice, confirmed and busy fields are bytes, so side 1 is at +1; the control flag and
// team index are halfwords, so side 1 is at +2 (flags at rec + 6 and rec + 8, teams at rec + 0x0A
// and rec + 0x0C). pak_side is a single byte that names the side under check. A test that uses the
// wrong stride writes into the other side's field.
constexpr uint32_t rec = 0x802B52D0;
constexpr uint32_t choice = rec, prev_choice = rec + 2, control_flag = rec + 6, team_index = rec + 0x0A,
                   confirmed = rec + 0x10, pak_busy = rec + 0x16, pak_side = rec + 0x18;
constexpr uint32_t dialog_state = us::frontend::ram::menu_level_1.addr;

// Replaces the sprite calls with logged stubs, so a test compares the ordered list of calls a
// routine makes and then reads the sprite's fields from memory. The tests use script() for
// routines that end without an update and step() for those whose last call is "update" or "still";
// row() sets the parameter, which is a side in some tests and an option in others.
class PakUseSprites : public us_test::GroupTSpriteTest {
protected:
    PakUseSprites() {
        put_u8(rec + 0x0E, 0);
        put_u8(rec + 0x0F, 1);
        // The number is how many arguments go into the logged text, counting the sprite or motion
        // address that comes first. Raising it would change each expected string that uses this
        // name.
        log_.add_with_args(fn::set_sprite_palette, "palette", 3);
        log_.add_with_args(fn::set_sprite_by_id, "image", 2);
        log_.add_with_args(us::engine::fn::set_sprite_image, "picture", 3);
        log_.add_with_args(us::engine::fn::set_sprite_rgb, "rgb", 4);
        log_.add_with_args(fn::start_sprite_script, "script", 2);
        log_.add_with_args(fn::start_sprite_motion_script, "motion", 3);
        log_.add_with_args(us::frontend::s17::fn::set_motion_start, "start", 3);
        log_.add_with_args(us::frontend::shared::fn::start_menu_lock_animation, "pending", 1);
        log_.add_with_args(us::frontend::shared::fn::step_sprite_alpha_fade, "fade", 1);
        log_.add_with_args(us::engine::fn::show_sprite, "show", 1);
        log_.add_with_args(us::engine::fn::hide_sprite, "hide", 1);
        log_.add_with_args(us::scene3d::fn::init_elements_from_table, "elements", 3);
        // The two update routines are logged by name alone, without arguments, so the expected
        // lists hold them as plain "update" and "still".
        log_.add(fn::update_sprite, "update");
        log_.add(us::frontend::fn::update_sprite_no_motion, "still");
    }
    // The expected text of a motion start. The address is cast to a signed number because the log
    // prints arguments that way, so an address from 0x80000000 up appears as a negative number.
    std::string start(int x, int y) { return "start(" + std::to_string(int32_t(motion)) + "," + std::to_string(x) + "," + std::to_string(y) + ")"; }
    const std::string cursor_script = s("motion", {int32_t(us::frontend::shared::ram::choice_cursor_script), 0});
};

TEST_F(PakUseSprites, BadgeByControlAndLookup) {
    support::RoutineStub find(fn::find_1240_record_by_id);
    // Stands in for the record search: 40 is found at row 2, and any other id returns 6, the
    // count, as a miss does. Team 0x128 is 256 + 40, so it gives row 2 as well.
    find.does([](uint8_t*, recomp_context* c) { c->r2 = (c->r4 & 0xFF) == 40 ? 2 : 6; });
    put_u32(0x800797FC, 0x80200000);
    for (uint32_t r = 0; r < 9; r++) {
        // Each badge row is two halfwords, side 0 then side 1, filled with 10 * row + side so that
        // an entry number tells which cell was read. Nine rows are needed because the computer's
        // is row 8.
        put_u16(::us::screens::s44::ram::pak_use_badges + 4 * r, static_cast<uint16_t>(10 * r));
        put_u16(::us::screens::s44::ram::pak_use_badges + 4 * r + 2, static_cast<uint16_t>(10 * r + 1));
    }
    struct Case {
        int16_t side;
        uint16_t flag, team;
        int32_t palette;
        uint32_t entry;
    };
    const Case cases[] = {
        {0, 1, 40, 0x54, 80}, {1, 1, 40, 0x54, 81}, // computer: row 8
        {0, 0, 40, 0x55, 20}, {1, 0, 0x128, 0x55, 21}, // the low byte of the index is looked up
        {1, 0, 99, 0x55, 61},                            // a miss gives the count (6 here)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " flag " << c.flag << " team " << c.team);
        row(c.side);
        put_u16(control_flag + 2 * c.side, c.flag);
        put_u16(team_index + 2 * c.side, c.team);
        EXPECT_EQ(script(s44::fn::init_pak_use_side_badge), std::vector<std::string>{s("palette", {9, c.palette})});
        // The sprite gets a pointer into the array whose base was stored at 0x800797FC, with 12
        // bytes an entry. For side 1 with team 99, row 6 gives entry 61, which is 0x80200000 +
        // 732.
        EXPECT_EQ(u32(sprite + 0x14), 0x80200000 + 12 * c.entry);
    }
}

TEST_F(PakUseSprites, KitFromTheTablesOrTheSidesBytes) {
    // For a team in the list the path has two steps: the team gives an emblem index, here 105 to
    // 7, and that index picks the picture from table 1 (33) and the palette from table 3 (44).
    put_u8(::us::frontend::ram::team_emblem_indices + 105, 7);
    put_u8(::us::frontend::shared::ram::emblem_table_1 + 7, 33);
    put_u8(::us::frontend::shared::ram::emblem_table_3 + 7, 44);
    for (uint32_t i = 0; i < 8; i++) {
        // Eight bytes shared by both sides: two picture pairs, then two palette pairs. Side s
        // reads its picture at 2 * s and its palette at 4 + 2 * s, so side 1 gets 52, 53 and 56,
        // 57.
        put_u8(0x80130B5B + i, static_cast<uint8_t>(50 + i));
    }
    struct Case {
        int16_t side;
        uint8_t team;
        std::vector<std::string> calls;
    };
    // 105 and 106 stand on either side of the limit: the first still goes through the tables, the
    // second already reads the bytes.
    const Case cases[] = {
        {1, 105, {s("picture", {145, 33}), s("palette", {1, 44})}},
        {0, 106, {s("picture", {50, 51}), s("palette", {54, 55})}},
        {1, 200, {s("picture", {52, 53}), s("palette", {56, 57})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.team));
        row(c.side);
        put_u8(us::ram::team_records.addr + us::team_record::size * static_cast<uint32_t>(c.side), c.team);
        EXPECT_EQ(script(s44::fn::init_pak_use_team_kit), c.calls);
    }
}

TEST_F(PakUseSprites, TeamModelsShowTheSidesTeamAtTheSprite) {
    constexpr uint32_t object = 0x80390000;
    support::CallLog objects;
    objects.add_with_args(us::frontend::shared::fn::create_record_screen_object, "create", 4, object);
    objects.add_with_args(us::frontend::shared::fn::rebind_record_screen_object, "rebind", 4);
    objects.add_with_args(fn::add_object_entry_800a789c, "register", 1);
    put_u8(us::ram::team_records.addr, 21);
    put_u8(us::ram::team_records.addr + us::team_record::size, 22);
    // Starts with all eight low bits set, so the later 0x7F shows that bit 0x80 alone is cleared
    // and the other bits are kept.
    put_u32(object + 0x28, 0xFF);
    row(1);
    const std::string sp = std::to_string(int32_t(sprite));
    EXPECT_EQ(run<int32_t>(s44::fn::init_pak_use_team_model_1, sprite, motion), 0);
    EXPECT_EQ(objects.take(), (std::vector<std::string>{"create(" + sp + ",1,22,265)", "register(" + std::to_string(int32_t(object)) + ")"}));
    EXPECT_EQ(u16(object + 0x94), 255);
    EXPECT_EQ(u32(object + 0x28), 0x7Fu);
    EXPECT_EQ(step(s44::fn::step_pak_use_team_model_0), std::vector<std::string>{"update"});
    // The routine's suffix picks the team byte, not the parameter: row(1) still holds here, yet
    // model 0 shows side 0's team 21, as model 1 showed 22. A step rebinds the object and neither
    // creates nor registers one.
    EXPECT_EQ(objects.take(), std::vector<std::string>{"rebind(" + sp + ",1,21,26)"});
}

TEST_F(PakUseSprites, OptionSpritesFollowTheSidesChoice) {
    // Four images, two options for side 0 and then two for side 1, so the index is 2 * side +
    // option. Side 1 with option 1 gives index 3, image 73.
    put_u16(0x802B4FD0, 70);
    put_u16(0x802B4FD2, 71);
    put_u16(0x802B4FD4, 72);
    put_u16(0x802B4FD6, 73);
    const std::string chosen = s("script", {int32_t(::us::screens::s44::ram::pak_use_label_chosen_script)}), other = s("script", {int32_t(::us::screens::s44::ram::pak_use_label_other_script)});
    struct Case {
        bool side1;
        int16_t option;
        uint8_t choice0, choice1;
        int32_t image;
        bool is_chosen;
    };
    // The sides hold opposite choices, 0 and 1, so a routine that read the other side's byte would
    // fail in each of these cases. Label, tint and frame must agree on which option is the chosen
    // one.
    const Case cases[] = {
        {false, 0, 0, 1, 70, true}, {false, 1, 0, 1, 71, false}, {true, 1, 0, 1, 73, true}, {true, 0, 0, 1, 72, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side1 << " option " << c.option);
        row(c.option);
        put_u8(choice, c.choice0);
        put_u8(choice + 1, c.choice1);
        const auto& label = c.side1 ? s44::fn::step_pak_use_option_label_1 : s44::fn::step_pak_use_option_label_0;
        const auto& tint = c.side1 ? s44::fn::tint_pak_use_option_label_1 : s44::fn::tint_pak_use_option_label_0;
        const auto& frame = c.side1 ? s44::fn::step_pak_use_option_frame_1 : s44::fn::step_pak_use_option_frame_0;
        EXPECT_EQ(step(label), (std::vector<std::string>{s("image", {c.image}), c.is_chosen ? chosen : other, "still"}));
        EXPECT_EQ(script(tint), (std::vector<std::string>{s("image", {c.image}), s("rgb", {255, 255, c.is_chosen ? 0 : 255})}));
        EXPECT_EQ(step(frame), (std::vector<std::string>{s("palette", {32, c.is_chosen ? 0xA5 : 0xA4}), s("fade", {}), "still"}));
    }
    struct Frame {
        const us::routine_id& id;
        int16_t param;
        uint32_t word;
        std::vector<std::string> calls;
    };
    // Parameter 2 places nothing, so its expected list is empty, but the word at +0x30 must be set
    // all the same.
    const Frame frames[] = {
        {s44::fn::init_pak_use_option_frame_a, 1, ::us::screens::s44::ram::pak_use_frame_word_a, {start(0, 36)}},
        {s44::fn::init_pak_use_option_frame_b, 0, ::us::screens::s44::ram::pak_use_frame_word_b, {start(0, 0)}},
        {s44::fn::init_pak_use_option_frame_b, 2, ::us::screens::s44::ram::pak_use_frame_word_b, {}},
    };
    for (const Frame& f : frames) {
        row(f.param);
        EXPECT_EQ(script(f.id), f.calls) << f.param;
        EXPECT_EQ(u32(sprite + 0x30), f.word);
    }
}

TEST_F(PakUseSprites, CursorsMoveOnAChangeAndHideWhileConfirmedOrChecked) {
    put_u8(choice, 1);
    put_u8(choice + 1, 0);
    // The start height follows the choice: 36 for choice 1 and 0 for choice 0. The two sides
    // differ here, which shows that each cursor reads its own byte.
    EXPECT_EQ(script(s44::fn::init_pak_use_cursor_0), (std::vector<std::string>{start(0, 36), cursor_script}));
    EXPECT_EQ(u32(sprite + 0x30), 0x802B1F50u);
    EXPECT_EQ(script(s44::fn::init_pak_use_cursor_1), (std::vector<std::string>{start(0, 0), cursor_script}));
    EXPECT_EQ(u32(sprite + 0x30), 0x802B1F74u);
    struct Case {
        bool side1;
        uint8_t choice, prev, confirmed, state, checked_side;
        bool moves;
        uint8_t visible;
    };
    // A move needs choice and previous choice to differ. The cursor is hidden if its side has
    // confirmed, or if the check's state is not 0 and the checked side is its own. State 53 with
    // checked side 0 hides cursor 0, the same state with checked side 1 leaves it shown, and state
    // 0 hides nothing even when the checked side matches.
    const Case cases[] = {
        {false, 1, 1, 0, 0, 0, false, 1}, {false, 1, 0, 0, 0, 0, true, 1}, {true, 0, 1, 0, 0, 0, true, 1},
        {false, 0, 0, 1, 0, 0, false, 0}, {false, 0, 0, 0, 53, 0, false, 0}, {false, 0, 0, 0, 53, 1, false, 1},
        {true, 1, 1, 0, 1, 1, false, 0},  {true, 1, 1, 0, 0, 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side1 << " choice " << int(c.choice) << " prev " << int(c.prev)
                                        << " confirmed " << int(c.confirmed) << " state " << int(c.state));
        const uint32_t x = c.side1 ? 1 : 0;
        put_u8(choice + x, c.choice);
        put_u8(prev_choice + x, c.prev);
        put_u8(confirmed + x, c.confirmed);
        put_u8(dialog_state, c.state);
        put_u8(pak_side, c.checked_side);
        // 7 is neither result, so reading 0 or 1 afterwards proves that the step wrote the flag in
        // this case.
        put_u8(sprite + 4, 7);
        std::vector<std::string> expected;
        if (c.moves) {
            expected = {start(0, c.choice == 1 ? 36 : 0), cursor_script};
        }
        expected.push_back(s("pending", {}));
        expected.push_back("update");
        EXPECT_EQ(step(c.side1 ? s44::fn::step_pak_use_cursor_1 : s44::fn::step_pak_use_cursor_0), expected);
        EXPECT_EQ(u8(sprite + 4), c.visible);
    }
}

TEST_F(PakUseSprites, MessagesByTheChecksState) {
    constexpr uint32_t owner = 0x80381000, block = 0x80382000;
    put_u32(motion + 0x04, owner);
    // The message routine finds its element block by two pointers, from motion + 4 to the owner
    // and from the owner's +0x5C to the block.
    put_u32(owner + 0x5C, block);
    struct Case {
        uint8_t busy, state;
        int table; // index in the side's four tables
        bool box;
    };
    // States 1, 3 and 2 pick tables 0, 1 and 2, in that order, and show the box. Any other state
    // listed here falls back to table 3 with the box hidden, and so does a side that is not busy,
    // even in state 1.
    const Case cases[] = {{1, 1, 0, true}, {1, 3, 1, true}, {1, 2, 2, true}, {1, 0, 3, false},
                          {1, 53, 3, false}, {1, 50, 3, false}, {0, 1, 3, false}};
    const uint32_t tables[2][4] = {{0x802B258C, 0x802B2598, 0x802B25A4, 0x802B25B0},
                                   {0x802B25F8, 0x802B2604, ::us::screens::s38::ram::team_draw_weights.addr, 0x802B261C}};
    for (uint32_t side = 0; side < 2; side++) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "side " << side << " busy " << int(c.busy) << " state " << int(c.state));
            put_u8(pak_busy + side, c.busy);
            // The other side stays busy throughout, so the case with busy 0 passes only if the
            // routine reads its own side's byte.
            put_u8(pak_busy + (1 - side), 1);
            put_u8(dialog_state, c.state);
            const auto& message = side == 0 ? s44::fn::step_pak_use_message_0 : s44::fn::step_pak_use_message_1;
            const auto& box = side == 0 ? s44::fn::step_pak_use_message_box_0 : s44::fn::step_pak_use_message_box_1;
            EXPECT_EQ(step(message), (std::vector<std::string>{"elements(" + std::to_string(int32_t(block)) + "," +
                                                                   std::to_string(int32_t(tables[side][c.table])) + ",1)",
                                                               "update"}));
            EXPECT_EQ(step(box), (std::vector<std::string>{s(c.box ? "show" : "hide", {}), "update"}));
        }
    }
}

TEST_F(PakUseSprites, Placements) {
    // The values for parameter 1: the x tables are read at +4, the row heights at +2. 180, 90 and
    // 95 return as x, and 64 returns as y for both row a and row b, which share that table.
    put_u16(::us::screens::s44::ram::pak_use_plate_x + 4, 180);
    put_u16(::us::screens::s44::ram::pak_use_row_y + 2, 64);
    put_u16(::us::screens::s44::ram::pak_use_column_c_x + 4, 90);
    put_u16(::us::screens::s44::ram::pak_use_row_c_x + 4, 95);
    row(1);
    struct Case {
        const us::routine_id& id;
        int x, y;
    };
    const Case cases[] = {
        {s44::fn::place_pak_use_side_plate, 180, 103}, {s44::fn::place_pak_use_origin, 0, 0},
        {s44::fn::place_pak_use_row_a, 0, 64},         {s44::fn::place_pak_use_column_b, 139, 0},
        {s44::fn::place_pak_use_row_b, 139, 64},       {s44::fn::place_pak_use_column_c, 90, 0},
        {s44::fn::place_pak_use_row_c, 95, 109},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(script(c.id), std::vector<std::string>{start(c.x, c.y)}) << c.id.name;
    }
}

} // namespace
