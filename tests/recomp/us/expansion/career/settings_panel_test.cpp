// The career's settings panel: the input step as a table of (row, values, help item, button)
// against the rules, the apply that stores every byte also when nothing changed, stored values
// outside the panel's three entries, the launcher, the fade-out and close in both modes and
// through the task kernel; then the panel's sprites per help item, row and cursor.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "expansion/career/career_draws.hpp"
#include "expansion/career/career_sprite_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

namespace fn = us_test::fn;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

// Runs the panel's step routines one at a time and compares the ordered list of calls each makes,
// normally closed by the sprite update, together with the panel's bytes in memory. The steps form
// a chain: the launcher sees the open byte, creates the panel and loads the stored settings, then
// come fade-in, input, fade-out and a close that clears the open byte. A test can enter the chain
// anywhere, because cursor, values, help item and open byte live in memory and can be set
// directly. The sprite tests read the same bytes and check which picture, palette or text they
// select.
constexpr uint32_t cursor = xram::settings_cursor.addr, values = xram::settings_values.addr,
                   byte_57 = xram::settings_byte_57.addr, help = xram::settings_help_item.addr;
// The three settings are kept in separate places and not all in the panel's form: the second is
// stored as 1 to 3 for the panel's values 0 to 2.
constexpr uint32_t stored_config = us::frontend::ram::side_control_bytes, stored_1 = us::engine::ram::five_config_bytes,
                   stored_2 = us::engine::ram::side_e00_bytes;
// Three consecutive halfwords that receive the same numbers as the stored bytes when the panel is
// confirmed.
constexpr uint32_t career_copies = 0x8012BB30;
constexpr uint32_t fe_status = us::frontend::ram::fe_status.addr;

// Each button is a bit of its own, so one pad word can hold several at once, as in up | R.
constexpr uint16_t A = 0x8000, B = 0x4000, Z = 0x2000, L = 0x0020, R = 0x0010;
constexpr uint16_t up = 0x0800, down = 0x0400, left = 0x0200, right = 0x0100;

// Base for the panel tests: it records the calls the steps make and answers the pad read from a
// member the test sets.
class CareerSettingsPanel : public us_test::CareerSpriteTest {
protected:
    CareerSettingsPanel() {
        // The number after each name is how many arguments are logged, so a call with two appears
        // as "screen fade(1,40)".
        record_calls({{&fn::request_sound_310, "310", 0}, {&fn::request_sound_311, "311", 0},
                      {&fn::set_control_record_buttons, "buttons", 2}, {&fn::start_fade_level_up, "screen fade", 2},
                      {&fn::set_next_step, "next", 1}, {&fn::set_fe_flag_a, "flag", 1}, {&fn::wait_frames_then, "wait", 2},
                      {&fn::end_current_task_tree, "end tree", 0}, {&fn::end_current_task, "end", 0},
                      {&fn::create_child_sprite_ordered, "child", 3}, {&fn::create_sprite_task, "sprite task", 1},
                      {&fn::show_sprite, "show", 1}, {&fn::hide_sprite, "hide", 1}});
        // The pad is read through this at the time of the call, so assigning the member just
        // before a step is enough to press a button.
        events.add(xfn::get_pad_a19c, "pad").does([this](uint8_t*, recomp_context* ctx) { ctx->r2 = pad; });
        // The fade level always answers 77, a value the launcher test can recognise in the sprite.
        events.add(xfn::get_career_fade_level, "fade", 0, 77);
    }
    void set_panel(uint8_t row, std::array<uint8_t, 3> v, uint8_t item) {
        put_u8(cursor, row);
        for (uint32_t i = 0; i < 3; i++) {
            put_u8(values + i, v[i]);
        }
        put_u8(help, item);
    }
    std::array<uint8_t, 3> panel_values() { return {u8(values), u8(values + 1), u8(values + 2)}; }
    // Builds the log entry for a change of step from the routine's address, so expectations name
    // the routine and not a number.
    std::string next(const us::routine_id& id) { return "next(" + us_test::hex_word(id.addr.vram) + ")"; }

