/*
 * Tests how a player model gets the display lists, flags and links for a level of detail, and how
 * that level is chosen and its data loaded. The Levels fixture fills the tables with values that
 * encode their own position, so an entry taken from the wrong variant, level or node is visible in
 * the result. Tests then set fields of one model instance, run a routine and read the 19 nodes
 * back. The loading tests replace file, memory and relocation routines with stubs and check the
 * arguments passed to them.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "librecomp/game_hooks.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t instance = ram::model_instances;
constexpr uint32_t body = 0x80360000;
// Indexed by model variant and not in address order: variant 1's table is the fifth in memory.
// Each table takes 0x214 bytes, which is 7 levels x 19 nodes x 4 bytes.
constexpr uint32_t sets[7] = {0x8007DE18, 0x8007E668, 0x8007E02C, 0x8007E240, 0x8007E87C, 0x8007E454, 0x8007EA90};

uint32_t node(uint32_t j) { return ram::node_pool + 96 * j; }
// Variant 2, level 3, node 5 gives 0x2000 + 0x300 + 20 + 4 = 0x2318. The final 4 keeps the very
// first entry from being 0, since 0 is reserved for a node without a list, here node 18.
uint32_t list_word(uint32_t variant, uint32_t level, uint32_t j) {
    return j == 18 ? 0 : 0x1000 * variant + 0x100 * level + 4 * j + 4;
}
// Unlike list_word, this is a complete address and not an offset into the body block.
uint32_t head_list(uint32_t head, uint32_t level) { return 0x80500000 + 0x100 * head + 4 * level; }
int32_t link_a(uint32_t level, uint32_t j) { return static_cast<int32_t>((j + level) % 19); }
// Every third node gets -1, which stands for no link, so both the empty and the filled case occur
// at every level.
int32_t link_b(uint32_t level, uint32_t j) { return j % 3 == 0 ? -1 : static_cast<int32_t>((j + 2 * level + 1) % 19); }

class OnlyLevels : public us_test::GameTest {
protected:
    OnlyLevels() {
        only_live({fn::set_instance_detail_level, fn::choose_detail_level, fn::set_base_lod_level, fn::load_head_display_lists,
                   fn::load_model_file_457, fn::load_model_file_457_fixed, fn::model_file_457_address});
    }
};

class Levels : public OnlyLevels {
protected:
    Levels() {
        // The instance begins with 19 node pointers, and the routine reaches the nodes through
        // them.
        for (uint32_t j = 0; j < 19; j++) {
            put_u32(instance + 4 * j, node(j));
        }
        for (uint32_t v = 0; v < 7; v++) {
            for (uint32_t l = 0; l < 7; l++) {
                for (uint32_t j = 0; j < 19; j++) {
                    put_u32(sets[v] + 4 * (19 * l + j), list_word(v, l, j));
                }
            }
        }
        for (uint32_t l = 0; l < 7; l++) {
            for (uint32_t j = 0; j < 19; j++) {
                // The first word of a pair holds the bits to set and the second the bits to clear.
                // A node at 0x80000001 therefore becomes 0x80010000 at level 0: bit 0 goes, bit 31
                // stays.
                put_u32(ram::lod_flag_pairs + 8 * (19 * l + j), 0x00010000u << l);
                put_u32(ram::lod_flag_pairs + 8 * (19 * l + j) + 4, 0x1);
                // A link record has three words. The second and third are node numbers, which end
                // up as node addresses at +0x54 and +0x58.
                put_u32(ram::lod_links + 12 * (19 * l + j), j - 1);
                put_u32(ram::lod_links + 12 * (19 * l + j) + 4, static_cast<uint32_t>(link_a(l, j)));
                put_u32(ram::lod_links + 12 * (19 * l + j) + 8, static_cast<uint32_t>(link_b(l, j)));
            }
        }
        for (uint32_t h = 0; h < 10; h++) {
            for (uint32_t l = 0; l < 7; l++) {
                put_u32(ram::head_display_lists + 28 * h + 4 * l, head_list(h, l));
            }
        }
        put_u32(ram::body_block.addr, body);
    }
};

TEST_F(Levels, EveryObjectTakesItsLevelsListFlagsAndLinks) {
    for (uint32_t variant = 0; variant < 7; variant++) {
        for (uint32_t level = 0; level < 7; level++) {
            // 0x18000 sets both 0x8000 and 0x10000, to show that 0x8000 wins for node 15.
            for (uint32_t body_flags : {0u, 0x4000u, 0x18000u, 0x10000u}) {
                put_u16(instance + 0xB8, static_cast<uint16_t>(variant));
                // The head number is kept different from the variant, so using one field in place
                // of the other would fail.
                put_u16(instance + 0xC0, static_cast<uint16_t>(variant + 2));
                put_u32(instance + 0x74, body_flags | 0x20);
                for (uint32_t j = 0; j < 19; j++) {
                    // Flags are changed in place, so they are reset before each run; otherwise
                    // bits set for earlier levels would pile up.
                    put_u32(node(j) + 0x28, 0x80000001);
                }
                run(fn::set_instance_detail_level, instance, level);
                for (uint32_t j = 0; j < 19; j++) {
                    uint32_t expected = list_word(variant, level, j);
                    const bool fine = level < 2;
                    // Some body flags swap in a special list for node 15, and 0x4000 does so for
                    // node 8 too. The tests go in order of precedence, and levels 0 and 1 share
                    // the finer list.
                    if (j == 15 && (body_flags & 0x4000)) {
                        expected = fine ? 0x161C8 : 0x162F0;
                    } else if (j == 15 && (body_flags & 0x8000)) {
                        expected = fine ? 0x165C0 : 0x166D8;
                    } else if (j == 15 && (body_flags & 0x10000)) {
                        expected = fine ? 0x16998 : 0x16AB0;
                    } else if (j == 8 && (body_flags & 0x4000)) {
                        expected = fine ? 0x15D40 : 0x15E88;
                    }
                    if (j == 2) {
                        expected = head_list(variant + 2, level); // an address used as it is
                    } else if (expected != 0) {
                        expected += body;
                    }
                    const std::string where = "variant " + std::to_string(variant) + " level " + std::to_string(level) +
                                              " flags " + std::to_string(body_flags) + " node " + std::to_string(j);
                    ASSERT_EQ(u32(node(j) + 0x24), expected) << where;
                    ASSERT_EQ(u32(node(j) + 0x28), 0x80000000u | (0x00010000u << level)) << where;
                    ASSERT_EQ(u32(node(j) + 0x54), node(static_cast<uint32_t>(link_a(level, j)))) << where;
                    const int32_t b = link_b(level, j);
                    ASSERT_EQ(u32(node(j) + 0x58), b < 0 ? 0u : node(static_cast<uint32_t>(b))) << where;
                }
            }
        }
    }
}

TEST_F(Levels, GroundLinkBitClearsOnlyInMatchScenes) {
    put_u32(ram::lod_flag_pairs, 0x20000000); // node 0, level 0 sets it
    struct Case {
        uint32_t control, instance_flags;
        uint8_t scene_mode;
        bool cleared;
    };
    // Clearing needs a scene mode other than 0 together with either control 2 or the instance flag
    // 0x2000000. The third case has both of these but mode 0, and the fourth has mode 1 but
    // neither.
    for (const Case& c : {Case{2, 0, 1, true}, Case{0, 0x2000000, 3, true}, Case{2, 0x2000000, 0, false},
                          Case{0, 0, 1, false}}) {
        put_u32(ram::instance_control.addr, c.control);
        put_u32(instance + 0x74, c.instance_flags);
        put_u8(us_test::ram::match_scene_mode.addr, c.scene_mode);
        run(fn::set_instance_detail_level, instance, 0);
        EXPECT_EQ((u32(node(0) + 0x28) & 0x20000000) == 0, c.cleared) << c.control << " " << c.instance_flags;
    }
}

// The second argument travels in r5, so overwriting it replaces the level the caller asked for.
void override_level_to_five(uint8_t*, recomp_context* ctx) { ctx->r5 = 5; }

TEST_F(Levels, TheHostHookChoosesTheLevelFirst) {
    recomp::set_game_hook(recomp::GameHook::player_lod, override_level_to_five);
    run(fn::set_instance_detail_level, instance, 1);
    // The hook outlives the fixture, so it is removed here to keep later tests from being forced
    // to level 5.
    recomp::set_game_hook(recomp::GameHook::player_lod, nullptr);
    EXPECT_EQ(u32(node(3) + 0x24), body + list_word(0, 5, 3));
}

TEST_F(Levels, BadVariantsAndLevelsStopTheGame) {
    put_u16(instance + 0xB8, 7);
    EXPECT_FATAL(run(fn::set_instance_detail_level, instance, 1), 1, "set_instance_detail_level (0x8002E504): model variant 7 has no display-list table set");
    // The variant is read as unsigned, so 0xFFFF is reported as 65535 and not as -1.
    put_u16(instance + 0xB8, 0xFFFF);
    EXPECT_FATAL(run(fn::set_instance_detail_level, instance, 1), 1, "model variant 65535");
    put_u16(instance + 0xB8, 0);
    EXPECT_FATAL(run(fn::set_instance_detail_level, instance, 7), 1, "set_instance_detail_level");
}

TEST_F(Levels, DistancesChooseLevelsFromTheBaseOut) {
    run(fn::set_base_lod_level, 2);
    put_u32(ram::lod_near.addr, 100);
    put_u32(ram::lod_far.addr, 500);
    struct Case {
        float distance;
        uint32_t level;
    };
    // From near to far the level climbs from the base to 6, cut to a whole number: 299 gives 2 +
    // 199 x 4 / 400 = 3.99, so 3, and 300 gives 4. Nearer distances stay at the base and farther
    // ones at 6. Exactly 9998 is special and gives the base, while 9998.5 does not.
    for (const Case& c : {Case{100.0f, 2}, Case{299.0f, 3}, Case{500.0f, 6}, Case{10000.0f, 6}, Case{50.0f, 2},
                          Case{0.0f, 2}, Case{9998.0f, 2}, Case{9998.5f, 6}, Case{300.0f, 4}}) {
        EXPECT_EQ(run(fn::choose_detail_level, c.distance), c.level) << c.distance;
    }
    run(fn::set_base_lod_level, 0);
    EXPECT_EQ(run(fn::choose_detail_level, 9998.0f), 0u);
    EXPECT_EQ(run(fn::choose_detail_level, 300.0f), 3u); // 200 x 6 / 400
}

TEST_F(Levels, HeadListsComeFromTheirGraphicsFiles) {
    std::vector<uint32_t> files;
    support::RoutineStub loader(fn::load_display_list_file, [&](uint8_t*, recomp_context* c) {
        files.push_back(static_cast<uint32_t>(c->r4));
        // Returning the file number inside the address lets the table entries show which file each
        // one came from.
        c->r2 = 0x80400000 + static_cast<int64_t>(c->r4);
    });
    run(fn::load_head_display_lists, 0);
    run(fn::load_head_display_lists, 4);
    // Seven files per head, one for each level: the first seven belong to head 0 and the rest to
    // head 4. Neighbouring levels may share a file.
    EXPECT_EQ(files, (std::vector<uint32_t>{0, 1, 2, 2, 2, 3, 3, 10, 10, 11, 11, 11, 11, 11}));
    EXPECT_EQ(u32(ram::head_display_lists + 28 * 4 + 24), 0x8040000Bu);
    EXPECT_EQ(u32(ram::head_display_lists + 4), 0x80400001u);
    EXPECT_FATAL(run(fn::load_head_display_lists, 10), 1, "load_head_display_lists");
}

TEST_F(Levels, TheBodyBlockLoadsAndRelocatesItsLists) {
    support::RoutineStub file(fn::load_rom_file);
    support::RoutineStub relocate(fn::relocate_display_list);
    support::RoutineStub alloc(fn::alloc_bump_memory);
    alloc.returns(0x80370000);
    put_u32(ram::body_relocations, 0x10);
    put_u32(ram::body_relocations + 4, 0x2000);
    struct Case {
        uint32_t before;
        bool fixed;
        uint32_t after;
    };
    // The ordinary loader replaces an empty pointer or the fixed block but keeps any other block.
    // The fixed loader acts only when the pointer is 0.
    for (const Case& c : {Case{0, false, 0x80370000}, Case{ram::fixed_body_block, false, 0x80370000},
                          Case{0x80371111, false, 0x80371111}, Case{0, true, ram::fixed_body_block},
                          Case{ram::fixed_body_block, true, ram::fixed_body_block}}) {
        // The stub's count runs on through the cases, so each case is judged by the difference.
        const size_t loads = file.call_count();
        put_u32(ram::body_block.addr, c.before);
        run(c.fixed ? fn::load_model_file_457_fixed : fn::load_model_file_457);
        EXPECT_EQ(u32(ram::body_block.addr), c.after);
        const bool loaded = c.fixed ? c.before == 0 : (c.before == 0 || c.before == ram::fixed_body_block);
        ASSERT_EQ(file.call_count() - loads, loaded ? 1u : 0u) << c.before;
        if (loaded) {
            EXPECT_EQ(file.calls().back().arg(0), 457u);
            EXPECT_EQ(file.calls().back().arg(1), c.after);
            const auto& last = relocate.calls().back();
            EXPECT_EQ(last.arg(0), c.after + 0x2000);
            EXPECT_EQ(last.arg(1), c.after);
            EXPECT_EQ(last.arg(2), 2u);
        }
    }
    EXPECT_EQ(alloc.calls()[0].arg(0), 0x18380u);
    // Three of the five cases load, and together they make six relocations.
    EXPECT_EQ(relocate.call_count(), 6u);
    // The pointer still holds fixed_body_block from the last case when the offset 0x40 is
    // resolved.
    EXPECT_EQ(run(fn::model_file_457_address, 0x40), 0x80386040u);
}

} // namespace
