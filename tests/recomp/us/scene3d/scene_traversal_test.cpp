/*
 * Runs the engine's scene walk on object trees linked by hand in emulated memory. The root list
 * builder collects the parentless objects in use and sorts them by depth key; the tree walk then
 * gives each object it reaches a matrix from the current frame's half and files the visible ones
 * in draw lists by key. The routines that compute matrices, culling, poses and shadows are stubs,
 * so the tests see the walk's order and arguments rather than real transforms. Matrices and draw
 * nodes are handed out by advancing pointers, which a test must rewind before it starts a fresh
 * frame.
 */
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t in_use = 0x80000000;
// Set by the walk on an object that got a matrix, and taken back when its root is abandoned.
constexpr uint32_t reached = 0x00400000;
// An object in use without this bit still takes a matrix and has its children walked, but gets no
// world matrix call and no draw list entry.
constexpr uint32_t visible = 0x00004000;
constexpr uint32_t root_matrix = ram::root_matrix;
constexpr uint32_t half_0 = ram::frame_matrix_halves;
// Where the matrices start when the frame buffer index is 1, as the fixture sets it.
constexpr uint32_t half_1 = 0x800AF228;
constexpr uint32_t instance = ram::model_instances;

uint32_t object(uint32_t i) { return ram::object_pool + 152 * i; }
// Nodes share the flag and link offsets (0x28, 0x44 to 0x50) with objects but are only 96 bytes
// long, so the object fields at 0x7C and 0x84 have no place in them.
uint32_t node(uint32_t i) { return ram::node_pool + 96 * i; }

class OnlyTraversal : public us_test::GameTest {
protected:
    OnlyTraversal() {
        only_live({fn::reset_frame_matrices, fn::alloc_frame_matrix, fn::is_frame_matrix_space_low,
                   fn::clear_reached_flags, fn::run_tree_hooks, fn::append_to_draw_list,
                   fn::append_object_to_draw_list, fn::draw_object_tree, fn::draw_model_subtree,
                   fn::draw_model_sibling, fn::get_view_depth, fn::compute_object_depth, fn::distribute_by_digit,
                   fn::gather_sort_buckets, fn::build_draw_root_list, fn::update_scene_frame});
    }
};

class Traversal : public OnlyTraversal {
protected:
    // The stub members below are constructed before this body runs, so they are already in place
    // for the reset call.
    Traversal() {
        // Has to precede the reset, which picks the matrix half by this index.
        put_u32(ram::frame_buffer_index.addr, 1);
        run(fn::reset_frame_matrices);
        put_u32(ram::next_draw_node.addr, ram::draw_nodes);
        put_f32(ram::far_clip.addr, 20000.0f);
    }
    // Appends at the tail, so children are walked in the order they were linked. Offsets: 0x44
    // parent, 0x48 first child, 0x4C next sibling, 0x50 previous sibling. The child's own 0x4C
    // must be zero beforehand, and a first child keeps its 0x50 as it was.
    void link_child(uint32_t parent, uint32_t child) {
        put_u32(child + 0x44, parent);
        const uint32_t first = u32(parent + 0x48);
        if (first == 0) {
            put_u32(parent + 0x48, child);
            return;
        }
        uint32_t last = first;
        while (u32(last + 0x4C) != 0) {
            last = u32(last + 0x4C);
        }
        put_u32(last + 0x4C, child);
        put_u32(child + 0x50, last);
    }
    // The walk starts from the current parent matrix, so it is set for each root.
    void walk_root(uint32_t root) {
        put_u32(ram::current_parent_matrix.addr, root_matrix);
        run(fn::draw_object_tree, root);
    }
    // A draw node is 8 bytes, the object and then the next node; a zero link ends the list.
    std::vector<uint32_t> list_of(uint32_t key) const {
        std::vector<uint32_t> out;
        for (uint32_t n = u32(ram::draw_list_first + 4 * key); n != 0; n = u32(n + 4)) {
            out.push_back(u32(n));
        }
        return out;
    }
    // Zero means that the walk gave the object no matrix.
    uint32_t matrix_of(uint32_t o) const { return u32(o + 0x1C); }
    std::vector<uint32_t> roots() const {
        std::vector<uint32_t> out;
        for (uint32_t a = ram::draw_roots; u32(a) != 0; a += 4) {
            out.push_back(u32(a));
        }
        return out;
    }

