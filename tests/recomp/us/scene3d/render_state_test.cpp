/*
 * Checks what the scene's drawing routines emit for render keys, billboards, fog and distance
 * fade, and what the light setters store. A test sets state words and calls a routine; emitted()
 * then decodes the list and rewinds its head, so that the next call is compared on its own. For
 * render keys, reference() predicts the commands and both mode words for 256 keys and both frame
 * buffers. One test puts a stub in place of the high-resolution routine to see when the work is
 * handed to it.
 */
#include <gtest/gtest.h>
#include <vector>

#include "addresses.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "game_test.hpp"
#include "support/display_list.hpp"
#include "support/routine_stub.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using recomp::gfx::command;
using List = std::vector<command>;

constexpr uint32_t LIST = 0x80320000;
constexpr uint32_t M1 = 0x80330000, M2 = 0x80330004;

class SceneRenderState : public us_test::GameTest {
protected:
    SceneRenderState() { put_u32(ram::dl_head.addr, LIST); }
    List emitted() {
        const List l = support::read_display_list(rdram, LIST, u32(ram::dl_head.addr));
        put_u32(ram::dl_head.addr, LIST);
        return l;
    }
};

// The key's commands and render-mode words by the rules, written out apart from the routine.
struct State {
    List commands;
    uint32_t m1, m2;
};
// Bit 0x40 picks the translucent base words, and bits 1, 2 and 0x10 OR the same extras into both
// words. Bits 8 and 4 add commands, in that order, and leave the words alone; 0x20 and 0x80 change
// nothing.
State reference(uint32_t key, uint32_t buffer) {
    State s;
    s.commands.push_back({0xD9F3FFFF, 0});
    s.commands.push_back({0xD9FFFFFF, 0x00200004});
    const bool tr = key & 0x40;
    uint32_t extra = !(key & 2) ? 0x200 : (tr ? 0x108 : 0x008);
    s.m1 = (tr ? 0x004049C0 : 0x00442040) | extra;
    s.m2 = (tr ? 0x001049C0 : 0x00112040) | extra;
    if (key & 8) {
        s.commands.insert(s.commands.end(), {{0xD9FFFFFF, 0x00020000},
                                             {0xDB020000, 0x18},
                                             {0xDC08060A, ram::directional_light},
                                             {0xDC08090A, ram::light_record}});
    }
    if (key & 4) {
        // Each frame buffer has its own pair of records, 32 bytes on from the other's, so buffer 1
        // uses 0x001A2E90 and 0x001A2EA0.
        s.commands.insert(s.commands.end(), {{0xD9FFFFFF, 0x000C0000}, {0xDC08000A, 0x001A2E70 + 32 * buffer},
                                             {0xDC08030A, 0x001A2E80 + 32 * buffer}});
    }
    if (key & 1) {
        s.m1 |= 0x3000;
        s.m2 |= 0x3000;
    }
    if (key & 0x10) {
        s.m1 |= tr ? 0x10 : 0x30;
        s.m2 |= tr ? 0x10 : 0x30;
    }
    return s;
}

TEST_F(SceneRenderState, EveryKeyFollowsItsBits) {
    only_live({fn::emit_render_state});
    for (uint32_t buffer = 0; buffer < 2; buffer++) {
        put_u32(ram::frame_buffer_index.addr, buffer);
        for (uint32_t key = 0; key < 256; key++) {
            run(fn::emit_render_state, key, M1, M2);
            const State want = reference(key, buffer);
            ASSERT_EQ(emitted(), want.commands) << key;
            ASSERT_EQ(u32(M1), want.m1) << key;
            ASSERT_EQ(u32(M2), want.m2) << key;
        }
    }
    // These fixed numbers do not depend on reference(). Key 0x5A is 0x40 | 0x10 | 8 | 2, so m1 is
    // 0x004049C0 | 0x108 | 0x10 = 0x004049D8, and bit 8 brings the commands to 2 + 4 = 6.
    struct Exact {
        uint32_t key, m1, m2;
        size_t commands;
    };
    // The bits are ORed: 0x100 of the anti-aliased translucent extra and 0x2000 of the cut-out
    // are already in their bases.
    for (const Exact& e : {Exact{0x12, 0x00442078, 0x00112078, 2}, Exact{0x5A, 0x004049D8, 0x001049D8, 6},
                           Exact{0x01, 0x00443240, 0x00113240, 2}}) {
        run(fn::emit_render_state, e.key, M1, M2);
        EXPECT_EQ(u32(M1), e.m1) << e.key;
        EXPECT_EQ(u32(M2), e.m2) << e.key;
        EXPECT_EQ(emitted().size(), e.commands) << e.key;
    }
    // Run once more because emitted() has rewound the head, and the description below needs it at
    // the end of the list.
    run(fn::emit_render_state, 0x5A, M1, M2);
    EXPECT_EQ(support::describe_display_list(rdram, LIST, u32(ram::dl_head.addr), 0, 0).size(), 6u);
}

