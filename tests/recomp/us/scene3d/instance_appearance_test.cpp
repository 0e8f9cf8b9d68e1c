/*
 * Checks how a player model gets its look: which team and player a descriptor selects, where the
 * texture words end up, and how height and build scale the nineteen body nodes. Both fixture
 * families share one instance, wired to its nodes by OnlyAppearance. Appearance replaces the
 * attribute lookups, the texture builder and the proportions with recording stubs, so its tests
 * see the arguments that apply_instance_appearance passes on. Proportions leaves the scaling
 * routine live and compares its result with a blend computed in the test.
 */
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t instance = ram::model_instances;
constexpr uint32_t root = ram::object_pool;

// Node 0 is the root, which lives in the object pool. The others are 96 bytes apart in the node
// pool, so node 1 is that pool's first.
uint32_t node(uint32_t j) { return j == 0 ? root : ram::node_pool + 96 * (j - 1); }

class OnlyAppearance : public us_test::GameTest {
protected:
    OnlyAppearance() {
        only_live({fn::apply_instance_appearance, fn::set_instance_body_proportions,
                   fn::set_instance_body_proportions_default});
        // The instance begins with the pointers to its nineteen nodes, through which the live
        // routines reach them.
        for (uint32_t j = 0; j < 19; j++) {
            put_u32(instance + 4 * j, node(j));
        }
        // Flag 0x4 marks the instance as built; without it apply_instance_appearance returns
        // without a change.
        put_u32(instance + 0x74, 0x4);
    }
};

class Appearance : public OnlyAppearance {
protected:
    // Attribute 14 is the height and 28 the head. Both lookup stubs read this map, so a test
    // changes a player by assigning to it; an id not listed reads as 0.
    std::map<uint32_t, uint32_t> attributes{{14, 180}, {28, 4}};
    // Register r6 carries the third argument, the attribute id.
    support::RoutineStub attribute{fn::get_attribute_or_standard, [this](uint8_t*, recomp_context* c) {
                                       c->r2 = attributes[static_cast<uint32_t>(c->r6)];
                                   }};
    support::RoutineStub side_attribute{fn::get_match_member_attribute, [this](uint8_t*, recomp_context* c) {
                                            c->r2 = attributes[static_cast<uint32_t>(c->r6)];
                                        }};
    support::RoutineStub heads{fn::load_head_display_lists};
    support::RoutineStub proportions{fn::set_instance_body_proportions};
    support::RoutineStub level{fn::set_instance_detail_level};
    // The builder writes 0xA0 + n into its n-th output word.
    support::RoutineStub builder{fn::build_player_appearance_textures, [](uint8_t* mem, recomp_context* c) {
                                     // The fourth argument comes in r7 and the later ones on the
                                     // stack from sp + 16, since the calling convention reserves
                                     // the first 16 bytes for the register arguments.
                                     const uint32_t sp = static_cast<uint32_t>(c->r29);
                                     const uint32_t outputs[6] = {static_cast<uint32_t>(c->r7), recomp::load_u32(mem, sp + 16),
                                                                  recomp::load_u32(mem, sp + 20), recomp::load_u32(mem, sp + 24),
                                                                  recomp::load_u32(mem, sp + 28), recomp::load_u32(mem, sp + 32)};
                                     for (uint32_t n = 0; n < 6; n++) {
                                         recomp::store_u32(mem, outputs[n], 0xA0 + n);
                                     }
                                 }};
};

