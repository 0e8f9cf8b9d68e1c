/*
 * Tests how a team id leads to its two images and how scene objects carry them. TeamImageTable
 * fills a table of 6-byte triples and stubs get_image so that an expected address can be worked
 * out from the image id; lookups, preloading and the stadium counter are checked against such ids.
 * Cloth adds a file of 22 key frames and checks that a key code blends vertices and angles into an
 * object, and that the create and spawn routines give their objects the right images, lists, flags
 * and placement.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t block = 0x80320000;
constexpr uint32_t vertex_block = 0x80330000;
constexpr uint32_t object = 0x80340000;
constexpr uint32_t object_block = 0x80341000;

// The team table: team t's first image id 1000 + t, second 1300 + t, offset t % 5; get_image
// answers with an address that names the id.
class TeamImageTable : public us_test::GameTest {
protected:
    TeamImageTable() {
        for (uint32_t t = 0; t < 120; t++) {
            // First ids run from 1000 to 1119 and second ids from 1300 up, so a recorded id tells
            // both the team and which of its images was asked for.
            put_u16(ram::team_image_table + 6 * t, static_cast<uint16_t>(first_id(t)));
            put_u16(ram::team_image_table + 6 * t + 2, static_cast<uint16_t>(second_id(t)));
            put_u16(ram::team_image_table + 6 * t + 4, static_cast<uint16_t>(t % 5));
        }
        for (uint32_t i = 0; i < 3; i++) {
            // The stored offsets count from 106, not from the team's own id: team 107 stores 2 and
            // resolves to 106 + 2 = 108.
            put_u8(ram::special_team_offsets + i, static_cast<uint8_t>(i + 1)); // 106 -> 107, ... 108 -> 109
        }
    }
    static uint32_t first_id(uint32_t t) { return 1000 + t; }
    static uint32_t second_id(uint32_t t) { return 1300 + t; }
    // Ids lie 0x100 apart, more than the largest offset of 32 x 4 = 128 bytes, so an image plus
    // its offset can't be taken for the next id.
    static uint32_t image(uint32_t id) { return 0x80500000 + 0x100 * id; }

    support::RoutineStub get_image{fn::get_image, [](uint8_t*, recomp_context* c) {
                                       // The result goes through int32_t so that an address from
                                       // 0x80000000 up is sign-extended in the wide register, as
                                       // MIPS code holds 32-bit values.
                                       c->r2 = static_cast<int32_t>(image(static_cast<uint32_t>(c->r4)));
                                   }};
};

TEST_F(TeamImageTable, TeamIdsResolveToTheirTripleAndKit) {
    struct Case {
        int32_t id;
        uint32_t triple, kit;
    };
    // Negative ids count as team 0. From 109 on the id is a team plus 109 in kit 8: 120 gives 11,
    // and 215 gives 106, which the special offsets then turn into 107. Past 217 the last team's
    // triple is used.
    const Case cases[] = {
        {-5, 0, 0},   {0, 0, 0},    {50, 50, 0},  {105, 105, 0}, {106, 107, 0}, {107, 108, 0},
        {108, 109, 0}, {109, 0, 8}, {120, 11, 8}, {150, 41, 8},  {214, 105, 8}, {215, 107, 8},
        {217, 109, 8}, {218, 109, 8}, {300, 109, 8},
    };
    for (const Case& c : cases) {
        const uint32_t first = image(first_id(c.triple));
        // The kit moves the second image's id and the offset moves its address: id 120 gives image
        // 1300 + 11 + 8 = 1319, plus 32 x (11 % 5) = 32 bytes.
        const uint32_t second = image(second_id(c.triple) + c.kit) + 32 * (c.triple % 5);
        run(fn::resolve_team_images, c.id, 0x80310000u, 0x80310010u);
        EXPECT_EQ(u32(0x80310000), first) << c.id;
        EXPECT_EQ(u32(0x80310010), second) << c.id;
        EXPECT_EQ(run(fn::get_team_first_image, c.id), first) << c.id;
        EXPECT_EQ(run(fn::get_team_second_image, c.id), second) << c.id;
    }
    run(fn::bind_object_data54, object, 120);
    // The object keeps the id as it was given, while its images come from the resolved triple 11.
    EXPECT_EQ(u32(object + 0x54), 120u);
    EXPECT_EQ(u32(object + 0x5C), image(first_id(11)));
    EXPECT_EQ(u32(object + 0x88), image(second_id(11) + 8) + 32);
}

TEST_F(TeamImageTable, TableAccessorsReadTheTriples) {
    put_u16(ram::team_image_table + 6 * 3, 200);
    // The code is the first id plus 98, kept to one byte: 298 - 256 = 42.
    EXPECT_EQ(run(fn::get_team_table_code, 3), 42u);
    EXPECT_EQ(run(fn::get_team_table_code, 4), (1004u + 98) & 0xFF);
    put_u16(ram::team_image_table + 6 * 5 + 2, 1168);
    put_u16(ram::team_image_table + 6 * 5 + 4, 0x1234);
    EXPECT_EQ(run(fn::get_team_kit_index, 5), 2u);
    // The low byte of the third halfword is what counts here, so 0x1234 reads as 0x34.
    EXPECT_EQ(run(fn::get_team_offset_byte, 5), 0x34u);
    put_bytes(ram::team_kit_colour_codes, std::string("\x01\x02\x0A\x04\x05\x06\x07", 7));
    EXPECT_EQ(run(fn::get_team_colour_code, 5), 0xB4u);
    put_u16(ram::team_image_table + 6 * 5 + 2, 1180);
    EXPECT_FATAL(run(fn::get_team_colour_code, 5), 1, "get_team_colour_code");
}

// A call loads both images of the teams from the counter up to and including counter + step, then
// moves the counter on by step. The end team is therefore loaded again as the next start: with
// step 2 the batches are 0 to 2, 2 to 4 and so on, six loads each.
TEST_F(TeamImageTable, ThePreloaderCyclesThroughEveryTeamInOverlappingBatches) {
    for (const auto& [routine, step] : {std::pair{fn::preload_next_team_images, 2u},
                                        std::pair{fn::preload_next_team_images_by_4, 4u}}) {
        put_u32(ram::preload_counter.addr, 0);
        // The second cycle shows that the wait count starts afresh too, not just the counter.
        for (uint32_t cycle = 0; cycle < 2; cycle++) {
            std::vector<uint32_t> teams;
            uint32_t start = 0;
            uint32_t loading_calls = 0;
            while (u32(ram::preload_counter.addr) < 108 || loading_calls == 0) {
                const size_t before = get_image.call_count();
                ASSERT_EQ(run(routine), 1u);
                const auto& calls = get_image.calls();
                const uint32_t end = start + step > 108 ? 108 : start + step;
                ASSERT_EQ(calls.size() - before, 2 * (end - start + 1)) << "batch from " << start;
                for (uint32_t t = start; t <= end; t++) {
                    EXPECT_EQ(calls[before + 2 * (t - start)].arg(0), first_id(t));
                    EXPECT_EQ(calls[before + 2 * (t - start) + 1].arg(0), second_id(t));
                }
                start = end;
                loading_calls++;
            }
            EXPECT_EQ(u32(ram::preload_counter.addr), 108u);
            const size_t loads = get_image.call_count();
            // At 108 the routine still answers 1 for eleven calls; the twelfth answers 0 and sets
            // the counter back.
            for (uint32_t wait = 0; wait < 11; wait++) {
                EXPECT_EQ(run(routine), 1u) << "waiting call " << wait;
            }
            EXPECT_EQ(run(routine), 0u);
            EXPECT_EQ(u32(ram::preload_counter.addr), 0u);
            EXPECT_EQ(get_image.call_count(), loads) << "the waiting calls load nothing";
        }
    }
    // 108 divides by both steps, so the cycles above never overshoot. From 106 a step of 4 would
    // reach 110 and has to be cut to 108.
    put_u32(ram::preload_counter.addr, 106);
    run(fn::preload_next_team_images_by_4);
    EXPECT_EQ(u32(ram::preload_counter.addr), 108u);
    EXPECT_EQ(get_image.calls().back().arg(0), second_id(108));
}

TEST_F(TeamImageTable, TheStadiumTeamCounterGoesRoundAfterTheLastTeam) {
    put_u16(ram::stadium_fixed_image_ids, 700);
    put_u16(ram::stadium_fixed_image_ids + 2, 701);
    // 0xFFFF ends the list of fixed images. The two before it hold slots 0 and 1, which is why the
    // team's eight images start at slot 2.
    put_u16(ram::stadium_fixed_image_ids + 4, 0xFFFF);
    for (uint32_t i = 0; i < 38; i++) {
        put_u32(ram::stadium_images + 4 * i, 0x80600000 + 0x1000 * i);
    }
    for (uint32_t t = 0; t <= 108; t++) {
        put_u16(ram::team_image_bases + 2 * t, static_cast<uint16_t>(1500 + 8 * t));
        put_u8(ram::team_letter_codes + t, static_cast<uint8_t>(t + 3));
    }
    support::RoutineStub glyph(fn::put_glyph_1868_2_12);
    support::RoutineStub load(fn::load_image, [](uint8_t*, recomp_context* c) { c->r2 = c->r5; });
    // Team 108 is the last and sends the counter back to 0; a counter out of range, such as 500,
    // is treated as team 0.
    for (const auto& [counter, team, next] : {std::tuple{0u, 0u, 1u}, std::tuple{107u, 107u, 108u},
                                              std::tuple{108u, 108u, 0u}, std::tuple{500u, 0u, 1u}}) {
        put_u32(ram::next_stadium_team.addr, counter);
        const size_t before = load.call_count();
        run(fn::load_next_team_images);
        EXPECT_EQ(glyph.calls().back().arg(0), team + 3);
        EXPECT_EQ(u32(ram::next_stadium_team.addr), next);
        ASSERT_EQ(load.call_count() - before, 8u);
        for (uint32_t i = 0; i < 8; i++) {
            EXPECT_EQ(load.calls()[before + i].arg(0), 1500 + 8 * team + i);
            EXPECT_EQ(load.calls()[before + i].arg(1), 0x80600000 + 0x1000 * (2 + i)) << "after the two fixed slots";
        }
    }
}

// The cloth file: key frame k's 18 vertices at block + 0x100 + 0x200 k, angles {10k, -20k, 3k}.
class Cloth : public TeamImageTable {
protected:
    Cloth() {
        put_u32(ram::cloth_file_block.addr, block);
        for (uint32_t k = 0; k < 22; k++) {
            put_u32(ram::cloth_keyframe_offsets + 4 * k, keyframe_offset(k));
            for (uint32_t v = 0; v < 18; v++) {
                const uint32_t a = block + keyframe_offset(k) + 16 * v;
                for (uint32_t i = 0; i < 3; i++) {
                    put_u16(a + 2 * i, static_cast<uint16_t>(value(k, v, i)));
                    put_u8(a + 12 + i, static_cast<uint8_t>(value(k, v, i + 3)));
                }
                // A different value per key frame at +6 would show up in the object's block if the
                // blend copied whole vertices instead of position and colour.
                put_u16(a + 6, static_cast<uint16_t>(0x4000 + k));
            }
        }
        // Angles have one entry more than the 22 key frames: the last frame blends its vertices
        // toward frame 0 but its angles toward entry 22.
        for (uint32_t k = 0; k <= 22; k++) {
            put_angles(k, 10.0f * k, -20.0f * k, 3.0f * k);
        }
        put_u32(object + 0x80, object_block);
        put_u32(object_block + 4, vertex_block);
        fill_rdram(vertex_block, 0xEE, 288);
    }
    static uint32_t keyframe_offset(uint32_t k) { return 0x100 + 0x200 * k; }
    // x, y, z (signed) and red, green, blue of vertex v of key frame k.
    static int32_t value(uint32_t k, uint32_t v, uint32_t i) {
        // The extra -50 on every third frame makes coordinates rise and fall between neighbours,
        // so steps of both signs are blended.
        return i < 3 ? static_cast<int32_t>((k * 37 + v * 11 + i * 5) % 200) - 100 - (k % 3 == 0 ? 50 : 0)
                     : static_cast<int32_t>((k * 29 + v * 7 + i * 13) % 256);
    }
    void put_angles(uint32_t k, float x, float y, float z) {
        put_f32(ram::cloth_keyframe_angles + 12 * k, x);
        put_f32(ram::cloth_keyframe_angles + 12 * k + 4, y);
        put_f32(ram::cloth_keyframe_angles + 12 * k + 8, z);
    }
    // Checks the object's vertices against the blend of two key frames. The scaled step is cut
    // toward zero before it is added, so a step of -3 at 0.25 is -0.75 and changes nothing;
    // cutting the sum instead would differ for some values.
    void expect_pose(uint32_t k, uint32_t next, float t) {
        for (uint32_t v = 0; v < 18; v++) {
            const uint32_t a = vertex_block + 16 * v;
            for (uint32_t i = 0; i < 6; i++) {
                const int32_t from = value(k, v, i);
                const int32_t expected = from + static_cast<int32_t>(static_cast<float>(value(next, v, i) - from) * t);
                const int32_t got = i < 3 ? static_cast<int16_t>(u16(a + 2 * i)) : u8(a + 12 + i - 3);
                EXPECT_EQ(got, i < 3 ? expected : (expected & 0xFF)) << "vertex " << v << " value " << i;
            }
            EXPECT_EQ(u16(a + 6), 0xEEEEu) << "the other bytes stay";
            EXPECT_EQ(u8(a + 15), 0xEEu);
        }
    }
    std::vector<float> rotation() const { return {f32(object + 0x60), f32(object + 0x64), f32(object + 0x68)}; }
};

TEST_F(Cloth, KeyCodesBlendVerticesAndAnglesBetweenKeyFrames) {
    // The high byte of a key code is the key frame counted from 1 and the low byte the way to the
    // next one in 256ths: 0x0100 is frame 0 exactly, 0x1680 is frame 21 and 0x80 / 256 = 0.5.
    run(fn::blend_compound_object_pose, object, 0x0100);
    EXPECT_EQ(rotation(), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(u32(object + 0x24), block + 6336);
    EXPECT_EQ(u32(object + 0x8C), vertex_block);
    expect_pose(0, 1, 0.0f);

    run(fn::blend_compound_object_pose, object, 0x1680);
    EXPECT_EQ(rotation(), (std::vector<float>{215.0f, -430.0f, 64.5f})) << "toward angle entry 22";
    expect_pose(21, 0, 0.5f);

    run(fn::blend_compound_object_pose, object, 0x0340); // key frame 2, a quarter on; 24 wraps to key frame 1
    expect_pose(2, 3, 0.25f);
    run(fn::blend_compound_object_pose, object, 0x1840);
    expect_pose(1, 2, 0.25f);

    // An angle step below -180 goes the short way round; one above +180 is kept.
    put_angles(4, 100.0f, -100.0f, 0.0f);
    put_angles(5, -100.0f, 100.0f, 0.0f);
    // The x step of -200 becomes 160, a quarter of which gives 100 + 40 = 140; the y step of +200
    // stays and gives -100 + 50 = -50.
    run(fn::blend_compound_object_pose, object, 0x0540);
    EXPECT_EQ(rotation(), (std::vector<float>{140.0f, -50.0f, 0.0f}));

    // Code 0 is accepted without a key frame: it selects another list and clears the rotation.
    run(fn::blend_compound_object_pose, object, 0);
    EXPECT_EQ(u32(object + 0x24), block + 6864);
    EXPECT_EQ(rotation(), (std::vector<float>{0.0f, 0.0f, 0.0f}));
}

TEST_F(Cloth, AKeyCodeWithoutKeyFrameStopsTheGame) {
    // The high byte is 0 while the fraction is not, so there is no frame to blend from.
    EXPECT_FATAL(run(fn::blend_compound_object_pose, object, 0x0040), 1,
                 "blend_compound_object_pose (0x80039724): key code 0x0040 names no key frame");
}

TEST_F(Cloth, CompoundAndGridObjectsCarryTheirTeamsImagesAndMeshes) {
    put_u32(ram::engine_heap_base.addr, ram::bump_heap_base);
    put_u32(ram::engine_heap_size.addr, ram::bump_heap_bytes);
    put_u32(ram::engine_heap_top.addr, 0x80380000);
    run(fn::init_object_block_pool);
    run(fn::rebuild_object_free_stack);
    run(fn::rebuild_node_free_stack);
    put_u32(ram::grid_a_list.addr, 0x80390000);
    put_u32(ram::grid_a_second_list.addr, 0x80391000);
    put_u32(ram::grid_b_list.addr, 0x80392000);
    for (const int8_t variant : {int8_t{0}, int8_t{1}}) {
        put_u8(ram::match_variant.addr, static_cast<uint8_t>(variant));
        // Team 9, or with the variant 9 + 109: triple 9 with kit 8.
        const uint32_t kit = variant != 0 ? 8 : 0;
        const uint32_t parent = run(fn::create_compound_object, 9);
        EXPECT_EQ(u32(parent + 0x28) & 0x04004000, 0x4000u);
        const uint32_t child = u32(parent + 0x48);
        ASSERT_NE(child, 0u);
        EXPECT_EQ(u32(child + 0x28) & 0x14080002, 0x14080002u);
        EXPECT_EQ(u32(child + 0x24), block + 6336);
        // A new child points at key frame 0 inside the cloth file, while its own vertex block
        // starts as a copy of key frame 1.
        EXPECT_EQ(u32(child + 0x8C), block + keyframe_offset(0));
        EXPECT_EQ(u32(child + 0x5C), image(first_id(9)));
        EXPECT_EQ(u32(child + 0x88), image(second_id(9) + kit) + 32 * 4);
        const uint32_t cloth = u32(u32(child + 0x80) + 4);
        EXPECT_EQ(bytes(cloth, 288), bytes(block + keyframe_offset(1), 288));

        struct Grid {
            us::routine_id routine;
            uint32_t flags, list, kit;
        };
        // The variant changes the kit for create_grid_object_b alone; the other two routines are
        // expected to keep kit 0 in both rounds.
        for (const Grid& g : {Grid{fn::create_grid_object_a1, 0x14080083, 0x80390000, 0},
                              Grid{fn::create_grid_scene_object, 0x040801C2, 0x80391000, 0},
                              Grid{fn::create_grid_object_b, 0x10080003, 0x80392000, kit}}) {
            const uint32_t o = run(g.routine, 9);
            EXPECT_EQ(u32(o + 0x28) & g.flags, g.flags) << g.routine;
            EXPECT_EQ(u32(o + 0x24), g.list) << g.routine;
            // The object's id stays the plain 9 even where its image is the one of kit 8.
            EXPECT_EQ(u32(o + 0x54), 9u);
            EXPECT_EQ(u32(o + 0x88), image(second_id(9) + g.kit) + 32 * 4) << g.routine;
            EXPECT_EQ(f32(o + 0x08), -100.0f);
            for (const uint32_t s : {0x0Cu, 0x10u, 0x14u}) {
                // These are the bits of 0.01f, the scale on all three axes.
                EXPECT_EQ(u32(o + s), 0x3C23D70Au);
            }
        }
    }
    const uint32_t b = run(fn::create_grid_object_b, 1);
    for (uint32_t i = 0; i < 6; i++) {
        EXPECT_EQ(static_cast<int16_t>(u16(b + 0x6C + 2 * i)), i % 2 == 0 ? -60 : 60);
    }
    // Placement: hook, position, forward and up vectors, scale, from a1 on.
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < 12; i++) {
        // Twelve distinct bit patterns just above 1.0 are compared as raw words, so two swapped
        // arguments can't pass unnoticed.
        words.push_back(0x3F800000 + i);
    }
    for (const us::routine_id spawn : {fn::spawn_grid_object_at, fn::spawn_compound_object_at}) {
        const uint32_t o = run(spawn, 9u, 0x80123450u, words[0], words[1], words[2], words[3], words[4], words[5],
                               words[6], words[7], words[8], words[9], words[10], words[11]);
        EXPECT_EQ(u32(o + 0x7C), 0x80123450u);
        // The scale comes last in the arguments but lies at +0x0C to +0x14, between the position
        // and the two vectors.
        const uint32_t at[] = {0x00, 0x04, 0x08, 0x2C, 0x30, 0x34, 0x38, 0x3C, 0x40, 0x0C, 0x10, 0x14};
        for (uint32_t i = 0; i < 12; i++) {
            EXPECT_EQ(u32(o + at[i]), words[i]) << spawn << " word " << i;
        }
    }
}

} // namespace
