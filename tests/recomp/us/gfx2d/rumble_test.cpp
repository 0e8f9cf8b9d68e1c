// Rumble as a timeline: the test counts both timers down once per retrace, as the scheduler
// does, and runs the frame's two rumble steps once per frame; the motor's commands are recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/rumble_record.hpp"

namespace us_test {
namespace {

constexpr uint32_t records = us::ram::rumble_records.addr, stop_frames = us::gfx2d::ram::rumble_stop_frames.addr;
constexpr uint32_t handles = us::kernel::ram::pak_handles;
constexpr uint32_t frame_flags = us::kernel::ram::global_flags.addr,
                   configuration = us::match::ram::control_layout.addr;

class ControllerRumble : public GameTest {
protected:
    ControllerRumble() {
        put_u32(ram::game_state_pointer.addr, us::game_state_addr);
        paks.returns(0b0101);
        motor.does([this](uint8_t*, recomp_context* ctx) {
            const uint32_t handle = static_cast<uint32_t>(ctx->r4), on = static_cast<uint32_t>(ctx->r5);
            const uint32_t controller = (handle - handles) / 104;
            log += std::to_string(controller) + (on != 0 ? "+" : "-");
            ctx->r2 = failures > 0 ? (failures--, 5) : 0;
        });
        run(fn::reset_rumble);
    }
    uint32_t rec(uint32_t c) const { return records + 10 * c; }
    // One frame: its retraces (the scheduler's countdown), then the kernel's frame-clear stop
    // step and the frame sequence's rumble step.
    std::string frame(int retraces = 1) {
        log.clear();
        for (int i = 0; i < retraces; i++) {
            for (uint32_t c = 0; c < 4; c++) {
                put_u16(rec(c), static_cast<uint16_t>(u16(rec(c)) - 1));
                put_u16(rec(c) + 2, static_cast<uint16_t>(u16(rec(c) + 2) - 1));
            }
        }
        run(fn::step_rumble_stop);
        run(fn::update_rumble);
        return log;
    }
    std::vector<std::string> frames(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; i++) {
            out.push_back(frame());
        }
        return out;
    }

    std::string log;
    int failures = 0;
    support::RoutineStub paks{fn::init_rumble_paks};
    support::RoutineStub motor{fn::osMotorAccess};
};

TEST_F(ControllerRumble, AResetStopsEveryReadyMotorInTheNextTwoFrames) {
    EXPECT_EQ(u8(stop_frames), 3u);
    EXPECT_EQ(u8(rec(0) + 8), 1u);
    EXPECT_EQ(u8(rec(1) + 8), 0u);
    EXPECT_EQ(u8(rec(2) + 8), 1u);
    // The frame-clear step and the rumble step both stop: 3 → 1 in the first frame, 1 → 0 next.
    EXPECT_EQ(frames(3), (std::vector<std::string>{"0-2-0-2-", "0-2-", ""}));
    EXPECT_EQ(u8(stop_frames), 0u);
}

TEST_F(ControllerRumble, AContinuousRunEndsWithTwoFurtherStops) {
    frames(2);
    run(fn::set_rumble, 0u, 3u, 0u);
    EXPECT_EQ(u8(rec(0) + 8), 0x07u);
    // Start; the run timer counts 3, 2, 1, 0, -1 over the retraces; then three stops.
    EXPECT_EQ(frames(8), (std::vector<std::string>{"0+", "", "", "", "0-", "0-", "0-", ""}));
    EXPECT_EQ(u8(rec(0) + 8), 0x05u) << "the request bit clears with the last stop";
}

TEST_F(ControllerRumble, APulsedRunPausesBetweenOneFramePulses) {
    frames(2);
    run(fn::set_rumble, 2u, 30u, 4u);
    std::string timeline;
    for (int i = 0; i < 40; i++) {
        const std::string f = frame();
        timeline += f.empty() ? "." : f == "2+" ? "+" : f == "2-" ? "-" : "?";
    }
    // On for a frame, off at once; the pause timer from 4 reaches 0 four retraces later.
    EXPECT_EQ(timeline.substr(0, 14), "+-...+-...+-..");
    EXPECT_EQ(u8(rec(2) + 8) & 0x02u, 0u) << "over once the run time went below 0";
    EXPECT_NE(timeline.find("--"), std::string::npos) << "the end's two further stops";

    // A second request with the same pause only renews the run time; another pause restarts.
    run(fn::set_rumble, 2u, 30u, 4u);
    frame();
    put_u8(rec(2) + 9, 0);
    run(fn::set_rumble, 2u, 50u, 4u);
    EXPECT_EQ(static_cast<int16_t>(u16(rec(2))), 50);
    EXPECT_EQ(u8(rec(2) + 9), 0u);
    run(fn::set_rumble, 2u, 50u, 5u);
    EXPECT_EQ(u8(rec(2) + 9), 1u);
    EXPECT_EQ(u16(rec(2) + 6), 5u);
}

TEST_F(ControllerRumble, RequestsThatAreDoubledIgnoredRetriedOrRefused) {
    frames(2);
    put_u8(frame_flags, 0x08);
    run(fn::set_rumble, 0u, 20u, 3u);
    EXPECT_EQ(u16(rec(0) + 4), 40u);
    EXPECT_EQ(u16(rec(0) + 6), 6u);
    put_u8(frame_flags, 0);

    // A failing motor (result 5) is tried again, unchanged, the next frame.
    failures = 2;
    EXPECT_EQ(frames(3), (std::vector<std::string>{"0+", "0+", "0+"}));
    EXPECT_EQ(u8(rec(0) + 9), 2u);

    // A controller without a ready pak is never stepped.
    run(fn::set_rumble, 1u, 10u, 0u);
    EXPECT_EQ(frame().find('1'), std::string::npos);

    // Rumble is off in scene 4 and with controller configuration 8.
    put_u8(us::game_state_addr + 0x2E, 4);
    run(fn::set_rumble, 3u, 10u, 0u);
    EXPECT_EQ(u8(rec(3) + 8), 0u);
    put_u8(us::game_state_addr + 0x2E, 0);
    put_u8(configuration, 8);
    run(fn::set_rumble, 3u, 10u, 0u);
    EXPECT_EQ(u8(rec(3) + 8), 0u);
    put_u8(configuration, 0);

    EXPECT_THROW(run(fn::set_rumble, 4u, 10u, 0u), support::FatalError);
    EXPECT_THROW(run(fn::step_rumble_motor, 4u, rec(0)), support::FatalError);
}

} // namespace
} // namespace us_test
