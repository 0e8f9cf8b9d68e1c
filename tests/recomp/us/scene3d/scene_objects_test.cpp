/*
 * Checks the object and node pools: creation, freeing, tree links, borrowed blocks and the free
 * stacks behind them. ReferencePools repeats the rules in plain C++, and a random sequence applies
 * each operation to both it and emulated memory, comparing all records after every step. The
 * smaller tests pin down single rules with fixed values, such as creation defaults, the order of
 * frees and the stops on broken links. Drifting objects and the bit formatter are covered at the
 * end. A change to a pool rule has to be made in the model as well, or the random test fails.
 */
#include <bit>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Bit 31 of the flag word alone decides whether a record is free. The free stacks are just a
// quicker way to find such records and may hold outdated entries.
constexpr uint32_t in_use = 0x80000000;
// Tells the routines which pool a record belongs to, so that a free pushes it on the right stack.
constexpr uint32_t node_bit = 0x00100000;

// The pools as the routines must leave them, kept apart from emulated memory: the links of
// every record, both free stacks and the block stack, changed by the same rules.
class ReferencePools {
public:
    // Links are emulated addresses, with 0 for none. A first child has previous 0 and is reached
    // through its parent's first.
    struct Record {
        uint32_t flags = 0, kind = 0, parent = 0, first = 0, next = 0, previous = 0, block = 0;
    };
    // The last entry is the top. base is the stack's address in emulated memory, so the stored top
    // pointer should equal base + 4 * entries.size().
    struct Stack {
        uint32_t base, capacity;
        std::vector<uint32_t> entries;
    };

    ReferencePools() {
        for (uint32_t i = 0; i < 285; i++) {
            records[ram::object_pool + 152 * i] = {};
        }
        for (uint32_t i = 0; i < 900; i++) {
            records[ram::node_pool + 96 * i] = {};
        }
        for (uint32_t i = 0; i < 140; i++) {
            // Blocks are pushed in address order and taken from the back, so block 139 is lent
            // first.
            blocks.push_back(ram::object_blocks + 64 * i);
        }
        rebuild(objects, ram::object_pool, 285, 152);
        rebuild(nodes, ram::node_pool, 900, 96);
    }

    // Pops a free record and, if the stack runs dry, rebuilds it once from the flag words and
    // tries again. A result of 0 means that every record in the pool is in use.
    uint32_t create(bool node) {
        Stack& s = node ? nodes : objects;
        uint32_t v = pop(s);
        if (v == 0) {
            if (node) {
                rebuild(nodes, ram::node_pool, 900, 96);
            } else {
                rebuild(objects, ram::object_pool, 285, 152);
            }
            v = pop(s);
        }
        if (v == 0) {
            return 0;
        }
        Record& r = records[v];
        // Old flag bits survive because the defaults are ORed in: a leftover 0x100 gives
        // 0xC0004112. The other fields start at zero.
        r = Record{r.flags | (node ? 0xC0104012 : 0xC0004012), 0, 0, 0, 0, 0, 0};
        // Creating an object marks the scene as changed, creating a node does not.
        if (!node) {
            change_flags |= 1;
        }
        return v;
    }

    // Frees the children first, then unlinks the record, returns its block and pushes it. For a
    // record that is already free, just the flags and kind are cleared, so a second free cannot
    // push it or its block again.
    void free(uint32_t o) {
        // The reference stays valid through the recursion because a std::map does not move its
        // elements.
        Record& r = records[o];
        if (r.flags & in_use) {
            const bool node = (r.flags & node_bit) != 0;
            if (!node) {
                change_flags |= 1;
            }
            // Each call unlinks the child it frees and moves first on to the next one, which is
            // what ends the loop.
            while (records[o].first != 0) {
                free(records[o].first);
            }
            if (r.previous != 0) {
                records[r.previous].next = r.next;
                if (r.next != 0) {
                    records[r.next].previous = r.previous;
                }
            } else {
                if (r.next != 0) {
                    records[r.next].previous = 0;
                }
                if (r.parent != 0) {
                    records[r.parent].first = r.next;
                }
            }
            // The block field keeps its value after the return. The cleared in_use bit prevents a
            // second return, and create resets the field.
            if (!node && r.block != 0) {
                blocks.push_back(r.block);
            }
            Stack& s = node ? nodes : objects;
            // The stack can already be full when a record was taken by its flag word alone,
            // because its old entry is still there. The push is then dropped, and the old entry
            // becomes valid again.
            if (s.entries.size() < s.capacity) {
                s.entries.push_back(o);
            }
        }
        // The parent and sibling links are not cleared here; they keep their last values until
        // create overwrites them.
        r.flags = 0;
        r.kind = 0;
    }

