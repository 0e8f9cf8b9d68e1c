// The competition set-up screen as a boot reaches it (scene group T loaded from the ROM): the
// header bytes after each frame by match mode, size and option, both rows wrapping with sound
// 258, the cursor moving only to an enabled row, either of the first two controllers working it,
// confirm and back; and its sprites as a table of row, cursor, previous cursor and match mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/competition.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s44 = us::screens::s44;

constexpr uint32_t header = ram::competition_block;
// press() supplies only the first controller's buttons, so a test writes the second one's here.
// The halfword keeps its value over later presses until the test puts 0 back.
constexpr uint32_t second_pad = 0x801480B0;

// The handler table and menu rows go into the overlay's section before load_group, which brings
// them into memory with the group. A test that wants other rows after that has to change the copy
// in memory with put_u8.
class CompSetupScreen : public us_test::ScreenHarness {
protected:
    CompSetupScreen() {
        // The list fills the table slot by slot, so its order ties each button to its handler; the
        // last slot is for a frame with no press. Swapping two names would swap what two buttons
        // do in this fixture's tests.
        put_handlers(s44::section, s44::ram::comp_setup_handlers.addr,
                     {s44::fn::comp_setup_confirm, s44::fn::comp_setup_back, s44::fn::comp_setup_cursor_up,
                      s44::fn::comp_setup_cursor_down, s44::fn::comp_setup_decrease, s44::fn::comp_setup_increase,
                      s44::fn::comp_setup_no_input});
        // Two enabled rows, each the other's neighbour below and above.
        put_section_bytes(s44::section, s44::ram::comp_setup_menu_items, {1, 0, 1, 0, 0, 1, 0, 1, 1, 1});
        load_group(fn::load_scene_group_t, {44, 45, 60});
        run(fn::run_fe_tasks);
        run(fn::run_fe_tasks);
        note_calls(reset_, "reset tables");
    }
    int entries() { return static_cast<int8_t>(u8(header + 0x0A)); }
    int option16() { return u8(header + 0x16); }
    int option18() { return u8(header + 0x18); }
    // A press and the sounds it made.
    std::vector<uint32_t> press_heard(uint16_t pad) {
        // The log lives for this one press, so sounds of the entry or of a plain press() cannot
        // enter the comparison.
        support::SoundRequestLog sounds(fn::request_sound);
        press(pad);
        return sounds.ids();
    }

    us_test::ScreenRoadStubs road_;
    support::RoutineStub lists_a_{fn::queue_frame_entry_1be488};
    support::RoutineStub lists_b_{fn::queue_frame_entry_1be4b0};
    support::RoutineStub lists_c_{us::frontend::shared::fn::queue_file_list_803f0670};
    support::RoutineStub reset_{fn::reset_records_identity};
};

TEST_F(CompSetupScreen, ModeEightEditsTheHeaderAndBackKeepsIt) {
    put_u8(ram::match_mode.addr, 8);
    // Mode 8 takes its starting values from the header: 6 entries is the middle of its sizes 4, 6
    // and 8, hence size 1 below, and the 1 at +0x16 is the second row's value.
    put_u8(header + 0x0A, 6);
    put_u8(header + 0x16, 1);
    // 0x77 is neither of the values 0 and 1 that the other modes store at +0x18, so a write by
    // mode 8 would show.
    put_u8(header + 0x18, 0x77);
    enter(s44::fn::enter_comp_setup_screen);
    EXPECT_EQ(road_.sprites.calls().back().arg(0), s44::ram::comp_setup_script_mode8);
    EXPECT_EQ(u8(s44::ram::comp_setup_size.addr), 1);
    EXPECT_EQ(entries(), 6);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 3);
    EXPECT_EQ(u8(us::frontend::shared::ram::sprite_fade_state.addr), 1);
    struct Step {
        uint16_t pad;
        int entries, option;
        std::vector<uint32_t> sounds;
    };
    // On row 0, right goes from 6 to 8 and wraps to 4, and left wraps back to 8. Up has no row
    // above it, so nothing moves or sounds; down moves the cursor with sound 257. On row 1 the
    // same buttons flip the option from 1 to 0, 1 and 0 with sound 258 and leave the 8 entries
    // alone. Down on the last row is silent, as is a frame with no press.
    const Step steps[] = {
        {us_test::pad_right, 8, 1, {258}}, {us_test::pad_right, 4, 1, {258}}, {us_test::pad_left, 8, 1, {258}},
        {us_test::pad_up, 8, 1, {}},       {us_test::pad_down, 8, 1, {257}},  {us_test::pad_right, 8, 0, {258}},
        {us_test::pad_right, 8, 1, {258}}, {us_test::pad_left, 8, 0, {258}},  {us_test::pad_down, 8, 0, {}},
        {0, 8, 0, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "frame " << frame + 1 << " pad " << s.pad);
        EXPECT_EQ(press_heard(s.pad), s.sounds);
        EXPECT_EQ(entries(), s.entries);
        EXPECT_EQ(option16(), s.option);
        EXPECT_EQ(option18(), 0x77) << "mode 8 leaves +0x18";
    }
    events.clear();
    EXPECT_EQ(press_heard(us_test::pad_b), std::vector<uint32_t>{});
    EXPECT_EQ(events, (std::vector<std::string>{"exit 0@" + std::to_string(frame), "successor 0@" + std::to_string(frame)}));
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 0);
    frames(3);
    EXPECT_EQ(entries(), 8) << "the header keeps the screen's last values";
}

