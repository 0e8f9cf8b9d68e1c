/*
 * Checks the three fixed block pools of the front end and the chains of blocks that tasks own.
 * Blocks move from a pool's free list to a task's chain and back, linked through their first word,
 * and a release runs the clean-up that the block's kind calls for. The fixture sets up the tasks
 * first, then the pools, then the kinds, and the tests compare results, links and use counts with
 * expected values or with a model. Clean-up routines are stubbed where their order or number
 * matters.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <list>
#include <random>
#include <string>
#include <vector>

#include "frontend_test.hpp"
#include "support/call_log.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using us_test::FrontEndTest;

constexpr recomp::fn_addr each_block{0x80370020};
constexpr recomp::fn_addr task_step{0x80370030};
// Serves both as the end of a chain and as the result when there is no block to give.
constexpr uint32_t none = 0xFFFFFFFF;

// Where a pool's first block lies, the bytes from one block to the next, and how many there are.
struct pool_shape {
    uint32_t first;
    uint32_t stride;
    uint32_t blocks;
};
// Indexed by pool number. Pool 1 holds the sprite records and pool 2 the elements.
constexpr pool_shape pools[3] = {{0x801E5BB0, 68, 220}, {0x8013F088, 60, 268}, {0x80167BBC, 40, 80}};

class WorkBlocks : public FrontEndTest {
protected:
    WorkBlocks() {
        run(fn::init_fe_task_pool, fn::step_idle);
        run(fn::reset_block_pools);
        // The kinds that the sprite reset and the elements' set-up write.
        for (uint32_t pool = 1; pool < 3; pool++) {
            // The kind is stored one bit up in the word at +8, so pool 1's blocks get 2 and pool
            // 2's get 4. Without it a release would find kind 0 and clear nothing.
            for (uint32_t i = 0; i < pools[pool].blocks; i++) {
                put_u32(pools[pool].first + i * pools[pool].stride + 8, pool << 1);
            }
        }
        // New tasks are made from here with the root as the running task, since no scheduler is
        // running to set one.
        put_u32(ram::current_task.addr, root_task);
    }
    // Heads are words and use counts are halfwords, hence the different steps between pools.
    uint32_t head(uint32_t pool) { return u32(ram::block_pool_heads.addr + 4 * pool); }
    uint16_t in_use(uint32_t pool) { return u16(ram::block_pool_use_counts.addr + 2 * pool); }
    std::vector<uint32_t> chain_from(uint32_t first) {
        std::vector<uint32_t> out;
        // The limit of 300 is above the largest pool's 268 blocks, so it cuts off no sound chain
        // but does end a looped one.
        for (uint32_t b = first; b != none && out.size() < 300; b = u32(b)) {
            out.push_back(b);
        }
        return out;
    }
};

TEST_F(WorkBlocks, PoolsGiveTheirBlocksThenMinusOneAndHeldDpadKeepsAPool) {
    for (uint32_t pool = 0; pool < 3; pool++) {
        for (uint32_t i = 0; i < pools[pool].blocks; i++) {
            // A freshly reset pool hands out its blocks in address order, each cut loose from the
            // free list with its link at the end mark.
            const uint32_t b = run(fn::alloc_pool_block, static_cast<int16_t>(pool));
            ASSERT_EQ(b, pools[pool].first + i * pools[pool].stride) << pool;
            ASSERT_EQ(u32(b), none);
        }
        EXPECT_EQ(run(fn::alloc_pool_block, static_cast<int16_t>(pool)), none);
        EXPECT_EQ(static_cast<int16_t>(run(fn::get_pool_use_count, static_cast<int8_t>(pool))),
                  static_cast<int16_t>(pools[pool].blocks));
    }
    // Asking for the count of a pool that does not exist gives 0, while allocating from one is
    // fatal.
    EXPECT_EQ(run(fn::get_pool_use_count, int8_t{3}), 0u);
    EXPECT_EQ(run(fn::get_pool_use_count, int8_t{-1}), 0u);
    EXPECT_FATAL(run(fn::alloc_pool_block, int16_t{3}), 1, "alloc_pool_block");

    // D-pad left, up and right of the second controller keep pools 1, 0 and 2.
    const uint32_t held_of_second = ram::controller_inputs.address_of(1) + 2;
    const struct {
        uint16_t held;
        uint32_t kept;
    } holds[] = {{0x0200, 1}, {0x0800, 0}, {0x0100, 2}};
    for (const auto& h : holds) {
        // Draining the pools first makes the two outcomes differ: a pool that was reset has its
        // first block as head and a count of 0, a kept one is still empty with its count full.
        for (uint32_t pool = 0; pool < 3; pool++) {
            while (run(fn::alloc_pool_block, static_cast<int16_t>(pool)) != none) {
            }
        }
        put_u16(held_of_second, h.held);
        run(fn::reset_block_pools);
        for (uint32_t pool = 0; pool < 3; pool++) {
            EXPECT_EQ(head(pool), pool == h.kept ? none : pools[pool].first) << pool;
            EXPECT_EQ(in_use(pool), pool == h.kept ? pools[pool].blocks : 0u) << pool;
        }
    }
}

// Chain operations on one task against a std::list, with every block cleared through its kind's
// release in chain order.
TEST_F(WorkBlocks, ChainOperationsAgreeWithAListModel) {
    support::RoutineStub clear(fn::clear_element);
    support::RoutineStub each(each_block);
    const uint32_t t = run(fn::create_child_task, root_task, task_step);
    std::list<uint32_t> chain;
    std::vector<uint32_t> free_stack; // top at the back
    // Pushed from the highest address down, so the top of the stack is the pool's first block, as
    // after a reset.
    for (uint32_t i = pools[2].blocks; i-- > 0;) {
        free_stack.push_back(pools[2].first + i * pools[2].stride);
    }
    std::vector<uint32_t> cleared;
    auto take = [&] {
        const uint32_t b = free_stack.back();
        free_stack.pop_back();
        return b;
    };
    // Records the order of releases as well as the return, because both the free list and the
    // clean-up calls are compared in order.
    auto give_back = [&](uint32_t b) {
        free_stack.push_back(b);
        cleared.push_back(b);
    };
    // A fixed seed repeats the same operations on each run, so a failing step can be reproduced.
    std::mt19937 rng(102);
    auto pick = [&](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); };

    for (int step = 0; step < 3000; step++) {
        const size_t clears_before = clear.call_count();
        cleared.clear();
        const uint32_t op = pick(9);
        const uint32_t count = pick(5);
        uint32_t expected = 0;
        uint32_t result = 0;
        switch (op) {
        case 0: // push
            // Pushing is the one way to start an empty chain; the prepend and append operations
            // below refuse one.
            expected = free_stack.empty() ? 0 : 1;
            if (expected) {
                chain.push_front(take());
            }
            result = run(fn::push_task_block, t, int16_t{2});
            break;
        case 1:   // prepend
        case 2: { // append count
            expected = 0;
            if (!chain.empty()) {
                expected = 1;
                // A count of 0 still takes one block. If the pool runs dry part-way the result is
                // 0, but the blocks already taken stay on the chain.
                for (uint32_t k = 0; k < std::max<uint32_t>(count, 1); k++) {
                    if (free_stack.empty()) {
                        expected = 0;
                        break;
                    }
                    if (op == 1) {
                        chain.push_front(take());
                    } else {
                        chain.push_back(take());
                    }
                }
            }
            result = run(op == 1 ? fn::prepend_task_blocks : fn::alloc_task_blocks, t, static_cast<uint16_t>(count));
            break;
        }
        case 3: // one block
            // The result here is the block itself or the end mark, not 1 or 0.
            expected = chain.empty() || free_stack.empty() ? none : free_stack.back();
            if (expected != none) {
                chain.push_back(take());
            }
            result = run(fn::append_task_block, t);
            break;
        case 4: { // front blocks
            // Asking for more than the chain holds frees everything and still reports 0: with
            // three blocks and a count of 4, all three go back. A count of 0 on a chain with
            // blocks reports 1.
            expected = !chain.empty() && chain.size() >= count ? 1 : 0;
            const bool had = !chain.empty();
            for (uint32_t k = 0; k < count && !chain.empty(); k++) {
                give_back(chain.front());
                chain.pop_front();
            }
            if (!had) {
                expected = 0;
            }
            result = run(fn::free_task_blocks_front, t, static_cast<uint16_t>(count));
            break;
        }
        case 5: { // blocks after one
            uint32_t after = none;
            // About one time in four no block is named, which must free nothing and give 0.
            if (!chain.empty() && pick(4) != 0) {
                after = *std::next(chain.begin(), pick(static_cast<uint32_t>(chain.size())));
            }
            expected = 0;
            if (after != none) {
                auto it = std::next(std::find(chain.begin(), chain.end(), after));
                // Naming the last block gives 0 even for a count of 0, as there is nothing behind
                // it; with a successor, a count of 0 gives 1.
                if (it != chain.end()) {
                    uint32_t done = 0;
                    while (done < count && it != chain.end()) {
                        give_back(*it);
                        it = chain.erase(it);
                        done++;
                    }
                    expected = done == count ? 1 : 0;
                }
            }
            result = run(fn::free_task_blocks_after, t, after, static_cast<uint16_t>(count));
            break;
        }
        case 6: // all
            expected = chain.empty() ? 0 : 1;
            for (uint32_t b : chain) {
                give_back(b);
            }
            chain.clear();
            result = run(fn::free_task_blocks, t);
            break;
        case 7: { // reading blocks by number and walking the chain
            for (uint32_t i = 0; i < chain.size(); i++) {
                ASSERT_EQ(run(fn::get_task_block, t, static_cast<uint8_t>(i)), *std::next(chain.begin(), i));
            }
            const size_t before = each.call_count();
            run(fn::for_each_block_of_task_after_first_indexed, t, each_block);
            const auto& calls = each.calls();
            ASSERT_EQ(calls.size() - before, chain.empty() ? 0 : chain.size() - 1);
            int16_t index = 0;
            // The walk skips the chain's first block but numbers from 0, so the second block gets
            // index 0.
            for (auto it = chain.empty() ? chain.end() : std::next(chain.begin()); it != chain.end(); ++it, ++index) {
                EXPECT_EQ(calls[before + index].arg(0), *it);
                EXPECT_EQ(static_cast<int16_t>(calls[before + index].arg(1)), index);
            }
            break;
        }
        default: { // the pool of the task
            // The pool is known through the chain's blocks, so a task without blocks has none.
            expected = chain.empty() ? none : 2;
            result = run(fn::get_task_pool, t);
            break;
        }
        }
        ASSERT_EQ(result, expected) << "step " << step << " op " << op << " count " << count;
        // After each step the links, the last block, the use count, the free list and the clean-up
        // calls must all match the model, so damage is reported at the step that caused it.
        ASSERT_EQ(chain_from(task(t).object()), std::vector<uint32_t>(chain.begin(), chain.end())) << "step " << step;
        ASSERT_EQ(task(t).last_block().get(), chain.empty() ? none : chain.back()) << "step " << step;
        ASSERT_EQ(in_use(2), pools[2].blocks - free_stack.size()) << "step " << step;
        ASSERT_EQ(chain_from(head(2)), std::vector<uint32_t>(free_stack.rbegin(), free_stack.rend())) << "step " << step;
        const auto& clears = clear.calls();
        std::vector<uint32_t> seen;
        // The stub keeps its calls from all steps; those made before this step are skipped.
        for (size_t i = clears_before; i < clears.size(); i++) {
            seen.push_back(clears[i].arg(0));
        }
        ASSERT_EQ(seen, cleared) << "step " << step;
    }
    EXPECT_FATAL(run(fn::get_task_block, t, static_cast<uint8_t>(chain.size() + 1)), 1, "get_task_block");
}

TEST_F(WorkBlocks, ReleaseClearsByKind) {
    only_live({fn::release_block});
    support::CallLog calls;
    calls.add(fn::release_palette_slot, "palette");
    calls.add(fn::release_sprite_motion, "motion");
    calls.add(fn::reset_sprite, "reset");
    calls.add(fn::clear_element, "element");
    const uint32_t block = 0x80300000;
    // The kind is in bits 1 to 3 and the bits above are ignored: 0x00026642 ends in 2, kind 1, a
    // sprite; 0xFFFFFFF4 ends in 4, kind 2, an element. Kinds 0, 3 and 7 clear nothing.
    const struct {
        uint32_t kind_word;
        std::vector<std::string> log;
    } cases[] = {
        {0x00026642, {"palette", "motion", "reset"}}, // as reset_sprite leaves it
        {0xFFFFFFF4, {"element"}},
        {0x00000000, {}},
        {0x00000006, {}},
        {0x0000000E, {}},
    };
    size_t before = 0;
    for (const auto& c : cases) {
        put_u32(block + 8, c.kind_word);
        run(fn::release_block, block);
        // The log keeps growing, so the entries of this case start where the previous case ended.
        const std::vector<std::string> log(calls.log().begin() + static_cast<std::ptrdiff_t>(before), calls.log().end());
        EXPECT_EQ(log, c.log) << std::hex << c.kind_word;
        before = calls.log().size();
    }
    run(fn::release_block, none);
    EXPECT_EQ(calls.log().size(), before);
    EXPECT_EQ(calls.stub(0).calls()[0].arg(0), block);
}

TEST_F(WorkBlocks, TasksWithBlocksTakeSpriteRecordsOrNothing) {
    support::RoutineStub palette(fn::release_palette_slot);
    support::RoutineStub motion(fn::release_sprite_motion);
    support::RoutineStub reset(fn::reset_sprite);
    // A count of 2 gives three blocks, one for the task itself and two more, 60 bytes apart.
    const uint32_t t = run(fn::spawn_task_with_blocks, task_step, uint16_t{2});
    ASSERT_NE(t, 0u);
    EXPECT_EQ(chain_from(task(t).object()),
              (std::vector<uint32_t>{pools[1].first, pools[1].first + 60, pools[1].first + 120}));
    EXPECT_EQ(run(fn::get_sprite_record, int16_t{5}), pools[1].first);
    // With pool 1 empty the new task is killed again.
    while (run(fn::alloc_pool_block, int16_t{1}) != none) {
    }
    // The failed spawn must leave no trace: the live count and the run list still show t as the
    // last task made.
    EXPECT_EQ(run(fn::spawn_task_with_block, task_step), 0u);
    EXPECT_EQ(u16(ram::fe_task_live_count.addr), 1);
    EXPECT_EQ(run_list(), (std::vector<uint32_t>{root_task, t}));
    // Killing the task gives its three sprite records back, each released.
    run(fn::kill_task, t);
    EXPECT_EQ(reset.call_count(), 3u);
    // Pool 1 was drained to all 268 blocks in use, and the killed task returned three.
    EXPECT_EQ(in_use(1), 268u - 3);
    EXPECT_EQ(task(t).object().get(), none);
}

TEST_F(WorkBlocks, ChainsOfElementsComeWholeOrNotAtAll) {
    support::RoutineStub clear(fn::clear_element);
    // Taking 77 of the 80 blocks leaves three, too few for the chain of five asked for below.
    for (uint32_t i = 0; i < 77; i++) {
        run(fn::alloc_pool_block, int16_t{2});
    }
    const std::vector<uint8_t> words = bytes(0x801E59F0, 0x12);
    const std::vector<uint32_t> free_before = chain_from(head(2));
    ASSERT_EQ(free_before.size(), 3u);
    // The pool runs dry part-way: the blocks taken go back as they were.
    EXPECT_EQ(run(fn::alloc_block_chain, uint8_t{5}), none);
    EXPECT_EQ(bytes(0x801E59F0, 0x12), words);
    EXPECT_EQ(chain_from(head(2)), free_before);
    // A count of 0 is treated as 1.
    const uint32_t one = run(fn::alloc_block_chain, uint8_t{0});
    EXPECT_EQ(chain_from(one), (std::vector<uint32_t>{free_before[0]}));
    const uint32_t two = run(fn::alloc_block_chain, uint8_t{2});
    EXPECT_EQ(chain_from(two), (std::vector<uint32_t>{free_before[1], free_before[2]}));
    EXPECT_EQ(run(fn::alloc_block_chain, uint8_t{1}), none);
    // Both the end mark and address 0 count as no chain: the result is 0 and nothing is cleared.
    EXPECT_EQ(run(fn::free_block_chain, none), 0u);
    EXPECT_EQ(run(fn::free_block_chain, 0u), 0u);
    EXPECT_EQ(clear.call_count(), 0u);
    EXPECT_EQ(run(fn::free_block_chain, two), 1u);
    ASSERT_EQ(clear.call_count(), 2u);
    EXPECT_EQ(clear.calls()[0].arg(0), free_before[1]);
    EXPECT_EQ(clear.calls()[1].arg(0), free_before[2]);
    // Two blocks came back from a full pool of 80.
    EXPECT_EQ(in_use(2), 78u);
    // A chain given back whole keeps the pool's count, as the game's accounting does.
    EXPECT_EQ(run(fn::free_pool_chain, int16_t{2}, one, one), none);
    EXPECT_EQ(in_use(2), 78u);
    EXPECT_EQ(head(2), one);
    // A freed chain that links back into itself is caught rather than walked for ever.
    put_u32(free_before[1], free_before[2]);
    put_u32(free_before[2], free_before[1]);
    EXPECT_FATAL(run(fn::free_block_chain, free_before[1]), 1, "free_block_chain (0x801B7600): the block chain does not end");
}

} // namespace