    uint16_t pad = 0;
};

TEST_F(CareerSettingsPanel, InputMovesRowsValuesAndHelpItemsByTheRules) {
    // One press: the panel before, the buttons, and the panel after. A null sound means that no
    // sound at all may be requested.
    struct input_case {
        uint8_t row;
        std::array<uint8_t, 3> v;
        uint8_t item;
        uint16_t buttons;
        uint8_t row_after;
        std::array<uint8_t, 3> v_after;
        uint8_t item_after;
        const char* sound;
    };
    // The help items of the values start at 0, 3 and 8 for rows 0, 1 and 2. Up from row 2 with
    // values {1, 2, 0} lands on row 1 with value 2 and shows 3 + 2 = 5; down from row 1 with {1,
    // 2, 2} shows 8 + 2 = 10. Leafing uses wider ranges: 6 to 10 on row 2 and 0 to 40 on the OK
    // row. With item 7 on row 0, R jumps to the last item, 2, and Z to the first, 0. In up | R
    // only up acts, so item 4 becomes 0 and not 5.
    const std::vector<input_case> cases{
        // Up and down wrap over the four rows; a value row shows the help item of its value.
        {0, {1, 2, 0}, 20, up, 3, {1, 2, 0}, 20, "311"},
        {2, {1, 2, 0}, 20, up, 1, {1, 2, 0}, 5, "311"},
        {3, {1, 2, 0}, 20, down, 0, {1, 2, 0}, 1, "311"},
        {1, {1, 2, 2}, 20, down, 2, {1, 2, 2}, 10, "311"},
        // Left and right wrap over the three values of a row.
        {0, {0, 1, 1}, 20, left, 0, {2, 1, 1}, 2, "311"},
        {0, {2, 1, 1}, 20, right, 0, {0, 1, 1}, 0, "311"},
        {1, {0, 1, 1}, 20, left, 1, {0, 0, 1}, 3, "311"},
        {2, {0, 1, 0}, 20, right, 2, {0, 1, 1}, 9, "311"},
        // On the OK row they change nothing and set no help item.
        {3, {0, 1, 2}, 20, left, 3, {0, 1, 2}, 20, nullptr},
        {3, {0, 1, 2}, 20, right, 3, {0, 1, 2}, 20, nullptr},
        // A off the OK row does nothing; B goes to OK silently.
        {1, {0, 1, 2}, 4, A, 1, {0, 1, 2}, 4, nullptr},
        {1, {0, 1, 2}, 4, B, 3, {0, 1, 2}, 4, nullptr},
        // R and Z/L leaf through the cursor row's range, wrapping; from outside it they jump.
        {2, {0, 1, 2}, 10, R, 2, {0, 1, 2}, 6, "310"},
        {2, {0, 1, 2}, 6, Z, 2, {0, 1, 2}, 10, "310"},
        {2, {0, 1, 2}, 6, L, 2, {0, 1, 2}, 10, "310"},
        {0, {0, 1, 2}, 7, R, 0, {0, 1, 2}, 2, "310"},
        {0, {0, 1, 2}, 7, Z, 0, {0, 1, 2}, 0, "310"},
        {1, {0, 1, 2}, 4, R, 1, {0, 1, 2}, 5, "310"},
        {1, {0, 1, 2}, 4, L, 1, {0, 1, 2}, 3, "310"},
        {3, {0, 1, 2}, 40, R, 3, {0, 1, 2}, 0, "310"},
        {3, {0, 1, 2}, 0, Z, 3, {0, 1, 2}, 40, "310"},
        {3, {0, 1, 2}, 17, R, 3, {0, 1, 2}, 18, "310"},
        // Only the first matching line acts.
        {1, {0, 1, 2}, 4, up | R, 0, {0, 1, 2}, 0, "311"},
        {1, {0, 1, 2}, 4, 0, 1, {0, 1, 2}, 4, nullptr},
    };
    for (const input_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << int(c.row) << " item " << int(c.item) << " buttons 0x" << std::hex
                                        << c.buttons);
        set_panel(c.row, c.v, c.item);
        pad = c.buttons;
        calls expected;
        if (c.sound != nullptr) {
            expected.push_back(c.sound);
        }
        expected.push_back(update);
        // The whole list is compared, so a second sound or a change of step would fail as well as
        // a missing sound.
        EXPECT_EQ(step(xfn::step_settings_input), expected);
        EXPECT_EQ(u8(cursor), c.row_after);
        EXPECT_EQ(panel_values(), c.v_after);
        EXPECT_EQ(u8(help), c.item_after);
    }
}

