// The season information panel: when it may open, the one-frame refresh, its scroll from the
// month's start within 0..-1470, the exclusion with the log view, the script runner pausing
// while either shows, and the sprites that rebuild the panel's elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "call_events.hpp"
#include "expansion/career_test.hpp"
#include "us_common/addresses/expansion.hpp"

namespace {

using us_test::CareerTest;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

using calls = std::vector<std::string>;

// Byte 0 tells whether the panel is open, byte 1 is set for the refresh frame, and the signed
// halfword at +2 is the scroll.
constexpr uint32_t panel = xram::info_panel_data;
constexpr uint32_t log_open = xram::message_log_data;
constexpr uint32_t held = us::game_state_addr + 0xA198;
constexpr uint16_t z = 0x2000, r_button = 0x0010, up = 0x0800, down = 0x0400;
constexpr uint32_t season = us::created_player_record_addr + 0x1BC, month = season + 2;
// Free addresses for hand-made structures; the constructor links them so that a routine given the
// sprite can reach the other three.
constexpr uint32_t sprite = 0x80703000, motion = 0x80703100, task = 0x80703200, element = 0x80703300;

class InfoPanel : public CareerTest {
protected:
    InfoPanel() {
        load_career();
        put_u32(xram::hub_record_pointer.addr, xram::hub_record_data);
        put_u32(us_test::ram::game_state_pointer.addr, us::game_state_addr);
        run(xfn::init_info_panel);
        run(xfn::create_message_log);
        // Month m starts at -100 * m, so a scroll read back names the month it came from: -400 is
        // month 4.
        for (uint32_t m = 0; m < 12; m++) {
            put_u16(xram::info_panel_start_scrolls + 2 * m, static_cast<uint16_t>(-100 * static_cast<int>(m)));
        }
        // The chain runs from the sprite at +0x38 to the motion, from there at +4 to the task, and
        // from the task at +0x5C to the element that the init routines fill.
        put_u32(sprite + 0x38, motion);
        put_u32(motion + 4, task);
        put_u32(task + 0x5C, element);
    }
    // One frame of the panel alone. The buttons are a held state, not a press, so R must be passed
    // again in each frame that should keep the panel open.
    void panel_frame(uint16_t buttons) {
        put_u16(held, buttons);
        run(xfn::info_panel_step, 0u, 0u);
    }
    int16_t panel_scroll() { return s16(panel + 2); }
};

TEST_F(InfoPanel, BlockedByPanelsFlagsTheLogViewOrWithoutR) {
    struct row {
        const char* what;
        uint32_t address;
        uint16_t buttons;
        uint32_t blocked;
    };
    const uint32_t hub = xram::hub_record_data;
    // An address of 0 means that no flag is set for the row. The byte at +0x38 is the one flag
    // here that does not block the panel.
    const row rows[] = {
        {"R held", 0, r_button, 0},
        {"R with Z", 0, r_button | z, 0},
        {"Z alone", 0, z, 1},
        {"no button", 0, 0, 1},
        {"album panel", hub + 0x32, r_button, 1},
        {"report panel", hub + 0x34, r_button, 1},
        {"settings panel", hub + 0x36, r_button, 1},
        {"match menu screen", hub + 0x38, r_button, 0},
        {"career flag A", xram::career_flag_a.addr, r_button, 1},
        {"career flag B", xram::career_flag_b.addr, r_button, 1},
        {"log view open", log_open, r_button, 1},
    };
    for (const row& c : rows) {
        if (c.address != 0) {
            put_u8(c.address, 1);
        }
        put_u16(held, c.buttons);
        EXPECT_EQ(run(xfn::info_panel_blocked), c.blocked) << c.what;
        // Cleared again so that each row is blocked by its own flag only.
        if (c.address != 0) {
            put_u8(c.address, 0);
        }
    }
}

TEST_F(InfoPanel, RefreshesForOneFrameAtOpeningAndClosingAndScrollsFromTheMonth) {
    put_u16(month, 4);
    std::vector<int> refresh, open;
    // The zeros are spelled uint16_t{0} because a braced list in a range-for needs elements of one
    // type; a plain 0 would be an int.
    for (const uint16_t buttons : {uint16_t{0}, r_button, r_button, r_button, uint16_t{0}, uint16_t{0}, r_button}) {
        panel_frame(buttons);
        refresh.push_back(u8(panel + 1));
        open.push_back(u8(panel));
    }
    // The flag is set in the frames where the open byte changes, the second, fifth and seventh,
    // and drops while R stays held.
    EXPECT_EQ(refresh, std::vector<int>({0, 1, 0, 0, 1, 0, 1}));
    EXPECT_EQ(open, std::vector<int>({0, 1, 1, 1, 0, 0, 1}));
    EXPECT_EQ(panel_scroll(), -400) << "month 4's start";
    // Down moves the scroll by 15 a frame.
    panel_frame(r_button | down);
    EXPECT_EQ(panel_scroll(), -415);
    // From -415 there are 1055 left, which 71 frames of 15 cover. The last step would reach -1480
    // and is held at -1470, and the remaining frames must not move it.
    for (int i = 0; i < 120; i++) {
        panel_frame(r_button | down);
    }
    EXPECT_EQ(panel_scroll(), -1470);
    for (int i = 0; i < 120; i++) {
        panel_frame(r_button | up | down);
    }
    EXPECT_EQ(panel_scroll(), 0) << "up wins, and stops at 0";
    // Closing leaves the scroll where it was; the month's start is taken on opening.
    panel_frame(0);
    EXPECT_EQ(panel_scroll(), 0);
}

TEST_F(InfoPanel, WhicheverOpensFirstKeepsTheOtherClosed) {
    // The log view steps before the panel, and the results below depend on that order. The int{}
    // conversions give the pair the same type as the expected pairs.
    const auto frame = [this](uint16_t buttons) {
        put_u16(held, buttons);
        run(xfn::log_view_step, 0u, 0u);
        run(xfn::info_panel_step, 0u, 0u);
        return std::make_pair(int{u8(log_open)}, int{u8(panel)});
    };
    EXPECT_EQ(frame(z), std::make_pair(1, 0));
    // Z keeps the log view open, so R finds it showing and the panel stays closed.
    EXPECT_EQ(frame(z | r_button), std::make_pair(1, 0));
    // The log view's step runs first: once it has closed, the panel may open in the same frame.
    EXPECT_EQ(frame(r_button), std::make_pair(0, 1));
    EXPECT_EQ(frame(r_button), std::make_pair(0, 1));
    EXPECT_EQ(frame(z | r_button), std::make_pair(0, 1));
    EXPECT_EQ(frame(z), std::make_pair(0, 0)) << "the log view saw the panel still open";
    // The panel closed after the log view's step in the last frame, so the log view can open only
    // now, one frame later.
    EXPECT_EQ(frame(z), std::make_pair(1, 0));
}

TEST_F(InfoPanel, TheScriptRunnerPausesWhileEitherShows) {
    run(xfn::create_text_boxes);
    run(xfn::init_script_runner);
    us_test::Events events;
    events.add(fn::get_random_below_u16, "random", 1);
    events.add(xfn::apply_career_changes, "apply");
    events.add(xfn::clamp_values_by_table, "clamp", 1);
    events.add(xfn::set_text_box_alpha_from_fade, "alpha");
    // The op yields after logging itself, which ends the script's turn, so a frame that is not
    // paused counts exactly one.
    events.add(xfn::func_804B2958_ovl_53AAB0, "op").does([this, &events](uint8_t* rd, recomp_context* c) {
        events.log.push_back("op");
        recomp::call<void>(rd, c, xfn::yield_script);
    });
    const uint32_t script = 0x80320000;
    put_bytes(script, std::string(8, '\x01'));
    run(xfn::start_script, script);
    // Both views step before the runner, so it pauses in the very frame a view opens and goes on
    // in the frame it closes. Taking the events empties the log, so each count covers one frame.
    const auto frame = [&](uint16_t buttons) {
        put_u16(held, buttons);
        run(xfn::log_view_step, 0u, 0u);
        run(xfn::info_panel_step, 0u, 0u);
        run(xfn::run_script_frame, 0u, 0u);
        calls log = events.take();
        return std::count(log.begin(), log.end(), "op");
    };
    EXPECT_EQ(frame(0), 1);
    EXPECT_EQ(frame(z), 0) << "log view";
    EXPECT_EQ(frame(0), 1);
    EXPECT_EQ(frame(r_button), 0) << "season panel";
    EXPECT_EQ(frame(0), 1);
}

TEST_F(InfoPanel, TheTaskCreatesThePanelGraphic) {
    us_test::Events events;
    events.add(fn::create_sprite_task, "sprites", 1);
    const uint32_t t = spawn(xfn::info_panel_task);
    frames(1);
    EXPECT_EQ(events.take(), calls({"sprites(0x804F59B8)"}));
    // After its first frame the task has handed over: the step word at +0x0C now holds the panel's
    // step routine.
    EXPECT_EQ(u32(t + 0x0C), xfn::info_panel_step.addr.vram);
}

class InfoPanelSprites : public InfoPanel {
protected:
    // The base constructor has already set up the panel. From here the sprite and element routines
    // are recorders, and the number after each name is how many arguments appear in its logged
    // text.
    InfoPanelSprites() {
        events.add(fn::init_element_with_image_ext, "element", 8);
        events.add(fn::set_element_flag_400, "flag", 2);
        events.add(fn::set_sprite_palette, "palette", 3);
        events.add(fn::set_fe_sprite_position, "place", 3);
        events.add(fn::show_sprite, "show", 1);
        events.add(fn::hide_sprite, "hide", 1);
        events.add(fn::update_sprite, "update", 2);
        // Element tables: entry i of a table at t is {image t + 0x100 + i, x 10 + i, y 20 + i}.
        for (const uint32_t t : {xram::info_panel_badges, xram::info_panel_entries, xram::info_panel_levels,
                                 xram::info_panel_flags}) {
            // The images expected below put the tables' low halves at 0xF1C0, 0xF1D0, 0xF1F0 and
            // 0xF208, some less than four 8-byte entries apart. Keep the tables in ascending
            // order: each one then overwrites what the table before it spilled into its first
            // entries.
            for (uint32_t i = 0; i < 4; i++) {
                put_u32(t + 8 * i, 0x80600000 + (t & 0xFFFF) + i);
                put_u16(t + 8 * i + 4, static_cast<uint16_t>(10 + i));
                put_u16(t + 8 * i + 6, static_cast<uint16_t>(20 + i));
            }
        }
    }
    // An init routine takes the sprite and its motion and finds its parameter at motion + 0x20. It
    // must return 0; the calls it made are handed back and cleared.
    calls callback(const us::routine_id& routine, uint16_t parameter) {
        put_u16(motion + 0x20, parameter);
        EXPECT_EQ(run(routine, sprite, motion), 0u) << routine.name;
        return events.take();
    }
    // Only the place and the image vary between elements; the other arguments are the same for all
    // of them.
    static std::string element_call(uint32_t image, int x, int y) {
        char b[96];
        std::snprintf(b, sizeof b, "element(0x80703300,%d,%d,11,0x%08X,3,255,1)", x, y, image);
        return b;
    }
    us_test::Events events;
};

TEST_F(InfoPanelSprites, ElementsFollowTheCareerRecord) {
    const std::string flag = "flag(0x80703300,8)";
    struct row {
        const char* what;
        const us::routine_id* init;
        uint32_t address;
        uint16_t value;
        uint16_t parameter;
        uint32_t image;
        int x, y;
    };
    const uint32_t coin = us::created_player_record_addr + 0x1C8, level = us::created_player_record_addr + 0x3A4;
    // The badge takes entry 0 in season 2 and entry 1 in season 1. A level of 1 or 2 takes entry 0
    // or 1, and both 0 and 3 fall to entry 2. An entry whose parameter differs from the record's
    // value keeps its table place but gets the blank image.
    const row rows[] = {
        {"badge in season 2", &xfn::info_panel_badge_init, season, 2, 0, 0x8060F1C0, 10, 20},
        {"badge in season 1", &xfn::info_panel_badge_init, season, 1, 0, 0x8060F1C1, 11, 21},
        {"highlighted entry", &xfn::info_panel_entry_init, coin, 3, 3, 0x8060F1D3, 13, 23},
        {"other entry", &xfn::info_panel_entry_init, coin, 3, 2, xram::info_panel_entry_blank_image, 12, 22},
        {"level 1", &xfn::info_panel_level_init, level, 1, 0, 0x8060F1F0, 10, 20},
        {"level 2", &xfn::info_panel_level_init, level, 2, 0, 0x8060F1F1, 11, 21},
        {"level 0", &xfn::info_panel_level_init, level, 0, 0, 0x8060F1F2, 12, 22},
        {"level 3", &xfn::info_panel_level_init, level, 3, 0, 0x8060F1F2, 12, 22},
        {"flag in season 0", &xfn::info_panel_flag_init, season, 0, 0, 0x8060F208, 10, 20},
        {"flag in season 3", &xfn::info_panel_flag_init, season, 3, 0, 0x8060F209, 11, 21},
        {"fixed", &xfn::info_panel_fixed_init, season, 0, 0, xram::info_panel_fixed_image, 34, 52},
    };
    // Zeroed first, so the 160 read back has to be written by an init routine.
    put_u16(element + 0x08, 0);
    for (const row& c : rows) {
        put_u16(c.address, c.value);
        EXPECT_EQ(callback(*c.init, c.parameter), calls({element_call(c.image, c.x, c.y), flag})) << c.what;
        EXPECT_EQ(u16(element + 0x08), 160) << c.what;
    }
}

TEST_F(InfoPanelSprites, TheCurrentMonthHasItsOwnPalette) {
    // The parameter counts from month 3, so the highlighted one is (month + 9) % 12: month 2 gives
    // 11, month 11 gives 20 % 12 = 8, and month 0 gives 9.
    const struct {
        int16_t month;
        uint16_t highlighted;
    } rows[] = {{3, 0}, {2, 11}, {11, 8}, {0, 9}};
    for (const auto& c : rows) {
        put_u16(month, static_cast<uint16_t>(c.month));
        for (uint16_t p = 0; p < 12; p++) {
            const int code = p == c.highlighted ? 65 : 66;
            EXPECT_EQ(callback(xfn::info_panel_colour_init, p), calls({"palette(0x80703000,65," + std::to_string(code) + ")"}))
                << "month " << c.month << " parameter " << p;
        }
    }
}

TEST_F(InfoPanelSprites, RefreshStepsRebuildOnlyInTheRefreshFrame) {
    put_u16(season, 2);
    const std::string update = "update(0x80703000,0x80703100)";
    const calls rebuilt = {element_call(0x8060F1C0, 10, 20), "flag(0x80703300,8)", update};
    // A step routine takes the task and the sprite, unlike the init routines; the motion in its
    // update call comes from the sprite's link.
    const auto step = [this] {
        run(xfn::info_panel_badge_step, task, sprite);
        return events.take();
    };
    // No panel frame has run yet, so the refresh byte is 0 and the sprite is only updated.
    EXPECT_EQ(step(), calls({update}));
    panel_frame(r_button);
    EXPECT_EQ(step(), rebuilt);
    panel_frame(r_button);
    EXPECT_EQ(step(), calls({update}));
    // Closing sets the refresh byte too, so the elements are rebuilt once more.
    panel_frame(0);
    EXPECT_EQ(step(), rebuilt);
}

TEST_F(InfoPanelSprites, TheFrameCarriesTheScrollAndOtherSpritesTheirPlaces) {
    put_u16(month, 1);
    // Opening in month 1 loads the scroll -100, which becomes the frame's y. Once closed, the
    // frame is hidden and not placed.
    panel_frame(r_button);
    run(xfn::info_panel_frame_step, task, sprite);
    EXPECT_EQ(events.take(), calls({"show(0x80703000)", "place(0x80703000,0,-100)"}));
    panel_frame(0);
    run(xfn::info_panel_frame_step, task, sprite);
    EXPECT_EQ(events.take(), calls({"hide(0x80703000)"}));
    // Each position is two signed halfwords, x then y, so parameter 5 reads at offset 20.
    put_u16(xram::info_panel_positions + 4 * 5, static_cast<uint16_t>(-6));
    put_u16(xram::info_panel_positions + 4 * 5 + 2, 77);
    EXPECT_EQ(callback(xfn::info_panel_place_sprite, 5), calls({"place(0x80703000,-6,77)"}));
}

TEST_F(InfoPanelSprites, LeftoverRoutines) {
    EXPECT_EQ(static_cast<int32_t>(run(xfn::return_minus_2_804B67F8)), -2);
    events.add(fn::clear_text_slot, "clear", 1);
    run(xfn::clear_request_slots_0_18);
    calls expected;
    // Slot 18 is included, which makes 19 calls, and they must come in ascending order.
    for (int slot = 0; slot <= 18; slot++) {
        expected.push_back("clear(" + std::to_string(slot) + ")");
    }
    EXPECT_EQ(events.take(), expected);
}

} // namespace
