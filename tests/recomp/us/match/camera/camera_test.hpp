#pragma once
// Fixture for the match camera: the match sections loaded over the kick-off state, the camera's
// ROM tables and factors written with values of the test, and the 3D engine's look-at replaced by
// a recorder (its field of view stays the engine's own).
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "../../match_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match_camera.hpp"

namespace camera_test {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;

constexpr double degrees_to_radians = 0.017453292519943295;
constexpr uint16_t elevations[4] = {20, 25, 30, 40};
constexpr uint16_t distances[4] = {300, 350, 400, 450};
constexpr uint16_t alt_distances[4] = {500, 550, 600, 650};
constexpr uint16_t phase5_distances[4] = {200, 220, 240, 260};
constexpr float min_eye_distance = 100.0f;
constexpr uint32_t min_eye_distance_addr = us::match::ram::min_eye_distance.addr;
constexpr uint32_t follow_paused = ram::pause_flag.addr;
constexpr uint32_t screen_mode = ram::hud_mode.addr;
constexpr uint32_t scene_view_flags = ram::scene_change_flags.addr;
constexpr uint32_t move_done = ram::restart_camera_ready.addr;

// The camera's live eye and target as the view build leaves them.
inline void set_live_view(uint8_t* rdram, std::array<float, 3> eye, std::array<float, 3> target) {
    const us::match_camera c = us::match_camera::at(rdram, "test");
    c.eye_x() = eye[0];
    c.eye_y() = eye[1];
    c.eye_z() = eye[2];
    c.view_target_x() = target[0];
    c.view_target_y() = target[1];
    c.view_target_z() = target[2];
}

// One set_camera_lookat call: slot, eye, eye-to-target vector, up.
struct LookAt {
    uint32_t slot;
    float v[9];
};

class CameraTest : public us_test::MatchTest {
protected:
    CameraTest() {
        for (uint32_t i = 0; i < 4; i++) {
            put_u16(ram::camera_elevation_table.addr + 2 * i, elevations[i]);
            put_u16(ram::camera_distance_table.addr + 2 * i, distances[i]);
            put_u16(ram::camera_alt_distance_table.addr + 2 * i, alt_distances[i]);
            put_u16(ram::camera_phase5_distance_table.addr + 2 * i, phase5_distances[i]);
        }
        put_f64(ram::camera_degree_factor.addr, degrees_to_radians);
        put_f32(min_eye_distance_addr, min_eye_distance);
        put_u8(ram::camera_elevation_setting.addr, 1);
        put_u8(ram::camera_distance_setting.addr, 2);
        put_u8(ram::camera_view_setting.addr, 0);
        put_u8(ram::scene_number.addr, 4);
    }

    us::match_camera cam() const { return us::match_camera::at(rdram, "test"); }

    LookAt look_at(size_t i) const { return lookats.at(i); }

    // The ball loose at (x, z) with its velocity, last touched by side 0's slot 5.
    void loose_ball(float x, float z, float vx = 0.0f, float vz = 0.0f) {
        const us::match_ball b = match.the_ball();
        b.pos_x() = x;
        b.pos_z() = z;
        b.vel_x() = vx;
        b.vel_z() = vz;
        b.possessor() = 0u;
        b.last_touch() = MatchState::figure(0, 5);
    }

    // The look-at's six stack words are read here, past what a recorded call keeps.
    std::vector<LookAt> lookats;
    support::RoutineStub lookat{fn::set_camera_lookat, [this](uint8_t* r, recomp_context* c) {
                                    const auto [slot, a, b, d, e, f, g, h, k, l] =
                                        recomp::read_args<uint32_t, float, float, float, float, float, float, float,
                                                          float, float>(r, c);
                                    lookats.push_back({slot, {a, b, d, e, f, g, h, k, l}});
                                }};
};

} // namespace camera_test