TEST_F(CareerSettingsPanel, OkAppliesAndStoresEveryByteInBothModes) {
    for (const uint8_t mode : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(mode));
        hub().settings_open() = mode;
        set_panel(3, {2, 0, 1}, 3);
        // The filler makes sure whole halfwords are written: a byte store would leave part of
        // 0xEEEE behind.
        for (uint32_t i = 0; i < 3; i++) {
            put_u16(career_copies + 2 * i, 0xEEEE);
        }
        pad = A;
        calls expected{"310"};
        // Only mode 2 also fades the screen, and it starts that after the confirm sound and before
        // the buttons are set.
        if (mode == 2) {
            expected.push_back("screen fade(1,40)");
        }
        expected.insert(expected.end(), {"buttons(0,0x8007A028)", next(xfn::step_settings_fade_out), update});
        EXPECT_EQ(step(xfn::step_settings_input), expected);
        // Panel values {2, 0, 1} are stored as 2, 1 and 1, and the halfword copies below carry the
        // stored numbers, not the panel's.
        EXPECT_EQ(u8(stored_config), 2);
        EXPECT_EQ(u8(stored_1), 1) << "setting 1 is stored as value + 1";
        EXPECT_EQ(u8(stored_2), 1);
        EXPECT_EQ(u16(career_copies), 2);
        EXPECT_EQ(u16(career_copies + 2), 1);
        EXPECT_EQ(u16(career_copies + 4), 1);
    }
}

TEST_F(CareerSettingsPanel, LoadingShowsStoredValuesAndConfirmingUnchangedStillWritesAll) {
    struct load_case {
        uint8_t config, setting1, setting2;
        std::array<uint8_t, 3> shown;
        std::array<uint8_t, 3> written;
        // The button record's address follows the configuration in steps of 12 bytes from
        // 0x8007A010: 1 gives 0x8007A01C and 2 gives 0x8007A028.
        const char* buttons;
    };
    // Bytes outside the three entries show as value 0 and stay until the player confirms.
    const std::vector<load_case> cases{
        {1, 1, 2, {1, 0, 2}, {1, 1, 2}, "buttons(0,0x8007A01C)"},
        {0, 3, 0, {0, 2, 0}, {0, 3, 0}, "buttons(0,0x8007A010)"},
        {7, 0, 3, {0, 0, 0}, {0, 1, 0}, "buttons(0,0x8007A010)"},
        {2, 200, 255, {2, 0, 0}, {2, 1, 0}, "buttons(0,0x8007A028)"},
    };
    for (const load_case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.config) << " " << int(c.setting1) << " " << int(c.setting2));
        put_u8(stored_config, c.config);
        put_u8(stored_1, c.setting1);
        put_u8(stored_2, c.setting2);
        // The panel starts with other values in every field, so each one checked below must have
        // been set by the load.
        set_panel(1, {1, 1, 1}, 9);
        put_u8(byte_57, 5);
        run(xfn::load_settings);
        EXPECT_EQ(panel_values(), c.shown);
        // The cursor starts on the OK row, which is why A further down confirms without any move.
        EXPECT_EQ(u8(cursor), 3);
        EXPECT_EQ(u8(help), 0);
        EXPECT_EQ(u8(byte_57), 0);
        // Loading only reads: the out-of-range bytes must still be there until the confirm.
        EXPECT_EQ(u8(stored_config), c.config);
        EXPECT_EQ(u8(stored_1), c.setting1);
        pad = A;
        hub().settings_open() = 1;
        EXPECT_EQ(step(xfn::step_settings_input), calls({"310", c.buttons, next(xfn::step_settings_fade_out), update}));
        const std::array<uint8_t, 3> written{u8(stored_config), u8(stored_1), u8(stored_2)};
        EXPECT_EQ(written, c.written);
        for (uint32_t i = 0; i < 3; i++) {
            EXPECT_EQ(u16(career_copies + 2 * i), c.written[i]) << i;
        }
    }
}