    // Adds q at the end of the chain that s belongs to and gives it the parent of s, which may be
    // 0 for a chain of roots. The scene is not marked as changed. The walk ends only on a zero
    // next, so s and q must differ and q must not be in a chain yet.
    void append(uint32_t s, uint32_t q) {
        records[q].parent = records[s].parent;
        uint32_t last = s;
        while (records[last].next != 0) {
            last = records[last].next;
        }
        records[last].next = q;
        records[q].previous = last;
    }

    // Does nothing when q already has a parent. Otherwise q becomes the last child, so children
    // stay in the order they were attached.
    void attach(uint32_t p, uint32_t q) {
        if (records[q].parent != 0) {
            return;
        }
        records[q].parent = p;
        change_flags |= 1;
        if (records[p].first == 0) {
            records[p].first = q;
        } else {
            append(records[p].first, q);
        }
    }

    // Takes o out of its chain together with its own children. There are three cases: a later
    // member of a chain of roots, a first child, and a later child. A record with neither parent
    // nor previous is left alone, even if siblings follow it.
    void detach(uint32_t o) {
        Record& r = records[o];
        if (r.parent == 0 && r.previous == 0) {
            return;
        }
        change_flags |= 1;
        if (r.parent == 0) {
            records[r.previous].next = r.next;
            if (r.next != 0) {
                records[r.next].previous = r.previous;
            }
            r.next = 0;
            r.previous = 0;
        } else if (records[r.parent].first == o) {
            // The next sibling becomes the first child and must lose its previous link, since a
            // zero there marks the head of a chain.
            records[r.parent].first = r.next;
            if (r.next != 0) {
                records[r.next].previous = 0;
            }
            r.next = 0;
            r.parent = 0;
        } else {
            records[r.previous].next = r.next;
            if (r.next != 0) {
                records[r.next].previous = r.previous;
            }
            r.previous = 0;
            r.next = 0;
            r.parent = 0;
        }
    }

    // Returns 0 in two cases: the object already has a block, or none are left. In the second case
    // the field stays 0, so a later call can still succeed.
    uint32_t attach_block(uint32_t o) {
        Record& r = records[o];
        if (r.block != 0) {
            return 0;
        }
        uint32_t b = 0;
        if (!blocks.empty()) {
            b = blocks.back();
            blocks.pop_back();
        }
        r.block = b;
        return b;
    }

    // Counts the root itself as part of its subtree. The random test uses this to avoid links that
    // would close a cycle, which the recursive walks here could not leave.
    bool in_subtree(uint32_t root, uint32_t o) const {
        for (uint32_t c = records.at(root).first; c != 0; c = records.at(c).next) {
            if (c == o || in_subtree(c, o)) {
                return true;
            }
        }
        return root == o;
    }

    std::map<uint32_t, Record> records;
    Stack objects{ram::object_free_stack, 285, {}};
    Stack nodes{ram::node_free_stack, 900, {}};
    std::vector<uint32_t> blocks;
    uint32_t change_flags = 0;

private:
    // Collects the free records in address order, so the highest address ends up on top and is
    // handed out first.
    void rebuild(Stack& s, uint32_t first, uint32_t count, uint32_t bytes) {
        s.entries.clear();
        for (uint32_t i = 0; i < count; i++) {
            if ((records[first + bytes * i].flags & in_use) == 0) {
                s.entries.push_back(first + bytes * i);
            }
        }
    }
    // Drops entries whose record has been taken in the meantime. This also covers duplicates: if a
    // record is on the stack twice, the first pop leads to its use and the second finds in_use set
    // and moves on.
    uint32_t pop(Stack& s) {
        while (!s.entries.empty()) {
            const uint32_t v = s.entries.back();
            s.entries.pop_back();
            if ((records[v].flags & in_use) == 0) {
                return v;
            }
        }
        return 0;
    }
};

