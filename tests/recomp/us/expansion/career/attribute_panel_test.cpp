// The attribute panel: level digits of even and odd rows, a level change's motion under the task
// kernel (tens at once, units 4 frames later, held by the scripts, then the grade palette), the
// overall level counted step by step, the condition and fatigue icons and the badges.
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

// Runs the attribute panel's routines on hand-built sprite, motion and task records and compares
// the calls they make, logged as text, with expected lines. The fixture fills the lookup tables
// with recognisable numbers and records the sprite routines, so an image or palette number in the
// log tells which entry was read. Single callbacks and steps are called directly and the log is
// taken after each one, so every comparison starts from an empty log. Tests about timing spawn a
// task and advance it by frames instead. State in the career record carries over from one check to
// the next within a test, so the order of the writes matters.
constexpr uint32_t career = us::created_player_record_addr;
constexpr uint32_t position = career + 0x36, second_position = career + 0x1C2, group = career + 0x1C4;
constexpr uint32_t badge = career + 0x1C6, condition = career + 0x1CC, fatigue = career + 0x1CE;
constexpr uint32_t week_flag = career + 0x2E2, hold = career + 0x42E, badge_request = career + 0x49E;
constexpr uint32_t condition_display = career + 0x4A4, condition_watch = career + 0x4A6;
constexpr uint32_t fatigue_display = career + 0x4AC;
constexpr uint32_t levels = career + 0x4AE;
constexpr uint32_t signs = xram::level_signs.addr;
// Scratch records for the direct calls. The fixture links them: sprite + 0x38 points at the motion
// and motion + 4 at the task.
constexpr uint32_t sprite = 0x80703000, motion = 0x80703100, task = 0x80703200;

// Gives an address the form the call log uses, so expected lines can be built from it; ten
// characters and the terminator fit the buffer.
std::string hex(uint32_t v) {
    char s[16];
    std::snprintf(s, sizeof s, "0x%08X", v);
    return s;
}
// Looks for one whole line anywhere in the log. It suits frames in which two tasks log calls
// together, and says nothing of order or repeats.
bool has(const calls& log, const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); }

class AttributePanel : public CareerTest {
protected:
    // The tables are written after load_career, so the test's values are the ones that stand. They
    // lie end to end: 20 level bytes from 0x8042B10C, ten halfwords from 0x8042B120, ten more from
    // 0x8042B134 and the grade bytes from 0x8042B148. One more turn of any of the first three
    // loops would run into the next table.
    AttributePanel() {
        load_career();
        put_u32(xram::hub_record_pointer.addr, xram::hub_record_data);
        // Row pair k shows attribute k + 3 (outfield) or k + 10 (goalkeeper).
        for (uint32_t k = 0; k < 10; k++) {
            put_u16(0x8042B120 + 2 * k, static_cast<uint16_t>(k + 3));
            put_u16(0x8042B134 + 2 * k, static_cast<uint16_t>(k + 10));
        }
        for (uint32_t g = 0; g < 5; g++) {
            // One palette number for each of five grades, so palette 72 in the log means grade 2.
            put_u8(0x8042B148 + g, static_cast<uint8_t>(70 + g));
        }
        for (uint32_t level = 0; level < 20; level++) {
            // The overall level's image is 200 plus the level, so image 203 means level 3.
            put_u8(0x8042B10C + level, static_cast<uint8_t>(200 + level));
        }
        // The last number is how many arguments go into the logged line: three give
        // "palette(0x80703000,8,0)", and leaving it out gives the bare name.
        events.add(fn::set_sprite_by_group_entry, "image", 3);
        events.add(fn::set_sprite_palette, "palette", 3);
        events.add(fn::show_sprite, "show", 1);
        events.add(fn::update_sprite, "update", 2);
        events.add(xfn::set_fade_draw_mode, "fade mode", 2);
        events.add(fn::start_sprite_motion_script, "motion", 3);
        events.add(fn::start_sprite_script, "script", 2);
        events.add(fn::set_fe_sprite_position, "place", 3);
        put_u32(sprite + 0x38, motion);
        put_u32(motion + 4, task);
        // Group 1 selects the outfield table by default; a test that wants the goalkeeper's writes
        // 0 over it.
        put_u16(group, 1);
    }
    // Levels are halfwords indexed by attribute number, not by row; the cast keeps the bits of a
    // negative value.
    void level(uint32_t attribute, int16_t v) { put_u16(levels + 2 * attribute, static_cast<uint16_t>(v)); }
    // Calls a sprite callback the way a motion would, with its parameter at motion + 0x20. Each
    // callback run here has to return 0. Taking the log at the end leaves it empty for the next
    // call.
    calls callback(const us::routine_id& routine, uint16_t parameter) {
        put_u16(motion + 0x20, parameter);
        EXPECT_EQ(run(routine, sprite, motion), 0u) << routine.name;
        return events.take();
    }
    // Runs a task step once, outside the kernel. The arguments are task then sprite, unlike a
    // callback's sprite then motion, and the result is not checked.
    calls step(const us::routine_id& routine) {
        run(routine, task, sprite);
        return events.take();
    }
    us_test::Events events;
};

