// Player-marker objects: creation and release, the ground, off-screen and ball-flight hooks, and
// the pointer overlay's list with the edge pointers.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"

namespace us_test {
namespace {

constexpr uint32_t state = us::game_state_addr;
constexpr uint32_t records = us::ram::control_records.addr;
constexpr uint32_t record(uint32_t i) { return records + 168 * i; }
constexpr uint32_t objects = 0x80700000;
// The stub gives new objects flags that include bits 0x02 and 0x10, so the tests can see which
// bits creation clears as well as which it sets.
constexpr uint32_t created_flags = 0xC0004012;
constexpr uint32_t port_mode = us::match::ram::control_layout.addr, colour_bytes = us::gfx2d::ram::marker_colour_bytes;
constexpr uint32_t scene_number = us::scene3d::ram::scene_number.addr, frozen_byte = us::scene3d::ram::pause_flag.addr,
                   scene_mode = us::kernel::ram::match_scene_mode.addr;
constexpr uint32_t match_mode = us::kernel::ram::match_mode.addr, flags_a = us::match::ram::match_state_flags.addr,
                   flags_b = us::match::ram::match_state_flags_b.addr;
constexpr uint32_t possessor = 0x800C4310, eye = us::gfx2d::ram::camera_eye,
                   aspect = us::scene3d::ram::aspect_ratio.addr;
constexpr uint32_t pointer_word = us::gfx2d::ram::pointer_overlay.addr,
                   pointer_head = us::gfx2d::ram::pointer_list_head.addr, pointer_lists = us::gfx2d::ram::pointer_lists;
constexpr uint32_t ball_flight_word = us::gfx2d::ram::ball_flight_marker.addr;
constexpr uint32_t figure_at = 0x80650000, model_at = 0x80660000;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// The scene's create and free routines are stubs: creation hands out consecutive 152-byte objects
// and release logs the address. Object addresses are therefore known in advance, and no scene code
// has to run.
class PlayerMarkers : public GameTest {
protected:
    PlayerMarkers() {
        put_u32(us::ram::game_state_pointer.addr, state);
        put_u8(scene_number, 4);
        create.does([this](uint8_t*, recomp_context* ctx) {
            uint32_t o = 0;
            if (!out_of_objects) {
                o = objects + 152 * handed_out++;
                put_u32(o + 0x28, created_flags);
            }
            // The result is 0 when no object is free, which the creation routines have to check
            // for. The cast sign-extends the address as a 32-bit register value.
            ctx->r2 = static_cast<int32_t>(o);
        });
        release.does([this](uint8_t*, recomp_context* ctx) { freed.push_back(static_cast<uint32_t>(ctx->r4)); });
    }

    float f(uint32_t a) const { return f32(a); }
    // The match flag words, the scene number, the match scene mode and the game-state byte +0x3A.
    void set_match_state(uint32_t a, uint32_t b, uint8_t scene, uint8_t mode, uint8_t frozen) {
        put_u32(flags_a, a);
        put_u32(flags_b, b);
        put_u8(scene_number, scene);
        put_u8(scene_mode, mode);
        put_u8(frozen_byte, frozen);
    }