TEST_F(CompSetupScreen, OtherModesChooseSixteenOrThirtyTwoEntries) {
    struct Case {
        uint8_t mode;
        std::vector<uint16_t> pads;
        std::vector<int> entries, size_option;
    };
    // Mode 6 has two sizes, so right gives 32, 16, 32. Modes 0 and 13 have three, and the last two
    // both store 32 with option 1: right from 16 gives 32, 32 and wraps to 16, while left from 16
    // wraps to the last size and then steps to the middle one, 32 both times.
    const Case cases[] = {
        {6, {us_test::pad_right, us_test::pad_right, us_test::pad_left}, {32, 16, 32}, {1, 0, 1}},
        {0, {us_test::pad_right, us_test::pad_right, us_test::pad_right}, {32, 32, 16}, {1, 1, 0}},
        {13, {us_test::pad_left, us_test::pad_left}, {32, 32}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode));
        put_u8(ram::match_mode.addr, c.mode);
        // 6 is no size of these modes. They start at 16 whatever the header held, so the 6 must be
        // gone before the first press.
        put_u8(header + 0x0A, 6);
        enter_until(s44::fn::enter_comp_setup_screen, s44::fn::comp_setup_frame);
        EXPECT_EQ(road_.sprites.calls().back().arg(0), s44::ram::comp_setup_script);
        EXPECT_EQ(entries(), 16);
        EXPECT_EQ(option16(), 0);
        for (size_t i = 0; i < c.pads.size(); i++) {
            // A value change sounds even where the header bytes stay the same: in mode 0 the
            // second press goes from one size of 32 entries to the other.
            EXPECT_EQ(press_heard(c.pads[i]), std::vector<uint32_t>{258});
            EXPECT_EQ(entries(), c.entries[i]);
            EXPECT_EQ(option16(), c.size_option[i]);
        }
        EXPECT_EQ(press_heard(us_test::pad_down), std::vector<uint32_t>{257});
        EXPECT_EQ(option18(), 0);
        press(us_test::pad_right);
        EXPECT_EQ(option18(), 1);
        press(us_test::pad_left);
        EXPECT_EQ(option18(), 0);
    }
}

TEST_F(CompSetupScreen, EitherControllerWorksItAndConfirmRebuildsTheTables) {
    put_u8(ram::match_mode.addr, 0);
    enter(s44::fn::enter_comp_setup_screen);
    // The second controller's right stays set over the next two presses. With nothing from the
    // first controller it moves the size to 32 entries; once the first controller sends down, that
    // is the press acted on.
    put_u16(second_pad, us_test::pad_right);
    press(0);
    EXPECT_EQ(entries(), 32) << "the second controller's press";
    press(us_test::pad_down);
    EXPECT_EQ(u8(s44::ram::comp_setup_cursor.addr), 1) << "the first controller's press wins";
    put_u16(second_pad, 0);
    events.clear();
    EXPECT_EQ(press_heard(us_test::pad_a), std::vector<uint32_t>{256});
    // Read after the press, because press() has by then advanced the counter to the frame in which
    // the events were noted.
    const std::string at = "@" + std::to_string(frame);
    EXPECT_EQ(events, (std::vector<std::string>{"exit 1" + at, "successor 1" + at, "reset tables" + at}));
}