TEST_F(AttributePanel, DigitsOfEvenAndOddRows) {
    // Row / 2 picks the attribute, and an even row shows tens, an odd one units. Row 5 of group 1
    // is pair 2, attribute 5, so level 12 gives digit 2 and image 82. In group 0, row 3 is pair 1
    // of the goalkeeper's table, attribute 11. Level 7 still draws a 0 as its tens digit.
    const struct {
        int16_t group;
        uint16_t row;
        uint32_t attribute;
        int16_t level;
        int digit;
    } rows[] = {
        {1, 0, 3, 7, 0},  {1, 1, 3, 7, 7},  {1, 4, 5, 12, 1}, {1, 5, 5, 12, 2},
        {0, 2, 11, 7, 0}, {0, 3, 11, 12, 2}, {3, 6, 6, 99, 9},
    };
    for (const auto& c : rows) {
        put_u16(group, static_cast<uint16_t>(c.group));
        level(c.attribute, c.level);
        EXPECT_EQ(callback(xfn::set_level_digit_cb, c.row),
                  calls({"image(0x80703000,119," + std::to_string(80 + c.digit) + ")", "palette(0x80703000,8,0)",
                         "show(0x80703000)"}))
            << "row " << c.row << " level " << c.level;
    }
    // The units digit stands 8 pixels right of its tens digit.
    put_u16(0x8042B150 + 4, 120);
    // Positions are pairs of halfwords, x then y, one pair for two rows. Indexes 2 and 3 both read
    // pair 1, 4 bytes into the table.
    put_u16(0x8042B150 + 6, 64);
    EXPECT_EQ(callback(xfn::place_by_index_cb, 2), calls({"place(0x80703000,120,64)"}));
    EXPECT_EQ(callback(xfn::place_by_index_cb, 3), calls({"place(0x80703000,128,64)"}));
}

TEST_F(AttributePanel, GradePalettes) {
    // Both edges of each grade are tried: 20 points make a grade, so 39 / 20 is grade 1 and
    // palette 71. From 80 up the grade stays at 4, which keeps 120 within the five table bytes.
    const struct {
        int16_t value;
        int code;
    } rows[] = {{0, 70}, {19, 70}, {20, 71}, {39, 71}, {40, 72}, {59, 72}, {60, 73}, {79, 73}, {80, 74}, {120, 74}};
    for (const auto& c : rows) {
        run(xfn::set_grade_palette, sprite, c.value);
        EXPECT_EQ(events.take(), calls({"palette(0x80703000,113," + std::to_string(c.code) + ")"})) << c.value;
    }
}