class SceneObjects : public us_test::GameTest {
protected:
    // Creation pops from these stacks, so they are built before any test body runs.
    SceneObjects() {
        run(fn::init_object_block_pool);
        run(fn::rebuild_object_free_stack);
        run(fn::rebuild_node_free_stack);
    }

    uint32_t create() { return run(fn::create_scene_object); }
    uint32_t create_node() { return run(fn::create_scene_object_b); }
    uint32_t parent(uint32_t o) const { return u32(o + 0x44); }
    uint32_t first(uint32_t o) const { return u32(o + 0x48); }
    uint32_t next(uint32_t o) const { return u32(o + 0x4C); }
    uint32_t previous(uint32_t o) const { return u32(o + 0x50); }
    uint32_t object_top() const { return u32(ram::object_free_top.addr); }

    // Compares every record, both free stacks entry by entry, the height of the block stack and
    // the change flags. A failed ASSERT leaves just this function, so the caller has to check
    // HasFatalFailure itself.
    void expect_matches(const ReferencePools& model, int step) {
        for (const auto& [addr, r] : model.records) {
            // Relies on the node pool lying above the object pool in memory.
            const bool node = addr >= ram::node_pool;
            ASSERT_EQ(u32(addr + 0x28), r.flags) << "step " << step << " record " << std::hex << addr;
            ASSERT_EQ(u16(addr + 0x22), r.kind) << step;
            ASSERT_EQ(parent(addr), r.parent) << "step " << step << " record " << std::hex << addr;
            ASSERT_EQ(first(addr), r.first) << "step " << step << " record " << std::hex << addr;
            ASSERT_EQ(next(addr), r.next) << "step " << step << " record " << std::hex << addr;
            ASSERT_EQ(previous(addr), r.previous) << "step " << step << " record " << std::hex << addr;
            if (!node) {
                ASSERT_EQ(u32(addr + 0x80), r.block) << step;
            }
        }
        for (const ReferencePools::Stack* s : {&model.objects, &model.nodes}) {
            const uint32_t top = u32(s == &model.objects ? ram::object_free_top.addr : ram::node_free_top.addr);
            ASSERT_EQ(top, s->base + 4 * s->entries.size()) << step;
            for (uint32_t i = 0; i < s->entries.size(); i++) {
                ASSERT_EQ(u32(s->base + 4 * i), s->entries[i]) << step << " entry " << i;
            }
        }
        ASSERT_EQ(u32(ram::object_block_top.addr), ram::object_block_stack + 4 * model.blocks.size()) << step;
        ASSERT_EQ(u32(ram::scene_change_flags.addr), model.change_flags) << step;
    }
};