TEST_F(CareerSettingsPanel, LauncherOpensOnceAndFollowsTheOpenByte) {
    put_u8(stored_config, 2);
    put_u8(stored_1, 2);
    put_u8(stored_2, 1);
    // With the open byte 0 the launcher just keeps its sprite hidden.
    EXPECT_EQ(step(xfn::step_settings_launcher), calls({"hide(0x80704000)", update}));
    // Going from 0 to 2 creates the panel once, shows the sprite and puts the fade level into its
    // byte at +0x11.
    hub().settings_open() = 2;
    EXPECT_EQ(step(xfn::step_settings_launcher),
              calls({"child(0x80704000,0x80704100,0x8042D53C)", "show(0x80704000)", "fade", update}));
    EXPECT_EQ(u8(sprite + 0x11), 77);
    EXPECT_EQ(panel_values(), (std::array<uint8_t, 3>{2, 1, 1}));
    // The launcher remembers the open byte it has handled. That is why the next step, with the
    // same value, shows the sprite again but creates no second panel.
    EXPECT_EQ(hub().settings_seen(), 2);
    EXPECT_EQ(step(xfn::step_settings_launcher), calls({"show(0x80704000)", "fade", update}));
    hub().settings_open() = 0;
    EXPECT_EQ(step(xfn::step_settings_launcher), calls({"hide(0x80704000)", update}));
    // Closing resets the remembered byte too, so it agrees with the open byte again.
    EXPECT_EQ(hub().settings_seen(), 0);

    run(xfn::start_settings_launcher);
    EXPECT_EQ(events.take(), calls({"sprite task(0x8042D5F0)", next(xfn::idle_step_8041F120)}));
}

TEST_F(CareerSettingsPanel, FadeInFadeOutAndClose) {
    // The fades log into a set of their own, so they don't appear in the step lists compared
    // below.
    us_test::Events fades;
    // Answers for both fade routines, used up one per call; an empty list answers 0, meaning the
    // fade is still running.
    std::vector<uint32_t> answers;
    for (const us::routine_id* id : {&xfn::fade_level_up, &xfn::fade_level_down}) {
        fades.add(*id, "fade").does([&answers](uint8_t*, recomp_context* ctx) {
            ctx->r2 = answers.empty() ? 0 : answers.front();
            if (!answers.empty()) {
                answers.erase(answers.begin());
            }
        });
    }
    // The first 0 keeps the step in place, and the 1 after it moves on to the input step.
    answers = {0, 1};
    EXPECT_EQ(step(xfn::step_settings_fade_in), calls({update}));
    EXPECT_EQ(step(xfn::step_settings_fade_in), calls({next(xfn::step_settings_input), update}));

    // Ending the fade does not close the panel at once: the close step is put off by two frames.
    const std::string finish = "wait(" + us_test::hex_word(xfn::step_settings_close.addr.vram) + ",2)";
    hub().settings_open() = 1;
    answers = {0, 1};
    // This status holds the panel back in mode 2 below but must have no effect in mode 1.
    put_u16(fe_status, 0x04);
    EXPECT_EQ(step(xfn::step_settings_fade_out), calls({update})) << "mode 1 fades the panel, whatever the screen does";
    EXPECT_EQ(step(xfn::step_settings_fade_out), calls({"flag(1)", finish}));

    hub().settings_open() = 2;
    // Fade answers of 1 are not enough in mode 2 while the status is 4; the step ends once the
    // status is 0x0B.
    answers = {1, 1};
    EXPECT_EQ(step(xfn::step_settings_fade_out), calls({update})) << "mode 2 waits for the screen fade";
    EXPECT_EQ(step(xfn::step_settings_fade_out), calls({update}));
    put_u16(fe_status, 0x0B);
    EXPECT_EQ(step(xfn::step_settings_fade_out), calls({"flag(1)", finish}));

    // The close step ends the task tree and makes no sprite update, so the list has a single
    // entry.
    EXPECT_EQ(step(xfn::step_settings_close), calls({"end tree"}));
    EXPECT_EQ(hub().settings_open(), 0);
}