TEST_F(Appearance, DescriptorsPickVariantTeamAndPlayer) {
    struct Case {
        uint32_t descriptor, player, options;
        int16_t variant;
        uint32_t team, index, builder_options, mark;
        bool by_side;
    };
    // The rows with team 114 and mark 0 fit index = player + 3 + 4 * (descriptor >> 15). For
    // 0x10000 | 125 and player 2 that is 2 + 3 + 4 * 2 = 13. With bit 0x40000 the player index
    // stays as given and the mark becomes 1.
    const Case cases[] = {
        {12, 5, 0, 0, 12, 5, 0, 0, false},
        {12, 5, 0x2, 1, 12, 5, 0x2, 0, false},
        {12, 5, 0x6, 2, 12, 5, 0x6, 0, false},
        {117, 5, 0, 0, 117, 23, 0, 0, false},
        {130, 5, 0x2, 6, 114, 8, 0x2, 0, false},
        {128, 5, 0, 5, 114, 8, 0, 0, false},
        {0x10000 | 125, 2, 0, 3, 114, 13, 0, 0, false},
        {0x20000 | 126, 2, 0, 3, 114, 21, 0, 0, false},
        {0x18000 | 127, 2, 0x2, 4, 114, 17, 0x2, 0, false},
        {0x48000 | 125, 2, 0, 3, 114, 2, 0, 1, false},
        {0x8000 | 120, 1, 0, 0, 114, 8, 0, 0, false},
        {0x40000 | 120, 1, 0, 0, 114, 1, 0, 1, false},
        {12, 0x105, 0, 0, 12, 5, 0, 0, false},                 // the player index is a byte
        {3, 6, 0x20000002, 1, 1, 6, 0xA, 0, true},              // match side min(3, 1)
        {0, 6, 0x20000000, 0, 0, 6, 0x8, 0, true},
        {116, 6, 0x20000000 | 0x40000000, 0, 1, 6, 0x40000008, 0, true},
    };
    for (const Case& c : cases) {
        // Neither expected mark is 7, so a row in which the mark is not written fails.
        put_u32(ram::remapped_class_mark.addr, 7);
        // The stubs keep their calls across the rows, so the calls of this row start at the count
        // taken before the run.
        const size_t asked = c.by_side ? side_attribute.call_count() : attribute.call_count();
        run(fn::apply_instance_appearance, instance, c.descriptor, c.player, c.options);
        const std::string what = "descriptor 0x" + std::to_string(c.descriptor);
        EXPECT_EQ(static_cast<int16_t>(u16(instance + 0xB8)), c.variant) << what;
        EXPECT_EQ(u32(ram::remapped_class_mark.addr), c.mark) << what;
        const support::RoutineStub& lookup = c.by_side ? side_attribute : attribute;
        ASSERT_EQ(lookup.call_count(), asked + 2) << what;
        // The match side is asked for the head first, the database for the height first.
        const uint32_t first = c.by_side ? 28 : 14;
        EXPECT_EQ(lookup.calls()[asked].arg(0), c.team) << what;
        EXPECT_EQ(lookup.calls()[asked].arg(1), c.index) << what;
        EXPECT_EQ(lookup.calls()[asked].arg(2), first) << what;
        // The two attribute ids add up to 42, so this is whichever of 14 and 28 was not asked for
        // first.
        EXPECT_EQ(lookup.calls()[asked + 1].arg(2), 42 - first) << what;
        const support::RecordedCall& built = builder.calls().back();
        // The builder gets the class byte of the descriptor, not the team it was mapped to: 130
        // arrives as 130 although the lookups used 114.
        EXPECT_EQ(built.arg(0), c.descriptor & 0xFF) << what;
        EXPECT_EQ(built.arg(1), c.index) << what;
        EXPECT_EQ(built.arg(2), c.builder_options) << what;
    }
}