TEST_F(SceneObjects, RandomTreeWorkMatchesTheReferencePools) {
    only_live({fn::create_scene_object, fn::create_scene_object_b, fn::free_scene_object, fn::attach_child_object,
               fn::append_sibling_object, fn::detach_scene_object, fn::attach_object_block, fn::pop_free_object,
               fn::pop_free_node, fn::rebuild_object_free_stack, fn::rebuild_node_free_stack, fn::take_object_block,
               fn::return_object_block, fn::init_object_block_pool});
    // Fixed seeds make each sequence repeatable, so the step number in a failure message leads
    // back to the same state.
    for (uint32_t seed : {1u, 2u, 3u}) {
        support::rezero_rdram();
        run(fn::init_object_block_pool);
        run(fn::rebuild_object_free_stack);
        run(fn::rebuild_node_free_stack);
        ReferencePools model;
        std::mt19937 rng(seed);
        bool stale_seen = false, exhausted_seen = false;
        std::vector<uint32_t> live;
        auto pick = [&] { return live[rng() % live.size()]; };
        // An object without parent or siblings. Both append and attach need such a q, because they
        // overwrite its links without unlinking it first.
        auto lone = [&](uint32_t o) {
            const auto& r = model.records[o];
            return r.parent == 0 && r.next == 0 && r.previous == 0;
        };
        for (int step = 0; step < 4000; step++) {
            // Of 16 values, 7 create (4 objects, 3 nodes), 2 attach, 1 appends, 2 detach, 1
            // borrows a block, 1 takes a record by its flags and 2 free. With fewer than two live
            // records, every value creates.
            const uint32_t op = rng() % 16;
            if (op < 7 || live.size() < 2) {
                // Mostly creates, so both pools run dry and their stacks are rebuilt.
                const bool node = op % 2 == 1;
                const uint32_t v = node ? create_node() : create();
                ASSERT_EQ(v, model.create(node)) << step;
            } else if (op < 9) {
                const uint32_t p = pick(), q = pick();
                // Skips pairs that would join a record to itself or hang a tree below one of its
                // own members.
                if (p != q && lone(q) && !model.in_subtree(q, p)) {
                    run(fn::attach_child_object, p, q);
                    model.attach(p, q);
                }
            } else if (op < 10) {
                const uint32_t s = pick(), q = pick();
                if (s != q && lone(q) && !model.in_subtree(q, s)) {
                    run(fn::append_sibling_object, s, q);
                    model.append(s, q);
                }
            } else if (op < 12) {
                const uint32_t o = pick();
                run(fn::detach_scene_object, o);
                model.detach(o);
            } else if (op < 13) {
                const uint32_t o = pick();
                // Only objects carry a block field; a node's 96 bytes end before offset 0x80.
                if (o < ram::node_pool) {
                    ASSERT_EQ(run(fn::attach_object_block, o), model.attach_block(o)) << step;
                }
            } else if (op < 14) {
                // Other code takes a free record by its flag word: its stack entry goes stale.
                const bool node = rng() % 2 == 1;
                const uint32_t o = node ? ram::node_pool + 96 * (rng() % 900) : ram::object_pool + 152 * (rng() % 285);
                if ((model.records[o].flags & in_use) == 0) {
                    put_u32(o + 0x28, in_use | (node ? node_bit : 0));
                    // The model gets the same flag word, but its stack keeps the entry, just as
                    // the one in memory does.
                    model.records[o].flags = in_use | (node ? node_bit : 0);
                    stale_seen = true;
                }
            } else {
                const uint32_t o = pick();
                run(fn::free_scene_object, o);
                model.free(o);
            }
            exhausted_seen |= model.objects.entries.empty();
            // Rebuilt from the model after each step, because one free can release a whole
            // subtree. Records taken by their flag word are included, so they get freed and linked
            // as well.
            live.clear();
            for (const auto& [addr, r] : model.records) {
                if (r.flags & in_use) {
                    live.push_back(addr);
                }
            }
            expect_matches(model, step);
            if (HasFatalFailure()) {
                return;
            }
        }
        EXPECT_TRUE(stale_seen && exhausted_seen) << "the sequence must reach both paths";
    }
}

TEST_F(SceneObjects, CreationWritesEveryDefault) {
    constexpr uint32_t o = ram::object_pool + 152 * 284; // the last record pushed is popped first
    // Fills the record with a pattern so that a field creation fails to write stands out from one
    // it sets to zero.
    for (uint32_t a = 0; a < 152; a += 4) {
        put_u32(o + a, 0x5A5A5A5A);
    }
    put_u32(o + 0x28, 0x00000100); // free, with a leftover bit
    put_u32(ram::scene_change_flags.addr, 2);
    ASSERT_EQ(create(), o);
    std::vector<uint32_t> expected(38, 0);
    for (uint32_t w : {0x0Cu, 0x10u, 0x14u, 0x34u, 0x3Cu}) {
        expected[w / 4] = std::bit_cast<uint32_t>(1.0f);
    }
    // The word holds two halves: the upper one keeps the pattern, while the kind at 0x22 is set to
    // 0.
    expected[0x20 / 4] = 0x5A5A0000; // the depth key is not written
    expected[0x28 / 4] = 0xC0004112;
    expected[0x94 / 4] = 0x00FF0000;
    for (uint32_t w = 0; w < 38; w++) {
        EXPECT_EQ(u32(o + 4 * w), expected[w]) << "offset 0x" << std::hex << 4 * w;
    }
    // The flag is ORed in, so the 2 set before remains: 2 | 1 = 3.
    EXPECT_EQ(u32(ram::scene_change_flags.addr), 3u);

    constexpr uint32_t n = ram::node_pool + 96 * 899;
    for (uint32_t a = 0; a < 96; a += 4) {
        put_u32(n + a, 0x5A5A5A5A);
    }
    put_u32(n + 0x28, 0);
    put_u32(ram::scene_change_flags.addr, 0);
    ASSERT_EQ(create_node(), n);
    EXPECT_EQ(u32(n + 0x28), 0xC0104012u);
    EXPECT_EQ(u32(n + 0x20), 0x5A5A0000u);
    EXPECT_EQ(f32(n + 0x34), 1.0f);
    EXPECT_EQ(u32(n + 0x40), 0u);
    EXPECT_EQ(u32(n + 0x5C), 0u);
    // This is the first word after the last node. An object is 152 bytes and a node 96, so
    // clearing a node with the object's size would run past it.
    EXPECT_EQ(u32(ram::node_pool + 96 * 899 + 96), 0u) << "nothing past the node";
    EXPECT_EQ(u32(ram::scene_change_flags.addr), 0u) << "nodes do not mark the tree";
}

