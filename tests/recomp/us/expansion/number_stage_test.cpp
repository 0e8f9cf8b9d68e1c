// The number-wheel stage: moves of 1 and 5 kept within 150-200, the event word of each changed
// digit column by direction, the wheel sprites' roll scripts by column and row (and the jump-table
// error past index 8), the text characters and the mark, and the draft written only on confirm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expansion_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/expansion.hpp"

namespace us_test {
namespace {

using strings = std::vector<std::string>;

// The current number, and the number for which the text was last drawn.
constexpr uint32_t number = us::expansion::ram::number.addr, shown = us::expansion::ram::number_shown.addr;
// Flag-A words by column (hundreds, tens, units): upward moves, then downward ones.
constexpr uint32_t up_flags[] = {0x10000, 0x20000, 0x40000};
constexpr uint32_t down_flags[] = {0x100000, 0x200000, 0x400000};

// Fixture for the number stage. It writes the two event tables itself, so the moves are checked
// against words known to the test.
class NumberTest : public StageTest {
protected:
    // Halfword of the draft that receives the number on confirm; -1 means none stored.
    static constexpr uint32_t field = draft + 0x2E;

    NumberTest() {
        record_display_events();
        for (uint32_t i = 0; i < 3; i++) {
            put_u32(us::expansion::ram::digit_up_flags.addr + 4 * i, up_flags[i]);
            put_u32(us::expansion::ram::digit_down_flags.addr + 4 * i, down_flags[i]);
        }
        events.add(fn::init_element_style7, "wheel digit", 6);
        events.add(fn::set_element_flag_400, "flag 400", 2);
        events.add(fn::start_sprite_motion_script, "roll", 3);
        events.add(fn::set_fe_sprite_position, "place", 3);
    }
    // Sets which of the nine wheel sprites the motion block stands for. Index % 3 is the column
    // from the hundreds on, index / 3 the row.
    void wheel(uint16_t index) { put_u16(motion + 0x20, index); }
};

TEST_F(NumberTest, EntryRestoresTheNumberAndSetsTheClipWindow) {
    struct Case {
        int16_t stored, number;
    };
    // With nothing stored the wheel starts at 175, the middle of the range.
    for (const Case& c : {Case{-1, 175}, Case{150, 150}, Case{199, 199}}) {
        SCOPED_TRACE(c.stored);
        put_u16(field, static_cast<uint16_t>(c.stored));
        // A value other than -1, so the check below proves that entry resets it and the text is
        // drawn again.
        put_u16(shown, 160);
        run(xfn::number_stage_entry, task, sprite);
        EXPECT_EQ(events.take(), (strings{"sprites(0x80581C28)", "enter(0x8057E2B4)"}));
        EXPECT_EQ(s16(number), c.number);
        EXPECT_EQ(s16(shown), -1);
    }
    const uint32_t entry7 = us::expansion::ram::clip_windows + 7 * 16;
    // The same clip entry as in the list stage, here with the halfwords 0, 95, 320 and 119.
    EXPECT_EQ(bytes(entry7, 8), (std::vector<uint8_t>{0, 0, 0, 95, 1, 64, 0, 119}));
}

TEST_F(NumberTest, MovesStayWithin150And200AndFlagEachChangedDigit) {
    const auto flag = [](uint32_t f) { return "flag(" + std::to_string(f) + ")"; };
    struct Case {
        const char* what;
        recomp::fn_addr handler;
        int16_t from, to;
        strings flags;
    };
    // An event is raised for each digit that differs between the old and the new number, hundreds
    // first. 175 to 180 changes tens and units; 152 less 5 would be 147, is held at 150, and
    // changes the units alone. The digits are compared after clamping, so 198 up 5 is judged as
    // 198 to 200.
    const Case cases[] = {
        {"199 up 1: every column rolls",
         xfn::number_up_1,
         199,
         200,
         {flag(up_flags[0]), flag(up_flags[1]), flag(up_flags[2])}},
        {"198 up 5 clamps at 200",
         xfn::number_up_5,
         198,
         200,
         {flag(up_flags[0]), flag(up_flags[1]), flag(up_flags[2])}},
        {"170 up 5", xfn::number_up_5, 170, 175, {flag(up_flags[2])}},
        {"175 up 5", xfn::number_up_5, 175, 180, {flag(up_flags[1]), flag(up_flags[2])}},
        {"160 down 1", xfn::number_down_1, 160, 159, {flag(down_flags[1]), flag(down_flags[2])}},
        {"152 down 5 clamps at 150", xfn::number_down_5, 152, 150, {flag(down_flags[2])}},
        {"200 down 5", xfn::number_down_5, 200, 195, {flag(down_flags[0]), flag(down_flags[1]), flag(down_flags[2])}},
        {"up at 200", xfn::number_up_1, 200, 200, {}},
        {"up 5 at 200", xfn::number_up_5, 200, 200, {}},
        {"down at 150", xfn::number_down_1, 150, 150, {}},
        {"down 5 at 150", xfn::number_down_5, 150, 150, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u16(number, static_cast<uint16_t>(c.from));
        put_u16(field, 0xFFFF);
        run(c.handler, task, sprite);
        EXPECT_EQ(s16(number), c.to);
        strings expected = c.flags;
        // The sound belongs to a real change and comes before the events. A move against either
        // limit is silent.
        if (c.from != c.to) {
            expected.insert(expected.begin(), "sound 311");
        }
        EXPECT_EQ(events.take(), expected);
        // No move may touch the draft; only confirm does.
        EXPECT_EQ(s16(field), -1);
    }
}

TEST_F(NumberTest, ConfirmStoresAndBackLeaves) {
    put_u16(field, 0xFFFF);
    run(xfn::number_stage_entry, task, sprite);
    // Entry gave 175, so this makes 176 and rolls the units alone, logged as 262144 (0x40000).
    run(xfn::number_up_1, task, sprite);
    run(xfn::number_back, task, sprite);
    // The changed number is still 176 here, but back doesn't store it.
    EXPECT_EQ(s16(field), -1);
    run(xfn::number_confirm, task, sprite);
    EXPECT_EQ(s16(field), 176);
    for (recomp::fn_addr none : {xfn::number_no_action_1, xfn::number_no_action_2, xfn::number_no_action_3}) {
        run(none, task, sprite);
    }
    EXPECT_EQ(events.take(), (strings{"sprites(0x80581C28)", "enter(0x8057E2B4)", "sound 311", "flag(262144)",
                                      "previous stage", "sound 310", "next stage"}));
}

TEST_F(NumberTest, DigitsByPosition) {
    struct Case {
        int32_t number, position, digit;
    };
    // Position 0 is the units digit and 2 the hundreds. Positions outside the number, negative
    // ones included, give 0.
    for (const Case& c : {Case{187, 0, 7}, Case{187, 1, 8}, Case{187, 2, 1}, Case{187, 3, 0}, Case{187, -1, 0}}) {
        EXPECT_EQ(static_cast<int32_t>(run(xfn::number_digit, c.number, c.position)), c.digit);
    }
    put_u16(number, 163);
    for (uint32_t index = 0; index < 9; index++) {
        // Wheels count from the left, the opposite of the digit positions: column 0 is the
        // hundreds, so 163 reads 1, 6, 3 and repeats for each row.
        EXPECT_EQ(run(xfn::wheel_digit, index), (std::vector<uint32_t>{1, 6, 3})[index % 3]) << index;
    }
}

TEST_F(NumberTest, WheelsRollByColumnAndRow) {
    const std::string update = "update(0x80150000,0x80151000)";
    struct Case {
        uint16_t index;
        uint32_t flags;
        const char* script;
    };
    // Each column listens to two bits: 0x100 or 0x1000 for the hundreds, 0x200 or 0x2000 for the
    // tens, 0x400 or 0x4000 for the units. If both are set, the lower one wins, as for wheels 6
    // and 5. The middle row (3 to 5) has its own scripts, while the outer two rows share theirs.
    // Wheels 2 and 7 get only bits of other columns and don't roll.
    const Case cases[] = {
        {0, 0x100, "0x80581A90"},  {3, 0x100, "0x80581A70"},  {6, 0x1100, "0x80581A90"},
        {1, 0x2000, "0x80581AC8"}, {4, 0x2000, "0x80581AA8"}, {5, 0x4400, "0x80581A70"},
        {8, 0x4000, "0x80581AC8"}, {2, 0x300, nullptr},       {7, 0x1000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wheel " << c.index << " flags " << std::hex << c.flags);
        wheel(c.index);
        const strings expected =
            c.script ? strings{"roll(0x80150000," + std::string(c.script) + ",0)", update} : strings{update};
        EXPECT_EQ(step(xfn::step_start_screen_wheel, c.flags), expected);
    }
    wheel(4);
    // 0x2000 would roll this wheel, but 0x1 is handled first and ends it.
    EXPECT_EQ(step(xfn::step_start_screen_wheel, 0x2001), (strings{"free(0x80151000)", "end"}));
    support::FatalThrowScope fatal_throws;
    // Nine wheels, so 9 is the first index past the table.
    wheel(9);
    EXPECT_FATAL(step(xfn::step_start_screen_wheel, 0x100), 1, "step_start_screen_wheel");
}

TEST_F(NumberTest, WheelSpritesShowAndPlaceTheirDigit) {
    put_u16(number, 184);
    // Wheel 5 is in the units column, so with 184 it shows 4, the last argument in the log.
    wheel(5);
    put_u16(us::expansion::ram::wheel_positions + 4 * 5, 40);
    put_u16(us::expansion::ram::wheel_positions + 4 * 5 + 2, 100);
    run(xfn::show_wheel_digit, sprite, motion);
    // The sprite goes 32 above its table position: y 100 becomes 68.
    run(xfn::place_wheel_sprite, sprite, motion);
    EXPECT_EQ(events.take(),
              (strings{"wheel digit(0x80160000,0,0,8,1,4)", "flag 400(0x80160000,7)", "place(0x80150000,40,68)"}));
    support::FatalThrowScope fatal_throws;
    EXPECT_FATAL(run(xfn::place_wheel_sprite_at, sprite, 9), 1, "place_wheel_sprite_at");
}

TEST_F(NumberTest, TextAndMarkFollowTheNumber) {
    const std::string update = "update(0x80150000,0x80151000)";
    // One base per column, hundreds first. A character is base plus digit, so 187 gives 0x11, 0x28
    // and 0x37; different bases reveal a digit put in the wrong column.
    put_bytes(us::expansion::ram::number_character_bases.addr, std::string("\x10\x20\x30", 3));
    struct Case {
        int16_t number;
        int mark;
        std::vector<uint8_t> text;
    };
    // The mark has one image for each limit, 83 at 150 and 84 at 200, and 82 for the numbers
    // between.
    for (const Case& c :
         {Case{150, 83, {0x11, 0x25, 0x30}}, Case{200, 84, {0x12, 0x20, 0x30}}, Case{187, 82, {0x11, 0x28, 0x37}}}) {
        SCOPED_TRACE(c.number);
        put_u16(number, static_cast<uint16_t>(c.number));
        EXPECT_EQ(step(xfn::number_mark_step, 0x1),
                  (strings{"image(0x80150000,112," + std::to_string(c.mark) + ")", update}));
        EXPECT_EQ(step(xfn::number_text_step, 0),
                  (strings{"element(0x80160000,168,26,5,0x8057FD6C)", "layer(0x80160000,4)", update}));
        EXPECT_EQ(bytes(us::expansion::ram::number_text.addr, 3), c.text);
        EXPECT_EQ(s16(shown), c.number);
        // After the first step the shown number equals the current one, so the second step only
        // updates the sprite.
        EXPECT_EQ(step(xfn::number_text_step, 0), (strings{update})) << "drawn once";
    }
    EXPECT_EQ(step(xfn::number_text_step, 0x1), (strings{"free(0x80151000)", "end"}));
}

} // namespace
} // namespace us_test
