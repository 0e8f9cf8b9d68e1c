// The report panel: opening through the hub record, the script of each item by its statistic's
// grade, the cursor wrapping both ways, closing over a fade, and the item sprites.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "call_events.hpp"
#include "expansion/career_test.hpp"

namespace {

using us_test::CareerTest;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

using calls = std::vector<std::string>;

constexpr uint32_t cursor = 0x80428C70;
// The statistics are consecutive halfwords, so statistic k is at this address plus 2 * k.
constexpr uint32_t statistics = us::created_player_record_addr + 0x338;
constexpr uint32_t sprite = 0x80703000, motion = 0x80703100, task = 0x80703200;
constexpr uint32_t pad = us::game_state_addr + 0xA19C;
constexpr uint16_t up = 0x0800, down = 0x0400, a = 0x8000, b = 0x4000;
// The event log writes a call as its label and arguments, and this is the entry for update_sprite
// on the test's sprite and motion. Most steps here end with it.
const std::string update = "update(0x80703000,0x80703100)";

// By cursor: the statistic and the script table of the item.
constexpr struct {
    // The last two items share statistic 0 but have separate script tables, and the table of item
    // 4 lies before that of item 3. The tables are 28 bytes apart, which is one word for each of
    // the seven grades.
    uint32_t statistic, scripts;
} items[] = {{7, 0x80428C74}, {8, 0x80428C90}, {9, 0x80428CAC}, {0, 0x80428CE4}, {0, 0x80428CC8}};

// The eight-digit form has to match how the event log prints addresses, because expected and
// logged calls are compared as strings.
std::string hex(uint32_t v) {
    char s[16];
    std::snprintf(s, sizeof s, "0x%08X", v);
    return s;
}
// The script the test puts at grade g of item c.
uint32_t script_of(uint32_t c, uint32_t g) { return 0x80500000 + 0x100 * c + g; }

class ReportPanel : public CareerTest {
protected:
    ReportPanel() {
        load_career();
        put_u32(xram::hub_record_pointer.addr, xram::hub_record_data);
        put_u32(us_test::ram::game_state_pointer.addr, us::game_state_addr);
        for (uint32_t c = 0; c < 5; c++) {
            for (uint32_t g = 0; g < 7; g++) {
                // Each item and grade gets its own script address, for example 0x80500302 for item
                // 3 at grade 2, so a logged start identifies both.
                put_u32(items[c].scripts + 4 * g, script_of(c, g));
            }
        }
        // The number after a label is how many arguments are logged; without one the entry is the
        // bare label, as in "sound 311".
        events.add(xfn::start_script, "script", 1);
        events.add(fn::request_sound_311, "sound 311");
        events.add(fn::set_next_step, "next", 1);
        events.add(fn::update_sprite, "update", 2);
        events.add(fn::show_sprite, "show", 1);
        events.add(fn::hide_sprite, "hide", 1);
        events.add(fn::create_child_sprite_ordered, "panel", 3);
        events.add(fn::end_current_task_tree, "end tree");
        // The steps are handed the task and the sprite. The motion is found through the sprite's
        // word at 0x38, and the motion's second word leads back to the task.
        put_u32(sprite + 0x38, motion);
        put_u32(motion + 4, task);
    }
    // Taking the events also empties the log, so a comparison covers the calls of this one step.
    calls step(const us::routine_id& routine) {
        run(routine, task, sprite);
        return events.take();
    }
    us_test::Events events;
};

TEST_F(ReportPanel, OpeningStartsAtTheFirstItemWithItsScriptAtOnce) {
    // The cursor starts at 3 to show that opening resets it. Statistic 7 at 85 falls in grade 2,
    // 80 to 99, so the script expected is the one for item 0 at grade 2.
    put_u8(cursor, 3);
    put_u16(statistics + 2 * 7, 85);
    put_u16(xram::fade_level.addr, 0x0130);
    // Byte 0x34 of the hub record asks for the panel and byte 0x35 remembers that it has been
    // opened. The second byte keeps the script and the child sprite from being started again on
    // the next step, and it is cleared once the request is gone.
    put_u8(xram::hub_record_data + 0x34, 1);
    EXPECT_EQ(step(xfn::step_report_panel),
              calls({"script(" + hex(script_of(0, 2)) + ")", "panel(0x80703000,0x80703100,0x8042D7AC)", "show(0x80703000)",
                     update}));
    EXPECT_EQ(u8(cursor), 0);
    EXPECT_EQ(u8(xram::hub_record_data + 0x35), 1);
    EXPECT_EQ(u8(sprite + 0x11), 0x30) << "the fade level's low byte";
    EXPECT_EQ(step(xfn::step_report_panel), calls({"show(0x80703000)", update})) << "once per opening";
    put_u8(xram::hub_record_data + 0x34, 0);
    EXPECT_EQ(step(xfn::step_report_panel), calls({"hide(0x80703000)", update}));
    EXPECT_EQ(u8(xram::hub_record_data + 0x35), 0);
    EXPECT_EQ(step(xfn::step_report_panel), calls({"hide(0x80703000)", update}));
}

TEST_F(ReportPanel, EachItemCommentsOnItsStatisticByGrade) {
    const struct {
        int16_t value;
        uint32_t grade;
    } edges[] = {{0, 0}, {39, 0}, {40, 1}, {79, 1}, {80, 2}, {99, 2}, {100, 3}, {149, 3},
                 {150, 4}, {199, 4}, {200, 5}, {229, 5}, {230, 6}, {999, 6}};
    for (uint32_t c = 0; c < 5; c++) {
        for (const auto& e : edges) {
            // Every other statistic is graded 6, so only the item's own counts.
            for (uint32_t k = 0; k < 11; k++) {
                put_u16(statistics + 2 * k, k == items[c].statistic ? static_cast<uint16_t>(e.value) : 999);
            }
            put_u8(cursor, static_cast<uint8_t>(c));
            run(xfn::func_8041F454_ovl_519050);
            EXPECT_EQ(events.take(), calls({"script(" + hex(script_of(c, e.grade)) + ")"}))
                << "item " << c << " value " << e.value;
        }
    }
    // Cursor values outside the five items must not index the script tables; 5 and 0xFF both give
    // one fixed script.
    for (const uint8_t outside : {uint8_t{5}, uint8_t{0xFF}}) {
        put_u8(cursor, outside);
        run(xfn::func_8041F454_ovl_519050);
        EXPECT_EQ(events.take(), calls({"script(0x8042E464)"})) << int{outside};
    }
}

TEST_F(ReportPanel, TheCursorWrapsBothWaysAndAOrBCloses) {
    // Grade 0 is expected throughout, so this relies on the loaded career having the statistics of
    // the visited items below 40.
    const auto scripts_at = [](uint32_t c) { return "script(" + hex(script_of(c, 0)) + ")"; };
    put_u8(cursor, 0);
    put_u16(pad, up);
    EXPECT_EQ(step(xfn::step_report_menu), calls({"sound 311", scripts_at(4), update}));
    EXPECT_EQ(u8(cursor), 4);
    put_u16(pad, down);
    EXPECT_EQ(step(xfn::step_report_menu), calls({"sound 311", scripts_at(0), update}));
    EXPECT_EQ(u8(cursor), 0);
    // With a direction and A pressed together the move wins: the cursor goes from 0 to 1 and no
    // next step is set.
    put_u16(pad, down | a);
    EXPECT_EQ(step(xfn::step_report_menu), calls({"sound 311", scripts_at(1), update})) << "a move only";
    put_u16(pad, 0);
    EXPECT_EQ(step(xfn::step_report_menu), calls({update}));
    for (const uint16_t button : {a, b}) {
        put_u16(pad, button);
        EXPECT_EQ(step(xfn::step_report_menu), calls({"next(" + hex(xfn::step_report_fade_out.addr.vram) + ")", update}));
    }
    EXPECT_EQ(u8(cursor), 1);
}

TEST_F(ReportPanel, FadesInToTheMenuAndOutToTheEnd) {
    // The fade stubs capture this variable by reference and return its current value, so changing
    // it between steps decides whether the fade reports its end.
    uint32_t done = 0;
    for (const auto& [routine, name] : {std::pair{xfn::fade_level_up, "fade up"}, std::pair{xfn::fade_level_down, "fade down"}}) {
        // The label is copied into a string because a structured binding cannot be captured by a
        // lambda before C++20, and the copy held by the lambda outlives the loop.
        const std::string label = name;
        events.add(routine, label).does([this, &done, label](uint8_t*, recomp_context* c) {
            events.log.push_back(label);
            c->r2 = done;
        });
    }
    EXPECT_EQ(step(xfn::step_report_fade_in), calls({"fade up", update}));
    done = 1;
    EXPECT_EQ(step(xfn::step_report_fade_in), calls({"fade up", "next(" + hex(xfn::step_report_menu.addr.vram) + ")", update}));
    // The request byte has to survive while the fade is running and be cleared in the step that
    // ends the task tree. That last step does not update the sprite any more.
    put_u8(xram::hub_record_data + 0x34, 1);
    done = 0;
    EXPECT_EQ(step(xfn::step_report_fade_out), calls({"fade down", update}));
    EXPECT_EQ(u8(xram::hub_record_data + 0x34), 1);
    done = 1;
    EXPECT_EQ(step(xfn::step_report_fade_out), calls({"fade down", "end tree"}));
    EXPECT_EQ(u8(xram::hub_record_data + 0x34), 0);
}

TEST_F(ReportPanel, TheHighlightedItemSitsTwoPixelsUpAndLeft) {
    events.add(fn::set_fe_sprite_position, "place", 3);
    events.add(fn::set_sprite_palette, "palette", 3);
    events.add(fn::set_motion_offset_from_start, "offset", 3);
    events.add(xfn::set_fade_draw_mode, "fade mode", 2);
    for (uint32_t i = 0; i < 5; i++) {
        // The position table holds an x and a y halfword per item; item 2 is placed at 102, 80.
        put_u16(0x8042D798 + 4 * i, static_cast<uint16_t>(100 + i));
        put_u16(0x8042D798 + 4 * i + 2, static_cast<uint16_t>(40 + 20 * i));
    }
    put_u8(cursor, 2);
    for (uint16_t i = 0; i < 5; i++) {
        // A sprite learns which item it draws from the motion's halfword at 0x20. The one equal to
        // the cursor gets palette 2 and the extra offset, the others palette 1.
        put_u16(motion + 0x20, i);
        calls expected = {"place(0x80703000," + std::to_string(100 + i) + "," + std::to_string(40 + 20 * i) + ")",
                          std::string("palette(0x80703000,65,") + (i == 2 ? "2)" : "1)")};
        if (i == 2) {
            expected.push_back("offset(0x80703100,-2,-2)");
        }
        expected.push_back("fade mode(0x80703000,0x80703100)");
        expected.push_back(update);
        EXPECT_EQ(step(xfn::step_report_item), expected) << "item " << i;
    }
}

TEST_F(ReportPanel, IconsOfTheFiveItems) {
    events.add(fn::set_sprite_by_group_entry, "image", 3);
    for (uint32_t i = 0; i < 5; i++) {
        // The two tables get different values, so for item 4 the image numbers 14 and 24 show
        // which table each routine read.
        put_u8(0x8042D6E4 + i, static_cast<uint8_t>(10 + i));
        put_u8(0x8042D70C + i, static_cast<uint8_t>(20 + i));
    }
    put_u16(motion + 0x20, 4);
    EXPECT_EQ(run(xfn::set_report_icon_a, sprite, motion), 0u);
    EXPECT_EQ(run(xfn::set_report_icon_b, sprite, motion), 0u);
    EXPECT_EQ(events.take(), calls({"image(0x80703000,122,14)", "image(0x80703000,122,24)"}));
    // Item 5 is one past the tables and has to end the program, naming the routine.
    put_u16(motion + 0x20, 5);
    EXPECT_FATAL(run(xfn::set_report_icon_a, sprite, motion), 1, "set_report_icon_a");
}

TEST_F(ReportPanel, TheLauncherTaskAndTheDimmedSprite) {
    events.add(fn::create_sprite_task, "sprites", 1);
    const uint32_t t = spawn(xfn::start_report_panel);
    frames(1);
    EXPECT_EQ(events.take(), calls({"sprites(0x8042D814)", "next(" + hex(xfn::idle_step_8041F680.addr.vram) + ")"}));
    (void)t;
    // A fade level of 250 is drawn at 204, while 100 passes unchanged, so the sprite's byte is
    // limited from above and not scaled.
    put_u16(xram::fade_level.addr, 250);
    EXPECT_EQ(step(xfn::step_dimmed_sprite), calls({update}));
    EXPECT_EQ(u8(sprite + 0x11), 204);
    put_u16(xram::fade_level.addr, 100);
    step(xfn::step_dimmed_sprite);
    EXPECT_EQ(u8(sprite + 0x11), 100);
}

} // namespace