    // These fields are declared before the stubs because the stubs' callbacks use them. Members
    // are destroyed in reverse order, so the stubs go first.
    bool out_of_objects = false;
    uint32_t handed_out = 0;
    std::vector<uint32_t> freed;
    support::RoutineStub create{fn::create_scene_object};
    support::RoutineStub release{fn::free_scene_object};
};

TEST_F(PlayerMarkers, CreatedForEachColouredRecordAndFreed) {
    // Releasing before any creation hands nothing to the scene code (the words are 0).
    run(fn::free_player_markers);
    EXPECT_TRUE(freed.empty());

    support::RoutineStub palettes{fn::load_marker_palettes};
    // The five colours cover the cases: plain, bit 6 set, no marker (255), bit 7 set, and a plain
    // colour on record 4, which is treated specially.
    const uint8_t colours[5] = {0x00, 0x41, 255, 0x83, 0x02};
    for (uint32_t i = 0; i < 5; i++) {
        // The colour table has one row of five bytes per port mode, so mode 2 starts at byte 10.
        put_u8(colour_bytes + 5 * 2 + i, colours[i]);
        put_u32(us::gfx2d::ram::offscreen_marker_lists + 4 * i, 0x80E00000 + i);
        put_u32(us::gfx2d::ram::offscreen_marker_lists + 4 * (i + 4), 0x80E00010 + i);
        // Each record starts with a figure and an in-use mark, so the zeros found later on record
        // 2 show that they were cleared.
        put_u16(record(i) + 0x64, 1);
        put_u32(record(i) + 0x38, 0x80651234);
        put_u32(record(i) + 0x24, 0x1234);
    }
    put_u8(port_mode, 2);
    run(fn::create_player_markers);
    EXPECT_EQ(palettes.call_count(), 1u);

    // The low bits pick the off-screen list and bit 7 adds 4: 0x83 leads to entry 7. The column is
    // 16 times the low bits, so 3 gives 48, but bit 6 gives 64. Record 4 gets 64 even though its
    // colour 0x02 lacks bit 6.
    const struct {
        uint32_t i, pad, offscreen_list;
        uint8_t column;
    } marked[] = {
        {0, us::ram::pad_records, 0x80E00000, 0},
        {1, 0x8013DF3E, 0x80E00001, 64}, // colour bit 6: the fifth column
        {3, 0x8013DF52, 0x80E00013, 48}, // bit 7: the second half of the table
        {4, 0x1234, 0x80E00002, 64},     // record 4 keeps its input record outside mode 8
    };
    for (const auto& k : marked) {
        const uint32_t r = record(k.i);
        const uint32_t ground = u32(r + 0x30), offscreen = u32(r + 0x34);
        ASSERT_NE(ground, 0u);
        EXPECT_EQ(u8(r + 0xA2), k.i);
        // Input records lie 10 bytes apart, so records 1 and 3 are 20 bytes apart.
        EXPECT_EQ(u32(r + 0x24), k.pad) << k.i;
        EXPECT_EQ(u32(r + 0x28), us::gfx2d::ram::marker_lists + 280 * k.i);
        EXPECT_EQ(u32(r + 0x2C), us::gfx2d::ram::marker_lists_dim + 280 * k.i);
        EXPECT_EQ(u32(ground + 0x24), u32(r + 0x28));
        // With the stub's flags this comes to 0xC4004050: bit 0x02 is cleared after the new bits
        // are added.
        EXPECT_EQ(u32(ground + 0x28), (created_flags | 0x04000050) & ~2u);
        EXPECT_EQ(u32(ground + 0x7C), fn::ground_marker_hook.addr.vram);
        EXPECT_EQ(f(ground + 0x04), 0.6f);
        EXPECT_EQ(f(ground + 0x0C), 0.275f);
        EXPECT_EQ(f(ground + 0x14), 0.275f);
        // Both lists built: the variant shows in command 16's alpha.
        EXPECT_EQ(u32(u32(r + 0x28) + 16 * 8 + 4), 255u);
        EXPECT_EQ(u32(u32(r + 0x2C) + 16 * 8 + 4), 160u);
        EXPECT_EQ(u32(offscreen + 0x28), created_flags | 0x04008031);
        EXPECT_EQ(u32(offscreen + 0x24), k.offscreen_list) << k.i;
        EXPECT_EQ(u32(offscreen + 0x7C), fn::offscreen_marker_hook.addr.vram);
        EXPECT_EQ(f(offscreen + 0x10), 0.1f);
        EXPECT_EQ(u8(r + 0xA0), k.column) << k.i;
    }
    // No marker for colour 255: the record's words are cleared.
    EXPECT_EQ(u32(record(2) + 0x30), 0u);
    EXPECT_EQ(u32(record(2) + 0x34), 0u);
    EXPECT_EQ(u32(record(2) + 0x38), 0u);
    EXPECT_EQ(u16(record(2) + 0x64), 0u);

    const uint32_t overlay = u32(pointer_word), ball = u32(ball_flight_word);
    EXPECT_EQ(u32(overlay + 0x24), pointer_lists);
    EXPECT_EQ(u32(overlay + 0x7C), fn::pointer_overlay_hook.addr.vram);
    EXPECT_EQ(u32(overlay + 0x28), created_flags | 0x2811);
    EXPECT_EQ(f(overlay + 0x08), -900.0f);
    EXPECT_EQ(u32(ball + 0x24), us::gfx2d::ram::ball_flight_marker_list);
    EXPECT_EQ(u32(ball + 0x7C), fn::ball_flight_marker_hook.addr.vram);
    // The mask and the new bits overlap: bit 0x02 ends up clear, and 0x40 and 0x10 end up set.
    EXPECT_EQ(u32(ball + 0x28), (created_flags & ~0x52u) | 0x50);
    EXPECT_EQ(f(ball + 0x04), 0.1f);
    EXPECT_EQ(f(ball + 0x0C), 0.5f);

    run(fn::free_player_markers);
    std::vector<uint32_t> expected;
    // Record 2 is missing because its two object words are 0. Markers are freed record by record,
    // ground before off-screen, then the ball-flight marker and last the overlay.
    for (const uint32_t i : {0u, 1u, 3u, 4u}) {
        expected.push_back(u32(record(i) + 0x30));
        expected.push_back(u32(record(i) + 0x34));
    }
    expected.push_back(ball);
    expected.push_back(overlay);
    EXPECT_EQ(freed, expected);

    // With every port in use, record 4 reads controller 1.
    put_u8(port_mode, 8);
    // Row 8 of the colour table starts at byte 40, and record 4 is its fifth byte.
    put_u8(colour_bytes + 5 * 8 + 4, 0x01);
    run(fn::create_control_marker, 4u);
    EXPECT_EQ(u32(record(4) + 0x24), 0x8013DF3Eu);
}

// A preview marker is a lone object with no hook and no control record. Colour 255 returns 0
// before any object is requested, which the unchanged hand-out count confirms.
TEST_F(PlayerMarkers, PreviewMarker) {
    put_u8(colour_bytes + 3, 255);
    EXPECT_EQ(run(fn::create_preview_marker, 3u), 0u);
    EXPECT_EQ(handed_out, 0u);
    put_u8(colour_bytes + 1, 0x02);
    const uint32_t o = run(fn::create_preview_marker, 1u);
    EXPECT_EQ(o, objects);
    // The colour byte and the list are both picked by the argument, and the list built is the
    // bright one, with alpha 255.
    EXPECT_EQ(u32(o + 0x24), us::gfx2d::ram::marker_lists + 280);
    EXPECT_EQ(u32(o + 0x28), (created_flags & ~0x12u) | 0x04000001);
    EXPECT_EQ(u32(o + 0x7C), 0u);
    EXPECT_EQ(f(o + 0x0C), 1.0f);
    EXPECT_EQ(u32(us::gfx2d::ram::marker_lists + 280 + 16 * 8 + 4), 255u);
}

// Records run from 0 to 4, so 5 is the first bad index. Creation also ends the program when the
// scene returns no object, instead of writing to address 0.
TEST_F(PlayerMarkers, BadRecordIndexOrNoFreeObjectEndsTheProgram) {
    EXPECT_FATAL(run(fn::create_control_marker, 5u), 1, "create_control_marker");
    EXPECT_FATAL(run(fn::create_preview_marker, 7u), 1, "create_preview_marker");
    EXPECT_FATAL(run(fn::clear_control_marker, 5u), 1, "clear_control_marker");
    EXPECT_FATAL(run(fn::draw_offscreen_pointer, record(0), 5u), 1, "draw_offscreen_pointer");
    out_of_objects = true;
    EXPECT_FATAL(run(fn::create_control_marker, 0u), 1, "create_control_marker");
    EXPECT_FATAL(run(fn::create_pointer_overlay), 1, "create_pointer_overlay");
    EXPECT_FATAL(run(fn::create_ball_flight_marker), 1, "create_ball_flight_marker");
}

// Gives record 1 a ground object, an off-screen object and a figure without running creation. The
// figure offers three positions, (11, 12), (21, 22) and (31, 32), so a result shows which one was
// read.
class MarkerHooks : public PlayerMarkers {
protected:
    static constexpr uint32_t ground = objects, offscreen = objects + 152;

