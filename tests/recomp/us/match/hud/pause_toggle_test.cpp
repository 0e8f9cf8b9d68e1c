// The pause toggle: the gate, the START scan over the controllers and sides, the team flag, the
// resume from the pausing controller, and what opening and closing the pause screen calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../match_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using strings = std::vector<std::string>;

// The pause toggle works only while this byte is 6; the gate test shows that 5 blocks it.
constexpr uint32_t state_byte = ram::start_signal.addr;
constexpr uint32_t pause_flag = ram::pause_flag.addr;
constexpr uint32_t start_lock = ram::start_lock.addr;
constexpr uint32_t pause_side = ram::pause_side.addr;
constexpr uint32_t pause_controller = ram::pause_controller.addr;
// A table of one byte per match phase, indexed by the current scene mode: 0 forbids pausing in
// that phase.
constexpr uint32_t permission = 0x801ED2EC;
constexpr uint32_t pads = ram::pad_records;
// Nine bytes per controller. The tests fill the first of each nine with the controller's side, and
// a negative value means no side.
constexpr uint32_t sides = ram::controller_assignment.addr;
constexpr uint16_t start = 0x1000;

// Starts with every gate open and nobody paused, so a single START press is enough to pause.
// Sounds go into the same log as the other calls, so their order among them is checked as well.
class PauseToggle : public us_test::MatchTest {
protected:
    PauseToggle() {
        put_u8(state_byte, 6);
        for (uint32_t phase = 0; phase < 32; phase++) {
            put_u8(permission + phase, 1);
        }
        // Configuration 0: controllers 0 and 1 on side 0, 2 on side 1, 3 none.
        const int8_t table[4] = {0, 0, 1, -1};
        for (uint32_t n = 0; n < 4; n++) {
            put_u8(sides + 9 * n, static_cast<uint8_t>(table[n]));
        }
        log.add_all({{fn::request_sound, "sound", 1},
                     {fn::pause_model_instances, "save_instance_params", 0},
                     {fn::free_pending_scene_object, "free_radar", 0},
                     {fn::open_pause_screen, "open_pause_screen", 1},
                     {fn::reset_pause_sprites, "reset_pause_sprites", 0},
                     {fn::rebuild_match_hud, "rebuild_match_hud", 0},
                     {fn::create_pending_scene_object, "create_radar", 0},
                     {fn::refresh_instance_params, "refresh_instance_params", 0},
                     {fn::reset_rumble, "reset_rumble", 0},
                     {fn::init_rumble_records, "init_rumble_records", 0}});
    }
    // Writes both words each time, so a press without a held argument also clears what an earlier
    // one held. The record stays as written until the next press, which lets one press serve
    // several runs.
    void press(uint32_t n, uint16_t pressed, uint16_t held = 0) {
        put_u16(pads + 10 * n + 4, pressed);
        put_u16(pads + 10 * n + 2, held);
    }
    void release_all() {
        for (uint32_t n = 0; n < 4; n++) press(n, 0);
    }

    support::CallLog log;
};

TEST_F(PauseToggle, TheGateBlocksOutsideRunningPlay) {
    struct gate_case {
        uint32_t address;
        uint32_t value;
        uint8_t width;
    };
    // The permission byte depends on the phase, so its address is worked out from the scene mode
    // set at this moment.
    const uint32_t phase_permission = permission + u8(ram::match_scene_mode.addr);
    for (const gate_case& c : {gate_case{state_byte, 5, 1}, gate_case{ram::match_state_flags.addr, 0x100, 4},
                               gate_case{ram::match_state_flags_b.addr, 0x100000, 4}, gate_case{phase_permission, 0, 1},
                               gate_case{ram::fe_status.addr, 0x4, 2}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.address);
        // Each condition has to block alone, so the old value is saved and put back. The widths
        // matter: a write of the wrong size would disturb the neighbouring bytes or change the
        // wrong part of the word.
        const uint32_t old = c.width == 1 ? u8(c.address) : c.width == 2 ? u16(c.address) : u32(c.address);
        c.width == 1 ? put_u8(c.address, static_cast<uint8_t>(c.value))
                     : c.width == 2 ? put_u16(c.address, static_cast<uint16_t>(c.value)) : put_u32(c.address, c.value);
        press(0, start);
        run(fn::check_pause_buttons);
        EXPECT_EQ(u8(pause_flag), 0);
        c.width == 1 ? put_u8(c.address, static_cast<uint8_t>(old))
                     : c.width == 2 ? put_u16(c.address, static_cast<uint16_t>(old)) : put_u32(c.address, old);
    }
    // START is still pressed from the loop. With all values restored it now pauses, which proves
    // that the changed values did the blocking.
    run(fn::check_pause_buttons);
    EXPECT_EQ(u8(pause_flag), 1);
}