TEST_F(Appearance, WordsArePlacedOnTheRootAndNodes) {
    // An old value in the word that the builder fills last; the root must receive the new 0xA5
    // instead.
    put_u32(instance + 0xE4, 0x1234);
    attributes = {{14, 149}, {28, 12}};
    run(fn::apply_instance_appearance, instance, 12, 0, 0);
    // The head is limited to 0..9: 12 becomes 9 here, and -3 becomes 0 in the second run.
    EXPECT_EQ(u16(instance + 0xC0), 9);
    // The proportions are stubbed, so this is what apply_instance_appearance stored itself: a
    // height of 149 gives 0, and 260 gives 200 further down.
    EXPECT_EQ(u16(instance + 0xC2), 0) << "raised to 150 by the proportions";
    ASSERT_EQ(heads.call_count(), 1u);
    EXPECT_EQ(heads.calls()[0].arg(0), 9u);
    ASSERT_EQ(proportions.call_count(), 1u);
    EXPECT_EQ(proportions.calls()[0].arg(1), 0u);
    EXPECT_EQ(proportions.calls()[0].arg(2), 50u);
    const support::RecordedCall& b = builder.calls()[0];
    EXPECT_EQ(b.arg(3), instance + 0xE8);
    EXPECT_EQ(b.arg(4), instance + 0xEC);
    EXPECT_EQ(b.arg(5), instance + 0xF8);
    EXPECT_EQ(b.arg(6), instance + 0xF0);
    EXPECT_EQ(b.arg(7), instance + 0xF4);
    // The builder must run before its words are handed to the nodes. Distinct values show which
    // word went where: 0xA4, written to +0xF4, must appear at root + 0x8C.
    struct Placed {
        uint32_t at, value;
    };
    // Builder outputs: +0xE8 0xA0, +0xEC 0xA1, +0xF8 0xA2, +0xF0 0xA3, +0xF4 0xA4, +0xE4 0xA5.
    for (const Placed& p : {Placed{root + 0x5C, 0xA0}, Placed{root + 0x88, 0xA5}, Placed{root + 0x8C, 0xA4},
                            Placed{root + 0x90, 0xA2}, Placed{node(2) + 0x5C, 0xA3}, Placed{node(4) + 0x5C, 0xA1}}) {
        EXPECT_EQ(u32(p.at), p.value) << std::hex << p.at;
    }
    ASSERT_EQ(level.call_count(), 1u);
    EXPECT_EQ(level.calls()[0].arg(1), 0u);
    EXPECT_EQ(u32(instance + 0xBC), 0u);
    attributes = {{14, 260}, {28, static_cast<uint32_t>(-3)}};
    run(fn::apply_instance_appearance, instance, 12, 0, 0);
    EXPECT_EQ(u16(instance + 0xC0), 0);
    EXPECT_EQ(u16(instance + 0xC2), 200);
}

TEST_F(Appearance, WordsAreClearedUnlessKept) {
    // A builder that writes nothing leaves the words as apply_instance_appearance prepared them.
    // Option 0x40000000 keeps the old ones.
    builder.does([](uint8_t*, recomp_context*) {});
    for (const uint32_t options : {0u, 0x40000000u}) {
        for (uint32_t w = 0; w < 6; w++) {
            put_u32(instance + 0xE4 + 4 * w, 0x100 + w);
        }
        run(fn::apply_instance_appearance, instance, 12, 0, options);
        EXPECT_EQ(u32(instance + 0xF8), options ? 0x105u : 0u);
    }
}

TEST_F(Appearance, AnUnbuiltInstanceIsLeftAlone) {
    // A patterned instance with flag 0x4 clear, so that a write to any of its 256 bytes would most
    // likely show in the comparison.
    fill_rdram(instance, 0x5A, 256);
    put_u32(instance + 0x74, 0x5A5A5A5A & ~0x4u);
    const std::vector<uint8_t> before = bytes(instance, 256);
    run(fn::apply_instance_appearance, instance, 12, 0, 0x2);
    EXPECT_EQ(bytes(instance, 256), before);
    EXPECT_EQ(builder.call_count(), 0u);
}

class Proportions : public OnlyAppearance {
protected:
    Proportions() {
        // The fixed seed repeats the same shapes in each run. They are kept on both sides: in
        // shapes for the reference and in emulated memory for the game.
        std::mt19937 rng(133);
        std::uniform_real_distribution<float> scale(0.5f, 1.5f);
        for (uint32_t i = 0; i < 9 * 19 * 3; i++) {
            shapes[i] = scale(rng);
            put_f32(ram::body_shapes + 4 * i, shapes[i]);
        }
    }
    // The table holds nine rows of 19 nodes with three components, 57 floats to a row. Row 4, node
    // 2, component 1 is element 228 + 6 + 1 = 235.
    float shape(uint32_t row, uint32_t j, uint32_t c) const { return shapes[57 * row + 3 * j + c]; }
    float scale_of(uint32_t j, uint32_t c) const { return f32(node(j) + 0x0C + 4 * c); }