// A confirm in a frame whose header does not yet hold the screen's choices (the screen's first
// frame, after a new competition cleared the header) rebuilds the tables from the choices on
// screen, as a confirm in any later frame does: never from a header of no entries.
TEST_F(CompSetupScreen, AConfirmBeforeTheFrameHasWrittenTheChoicesRebuildsTheTablesFromThem) {
    struct Case {
        uint8_t mode;
        std::vector<uint16_t> pads; // the choices made before
        int entries, option16, option18;
    };
    // The first case confirms without any press and hands over 16, 0, 0. In the second, right
    // picks 32 entries with option 1, down changes the row and right sets +0x18 to 1. In mode 8
    // the header's 6 is size 1, so one right gives 8, and +0x18 keeps the 0 written by the loop
    // below.
    const Case cases[] = {
        {6, {}, 16, 0, 0},
        {6, {us_test::pad_right, us_test::pad_down, us_test::pad_right}, 32, 1, 1},
        {8, {us_test::pad_right}, 8, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << ", " << c.pads.size() << " presses");
        put_u8(ram::match_mode.addr, c.mode);
        put_u8(header + 0x0A, 6);
        put_u8(header + 0x16, 0);
        enter_until(s44::fn::enter_comp_setup_screen, s44::fn::comp_setup_frame);
        for (const uint16_t pad : c.pads) {
            press(pad);
        }
        // Puts the header back to a state no frame has filled in. The choices now exist only in
        // the screen's own variables, so the bytes expected below can only come from there during
        // the confirm.
        for (const uint32_t at : {0x0Au, 0x16u, 0x18u}) {
            put_u8(header + at, 0);
        }
        int seen[3] = {-1, -1, -1};
        // The header is read inside the call, because a look after the press could not tell
        // whether the bytes were written before or after the rebuild. The lambda holds seen by
        // reference and seen lives for one pass of the loop, so each pass has to install it anew.
        reset_.does([&](uint8_t*, recomp_context*) {
            seen[0] = entries();
            seen[1] = option16();
            seen[2] = option18();
        });
        press(us_test::pad_a);
        EXPECT_EQ(seen[0], c.entries);
        EXPECT_EQ(seen[1], c.option16);
        EXPECT_EQ(seen[2], c.option18);
    }
}

TEST_F(CompSetupScreen, TheCursorMovesOnlyToAnEnabledRow) {
    // Menu items are five bytes long with the enabled byte first, so +5 is the second item's flag.
    // The first row still names it as the row below; only the flag stops the cursor.
    put_u8(s44::ram::comp_setup_menu_items + 5, 0); // the second row disabled in the loaded overlay
    enter(s44::fn::enter_comp_setup_screen);
    EXPECT_EQ(press_heard(us_test::pad_down), std::vector<uint32_t>{});
    EXPECT_EQ(u8(s44::ram::comp_setup_cursor.addr), 0);
}