// Through the task kernel's wait: flag A is raised in the frame the fade ends, and two frames
// later the open byte is 0 and the panel's tree is ended.
class CareerSettingsClose : public us_test::CareerSpriteTest {
protected:
    CareerSettingsClose() {
        // The fade reports its end on the first call, so the frames counted in the test are those
        // of the wait alone.
        events.add(xfn::fade_level_down, "fade", 0, 1);
        events.add(fn::end_current_task_tree, "end tree");
    }
};

TEST_F(CareerSettingsClose, ClosesTwoFramesAfterFlagA) {
    hub().settings_open() = 1;
    const uint32_t panel = spawn(xfn::step_settings_fade_out);
    // The spawned task needs its sprite pointer at +0x14 before the first frame runs its step.
    put_u32(panel + 0x14, sprite);
    EXPECT_EQ(run(fn::test_fe_flag_a, 1u), 0u);
    frames(1);
    EXPECT_EQ(run(fn::test_fe_flag_a, 1u), 1u);
    EXPECT_EQ(events.take(), calls({"fade"}));
    // The frame between is silent: the open byte is still 1 and nothing is called. The next frame
    // brings the close.
    frames(1);
    EXPECT_EQ(hub().settings_open(), 1);
    EXPECT_EQ(events.take(), calls{});
    frames(1);
    EXPECT_EQ(hub().settings_open(), 0);
    EXPECT_EQ(events.take(), calls({"end tree"}));
}

// Adds recorders for the drawing calls and fills the picture tables with numbers that reveal the
// entry read.
class CareerSettingsSprites : public CareerSettingsPanel {
protected:
    CareerSettingsSprites() {
        record_calls({{&fn::set_sprite_by_group_entry, "image", 3}, {&fn::clear_sprite_word30, "clear", 1},
                      {&xfn::set_alpha_from_fade, "alpha", 2}, {&fn::set_sprite_image, "picture", 3},
                      {&fn::set_sprite_palette, "palette", 3}, {&fn::start_sprite_script, "script", 2},
                      {&fn::set_fe_sprite_position, "place", 3}, {&fn::free_task_block_chain, "free", 1},
                      {&fn::init_element_with_image_ext, "text", 8}});
        // Each row has a table with a picture per value, starting at 100, 110 and 120, so 121 can
        // only be row 2 with value 1.
        for (uint32_t v = 0; v < 3; v++) {
            put_u16(0x8042D49C + 2 * v, static_cast<uint16_t>(100 + v));
            put_u16(0x8042D4A4 + 2 * v, static_cast<uint16_t>(110 + v));
            put_u16(0x8042D4AC + 2 * v, static_cast<uint16_t>(120 + v));
        }
        // Six halfwords make a 12-byte row per button configuration, and column p of configuration
        // c holds 200 + 10 * c + p.
        for (uint32_t c = 0; c < 3; c++) {
            for (uint32_t p = 0; p < 6; p++) {
                put_u16(0x8042D3E8 + 12 * c + 2 * p, static_cast<uint16_t>(200 + 10 * c + p));
            }
        }
    }
    std::string image(int entry) { return "image(0x80704000,86," + std::to_string(entry) + ")"; }
    const std::string clear = "clear(0x80704000)";
    const std::string alpha = "alpha(0x80704000,255)";
};