TEST_F(SceneObjects, ExhaustedPoolsRebuildOnceAndGiveZero) {
    std::vector<uint32_t> seen;
    for (int i = 0; i < 285; i++) {
        seen.push_back(create());
    }
    // std::unique only finds equal neighbours, so the addresses are sorted first. Together with
    // the two ends, this shows that all 285 records were handed out once.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen.front(), ram::object_pool);
    EXPECT_EQ(seen.back(), ram::object_pool + 152 * 284);
    // The rebuild finds no free record, so the stack stays empty with its top at the base.
    EXPECT_EQ(create(), 0u);
    EXPECT_EQ(object_top(), ram::object_free_stack);
    // A record freed without the stack (its flag word cleared by other code) is found by the rebuild.
    put_u32(ram::object_pool + 152 * 7 + 0x28, 0);
    EXPECT_EQ(create(), ram::object_pool + 152 * 7);
}

TEST_F(SceneObjects, FreeingARootFreesItsChildrenFirstAttachedFirst) {
    const uint32_t root = create();
    const uint32_t c[3] = {create(), create(), create()};
    for (uint32_t child : c) {
        run(fn::attach_child_object, root, child);
    }
    EXPECT_EQ(first(root), c[0]);
    EXPECT_EQ(next(c[0]), c[1]);
    EXPECT_EQ(next(c[1]), c[2]);
    EXPECT_EQ(previous(c[2]), c[1]);
    const uint32_t top = object_top();
    run(fn::free_scene_object, root);
    // Four records are pushed at 4 bytes each. The old top is where the first of them lands.
    EXPECT_EQ(object_top(), top + 16);
    const uint32_t order[4] = {c[0], c[1], c[2], root};
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(u32(top + 4 * i), order[i]);
        EXPECT_EQ(u32(order[i] + 0x28), 0u);
    }
    EXPECT_EQ(first(root), 0u);
}

TEST_F(SceneObjects, DetachingTheFirstChildPromotesTheSecond) {
    const uint32_t root = create(), a = create(), b = create();
    run(fn::attach_child_object, root, a);
    run(fn::attach_child_object, root, b);
    run(fn::attach_child_object, b, a); // a already has a parent: nothing happens
    EXPECT_EQ(parent(a), root);
    // Attaching has set the flag, so it is cleared here to show that detaching sets it again.
    put_u32(ram::scene_change_flags.addr, 0);
    run(fn::detach_scene_object, a);
    EXPECT_EQ(first(root), b);
    EXPECT_EQ(previous(b), 0u);
    EXPECT_EQ(parent(a), 0u);
    EXPECT_EQ(next(a), 0u);
    EXPECT_EQ(u32(ram::scene_change_flags.addr), 1u);
    run(fn::detach_scene_object, 0); // nothing
    run(fn::detach_scene_object, a); // a root already
    EXPECT_EQ(first(root), b);
}

