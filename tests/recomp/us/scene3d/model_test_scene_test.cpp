/*
 * Tests the setup of a scene full of models and the camera that a controller flies through it. The
 * first test feeds the setup chosen random numbers and checks where the 19 instances land and
 * which flags they get. The second writes controller records, runs the camera hook once per frame
 * and reads the camera vectors back. Camera vectors and the selected camera index live in emulated
 * memory and carry over between frames, so reset_camera has to come before a move is measured.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::RoutineStub;

constexpr uint32_t instances = ram::model_instances;
constexpr uint32_t pad1 = ram::pad_records;
constexpr uint32_t pad2 = pad1 + 10;
constexpr uint32_t camera_object = 0x80340000;

class ModelTestScene : public us_test::GameTest {
protected:
    ModelTestScene() { put_u32(ram::game_state_pointer.addr, us::game_state_addr); }

    // Each axis has its own array with one float per camera, so camera 1's y is at base[1] + 4.
    std::vector<float> vector_of(const uint32_t (&base)[3], uint32_t c) {
        return {f32(base[0] + 4 * c), f32(base[1] + 4 * c), f32(base[2] + 4 * c)};
    }
    void set_vector(const uint32_t (&base)[3], uint32_t c, float x, float y, float z) {
        put_f32(base[0] + 4 * c, x);
        put_f32(base[1] + 4 * c, y);
        put_f32(base[2] + 4 * c, z);
    }
    void reset_camera(uint32_t c) {
        set_vector(ram::cameras.eye, c, 0, 0, 0);
        set_vector(ram::cameras.back, c, 0, 0, 1);
        set_vector(ram::cameras.up, c, 0, 1, 0);
    }
    // Rewrites the buttons and stick of controller 1 before running the hook once, so none of them
    // carries over; controller 2's record is left as it is.
    void frame(uint16_t held, uint16_t pressed, int16_t x, int16_t y) {
        put_u16(pad1 + 2, held);
        put_u16(pad1 + 4, pressed);
        put_u16(pad1 + 6, static_cast<uint16_t>(x));
        put_u16(pad1 + 8, static_cast<uint16_t>(y));
        run(fn::fly_camera_hook, camera_object);
    }
};

TEST_F(ModelTestScene, PlacesModelsFromTheDrawsAndTheFlyingCamera) {
    // Draws in pairs (x, z): negative draws reach x -899 and z -1199.
    const int32_t draws[] = {1000, 2000, -599, -799, 0, 1, 599, 799};
    size_t next = 0;
    // Cycles through the eight draws, two per model, so the positions repeat every four models.
    RoutineStub random(fn::sdk_random, [&](uint8_t*, recomp_context* c) {
        c->r2 = draws[next++ % std::size(draws)];
    });
    RoutineStub variant(fn::setup_default_model_instance_variant);
    RoutineStub plain(fn::setup_default_model_instance);
    RoutineStub prop_a(fn::create_file_prop_a);
    RoutineStub prop_b(fn::create_file_prop_b);
    RoutineStub lod(fn::set_base_lod_level);
    RoutineStub slices(fn::update_frustum_slices);
    RoutineStub create(fn::create_scene_object, [](uint8_t*, recomp_context* c) { c->r2 = static_cast<int32_t>(camera_object); });
    for (uint32_t i = 0; i < 19; i++) {
        put_u32(instances + 256 * i + 0x74, 0xFF);
    }
    run(fn::set_up_model_test_scene);
    // x is draw % 600 - 300 and z is draw % 800 - 400, with the remainder keeping the sign of the
    // draw: 1000 gives 100, while -599 gives -899.
    const float expected[4][2] = {{100, 0}, {-899, -1199}, {-300, -399}, {299, 399}};
    for (uint32_t i = 0; i < 19; i++) {
        const uint32_t m = instances + 256 * i;
        // Models 2 and 3 stand at fixed spots, yet their draws are still used up, or the models
        // after them would not match expected[i % 4].
        if (i == 2 || i == 3) {
            EXPECT_EQ((std::vector<float>{f32(m + 0x50), f32(m + 0x58)}), (std::vector<float>{i == 3 ? 10.0f : 40.0f, 0.0f}));
        } else {
            EXPECT_EQ((std::vector<float>{f32(m + 0x50), f32(m + 0x58)}),
                      (std::vector<float>{expected[i % 4][0], expected[i % 4][1]}))
                << i;
        }
        EXPECT_EQ(f32(m + 0x54), 0.0f);
        const uint32_t extra = i == 0 ? 0x80010 : i == 1 ? 0x20000 : i == 2 ? 0x200 : i == 3 ? 0x1000 : 0;
        // Seeded with 0xFF, the flags lose only bit 0x08 and gain the bits of extra.
        EXPECT_EQ(u32(m + 0x74), 0xF7u | extra) << i;
    }
    EXPECT_EQ(variant.call_count(), 10u);
    EXPECT_EQ(plain.call_count(), 9u);
    // The variant setup serves ten instances; the plain one begins at instance 10, since 2560 = 10
    // * 256.
    EXPECT_EQ(plain.calls()[0].arg(0), instances + 2560);
    EXPECT_EQ(f32(instances + 0x88), 1.0f);
    EXPECT_EQ(lod.calls()[0].arg(0), 0u);
    EXPECT_EQ(prop_a.call_count() + prop_b.call_count(), 2u);
    EXPECT_EQ(vector_of(ram::cameras.eye, 0), (std::vector<float>{25, 10, 200}));
    EXPECT_EQ(vector_of(ram::cameras.back, 0), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(u32(camera_object + 0x7C), fn::fly_camera_hook.addr.vram);
    EXPECT_EQ(u32(camera_object + 0x28) & 0x40020822, 0x40020822u);
    EXPECT_EQ(u32(camera_object + 0x0C), 0x3DCCCCCDu);
}

TEST_F(ModelTestScene, FlyHookMovesTheCameraByTheController) {
    RoutineStub slices(fn::update_frustum_slices);
    RoutineStub team(fn::load_next_team_images);
    RoutineStub pause(fn::pause_model_instances);
    RoutineStub refresh(fn::refresh_instance_params);
    const double speeds[7] = {0.25, 0.25, 0.5, 0.5, 0.25, 0.25, 0.5};
    for (uint32_t i = 0; i < 7; i++) {
        put_f64(ram::fly_speeds + 8 * i, speeds[i]);
    }
    // A stick value below 10 in size is written back as 0; from 10 on it is kept and moves the
    // camera by value * k, so 10 * 0.5 = 5.
    struct Case {
        uint16_t held;
        int16_t x, y;
        std::vector<float> eye;
        int16_t x_after, y_after;
    };
    // Looking along +z with up +y the right vector is +x; k = 0.5 (0.05 with Z).
    const Case cases[] = {
        {0, 9, -9, {0, 0, 0}, 0, 0},             // the dead zone clears the record
        {0, 10, 0, {5, 0, 0}, 10, 0},            // 10 moves along the right vector
        {0, 0, -10, {0, 0, 5}, 0, -10},          // stick down: forwards along the back vector
        {0x2000, 10, 0, {0.5f, 0, 0}, 10, 0},    // Z: a tenth
        {0x8000, 0, 0, {0, -5, 0}, 0, 0},        // A: down the up vector
        {0xA000, 0, 0, {0, -0.5f, 0}, 0, 0},     // A with Z
        {0x4000, 0, 0, {0, 5, 0}, 0, 0},         // B
        {0x6000, 0, 0, {0, 0.5f, 0}, 0, 0},      // B with Z
    };
    for (const Case& c : cases) {
        reset_camera(0);
        frame(c.held, 0, c.x, c.y);
        EXPECT_EQ(vector_of(ram::cameras.eye, 0), c.eye) << c.held << " " << c.x << " " << c.y;
        EXPECT_EQ((std::vector<int>{static_cast<int16_t>(u16(pad1 + 6)), static_cast<int16_t>(u16(pad1 + 8))}),
                  (std::vector<int>{c.x_after, c.y_after}));
        // The hook derives the right vector as up x back, (0, 1, 0) x (0, 0, 1) = (1, 0, 0);
        // reset_camera does not write it.
        EXPECT_EQ(vector_of(ram::cameras.right, 0), (std::vector<float>{1, 0, 0}));
    }
    // Pad left switches cameras; twice returns to camera 0.
    reset_camera(1);
    frame(0, 0x0200, 0, 0);
    EXPECT_EQ(u32(ram::fly_camera_index.addr), 1u);
    // A now moves camera 1, which shows that the hook works on the selected camera.
    frame(0x8000, 0, 0, 0);
    EXPECT_EQ(vector_of(ram::cameras.eye, 1), (std::vector<float>{0, -5, 0}));
    frame(0, 0x0200, 0, 0);
    EXPECT_EQ(u32(ram::fly_camera_index.addr), 0u);
    // Turning, rolling and pitching keep the basis orthonormal.
    reset_camera(0);
    // C-left, R and C-up take turns, so the rounding errors of all three rotations build up in one
    // basis.
    for (int i = 0; i < 25; i++) {
        frame(static_cast<uint16_t>(i % 3 == 0 ? 0x0002 : i % 3 == 1 ? 0x0010 : 0x0008), 0, 0, 0);
    }
    const std::vector<float> b = vector_of(ram::cameras.back, 0);
    const std::vector<float> u = vector_of(ram::cameras.up, 0);
    const std::vector<float> r = vector_of(ram::cameras.right, 0);
    const auto dot = [](const std::vector<float>& p, const std::vector<float>& q) {
        return p[0] * q[0] + p[1] * q[1] + p[2] * q[2];
    };
    EXPECT_NEAR(dot(b, b), 1.0f, 1e-5f);
    EXPECT_NEAR(dot(u, u), 1.0f, 1e-5f);
    EXPECT_NEAR(dot(r, r), 1.0f, 1e-5f);
    EXPECT_NEAR(dot(b, u), 0.0f, 1e-5f);
    EXPECT_NEAR(dot(b, r), 0.0f, 1e-5f);
    EXPECT_NEAR(dot(u, r), 0.0f, 1e-5f);
    // A basis that never moved would pass the checks above, so the back vector must have left the
    // z axis.
    EXPECT_GT(std::fabs(b[0]) + std::fabs(b[1]), 0.1f) << "the camera turned";
    // The slices are updated once a frame: 8 cases, 3 frames around the camera switch and 25
    // turning frames.
    EXPECT_EQ(slices.call_count(), 8u + 3u + 25u);
    // Controller 2's Start changes the team; pad up pauses, with pad down it also refreshes.
    put_u16(pad2 + 4, 0x1000);
    frame(0, 0x0800, 0, 0);
    // frame does not touch controller 2, so without this its Start would count again in the next
    // frame.
    put_u16(pad2 + 4, 0);
    frame(0, 0x0C00, 0, 0);
    EXPECT_EQ((std::vector<size_t>{team.call_count(), pause.call_count(), refresh.call_count()}),
              (std::vector<size_t>{1, 2, 1}));
}

} // namespace