TEST_F(SceneRenderState, TheHighResolutionTwinTakesOver) {
    only_live({fn::emit_render_state});
    support::RoutineStub twin(us::expansion::fn::emit_hires_render_mode_setup);
    put_u8(0x8013DF09, 1);
    run(fn::emit_render_state, 0x5A, M1, M2);
    // On a handover the three arguments pass through unchanged and the routine itself adds no
    // commands.
    ASSERT_EQ(twin.call_count(), 1u);
    const auto [key, m1, m2] = twin.calls()[0].args<uint32_t, uint32_t, uint32_t>();
    EXPECT_EQ((std::array<uint32_t, 3>{key, m1, m2}), (std::array<uint32_t, 3>{0x5A, M1, M2}));
    EXPECT_TRUE(emitted().empty());
    put_u8(0x8013DF09, 2);
    run(fn::emit_render_state, 0x5A, M1, M2);
    EXPECT_EQ(twin.call_count(), 1u) << "only the value 1 hands over";
}

TEST_F(SceneRenderState, ObjectCommands) {
    only_live({fn::emit_object_segment5, fn::emit_billboard_matrix, fn::emit_fade_state, fn::get_distance_fade,
               fn::set_light_direction, fn::set_ambient_colour});
    const uint32_t obj = ram::object_pool;
    put_u32(obj + 0x5C, 0x80123456);
    run(fn::emit_object_segment5, obj);
    EXPECT_EQ(emitted(), (List{{0xDB060014, 0x00123456}}));

    // There is one matrix per frame buffer: +0x54 serves buffer 0 and +0x58 serves buffer 1.
    put_u32(obj + 0x54, 0x80200000);
    put_u32(obj + 0x58, 0x80200040);
    const uint32_t cs = 0x10203FF;
    // Only the low byte of each component reaches the command words, so 0x101 here becomes 01 and
    // 0x1AA below becomes AA.
    put_u32(ram::colour_scale[0], 0x101);
    put_u32(ram::colour_scale[1], 0x02);
    put_u32(ram::colour_scale[2], 0x03);
    put_u32(ram::fog_colour[0], 0x1AA);
    put_u32(ram::fog_colour[1], 0xBB);
    put_u32(ram::fog_colour[2], 0xCC);
    const List fog_on = {{0xDE000000, ram::fog_on_list}, {0xDB080000, 0x64009D00}, {0xF8000000, 0xAABBCCFF}};
    const List fog_off = {{0xDE000000, ram::fog_off_list}};
    struct Billboard {
        uint32_t flags, buffer;
        bool fog;
        List want;
    };
    const uint32_t W = 0x80300000;
    // 0x10000 takes precedence over 0x8000 when both are set, and a call with neither emits
    // nothing.
    const Billboard cases[] = {
        {0x10000, 0, false, {{0xDA380003, W}, {0xDA380001, 0x0E000000}, {0xDA380001, 0x80200000}}},
        {0x10018000, 1, true, {{0xDA380003, W}, {0xDA380001, 0x0E000000}, {0xDA380001, 0x80200040}}},
        {0x8000, 1, false, {{0xDA380003, W}, {0xDA380001, 0x07000000}, {0xDA380001, 0x80200040}}},
        {0x0, 0, true, {}},
    };
    for (const Billboard& c : cases) {
        put_u32(ram::frame_buffer_index.addr, c.buffer);
        run(fn::emit_billboard_matrix, obj, c.flags, W);
        EXPECT_EQ(emitted(), c.want) << std::hex << c.flags;
    }
    // The vertical billboard with fog: the prologue, the fog block, the scaled colour.
    put_u32(ram::frame_buffer_index.addr, 1);
    for (uint32_t fog : {0u, 1u}) {
        put_u32(ram::fog_switch.addr, fog);
        run(fn::emit_billboard_matrix, obj, 0x10008000, W);
        List want = {
            {0xDA380003, W}, {0xDA380001, 0x07000000}, {0xDA380001, 0x80200040}, {0xDE000000, ram::billboard_fog_list}};
        const List& block = fog ? fog_on : fog_off;
        want.insert(want.end(), block.begin(), block.end());
        want.push_back({0xFB000000, cs});
        EXPECT_EQ(emitted(), want) << fog;

        // Neither mode word passed here shows up in the list; the second one is used on the fading
        // path further down.
        run(fn::emit_fade_state, obj, 0x111u, 0x222u);
        List plain = block;
        plain.push_back({0xFB000000, cs});
        EXPECT_EQ(emitted(), plain) << fog;
    }

    // Distance fade: 1 inside the radius, falling linearly, 0.6 from q = 0.4 D on.
    put_f32(ram::fade_centre_x.addr, 10.0f);
    put_f32(ram::fade_radius_squared.addr, 100.0f);
    put_f32(ram::fade_range.addr, 1000.0f);
    struct Fade {
        float x, z, f;
    };
    // q is the squared distance from x = 10, z = 0 less the squared radius of 100. The point (20,
    // 10) gives q = 100 + 100 - 100 = 100 and a fade of 1 - 100 / 1000 = 0.9, while (1000, 0)
    // would fall far below zero and stops at 0.6.
    for (const Fade& c : {Fade{10, 0, 1.0f}, Fade{10, 10, 1.0f}, Fade{20, 20, 0.6f}, Fade{20, 10, 1.0f - 100.0f / 1000.0f},
                          Fade{20, 19.9f, 1.0f - (100.0f + 19.9f * 19.9f - 100.0f) / 1000.0f}, Fade{1000, 0, 0.6f}}) {
        EXPECT_EQ(run<float>(fn::get_distance_fade, c.x, c.z), c.f) << c.x << " " << c.z;
    }
    put_u32(obj + 0x28, 0x08000000);
    put_f32(obj + 0x60, 20.0f);
    put_f32(obj + 0x68, 20.0f); // q = 400 = 0.4 D
    put_u32(ram::colour_scale[0], 255);
    put_u32(ram::colour_scale[1], 100);
    put_u32(ram::colour_scale[2], 7);
    run(fn::emit_fade_state, obj, 0x111u, 0x00112078u);
    // The scaled colours are cut to whole numbers: 255, 100 and 7 give 153, 60 and 4. In the
    // expected list 0x0C192078 is the second mode word passed, 0x00112078, with the bits
    // 0x0C080000 added.
    const uint32_t r = static_cast<uint32_t>(0.6f * 255.0f), g = static_cast<uint32_t>(0.6f * 100.0f),
                   b = static_cast<uint32_t>(0.6f * 7.0f);
    EXPECT_EQ(emitted(), (List{{0xE3000A01, 0x00100000}, {0xE200001C, 0x0C192078}, {0xFB000000, r << 24 | g << 16 | b << 8 | 0xFF}}));

    run(fn::set_light_direction, 0x100, 0xFF, 30);
    run(fn::set_ambient_colour, 30, 0x1FF, 40);
    // Components keep only their low byte, so 0x100 becomes 0 and 0x1FF becomes 0xFF. The ambient
    // colour is stored twice, at offsets 0 and 4, and the direction at offset 16.
    EXPECT_EQ(bytes(ram::light_record, 24), (std::vector<uint8_t>{30, 0xFF, 40, 0, 30, 0xFF, 40, 0, 0, 0, 0, 0,
                                                                  0,  0,    0,  0, 0,  0xFF, 30, 0, 0, 0, 0, 0}));
}

} // namespace