    support::RoutineStub world{fn::object_world_matrix};
    // Model nodes get their world matrices through this routine, plain objects through the one
    // above.
    support::RoutineStub world_basis{fn::object_world_matrix_basis};
    support::RoutineStub culled{fn::is_object_culled};
    support::RoutineStub pose{fn::apply_instance_pose};
    support::RoutineStub shadow{fn::update_player_shadow};
};

// The keys are the depth -z cut to a whole number, so -19.7 gives 19. The units digit does not
// take part in the sort: 12, 15 and 19 all count as 1 ten, and 9999 may stand before 9998. Objects
// 7 and 8 carry the flags 0x80000 and 0x800, which put them in the unsorted part ahead of the
// rest.
TEST_F(Traversal, RootsComeUnsortedFirstThenByTensOfTheirDepthKey) {
    put_f32(ram::near_clip.addr, 0.5f);
    struct Root {
        uint32_t index, flags;
        float z;
        int16_t key;
    };
    const Root setup[] = {
        {0, 0x1000, -19.7f, 19}, {1, 0x1000, -15.0f, 15}, {2, 0x1000, -9000.0f, 9000}, {3, 0x1000, 0.0f, 9998},
        {4, 0x1000, -3.0f, 3},   {5, 0x1000, -150.0f, 150}, {6, 0x1000, -12.0f, 12},   {7, 0x80000 | 0x1000, -50.0f, 50},
        {8, 0x800 | 0x1000, -1.0f, 1}, {9, 0x1000, -20000.0f, 9999},
    };
    for (const Root& r : setup) {
        put_u32(object(r.index) + 0x28, in_use | r.flags);
        put_f32(object(r.index) + 8, r.z);
    }
    // Neither a child nor a later sibling is a root; records not in use are not either.
    put_u32(object(10) + 0x28, in_use);
    link_child(object(0), object(10));
    put_u32(object(11) + 0x28, in_use);
    // A previous sibling alone is enough to keep a record out of the roots, even with no parent
    // set.
    put_u32(object(11) + 0x50, object(5));
    put_u32(object(12) + 0x28, 0x1000);
    // Bit 0 asks for a new scan of the pool; the build clears it once done.
    put_u32(ram::scene_change_flags.addr, 0x1);
    // Equal tens keep the pre-sort order, the reverse of pool order: 6, 1, 0 and 9, 3.
    const std::vector<uint32_t> expected = {object(7), object(8), object(4), object(6), object(1),
                                            object(0), object(5), object(2), object(9), object(3)};
    run(fn::build_draw_root_list);
    EXPECT_EQ(roots(), expected);
    EXPECT_EQ(u32(ram::scene_change_flags.addr), 0u);
    EXPECT_EQ(u32(ram::unsorted_root_count.addr), 2u);
    EXPECT_EQ(u32(ram::sorted_root_count.addr), 8u);
    for (const Root& r : setup) {
        EXPECT_EQ(static_cast<int16_t>(u16(object(r.index) + 0x20)), r.key) << r.index;
    }
    EXPECT_EQ(u32(ram::draw_list_first), 0u) << "the buckets are emptied";
    // Without the rescan the kept lists are sorted again with fresh depth keys.
    put_f32(object(4) + 8, -9500.0f);
    run(fn::build_draw_root_list);
    // Object 4 now has the key 9500 and moves between object 2 at 9000 and object 9 at 9999. The
    // ties 6, 1, 0 and 9, 3 keep their order.
    const std::vector<uint32_t> again = {object(7), object(8), object(6), object(1), object(0),
                                         object(5), object(2), object(4), object(9), object(3)};
    EXPECT_EQ(roots(), again);
    // A key whose digit falls outside 0-9 stops the game.
    put_u32(ram::scene_change_flags.addr, 0x1);
    put_f32(object(4) + 8, 17.0f);
    // With the near clip at -100 a depth of -17 still counts as in front, where it would otherwise
    // give the key 9998. The key stays -17 and its tens digit is -1.
    put_f32(ram::near_clip.addr, -100.0f);
    EXPECT_FATAL(run(fn::build_draw_root_list), 1, "distribute_by_digit (0x80025B88): the depth key -17 of 0x80148");
}