TEST_F(CareerSettingsSprites, HelpIconHeaderAndMarkPerHelpItem) {
    // Items 0 to 40 cover the OK row's whole leafing range. Item 4 has icon 111 and header 54.
    // Items 6 and 7 have no icon but still show header 55 and the mark; above 10 all three sprites
    // are cleared.
    for (uint8_t h = 0; h <= 40; h++) {
        SCOPED_TRACE(testing::Message() << "help item " << int(h));
        put_u8(help, h);
        std::string icon = clear;
        if (h <= 2) {
            icon = image(100 + h);
        } else if (h <= 5) {
            icon = image(110 + h - 3);
        } else if (h >= 8 && h <= 10) {
            icon = image(120 + h - 8);
        }
        EXPECT_EQ(step(xfn::step_settings_help_icon), calls({icon, alpha, update}));
        const std::string header = h > 10 ? clear : image(h < 3 ? 53 : h < 6 ? 54 : 55);
        // The header sets its alpha before its image, while the icon and the mark do it after, and
        // the lists hold that order.
        EXPECT_EQ(step(xfn::step_settings_help_header), calls({alpha, header, update}));
        EXPECT_EQ(step(xfn::step_settings_help_mark), calls({h > 10 ? clear : image(48), alpha, update}));
    }
}

TEST_F(CareerSettingsSprites, ButtonPicturesOnlyForTheButtonConfigurations) {
    // The halfword at +0x20 selects the column, so with column 4 help item 2 must give picture 200
    // + 20 + 4 = 224.
    put_u16(motion + 0x20, 4);
    for (const uint8_t h : {0, 1, 2, 3, 6, 11, 40}) {
        SCOPED_TRACE(testing::Message() << "help item " << int(h));
        put_u8(help, h);
        EXPECT_EQ(run(xfn::help_item_above_2), h > 2 ? 1u : 0u);
        if (h > 2) {
            // For the items above 2 the three steps make the same two calls, a clear and the
            // update, and set no picture.
            for (const us::routine_id* id :
                 {&xfn::step_settings_value_icon, &xfn::step_settings_value_image, &xfn::step_settings_value_frame}) {
                EXPECT_EQ(step(*id), calls({clear, update}));
            }
            continue;
        }
        EXPECT_EQ(step(xfn::step_settings_value_icon), calls({image(80), update}));
        EXPECT_EQ(step(xfn::step_settings_value_image),
                  calls({image(51), "picture(0x80704000,95," + std::to_string(204 + 10 * h) + ")", update}));
        EXPECT_EQ(step(xfn::step_settings_value_frame), calls({image(50), update}));
    }
}

TEST_F(CareerSettingsSprites, RowsLabelsAndOkTakeTheCursorPalette) {
    set_panel(1, {2, 0, 1}, 0);
    // The cursor is on row 1, so that row gets palette 83 and the other two 82. The pictures
    // follow the values {2, 0, 1}: 102, 110 and 121.
    const std::vector<std::pair<uint16_t, calls>> rows{
        {0, {alpha, image(102), "palette(0x80704000,65,82)", update}},
        {1, {alpha, image(110), "palette(0x80704000,65,83)", update}},
        {2, {alpha, image(121), "palette(0x80704000,65,82)", update}},
    };
    for (const auto& [row, expected] : rows) {
        put_u16(motion + 0x20, row);
        EXPECT_EQ(step(xfn::step_settings_row), expected) << "row " << row;
        EXPECT_EQ(step(xfn::step_settings_label),
                  calls({row == 1 ? "palette(0x80704000,65,83)" : "palette(0x80704000,65,82)", update}));
    }
    // The OK sprite has its own pair of palettes: 80 while the cursor is elsewhere, here on row 1,
    // and 81 once it is on row 3.
    put_u16(motion + 0x20, 3);
    EXPECT_EQ(step(xfn::step_settings_ok), calls({"palette(0x80704000,65,80)", update}));
    put_u8(cursor, 3);
    EXPECT_EQ(step(xfn::step_settings_ok), calls({"palette(0x80704000,65,81)", update}));
}

