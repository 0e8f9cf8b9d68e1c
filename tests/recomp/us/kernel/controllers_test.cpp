/*
 * Checks controller start-up, the per-frame read and the status query with the console's OS calls
 * stubbed out. read() plays the part of the OS by writing four raw pads into the pad array before
 * it runs the game's routine, and the small accessors decode the per-port records left in the game
 * state. Those records persist between reads, so tests that call read() repeatedly exercise the
 * comparison with the previous frame. The start-up and query tests look mainly at the arguments
 * handed to the stubs.
 */
#include <array>
#include <cstdint>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "librecomp/calling_convention.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

struct pad {
    uint16_t buttons;
    int8_t x;
    int8_t y;
    uint8_t error;
};

// Each port has five halfwords in the game state: connected, held, pressed, stick x and stick y.
// Port 2, for example, starts at 0x3C + 20 = 0x50.
uint32_t port_record(uint32_t p) { return us::game_state_addr + 0x3C + 10 * p; }

class Controllers : public GameTest {
protected:
    // One frame: the console's pads as given, then the game's read.
    void read(const std::array<pad, 4>& pads) {
        for (uint32_t p = 0; p < 4; p++) {
            const uint32_t at = ram::pad_array + 6 * p;
            put_u16(at, pads[p].buttons);
            // The stick is stored as its raw byte, so -10 goes in as 0xF6 and the game has to
            // restore the sign.
            put_u8(at + 2, static_cast<uint8_t>(pads[p].x));
            put_u8(at + 3, static_cast<uint8_t>(pads[p].y));
            put_u8(at + 4, pads[p].error);
        }
        run(fn::read_controllers);
    }

    uint16_t held(uint32_t p) { return u16(port_record(p) + 2); }
    uint16_t pressed(uint32_t p) { return u16(port_record(p) + 4); }
    int16_t stick_x(uint32_t p) { return static_cast<int16_t>(u16(port_record(p) + 6)); }
    int16_t stick_y(uint32_t p) { return static_cast<int16_t>(u16(port_record(p) + 8)); }
    uint16_t connected(uint32_t p) { return u16(port_record(p)); }

    // Only the controller routines stay live; the console OS calls are the stubs below.
    bool strict = (only_live({fn::init_controllers, fn::read_controllers, fn::query_controller_status,
                              fn::disable_idle_timer}),
                   true);
    support::RoutineStub create_queue{fn::osCreateMesgQueue};
    support::RoutineStub set_event{fn::osSetEventMesg};
    support::RoutineStub cont_init{fn::osContInit};
    support::RoutineStub recv{fn::osRecvMesg};
    // The stub does not touch the pad array, so the game sees exactly what read() stored there.
    support::RoutineStub get_read{fn::osContGetReadData};
    support::RoutineStub start_query{fn::osContStartQuery};
    support::RoutineStub get_query{fn::osContGetQuery};
};

TEST_F(Controllers, StartUpMarksThePortsThatAnsweredWithoutError) {
    cont_init.does([](uint8_t* r, recomp_context* c) {
        // The second argument receives one bit per answering port; the third is the status array,
        // four bytes per port with the error in the last.
        const uint32_t pattern = recomp::arg_u32(r, c, 1);
        const uint32_t status = recomp::arg_u32(r, c, 2);
        recomp::store_u8(r, pattern, 0x0B); // ports 0, 1 and 3 answered
        recomp::store_u8(r, status + 4 * 1 + 3, 0x08); // but port 1 reports no answer
        // Port 2 has no error but also no bit in the pattern, so a clear error byte alone must not
        // count as connected.
        recomp::store_u8(r, status + 4 * 2 + 3, 0x00);
    });
    // Starting from 1 shows that start-up writes a 0 for the absent port instead of leaving the
    // old value.
    put_u16(port_record(2), 1);
    run(fn::init_controllers);

    EXPECT_EQ(connected(0), 1);
    EXPECT_EQ(connected(1), 0);
    EXPECT_EQ(connected(2), 0);
    EXPECT_EQ(connected(3), 1);

    // The start-up queue lives in the caller's frame; the serial-interface event then goes to
    // the game's own queue with message 0.
    ASSERT_EQ(create_queue.call_count(), 2u);
    ASSERT_EQ(set_event.call_count(), 2u);
    const uint32_t local_queue = create_queue.calls()[0].arg(0);
    EXPECT_EQ(set_event.calls()[0].arg(0), 5u);
    EXPECT_EQ(set_event.calls()[0].arg(1), local_queue);
    EXPECT_EQ(set_event.calls()[0].arg(2), 1u);
    EXPECT_EQ(cont_init.calls()[0].arg(0), local_queue);
    EXPECT_EQ(cont_init.calls()[0].arg(2), ram::startup_controller_status);
    EXPECT_EQ(create_queue.calls()[1].arg(0), ram::si_queue);
    EXPECT_EQ(create_queue.calls()[1].arg(1), ram::si_queue_buffer);
    EXPECT_EQ(create_queue.calls()[1].arg(2), 1u);
    EXPECT_EQ(set_event.calls()[1].arg(1), ram::si_queue);
    EXPECT_EQ(set_event.calls()[1].arg(2), 0u);
}