// Camera 0 sees the depth -z and camera 1 sees z + 1000. With flag 0x2 both count: z = -700 gives
// 700 and 300, so the key is 300, while z = 200 gives -200 and 1200, and the one in front wins.
// Without the flag only camera 0 counts, and z = 200 behind it gives 9998.
TEST_F(Traversal, TwoCamerasGiveTheNearerDepthCappedPastTheFarClip) {
    put_f32(ram::near_clip.addr, 1.0f);
    put_f32(ram::far_clip.addr, 500.0f);
    // Camera 0 at the origin looking along -z (back +z), camera 1 at z = -1000 looking along +z.
    put_f32(ram::cameras.back[2], 1.0f);
    put_f32(ram::cameras.eye[2] + 4, -1000.0f);
    put_f32(ram::cameras.back[2] + 4, -1.0f);
    struct Case {
        uint32_t flags;
        float z;
        int16_t key;
    };
    for (const Case& c : {Case{0x2, -300.0f, 300}, Case{0x2, -700.0f, 300}, Case{0x2, -500.0f, 500},
                          Case{0x2, 200.0f, 1200}, Case{0x2, -1200.0f, 1200}, Case{0x0, -700.0f, 700},
                          Case{0x0, 200.0f, 9998}}) {
        put_u32(ram::scene_change_flags.addr, c.flags);
        put_f32(object(1) + 8, c.z);
        put_u32(object(1) + 0x28, in_use);
        run(fn::compute_object_depth, object(1));
        EXPECT_EQ(static_cast<int16_t>(u16(object(1) + 0x20)), c.key) << c.flags << " " << c.z;
    }
}

// The walk as the tree's shape decides it: objects in use get a matrix in walk order, visible
// ones a world matrix under their level's parent and a node in their key's list.
struct Reference {
    // The position in this vector is the object's matrix slot, counted over all roots of the
    // round.
    std::vector<uint32_t> matrices;
    std::map<uint32_t, std::vector<uint32_t>> lists;
    // The object and the matrix address expected as the call's first two arguments.
    std::vector<std::pair<uint32_t, uint32_t>> world_calls;
};

TEST_F(Traversal, RandomTreesWalkAsTheReference) {
    // The fixed seed makes every run build the same trees.
    std::mt19937 rng(139);
    for (int round = 0; round < 20; round++) {
        // Clears the links and flags of the last round; link_child would otherwise append to old
        // children. At most 49 of these 60 records are used.
        fill_rdram(object(0), 0, 152 * 60);
        put_u32(ram::next_draw_node.addr, ram::draw_nodes);
        // 1024 bytes are 256 list heads, one for each value of the flags' low byte.
        fill_rdram(ram::draw_list_first, 0, 1024);
        run(fn::reset_frame_matrices);
        const uint32_t count = 10 + rng() % 40;
        std::vector<uint32_t> parent(count, 0);
        for (uint32_t i = 0; i < count; i++) {
            // About nine in ten objects are in use and two in three visible, with draw keys from 0
            // to 5.
            const uint32_t flags = (rng() % 10 ? in_use : 0) | (rng() % 3 ? visible : 0) | (rng() % 6);
            put_u32(object(i) + 0x28, flags);
            if (i > 2 && rng() % 4) {
                // A parent has a lower index than its child, so no cycle can arise. Objects 0 to 2
                // stay roots.
                parent[i] = object(rng() % i);
                link_child(parent[i], object(i));
            }
        }
        Reference ref;
        uint32_t next_matrix = half_1;
        std::function<void(uint32_t, uint32_t)> visit = [&](uint32_t o, uint32_t level) {
            const uint32_t flags = u32(o + 0x28);
            // Returning here skips the later siblings as well as the children: an object not in
            // use cuts off the rest of its sibling chain.
            if ((flags & in_use) == 0) {
                return;
            }
            ref.matrices.push_back(o);
            if (flags & visible) {
                // The matrix levels lie 64 bytes apart: a root gets root_matrix + 64, its child +
                // 128, a grandchild + 192.
                ref.world_calls.push_back({o, root_matrix + 64 * (level + 1)});
                ref.lists[flags & 0xFF].push_back(o);
            }
            if (u32(o + 0x48)) {
                visit(u32(o + 0x48), level + 1);
            }
            if (u32(o + 0x4C)) {
                visit(u32(o + 0x4C), level);
            }
        };
        // The stub's record grows over all rounds, so this round's calls start at this index.
        const size_t calls_before = world.call_count();
        for (uint32_t i = 0; i < count; i++) {
            if (parent[i] == 0) {
                visit(object(i), 0);
                walk_root(object(i));
            }
        }
        for (uint32_t i = 0; i < count; i++) {
            const auto it = std::find(ref.matrices.begin(), ref.matrices.end(), object(i));
            const bool walked = it != ref.matrices.end();
            ASSERT_EQ((u32(object(i) + 0x28) & reached) != 0, walked) << "round " << round << " object " << i;
            if (walked) {
                ASSERT_EQ(matrix_of(object(i)), next_matrix + 64 * static_cast<uint32_t>(it - ref.matrices.begin()));
            }
        }
        // A key that nothing was filed under yields an empty vector from the map, so empty lists
        // are compared too.
        for (uint32_t key = 0; key < 6; key++) {
            ASSERT_EQ(list_of(key), ref.lists[key]) << "round " << round << " key " << key;
        }
        // Checked before the loop so that its indexing into the recorded calls stays in range.
        ASSERT_EQ(world.call_count() - calls_before, ref.world_calls.size());
        for (size_t k = 0; k < ref.world_calls.size(); k++) {
            const support::RecordedCall& c = world.calls()[calls_before + k];
            ASSERT_EQ(c.arg(0), ref.world_calls[k].first);
            ASSERT_EQ(c.arg(1), ref.world_calls[k].second);
        }
        // The walk hands the parent matrix back as it found it, whatever depth it reached.
        EXPECT_EQ(u32(ram::current_parent_matrix.addr), root_matrix);
    }
}

