// The controller set-up screen's sprites: the value sprites restart their change script only on
// a flagged, real change (and then remember the new value), the option image is the entry of
// value - 1, the marker and column scripts by confirmation and cursor, the colours per
// controller, the help panel by page, and a controller number past the fourth.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "prematch_sprite_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/match_setup.hpp"

namespace {

namespace fn = us_test::fn;
namespace s36 = us::screens::s36;

// This byte is the number of the configuration, which selects a column of the role table.
constexpr uint32_t control_mode = us::ram::settings_block;

class ControllerSetupSprites : public us_test::PrematchSpriteTest {
protected:
    ControllerSetupSprites() {
        log_.add_with_args(fn::set_sprite_by_id, "id", 2);
        log_.add_with_args(fn::start_sprite_script, "script", 2);
        log_.add_with_args(fn::update_sprite, "run", 1);
        // Configuration 0: controller 0 plays side 0, 1 side 1, 2 and 3 take no part.
        put_u8(control_mode, 0);
        const uint8_t roles[4] = {0, 1, 2, 2};
        // The role table holds nine bytes per controller, one for each configuration, so 9 * c is
        // controller c's byte for configuration 0.
        for (uint32_t c = 0; c < 4; c++) {
            put_u8(s36::ram::controller_roles.addr + 9 * c, roles[c]);
        }
        // Each picture table gets a range of its own, so a number tells both table and index: 61
        // can only be index 1 of the option pictures.
        for (uint32_t i = 0; i < 8; i++) {
            put_u8(s36::ram::layout_images + i, static_cast<uint8_t>(40 + i));
            put_u8(s36::ram::option_images + i, static_cast<uint8_t>(60 + i));
            put_u8(s36::ram::side_option_images + i, static_cast<uint8_t>(80 + i));
        }
    }
    void set_value(uint32_t table, uint32_t c, uint8_t v) { put_u8(table + c, v); }
};

TEST_F(ControllerSetupSprites, ValueSpritesRestartTheirChangeScriptOnlyOnAFlaggedRealChange) {
    // remember stores the present value at task + 0x28, changed compares the value with the stored
    // one, and watcher is the step that restarts change_script when the bit in flag is raised and
    // the two differ.
    struct family {
        us::routine_id remember, watcher, changed, image;
        uint32_t values, flag, change_script;
        int32_t image_of_2;
    };
    // For value 2 the layout and the side option index their tables directly, giving 40 + 2 and 80
    // + 2, while the option counts from 1 and gives 60 + 1.
    const family families[] = {
        {s36::fn::ctl_remember_layout, s36::fn::ctl_layout_watcher, s36::fn::ctl_layout_changed,
         s36::fn::ctl_layout_value, s36::ram::ctl_button_layout.addr, 2, s36::ram::layout_change_script, 42},
        {s36::fn::ctl_remember_option, s36::fn::ctl_option_watcher, s36::fn::ctl_option_changed,
         s36::fn::ctl_option_value, s36::ram::ctl_option.addr, 4, s36::ram::option_change_script, 61},
        // Controller 1 plays side 1: its side value is side 1's option.
        {s36::fn::ctl_remember_side_option, s36::fn::ctl_side_option_watcher, s36::fn::ctl_side_option_changed,
         s36::fn::ctl_side_option_value, s36::ram::side_option.addr, 8, s36::ram::side_option_change_script, 82},
    };
    // Controller 1 plays side 1, so index 1 is the right byte both in the two tables kept by
    // controller and in the one kept by side.
    number(1);
    for (const family& f : families) {
        set_value(f.values, 1, 1);
        EXPECT_EQ(script(f.remember), std::vector<std::string>{}) << f.remember.name;
        EXPECT_EQ(u8(task + 0x28), 1) << f.remember.name;
        set_value(f.values, 1, 2);
        EXPECT_EQ(script(f.image), (std::vector<std::string>{s("id", {f.image_of_2})})) << f.image.name;
        EXPECT_EQ(run<int32_t>(f.changed, sprite, motion), 1) << f.changed.name;

        // Raises the other low eight bits, so the value has changed but its own flag is down.
        raise(0xFF & ~f.flag);
        EXPECT_EQ(step(f.watcher), (std::vector<std::string>{s("run")})) << f.watcher.name << ": not flagged";
        raise(f.flag);
        EXPECT_EQ(step(f.watcher), (std::vector<std::string>{s("script", {int32_t(f.change_script)}), s("run")}))
            << f.watcher.name;
        // The watcher's step left the remembered 1 in place, so going back to 1 is no difference,
        // and the script is not restarted although the flag is still raised.
        set_value(f.values, 1, 1);
        EXPECT_EQ(step(f.watcher), (std::vector<std::string>{s("run")})) << f.watcher.name << ": changed back";
        EXPECT_EQ(run<int32_t>(f.changed, sprite, motion), 0) << f.changed.name;
        raise(0);
    }
    // A controller that takes no part shows side option 0 whatever the sides chose.
    number(3);
    put_u8(s36::ram::side_option.addr, 2);
    EXPECT_EQ(script(s36::fn::ctl_side_option_value), (std::vector<std::string>{s("id", {80})}));
    EXPECT_EQ(run<int32_t>(s36::fn::ctl_side_value_of, 0), 2);
    EXPECT_EQ(run<int32_t>(s36::fn::ctl_side_value_of, 3), 0);
}

TEST_F(ControllerSetupSprites, MarkerAndColumnScriptsFollowConfirmationAndCursor) {
    struct state_case {
        uint8_t ready, cursor;
        uint32_t marker, column_offset;
    };
    // Confirmation comes before the cursor: a ready controller gets the ready scripts even with
    // its cursor on item 2. Only when ready is 0 does the item decide, and item 0 has the chosen
    // script and offset 0.
    const state_case cases[] = {{1, 2, s36::ram::marker_ready_script, 0x1C},
                                {0, 2, us::frontend::shared::ram::item_cursor_script, 0x14},
                                {0, 0, us::frontend::shared::ram::item_chosen_script, 0}};
    for (uint8_t c = 0; c < 4; c++) {
        for (const state_case& k : cases) {
            put_u8(s36::ram::ctl_ready.addr + c, k.ready);
            put_u8(s36::ram::ctl_cursor_item.addr + c, k.cursor);
            EXPECT_EQ(run<uint32_t>(s36::fn::ctl_marker_script_of, c), k.marker);
            // Each controller has 0x24 bytes of script addresses, so a confirmed controller 2
            // reads at 0x48 + 0x1C, the sum the column step below expects.
            EXPECT_EQ(run<uint32_t>(s36::fn::ctl_column_state_script_of, c),
                      us::frontend::shared::ram::side_banner_scripts + 0x24u * c + k.column_offset);
        }
    }
    // The steps restart only for their own controller's bit.
    number(2);
    put_u8(s36::ram::ctl_ready.addr + 2, 1);
    // 32 << c is controller c's bit. Controller 1's bit must not restart the marker of controller
    // 2, even though that one is confirmed.
    raise(32 << 1);
    EXPECT_EQ(step(s36::fn::ctl_ready_marker_step), (std::vector<std::string>{s("run")}));
    raise(32 << 2);
    EXPECT_EQ(step(s36::fn::ctl_ready_marker_step),
              (std::vector<std::string>{s("script", {int32_t(s36::ram::marker_ready_script)}), s("run")}));
    EXPECT_EQ(step(s36::fn::ctl_column_state_step),
              (std::vector<std::string>{
                  s("script", {int32_t(us::frontend::shared::ram::side_banner_scripts + 0x48 + 0x1C)}), s("run")}));
}

TEST_F(ControllerSetupSprites, ColoursAndPanelsByController) {
    log_.add_with_args(fn::set_sprite_rgb, "rgb", 4);
    log_.add_with_args(fn::set_sprite_palette, "palette", 3);
    struct colour_case {
        int16_t n;
        int32_t red, green, blue, tint_red, tint_green, tint_blue, panel;
    };
    // Both labels use the first colour and the tint uses the second. The panel's palette number is
    // shared by pairs: 69 for controllers 0 and 1, 79 for 2 and 3.
    const colour_case cases[] = {{0, 50, 90, 250, 0, 120, 255, 69},
                                 {1, 255, 90, 120, 255, 45, 75, 69},
                                 {2, 60, 220, 140, 30, 255, 111, 79},
                                 {3, 90, 180, 240, 20, 240, 255, 79}};
    for (const colour_case& c : cases) {
        number(c.n);
        EXPECT_EQ(script(s36::fn::ctl_label_colour_a),
                  (std::vector<std::string>{s("id", {29 + c.n}), s("rgb", {c.red, c.green, c.blue})}));
        EXPECT_EQ(script(s36::fn::ctl_label_colour_b),
                  (std::vector<std::string>{s("id", {10 + c.n}), s("rgb", {c.red, c.green, c.blue})}));
        EXPECT_EQ(script(s36::fn::ctl_tint),
                  (std::vector<std::string>{s("rgb", {c.tint_red, c.tint_green, c.tint_blue})}));
        EXPECT_EQ(script(s36::fn::ctl_panel_colour), (std::vector<std::string>{s("palette", {35, c.panel})}));
        // In match mode 2 variant a gives 79 to any controller, which only controllers 0 and 1 can
        // tell from their usual 69.
        put_u8(match_mode, 2);
        EXPECT_EQ(script(s36::fn::ctl_panel_colour_mode_a), (std::vector<std::string>{s("palette", {35, 79})}));
        put_u8(match_mode, 0);
        EXPECT_EQ(script(s36::fn::ctl_panel_colour_mode_b), (std::vector<std::string>{s("palette", {35, c.panel})}));
    }
    support::FatalThrowScope fatal;
    // 4 and -1 are the nearest numbers outside 0 to 3. Each has to end in a fatal message naming
    // the routine.
    number(4);
    EXPECT_FATAL(run(s36::fn::ctl_tint, sprite, motion), 1, "ctl_tint");
    number(-1);
    EXPECT_FATAL(run(s36::fn::ctl_label_sprite, sprite, motion), 1, "ctl_label_sprite");
}

TEST_F(ControllerSetupSprites, TheHelpPanelShowsThePagesTextAndOption) {
    for (uint32_t g = 0; g < 4; g++) {
        put_u32(s36::ram::help_texts.addr + 4 * g, 0x80500000 + g);
    }
    // The index counts from the first page of a group: page 4 reads option value 1 because options
    // start at page 3, and page 10 reads side value 4 because those start at page 6.
    put_u8(s36::ram::help_option_values.addr + 1, 3);
    put_u8(s36::ram::help_side_option_values.addr, 3);
    put_u8(s36::ram::help_side_option_values.addr + 4, 1);
    log_.add_with_args(fn::hide_sprite, "hide", 1);
    struct page_case {
        uint8_t page;
        uint32_t text;
        std::vector<std::string> option;
    };
    // Pages 0 and 2 show layout pictures 40 and 42. Page 4 holds the value 3 and shows 60 + 3;
    // page 10 holds 1 and shows 80 + 1. The value 3 on page 6 hides the sprite, and so does page
    // 11.
    const page_case cases[] = {
        {0, 0, {s("id", {40})}}, {2, 0, {s("id", {42})}},  {4, 1, {s("id", {63})}},
        {6, 2, {s("hide")}},     {10, 2, {s("id", {81})}}, {11, 3, {s("hide")}},
    };
    for (const page_case& c : cases) {
        put_u8(s36::ram::help_page.addr, c.page);
        script(s36::fn::ctl_help_text);
        EXPECT_EQ(u32(sprite + 0x30), 0x80500000 + c.text) << "page " << int(c.page);
        EXPECT_EQ(script(s36::fn::ctl_help_option_picture), c.option) << "page " << int(c.page);
    }
}

} // namespace
