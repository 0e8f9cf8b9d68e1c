/*
 * Runs the game's button code routines against pad words written straight into the emulated game
 * state. One test steps the sequence matcher alone through a table of counter and pad values, one
 * feeds whole codes through the per-frame check, and one checks what a reset clears. The matcher
 * keeps its place in a halfword counter in emulated memory, so a press is judged by the frames
 * before it. A code counts as entered when START is pressed with Z held after its last entry.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint16_t z = 0x2000;
constexpr uint16_t start = 0x1000;
constexpr uint16_t up = 0x0800;
constexpr uint16_t down = 0x0400;
constexpr uint32_t counter = 0x80300000;
constexpr uint32_t sequence = 0x80300010;

class ButtonCodes : public GameTest {
protected:
    ButtonCodes() {
        // Points the game's state pointer at the block that input() writes, so a routine that goes
        // through the pointer sees the same pad words.
        put_u32(ram::game_state_pointer.addr, us::game_state_addr);
        write_sequence(sequence, up, down);
        write_sequence(ram::button_sequence_1, up, up);
        write_sequence(ram::button_sequence_2, down, down);
    }
    // Two entries and a zero halfword that ends the list, six bytes in all. A counter of 2
    // therefore stands on the zero, the state that waits for the confirmation.
    void write_sequence(uint32_t at, uint16_t a, uint16_t b) {
        put_u16(at, a);
        put_u16(at + 2, b);
        put_u16(at + 4, 0);
    }
    void input(uint32_t controller, uint16_t pressed, uint16_t held) {
        put_u16(us::game_state_addr + 0x3E + 10 * controller, held);
        put_u16(us::game_state_addr + 0x40 + 10 * controller, pressed);
    }
    // One frame of controller 0 through the code check.
    void press(uint16_t pressed, uint16_t held = 0) {
        input(0, pressed, held);
        run(fn::check_button_codes);
    }
};

TEST_F(ButtonCodes, SequenceStepsAndConfirmation) {
    struct Case {
        uint16_t progress, pressed, held;
        uint16_t want_progress;
        uint32_t want;
    };
    const Case cases[] = {
        {1, 0, z, 1, 0},                // no press keeps the counter
        {1, 0x00C0, 0, 1, 0},           // the unused bits are no press
        {0, up, 0, 1, 0},               // the expected entry
        {0, up | 0x00C0, 0, 1, 0},      // matched after the mask
        {1, up, 0, 0, 0},               // a wrong entry starts over
        {1, down | z, 0, 0, 0},         // an entry must match exactly
        {2, start, z, 0, 1},            // Z held and START: confirmed
        {2, start, 0, 2, 0},            // START without Z waits
        {2, z, 0, 2, 0},                // pressing Z waits
        {2, up, 0, 0, 0},               // anything else starts over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "progress " << c.progress << " pressed 0x" << std::hex << c.pressed);
        put_u16(counter, c.progress);
        input(2, c.pressed, c.held);
        // Controller 0 is emptied so that a match has to come from controller 2, whose held and
        // pressed words lie 20 bytes further on, at +0x52 and +0x54.
        input(0, 0, 0);
        EXPECT_EQ(run(fn::match_button_sequence, counter, sequence, 2), c.want);
        EXPECT_EQ(u16(counter), c.want_progress);
    }
    EXPECT_FATAL(run(fn::match_button_sequence, counter, sequence, 4), 1, "match_button_sequence");
}

TEST_F(ButtonCodes, ARecognisedCodeSetsItsFlagAndSound) {
    press(up);
    press(up);
    // The two presses took the first code's counter from 0 to 2, and Z counts here as held, not
    // pressed.
    press(start, z);
    EXPECT_EQ(u16(ram::big_heads.addr), 1u);
    EXPECT_EQ(u16(ram::code_start_sound.addr), 794u);
    press(down);
    press(down);
    press(start, z);
    EXPECT_EQ(u16(ram::button_code_2_flag.addr), 1u);
    EXPECT_EQ(u16(ram::code_start_sound.addr), 816u);
    // A recognised code is not checked again.
    put_u16(ram::code_start_sound.addr, 0);
    // The sound was zeroed first because a second recognition would put 794 back, while the flag
    // is already 1 and would show nothing.
    press(up);
    press(up);
    press(start, z);
    EXPECT_EQ(u16(ram::code_start_sound.addr), 0u);
    EXPECT_EQ(u16(ram::button_progress_1.addr), 0u);
}

TEST_F(ButtonCodes, ResetClearsCountersButKeepsFlagsAndSecondProgress) {
    // Non-zero values go in everywhere first, so that a cleared halfword can be told from one the
    // reset left alone.
    for (const uint32_t a : ram::cleared_button_counters) {
        put_u16(a, 7);
    }
    put_u16(ram::button_progress_1.addr, 2);
    put_u16(ram::button_progress_2.addr, 1);
    put_u16(ram::big_heads.addr, 1);
    put_u16(ram::button_code_2_flag.addr, 1);
    put_u16(ram::code_start_sound.addr, 794);
    run(fn::reset_button_codes);
    for (const uint32_t a : ram::cleared_button_counters) {
        EXPECT_EQ(u16(a), 0u);
    }
    EXPECT_EQ(u16(ram::button_progress_1.addr), 0u);
    EXPECT_EQ(u16(ram::code_start_sound.addr), 0u);
    EXPECT_EQ(u16(ram::button_progress_2.addr), 1u);
    EXPECT_EQ(u16(ram::big_heads.addr), 1u);
    EXPECT_EQ(u16(ram::button_code_2_flag.addr), 1u);
}

} // namespace