// Two digit sprites of attribute 3 under the task kernel; the kernel's motion wait stands in
// for a motion that ends at once.
class LevelChange : public AttributePanel {
protected:
    static constexpr uint32_t tens = 0x80705000, units = 0x80706000;
    // The base fixture has already filled the tables and registered the recorders when this runs.
    // Each digit sprite gets its motion 0x100 bytes further on, with parameter 0 for tens and 1
    // for units, so both belong to row pair 0, attribute 3.
    LevelChange() {
        for (const uint32_t s : {tens, units}) {
            put_u32(s + 0x38, s + 0x100);
            put_u16(s + 0x100 + 0x20, s == tens ? 0 : 1);
        }
        // A handler given with does has to write its own log line, so this one adds "motion end"
        // first. It then resumes the saved step in the same context, which takes the task out of
        // the wait.
        events.add(fn::wait_motion_end, "motion end").does([this](uint8_t* rd, recomp_context* c) {
            events.log.push_back("motion end");
            recomp::call<void>(rd, c, fn::resume_saved_step);
        });
        // Task and sprite must point at each other before the first frame: the task holds its
        // sprite at 0x14, and the sprite's motion holds the task at 4.
        for (const uint32_t s : {tens, units}) {
            const uint32_t t = spawn(xfn::step_level_digit);
            put_u32(t + 0x14, s);
            put_u32(s + 0x100 + 4, t);
        }
        level(3, 12);
    }
    // Advances both digit tasks by one frame with the given sign for attribute 3: 1 for a rise, -1
    // for a fall, 0 for no change. The byte stays as written, so a caller passes 0 on the
    // following frames to avoid a second change.
    calls frame(int8_t sign) {
        put_u8(signs + 3, static_cast<uint8_t>(sign));
        frames(1);
        return events.take();
    }
    static std::string of(uint32_t s) { return hex(s); }
};

TEST_F(LevelChange, TensMoveAtOnceUnitsFourFramesLaterThenTheGradeColour) {
    const std::string tens_motion = "motion(" + of(tens) + ",0x8042B1E4,0)";
    const std::string units_motion = "motion(" + of(units) + ",0x8042B1E4,0)";
    // Level 25 falls in grade 1 (25 / 20), hence palette 71 for both digits.
    const std::string tens_palette = "palette(" + of(tens) + ",113,71)", units_palette = "palette(" + of(units) + ",113,71)";
    calls log = frame(0);
    EXPECT_FALSE(has(log, "image(" + of(tens) + ",119,81)")) << "no sign, no change";
    level(3, 25);
    // The hold has to be set before the change, because the motion ends at once here and the new
    // palette would otherwise follow without the wait under test.
    put_u16(hold, 1);
    log = frame(1);
    EXPECT_TRUE(has(log, "image(" + of(tens) + ",119,82)"));
    EXPECT_TRUE(has(log, "image(" + of(units) + ",119,85)"));
    EXPECT_TRUE(has(log, tens_motion)) << "the tens digit at once";
    EXPECT_FALSE(has(log, units_motion));
    // The motion ends; the hold keeps the old colour.
    for (int f = 2; f <= 4; f++) {
        log = frame(0);
        EXPECT_FALSE(has(log, units_motion)) << "frame " << f;
        EXPECT_FALSE(has(log, tens_palette)) << "frame " << f;
    }
    // The change came in frame 1 and frames 2 to 4 were quiet, so this is frame 5, four after the
    // tens digit moved.
    log = frame(0);
    EXPECT_TRUE(has(log, units_motion)) << "the units digit 4 frames later";
    // Releasing the hold lets both digits take the new palette in the same frame, although their
    // motions started four frames apart.
    put_u16(hold, 0);
    log = frame(0);
    EXPECT_TRUE(has(log, tens_palette));
    EXPECT_TRUE(has(log, units_palette));
    // Both watch again: a fall starts the other motion.
    level(3, 9);
    log = frame(-1);
    EXPECT_TRUE(has(log, "motion(" + of(tens) + ",0x8042B1F0,0)"));
}