// The sprites: a sprite of a given row under a given cursor, run through one routine.
class CompSetupSprites : public us_test::GroupTTest {
protected:
    // Two blocks of memory that the test fills itself. The word at sprite + 0x38 leads to the
    // motion, since a step routine is handed the sprite alone.
    static constexpr uint32_t sprite = 0x80380200, motion = 0x80380300;
    CompSetupSprites() {
        put_u32(sprite + 0x38, motion);
        log_.add_with_args(fn::start_sprite_script, "script", 2);
        log_.add_with_args(fn::start_sprite_motion_script, "motion", 3);
        log_.add_with_args(fn::set_fe_sprite_position, "place", 3);
        log_.add_with_args(fn::set_sprite_by_id, "image", 2);
        log_.add_with_args(fn::set_sprite_palette, "palette", 3);
        log_.add_with_args(us::frontend::shared::fn::set_sprite_palette_by_mode, "mode palette", 1);
        log_.add_with_args(us::frontend::shared::fn::step_sprite_alpha_fade, "fade", 1);
        log_.add_with_args(us::frontend::shared::fn::start_menu_lock_animation, "pending motion", 1);
        log_.add(fn::update_sprite, "update");
        log_.add(fn::update_sprite_no_motion, "update still");
        // Group 128's entries, and the size picture tables: entry numbers 20 + 2 s (plain),
        // 40 + s (mode 6, a) and 60 + s (mode 6, b).
        put_u32(0x800797FC, 0x80200000);
        // The numbers are spaced so that no two tables share one: 20, 22, 24, then 40, 41 and 60,
        // 61. A picture's address thus tells both its table and its size.
        for (uint32_t s = 0; s < 3; s++) {
            put_u16(s44::ram::comp_setup_size_pictures + 2 * s, static_cast<uint16_t>(20 + 2 * s));
        }
        for (uint32_t s = 0; s < 2; s++) {
            put_u16(s44::ram::comp_setup_size_pictures_mode6_a + 2 * s, static_cast<uint16_t>(40 + s));
            put_u16(s44::ram::comp_setup_size_pictures_mode6_b + 2 * s, static_cast<uint16_t>(60 + s));
        }
    }
    // Sets the inputs of one run and clears the sprite words the tests look at: the picture at
    // +0x14, the word at +0x30 and the position at +0x20 and +0x24. A nonzero value there
    // afterwards was written by the routine.
    void state(int8_t row, int8_t cursor, int8_t prev, uint8_t mode = 0, int8_t size = 0, int8_t option = 0) {
        // The row is the low byte of this halfword. With 1 in the high byte, a routine that used
        // the whole halfword would see 256 + row and fail the tables below.
        put_u16(motion + 0x20, static_cast<uint16_t>(0x0100 | static_cast<uint8_t>(row)));
        put_u8(s44::ram::comp_setup_cursor.addr, static_cast<uint8_t>(cursor));
        put_u8(s44::ram::comp_setup_prev_cursor.addr, static_cast<uint8_t>(prev));
        put_u8(ram::match_mode.addr, mode);
        put_u8(s44::ram::comp_setup_size.addr, static_cast<uint8_t>(size));
        put_u8(s44::ram::comp_setup_option.addr, static_cast<uint8_t>(option));
        put_u32(sprite + 0x14, 0);
        put_u32(sprite + 0x30, 0);
        put_u32(sprite + 0x20, 0);
        put_u32(sprite + 0x24, 0);
    }
    std::vector<std::string> script_routine(const us::routine_id& id) {
        // Throws away calls left over from an earlier run, so the second take() returns only those
        // of this routine.
        log_.take();
        EXPECT_EQ(run<int32_t>(id, sprite, motion), 0) << id.name;
        return log_.take();
    }
    std::vector<std::string> step(const us::routine_id& id) {
        log_.take();
        run(id, 0u, sprite);
        return log_.take();
    }
    // Arguments print as signed 32-bit numbers, so the sprite's address comes out negative:
    // with("place", {69, 92}) gives "place(-2143813120,69,92)".
    static std::string with(const char* name, std::initializer_list<int64_t> args) {
        std::string s = std::string(name) + "(" + std::to_string(int32_t(sprite));
        for (int64_t a : args) {
            s += "," + std::to_string(int32_t(a));
        }
        return s + ")";
    }
    support::CallLog log_;
};