TEST_F(SceneObjects, BlocksAreBorrowedOnceAndReturnedOnFree) {
    const uint32_t o = create();
    EXPECT_EQ(run(fn::attach_object_block, o), ram::object_blocks + 64 * 139);
    EXPECT_EQ(run(fn::attach_object_block, o), 0u) << "one block per object";
    run(fn::free_scene_object, o);
    // With all 140 blocks returned, the top pointer equals the address of the variable holding it,
    // because that variable lies directly behind the stack.
    EXPECT_EQ(u32(ram::object_block_top.addr), ram::object_block_top.addr);
    run(fn::free_scene_object, o); // a free record: only its flag word and kind are cleared
    EXPECT_EQ(u32(ram::object_block_top.addr), ram::object_block_top.addr);
}

TEST_F(SceneObjects, BrokenLinksStopTheGameNamingTheRoutine) {
    const uint32_t a = create(), b = create();
    run(fn::attach_child_object, a, b);
    // Freeing a now descends to b, back to a and so on without end, so the routine has to stop
    // itself once the nesting exceeds what the pools could hold.
    put_u32(b + 0x48, a); // a cycle: b's child is its own parent
    EXPECT_FATAL(run(fn::free_scene_object, a), 1, "free_scene_object (0x8002A6C8): frees nest deeper than the pools hold");

    support::rezero_rdram();
    run(fn::rebuild_object_free_stack);
    const uint32_t s = create(), t = create(), q = create();
    // s and t name each other as next, so a walk to the end of the chain never meets a zero.
    put_u32(s + 0x4C, t);
    put_u32(t + 0x4C, s);
    EXPECT_FATAL(run(fn::append_sibling_object, s, q), 1, "append_sibling_object (0x8002AC30): the sibling chain from");

    put_u32(ram::object_free_top.addr, 0x80000000);
    EXPECT_FATAL(create(), 1, "pop_free_object (0x8002A494): the free stack's top 0x80000000");
}

TEST_F(SceneObjects, DriftingObjectsMoveAlongZAndStopAtTheEdges) {
    const uint32_t o = run(fn::create_drifting_object);
    ASSERT_NE(o, 0u);
    EXPECT_EQ(u32(o + 0x24), ram::drifting_object_list);
    // The hook word holds the address of the routine that moves the object, which is called
    // directly below.
    EXPECT_EQ(u32(o + 0x7C), fn::drift_object_z.addr.vram);
    // The usual 0xC0004012 with 0x00080000 added.
    EXPECT_EQ(u32(o + 0x28), 0xC0084012u);
    EXPECT_EQ(f32(o + 4), 1.0f);
    put_u32(us_test::ram::game_state_pointer.addr, us::game_state_addr);
    put_f64(ram::drift_step.addr, 0.1);
    struct Case {
        int16_t count;
        float z, expected;
    };
    // The object moves by -0.1 times the signed count: 3 takes 10 to 9.7, and -2 takes 0.5 to 0.7.
    // A count of 30000 would reach -3000 and is held at -510, and the opposite count at 510. The
    // expected values are computed in double and narrowed once, so they can be compared exactly.
    const Case cases[] = {{3, 10.0f, static_cast<float>(10.0 - 0.1 * 3)},
                          {-2, 0.5f, static_cast<float>(0.5 + 0.1 * 2)},
                          {30000, 0.0f, -510.0f},
                          {-30000, 0.0f, 510.0f}};
    for (const Case& c : cases) {
        put_u16(us::game_state_addr + 0x40, static_cast<uint16_t>(c.count));
        put_f32(o + 8, c.z);
        run(fn::drift_object_z, o);
        EXPECT_EQ(f32(o + 8), c.expected) << c.count;
    }
}

TEST_F(SceneObjects, BitsAreWrittenMostSignificantFirst) {
    EXPECT_EQ(run(fn::format_bits32, 0x80000005), ram::bits_text);
    // 32 digits and the terminating zero. 0x80000005 has bits 31, 2 and 0 set, so the text starts
    // with 1 and ends in 101.
    const auto text = bytes(ram::bits_text, 33);
    EXPECT_EQ(std::string(text.begin(), text.end() - 1), "10000000000000000000000000000101");
    EXPECT_EQ(text.back(), 0);
}

} // namespace
