/*
 * Builds, releases and rebuilds the skeletons of model instance records in emulated memory and
 * checks the words the routines leave there. Setup fills the free stacks and node tables, while
 * its stubs stand in for memory, script, animation, detail and appearance work and record their
 * arguments. A build links a root and 18 nodes into the record, hangs a shadow beside the root and
 * takes an animation state. A release gives the skeleton back but keeps shadow and state for the
 * next build. The last test stubs the set-up routine itself and looks only at what its callers
 * pass.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t pool = ram::model_instances;
constexpr uint32_t offsets = 0x80310000; // node j's offset at + 12j
constexpr uint32_t anim_state = ram::anim_states;
constexpr uint32_t heap = 0x80320000;

uint32_t record(uint32_t i) { return pool + 256 * i; }
// The 19 nodes form a binary tree: nodes 1 and 2 hang from root 0, and node 18 hangs from (18 - 1)
// / 2 = 8. The root alone gets -1, which the parent column holds as 0xFFFFFFFF.
int32_t parent_of(uint32_t j) { return j == 0 ? -1 : static_cast<int32_t>((j - 1) / 2); }

class OnlySetup : public us_test::GameTest {
protected:
    OnlySetup() {
        only_live({fn::setup_model_instance, fn::attach_instance_companion, fn::release_model_instance,
                   fn::setup_default_model_instance, fn::setup_default_model_instance_variant,
                   fn::setup_all_default_instances, fn::create_player_shadow, fn::init_model_instance,
                   fn::create_scene_object, fn::create_scene_object_b, fn::free_scene_object,
                   fn::attach_child_object, fn::append_sibling_object, fn::detach_scene_object,
                   fn::attach_object_block, fn::take_object_block, fn::return_object_block, fn::pop_free_object,
                   fn::pop_free_node, fn::rebuild_object_free_stack, fn::rebuild_node_free_stack,
                   fn::init_object_block_pool});
    }
};

class Setup : public OnlySetup {
protected:
    // The stub members are constructed before this body runs, so they are in place for the first
    // run call. The stacks must be filled before a build, which pops its objects and nodes from
    // them.
    Setup() {
        run(fn::rebuild_object_free_stack);
        run(fn::rebuild_node_free_stack);
        run(fn::init_object_block_pool);
        put_u32(ram::sine_table_pointer.addr, ram::sine_table);
        // Nodes are placed in a shuffled order; node j's parent is (j - 1) / 2.
        const uint32_t order[19] = {7, 0, 3, 18, 1, 2, 9, 4, 5, 17, 6, 8, 10, 11, 12, 13, 14, 15, 16};
        for (uint32_t i = 0; i < 19; i++) {
            // The first entry is node 7, ahead of both its parent 3 and the root, so a parent's
            // number can come later in this table than its child's.
            put_u32(ram::node_order + 4 * i, order[i]);
            const uint32_t j = i;
            put_u32(ram::node_offsets + 4 * j, offsets + 12 * j);
            // Node 3, for example, has its offset (3.5, 6, -3) at 0x80310024. The added half makes
            // even node 0's offset non-zero, so a root that took its own offset would fail the
            // origin check.
            put_f32(offsets + 12 * j, static_cast<float>(j) + 0.5f);
            put_f32(offsets + 12 * j + 4, 2.0f * static_cast<float>(j));
            put_f32(offsets + 12 * j + 8, -static_cast<float>(j));
            put_u32(ram::lod_links + 12 * j, static_cast<uint32_t>(parent_of(j)));
            put_u32(ram::lod_links + 12 * j + 4, 0xEEEEEEEE); // the link columns are not read here
        }
    }
    // These are stack tops, not counts: one object taken lowers the object top by 4. The tests
    // therefore compare a top before and after.
    uint32_t objects_free() const { return u32(ram::object_free_top.addr); }
    uint32_t nodes_free() const { return u32(ram::node_free_top.addr); }

    uint32_t next = heap;
    // Hands out the current address in r2, then moves on by the size in r4, so no two non-empty
    // blocks overlap. The cast to int32_t sign-extends the address, as a 64-bit MIPS register
    // holds a 32-bit value.
    support::RoutineStub alloc{fn::alloc_bump_memory, [this](uint8_t*, recomp_context* c) {
                                   c->r2 = static_cast<int32_t>(next);
                                   next += static_cast<uint32_t>(c->r4);
                               }};
    support::RoutineStub level{fn::set_instance_detail_level};
    support::RoutineStub script{fn::start_instance_script};
    support::RoutineStub states{fn::alloc_anim_state, [](uint8_t*, recomp_context* c) { c->r2 = static_cast<int32_t>(anim_state); }};
    support::RoutineStub select{fn::select_animation};
    support::RoutineStub evaluate{fn::evaluate_animation};
    support::RoutineStub appearance{fn::apply_instance_appearance};
};

TEST_F(Setup, TheSkeletonFollowsTheParentColumnWithItsShadowBeside) {
    const uint32_t m = record(4);
    // The bit above the low half of the second argument shows later that the whole word reaches
    // the appearance routine, not just 125.
    run(fn::setup_model_instance, m, 0x10000 | 125, 7, 0x2);
    // The script starter is a stub here, so its own flag bits are absent and the word is exactly
    // 0x4.
    EXPECT_EQ(u32(m + 0x74), 0x4u);
    const uint32_t root = u32(m);
    ASSERT_NE(root, 0u);
    EXPECT_EQ(u32(root + 0x84), m);
    EXPECT_EQ(f32(root + 0x0C), 0.01f);
    EXPECT_EQ(f32(root + 0x14), 0.01f);
    EXPECT_EQ(u16(root + 0x22) & 1, 1);
    const int16_t box[6] = {-2, 2, 0, 12, -2, 2};
    for (uint32_t i = 0; i < 6; i++) {
        EXPECT_EQ(static_cast<int16_t>(u16(root + 0x6C + 2 * i)), box[i]);
    }
    for (uint32_t axis = 0; axis < 3; axis++) {
        EXPECT_EQ(f32(root + 4 * axis), 0.0f) << "the root stays at the origin";
    }
    for (uint32_t j = 1; j < 19; j++) {
        const uint32_t node = u32(m + 4 * j);
        ASSERT_NE(node, 0u);
        EXPECT_EQ(u32(node + 0x28) & 0x00100000, 0x00100000u) << "a reduced node";
        EXPECT_EQ(u16(node + 0x22) & 2, 2);
        // The word at +0x44 is the parent's address, looked up through the record's own links:
        // node 18 must point at the object stored at m + 32.
        EXPECT_EQ(u32(node + 0x44), u32(m + 4 * static_cast<uint32_t>(parent_of(j)))) << "node " << j;
        EXPECT_EQ(f32(node), static_cast<float>(j) + 0.5f);
        EXPECT_EQ(f32(node + 4), 2.0f * static_cast<float>(j));
        EXPECT_EQ(f32(node + 8), -static_cast<float>(j));
    }
    EXPECT_EQ(level.call_count(), 19u);
    EXPECT_EQ(level.calls()[18].arg(1), 0u);
    ASSERT_EQ(script.call_count(), 1u);
    EXPECT_EQ(script.calls()[0].arg(1), ram::setup_script);
    EXPECT_EQ(u32(m + 0xC8), anim_state);
    EXPECT_EQ(select.calls()[0].arg(0), anim_state);
    EXPECT_EQ(select.calls()[0].arg(1), 0u);
    EXPECT_EQ(evaluate.calls()[0].arg(1), 0u) << "frame 0.0";
    ASSERT_EQ(appearance.call_count(), 1u);
    EXPECT_EQ(appearance.calls()[0].arg(1), 0x10000u | 125);
    EXPECT_EQ(appearance.calls()[0].arg(2), 7u);
    EXPECT_EQ(appearance.calls()[0].arg(3), 0x2u);
    const uint32_t shadow = u32(m + 0x4C);
    ASSERT_NE(shadow, 0u);
    EXPECT_EQ(u32(root + 0x4C), shadow) << "drawn as the root's next sibling";
    EXPECT_EQ(u32(shadow + 0x50), root);
    EXPECT_EQ(u32(u32(shadow + 0x80) + 0x14), root);
    EXPECT_EQ(u32(shadow + 0x7C), fn::update_player_shadow.addr.vram);

    // A second set-up changes nothing.
    const std::vector<uint8_t> before = bytes(m, 256);
    const uint32_t objects = objects_free();
    // The arguments differ from the first build, so any rewriting would show in the 256 bytes, the
    // object top or the appearance count.
    run(fn::setup_model_instance, m, 12, 1, 0);
    EXPECT_EQ(bytes(m, 256), before);
    EXPECT_EQ(objects_free(), objects);
    EXPECT_EQ(appearance.call_count(), 1u);
}

TEST_F(Setup, ReleaseFreesTheSkeletonAndTheNextBuildReusesShadowAndState) {
    const uint32_t m = record(0);
    const uint32_t objects = objects_free();
    const uint32_t nodes = nodes_free();
    run(fn::setup_model_instance, m, 12, 1, 0);
    const uint32_t shadow = u32(m + 0x4C);
    run(fn::release_model_instance, m);
    EXPECT_EQ(u32(m), 0u);
    EXPECT_EQ(u32(m + 0x74), 0u);
    EXPECT_EQ(u32(m + 0x4C), shadow);
    EXPECT_EQ(u32(m + 0xC8), anim_state);
    EXPECT_EQ(u32(shadow + 0x50), 0u) << "the shadow is detached";
    EXPECT_EQ(nodes_free(), nodes) << "every node is back";
    // Root and shadow took two objects, and the release returned the root, which leaves the top
    // one 4-byte entry lower.
    EXPECT_EQ(objects_free(), objects - 4) << "only the shadow stays taken";
    run(fn::setup_model_instance, m, 12, 1, 0);
    EXPECT_EQ(u32(m + 0x4C), shadow);
    // One call over both builds means that the second one took the state still stored at +0xC8.
    EXPECT_EQ(states.call_count(), 1u);
    // The kept shadow has to be tied to the new root through its block, or it would go on naming
    // the freed one.
    EXPECT_EQ(u32(u32(shadow + 0x80) + 0x14), u32(m));
    EXPECT_EQ(u32(u32(m) + 0x4C), shadow);
}

TEST_F(Setup, ReleasingANeverBuiltRecordStillDetachesAndReinitialises) {
    const uint32_t m = record(2);
    const uint32_t holder = ram::object_pool + 152 * 279;
    const uint32_t bands[2] = {ram::object_pool + 152 * 280, ram::object_pool + 152 * 281};
    const uint32_t companion = ram::object_pool + 152 * 282;
    // The holder's first child is at +0x48 and its next sibling at +0x4C, so the bands fill the
    // one and the companion the other. Both words must be zero once the release has detached them.
    for (uint32_t b : bands) {
        put_u32(b + 0x28, 0x80000000);
        run(fn::attach_child_object, holder, b);
    }
    put_u32(ram::band_prop_0.addr, bands[0]);
    put_u32(ram::band_prop_1.addr, bands[1]);
    put_u32(companion + 0x28, 0x80000000);
    run(fn::append_sibling_object, holder, companion);
    put_u32(m + 0x4C, companion);
    // Fills the words from +0xD0 with a pattern, so the zero found there afterwards must have been
    // written by the release.
    fill_rdram(m + 0xD0, 0x5A, 0x10);
    run(fn::release_model_instance, m);
    EXPECT_EQ(u32(bands[0] + 0x44), 0u);
    EXPECT_EQ(u32(bands[1] + 0x44), 0u);
    EXPECT_EQ(u32(holder + 0x48), 0u);
    EXPECT_EQ(u32(holder + 0x4C), 0u);
    EXPECT_EQ(u32(m + 0x4C), companion);
    EXPECT_EQ(u32(m + 0xD0), 0u) << "re-initialised";
    EXPECT_EQ(u32(m + 0xBC), 0xFFFFFFFFu);
}

TEST_F(Setup, AnExhaustedPoolLeavesTheRecordUnbuilt) {
    // Only five nodes are free: the root and five nodes are made, then freed again.
    for (uint32_t i = 5; i < 900; i++) {
        // A non-zero word at +0x28 keeps a node off the rebuilt free stack. The stack made by the
        // fixture counted these nodes as free, so it has to be rebuilt after the marking and
        // before the tops are read.
        put_u32(ram::node_pool + 96 * i + 0x28, 0x80100000);
    }
    run(fn::rebuild_node_free_stack);
    const uint32_t objects = objects_free();
    const uint32_t nodes = nodes_free();
    const uint32_t m = record(1);
    run(fn::setup_model_instance, m, 12, 1, 0);
    EXPECT_EQ(u32(m + 0x74) & 0x4, 0u);
    // The build gets five of its 18 nodes and fails on the sixth. No link may survive, since the
    // nodes behind them are back on the stack.
    for (uint32_t j = 0; j < 19; j++) {
        EXPECT_EQ(u32(m + 4 * j), 0u) << "link " << j;
    }
    EXPECT_EQ(objects_free(), objects);
    EXPECT_EQ(nodes_free(), nodes);
    EXPECT_EQ(appearance.call_count(), 0u);
    EXPECT_EQ(script.call_count(), 0u);
    for (uint32_t i = 0; i < 5; i++) {
        EXPECT_EQ(u32(ram::node_pool + 96 * i + 0x28), 0u) << "node " << i << " is free again";
    }
    // Without the sine table nothing is built either.
    run(fn::rebuild_node_free_stack);
    put_u32(ram::sine_table_pointer.addr, 0);
    run(fn::setup_model_instance, m, 12, 1, 0);
    EXPECT_EQ(u32(m + 0x74), 0u);
    EXPECT_EQ(objects_free(), objects);
}

TEST_F(Setup, DefaultSetUpsUseTeam117AndThePoolIndex) {
    // This stub takes the place of the real set-up routine for this test, so no skeleton is built
    // and the records are only addresses.
    support::RoutineStub setup(fn::setup_model_instance);
    run(fn::setup_default_model_instance, record(23));
    run(fn::setup_default_model_instance_variant, record(5));
    run(fn::setup_all_default_instances);
    // Two single calls plus one for each of the 35 records make 37, and the bulk calls therefore
    // start at index 2.
    ASSERT_EQ(setup.call_count(), 37u);
    const auto expect_call = [&](size_t n, uint32_t i, uint32_t options) {
        const support::RecordedCall& c = setup.calls()[n];
        EXPECT_EQ(c.arg(0), record(i));
        EXPECT_EQ(c.arg(1), 117u);
        // The third argument wraps at 22: record 23 gives 1, record 5 gives 5 and the last record,
        // 34, gives 12.
        EXPECT_EQ(c.arg(2), i % 22);
        EXPECT_EQ(c.arg(3), options);
    };
    expect_call(0, 23, 0);
    expect_call(1, 5, 2);
    for (uint32_t i = 0; i < 35; i++) {
        expect_call(2 + i, i, 0);
    }
}

} // namespace