TEST_F(Traversal, HookOnlyAndCulledRoots) {
    support::RoutineStub hook(recomp::fn_addr{0x80700000});
    // A hook-only root is filed without a matrix; its children are not walked.
    put_u32(object(1) + 0x28, in_use | 0x800 | 0x80 | 0x85);
    // The word at 0x7C holds the hook's address, here the one the stub above answers to.
    put_u32(object(1) + 0x7C, 0x80700000);
    put_u32(object(2) + 0x28, in_use | visible);
    link_child(object(1), object(2));
    walk_root(object(1));
    EXPECT_EQ(hook.call_count(), 1u);
    EXPECT_EQ(list_of(0x85), std::vector<uint32_t>{object(1)});
    EXPECT_EQ(matrix_of(object(1)), 0u);
    EXPECT_EQ(u32(object(2) + 0x28) & reached, 0u);
    EXPECT_EQ(u32(ram::pass_128_word.addr), 1u);
    // A drawn object with key bit 0x80 stores 3.
    put_u32(object(3) + 0x28, in_use | visible | 0x80);
    walk_root(object(3));
    EXPECT_EQ(u32(ram::pass_128_word.addr), 3u);
    // A culled root leaves nothing; a model root playing animation 466 or 467 is never culled.
    culled.returns(1);
    const uint32_t next = u32(ram::next_frame_matrix.addr);
    put_u32(object(4) + 0x28, in_use | visible | 0x20000000);
    walk_root(object(4));
    EXPECT_EQ(u32(object(4) + 0x28) & reached, 0u);
    EXPECT_EQ(u32(ram::next_frame_matrix.addr), next);
    // 468 is the control: the same model root is culled with it.
    for (const uint32_t anim : {466u, 467u, 468u}) {
        // Writing the flags afresh also drops the reached bit of the previous pass; without that,
        // 468 would seem to have been walked.
        put_u32(object(5) + 0x28, in_use | visible | 0x20000000);
        put_u16(object(5) + 0x22, 1);
        put_u32(object(5) + 0x84, instance);
        put_u32(instance + 0x80, anim);
        put_u32(instance + 0x74, 0x8);
        walk_root(object(5));
        EXPECT_EQ((u32(object(5) + 0x28) & reached) != 0, anim != 468) << anim;
    }
    EXPECT_EQ(pose.call_count(), 0u) << "flag 0x8 poses elsewhere";
}

TEST_F(Traversal, AModelRootNeedsTwentyFiveMatrices) {
    // Leaves room for 24 matrices, one short of what a model root asks for. The plain object
    // afterwards needs a single one and gets the first of the 24, which shows that the refused
    // root took none.
    put_u32(ram::next_frame_matrix.addr, u32(ram::frame_matrix_end.addr) - 24 * 64);
    put_u32(object(1) + 0x28, in_use | visible);
    put_u16(object(1) + 0x22, 1);
    put_u32(object(1) + 0x84, instance);
    walk_root(object(1));
    EXPECT_EQ(u32(object(1) + 0x28) & reached, 0u);
    EXPECT_EQ(matrix_of(object(1)), 0u);
    put_u32(object(2) + 0x28, in_use | visible);
    walk_root(object(2));
    EXPECT_EQ(matrix_of(object(2)), u32(ram::frame_matrix_end.addr) - 24 * 64);
}

