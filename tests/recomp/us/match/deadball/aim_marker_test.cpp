// The kick aim marker: made once with its palette and first direction, the 29 commands of the
// base object's list, the quad at elevations 0 and 25 degrees, the scale once a frame, the aim's
// edge point against an independent intersection, the power lights, and the hidden aim line.
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "../../match_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_camera.hpp"
#include "support/routine_stub.hpp"

namespace deadball_test {
namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;

// Runs the game's aim marker routines on emulated memory and checks the words, vertices and
// display list commands they leave there. The fixture seeds the constants and colour tables the
// routines read and stubs object creation and attachment, so each created object lands at a known
// address. Tests that need the marker first call func_801F77C8_ovl_2AD1E0, which fills three
// object words, the palette and the aim direction, then run the draw, colour or free routine on
// that state. Expected values come from plain trigonometry or from the seeded numbers.
constexpr uint32_t elevation_word = us::match::ram::aim_elevation_object.addr;
constexpr uint32_t base_word = us::match::ram::aim_marker_base.addr;
constexpr uint32_t line_word = 0x802DC5C0;
constexpr uint32_t aim_direction = us::match::ram::aim_direction.addr;
constexpr uint32_t aim_elevation = us::match::ram::aim_elevation.addr;
constexpr uint32_t palette = 0x802DC5C4;
constexpr uint32_t objects = 0x80708000;
// Spacing of the stub's objects, so the first three creations return 0x80708000, 0x80708098 and
// 0x80708130.
constexpr uint32_t object_bytes = 0x98;
// Making the marker sets bit 0x4 of this word, and the map's aim line is parked while that bit is
// clear.
constexpr uint32_t ball_flags_b = 0x800C42F0;

class AimMarker : public us_test::MatchTest {
protected:
    AimMarker() {
        // The routines load these doubles from memory, so they must be in place before any run.
        // 57.29577951308232 is degrees per radian.
        put_f64(0x801F8FB0, 500.0);
        put_f64(0x801F8FB8, 57.29577951308232);
        put_f64(0x801F8FD8, 57.29577951308232);
        put_f64(0x801F8FE0, 90.0);
        // The colour tables share their rows: side 0's second row is side 1's first, and side
        // 1's power colours begin inside its team colours.
        for (uint32_t i = 0; i < 32; i++) {
            put_u16(0x801F8B90 + 2 * i, static_cast<uint16_t>(0x100 + i));
        }
        // The tables abut: the 32 team colours end at 0x801F8BD0, and the 20 halfwords there end
        // at 0x801F8BF8. The bases 0x100, 0x300 and 0x400 make a wrong colour show both its table
        // and its index.
        for (uint32_t i = 0; i < 20; i++) {
            put_u16(0x801F8BF8 + 2 * i, static_cast<uint16_t>(0x300 + i));
            put_u16(0x801F8BD0 + 2 * i, static_cast<uint16_t>(0x400 + i));
        }
    }
    uint32_t created = 0;
    // Counted from 0, so 1 makes the second creation fail. The default is a number no test
    // reaches, which means every creation succeeds.
    uint32_t pool_full_at = ~0u; // the creation that finds the pool full
    // The result goes in r2, the MIPS return register, sign-extended as a 32-bit address is. The
    // count advances on a failed creation too, so the third object keeps its address when the
    // second is missing.
    RoutineStub create{fn::create_scene_object, [this](uint8_t*, recomp_context* ctx) {
                           const uint32_t n = created++;
                           ctx->r2 = n == pool_full_at ? 0 : static_cast<int32_t>(objects + object_bytes * n);
                       }};
    // Given no action of its own here, the stub is used for its record of calls: the tests read
    // the arguments, not links between objects.
    RoutineStub attach{fn::attach_child_object};
    support::FatalThrowScope fatal_throws;
    uint32_t kicker(uint32_t side = 0) const { return MatchState::figure(side, 9); }
};

TEST_F(AimMarker, MadeOnceWithTheTeamsPaletteAndTheFirstDirection) {
    match.phase(3);
    match.the_ball().pos_z() = 300.0f;
    run(fn::func_801F77C8_ovl_2AD1E0, kicker());
    EXPECT_EQ(create.call_count(), 3u);
    EXPECT_EQ(u32(elevation_word), objects);
    EXPECT_EQ(u32(base_word), objects + object_bytes);
    EXPECT_EQ(u32(line_word), objects + 2 * object_bytes);
    // The base object is the first argument and the elevation object it hangs from is the second.
    EXPECT_EQ(attach.calls()[0].arg(0), objects + object_bytes);
    EXPECT_EQ(attach.calls()[0].arg(1), objects);
    EXPECT_EQ(u32(ball_flags_b) & 0x4, 0x4u);
    // 20 degrees in radians.
    EXPECT_FLOAT_EQ(f32(aim_elevation), 0.34906584f);
    EXPECT_FLOAT_EQ(f32(aim_direction), 3.1415927f) << "a goal kick from z > 0 aims down the pitch";
    // The direction pi becomes 180 degrees, and creation adds 90.
    EXPECT_NEAR(f32(objects + object_bytes + 0x64), 90.0 + 180.0, 1e-3);
    // Word 0x7C of each object holds the address of its own routine, a different one for each of
    // the three.
    EXPECT_EQ(u32(objects + 0x7C), ::us::match::fn::update_aim_elevation_object.addr.vram);
    EXPECT_EQ(u32(objects + object_bytes + 0x7C), ::us::match::fn::draw_aim_marker_base.addr.vram);
    EXPECT_EQ(u32(objects + 2 * object_bytes + 0x7C), ::us::match::fn::update_pitch_map_aim_line.addr.vram);
    EXPECT_FLOAT_EQ(f32(objects + 2 * object_bytes + 0x10), 0.05f);
    // Palette 0 from row 0 of the side-0 colours, entry 0 transparent; the 16th colour unused.
    EXPECT_EQ(u16(palette), 0);
    // Entry n takes colour n - 1 of its row, because entry 0 is kept transparent: entry 15, at
    // byte 30, gets 0x10E, and 0x10F is skipped. Palette 1 starts at byte 32 and its entry 1 gets
    // 0x110, the first colour of the next row.
    EXPECT_EQ(u16(palette + 2), 0x100);
    EXPECT_EQ(u16(palette + 30), 0x10E);
    EXPECT_EQ(u16(palette + 32), 0);
    EXPECT_EQ(u16(palette + 34), 0x110);
    // A second call while it exists changes nothing.
    put_f32(aim_direction, 1.0f);
    // Side 1 is used on purpose: its colours start one row later, so a rebuilt palette would show
    // 0x110 in entry 1, and a recomputed direction would overwrite the 1.0.
    run(fn::func_801F77C8_ovl_2AD1E0, kicker(1));
    EXPECT_EQ(create.call_count(), 3u);
    EXPECT_FLOAT_EQ(f32(aim_direction), 1.0f);
    EXPECT_EQ(u16(palette + 2), 0x100);
}

TEST_F(AimMarker, TheBaseObjectsListAndQuad) {
    match.phase(6);
    run(fn::func_801F77C8_ovl_2AD1E0, kicker());
    const uint32_t base = u32(base_word);
    struct quad_case {
        uint16_t frame;
        float elevation;
        int16_t y, z;
    };
    // The far edge lies 1600 units out and is tilted by the elevation: at 25 degrees y is 1600 *
    // sin = 676 and z is 1600 * cos = 1450.
    for (const quad_case c : {quad_case{0, 0.0f, 0, 1600}, {1, 0.4363323f, 676, 1450}}) {
        // The frame number picks one of two sets of buffers. Each set has 64 bytes for the quad's
        // four 16-byte vertices, 0x70 for the arrow's seven, and 0xF0 for the list.
        put_u16(us::game_state_addr, c.frame);
        put_f32(aim_elevation, c.elevation);
        put_f32(aim_direction, 1.0f);
        run(fn::draw_aim_marker_base, base);
        const uint32_t quad = us::match::ram::aim_marker_quad_vertices + 64 * c.frame;
        EXPECT_EQ(int16_t(u16(quad + 0)), 0);
        EXPECT_EQ(int16_t(u16(quad + 2)), c.y);
        EXPECT_EQ(int16_t(u16(quad + 4)), c.z);
        EXPECT_EQ(int16_t(u16(quad + 16 + 4)), c.z);
        EXPECT_EQ(int16_t(u16(quad + 32)), 200);
        EXPECT_EQ(int16_t(u16(quad + 48)), -200);
        // Bytes 12 to 15 of a vertex are red, green, blue and alpha.
        EXPECT_EQ(u8(quad + 12), 0) << "side 0's quad is blue";
        EXPECT_EQ(u8(quad + 14), 0xC0);
        EXPECT_EQ(u8(quad + 15), 24);
        const uint32_t arrow = us::match::ram::aim_marker_arrow_vertices + 0x70 * c.frame;
        EXPECT_EQ(int16_t(u16(arrow + 32 + 4)), c.z);
        EXPECT_EQ(int16_t(u16(arrow + 96 + 4)), c.z / 2);
        const uint32_t list = us::match::ram::aim_marker_lists + 0xF0 * c.frame;
        EXPECT_EQ(u32(base + 0x24), list);
        // 29 commands of 8 bytes make 232, so the write pointer stops just past the end command.
        EXPECT_EQ(u32(us::match::ram::aim_marker_list_write.addr), list + 232);
        // One radian in degrees. Unlike creation, drawing adds no 90 here.
        EXPECT_NEAR(f32(base + 0x64), 57.29577951308232, 1e-4);
        // F3DEX2 commands in drawing order. Each texture is loaded as 512 halfwords, which is 64
        // by 32 texels at 4 bits, and the 16-colour palette is loaded between the arrow's first
        // triangle and its second texture. The arrow takes three vertices, then four from arrow +
        // 0x30. Triangle indices are stored doubled, so 0x05040200 is 2, 1, 0.
        const uint32_t expected[29][2] = {
            {0xDE000000, us::match::ram::aim_arrow_setup_list}, {0xFD500000, 0x8021F140}, {0xF5500000, 0x07094260}, {0xE6000000, 0},
            {0xF3000000, 0x071FF200}, {0xE7000000, 0},          {0xF5400800, 0x00094260}, {0xF2000000, 0x000FC07C},
            {0x01003006, arrow},      {0x05040200, 0},          {0xFD100000, 0x802DC5C4}, {0xE8000000, 0},
            {0xF5000100, 0x07000000}, {0xE6000000, 0},          {0xF0000000, 0x0703C000}, {0xE7000000, 0},
            {0xFD500000, 0x8021ED40}, {0xF5500000, 0x07094260}, {0xE6000000, 0},          {0xF3000000, 0x071FF200},
            {0xE7000000, 0},          {0xF5400800, 0x00094260}, {0xF2000000, 0x000FC07C}, {0x01004008, arrow + 0x30},
            {0x06040200, 0x00060002}, {0xDE000000, us::match::ram::aim_quad_setup_list}, {0x01004008, quad},       {0x06000204, 0x00000206},
            {0xDF000000, 0},
        };
        for (uint32_t i = 0; i < 29; i++) {
            EXPECT_EQ(u32(list + 8 * i), expected[i][0]) << "command " << i + 1;
            EXPECT_EQ(u32(list + 8 * i + 4), expected[i][1]) << "command " << i + 1;
        }
    }
}

TEST_F(AimMarker, TheScaleIsComputedOnceAFrame) {
    put_f32(us::match::ram::aim_marker_size.addr, 0.07f);
    // The stored frame must differ from the current frame 5, or the routine would return its old
    // scale instead of computing one.
    put_u16(0x801F8D60, 0xFFFF);
    put_u16(0x8013DF20, 5);
    const us::match_camera c = us::match_camera::at(rdram, "test");
    c.eye_x() = 0.0f;
    c.eye_y() = 0.0f;
    c.eye_z() = 0.0f;
    c.view_target_x() = 300.0f;
    c.view_target_y() = 0.0f;
    c.view_target_z() = 400.0f;
    const float first = run<float>(fn::get_marker_screen_scale);
    const double t = std::atan2(100.0, 500.0);
    // The eye is 500 from the target (300, 400), so the first term vanishes and the scale is 7 /
    // 100 = 0.07.
    EXPECT_NEAR(first, 100.0 * 0.07 / ((500.0 - 500.0) * std::tan(t) + 100.0), 1e-6);
    c.view_target_x() = 900.0f;
    EXPECT_EQ(run<float>(fn::get_marker_screen_scale), first) << "the same frame keeps its scale";
    put_u16(0x8013DF20, 6);
    // The distance is now about 984.9, which gives 7 / (100 - 49.2), or about 0.138.
    const double d = std::hypot(900.0, 400.0);
    // The game's table arc-tangent rounds its ratio down to 1/512.
    EXPECT_NEAR(run<float>(fn::get_marker_screen_scale), 7.0 / ((500.0 - d) * std::tan(std::atan2(100.0, d)) + 100.0), 4e-3);
}

TEST_F(AimMarker, TheAimLeavesThePitchWhereTheCornerAnglesSay) {
    constexpr uint32_t z_out = 0x80708800;
    constexpr uint32_t x_out = 0x80708804;
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> along(-500.0f, 500.0f);
    std::uniform_real_distribution<float> across(-340.0f, 340.0f);
    std::uniform_real_distribution<float> turn(0.01f, 6.27f);
    for (int k = 0; k < 300; k++) {
        // The restart position is held in whole units. The ranges keep it inside the edges at 509
        // and 351, so every aim starts on the pitch.
        const auto z0 = static_cast<int16_t>(along(gen));
        const auto x0 = static_cast<int16_t>(across(gen));
        const float d = turn(gen);
        match.the_ball().restart_z() = z0;
        match.the_ball().restart_x() = x0;
        put_f32(aim_direction, d);
        run(fn::intersect_aim_with_pitch_edge, z_out, x_out);
        // The edge is picked by the angles to the corners 2 outside the lines (0..2 pi from +z
        // towards +x), then the line of the aim meets it.
        const auto angle = [&](double z, double x) {
            const double a = std::atan2(x - x0, z - z0);
            return a < 0 ? a + 2 * 3.14159265358979 : a;
        };
        // Seen from inside the pitch these four angles rise in order, which the range tests below
        // rely on.
        const double a1 = angle(511, 353), a2 = angle(-511, 353), a3 = angle(-511, -353), a4 = angle(511, -353);
        const double k_slope = std::tan(double(d));
        double z = 0, x = 0;
        if (a1 <= d && d < a2) {
            x = 351, z = z0 + (351 - x0) / k_slope;
        } else if (a2 <= d && d < a3) {
            z = -509, x = x0 - (z0 + 509) * k_slope;
        } else if (d < a3 || d >= a4) {
            z = 509, x = x0 + (509 - z0) * k_slope;
        } else {
            x = -351, z = z0 - (x0 + 351) / k_slope;
        }
        // Near a corner angle the game's table arc-tangent may pick the other edge.
        const double margin = std::min({std::fabs(d - a1), std::fabs(d - a2), std::fabs(d - a3), std::fabs(d - a4)});
        if (margin < 0.01) {
            continue;
        }
        // The tolerance is 2 percent of the coordinate, but never below 0.02, so that points near
        // a zero coordinate can still pass.
        EXPECT_NEAR(f32(z_out), z, 0.02 * std::max(1.0, std::fabs(z))) << z0 << " " << x0 << " " << d;
        EXPECT_NEAR(f32(x_out), x, 0.02 * std::max(1.0, std::fabs(x))) << z0 << " " << x0 << " " << d;
    }
}

TEST_F(AimMarker, PowerLightsAndTheHiddenAimLine) {
    run(fn::store_team_value_by_bcd_index, kicker(), 12u);
    // Index 24 is 16 + 8.
    EXPECT_EQ(u16(palette + 2 * 24), 0x300 + 12) << "palette 1, entry 8, side 0's power colour 12";
    run(fn::store_team_value_by_bcd_index, kicker(1), 3u);
    EXPECT_EQ(u16(palette + 2 * 9), 0x400 + 3);
    const uint32_t before = u32(us::match::ram::aim_marker_list_write.addr);
    run(fn::store_team_value_by_bcd_index, kicker(), 20u);
    EXPECT_EQ(u32(us::match::ram::aim_marker_list_write.addr), before) << "a count past 19 lights nothing";
    // This word lies 0x4C bytes after the palette's start, past its two rows of 16 colours.
    EXPECT_EQ(u32(0x802DC610), 0u);
    // The aim line is parked while the match step is bypassed or the marker is hidden.
    constexpr uint32_t line = 0x80708900;
    put_f32(line, 5.0f);
    // Each condition is tried alone: here the marker bit is set and only the pause flag parks the
    // line, and below the flag is clear and only the missing bit does.
    put_u8(us::scene3d::ram::pause_flag.addr, 1);
    put_u32(ball_flags_b, 0x4);
    run(fn::update_pitch_map_aim_line, line);
    EXPECT_FLOAT_EQ(f32(line), 1000.0f);
    put_u8(us::scene3d::ram::pause_flag.addr, 0);
    put_u32(ball_flags_b, 0);
    // The first case left 1000 here, so the value is reset to make the second write visible.
    put_f32(line, 5.0f);
    run(fn::update_pitch_map_aim_line, line);
    EXPECT_FLOAT_EQ(f32(line), 1000.0f);
    // The flat map projection.
    constexpr uint32_t out = 0x80708A00;
    run(fn::project_to_pitch_map_flat, 100.0f, -50.0f, out, out + 4);
    // The first coordinate is only scaled, 100 giving about -8.45. The second is scaled and
    // shifted by -91, so -50 gives about -86.87.
    EXPECT_FLOAT_EQ(f32(out), 100.0f * -0.08447938f);
    EXPECT_FLOAT_EQ(f32(out + 4), -91.0f + 50.0f * 0.08262108f);
}

TEST_F(AimMarker, FreedOnceAndOnlyWhileItExists) {
    RoutineStub free_object{fn::free_scene_object};
    run(fn::free_three_held_scene_objects);
    EXPECT_EQ(free_object.call_count(), 0u);
    match.phase(6);
    run(fn::func_801F77C8_ovl_2AD1E0, kicker());
    run(fn::free_three_held_scene_objects);
    ASSERT_EQ(free_object.call_count(), 3u);
    EXPECT_EQ(free_object.calls()[0].arg(0), objects);
    EXPECT_EQ(free_object.calls()[1].arg(0), objects + object_bytes);
    EXPECT_EQ(free_object.calls()[2].arg(0), objects + 2 * object_bytes);
    // The OR is zero only when all three words are.
    EXPECT_EQ(u32(elevation_word) | u32(base_word) | u32(line_word), 0u);
}

TEST_F(AimMarker, AFullPoolLeavesOutThePartsItCannotMake) {
    struct Case {
        const char* what;
        uint32_t full_at;
        // The object words expected after creation, where 0 means the part was not made.
        uint32_t elevation, base, line;
    };
    const Case cases[] = {
        {"no elevation object: nothing hangs from it", 0, 0, 0, 0},
        {"no base object", 1, objects, 0, objects + 2 * object_bytes},
        {"no aim line", 2, objects, objects + object_bytes, 0},
    };
    RoutineStub free_object{fn::free_scene_object};
    match.phase(3);
    match.the_ball().pos_z() = 300.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restarting the count makes every case hand out the same addresses and fail at its own
        // creation.
        created = 0;
        pool_full_at = c.full_at;
        put_f32(aim_direction, 1.0f);
        // The stubs' records grow across the cases, so each case counts from here.
        const size_t attached = attach.call_count(), freed = free_object.call_count();
        run(fn::func_801F77C8_ovl_2AD1E0, kicker());
        EXPECT_EQ(u32(elevation_word), c.elevation);
        EXPECT_EQ(u32(base_word), c.base);
        EXPECT_EQ(u32(line_word), c.line);
        EXPECT_EQ(attach.call_count() - attached, c.base != 0 ? 1u : 0u);
        EXPECT_FLOAT_EQ(f32(aim_direction), 3.1415927f) << "the kick is aimed all the same";
        run(fn::free_three_held_scene_objects);
        std::vector<uint32_t> frees;
        for (size_t i = freed; i < free_object.call_count(); i++) {
            frees.push_back(free_object.calls()[i].arg(0));
        }
        // The frees expected, in the order elevation, base, line, with missing parts left out:
        // without a base object they are 0x80708000 and 0x80708130.
        std::vector<uint32_t> held;
        for (const uint32_t o : {c.elevation, c.base, c.line}) {
            if (c.elevation != 0 && o != 0) {
                held.push_back(o);
            }
        }
        EXPECT_EQ(frees, held);
        // The words must be clear again for the next case, since creation does nothing while a
        // marker exists.
        EXPECT_EQ(u32(elevation_word) | u32(base_word) | u32(line_word), 0u);
    }
}

} // namespace
} // namespace deadball_test
