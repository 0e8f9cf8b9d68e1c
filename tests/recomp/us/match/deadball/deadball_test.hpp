#pragma once
// Fixture for the dead-ball module's restart cameras: the match sections loaded over the kick-off
// state (section 6 in the slot at 0x801F34B0, as the match's loaders leave it), the module's
// doubles and tables written with values of the test at their addresses, and the prompt and
// scene-spot neighbours recorded.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../match_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/match_camera.hpp"

namespace deadball_test {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;

constexpr uint32_t ready = ram::restart_camera_ready.addr;
constexpr uint32_t keeper_follow = ram::hud_screen_hold.addr;
constexpr uint32_t handshake = ram::sliding_panel_state.addr;
constexpr uint32_t heading_target = 0x801307EE;
constexpr uint32_t turn_flag = ram::toss_cursor.addr;
constexpr uint32_t goal_distance = ram::attacked_goal_distance.addr;
constexpr uint32_t wing_target = 0x801307B4;
constexpr uint32_t state_flags = ram::match_state_flags.addr;
constexpr uint32_t state_flags_b = ram::match_state_flags_b.addr;
constexpr uint32_t taker_word = ram::restart_state_addr;
constexpr uint32_t concerned_word = ram::concerned_figure.addr;
constexpr uint32_t scene_spot = ram::view_point_z.addr;
constexpr uint32_t drill = ram::practice_drill.addr;
// The module's data as this test lays it out.
constexpr uint32_t near_table = 0x801F8B40;
constexpr uint16_t near_distances[4] = {150, 160, 170, 180};
constexpr uint16_t far_distances[4] = {300, 320, 340, 360};
constexpr uint32_t corner_turns = 0x801F8B48;
constexpr float corner_turn_values[8] = {-60.0f, 60.0f, -40.0f, 40.0f, -20.0f, 20.0f, -80.0f, 80.0f};
constexpr uint32_t corner_headings = 0x801F8B68;
constexpr float corner_heading_values[8] = {300.0f, 60.0f, 120.0f, 240.0f, 310.0f, 50.0f, 130.0f, 230.0f};
struct Constant {
    uint32_t addr;
    double value;
};
constexpr Constant constants[] = {
    {0x801F8D88, 0.5},          // the goal-kick turn in the second style
    {0x801F8DB0, 360.0},        // the corner turn's wrap
    {0x801F8E18, 180.0},        // the free-kick view 2's turn
    {0x801F8E78, 57.29577951308232}, {0x801F8E80, 90.0}, {0x801F8E88, 250.0}, {0x801F8E90, 0.05},
    {0x801F8EB0, 600.0},        {0x801F8EB8, 360.0},     {0x801F8EC0, 360.0},
    {0x801F8EE0, 650.0},        {0x801F8EE8, 360.0},     {0x801F8EF0, 360.0},
    {0x801F8F10, 450.0},        {0x801F8F18, 10.0},      {0x801F8F20, 300.0},
    {0x801F8F28, 10.0},         {0x801F8F30, 60.0},      {0x801F8F38, 360.0},
    {0x801F8F58, 500.0},        {0x801F8F60, 345.0},
    {0x801F8F98, 450.0},        {0x801F8FA0, 550.0},     {0x801F8FA8, 560.0},
};

class DeadBallTest : public us_test::MatchTest {
protected:
    DeadBallTest() {
        for (uint32_t i = 0; i < 4; i++) {
            put_u16(near_table + 2 * i, near_distances[i]);
            put_u16(ram::camera_phase5_distance_table.addr + 2 * i, far_distances[i]);
        }
        for (uint32_t i = 0; i < 8; i++) {
            put_f32(corner_turns + 4 * i, corner_turn_values[i]);
            put_f32(corner_headings + 4 * i, corner_heading_values[i]);
        }
        for (const Constant& k : constants) {
            put_f64(k.addr, k.value);
        }
        put_u8(ram::camera_distance_setting.addr, 1);
        put_u8(ram::camera_view_setting.addr, 0);
        calls.add(fn::show_help_banner_for_phase, "hud");
        calls.add(fn::show_help_banner_for_action, "corner hud");
        calls.add(fn::start_foul_scene_at_fouled_figure, "scene spot");
    }

    us::match_camera cam() const { return us::match_camera::at(rdram, "test"); }
    float fovy() const { return f32(ram::field_of_view.addr); }

    // The camera as a set-up leaves it before a program starts.
    void camera_at(float pitch, float distance, float yaw) {
        const us::match_camera c = cam();
        c.pitch() = pitch;
        c.distance() = distance;
        c.base_yaw() = yaw;
        c.script_state() = 0;
        c.script_timer() = 0;
        c.restart_camera_view() = 0;
    }
    void restart_at(int16_t z, int16_t x) {
        const us::match_ball b = match.the_ball();
        b.restart_z() = z;
        b.restart_x() = x;
    }
    // Runs the program until its state changes; the frames it took.
    int frames_in_state(recomp::fn_addr program, int limit = 400) {
        const uint8_t start = cam().script_state();
        for (int n = 1; n <= limit; n++) {
            run(program);
            if (cam().script_state() != start) {
                return n;
            }
        }
        return -1;
    }
    size_t count(const std::string& name) const {
        size_t n = 0;
        for (const std::string& s : calls.log()) {
            n += s == name ? 1 : 0;
        }
        return n;
    }

    support::CallLog calls;
};

} // namespace deadball_test