TEST_F(PauseToggle, StartPausesFromTheFirstControllerAndResumesOnlyFromIt) {
    // Two controllers in one frame: the lower-numbered one pauses.
    press(1, start);
    press(2, start);
    run(fn::check_pause_buttons);
    EXPECT_EQ(u8(pause_flag), 1);
    EXPECT_EQ(u8(pause_side), 0);
    // The controller is stored as its number plus one, leaving 0 for none: controller 1 is kept as
    // 2.
    EXPECT_EQ(u8(pause_controller), 2);
    EXPECT_EQ(log.take(), (strings{"sound(3)", "sound(346)", "save_instance_params", "free_radar", "open_pause_screen(0)",
                                   "reset_rumble"}));
    EXPECT_EQ(u8(0x801ED960), 200);
    EXPECT_EQ(u8(0x801ED962), 1);
    EXPECT_EQ(u8(ram::global_flags.addr) & 1, 0);
    // The other side's controller does nothing; nor does the pausing one with START locked.
    release_all();
    // Controller 1 was released first, since its old press would otherwise resume the match here.
    press(2, start);
    run(fn::check_pause_buttons);
    EXPECT_EQ(u8(pause_flag), 1);
    press(1, start);
    put_u8(start_lock, 1);
    run(fn::check_pause_buttons);
    EXPECT_EQ(u8(pause_flag), 1);
    put_u8(start_lock, 0);
    log.take();
    // No new press is needed: controller 1's START is still in its record, and the lock was all
    // that held it back.
    run(fn::check_pause_buttons);
    EXPECT_EQ(u8(pause_flag), 0);
    EXPECT_EQ(u8(pause_controller), 0);
    EXPECT_EQ(log.take(), (strings{"reset_pause_sprites", "rebuild_match_hud", "create_radar", "refresh_instance_params",
                                   "sound(4)", "init_rumble_records"}));
    EXPECT_EQ(u8(ram::global_flags.addr) & 1, 1);
    // Side 1 pauses by its own controller; a negative side entry ends the scan before it.
    release_all();
    press(2, start);
    run(fn::check_pause_buttons);
    EXPECT_EQ(u8(pause_side), 1);
    // Undoes the pause by hand while controller 2's START stays pressed. Controller 1's entry then
    // becomes -1, the scan stops there, and the press on controller 2 is not reached.
    put_u8(pause_flag, 0);
    put_u8(pause_controller, 0);
    put_u8(sides + 9 * 1, 0xFF);
    run(fn::check_pause_buttons);
    EXPECT_EQ(u8(pause_flag), 0);
}

TEST_F(PauseToggle, StartWithZOrLTogglesTheTeamFlagOutsideModes5And9) {
    // Team 1's flags, because controller 2, which presses START in this test, is on side 1.
    const uint32_t flags = support::MatchState::team(1) + 0xEA4;
    struct flag_case {
        uint16_t held;
        uint8_t mode;
        uint32_t locked;
        bool toggles;
    };
    for (const flag_case& c : {flag_case{0x2000, 0, 0, true}, flag_case{0x0020, 2, 0, true}, flag_case{0x2000, 5, 0, false},
                               flag_case{0x0020, 9, 0, false}, flag_case{0x2000, 0, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.held << " mode " << int(c.mode));
        // Bit 0 is set beforehand to show that the toggle keeps other bits: 0x1 becomes 0x4000041.
        put_u32(flags, 0x1);
        match.mode(c.mode);
        put_u32(ram::match_state_flags.addr, c.locked);
        release_all();
        press(2, start, c.held);
        run(fn::check_pause_buttons);
        EXPECT_EQ(u32(flags), c.toggles ? 0x4000041u : 0x1u);
        // A refused combination must not turn into an ordinary pause, so the flag stays 0 in all
        // five cases.
        EXPECT_EQ(u8(pause_flag), 0);
    }
}

} // namespace