TEST_F(AttributePanel, TheOverallLevelCountsOneStepEverySixFrames) {
    level(0, 3);
    EXPECT_EQ(callback(xfn::init_main_level, 0),
              calls({"image(0x80703000,119,203)", "palette(0x80703000,113,15)", "show(0x80703000)"}));
    // The spawned task takes over the sprite from the direct call. Its halfwords at 0x24 and 0x26
    // both start at 3, the level now on display, so the count begins from there.
    const uint32_t t = spawn(xfn::step_main_level);
    put_u32(t + 0x14, sprite);
    put_u32(motion + 4, t);
    put_u16(t + 0x24, 3);
    put_u16(t + 0x26, 3);
    frames(1);
    events.take();
    level(0, 6);
    // The sign stands for a single frame and is then cleared, so the rest of the count has to run
    // without it.
    put_u8(signs, 1);
    frames(1);
    put_u8(signs, 0);
    events.take();
    std::vector<std::pair<int, std::string>> shown;
    // Frame 1 is the one after the change. Three steps from 3 to 6 need 18 frames; running on to
    // 40 would reveal a step too many.
    for (int f = 1; f <= 40; f++) {
        frames(1);
        for (const std::string& line : events.take()) {
            // Keeps the image calls and drops the rest of the frame's log, leaving pairs of frame
            // and image.
            if (line.rfind("image(", 0) == 0) {
                shown.emplace_back(f, line);
            }
        }
    }
    EXPECT_EQ(shown, (std::vector<std::pair<int, std::string>>{
                         {6, "image(0x80703000,119,204)"}, {12, "image(0x80703000,119,205)"}, {18, "image(0x80703000,119,206)"}}));
    // With the count over, the task holds its watching step again, ready for another change.
    EXPECT_EQ(u32(t + 0x0C), xfn::step_main_level.addr.vram);
    // A level above 17 starts the count at 16.
    level(0, 18);
    // Just the first logged call is compared: 216 is entry 16 of the level table.
    EXPECT_EQ(callback(xfn::init_main_level, 0)[0], "image(0x80703000,119,216)");
}

class ConditionIcon : public AttributePanel {
protected:
    // Both flag routines answer from members that a test can change between steps, 1 meaning
    // clear. Their handlers write no log line, so the expected calls do not mention them. The 14
    // script words end in their own index, so 0x8040000A is entry 10.
    ConditionIcon() {
        events.add(xfn::flags_2a0_clear, "2a0").does([this](uint8_t*, recomp_context* c) { c->r2 = clear_2a0; });
        events.add(xfn::flags_290_clear, "290").does([this](uint8_t*, recomp_context* c) { c->r2 = clear_290; });
        for (uint32_t i = 0; i < 14; i++) {
            put_u32(0x801E5860 + 4 * i, 0x80400000 + i);
        }
    }
    uint32_t clear_2a0 = 1, clear_290 = 1;
};

TEST_F(ConditionIcon, WithTheDisplayOffTheWatchFollowsOnlyTheFlags) {
    put_u16(condition, 2);
    EXPECT_EQ(callback(xfn::show_condition, 0), calls({"script(0x80703000,0x80400002)"}));
    // With the watch on and the display off, a new condition alone starts no script; a change in
    // the flags does, and then picks the script from the current condition.
    put_u16(condition_watch, 1);
    const std::string update = "update(0x80703000,0x80703100)";
    const calls quiet = {"fade mode(0x80703000,0x80703100)", update};
    put_u16(condition, 3);
    EXPECT_EQ(step(xfn::step_condition_sprite), quiet) << "a condition change alone";
    clear_290 = 0;
    EXPECT_EQ(step(xfn::step_condition_sprite),
              calls({"script(0x80703000,0x8040000A)", "fade mode(0x80703000,0x80703100)", update}))
        << "flagged: condition 3 + 7";
    EXPECT_EQ(step(xfn::step_condition_sprite), quiet);
    // The week flag brings a script 12 bytes below the table's start, so it is a fixed address and
    // not one of the 14 entries.
    put_u16(week_flag, 1);
    EXPECT_EQ(step(xfn::step_condition_sprite),
              calls({"script(0x80703000,0x801E5854)", "fade mode(0x80703000,0x80703100)", update}));
    // The flags change back here too, yet with display and watch both off the step does nothing
    // about it.
    put_u16(condition_watch, 0);
    clear_290 = 1;
    EXPECT_EQ(step(xfn::step_condition_sprite), quiet) << "neither display nor watch";
    put_u16(condition_display, 1);
    EXPECT_EQ(step(xfn::step_condition_sprite), quiet) << "the shown condition is still 3";
    put_u16(condition, 4);
    EXPECT_EQ(step(xfn::step_condition_sprite),
              calls({"script(0x80703000,0x80400004)", "fade mode(0x80703000,0x80703100)", update}))
        << "the display follows the condition";
    EXPECT_EQ(step(xfn::step_condition_sprite), quiet);
}