TEST_F(Traversal, AModelsNodesContinueItsRootsNodeAndItsShadowFollows) {
    // Root, nodes 1-3 (node 2 under node 1), then the shadow beside the root.
    const uint32_t root = object(1);
    put_u32(root + 0x28, in_use | visible | 0x21);
    put_u16(root + 0x22, 1);
    put_u32(root + 0x84, instance);
    put_f32(root + 0x0C, 0.01f);
    for (uint32_t i = 1; i <= 3; i++) {
        put_u32(node(i) + 0x28, in_use | 0x00100000 | visible | (i == 2 ? 0x400 : 0) | 0x33);
    }
    // Not visible, so it gets no draw entry, but its 0x400 bit still makes it write a shadow
    // joint.
    put_u32(node(3) + 0x28, in_use | 0x00100000 | 0x400);
    link_child(root, node(1));
    link_child(node(1), node(2));
    link_child(root, node(3));
    const uint32_t shadow_object = object(2);
    put_u32(shadow_object + 0x28, in_use | visible);
    // Linked by hand because link_child only joins siblings under a common parent, and the root
    // has none.
    put_u32(root + 0x4C, shadow_object);
    put_u32(shadow_object + 0x50, root);
    // An object filed in the same list before the model.
    put_u32(object(3) + 0x28, in_use | visible | 0x21);
    walk_root(object(3));
    // The real matrix builder is stubbed out, so the stub itself writes the translation that the
    // joints are copied from.
    world_basis.does([](uint8_t* mem, recomp_context* c) {
        // The world matrix's translation, as the matrix builder leaves it.
        const uint32_t o = static_cast<uint32_t>(c->r4);
        const uint32_t m = recomp::load_u32(mem, o + 0x1C);
        recomp::store_f32(mem, m + 0x30, 1.0f);
        recomp::store_f32(mem, m + 0x34, 2.0f);
        recomp::store_f32(mem, m + 0x38, 3.0f);
    });
    walk_root(root);
    EXPECT_EQ(pose.call_count(), 1u);
    EXPECT_EQ(f32(ram::inherited_scale_x.addr), 0.01f);
    // The shadow's own key is 0, yet it is filed under the root's 0x21, behind the model's nodes.
    EXPECT_EQ(list_of(0x21), (std::vector<uint32_t>{object(3), root, node(1), node(2), shadow_object}));
    // The list's tail is the node handed out last, 8 bytes before the next free one.
    EXPECT_EQ(u32(ram::draw_list_last + 4 * 0x21), u32(ram::next_draw_node.addr) - 8);
    EXPECT_TRUE(list_of(0x33).empty()) << "nodes are chained, not filed by key";
    ASSERT_EQ(shadow.call_count(), 1u);
    EXPECT_EQ(shadow.calls()[0].arg(0), shadow_object);
    // Node 2's translation, then node 3 (no own matrix drawn) repeating it.
    EXPECT_EQ(u32(ram::joint_write_pointer.addr), ram::shadow_joints + 24);
    // A joint is three floats, 12 bytes, so these are the x and z of the second joint. Node 1
    // lacks the 0x400 bit and writes none.
    EXPECT_EQ(f32(ram::shadow_joints + 12), 1.0f);
    EXPECT_EQ(f32(ram::shadow_joints + 20), 3.0f);
    EXPECT_EQ(world_basis.calls()[0].arg(1), root_matrix + 128) << "node 1 one level below the root";
    EXPECT_EQ(world_basis.calls()[1].arg(1), root_matrix + 192) << "node 2 one level below node 1";
}