TEST_F(CompSetupSprites, RowLooksCursorAndHelpFollowTheCursor) {
    const std::string update = "update", still = "update still";
    struct Case {
        const us::routine_id* routine;
        bool is_step;
        int8_t row, cursor, prev;
        std::vector<std::string> calls;
        uint32_t word30 = 0;
    };
    const uint32_t on = ::us::screens::s44::ram::comp_setup_row_on_script, off = ::us::screens::s44::ram::comp_setup_row_off_script;
    // The cursor stands at y 92 for row 0 and 147 for row 1, and its step places it again only
    // when the cursor differs from the previous one: 1 after 0 moves it, 1 after 1 does not.
    // Cursor 2 after 1 differs too but has no place, so only the usual two calls remain. Labels,
    // icons and titles take their on script when their row equals the cursor, and their steps
    // restart a script only on a change. The help picture is 10 for cursor 0 and 12 for cursor 1.
    const Case cases[] = {
        {&s44::fn::set_comp_setup_sprite_word30, false, 0, 0, 0, {}, ::us::screens::s44::ram::comp_setup_sprite_word},
        {&s44::fn::init_comp_setup_cursor,
         false,
         0,
         0,
         0,
         {with("place", {69, 92}), with("motion", {us::frontend::shared::ram::choice_cursor_script, 0})},
         ::us::screens::s44::ram::comp_setup_cursor_word},
        {&s44::fn::step_comp_setup_cursor,
         true,
         0,
         1,
         0,
         {with("place", {69, 147}), with("motion", {us::frontend::shared::ram::choice_cursor_script, 0}),
          with("pending motion", {}), update}},
        {&s44::fn::step_comp_setup_cursor,
         true,
         0,
         0,
         1,
         {with("place", {69, 92}), with("motion", {us::frontend::shared::ram::choice_cursor_script, 0}),
          with("pending motion", {}), update}},
        {&s44::fn::step_comp_setup_cursor, true, 0, 1, 1, {with("pending motion", {}), update}},
        {&s44::fn::step_comp_setup_cursor, true, 0, 2, 1, {with("pending motion", {}), update}},
        {&s44::fn::place_comp_setup_row_sprite, false, 0, 0, 0, {with("place", {62, 149})}},
        {&s44::fn::place_comp_setup_row_sprite, false, 1, 0, 0, {with("place", {62, 94})}},
        {&s44::fn::place_comp_setup_row_sprite, false, 2, 0, 0, {}},
        {&s44::fn::step_comp_setup_row_palette, true, 1, 1, 1, {with("mode palette", {}), with("fade", {}), still}},
        {&s44::fn::step_comp_setup_row_palette, true, 0, 1, 1, {with("palette", {32, 165}), with("fade", {}), still}},
        {&s44::fn::init_comp_setup_label_a, false, 0, 0, 0, {with("script", {on})}, ::us::screens::s44::ram::comp_setup_label_word_0},
        {&s44::fn::init_comp_setup_label_a, false, 1, 0, 0, {with("script", {off})}, ::us::screens::s44::ram::comp_setup_label_word_1},
        {&s44::fn::init_comp_setup_label_b, false, 0, 0, 0, {with("script", {on})}, ::us::screens::s44::ram::comp_setup_label_b_word_0},
        {&s44::fn::init_comp_setup_label_b, false, 3, 0, 0, {}},
        {&s44::fn::step_comp_setup_label, true, 1, 1, 0, {with("script", {on}), update}},
        {&s44::fn::step_comp_setup_label, true, 0, 1, 0, {with("script", {off}), update}},
        {&s44::fn::step_comp_setup_label, true, 1, 1, 1, {update}},
        {&s44::fn::init_comp_setup_icon, false, 0, 0, 0, {with("image", {6}), with("script", {::us::screens::s44::ram::comp_setup_icon_on_script})}},
        {&s44::fn::init_comp_setup_icon, false, 1, 0, 0, {with("image", {7}), with("script", {::us::screens::s44::ram::comp_setup_icon_off_script})}},
        {&s44::fn::step_comp_setup_icon, true, 0, 0, 1, {with("script", {::us::screens::s44::ram::comp_setup_icon_on_script}), update}},
        {&s44::fn::step_comp_setup_icon, true, 1, 0, 1, {with("script", {::us::screens::s44::ram::comp_setup_icon_off_script}), update}},
        {&s44::fn::init_comp_setup_title, false, 0, 0, 0, {with("image", {8}), with("script", {::us::screens::s44::ram::comp_setup_title_on_script})}},
        {&s44::fn::init_comp_setup_title, false, 1, 0, 0, {with("image", {9}), with("script", {::us::screens::s44::ram::comp_setup_title_off_script})}},
        {&s44::fn::step_comp_setup_title, true, 1, 1, 0, {with("script", {::us::screens::s44::ram::comp_setup_title_on_script}), update}},
        {&s44::fn::step_comp_setup_title, true, 1, 0, 0, {update}},
        {&s44::fn::start_comp_setup_script_4c70, false, 0, 0, 0, {with("script", {::us::screens::s44::ram::comp_setup_help_script})}},
        {&s44::fn::step_comp_setup_help_image, true, 0, 0, 0, {with("image", {10}), update}},
        {&s44::fn::step_comp_setup_help_image, true, 0, 1, 1, {with("image", {12}), update}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.routine->name << " row " << int(c.row) << " cursor " << int(c.cursor)
                                        << " previous " << int(c.prev));
        state(c.row, c.cursor, c.prev);
        EXPECT_EQ(c.is_step ? step(*c.routine) : script_routine(*c.routine), c.calls);
        EXPECT_EQ(u32(sprite + 0x30), c.word30);
    }
    put_u16(ram::fe_stage.addr, 9);
    script_routine(s44::fn::clear_script_signal_a);
    EXPECT_EQ(u16(ram::fe_stage.addr), 0);
}