    // The blend as the game orders it.
    float reference(int h, int w, uint32_t j, uint32_t c) const {
        // Rows are ordered by build (0, 50, 100) and then by height (150, 175, 200). Height 160
        // with build 70 gives fh = 0.4 and fw = 0.4, blending rows 3 and 4 for the lower build and
        // rows 6 and 7 for the upper.
        float fw = static_cast<float>(w % 50) * 0.02f;
        float fh = static_cast<float>(h % 25) * 0.04f;
        uint32_t hc = static_cast<uint32_t>(h - 150) / 25;
        // Height 200 would start at the last column and read past it, so it becomes the far end of
        // the step before. Build 100 is treated the same way below.
        if (hc == 2) {
            hc = 1;
            fh = 1.0f;
        }
        if (w == 100) {
            fw = 1.0f;
        }
        const uint32_t lb = w < 50 ? 0 : 1;
        // The results are compared for exact equality, so the order of these operations matters;
        // an algebraically equal form could round differently.
        const float low = shape(3 * lb + hc, j, c) * (1.0f - fh) + shape(3 * lb + hc + 1, j, c) * fh;
        const float high = shape(3 * lb + 3 + hc, j, c) * (1.0f - fh) + shape(3 * lb + 3 + hc + 1, j, c) * fh;
        return low * (1.0f - fw) + high * fw;
    }
    std::vector<float> shapes = std::vector<float>(9 * 19 * 3);
};

TEST_F(Proportions, HeightAndBuildBlendTheBodyShapes) {
    struct Case {
        int h, w, stored_h, stored_w;
        int exact_row; // -1: only the blend
    };
    // On a grid point the blend must return the table row itself: 175 and 50 select row 3 * 1 + 1
    // = 4. Height 149 and build -5 are raised to 150 and 0, which is row 0.
    std::vector<Case> cases = {{200, 100, 200, 100, 8}, {175, 50, 175, 50, 4}, {149, -5, 150, 0, 0},
                               {260, 30, 200, 30, -1}, {150, 100, 150, 100, 6}};
    std::mt19937 rng(4);
    for (int i = 0; i < 40; i++) {
        // Heights of 150..200 and builds of 0..100 stay inside the limits, so the stored values
        // equal the given ones.
        const int h = 150 + static_cast<int>(rng() % 51);
        const int w = static_cast<int>(rng() % 101);
        cases.push_back({h, w, h, w, -1});
    }
    for (const Case& c : cases) {
        run(fn::set_instance_body_proportions, instance, c.h, c.w);
        EXPECT_EQ(static_cast<int16_t>(u16(instance + 0xC2)), c.stored_h);
        EXPECT_EQ(static_cast<int16_t>(u16(instance + 0xC4)), c.stored_w);
        for (uint32_t j = 0; j < 19; j++) {
            for (uint32_t k = 0; k < 3; k++) {
                ASSERT_EQ(scale_of(j, k), reference(c.stored_h, c.stored_w, j, k)) << c.h << "/" << c.w << " node " << j;
                if (c.exact_row >= 0) {
                    ASSERT_EQ(scale_of(j, k), shape(static_cast<uint32_t>(c.exact_row), j, k));
                }
            }
        }
    }
}

TEST_F(Proportions, BigHeadsTripleTheHeadAndTheDefaultBuildIsFifty) {
    put_u16(ram::big_heads.addr, 1);
    run(fn::set_instance_body_proportions_default, instance, 175);
    EXPECT_EQ(u16(instance + 0xC4), 50);
    // Height 175 with build 50 is exactly row 4. Node 2 is the head and is tripled; its neighbour,
    // node 3, must keep the plain shape.
    for (uint32_t k = 0; k < 3; k++) {
        EXPECT_EQ(scale_of(2, k), shape(4, 2, k) * 3.0f);
        EXPECT_EQ(scale_of(3, k), shape(4, 3, k));
    }
}

} // namespace