    MarkerHooks() {
        const uint32_t r = record(1);
        put_u32(r + 0x30, ground);
        put_u32(r + 0x34, offscreen);
        put_u32(r + 0x38, figure_at);
        put_u32(r + 0x28, us::gfx2d::ram::marker_lists + 280);
        put_u32(r + 0x2C, us::gfx2d::ram::marker_lists_dim + 280);
        put_f32(r + 0x1C, 1.25f);
        // The angle scales are set to simple factors that can be recognised in the results: 2 for
        // the ground marker and 3 for the off-screen one.
        put_f64(us::gfx2d::ram::ground_angle_scale.addr, 2.0);
        put_f64(us::gfx2d::ram::offscreen_angle_scale.addr, 3.0);
        put_u16(figure_at + 0xE0, 1);
        put_f32(figure_at + 0x00, 11.0f);
        put_f32(figure_at + 0x08, 12.0f);
        put_u32(figure_at + 0x9C, model_at);
        put_f32(model_at + 0x50, 21.0f);
        put_f32(model_at + 0x58, 22.0f);
        put_f32(model_at + 0xAC, 31.0f);
        put_f32(model_at + 0xB4, 32.0f);
    }
};

TEST_F(MarkerHooks, GroundMarkerHidesFollowsAndShowsPossession) {
    // Hiding moves x to 10000 and leaves z alone, so hidden rows keep the -1 written before the
    // call. A frozen game leaves both values alone. Figure bit 0x08000000 selects the model's root
    // position, and flag 0x4000 the model's own position.
    const struct {
        const char* name;
        uint32_t a, b;
        uint8_t scene, mode, frozen;
        uint32_t c0;
        float x, z;
    } cases[] = {
        {"plain", 0, 0, 4, 0, 0, 0, 11.0f, 12.0f},
        {"model root", 0, 0, 4, 0, 0, 0x08000000, 31.0f, 32.0f},
        {"model position", 0x4000, 0, 4, 0, 0, 0, 21.0f, 22.0f},
        {"flag a 0x04", 0x04, 0, 4, 0, 0, 0, 10000.0f, -1.0f},
        {"flag a 0x02000000", 0x02000000, 0, 4, 0, 0, 0, 10000.0f, -1.0f},
        {"flag b 0x20", 0, 0x20, 4, 0, 0, 0, 10000.0f, -1.0f},
        {"scene mode 16", 0, 0, 4, 16, 0, 0, 10000.0f, -1.0f},
        {"not match play", 0, 0, 3, 0, 0, 0, 10000.0f, -1.0f},
        {"frozen", 0, 0, 4, 0, 1, 0, -1.0f, -1.0f},
    };
    for (const auto& k : cases) {
        // Resetting the position for each row separates a value the hook wrote from one left by
        // the previous row.
        put_f32(ground + 0x00, -1.0f);
        put_f32(ground + 0x08, -1.0f);
        set_match_state(k.a, k.b, k.scene, k.mode, k.frozen);
        put_u32(figure_at + 0xC0, k.c0);
        run(fn::ground_marker_hook, ground);
        EXPECT_EQ(f(ground + 0x00), k.x) << k.name;
        EXPECT_EQ(f(ground + 0x08), k.z) << k.name;
    }
    // The record's angle 1.25 times the scale 2.0.
    EXPECT_EQ(f(ground + 0x64), 2.5f);

    // The variant-0 list exactly in the frames in which the figure has the ball.
    put_u32(flags_a, 0);
    put_u32(flags_b, 0);
    put_u8(frozen_byte, 0);
    put_u8(scene_mode, 0);
    // The sequence gains, keeps, loses and regains the ball. The list has to follow in the same
    // call each time, with nothing carried over from the frame before.
    const uint32_t holder[] = {0, figure_at, figure_at, 0x80651000, figure_at, 0};
    for (const uint32_t h : holder) {
        put_u32(possessor, h);
        run(fn::ground_marker_hook, ground);
        EXPECT_EQ(u32(ground + 0x24),
                  h == figure_at ? us::gfx2d::ram::marker_lists + 280 : us::gfx2d::ram::marker_lists_dim + 280);
    }

    // The hide request lasts one frame.
    put_u32(record(1), 0x01000003);
    run(fn::ground_marker_hook, ground);
    EXPECT_EQ(f(ground + 0x00), 10000.0f);
    // The hook clears the request bit 0x01000000 itself and keeps the low bits, so 0x01000003
    // becomes 3. The next call then shows the marker again without help.
    EXPECT_EQ(u32(record(1)), 3u);
    run(fn::ground_marker_hook, ground);
    EXPECT_EQ(f(ground + 0x00), 11.0f);

    // An object no record 0-3 names is record 4's, except in the mode word's special case.
    const uint32_t stray = objects + 152 * 9;
    put_u32(record(4) + 0x38, figure_at);
    put_u32(record(4) + 0x2C, 0x80123456);
    // The hook is given just the object and has to find the record that names it. This object is
    // in no record, so record 4's figure and dim list are used.
    run(fn::ground_marker_hook, stray);
    EXPECT_EQ(f(stray + 0x00), 11.0f);
    EXPECT_EQ(u32(stray + 0x24), 0x80123456u);
    put_u32(match_mode, 0x09AA01BB);
    run(fn::ground_marker_hook, stray);
    EXPECT_EQ(f(stray + 0x00), 10000.0f);
}

TEST_F(MarkerHooks, OffscreenMarkerLiesAlongTheCameraRay) {
    // The stubbed ray fixes the point on the plane, which makes the geometry below exact. It
    // writes three floats through its first argument.
    support::RoutineStub ray{fn::cast_camera_ray_to_plane, [this](uint8_t*, recomp_context* ctx) {
                                 const uint32_t p = static_cast<uint32_t>(ctx->r4);
                                 put_f32(p + 0, 70.0f);
                                 put_f32(p + 4, 30.0f);
                                 put_f32(p + 8, 100.0f);
                             }};
    support::RoutineStub atan2{fn::atan2_by_table};
    // A fixed angle of 0.5 times the scale 3.0 gives the 1.5 expected at offset 0x68.
    atan2.does([](uint8_t*, recomp_context* ctx) { ctx->f0.fl = 0.5f; });
    put_f32(eye + 0, 10.0f);
    put_f32(eye + 4, 20.0f);
    put_f32(eye + 8, 30.0f);
    put_f32(aspect, 1.5f);
    put_f32(figure_at + 0x54, 0.25f);
    put_f32(figure_at + 0x58, -0.75f);
    put_u32(figure_at + 0xC4, 0x800);

    run(fn::offscreen_marker_hook, offscreen);
    // d = (60, 0, 80): the marker 100 units from the eye towards the point, y paired with eye +8.
    EXPECT_FLOAT_EQ(f(offscreen + 0x00), 10.0f + 60.0f);
    EXPECT_FLOAT_EQ(f(offscreen + 0x04), 30.0f);
    EXPECT_FLOAT_EQ(f(offscreen + 0x08), 20.0f + 80.0f);
    ASSERT_EQ(ray.call_count(), 1u);
    const support::RecordedCall& c = ray.calls()[0];
    // The figure's picture position goes to the ray unchanged, with the factor 0.82 as fifth
    // argument. The same factor keeps the edge pointers inside the picture's border.
    EXPECT_EQ(c.arg(2), bits(0.25f));
    EXPECT_EQ(c.arg(3), bits(-0.75f));
    EXPECT_EQ(c.arg(4), bits(0.82f));
    EXPECT_EQ(atan2.calls()[0].arg_f12(), -0.75f);
    // The horizontal part is multiplied by the aspect ratio, 0.25 * 1.5 = 0.375, while the
    // vertical part is passed as it is.
    EXPECT_EQ(atan2.calls()[0].arg_f14(), 0.25f * 1.5f);
    EXPECT_FLOAT_EQ(f(offscreen + 0x68), 1.5f);

    // Each row breaks one condition for showing the marker and keeps the rest, so a failure names
    // the condition. Figure bit 0x800 means out of the picture here, and without it the marker
    // hides.
    const struct {
        const char* name;
        uint16_t active;
        uint32_t c4, a, b;
        uint8_t scene, mode, frozen;
    } hidden[] = {
        {"inactive", 0, 0x800, 0, 0, 4, 0, 0},       {"in the picture", 1, 0x400, 0, 0, 4, 0, 0},
        {"not match play", 1, 0x800, 0, 0, 2, 0, 0}, {"scene mode 10", 1, 0x800, 0, 0, 4, 10, 0},
        {"scene mode 16", 1, 0x800, 0, 0, 4, 16, 0}, {"flag b", 1, 0x800, 0, 0x20, 4, 0, 0},
        {"flag a", 1, 0x800, 0x08, 0, 4, 0, 0},      {"frozen", 1, 0x800, 0, 0, 4, 0, 1},
    };
    for (const auto& k : hidden) {
        // Set back to 0 so that 10000 has to come from this call.
        put_f32(offscreen, 0.0f);
        put_u16(figure_at + 0xE0, k.active);
        put_u32(figure_at + 0xC4, k.c4);
        set_match_state(k.a, k.b, k.scene, k.mode, k.frozen);
        run(fn::place_offscreen_marker, record(1));
        EXPECT_EQ(f(offscreen), 10000.0f) << k.name;
    }
    // The count is still 1 from the visible case, so hidden markers return before any ray is cast.
    EXPECT_EQ(ray.call_count(), 1u);
}

// Hiding here moves the value at 0x08 rather than 0x00. A mode word with 0x09 in its top byte
// hides the marker and 0x08 does not. Flag 0x4000, which changes the ground marker's source
// position, has no effect here.
TEST_F(MarkerHooks, BallFlightMarkerHides) {
    const uint32_t o = objects + 152 * 3;
    const struct {
        uint32_t a;
        uint8_t frozen, scene, mode;
        uint32_t match_mode_word;
        bool hidden;
    } cases[] = {
        {0, 0, 4, 0, 0, false},          {0x20, 0, 4, 0, 0, true},       {0, 1, 4, 0, 0, true},
        {0, 0, 5, 0, 0, true},           {0, 0, 4, 10, 0, true},          {0, 0, 4, 0, 0x09000000, true},
        {0, 0, 4, 0, 0x08000000, false}, {0x4000, 0, 4, 0, 0, false},
    };
    for (const auto& k : cases) {
        put_f32(o + 0x08, 5.0f);
        put_u32(flags_a, k.a);
        put_u8(frozen_byte, k.frozen);
        put_u8(scene_number, k.scene);
        put_u8(scene_mode, k.mode);
        put_u32(match_mode, k.match_mode_word);
        run(fn::ball_flight_marker_hook, o);
        EXPECT_EQ(f(o + 0x08), k.hidden ? 10000.0f : 5.0f) << std::hex << k.a << " " << k.match_mode_word;
    }
}

// Adds a stub for the direction routine, which returns its result through two pointers, so each
// test chooses the edge point itself.
class PointerOverlay : public MarkerHooks {
protected:
    PointerOverlay() {
        edge.does([this](uint8_t*, recomp_context* ctx) {
            put_f32(static_cast<uint32_t>(ctx->r4), edge_u);
            put_f32(static_cast<uint32_t>(ctx->r5), edge_v);
        });
        // The colour's low bits index this table and bit 7 adds 4, so colour 0x01 takes entry 1
        // and 0x82 takes entry 6.
        put_u32(us::gfx2d::ram::pointer_palettes + 4 * 1, 0x80E10001);
        put_u32(us::gfx2d::ram::pointer_palettes + 4 * 6, 0x80E10006);
    }
    // Reads the words from a start address up to the list head, which the drawing code moves on as
    // it appends.
    std::vector<uint32_t> list_words(uint32_t from) const {
        std::vector<uint32_t> w;
        for (uint32_t a = from; a < u32(pointer_head); a += 4) {
            w.push_back(u32(a));
        }
        return w;
    }