TEST_F(Controllers, NewlyPressedLastsOneFrame) {
    constexpr uint16_t a = 0x8000;
    constexpr uint16_t start = 0x1000;
    struct frame {
        uint16_t buttons;
        uint16_t held;
        uint16_t pressed;
    };
    // pressed holds the buttons that are down now and were up in the previous read: in the third
    // frame 0x9000 against 0x8000 leaves 0x1000. The rows must stay in order, since each one
    // builds on the held value left by the row before.
    const frame frames[] = {
        {a, a, a},
        {a, a, 0},                         // still held: not new again
        {a | start, a | start, start},     // a second button joins
        {start, start, 0},                 // a released
        {a | start, a | start, a},         // a pressed again
        {0, 0, 0},
    };
    for (size_t i = 0; i < std::size(frames); i++) {
        read({pad{frames[i].buttons, 0, 0, 0}, pad{}, pad{}, pad{}});
        EXPECT_EQ(held(0), frames[i].held) << i;
        EXPECT_EQ(pressed(0), frames[i].pressed) << i;
    }
    // Every read waited on the serial-interface queue before it took the pads.
    ASSERT_EQ(recv.call_count(), std::size(frames));
    EXPECT_EQ(recv.calls()[0].arg(0), ram::si_queue);
    EXPECT_EQ(recv.calls()[0].arg(2), 1u);
    EXPECT_EQ(get_read.calls()[0].arg(0), ram::pad_array);
}

TEST_F(Controllers, APortThatStopsAnsweringKeepsThePadsValues) {
    read({pad{0x4000, 10, -10, 0}, pad{0x0800, 1, 2, 0}, pad{}, pad{}});
    EXPECT_EQ(connected(0), 1);
    EXPECT_EQ(connected(1), 1);
    // The error byte clears only the connected flag. Buttons and stick are still copied, and
    // 0x0400 counts as newly pressed because port 1 held 0x0800 before.
    read({pad{0x4000, 10, -10, 0}, pad{0x0400, 3, 4, 0x08}, pad{}, pad{}});
    EXPECT_EQ(connected(1), 0);
    EXPECT_EQ(held(1), 0x0400);
    EXPECT_EQ(pressed(1), 0x0400);
    EXPECT_EQ(stick_x(1), 3);
    EXPECT_EQ(stick_y(1), 4);
    EXPECT_EQ(connected(0), 1);
}

TEST_F(Controllers, SticksWidenAsSignedBytes) {
    // These are the extremes of a signed byte: 0x80 has to widen to 0xFF80, where zero extension
    // would give 128.
    read({pad{0, -128, 127, 0}, pad{0, -1, -128, 0}, pad{}, pad{}});
    EXPECT_EQ(stick_x(0), -128);
    EXPECT_EQ(stick_y(0), 127);
    EXPECT_EQ(stick_x(1), -1);
    EXPECT_EQ(stick_y(1), -128);
}

TEST_F(Controllers, StatusQueryWaitsOnTheSerialQueueBetweenStartAndCollect) {
    run(fn::query_controller_status, ram::query_controller_status_array);
    ASSERT_EQ(start_query.call_count(), 1u);
    EXPECT_EQ(start_query.calls()[0].arg(0), ram::si_queue);
    EXPECT_EQ(recv.calls().at(0).arg(0), ram::si_queue);
    EXPECT_EQ(get_query.calls().at(0).arg(0), ram::query_controller_status_array);

    run(fn::disable_idle_timer);
    EXPECT_EQ(u32(ram::idle_timer_disabled.addr), 1u);
}

} // namespace