// Entry 13 is the table's last and is accepted. Condition 7 alone would be in range, so its fatal
// end shows that the bounds check comes after the flags have shifted the index. The negative
// condition covers the lower bound.
TEST_F(ConditionIcon, AConditionPastTheScriptTableEndsTheProgram) {
    put_u16(condition, 13);
    EXPECT_EQ(callback(xfn::show_condition, 0), calls({"script(0x80703000,0x8040000D)"}));
    clear_2a0 = 0;
    put_u16(condition, 7);
    EXPECT_FATAL(run(xfn::show_condition, sprite, motion), 1, "show_condition");
    put_u16(condition, static_cast<uint16_t>(-8));
    EXPECT_FATAL(run(xfn::show_condition, sprite, motion), 1, "show_condition");
}

// Two tables of five scripts, one for each parameter. Parameter 1 with fatigue 100 takes entry 2
// of the second table; parameter 0 with fatigue 45 takes entry 0 of the first. The step also
// copies the fade level into the sprite's byte at 0x11, and it starts no script while the fatigue
// stays the same.
TEST_F(AttributePanel, FatigueIconByGradeAndParameter) {
    for (uint32_t g = 0; g < 5; g++) {
        put_u32(0x80428240 + 4 * g, xfn::queue_mode_files_a.addr.vram + g);
        put_u32(0x80428408 + 4 * g, 0x80420000 + g);
    }
    put_u16(fatigue_display, 1);
    put_u16(fatigue, 100);
    put_u16(motion + 0x20, 1);
    put_u16(xram::fade_level.addr, 255);
    const calls changed = {"script(0x80703000,0x80420002)", "update(0x80703000,0x80703100)"};
    EXPECT_EQ(step(xfn::step_fatigue_icon), changed) << "fatigue 100 is grade 2";
    EXPECT_EQ(u8(sprite + 0x11), 255);
    EXPECT_EQ(step(xfn::step_fatigue_icon), calls({"update(0x80703000,0x80703100)"}));
    put_u16(fatigue, 45);
    EXPECT_EQ(callback(xfn::show_fatigue, 0), calls({"script(0x80703000,0x80410000)"}));
}

TEST_F(AttributePanel, BadgesAndAlbumStateImages) {
    for (uint32_t i = 0; i < 6; i++) {
        put_u8(0x8042805C + i, static_cast<uint8_t>(30 + i));
        put_u8(0x80428068 + i, static_cast<uint8_t>(40 + i));
    }
    put_u16(badge, 4);
    // The step acts on this request and sets it back to 0, so badge 4 gets image 34 and palette 44
    // once and the next step just draws.
    put_u16(badge_request, 1);
    const calls quiet = {"fade mode(0x80703000,0x80703100)", "update(0x80703000,0x80703100)"};
    EXPECT_EQ(step(xfn::step_level_badge),
              calls({"image(0x80703000,119,34)", "palette(0x80703000,113,44)", quiet[0], quiet[1]}));
    EXPECT_EQ(u16(badge_request), 0);
    EXPECT_EQ(step(xfn::step_level_badge), quiet) << "served once";

    events.add(fn::clear_sprite_word30, "clear", 1);
    EXPECT_EQ(callback(xfn::set_album_state_image, 0), calls({"image(0x80703000,119,7)"}));
    EXPECT_EQ(step(xfn::step_album_state_sprite), calls({"update(0x80703000,0x80703100)"}));
    // The hub byte turning 1 clears the sprite once; the next step finds nothing new.
    put_u8(xram::hub_record_data + 0x32, 1);
    EXPECT_EQ(step(xfn::step_album_state_sprite), calls({"clear(0x80703000)", "update(0x80703000,0x80703100)"}));
    EXPECT_EQ(step(xfn::step_album_state_sprite), calls({"update(0x80703000,0x80703100)"}));
    // The task's byte at 0x24 goes back to 0 while the hub byte stays 1. The second step answers
    // that same state with image 6 instead of a clear.
    put_u8(task + 0x24, 0);
    EXPECT_EQ(step(xfn::step_album_state_sprite_b), calls({"image(0x80703000,119,6)", "update(0x80703000,0x80703100)"}));
}