    float edge_u = 1.0f, edge_v = 0.0f;
    support::RoutineStub edge{fn::get_square_direction};
};

TEST_F(PointerOverlay, PointerWordsInNormalAndHighResolution) {
    put_u8(colour_bytes + 1, 0x01);
    put_u8(colour_bytes + 2, 0x82);
    // The column ends up as 16 << 21 in the word after 0xE1000000, the texture position of the
    // rectangle.
    put_u8(record(1) + 0xA0, 16);
    put_f32(figure_at + 0x54, 0.5f);
    put_f32(figure_at + 0x58, 0.125f);
    const struct {
        float u, v;
        uint8_t high;
        uint32_t index;
        uint32_t palette, rect0, rect1, steps;
    } cases[] = {
        // X = (0.82 u + 1) x 160 - 8 and Y = 240 - (0.82 v + 1) x 120 - 8, truncated: 283, 112.
        {1.0f, 0.0f, 0, 1, 0x80E10001, 0xE44AC200, 0x0046C1C0, 0x04000400},
        {1.0f, 0.0f, 1, 1, 0x80E10001, 0xE4958400, 0x008D8380, 0x02000200},
        // 20, 13; colour bit 7 takes the second half of the palette table.
        {-1.0f, 1.0f, 0, 2, 0x80E10006, 0xE4090074, 0x00050034, 0x04000400},
    };
    for (const auto& k : cases) {
        edge_u = k.u;
        edge_v = k.v;
        put_u8(state + 0x12, k.high);
        put_u32(pointer_head, 0x80400000);
        // The index picks the colour byte, while the record supplies the figure and the column.
        // That is why record 1 can be drawn with the colour of index 2.
        run(fn::draw_offscreen_pointer, record(1), k.index);
        // One pointer takes 18 words, or 72 bytes. The list size checked in the next test depends
        // on this.
        const std::vector<uint32_t> expected = {
            0xFD100000, k.palette,  0xE8000000, 0,          0xF5000100, 0x07000000, 0xE6000000, 0,          0xF0000000,
            0x0703C000, 0xE7000000, 0,          k.rect0,    k.rect1,    0xE1000000, 16u << 21,  0xF1000000, k.steps,
        };
        EXPECT_EQ(list_words(0x80400000), expected) << k.u << " " << int{k.high};
    }
    const support::RecordedCall& c = edge.calls()[0];
    EXPECT_EQ(c.arg(2), bits(0.5f));
    EXPECT_EQ(c.arg(3), bits(0.125f));
}

// A list has an 8-byte call to the set-up list, up to five pointers of 72 bytes and an 8-byte end:
// 8 + 360 + 8 = 376. Five pointers leave no spare room, so a longer pointer would run into the
// other list.
TEST_F(PointerOverlay, FivePointersFillTheListExactly) {
    const uint32_t overlay = objects + 152 * 7;
    for (uint32_t i = 0; i < 5; i++) {
        put_u32(record(i) + 0x38, figure_at);
        put_u16(record(i) + 0x64, 1);
    }
    put_u32(figure_at + 0xC4, 0x800);
    // The first halfword of the state picks one of two lists that lie 376 bytes apart. Index 1
    // goes first so that the checks below run on list 0.
    for (const int16_t half : {int16_t{1}, int16_t{0}}) {
        put_u16(state + 0x00, static_cast<uint16_t>(half));
        run(fn::pointer_overlay_hook, overlay);
        const uint32_t list = pointer_lists + 376 * static_cast<uint32_t>(half);
        EXPECT_EQ(u32(overlay + 0x24), list);
        EXPECT_EQ(u32(pointer_head), list + 376);
        EXPECT_EQ(u32(list), 0xDE000000u);
        EXPECT_EQ(u32(list + 4), us::gfx2d::ram::pointer_setup_list);
        EXPECT_EQ(u32(list + 368), 0xDF000000u);
        // The fifth pointer begins at 8 + 4 * 72 = 296, which shows that the pointers are packed
        // without gaps.
        EXPECT_EQ(u32(list + 8 + 72 * 4), 0xFD100000u);
    }

    // Pointers only for records in use whose figure is out of the picture; none while hidden.
    put_u16(record(2) + 0x64, 0);
    put_u32(record(3) + 0x38, 0);
    run(fn::pointer_overlay_hook, overlay);
    // Records 0, 1 and 4 remain. The 16 bytes are the opening call and the end command.
    EXPECT_EQ(u32(pointer_head), pointer_lists + 16 + 72 * 3);
    const struct {
        uint32_t a, b;
        uint8_t scene, mode, frozen;
        uint32_t c4;
    } hidden[] = {{0x20, 0, 4, 0, 0, 0x800}, {0, 0x20, 4, 0, 0, 0x800}, {0, 0, 3, 0, 0, 0x800},
                  {0, 0, 4, 10, 0, 0x800},   {0, 0, 4, 0, 1, 0x800},    {0, 0, 4, 0, 0, 0x400}};
    for (const auto& k : hidden) {
        set_match_state(k.a, k.b, k.scene, k.mode, k.frozen);
        put_u32(figure_at + 0xC4, k.c4);
        run(fn::pointer_overlay_hook, overlay);
        // The list is still valid when everything is hidden: it calls the set-up list and ends.
        // The hook rebuilds it each time, so pointers from the previous frame do not remain.
        EXPECT_EQ(list_words(pointer_lists),
                  (std::vector<uint32_t>{0xDE000000, us::gfx2d::ram::pointer_setup_list, 0xDF000000, 0}));
    }

    // There are just lists 0 and 1. An index of 2 would address memory past both, so the hook ends
    // the program.
    put_u16(state + 0x00, 2);
    EXPECT_FATAL(run(fn::pointer_overlay_hook, overlay), 1, "pointer_overlay_hook");
}

} // namespace
} // namespace us_test