TEST_F(CompSetupSprites, ValuePicturesFollowTheChoices) {
    const uint32_t on = ::us::screens::s44::ram::comp_setup_row_on_script, off = ::us::screens::s44::ram::comp_setup_row_off_script, entries = 0x80200000;
    struct Case {
        bool variant_a;
        uint8_t mode;
        int8_t row, size, option, cursor, prev;
        uint32_t image;
        std::vector<std::string> init_calls, step_calls;
        int16_t x = 0, y = 0;
    };
    // Row 0 shows the size: in mode 0, size 2 gives entry 20 + 2 * 2 = 24, which lies 12 * 24
    // bytes in; in mode 6, size 1 gives 41 for variant a and 61 for b. Row 1 shows the option as
    // entry option + 1, shifted by 28 and 55. A step restarts the script only where prev differs
    // from the cursor.
    const Case cases[] = {
        {true, 0, 0, 2, 0, 0, 0, entries + 12 * 24, {with("script", {on})}, {"update"}},
        {false, 0, 0, 1, 0, 1, 0, entries + 12 * 22, {with("script", {on})}, {with("script", {off}), "update"}},
        {true, 6, 0, 1, 0, 0, 0, entries + 12 * 41, {with("script", {on})}, {"update"}},
        {false, 6, 0, 1, 0, 0, 1, entries + 12 * 61, {with("script", {on})}, {with("script", {on}), "update"}},
        {false, 0, 1, 0, 1, 1, 0, entries + 12 * 2, {with("script", {off})}, {with("script", {on}), "update"}, 28, 55},
        {true, 8, 1, 0, 0, 1, 1, entries + 12 * 1, {with("script", {off})}, {"update"}, 28, 55},
        {false, 6, 1, 0, 1, 1, 0, entries + 12 * 2, {with("script", {off})}, {with("script", {on}), "update"}, 28, 55},
        // Variant a shows nothing on row 1 in match mode 6, and its step leaves it in place.
        {true, 6, 1, 0, 1, 1, 0, 0, {}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "variant " << (c.variant_a ? "a" : "b") << " mode " << int(c.mode) << " row "
                                        << int(c.row) << " size " << int(c.size) << " option " << int(c.option));
        state(c.row, c.cursor, c.prev, c.mode, c.size, c.option);
        EXPECT_EQ(script_routine(c.variant_a ? s44::fn::init_comp_setup_value_a : s44::fn::init_comp_setup_value_b),
                  c.init_calls);
        EXPECT_EQ(u32(sprite + 0x14), c.image);
        // Cleared again so that the picture found after a step was set by the step and not left
        // from the init.
        put_u32(sprite + 0x14, 0);
        // The first step runs with the case's previous cursor, the second after it has been made
        // equal to the cursor, so only the first may restart a script. The shift adds up
        // meanwhile: x is 28 and then 56, y 55 and then 110.
        for (int f = 1; f <= 2; f++) {
            EXPECT_EQ(step(c.variant_a ? s44::fn::step_comp_setup_value_a : s44::fn::step_comp_setup_value_b),
                      f == 1 ? c.step_calls : std::vector<std::string>(c.step_calls.empty() ? 0 : 1, "update"));
            put_u8(s44::ram::comp_setup_prev_cursor.addr, static_cast<uint8_t>(c.cursor));
            EXPECT_EQ(u32(sprite + 0x14), c.image);
            EXPECT_EQ(static_cast<int16_t>(u16(sprite + 0x20)), c.x * f) << "the shift is added every frame";
            EXPECT_EQ(static_cast<int16_t>(u16(sprite + 0x24)), c.y * f);
        }
    }
    // A change of the size shows at once, without restarting a script.
    state(0, 0, 0, 0, 0);
    // Cursor and previous cursor are equal, so no script restarts, yet the picture has to go from
    // entry 20 to 22.
    put_u8(s44::ram::comp_setup_size.addr, 1);
    EXPECT_EQ(step(s44::fn::step_comp_setup_value_b), std::vector<std::string>{"update"});
    EXPECT_EQ(u32(sprite + 0x14), entries + 12 * 22);
}

} // namespace
