/*
 * Runs the ground-shadow routines on objects, joints and tables that the tests place in emulated
 * memory, then checks the vertices, flags and pointers left there. Shadows links a root object,
 * its shadow object, the block and the vertex buffer; tests built directly on it let the update or
 * a single emitter write real vertices. ShadowShapes stubs the emitters, so its tests see just
 * which shape the update picks. ShadowCreation stubs the allocators and checks what
 * create_player_shadow sets up on the memory they hand back.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t owner = ram::object_pool;        // the instance's root
constexpr uint32_t shadow = ram::object_pool + 152; // its shadow object
constexpr uint32_t sub = ram::object_blocks;        // the shadow's block
constexpr uint32_t buffer = 0x80300000;          // 1280 bytes of vertices
constexpr uint32_t scene = ram::scene_number.addr;

// The part of a 16-byte vertex that the tests compare. Bytes 2 to 3 and 6 to 14 are left out, so a
// change in those passes unnoticed here.
struct Vertex {
    int16_t x, z;
    uint8_t alpha;
    bool operator==(const Vertex&) const = default;
};

// Googletest uses this to print mismatches. Alpha is widened to int because a uint8_t would be
// streamed as a character.
std::ostream& operator<<(std::ostream& os, const Vertex& v) {
    return os << "(" << v.x << ", " << v.z << " a" << int(v.alpha) << ")";
}

class OnlyShadows : public us_test::GameTest {
protected:
    OnlyShadows() {
        // The update and create entry points are listed together with the emitters they reach,
        // because some tests follow one call from the update down to the finished vertices.
        only_live({fn::update_player_shadow, fn::emit_shadow_quad, fn::emit_limb_shadow, fn::emit_limb_shadows,
                   fn::emit_blob_shadow, fn::emit_soft_shadow_wedge, fn::emit_shadow_vertex,
                   fn::emit_outline_vertex_pair, fn::emit_outline_shadow, fn::derive_floodlight_shadow_axes,
                   fn::emit_floodlight_shadows, fn::emit_floodlight_shadows_minus_z,
                   fn::emit_floodlight_shadows_plus_z, fn::create_player_shadow});
    }
};

class Shadows : public OnlyShadows {
protected:
    Shadows() {
        // The object names its block at +0x80, and both object (+0x50) and block (+0x14) name the
        // root. The detached case in ShadowShapes clears +0x50 alone.
        put_u32(shadow + 0x80, sub);
        put_u32(shadow + 0x50, owner);
        put_u32(sub, buffer);
        put_u32(sub + 0x14, owner);
        // This bit belongs to no shape: the tests expect it still set after an update, beside the
        // bits the update adds.
        put_u32(shadow + 0x28, 0x80000000);
        // Enters the wedge width in FloodlightWedgesPointToTheFourDiagonals; another value moves
        // the base vertices expected there.
        put_f64(ram::wedge_length_scale.addr, 0.5);
    }
    // Joints are packed as three floats, 12 bytes each, in units ten times larger than the
    // vertices: x = 2 at height 0 comes out as vertex x = 20.
    void joint(uint32_t i, float x, float y, float z) {
        put_f32(ram::shadow_joints + 12 * i, x);
        put_f32(ram::shadow_joints + 12 * i + 4, y);
        put_f32(ram::shadow_joints + 12 * i + 8, z);
    }
    // Coordinates are read as unsigned halfwords, so the casts are needed to get negative ones
    // back: 0xFFFA is -6, not 65530.
    std::vector<Vertex> vertices(uint32_t at, uint32_t n) const {
        std::vector<Vertex> out;
        for (uint32_t i = 0; i < n; i++) {
            const uint32_t v = at + 16 * i;
            out.push_back({static_cast<int16_t>(u16(v)), static_cast<int16_t>(u16(v + 4)), u8(v + 15)});
        }
        return out;
    }
    void update() { run(fn::update_player_shadow, shadow); }
};

// The stubs are members, so they are put in place after the base constructors have run, and they
// last for one test.
class ShadowShapes : public Shadows {
protected:
    support::RoutineStub limbs{fn::emit_limb_shadows};
    support::RoutineStub outline{fn::emit_outline_shadow};
    support::RoutineStub blob{fn::emit_blob_shadow};
    support::RoutineStub both{fn::emit_floodlight_shadows};
    support::RoutineStub minus{fn::emit_floodlight_shadows_minus_z};
    support::RoutineStub plus{fn::emit_floodlight_shadows_plus_z};
};

TEST_F(ShadowShapes, ShapeFollowsModeBaseLevelAndDepth) {
    // The enumerators double as indexes into the emitters array below: near is limbs, middle is
    // outline, far is blob. Keep both in the same order.
    enum Shape { near, middle, far };
    struct Case {
        uint32_t mode;
        int32_t base, depth;
        Shape shape;
        uint32_t list;
    };
    // The cases sit on both sides of each limit. Near ends at depth 200 in mode 1 but at 400 in
    // mode 0 with base 0; base 2 gives middle even at 200. Far starts at 601 whatever the mode and
    // base.
    const Case cases[] = {
        {1, 0, 200, near, ram::near_shadow_list_mode_1},     {1, 0, 201, middle, ram::middle_shadow_list_mode_1},
        {1, 0, 600, middle, ram::middle_shadow_list_mode_1}, {1, 0, 601, far, ram::far_shadow_list_mode_1},
        {0, 0, 400, near, ram::near_shadow_list_mode_0},     {0, 0, 401, middle, ram::middle_shadow_list_mode_0},
        {0, 1, 200, near, ram::near_shadow_list_mode_0},     {0, 0, 601, far, ram::far_shadow_list_mode_0},
        {0, 2, 200, middle, ram::middle_shadow_list_mode_0}, {1, 2, 600, middle, ram::middle_shadow_list_mode_1},
        {1, 2, 601, far, ram::far_shadow_list_mode_1},
    };
    const support::RoutineStub* emitters[] = {&limbs, &outline, &blob};
    for (const Case& c : cases) {
        put_u32(ram::shadow_mode.addr, c.mode);
        put_u32(ram::base_lod_level.addr, static_cast<uint32_t>(c.base));
        put_u16(owner + 0x20, static_cast<uint16_t>(c.depth));
        // Reset for each case, so that the bits checked afterwards come from this update and not
        // from the one before.
        put_u32(shadow + 0x28, 0x80000000);
        // Stubs keep counting over the whole loop, so each case compares against the counts taken
        // just before its own update.
        size_t before[3];
        for (int i = 0; i < 3; i++) {
            before[i] = emitters[i]->call_count();
        }
        update();
        const std::string what = "mode " + std::to_string(c.mode) + " base " + std::to_string(c.base) + " depth " +
                                 std::to_string(c.depth);
        EXPECT_EQ(u32(shadow + 0x24), c.list) << what;
        EXPECT_EQ(u32(shadow + 0x28), 0x80000000u | 0x4000 | 0x2840) << what;
        // Checks all three emitters, so a second shape drawn on top of the right one fails too.
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(emitters[i]->call_count(), before[i] + (i == c.shape ? 1 : 0)) << what << " emitter " << i;
        }
    }
}

TEST_F(ShadowShapes, FloodlightAlphasFadeAlongThePitch) {
    // Mode 2 leaves the depth shapes aside: the root's z position now picks the list and the
    // emitter.
    put_u32(ram::shadow_mode.addr, 2);
    struct Case {
        float z;
        int32_t plus_alpha, minus_alpha;
        uint32_t list;
        const support::RoutineStub* emitter;
    };
    // The alpha of the end being approached falls linearly from 100 at z = 0 to 0 at 300, so 150
    // gives 50; the other end stays at 100. At exactly 300 both ends are still drawn with one at
    // 0, while 301 switches to the one-end list and a single emitter.
    const Case cases[] = {
        {150.0f, 50, 100, ram::floodlight_shadows_list, &both},
        {-150.0f, 100, 50, ram::floodlight_shadows_list, &both},
        {300.0f, 0, 100, ram::floodlight_shadows_list, &both},
        {-300.0f, 100, 0, ram::floodlight_shadows_list, &both},
        {0.0f, 100, 100, ram::floodlight_shadows_list, &both},
        {301.0f, -1, 100, ram::floodlight_one_end_list, &minus},
        {-301.0f, 100, -1, ram::floodlight_one_end_list, &plus},
        {10000.0f, -1, 100, ram::floodlight_one_end_list, &minus},
    };
    for (const Case& c : cases) {
        put_f32(owner + 8, c.z);
        // Both words start at -1, so an expected -1 also holds when the update leaves that word
        // alone.
        put_u32(ram::shadow_alpha_plus_z.addr, 0xFFFFFFFF);
        put_u32(ram::shadow_alpha_minus_z.addr, 0xFFFFFFFF);
        const size_t before = c.emitter->call_count();
        update();
        EXPECT_EQ(static_cast<int32_t>(u32(ram::shadow_alpha_plus_z.addr)), c.plus_alpha) << c.z;
        EXPECT_EQ(static_cast<int32_t>(u32(ram::shadow_alpha_minus_z.addr)), c.minus_alpha) << c.z;
        EXPECT_EQ(u32(shadow + 0x24), c.list) << c.z;
        EXPECT_EQ(c.emitter->call_count(), before + 1) << c.z;
        // Differs from the depth shapes, which expect 0x2840: bit 0x2 is set here and 0x2000 is
        // not.
        EXPECT_EQ(u32(shadow + 0x28), 0x80000000u | 0x4000 | 0x842);
    }
}

TEST_F(ShadowShapes, HiddenWhenDetachedSwitchedOffOrInTheQuietScenes) {
    struct Case {
        uint8_t scene;
        uint32_t hide, previous;
        bool hidden;
    };
    // Scenes 6 to 8 hide the shadow and their neighbours 5 and 9 do not. A hide word of 1 hides it
    // but 2 does not, so the test is for the value 1, not for nonzero. The last case has no owner
    // at +0x50.
    for (const Case& c : {Case{5, 0, owner, false}, Case{6, 0, owner, true}, Case{7, 0, owner, true},
                          Case{8, 0, owner, true}, Case{9, 0, owner, false}, Case{0, 1, owner, true},
                          Case{0, 2, owner, false}, Case{0, 0, 0, true}}) {
        put_u8(scene, c.scene);
        put_u32(ram::shadow_hide_word.addr, c.hide);
        put_u32(shadow + 0x50, c.previous);
        // Starts with a list and with bit 0x4000 set, so a hidden case passes only if the update
        // clears both.
        put_u32(shadow + 0x24, 0x12345678);
        put_u32(shadow + 0x28, 0x80004000);
        update();
        EXPECT_EQ(u32(shadow + 0x24) == 0, c.hidden) << int(c.scene) << " " << c.hide;
        EXPECT_EQ((u32(shadow + 0x28) & 0x4000) == 0, c.hidden) << int(c.scene) << " " << c.hide;
    }
}

TEST_F(Shadows, TheFrameParityHalfHoldsTheProjectedOval) {
    put_u32(ram::shadow_mode.addr, 0);
    // Beyond 600, so the far shape is drawn: one quad, four vertices, 64 bytes.
    put_u16(owner + 0x20, 700);
    // Joints 1 and 9 project (10x - 5y, 10z + 5y) to (0, 0) and (30, 0).
    joint(1, 0.5f, 1.0f, -0.5f);
    joint(9, 3.5f, 1.0f, -0.5f);
    joint(10, 1.0f, 2.0f, 3.0f);
    // Going back to 0 shows that the half follows the index on every update instead of being
    // chosen once.
    for (const uint32_t parity : {0u, 1u, 0u}) {
        put_u32(ram::frame_buffer_index.addr, parity);
        fill_rdram(buffer, 0, 1280);
        update();
        const uint32_t half = buffer + 640 * parity;
        EXPECT_EQ(u32(shadow + 0x5C), half);
        // The axis is 30 long. A fifth of it, 6, is added at both ends, giving -6 and 36, and the
        // sides lie 22 away.
        const std::vector<Vertex> expected = {{-6, -22, 0}, {-6, 22, 0}, {36, -22, 0}, {36, 22, 0}};
        EXPECT_EQ(vertices(half, 4), expected) << "parity " << parity;
        // The other half may still belong to the previous frame, so its start, where a quad would
        // go, has to stay zero.
        EXPECT_EQ(bytes(buffer + 640 * (1 - parity), 64), std::vector<uint8_t>(64, 0));
    }
    // Joint 10 is copied into the block as it stands, without the projection applied to the
    // vertices.
    EXPECT_EQ(f32(sub + 0x08), 1.0f);
    EXPECT_EQ(f32(sub + 0x0C), 2.0f);
    EXPECT_EQ(f32(sub + 0x10), 3.0f);
    EXPECT_EQ(u32(ram::shadow_joint_cursor.addr), ram::shadow_joints);
}

TEST_F(Shadows, QuadsAreAtLeastTwelveUnitsLong) {
    struct Case {
        float x0, z0, x1, z1, half, behind, ahead;
        std::vector<Vertex> quad;
    };
    // Behind and ahead are fractions of the axis length after it has been raised to 12. In the
    // first case 0.2 x 12 = 2.4, so the ends are -2.4 and 14.4, cut toward zero to -2 and 14. In
    // the second, 6 becomes 12, and 0.5 and 0.25 of that give -6 and 15.
    const Case cases[] = {
        // Two joints at one place: the axis runs 12 along +x.
        {0.0f, 0.0f, 0.0f, 0.0f, 22.0f, 0.2f, 0.2f, {{-2, -22, 0}, {-2, 22, 0}, {14, -22, 0}, {14, 22, 0}}},
        // Shorter than 12: the end moves out along the axis.
        {0.0f, 0.0f, 0.0f, 6.0f, 5.0f, 0.5f, 0.25f, {{5, -6, 0}, {-5, -6, 0}, {5, 15, 0}, {-5, 15, 0}}},
        // Long enough: as given.
        {10.0f, 10.0f, 10.0f, 50.0f, 4.0f, 0.0f, 0.0f, {{14, 10, 0}, {6, 10, 0}, {14, 50, 0}, {6, 50, 0}}},
    };
    for (const Case& c : cases) {
        run(fn::emit_shadow_quad, c.x0, c.z0, c.x1, c.z1, c.half, c.behind, c.ahead, buffer);
        EXPECT_EQ(vertices(buffer, 4), c.quad) << c.x1 << ", " << c.z1;
    }
}

TEST_F(Shadows, LimbsAndOutlineFollowTheirTables) {
    // Limb i from joint i to joint i + 1; the joints lie along +z on the ground.
    for (uint32_t i = 0; i < 11; i++) {
        joint(i, 0.0f, 0.0f, 2.0f * static_cast<float>(i));
        // An outline record is 8 bytes: a pattern number, then the offset from the joint as an
        // integer. Using i % 5 runs through all five patterns twice, plus pattern 0 once more.
        put_u32(ram::outline_table + 8 * i, i % 5);
        put_u32(ram::outline_table + 8 * i + 4, 3);
    }
    for (uint32_t i = 0; i < 10; i++) {
        // A limb record is 20 bytes: start joint, end joint, then the half-width as a float. The
        // remaining 8 bytes are not written, and the quads below end exactly at the joints.
        put_u32(ram::limb_table + 20 * i, i);
        put_u32(ram::limb_table + 20 * i + 4, i + 1);
        put_f32(ram::limb_table + 20 * i + 8, 2.0f);
    }
    // The emitters are called directly, without the update, so the cursor and the write pointer
    // have to be set by hand.
    put_u32(ram::shadow_joint_cursor.addr, ram::shadow_joints);
    put_u32(ram::shadow_write_pointer.addr, buffer);
    run(fn::emit_limb_shadows);
    // Ten quads of 64 bytes, which is exactly one 640-byte half of the buffer.
    EXPECT_EQ(u32(ram::shadow_write_pointer.addr), buffer + 640);
    for (int16_t i = 0; i < 10; i++) {
        const int16_t z0 = static_cast<int16_t>(20 * i);
        const std::vector<Vertex> quad = {{2, z0, 0}, {-2, z0, 0}, {2, static_cast<int16_t>(z0 + 20), 0},
                                          {-2, static_cast<int16_t>(z0 + 20), 0}};
        EXPECT_EQ(vertices(buffer + 64 * static_cast<uint32_t>(i), 4), quad) << "limb " << i;
    }
    fill_rdram(buffer, 0, 1280);
    // Only the write pointer is rewound. The cursor check below therefore also needs the limb pass
    // to have left the cursor at the first joint.
    put_u32(ram::shadow_write_pointer.addr, buffer);
    run(fn::emit_outline_shadow);
    // The cursor moves on by 12 bytes for each of the 11 joints, including those whose pattern
    // writes nothing.
    EXPECT_EQ(u32(ram::shadow_joint_cursor.addr), ram::shadow_joints + 11 * 12);
    // Patterns 0-3 write a pair each, pattern 4 nothing: joints 0-3, 5-8 and 10.
    std::vector<Vertex> expected;
    for (int16_t i = 0; i < 11; i++) {
        const int16_t z = static_cast<int16_t>(20 * i);
        const std::vector<std::vector<Vertex>> pairs = {{{3, z, 0}, {0, static_cast<int16_t>(z - 3), 0}},
                                                        {{0, static_cast<int16_t>(z + 3), 0}, {-3, z, 0}},
                                                        {{0, static_cast<int16_t>(z + 3), 0}, {0, static_cast<int16_t>(z - 3), 0}},
                                                        {{3, z, 0}, {-3, z, 0}},
                                                        {}};
        const std::vector<Vertex>& p = pairs[static_cast<size_t>(i % 5)];
        expected.insert(expected.end(), p.begin(), p.end());
    }
    // Joints 4 and 9 write nothing, so nine pairs remain: 18 vertices, 288 bytes.
    EXPECT_EQ(u32(ram::shadow_write_pointer.addr), buffer + 16 * static_cast<uint32_t>(expected.size()));
    EXPECT_EQ(vertices(buffer, static_cast<uint32_t>(expected.size())), expected);
}

TEST_F(Shadows, FloodlightWedgesPointToTheFourDiagonals) {
    put_u32(ram::shadow_mode.addr, 2);
    // Tips at (0, 0), bases at (7.5, 10) (distance 12.5, half-width 1 / (0.5 x 12.5) of the
    // perpendicular), single vertices at (20, 30); heights 0 so all four diagonals coincide.
    joint(0, 0.0f, 0.0f, 0.0f);
    joint(5, 0.75f, 0.0f, 1.0f);
    joint(3, 2.0f, 0.0f, 3.0f);
    // The perpendicular of (7.5, 10) is (10, -7.5), and 0.16 of it is (1.6, -1.2). The base
    // corners are thus (9.1, 8.8) and (5.9, 11.2), cut to (9, 8) and (5, 11). The corners have
    // alpha 0, so the wedge fades out from its tip.
    const auto group = [](uint8_t alpha) {
        return std::vector<Vertex>{{0, 0, alpha}, {9, 8, 0}, {5, 11, 0}, {20, 30, alpha}};
    };
    struct Case {
        float z;
        std::vector<uint8_t> alphas; // per group in the order written
    };
    // The plus-z diagonals come first: at z = 150 they fade to 50.
    for (const Case& c : {Case{150.0f, {50, 50, 100, 100}}, Case{-150.0f, {100, 100, 50, 50}},
                          Case{400.0f, {100, 100}}, Case{-400.0f, {100, 100}}}) {
        put_f32(owner + 8, c.z);
        fill_rdram(buffer, 0, 640);
        // The write pointer is not reset between cases; the update has to rewind it, or the next
        // case would start behind these vertices.
        update();
        std::vector<Vertex> expected;
        for (uint8_t a : c.alphas) {
            const std::vector<Vertex> g = group(a);
            expected.insert(expected.end(), g.begin(), g.end());
        }
        // Four groups of four vertices while both ends are lit, two groups once z is past 300 on
        // either side.
        EXPECT_EQ(u32(ram::shadow_write_pointer.addr), buffer + 16 * static_cast<uint32_t>(expected.size())) << c.z;
        EXPECT_EQ(vertices(buffer, static_cast<uint32_t>(expected.size())), expected) << c.z;
    }
}

class ShadowCreation : public OnlyShadows {
protected:
    support::RoutineStub create{fn::create_scene_object, [](uint8_t* mem, recomp_context* c) {
                                    // Flags that the stubs set beforehand, here 0x10 and below
                                    // 0x1, must survive creation: the test expects 0x12 and 0x801,
                                    // so new bits are added and not stored over the old.
                                    recomp::store_u16(mem, shadow + 0x22, 0x10);
                                    c->r2 = static_cast<int32_t>(shadow);
                                }};
    support::RoutineStub block{fn::attach_object_block, [](uint8_t* mem, recomp_context* c) {
                                   recomp::store_u32(mem, shadow + 0x80, sub);
                                   recomp::store_u32(mem, sub + 4, 0x1);
                                   c->r2 = static_cast<int32_t>(sub);
                               }};
    support::RoutineStub alloc{fn::alloc_bump_memory, [](uint8_t*, recomp_context* c) {
                                   c->r2 = static_cast<int32_t>(buffer);
                               }};
};

TEST_F(ShadowCreation, TheShadowHookAndVerticesArePrepared) {
    // A nonzero fill, so that the zero bytes expected in each vertex prove that creation cleared
    // them.
    fill_rdram(buffer, 0x5A, 1280);
    EXPECT_EQ(run(fn::create_player_shadow, owner), shadow);
    EXPECT_EQ(alloc.calls()[0].arg(0), 1280u);
    EXPECT_EQ(u32(sub), buffer);
    EXPECT_EQ(u32(shadow + 0x5C), buffer);
    EXPECT_EQ(u16(shadow + 0x22), 0x12);
    EXPECT_EQ(u32(sub + 4), 0x801u);
    // The object holds the update routine's game address, which is what makes later updates reach
    // this shadow.
    EXPECT_EQ(u32(shadow + 0x7C), fn::update_player_shadow.addr.vram);
    EXPECT_EQ(u32(sub + 0x14), owner);
    // Each of the 80 vertices starts as 12 zero bytes followed by four bytes of 255.
    std::vector<uint8_t> vertex(16, 0);
    for (uint32_t i = 12; i < 16; i++) {
        vertex[i] = 255;
    }
    for (uint32_t i = 0; i < 80; i++) {
        ASSERT_EQ(bytes(buffer + 16 * i, 16), vertex) << "vertex " << i;
    }
}

TEST_F(ShadowCreation, EmptyPoolsStopTheGameNamingIt) {
    create.returns(0).does({});
    EXPECT_FATAL(run(fn::create_player_shadow, owner), 1,
                 "create_player_shadow (0x80037214): no free scene object for the shadow of 0x80148104");
    // The object is available again, so creation gets as far as the block, and the second message
    // must name that pool instead.
    create.does([](uint8_t*, recomp_context* c) { c->r2 = static_cast<int32_t>(shadow); });
    block.does([](uint8_t*, recomp_context* c) { c->r2 = 0; });
    EXPECT_FATAL(run(fn::create_player_shadow, owner), 1,
                 "create_player_shadow (0x80037214): no free object block for the shadow of 0x80148104");
}

} // namespace