TEST_F(CareerSettingsSprites, CursorScriptOnEveryRowChange) {
    put_u8(cursor, 3);
    EXPECT_EQ(step(xfn::step_settings_cursor), calls({"script(0x80704000,0x80428C5C)", update}));
    // The task keeps the last row at +0x24, and a step that finds the same row starts no script.
    EXPECT_EQ(u16(task + 0x24), 3);
    EXPECT_EQ(step(xfn::step_settings_cursor), calls({update}));
    put_u8(cursor, 1);
    EXPECT_EQ(step(xfn::step_settings_cursor), calls({"script(0x80704000,0x80428C68)", update}));
    // Rows 1 and 0 share a script, but it is the row that is compared, so moving between them
    // starts it again.
    put_u8(cursor, 0);
    EXPECT_EQ(step(xfn::step_settings_cursor), calls({"script(0x80704000,0x80428C68)", update}));
    EXPECT_EQ(u16(task + 0x24), 0);
}

TEST_F(CareerSettingsSprites, HelpTextFollowsTheItemAndEndsOnFlagA) {
    constexpr uint32_t element = 0x80705000, texts = 0x80706000;
    put_u32(task + 0x5C, element);
    // This word points to a table of text pointers indexed by help item: item 7 is read at +28 and
    // item 30 at +120.
    put_u32(0x801EFA20, texts);
    put_u32(texts + 4 * 7, 0x80707070);
    put_u32(texts + 4 * 30, 0x80707300);
    uint32_t flag_a = 0;
    // Answers only when the lowest bit is among those asked for, and through the reference it
    // picks up the later change of flag_a.
    events.add(fn::test_fe_flag_a, "test").does([&flag_a](uint8_t*, recomp_context* ctx) {
        ctx->r2 = (ctx->r4 & 1) != 0 ? flag_a : 0;
    });
    put_u8(help, 7);
    EXPECT_EQ(step(xfn::step_settings_help_text), calls({"text(0x80705000,0,0,11,0x80707070,4,255,0)", update}));
    put_u8(help, 30);
    EXPECT_EQ(step(xfn::step_settings_help_text), calls({"text(0x80705000,0,0,11,0x80707300,4,255,0)", update}));
    // Once the flag is up the step frees the blocks and ends its task, without setting the text or
    // updating the sprite.
    flag_a = 1;
    EXPECT_EQ(step(xfn::step_settings_help_text), calls({"free(0x80704100)", "end"}));
}

TEST_F(CareerSettingsSprites, PlacesAndTheModeTwoOnlySprite) {
    // Index 2 selects the third place of each table, 4 bytes apiece, with x at +8 and y at +10.
    // The coordinates are signed, so 0xFFF0 becomes -16.
    put_u16(motion + 0x20, 2);
    put_u16(0x8042D438 + 8, 12);
    put_u16(0x8042D438 + 10, 0xFFF0);
    put_u16(0x8042D530 + 8, 300);
    put_u16(0x8042D530 + 10, 200);
    EXPECT_EQ(run(xfn::place_from_table_8042D438, sprite, motion), 0u);
    EXPECT_EQ(run(xfn::place_from_table_8042D530, sprite, motion), 0u);
    EXPECT_EQ(events.take(), calls({"place(0x80704000,12,-16)", "place(0x80704000,300,200)"}));
    for (const uint8_t mode : {0, 1, 2}) {
        hub().settings_open() = mode;
        // A result of 1 goes with ending the task, in modes 0 and 1; mode 2 returns 0 and leaves
        // the task running.
        EXPECT_EQ(run(xfn::end_unless_settings_mode_2, sprite, motion), mode == 2 ? 0u : 1u) << int(mode);
        EXPECT_EQ(events.take(), mode == 2 ? calls{} : calls{"end"}) << int(mode);
    }
}

} // namespace