TEST_F(AttributePanel, PositionBadgeFollowsThePosition) {
    for (uint32_t i = 0; i < 4; i++) {
        put_u8(0x8042B050 + i, static_cast<uint8_t>(60 + i));
        put_u8(0x8042B05C + i, static_cast<uint8_t>(70 + i));
    }
    // Logs the position and attribute asked for, and answers 0 for position 9 and 1 for the
    // others. Palette 2 follows when both positions give 1. A 0 from the first gives palette 3
    // without asking for the second, which is why table(2,4) is absent from that check.
    events.add(xfn::get_career_table_byte, "table", 2).does([this](uint8_t*, recomp_context* c) {
        events.log.push_back("table(" + std::to_string(c->r4) + "," + std::to_string(c->r5) + ")");
        c->r2 = c->r4 == 9 ? 0 : 1;
    });
    put_u16(position, 6);
    put_u16(second_position, 2);
    // Position 6 is in group 2: row pair 1 of the outfield table is attribute 4.
    EXPECT_EQ(callback(xfn::init_position_badge, 1),
              calls({"image(0x80703000,119,61)", "table(6,4)", "table(2,4)", "palette(0x80703000,113,2)"}));
    // An unchanged position costs no table lookup.
    EXPECT_EQ(step(xfn::step_position_badge), calls({"fade mode(0x80703000,0x80703100)", "update(0x80703000,0x80703100)"}));
    put_u16(position, 9);
    EXPECT_EQ(step(xfn::step_position_badge),
              calls({"table(9,4)", "palette(0x80703000,113,3)", "fade mode(0x80703000,0x80703100)",
                     "update(0x80703000,0x80703100)"}));
    put_u16(position, 0);
    EXPECT_EQ(callback(xfn::init_position_badge, 0),
              calls({"image(0x80703000,119,70)", "table(0,10)", "table(2,10)", "palette(0x80703000,113,2)"}))
        << "the goalkeeper's badge and group 0's table";
}

// The step sets visibility first, then clears and caches the signs, then updates. Hiding the panel
// leaves out none of the sign work.
TEST_F(AttributePanel, TheRootHidesFadesAndTakesTheSignsOnceAFrame) {
    events.add(xfn::clear_level_signs, "clear signs");
    events.add(xfn::cache_level_signs, "cache signs");
    events.add(fn::hide_sprite, "hide", 1);
    events.add(fn::create_sprite_task, "sprites", 1);
    put_u16(xram::fade_level.addr, 90);
    const calls tail = {"clear signs", "cache signs", "update(0x80703000,0x80703100)"};
    EXPECT_EQ(step(xfn::step_attribute_panel), (calls{"show(0x80703000)", tail[0], tail[1], tail[2]}));
    EXPECT_EQ(u8(sprite + 0x11), 90);
    // With this hub byte set the sprite keeps alpha 90, though the fade level has dropped to 30.
    put_u8(xram::hub_record_data + 0x47, 1);
    put_u16(xram::fade_level.addr, 30);
    step(xfn::step_attribute_panel);
    EXPECT_EQ(u8(sprite + 0x11), 90) << "its own alpha";
    put_u8(xram::hub_record_data + 0x46, 1);
    EXPECT_EQ(step(xfn::step_attribute_panel), (calls{"hide(0x80703000)", tail[0], tail[1], tail[2]}));
    // Under the kernel, the start step clears the signs before it creates the sprites, then leaves
    // the task in an idle step.
    const uint32_t t = spawn(xfn::start_attribute_panel);
    frames(1);
    EXPECT_EQ(events.take(), calls({"clear signs", "sprites(0x8042B464)"}));
    EXPECT_EQ(u32(t + 0x0C), xfn::idle_step_804199E4.addr.vram);
}

} // namespace