TEST_F(Traversal, ARunOutAbandonsTheRootAndTheRestOfTheFrame) {
    std::vector<std::unique_ptr<support::RoutineStub>> cameras;
    for (const us::routine_id& r : {fn::update_projection, fn::make_view_matrix, fn::build_billboard_matrices,
                                    fn::update_reflection_lookat, fn::setup_view_frustum, fn::cosf, fn::sinf}) {
        cameras.push_back(std::make_unique<support::RoutineStub>(r));
    }
    // This frame's half holds two matrices.
    support::RoutineStub half(fn::reset_frame_matrices, [](uint8_t* mem, recomp_context*) {
        recomp::store_u32(mem, ram::next_frame_matrix.addr, half_1);
        // Two matrices of 64 bytes: object 1 and its first child, object 3, use them up, and
        // object 4 finds none left.
        recomp::store_u32(mem, ram::frame_matrix_end.addr, half_1 + 128);
    });
    // The frame update switches the index, so starting at 0 makes this frame use half 1.
    put_u32(ram::frame_buffer_index.addr, 0);
    // Root 1 with two children, root 2 behind it.
    for (uint32_t i = 1; i <= 4; i++) {
        // The reached bit is set in advance, so finding it clear afterwards proves that it was
        // removed, on root 2 as well, which gets no matrix.
        put_u32(object(i) + 0x28, in_use | visible | 0x1000 | reached);
    }
    link_child(object(1), object(3));
    link_child(object(1), object(4));
    put_f32(object(1) + 8, -10.0f);
    put_f32(object(2) + 8, -20.0f);
    put_u32(ram::scene_change_flags.addr, 1);
    run(fn::update_scene_frame);
    EXPECT_EQ(u32(ram::frame_buffer_index.addr), 1u);
    EXPECT_EQ(roots(), (std::vector<uint32_t>{object(1), object(2)}));
    EXPECT_EQ(u32(ram::frame_abandoned.addr), 1u);
    EXPECT_EQ(u32(ram::root_abandoned.addr), 1u);
    for (uint32_t i = 1; i <= 4; i++) {
        EXPECT_EQ(u32(object(i) + 0x28) & reached, 0u) << "object " << i;
    }
    EXPECT_EQ(matrix_of(object(2)), 0u);
    EXPECT_EQ(u32(ram::pass_128_word.addr), 0u);
}

TEST_F(Traversal, CyclesEndTheWalk) {
    // A sibling cycle runs the matrix half out and the frame is abandoned.
    put_u32(object(1) + 0x28, in_use);
    put_u32(object(1) + 0x4C, object(1));
    put_u32(object(1) + 0x44, object(2));
    run(fn::draw_object_tree, object(1));
    EXPECT_EQ(u32(ram::frame_abandoned.addr), 1u);
    // This recursion is ended by its own nesting limit, not by the matrices running out.
    EXPECT_FATAL(run(fn::clear_reached_flags, object(1)), 1, "clear_reached_flags (0x80025110): flag clears nest deeper");
    // A model's walk takes matrices untested: its end is checked before the half is passed.
    run(fn::reset_frame_matrices);
    put_u32(node(1) + 0x28, in_use | 0x00100000);
    put_u32(node(1) + 0x4C, node(1));
    EXPECT_FATAL(run(fn::draw_model_subtree, node(1)), 1,
                 "draw_model_subtree (0x80025710): the model of 0x80152A9C needs more than the 25 matrices its root reserved");
    // 0x5100 bytes are 324 matrices. The walk was started on a node directly, with no root
    // reserving 25 for it, so only the end of the half stops it.
    EXPECT_EQ(u32(ram::next_frame_matrix.addr), half_1 + 0x5100);
    // A model of 26 objects needs one matrix more than its root reserved.
    run(fn::reset_frame_matrices);
    // Still 1 from the sibling cycle above.
    put_u32(ram::frame_abandoned.addr, 0);
    const uint32_t root = object(6);
    put_u32(root + 0x28, in_use | visible);
    put_u16(root + 0x22, 1);
    put_u32(root + 0x84, instance);
    put_u32(instance + 0x74, 0x8);
    uint32_t parent = root;
    // Each node becomes the child of the one before, a chain of 25 below the root, which makes 26
    // objects.
    for (uint32_t i = 10; i < 35; i++) {
        put_u32(node(i) + 0x28, in_use | 0x00100000 | visible);
        link_child(parent, node(i));
        parent = node(i);
    }
    // The address is that of node 34, the last in the chain: 33 nodes of 96 bytes, 0xC60, past
    // node 1 at 0x80152A9C.
    EXPECT_FATAL(walk_root(root), 1, "draw_model_subtree (0x80025710): the model of 0x801536FC needs more than the 25 matrices");
    // The root and the first 24 nodes took their matrices; the 26th object was stopped before it
    // took one.
    EXPECT_EQ(u32(ram::next_frame_matrix.addr), half_1 + 25 * 64);
}

} // namespace
