/*
 * Checks how raw controller words become menu input. A test writes one frame's buttons and stick
 * into a controller's input block, runs update_menu_input and reads the result from that
 * controller's repeat record, which carries the hold count and the last stick position on to the
 * next frame. Frames therefore have to be fed in order, and set_input_repeat has to run again
 * where a test wants a fresh start. Further tests cover the repeat delay, the maps from buttons to
 * menu codes, the lock for each side and the controller count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "frontend_test.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using us_test::FrontEndTest;

// The four directions together make 0x0F00, the repeat mask used below. Stick pushes set these
// same direction bits in the record.
constexpr uint16_t A = 0x8000, B = 0x4000, Z = 0x2000, START = 0x1000, UP = 0x0800, DOWN = 0x0400, LEFT = 0x0200,
                   RIGHT = 0x0100, L = 0x0020, R = 0x0010, CU = 0x0008, CD = 0x0004, CL = 0x0002, CR = 0x0001;

// One frame of a controller as its read leaves it.
struct pad {
    uint16_t held = 0;
    uint16_t pressed = 0;
    int16_t x = 0;
    int16_t y = 0;
};

class MenuInput : public FrontEndTest {
protected:
    MenuInput() {
        // The duration scaling of the fast mode: halves, never below 1.
        scale_.does([this](uint8_t*, recomp_context* c) {
            // The stub follows the MIPS calling convention: the first argument arrives in r4 and
            // the result goes back in r2. It reads fast_ at the time of the call, so a test can
            // switch the mode after the fixture is built.
            const int32_t v = static_cast<int32_t>(c->r4);
            c->r2 = fast_ && v >= 2 ? std::max(1, v / 2) : v;
        });
        // With a use byte of 0, a controller is read while this byte is 1 to 4, but not at 0 or 5.
        // Without it, the frames fed by the tests would be ignored.
        put_u8(ram::input_context.addr, 1);
    }
    void repeat(uint16_t mask, uint16_t first, uint16_t interval) { run(fn::set_input_repeat, mask, first, interval); }
    // The record is a view of the emulated memory: assigning to one of its fields changes what the
    // routines read.
    us::input_repeat_record record(uint32_t c) { return us::input_repeat_record(rdram, ram::input_repeat_records.address_of(c), "test"); }

    // Runs the frames for controller 0 and gives the pressed word of each.
    std::vector<uint16_t> pressed_over(const std::vector<pad>& frames, uint32_t c = 0) {
        std::vector<uint16_t> out;
        const uint32_t in = ram::controller_inputs.address_of(c);
        for (const pad& p : frames) {
            // The stick and button words start at offset 2; the halfword at offset 0 is the
            // presence word that count_controllers_present reads.
            put_u16(in + 2, p.held);
            put_u16(in + 4, p.pressed);
            put_u16(in + 6, static_cast<uint16_t>(p.x));
            put_u16(in + 8, static_cast<uint16_t>(p.y));
            run(fn::update_menu_input);
            out.push_back(record(c).pressed());
        }
        return out;
    }
    // A button held from frame 0 on, pressed by the controller in frame 0 only.
    static std::vector<pad> held_from_zero(uint16_t button, int frames) {
        std::vector<pad> out(frames, pad{button, 0});
        out[0].pressed = button;
        return out;
    }
    static std::vector<int> frames_with(const std::vector<uint16_t>& pressed, uint16_t bits) {
        std::vector<int> out;
        for (size_t i = 0; i < pressed.size(); i++) {
            // All the asked bits must be there together. The second condition keeps empty frames
            // out should the asked bits be 0, which would otherwise match everything.
            if ((pressed[i] & bits) == bits && pressed[i] != 0) {
                out.push_back(static_cast<int>(i));
            }
        }
        return out;
    }

    bool fast_ = false;
    support::RoutineStub scale_{fn::scale_repeat_for_mode};
    support::RoutineStub nop_{fn::nop_routine_b};
    support::RoutineStub curve_flags_{fn::set_side_curve_flags};
    support::RoutineStub in_use_flags_{fn::update_input_repeat_flags};
};

TEST_F(MenuInput, SetUpResetsAllFourRecordsWithScaledDelays) {
    for (uint32_t c = 0; c < 4; c++) {
        // Junk in all 28 bytes of each record, so a field that the set-up fails to write cannot
        // pass as zero.
        fill_rdram(ram::input_repeat_records.address_of(c), 0xAB, 28);
    }
    // Fast mode halves the first delay from 18 to 9, while an interval of 1 stays as it is.
    fast_ = true;
    repeat(0x0F00, 18, 1);
    for (uint32_t c = 0; c < 4; c++) {
        const us::input_repeat_record r = record(c);
        EXPECT_EQ(r.held().get(), 0);
        EXPECT_EQ(r.pressed().get(), 0);
        EXPECT_EQ(r.previous_x().get(), 0);
        EXPECT_EQ(r.hold_counter().get(), 0);
        EXPECT_EQ(r.repeating().get(), 0);
        EXPECT_EQ(r.flags().get(), 0);
        EXPECT_EQ(r.repeat_mask().get(), 0x0F00);
        EXPECT_EQ(r.first_delay().get(), 9);
        EXPECT_EQ(r.interval().get(), 1) << "a scaled delay of 1 stays 1";
        EXPECT_EQ(r.half_18().get(), 0);
        EXPECT_EQ(r.threshold_x().get(), 50);
        EXPECT_EQ(r.threshold_y().get(), 50);
    }
    // One call for each of the two delays: they are scaled once and then shared by the four
    // records, not scaled again for each.
    EXPECT_EQ(scale_.call_count(), 2u);
    EXPECT_EQ(nop_.call_count(), 1u);
    EXPECT_EQ(curve_flags_.call_count(), 1u);
    EXPECT_EQ(in_use_flags_.call_count(), 1u);
}

TEST_F(MenuInput, HeldButtonsRepeatAfterTheFirstDelayThenAtTheInterval) {
    repeat(0x0F00, 18, 4);
    // A delay of n puts the next press n + 1 frames later: 0 + 19 = 19, then every 5 frames. With
    // 35 frames, 34 is the last index.
    EXPECT_EQ(frames_with(pressed_over(held_from_zero(UP, 35)), UP), (std::vector<int>{0, 19, 24, 29, 34}));

    // Adding a second direction restarts the first delay with the new combination.
    repeat(0x0F00, 18, 4);
    std::vector<pad> frames = held_from_zero(UP, 40);
    for (int f = 10; f < 40; f++) {
        frames[f].held = UP | LEFT;
    }
    // Frame 10 reports LEFT alone, so it is missing from both lists below. The wait starts over
    // there, and the first repeat comes at 10 + 19 = 29 with both directions; the one due at 19
    // for UP alone is dropped.
    frames[10].pressed = LEFT;
    const std::vector<uint16_t> pressed = pressed_over(frames);
    EXPECT_EQ(frames_with(pressed, UP | LEFT), (std::vector<int>{29, 34, 39}));
    EXPECT_EQ(frames_with(pressed, UP), (std::vector<int>{0, 29, 34, 39}));

    // A mask of 0 never repeats; buttons outside the mask never repeat either.
    repeat(0, 18, 4);
    EXPECT_EQ(frames_with(pressed_over(held_from_zero(UP, 40)), UP), (std::vector<int>{0}));
    repeat(0x0F00, 18, 4);
    EXPECT_EQ(frames_with(pressed_over(held_from_zero(A, 40)), A), (std::vector<int>{0}));
}

TEST_F(MenuInput, RepeatDelayIsQuarteredWhileTheStickIsPushedFar) {
    struct Case {
        uint8_t repeating;
        uint8_t flags;
        int16_t px, py;
        uint16_t first, interval;
        uint16_t delay;
    };
    // The interval applies when the repeating byte is exactly 1; 0 and 2 both use the first delay.
    // Flag 4 allows quartering, and one axis of the previous stick position must be beyond 75
    // either way. The division rounds down but gives at least 1: 18 becomes 4, 7 becomes 1, and 1
    // stays 1.
    const Case cases[] = {
        {0, 0, 0, 0, 18, 4, 18},      {1, 0, 0, 0, 18, 4, 4},        {0, 4, 76, 0, 18, 4, 4},
        {0, 4, 75, -75, 18, 4, 18},   {0, 4, 0, -76, 18, 4, 4},      {1, 4, -100, 0, 18, 7, 1},
        {0, 4, 90, 0, 1, 4, 1},       {0, 0, 100, 100, 18, 4, 18},   {2, 4, 80, 0, 18, 4, 4},
    };
    for (const Case& c : cases) {
        const us::input_repeat_record r = record(0);
        r.repeating() = c.repeating;
        r.flags() = c.flags;
        r.previous_x() = c.px;
        r.previous_y() = c.py;
        r.first_delay() = c.first;
        r.interval() = c.interval;
        EXPECT_EQ(run(fn::get_repeat_delay, r.addr()), c.delay)
            << int(c.repeating) << " " << int(c.flags) << " " << c.px << " " << c.py;
    }
}

TEST_F(MenuInput, StickPushesHoldTheDpadAndCrossingsPressIt) {
    // A mask of 0 turns repeating off, so a pressed bit can come just from the controller or from
    // a stick crossing.
    repeat(0, 18, 4);
    struct Frame {
        pad in;
        uint16_t held, pressed;
    };
    // The order matters, because each frame is judged against the stick position of the one
    // before. From 51, 51 to 0, -51 the vertical axis jumps from up to down in one frame, and that
    // is a new press of DOWN.
    const Frame frames[] = {
        {{0, 0, 0, 0}, 0, 0},
        {{0, 0, 51, 0}, RIGHT, RIGHT},          // crossing
        {{0, 0, 60, 0}, RIGHT, 0},              // held, no new press
        {{0, 0, 50, 0}, 0, 0},                  // the threshold itself is not a push
        {{0, 0, 51, 0}, RIGHT, 0},              // from exactly 50 it is no crossing
        {{0, 0, -51, 0}, LEFT, LEFT},
        {{0, 0, -51, 51}, LEFT | UP, UP},
        {{0, 0, 0, -51}, DOWN, DOWN},
        {{RIGHT, RIGHT, 80, 0}, RIGHT, RIGHT},  // button and stick: one bit
        {{RIGHT, 0, 80, 0}, RIGHT, 0},
        {{A, A, 0, 0}, A, A},
    };
    for (size_t i = 0; i < std::size(frames); i++) {
        const uint32_t in = ram::controller_inputs.address_of(0);
        put_u16(in + 2, frames[i].in.held);
        put_u16(in + 4, frames[i].in.pressed);
        put_u16(in + 6, static_cast<uint16_t>(frames[i].in.x));
        put_u16(in + 8, static_cast<uint16_t>(frames[i].in.y));
        run(fn::update_menu_input);
        EXPECT_EQ(record(0).held().get(), frames[i].held) << "frame " << i;
        EXPECT_EQ(record(0).pressed().get(), frames[i].pressed) << "frame " << i;
        EXPECT_EQ(record(0).previous_x().get(), frames[i].in.x) << "frame " << i;
    }
}

TEST_F(MenuInput, RecordFlagsAndUseBytesDecideWhatUpdates) {
    repeat(0x0F00, 18, 4);
    const uint32_t in = ram::controller_inputs.address_of(0);
    struct Case {
        uint8_t flags;
        uint8_t use_byte;
        uint8_t all_in_use;
        bool updates;
        uint16_t held;
    };
    // Flag 1 turns the record off even with a use byte set. Flag 2 drops the stick from the held
    // word, but the stick position is still stored. A use byte other than 0 is enough even when
    // the context byte is 0.
    const Case cases[] = {
        {0, 0, 1, true, B | RIGHT}, {0, 0, 4, true, B | RIGHT}, {0, 0, 0, false, 0}, {0, 0, 5, false, 0},
        {0, 7, 0, true, B | RIGHT}, {1, 7, 1, false, 0},        {2, 0, 1, true, B},
    };
    for (const Case& c : cases) {
        record(0).flags() = c.flags;
        // Cleared for each case, so a 90 afterwards shows an update. The held word is not cleared
        // here: the case after a successful one expects 0, which means that a skipped record has
        // its held word wiped and does not keep the old buttons.
        record(0).previous_x() = 0;
        put_u8(ram::controller_use_bytes, c.use_byte);
        put_u8(ram::input_context.addr, c.all_in_use);
        put_u16(in + 2, B);
        put_u16(in + 6, 90);
        put_u16(in + 8, 0);
        run(fn::update_menu_input);
        EXPECT_EQ(record(0).held().get(), c.held) << int(c.flags) << " " << int(c.use_byte) << " " << int(c.all_in_use);
        EXPECT_EQ(record(0).previous_x().get(), c.updates ? 90 : 0);
        // The answer depends on flag bit 0 alone. In the third case the record counts as on
        // although nothing updates it.
        EXPECT_EQ(run(fn::input_repeat_record_on, record(0).addr()), (c.flags & 1) == 0 ? 1u : 0u);
    }
}

TEST_F(MenuInput, EveryButtonMapsToItsCodeInEachMapFirstMatchWinning) {
    // Listed in the order the maps test them, so a button's index is its code in the largest map.
    // The smaller maps stop after 6 and 9 buttons and give their last code, 6 or 9, for the rest
    // and for no button; the largest gives 14 for none.
    const uint16_t buttons[] = {A, B, UP, DOWN, LEFT, RIGHT, L, Z, R, CU, CD, CL, CR, START, 0};
    const uint8_t code6[] = {0, 1, 2, 3, 4, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6};
    const uint8_t code10[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9, 9, 9};
    const uint8_t code15[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    for (size_t i = 0; i < std::size(buttons); i++) {
        EXPECT_EQ(run(fn::map_pad_to_menu_code6, buttons[i]), code6[i]) << i;
        EXPECT_EQ(run(fn::map_pad_to_menu_code10, buttons[i]), code10[i]) << i;
        EXPECT_EQ(run(fn::map_pad_to_menu_code15, buttons[i]), code15[i]) << i;
        EXPECT_EQ(run(fn::read_menu_input15, buttons[i]), code15[i]) << i;
    }
    // The place in the list decides, not the value of the bit: L, 0x0020, wins over Z and START,
    // whose bits are higher.
    EXPECT_EQ(run(fn::map_pad_to_menu_code15, uint16_t(START | CU | R)), 8u);
    EXPECT_EQ(run(fn::map_pad_to_menu_code10, uint16_t(START | Z | L)), 6u);
    EXPECT_EQ(run(fn::map_pad_to_menu_code6, uint16_t(RIGHT | B)), 1u);

    // A locked side reads no input whatever it presses; the other side and the maps do not care.
    put_u8(ram::current_side.addr, 1);
    // The lock without an argument takes the current side, here 1. A locked read gives the code
    // for no button, which differs by map: 6, 9 or 14.
    run(fn::lock_menu_input);
    EXPECT_EQ(u8(ram::input_lock_bytes + 1), 1);
    EXPECT_EQ(run(fn::read_menu_input6, A), 6u);
    EXPECT_EQ(run(fn::read_menu_input10, A), 9u);
    EXPECT_EQ(run(fn::read_menu_input15, A), 14u);
    EXPECT_EQ(run(fn::map_pad_to_menu_code6, A), 0u);
    put_u8(ram::current_side.addr, 0);
    EXPECT_EQ(run(fn::read_menu_input6, A), 0u);
    run(fn::lock_menu_input_side, int8_t{0});
    EXPECT_EQ(run(fn::read_menu_input10, A), 9u);
    // The current side is 0 by now, so this call frees side 0 and the next one frees side 1 by its
    // argument.
    run(fn::unlock_menu_input);
    run(fn::unlock_menu_input_side, int8_t{1});
    EXPECT_EQ(u8(ram::input_lock_bytes), 0);
    EXPECT_EQ(u8(ram::input_lock_bytes + 1), 0);
}

TEST_F(MenuInput, ControllersCountUpToTheFirstAbsentOne) {
    // Counting stops at the first gap, so controllers behind it do not count: 1, 0, 1, 1 gives 1.
    // A presence word of 2 counts as absent too; it has to be exactly 1.
    const struct {
        uint16_t present[4];
        uint32_t count;
    } cases[] = {{{1, 1, 1, 1}, 4}, {{1, 0, 1, 1}, 1}, {{0, 1, 1, 1}, 0}, {{1, 1, 1, 0}, 3}, {{1, 2, 1, 1}, 1}};
    for (const auto& c : cases) {
        for (uint32_t i = 0; i < 4; i++) {
            put_u16(ram::controller_inputs.address_of(i), c.present[i]);
        }
        EXPECT_EQ(run(fn::count_controllers_present), c.count);
    }
}

} // namespace
