// Controller input of the control records: pad scripts against the record (layout, press and
// release latches, the shortcut latch and presets, dead zone, the 61 clamp, the D-pad ramp and
// quarter turn, the long idle flag), the perspective correction against a ray model in double,
// and which records take which path.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "../camera/camera_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "support/view_stick.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/match_camera.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;

constexpr double pi = 3.14159265358979323846;
constexpr uint32_t pad0 = ram::pad_records;
constexpr uint32_t layout_bits = us::match::ram::button_layout_bits.addr;
constexpr uint32_t shortcut_masks = ::us::match::ram::shortcut_masks.addr;
constexpr uint32_t dpad_angles = ::us::match::ram::dpad_angles.addr;
constexpr uint32_t latched_preset = 0x801DCCF0;
constexpr uint32_t scene_byte = ram::scene_number.addr;

// Physical buttons.
constexpr uint16_t A = 0x8000, B = 0x4000, Z = 0x2000, L = 0x20, R = 0x10, C_UP = 0x8, D_UP = 0x800, D_RIGHT = 0x100;

class ControlInput : public us_test::MatchTest {
protected:
    ControlInput() {
        // Layout: A gives logical 0x2, B the preset button 0x4000, C-up logical 0x8000.
        const uint16_t masks[6] = {A, B, C_UP, 0, 0, 0};
        const uint16_t bits[6] = {0x2, 0x4000, 0x8000, 0, 0, 0};
        for (uint32_t i = 0; i < 6; i++) {
            put_u16(layout_bits + 2 * i, bits[i]);
            rec().button_mask(i) = masks[i];
            put_u16(shortcut_masks + 2 * i, i < 2 ? static_cast<uint16_t>(D_UP >> i) : 0);
        }
        for (uint32_t k = 0; k < 16; k++) {
            put_f32(dpad_angles + 4 * k, 0.25f * float(k));
        }
        put_f64(::us::match::ram::dpad_ramp_limit.addr, 61.0);
        put_f64(::us::match::ram::stick_limit.addr, 61.0);
        put_f64(us::match::s49::ram::table_angle_factor.addr, 180.0 / pi);
        put_u8(scene_byte, 4);
        match.human(0, 9, 0).phase(0);
        rec().in_use() = 1;
        rec().pad() = pad0;
        rec().flags() = 0u;
        camera({600.0f, 300.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    }
    us::control_record rec() const { return {rdram, MatchState::control(0), "test"}; }
    us::pad_record pad() const { return {rdram, pad0, "test"}; }
    void camera(std::array<float, 3> eye, std::array<float, 3> target) { camera_test::set_live_view(rdram, eye, target); }
    void frame(uint16_t held, uint16_t pressed, int16_t x = 0, int16_t y = 0) {
        pad().held() = held;
        pad().pressed() = pressed;
        pad().stick_x() = x;
        pad().stick_y() = y;
        run(fn::update_control_record_input, MatchState::control(0));
    }
    support::CallLog detectors = [] {
        support::CallLog log;
        for (const auto& [f, name] : std::initializer_list<std::pair<recomp::fn_addr, const char*>>{
                 {fn::count_button_taps, "taps"},        {fn::detect_button_combo, "combo"},
                 {fn::detect_double_press, "double"},    {fn::detect_repeat_press, "repeat"},
                 {fn::step_charge_detector, "charge"},   {fn::watch_press_window, "window"},
                 {fn::track_button_hold, "hold"},        {fn::detect_flick_switch, "flick"},
                 {fn::roll_team_random_choice, "random"}, {fn::accumulate_stick_rotation, "rotation"},
                 {fn::hand_over_set_piece, "hand over"}, {fn::apply_computer_button_flags, "assist"},
                 {fn::reset_team_block_ec8, "reset block"}}) {
            log.add(f, name);
        }
        return log;
    }();
    size_t count(const std::string& name) const { return std::count(detectors.log().begin(), detectors.log().end(), name); }
};

TEST_F(ControlInput, ButtonsThroughTheLayoutWithReleaseLatches) {
    struct Frame {
        uint16_t held, pressed;      // physical
        uint16_t want_pressed, want_held, want_released;
    };
    const Frame frames[] = {
        {A | Z, A | Z, 0x2 | Z, 0x2 | Z, 0},
        {Z, 0, 0, Z, 0x2},           // A let go
        {0, 0, 0, 0, Z},             // Z's press was seen: its release counts
        {L, 0, 0, L, 0},             // L held without a press seen
        {0, 0, 0, 0, 0},             // so its release is not reported
        {C_UP | 0x1, C_UP, 0x8000 | 0, 0x8000 | 0, 0}, // C buttons only come through the layout
    };
    for (size_t i = 0; i < std::size(frames); i++) {
        const Frame& f = frames[i];
        frame(f.held, f.pressed);
        EXPECT_EQ(rec().pressed(), f.want_pressed) << i;
        EXPECT_EQ(rec().held(), f.want_held) << i;
        EXPECT_EQ(rec().released(), f.want_released) << i;
    }
    EXPECT_EQ(rec().flags() & 0x38000u, 0x20000u);
}

TEST_F(ControlInput, ShortcutLatchMasksButtonsAndSelectsPresets) {
    const us::team_record t = match.side(0);
    t.byte(0xE01) = 1;
    t.tactic_code() = 3;
    t.byte(0xE03) = 5;
    t.byte(0xE04) = 21;
    t.match_word() |= 0x40u;
    frame(Z | R, Z | R);
    EXPECT_EQ(rec().flags() & 0x4000u, 0x4000u);
    EXPECT_EQ(u8(latched_preset + 0), 3u);
    // While latched the logical buttons below 0x20 are masked; the copy keeps the press.
    frame(Z | R | A, A);
    EXPECT_EQ(rec().pressed(), 0u);
    EXPECT_EQ(rec().held(), 0u);
    EXPECT_EQ(rec().pressed_copy(), 0x2u);
    // D-up held under the latch picks preset 0: team +0x03 from +0xE03, the block reset.
    frame(Z | R | D_UP, D_UP);
    EXPECT_EQ(t.tactic_code(), 5u);
    EXPECT_EQ(count("reset block"), 1u);
    EXPECT_EQ(rec().flags() & 0x38000u, 0u);
    EXPECT_EQ(u8(latched_preset), 0xFFu); // differs from the latched 3: the team's bit 0x40 goes
    EXPECT_EQ(t.match_word() & 0x40u, 0u);
    // Preset 21 turns the team to its default with the side value dropped.
    put_f32(0x80710000, 2.0f);
    put_u32(t.addr() + 0xED4, 0x80710000);
    match.the_ball().pos_x() = 10.0f;
    t.flags_ea4() = 0x2000u;
    frame(Z | R | (D_UP >> 1), 0);
    EXPECT_EQ(t.tactic_code(), 0u);
    EXPECT_EQ(t.tactic_slot(), 0xFFu);
    EXPECT_EQ(t.flags_ea4(), 0x20u);
    EXPECT_EQ(u32(t.addr() + 0xED4), 0u);
    // Letting go of R ends the latch.
    frame(Z, 0);
    EXPECT_EQ(rec().flags() & 0x4000u, 0u);
    EXPECT_EQ(rec().held(), Z);
}

TEST_F(ControlInput, StickDeadZoneClampDpadRampAndIdleFlag) {
    // In the dead zone the smoothed direction turns towards the figure's facing, not the stick.
    rec().smoothed_direction() = 1.0f;
    match.fig(0, 9).facing() = 1.0f;
    rec().rotation_sum() = 5.0f;
    frame(0, 0, 5, -9);
    EXPECT_EQ(rec().flags() & 0x11u, 0x11u);
    EXPECT_EQ(rec().smoothed_direction(), 1.0f);
    EXPECT_EQ(rec().rotation_sum(), 0.0f);
    // A full stick: 61 from the limit on, the raw magnitude kept, the rotation accumulated.
    frame(0, 0, 60, 40);
    EXPECT_EQ(rec().flags() & 0x11u, 0u);
    EXPECT_FLOAT_EQ(rec().stick_magnitude(), std::sqrt(60.0f * 60.0f + 40.0f * 40.0f));
    EXPECT_EQ(rec().magnitude(), 61.0f);
    EXPECT_EQ(count("rotation"), 1u);
    frame(0, 0, 30, 0);
    EXPECT_EQ(rec().magnitude(), 30.0f);
    EXPECT_EQ(rec().rotation_sum(), 0.0f);
    // The D-pad ramps by 6 to 61 and drops to 0 at once; the end view turns it a quarter.
    for (int i = 1; i <= 12; i++) {
        frame(D_UP, 0);
        EXPECT_EQ(rec().magnitude(), i <= 10 ? 6.0f * float(i) : 61.0f) << i;
        EXPECT_EQ(rec().flags() & 0x40001u, 0x40000u);
    }
    EXPECT_EQ(rec().screen_direction(), 0.25f * 8);
    EXPECT_EQ(rec().input_direction(), 0.25f * 8);
    put_u8(ram::camera_view_setting.addr, 1);
    frame(D_RIGHT, 0);
    EXPECT_EQ(rec().input_direction(), 0.25f + 1.5707964f);
    EXPECT_EQ(rec().camera_direction(), rec().input_direction());
    frame(0, 0);
    EXPECT_EQ(rec().magnitude(), 0.0f);
    EXPECT_EQ(rec().dpad_ramp(), 0.0f);
    EXPECT_EQ(rec().flags() & 0x1u, 0x1u);
    // 61 frames without direction set 0x200; any input clears it.
    frame(0, 0, 0, 40);
    for (int i = 1; i <= 61; i++) {
        EXPECT_EQ(rec().flags() & 0x200u, 0u) << i;
        frame(0, 0);
    }
    EXPECT_EQ(rec().flags() & 0x200u, 0x200u);
    frame(0, 0, 0, 40);
    EXPECT_EQ(rec().flags() & 0x200u, 0u);
    EXPECT_EQ(rec().frames_without_direction(), 1u);
}

TEST_F(ControlInput, DetectorsRunInTheirOrderWithTheirConditions) {
    rec().timer(4) = 3;
    put_u8(ram::restart_phase.addr, 6);
    frame(0, 0, 40, 0);
    const std::vector<std::string> all = {"taps", "combo", "double", "repeat", "charge", "window", "hold", "flick", "random"};
    EXPECT_EQ(detectors.log(), all);
    rec().timer(4) = 0;
    put_u8(ram::restart_phase.addr, 0);
    put_u32(ram::match_state_flags.addr, 0x8);
    frame(0, 0, 40, 0);
    EXPECT_EQ(std::vector<std::string>(detectors.log().begin() + 9, detectors.log().end()),
              (std::vector<std::string>{"taps", "combo", "double", "repeat", "charge", "hold"}));
}

// The perspective correction as a ray model in double: the figure's ground point seen through
// the view plane, moved along the stick in that plane, and cast back to the ground.
double model_direction(double a, std::array<double, 3> e, std::array<double, 3> t, double fx, double fz) {
    const std::array<double, 3> n{e[0] - t[0], e[1] - t[1], e[2] - t[2]};
    auto dot = [](std::array<double, 3> u, std::array<double, 3> v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
    const std::array<double, 3> f{fx, 0, fz};
    const std::array<double, 3> d{f[0] - e[0], f[1] - e[1], f[2] - e[2]};
    const double s = (dot(n, t) - dot(n, e)) / dot(n, d);
    const std::array<double, 3> x{e[0] + s * d[0], e[1] + s * d[1], e[2] + s * d[2]};
    const double yaw = std::atan2(-n[2], n[0]), pitch = std::atan2(n[1], std::hypot(n[0], n[2]));
    const double h = e[1] - x[1];
    // (0, -h sin a, h cos a) turned by the pitch about z, then by the yaw about y (right-handed),
    // which keeps it in the view plane.
    const double py = -h * std::sin(a), pz = h * std::cos(a);
    const double vx = -py * std::sin(pitch), vy = py * std::cos(pitch), vz = pz;
    const double wx = vx * std::cos(yaw) + vz * std::sin(yaw), wz = -vx * std::sin(yaw) + vz * std::cos(yaw);
    const std::array<double, 3> y{x[0] + wx, x[1] + vy, x[2] + wz};
    const double k = e[1] / (e[1] - y[1]);
    const double gx = e[0] + k * (y[0] - e[0]), gz = e[2] + k * (y[2] - e[2]);
    double angle = std::atan2(gx - fx, gz - fz);
    return angle < 0 ? angle + 2 * pi : angle;
}

TEST_F(ControlInput, PerspectiveCorrectionAgainstARayModel) {
    struct Camera {
        std::array<float, 3> eye, target;
    };
    const Camera cameras[] = {{{600, 300, 0}, {0, 5, 0}},       // side
                              {{0, 300, -700}, {0, 5, 100}},    // end
                              {{50, 900, -120}, {40, 0, 0}}};   // steep
    for (const Camera& cam : cameras) {
        camera(cam.eye, cam.target);
        for (double a : {0.3, 1.2, 2.5, 3.9, 5.6}) {
            for (const auto& [fx, fz] : {std::pair{0.0f, 0.0f}, std::pair{-150.0f, 300.0f}, std::pair{200.0f, -250.0f}}) {
                const float got = run<float>(fn::project_input_direction, float(a), fz, fx);
                const double want = model_direction(a, {cam.eye[0], cam.eye[1], cam.eye[2]},
                                                    {cam.target[0], cam.target[1], cam.target[2]}, fx, fz);
                double diff = std::fabs(got - want);
                diff = std::min(diff, 2 * pi - diff);
                EXPECT_LT(diff, 0.01) << cam.eye[2] << " a " << a << " at " << fx << "," << fz;
            }
        }
    }
    // No plane met: the line from the eye to the figure lies in the view plane's parallel.
    camera({0, 300, -600}, {0, 0, 0});
    EXPECT_EQ(run<float>(fn::project_input_direction, 1.25f, -750.0f, 0.0f), 1.25f);
}

// The whole-game runs steer their figures with the stick the view gives for a direction of the
// pitch: under any camera the game's own reading of that stick (the heading's turn and the
// perspective) must give the figure back the direction asked for, within the stick's whole-number
// steps and the angle table's. The cameras: the test's side view, the match camera's eye at the
// nearest and the farthest distance settings at their elevations with the side view's pan, the end
// view, and the zero view a camera without its tables gives (the eye on the focus, the target 5
// above it).
TEST_F(ControlInput, TheViewStickGivesTheFigureTheDirectionAskedFor) {
    struct Camera {
        const char* name;
        std::array<float, 3> eye, target;
    };
    const auto match_eye = [](double distance, double pitch, double yaw, float fx, float fz) {
        const double p = pitch * pi / 180, y = yaw * pi / 180;
        return std::array<float, 3>{float(distance * std::cos(p) * std::cos(y) + fx), float(distance * std::sin(p)),
                                    float(distance * std::cos(p) * std::sin(y) + fz)};
    };
    const Camera cameras[] = {
        {"side", {600, 300, 0}, {0, 0, 0}},
        {"near low", match_eye(450, 15, 360 - 0.05 * 200, 30, 200), {30, 5, 200}},
        {"far steep", match_eye(750, 30, 360 + 0.05 * 300, -80, -300), {-80, 5, -300}},
        {"end", match_eye(550, 20, 270, 0, 100), {0, 5, 100}},
        {"zero", {40, 0, -60}, {40, 5, -60}},
    };
    const us::match_figure g = match.fig(0, 9);
    for (const Camera& cam : cameras) {
        camera(cam.eye, cam.target);
        for (const auto& [fx, fz] : {std::pair{0.0f, 0.0f}, std::pair{-150.0f, 300.0f}, std::pair{200.0f, -250.0f}}) {
            g.pos_x() = fx;
            g.pos_z() = fz;
            for (double want : {0.2, 1.3, 2.4, 3.5, 4.6, 5.7}) {
                const view_stick::Stick s =
                    view_stick::towards(rdram, g, fx + 100 * std::sin(want), fz + 100 * std::cos(want), 70.0);
                frame(0, 0, s.x, s.y);
                double diff = std::fabs(rec().input_direction() - want);
                diff = std::min(diff, 2 * pi - diff);
                EXPECT_LT(diff, 0.05) << cam.name << " at " << fx << "," << fz << " want " << want;
            }
        }
    }
}

TEST_F(ControlInput, RecordsTakeTheirPaths) {
    support::RoutineStub record_input{fn::update_control_record_input}, locked{fn::update_locked_control_input};
    const us::control_record second{rdram, MatchState::control(1), "test"};
    second.in_use() = 1;
    second.pad() = pad0 + 10;
    second.figure() = 0u; // no figure: buttons and stick only
    const us::control_record third{rdram, MatchState::control(2), "test"};
    third.in_use() = 1;
    third.flags() = 0x4u;
    third.pad() = pad0 + 20;
    struct Row {
        uint8_t kind, kind_b;
        uint16_t slot;
        uint8_t phase;
        size_t direct, assist;
    };
    const Row rows[] = {{0, 0, 9, 0, 2, 0}, {1, 1, 0, 0, 2, 0}, {1, 1, 9, 0, 1, 1}, {1, 0, 9, 12, 1, 0}};
    for (const Row& row : rows) {
        put_u8(ram::team_control_any.addr, row.kind);
        put_u8(ram::team_control_first_only.addr, row.kind_b);
        match.fig(0, 9).slot() = row.slot;
        match.phase(row.phase);
        const size_t d0 = record_input.call_count(), a0 = count("assist"), l0 = locked.call_count();
        run(fn::update_control_inputs);
        EXPECT_EQ(record_input.call_count() - d0, row.direct);
        EXPECT_EQ(count("assist") - a0, row.assist);
        EXPECT_EQ(locked.call_count() - l0, 1u);
    }
    EXPECT_EQ(match.side(1).match_word() & 0x40u, 0x40u);
    // Outside the match view nothing runs.
    put_u8(scene_byte, 3);
    const size_t d0 = record_input.call_count();
    run(fn::update_control_inputs);
    EXPECT_EQ(record_input.call_count(), d0);
}

TEST_F(ControlInput, LockedRecordsAndPadBinding) {
    const us::control_record c = rec();
    c.flags() = 0x4u;
    c.pressed() = 1;
    c.held() = 2;
    c.stick_magnitude() = 9.0f;
    run(fn::update_locked_control_input, c.addr());
    EXPECT_EQ(c.pressed(), 0u);
    EXPECT_EQ(c.held(), 0u);
    EXPECT_EQ(c.stick_magnitude(), 0.0f);
    EXPECT_EQ(count("assist"), 1u);
    put_u8(ram::control_layout.addr, 8);
    pad().held() = A;
    run(fn::update_locked_control_input, c.addr());
    EXPECT_EQ(c.held(), 0x2u);
    // Binding names each record's pad by its index.
    const us::control_record third{rdram, MatchState::control(3), "test"};
    third.in_use() = 1;
    run(fn::bind_pads_to_control_records);
    EXPECT_EQ(c.pad(), pad0);
    EXPECT_EQ(third.pad(), pad0 + 30);
}

// In the penalty scene (scene byte 14) the binding refreshes the pressed and held words through
// the layout, and nothing past them: no latches, copies or releases.
TEST_F(ControlInput, PenaltySceneBindingRefreshesPressedAndHeldOnly) {
    const us::control_record c = rec();
    put_u8(scene_byte, 14);
    c.held_before() = A;
    c.pressed_copy() = 0x1234;
    c.held_copy() = 0x4321;
    c.released() = 0x0F0F;
    pad().held() = A | Z | L | 0x1;
    pad().pressed() = A | Z;
    run(fn::bind_pads_to_control_records);
    EXPECT_EQ(c.pressed(), 0x2 | Z);
    EXPECT_EQ(c.held(), 0x2 | Z | L);
    EXPECT_EQ(c.held_before(), A);
    EXPECT_EQ(c.pressed_copy(), 0x1234u);
    EXPECT_EQ(c.held_copy(), 0x4321u);
    EXPECT_EQ(c.released(), 0x0F0Fu);
    EXPECT_EQ(c.flags(), 0u);
    // A frame without presses clears the pressed word.
    pad().pressed() = 0;
    run(fn::bind_pads_to_control_records);
    EXPECT_EQ(c.pressed(), 0u);
    EXPECT_EQ(c.held(), 0x2 | Z | L);
}

TEST_F(ControlInput, RecordWithoutAFigureReadsButtonsAndStickOnly) {
    rec().figure() = 0u;
    rec().input_direction() = 4.0f;
    // Z with R would take the team shortcut latch: without a figure there is no team for it.
    frame(Z | R, Z | R, 50, 0);
    EXPECT_EQ(rec().held(), Z | R);
    EXPECT_EQ(rec().flags() & 0x4000u, 0u);
    EXPECT_EQ(rec().stick_magnitude(), 50.0f);
    EXPECT_EQ(rec().input_direction(), 4.0f);
    EXPECT_TRUE(detectors.log().empty());
}

TEST_F(ControlInput, WildPadOrFigureWordsEndTheProgram) {
    rec().pad() = 0x00001234u;
    EXPECT_FATAL(run(fn::read_control_buttons, rec().addr()), 1, "read_control_buttons");
    rec().pad() = pad0;
    rec().figure() = 0xFFFFFF00u;
    EXPECT_FATAL(run(fn::update_control_inputs), 1, "update_control_inputs");
}

} // namespace
