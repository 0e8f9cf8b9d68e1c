// Work blocks: three pools of fixed-size records (sprite motion records, sprite records, 2D
// elements) that tasks take as chains and give back when they end; rebuilt at every screen.
#include "us_frontend/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::frontend {
namespace {

// Hands out fixed-size blocks from three pools whose free blocks are linked through the same link
// word that chains them inside a task. Taking a block pops the pool's head and freeing pushes it
// back, while a use count per pool follows along. A task records the first and last block of its
// chain, and the task routines must keep both in step with the links. The pool of an existing
// chain is found from its first block's kind, so a chain has to be started with an explicit pool
// before the fillers can extend it. The pools must be linked by the reset routines before anything
// is taken.
struct pool_layout {
    uint32_t first_block;
    uint32_t block_bytes;
    uint32_t blocks;
    // The D-pad button of the second controller that keeps the pool as it is while held.
    uint16_t keep_button;
};

constexpr uint32_t pool_count = 3;
constexpr uint32_t sprite_pool_first = 5;
// The index in this array is the pool number used throughout. Pool 1 begins at sprite record 5 and
// is five blocks shorter than the whole sprite pool, so records 0 to 4 never enter its free list.
constexpr pool_layout pools[pool_count] = {
    {ram::motion_block_pool, 68, 220, 0x0800},
    {ram::sprite_pool.address_of(sprite_pool_first), sprite_record::size, ram::sprite_pool.count - sprite_pool_first,
     0x0200},
    {ram::element_pool.addr, gfx2d_element::size, ram::element_pool.count, 0x0100},
};
// 220 blocks of 68 bytes fill the space up to the task pool exactly; a larger count or size would
// make relink_pool write into the tasks.
static_assert(pools[0].first_block + pools[0].blocks * pools[0].block_bytes == ram::fe_task_pool.addr);
// Pins the result of leaving out the first five records. The 268 blocks are also the figure
// longest_chain relies on.
static_assert(pools[1].first_block == 0x8013F088 && pools[1].blocks == 268);

constexpr uint32_t sprite_block_pool = 1;
constexpr uint32_t element_block_pool = 2;
// Kinds and pool numbers agree, 1 for sprites and 2 for elements, and get_task_pool depends on it
// by returning a kind as a pool number.
constexpr uint32_t kind_sprite = 1;
constexpr uint32_t kind_element = 2;
constexpr uint32_t second_controller = 1;
// No chain is longer than the largest pool; a longer walk means the links loop.
constexpr uint32_t longest_chain = 268;

work_block block_at(const routine& r, uint32_t address) { return r.view<work_block>(address); }

mem_ref<uint32_t> pool_head(const routine& r, uint32_t pool) { return r.at(ram::block_pool_heads, pool); }
mem_ref<uint16_t> pool_use_count(const routine& r, uint32_t pool) { return r.at(ram::block_pool_use_counts, pool); }

// Follows `steps` links from `block`, ending the program when the chain ends first.
uint32_t follow_chain(const routine& r, uint32_t block, uint32_t steps) {
    // The end is tested before each step, not after the last. In a chain of three blocks, 2 steps
    // give the third block, 3 steps give no_block, and 4 steps end the program. With 0 steps the
    // start comes back as it is, even when it is no_block.
    for (uint32_t i = 0; i < steps; i++) {
        if (block == no_block) {
            r.fatal("block %u lies past the end of its chain\n", steps);
        }
        block = block_at(r, block).link();
    }
    return block;
}

// Walks a chain counting its blocks, ending the program when it never ends.
class chain_walk {
public:
    chain_walk(const routine& r, uint32_t first) : r_(r), block_(first) {}
    bool done() const { return block_ == no_block; }
    uint32_t block() const { return block_; }
    // The caller supplies the next block, because freeing the current one has by then overwritten
    // its link.
    void advance(uint32_t next) {
        // A full chain of 268 blocks needs 268 advances, the last one onto no_block; the 269th
        // ends the program.
        if (++visited_ > longest_chain) {
            r_.fatal("the block chain does not end\n");
        }
        block_ = next;
    }

private:
    const routine& r_;
    uint32_t block_;
    uint32_t visited_ = 0;
};

// Rebuilds the free list in address order without looking at who holds the blocks, so any chain
// still in use becomes part of it. Only links, head and count are written; the rest of each block
// keeps its contents.
void relink_pool(const routine& r, uint32_t pool) {
    const pool_layout& p = pools[pool];
    for (uint32_t i = 0; i < p.blocks; i++) {
        const uint32_t block = p.first_block + i * p.block_bytes;
        // The last block gets the end mark: in pool 0 that is block 219, while block 0 links to
        // the one 68 bytes on.
        block_at(r, block).link() = i + 1 < p.blocks ? block + p.block_bytes : no_block;
    }
    pool_head(r, pool) = p.first_block;
    pool_use_count(r, pool) = 0;
}

void reset_block_pool0(uint8_t* rdram, recomp_context* ctx) { relink_pool(routine(rdram, ctx, fn::reset_block_pool0), 0); }
void reset_block_pool1(uint8_t* rdram, recomp_context* ctx) { relink_pool(routine(rdram, ctx, fn::reset_block_pool1), 1); }
void reset_block_pool2(uint8_t* rdram, recomp_context* ctx) { relink_pool(routine(rdram, ctx, fn::reset_block_pool2), 2); }

// A second controller holding a D-pad direction while a screen starts keeps a pool's blocks
// where they are: a debugging aid the game kept.
void reset_block_pools(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s17::fn::reset_block_pools);
    const uint16_t held = r.at(ram::controller_inputs, second_controller).held();
    // The rebuild order is 1, 0, 2, and each pool goes through its own registered routine.
    constexpr struct {
        uint32_t pool;
        fn_addr reset;
    } order[] = {{1, fn::reset_block_pool1}, {0, fn::reset_block_pool0}, {2, fn::reset_block_pool2}};
    for (const auto& o : order) {
        // Buttons are tested pool by pool: holding 0x0300 keeps pools 1 and 2 and rebuilds pool 0.
        if ((held & pools[o.pool].keep_button) == 0) {
            r.call<void>(o.reset);
        }
    }
}

void get_pool_use_count(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_pool_use_count);
    const int8_t pool = r.arg<int8_t>();
    // A pool number outside 0 to 2 gives 0. The stored 16-bit count is returned as signed, so
    // 0xFFFF reads as -1.
    r.ret(pool >= 0 && pool < static_cast<int8_t>(pool_count) ? static_cast<int16_t>(pool_use_count(r, pool).get()) : 0);
}

// Pops the head of the free list, or returns no_block and leaves the count alone when the pool is
// empty.
void alloc_pool_block(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::alloc_pool_block);
    // Going through uint16_t turns -1 into 65535, so the upper bound rejects negative pool numbers
    // too.
    const uint32_t pool = static_cast<uint16_t>(r.arg<int16_t>());
    r.require_index(pool, pool_count, "block pool");
    const mem_ref<uint32_t>& head = pool_head(r, pool);
    // head refers to the word in memory, so the block's address has to be copied out before head
    // is overwritten.
    const uint32_t block = head;
    if (block == no_block) {
        r.ret(no_block);
        return;
    }
    const work_block b = block_at(r, block);
    head = b.link();
    // The block leaves as a complete chain of one. alloc_task_blocks and alloc_block_chain rely on
    // this end mark when they append it.
    b.link() = no_block;
    ++pool_use_count(r, pool);
    r.ret(block);
}

// Pushes the block; its old link (where a chain walker goes on) is the result.
uint32_t push_free(const routine& r, uint32_t pool, uint32_t block) {
    r.require_index(pool, pool_count, "block pool");
    const work_block b = block_at(r, block);
    // Read before the next line overwrites it; a walker that read the link afterwards would wander
    // into the free list.
    const uint32_t old_link = b.link();
    b.link() = pool_head(r, pool);
    // The block becomes the new head, so the block freed last is the next one taken.
    pool_head(r, pool) = block;
    --pool_use_count(r, pool);
    return old_link;
}

void free_pool_block(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::free_pool_block);
    const auto [pool, block] = r.args<int16_t, uint32_t>();
    r.ret(push_free(r, static_cast<uint16_t>(pool), block));
}

// The in-use count is left as it was: the game's own accounting.
void free_pool_chain(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::free_pool_chain);
    const auto [pool16, first, last] = r.args<int16_t, uint32_t, uint32_t>();
    const uint32_t pool = static_cast<uint16_t>(pool16);
    // Without a last block this is a single free, and that path does lower the use count.
    if (last == no_block) {
        r.ret(r.call(fn::free_pool_block, pool16, first));
        return;
    }
    r.require_index(pool, pool_count, "block pool");
    // Splices the whole run in at once by changing only the tail's link. first must already lead
    // to last through the links, since the blocks between are not visited.
    const work_block tail = block_at(r, last);
    const uint32_t old_link = tail.link();
    tail.link() = pool_head(r, pool);
    pool_head(r, pool) = first;
    r.ret(old_link);
}

void get_sprite_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_sprite_record);
    const int16_t index = r.arg<int16_t>();
    // Counts from the very start of the sprite pool, so index 5 is the first block that pool 1
    // hands out.
    r.ret(ram::sprite_pool.addr + static_cast<uint32_t>(static_cast<int32_t>(index)) * sprite_record::size);
}

// The pool of a task's chain: its first block's kind, -1 with no block or no pool of that number.
int32_t task_pool(const routine& r, uint32_t task) { return static_cast<int32_t>(r.call(fn::get_task_pool, task)); }

void get_task_pool(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_task_pool);
    const fe_task t = r.arg<fe_task>();
    // An empty chain has no kind to read and so no pool. That is why prepend_task_blocks,
    // alloc_task_blocks and append_task_block fail on a task without blocks, while push_task_block
    // takes the pool as an argument.
    const uint32_t first = t.object();
    if (first == no_block) {
        r.ret(-1);
        return;
    }
    const uint32_t kind = block_at(r, first).kind();
    r.ret(kind < pool_count ? static_cast<int32_t>(kind) : -1);
}

uint32_t take_block(const routine& r, int32_t pool) {
    return r.call(fn::alloc_pool_block, static_cast<int16_t>(pool));
}

// Adds one block at the front of the task's chain, from a pool the caller names. This can start an
// empty chain; the answer is 1, or 0 when the pool is empty.
void push_task_block(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::push_task_block);
    const auto [t, pool] = r.args<fe_task, int16_t>();
    const uint32_t block = take_block(r, pool);
    if (block == no_block) {
        r.ret(0);
        return;
    }
    block_at(r, block).link() = t.object();
    // The last block changes only when the chain was empty; otherwise the old tail remains the
    // tail.
    if (t.object() == no_block) {
        t.last_block() = block;
    }
    t.object() = block;
    r.ret(1);
}

// Both fillers take their first block before counting, as the game does: a count of 0 or 1
// takes one block.
void prepend_task_blocks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepend_task_blocks);
    const auto [t, count] = r.args<fe_task, uint16_t>();
    // A valid pool also means the chain has a first block, so the tail exists and last_block needs
    // no update below.
    const int32_t pool = task_pool(r, t.addr());
    if (pool < 0) {
        r.ret(0);
        return;
    }
    uint32_t added = 0;
    do {
        const uint32_t block = take_block(r, pool);
        // Blocks added before the pool ran dry stay in the chain, so an answer of 0 does not mean
        // that nothing changed.
        if (block == no_block) {
            r.ret(0);
            return;
        }
        block_at(r, block).link() = t.object();
        t.object() = block;
    } while (++added < count);
    // The blocks now stand in reverse order of taking: the last one taken is the first of the
    // chain.
    r.ret(1);
}

// Extends the chain at its tail, so existing blocks keep their positions, unlike
// prepend_task_blocks. It answers 0 when the pool runs dry, and the blocks gained up to then stay
// linked.
void alloc_task_blocks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::alloc_task_blocks);
    const auto [t, count] = r.args<fe_task, uint16_t>();
    const int32_t pool = task_pool(r, t.addr());
    if (pool < 0) {
        r.ret(0);
        return;
    }
    uint32_t block = take_block(r, pool);
    if (block == no_block) {
        r.ret(0);
        return;
    }
    if (t.object() == no_block) {
        t.object() = block;
    } else {
        block_at(r, t.last_block()).link() = block;
    }
    t.last_block() = block;
    // Starts at 1 because one block is already attached: a count of 4 takes three more here.
    for (uint32_t added = 1; added < count; added++) {
        block = take_block(r, pool);
        block_at(r, t.last_block()).link() = block;
        // The link just written is then the end mark, and last_block still names the last real
        // block, so the shortened chain is consistent.
        if (block == no_block) {
            r.ret(0);
            return;
        }
        t.last_block() = block;
    }
    r.ret(1);
}

// Adds a single block at the tail and returns its address, or no_block when the task has no chain
// yet or the pool is empty.
void append_task_block(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::append_task_block);
    const fe_task t = r.arg<fe_task>();
    const int32_t pool = task_pool(r, t.addr());
    const uint32_t block = pool < 0 ? no_block : take_block(r, pool);
    if (block != no_block) {
        block_at(r, t.last_block()).link() = block;
        t.last_block() = block;
    }
    r.ret(block);
}

// Gives back up to `count` blocks that follow the link word `start` (the task's first-block word,
// or a block's link), clearing each; true when `count` were given back. `on_end` runs when the
// chain ran out.
template <typename OnEnd>
bool give_back_after(const routine& r, uint32_t pool, const mem_ref<uint32_t>& start, uint32_t count, OnEnd on_end) {
    uint32_t done = 0;
    // Takes the value of the start word as the first block; the word itself is rewritten as the
    // walk goes on.
    chain_walk walk(r, start);
    while (done < count && !walk.done()) {
        const uint32_t block = walk.block();
        // The result is the block's old link, the one way left to find the next block once this
        // one is in the free list.
        const uint32_t link = r.call(fn::free_pool_block, static_cast<int16_t>(pool), block);
        // Updated after each free, so the chain never keeps a link to a block already given back
        // and ends up pointing at the first one kept.
        start = link;
        r.call<void>(fn::release_block, block);
        ++done;
        walk.advance(link);
    }
    // Tests the chain, not the count: freeing 3 of 3 blocks runs on_end and returns true, while
    // asking for 5 of 3 runs it and returns false.
    if (walk.done()) {
        on_end();
    }
    return done == count;
}

void free_task_blocks_front(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::free_task_blocks_front);
    const auto [t, count] = r.args<fe_task, uint16_t>();
    const int32_t pool = task_pool(r, t.addr());
    if (pool < 0) {
        r.ret(0);
        return;
    }
    const fe_task& task = t; // lambdas may not capture structured bindings on every compiler
    // When the chain empties, the start word already holds the end mark, and the callback brings
    // last_block into line with it.
    r.ret(give_back_after(r, pool, task.object(), count, [&] { task.last_block() = no_block; }) ? 1 : 0);
}

// Keeps the given block and frees up to count blocks behind it. The answer is 0 when nothing
// follows the block or fewer than count could be freed.
void free_task_blocks_after(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::free_task_blocks_after);
    const auto [t, block, count] = r.args<fe_task, uint32_t, uint16_t>();
    if (block == no_block || block_at(r, block).link() == no_block) {
        r.ret(0);
        return;
    }
    const int32_t pool = task_pool(r, t.addr());
    if (pool < 0) {
        r.ret(0);
        return;
    }
    const fe_task& task = t; // lambdas may not capture structured bindings on every compiler
    const uint32_t first_kept = block;
    // If the walk reaches the end, the given block has become the tail, so last_block is moved
    // back to it.
    r.ret(give_back_after(r, pool, block_at(r, block).link(), count, [&] { task.last_block() = first_kept; }) ? 1 : 0);
}

// Frees the whole chain. A task without blocks answers 0, as no pool can be found for it.
void free_task_blocks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::free_task_blocks);
    const fe_task t = r.arg<fe_task>();
    const int32_t pool = task_pool(r, t.addr());
    if (pool < 0) {
        r.ret(0);
        return;
    }
    // A count of 269 is more than any walk may visit, so the end of the chain stops the loop, not
    // the count. The false result is expected and ignored.
    give_back_after(r, pool, t.object(), longest_chain + 1, [] {});
    t.object() = no_block;
    t.last_block() = no_block;
    r.ret(1);
}

// Clears what a block holds according to its kind; putting it back in a pool is free_pool_block's
// task. Kinds other than sprite and element, including 0, need no work here.
void release_block(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_block);
    const uint32_t block = r.arg<uint32_t>();
    if (block == no_block) {
        return;
    }
    switch (block_at(r, block).kind()) {
    case kind_sprite:
        r.call(gfx2d::fn::release_palette_slot, block);
        r.call(fn::release_sprite_motion, block);
        r.call<void>(engine::fn::reset_sprite, block);
        break;
    case kind_element:
        r.call<void>(gfx2d::fn::clear_element, block);
        break;
    default:
        break;
    }
}

// Calls `each` with every block of a chain from its first (or second) block, and its number.
void visit_blocks(const routine& r, uint32_t task, fn_addr each, bool skip_first, bool indexed) {
    uint32_t first = r.view<fe_task>(task).object();
    if (skip_first && first != no_block) {
        // Guarded above because an empty chain has no first block whose link could be read.
        first = block_at(r, first).link();
    }
    int16_t index = 0;
    // Numbers start at 0 with the first block visited, so when the first block is skipped the
    // chain's second block gets index 0.
    for (chain_walk walk(r, first); !walk.done(); index++) {
        const uint32_t block = walk.block();
        if (indexed) {
            r.call<void>(each, block, index);
        } else {
            r.call<void>(each, block);
        }
        // The link is read after the call, so the called routine must not free its block: the walk
        // would go on into the free list.
        walk.advance(block_at(r, block).link());
    }
}

// The current task's chain (a0 = the routine) or a named task's (a0 = task, a1 = routine).
void for_each_of_current(uint8_t* rdram, recomp_context* ctx, const routine_id& id, bool skip_first, bool indexed) {
    const routine r(rdram, ctx, id);
    // The task is read once, before the walk, so a change of current task during the calls does
    // not redirect it.
    visit_blocks(r, ram::current_task(rdram), r.arg<fn_addr>(), skip_first, indexed);
}
void for_each_of_task(uint8_t* rdram, recomp_context* ctx, const routine_id& id, bool skip_first, bool indexed) {
    const routine r(rdram, ctx, id);
    const auto [task, each] = r.args<uint32_t, fn_addr>();
    visit_blocks(r, task, each, skip_first, indexed);
}

void for_each_task_block(uint8_t* rdram, recomp_context* ctx) {
    for_each_of_current(rdram, ctx, fn::for_each_task_block, false, false);
}
void for_each_block_of_task(uint8_t* rdram, recomp_context* ctx) {
    for_each_of_task(rdram, ctx, fn::for_each_block_of_task, false, false);
}
void for_each_task_block_after_first(uint8_t* rdram, recomp_context* ctx) {
    for_each_of_current(rdram, ctx, fn::for_each_task_block_after_first, true, false);
}
void for_each_block_of_task_after_first(uint8_t* rdram, recomp_context* ctx) {
    for_each_of_task(rdram, ctx, fn::for_each_block_of_task_after_first, true, false);
}
void for_each_task_block_indexed(uint8_t* rdram, recomp_context* ctx) {
    for_each_of_current(rdram, ctx, fn::for_each_task_block_indexed, false, true);
}
void for_each_block_of_task_indexed(uint8_t* rdram, recomp_context* ctx) {
    for_each_of_task(rdram, ctx, fn::for_each_block_of_task_indexed, false, true);
}
void for_each_task_block_after_first_indexed(uint8_t* rdram, recomp_context* ctx) {
    for_each_of_current(rdram, ctx, fn::for_each_task_block_after_first_indexed, true, true);
}
void for_each_block_of_task_after_first_indexed(uint8_t* rdram, recomp_context* ctx) {
    for_each_of_task(rdram, ctx, fn::for_each_block_of_task_after_first_indexed, true, true);
}

void get_task_block(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_task_block);
    // The index counts from 0, the task's first block. An index equal to the chain's length gives
    // no_block, and a larger one ends the program.
    const auto [t, index] = r.args<fe_task, uint8_t>();
    r.ret(follow_chain(r, t.object(), index));
}

void get_chain_block(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_chain_block);
    // Counts from the given block, which need not be the first of its chain; index 0 returns that
    // block itself.
    const auto [block, index] = r.args<uint32_t, uint8_t>();
    r.ret(follow_chain(r, block, index));
}

// Creates a task that owns one sprite block from the start, which also gives the fillers a kind to
// find the pool by. The result is the task's address, or 0 when either the task or the block
// cannot be had.
void create_child_task_with_block(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_child_task_with_block);
    const auto [parent, step] = r.args<uint32_t, fn_addr>();
    const uint32_t task = r.call(fn::create_child_task, parent, step);
    if (task == 0) {
        r.ret(0);
        return;
    }
    if (r.call(fn::push_task_block, task, static_cast<int16_t>(sprite_block_pool)) == 0) {
        // The task exists by now, so it is killed again rather than left running without the block
        // its step would expect.
        r.call<void>(fn::kill_task, task);
        r.ret(0);
        return;
    }
    r.ret(task);
}

void spawn_task_with_block(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::spawn_task_with_block);
    const fn_addr step = r.arg<fn_addr>();
    // The new task becomes a child of whichever task is running now.
    r.ret(r.call(fn::create_child_task_with_block, ram::current_task(rdram).get(), step));
}

void spawn_task_with_blocks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::spawn_task_with_blocks);
    const auto [step, count] = r.args<fn_addr, uint16_t>();
    const uint32_t task = r.call(fn::spawn_task_with_block, step);
    // A full pool gives no task to add blocks to.
    if (task != 0) {
        // These come on top of the block the task already has: a count of 3 makes 4 in all, and a
        // count of 0 still adds one. The result is not checked, so the task can be returned with
        // fewer blocks than asked for.
        r.call(fn::alloc_task_blocks, task, count);
    }
    r.ret(task);
}

// A pool that runs dry part-way takes none: the blocks already taken go straight back, so
// they are not lost until the next screen rebuilds the pools.
void alloc_block_chain(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::alloc_block_chain);
    const uint8_t requested = r.arg<uint8_t>();
    // A request for 0 is treated as 1, so a successful call returns at least one block.
    const uint32_t count = requested == 0 ? 1 : requested;
    const uint32_t first = take_block(r, element_block_pool);
    if (first == no_block) {
        r.ret(no_block);
        return;
    }
    uint32_t last = first;
    for (uint32_t taken = 1; taken < count; taken++) {
        const uint32_t block = take_block(r, element_block_pool);
        if (block == no_block) {
            // The pool is empty, so the chain taken (already ended with -1) is its whole free list.
            pool_head(r, element_block_pool) = first;
            // Each successful take raised the count by one. If 5 blocks are asked for and 3 are
            // free, the fourth take fails with taken at 3, and the count drops by those 3.
            pool_use_count(r, element_block_pool) -= taken;
            r.ret(no_block);
            return;
        }
        // Linked only after the check, so the chain keeps its end mark when a take fails.
        block_at(r, last).link() = block;
        last = block;
    }
    r.ret(first);
}

// Returns a chain from alloc_block_chain to the element pool block by block, lowering the use
// count each time.
void free_block_chain(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::free_block_chain);
    const uint32_t first = r.arg<uint32_t>();
    // 0 is no chain either: a pointer word that was never set.
    if (first == no_block || first == 0) {
        r.ret(0);
        return;
    }
    for (chain_walk walk(r, first); !walk.done();) {
        const uint32_t block = walk.block();
        const uint32_t link = r.call(fn::free_pool_block, static_cast<int16_t>(element_block_pool), block);
        // The pool is known to hold elements, so the block is cleared directly without the kind
        // test in release_block.
        r.call<void>(gfx2d::fn::clear_element, block);
        walk.advance(link);
    }
    r.ret(1);
}

} // namespace

// reset_block_pools is entered through the s17 set of ids, unlike its neighbours, yet it is
// returned under the same section number as they are.
routine_table work_block_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(spawn_task_with_block),
        US_ROUTINE(create_child_task_with_block),
        US_ROUTINE(spawn_task_with_blocks),
        US_ROUTINE(get_pool_use_count),
        US_ROUTINE(get_task_pool),
        US_SECTION_ROUTINE(s17, reset_block_pools),
        US_ROUTINE(reset_block_pool0),
        US_ROUTINE(reset_block_pool1),
        US_ROUTINE(reset_block_pool2),
        US_ROUTINE(alloc_pool_block),
        US_ROUTINE(free_pool_block),
        US_ROUTINE(free_pool_chain),
        US_ROUTINE(push_task_block),
        US_ROUTINE(prepend_task_blocks),
        US_ROUTINE(alloc_task_blocks),
        US_ROUTINE(append_task_block),
        US_ROUTINE(free_task_blocks_front),
        US_ROUTINE(free_task_blocks_after),
        US_ROUTINE(free_task_blocks),
        US_ROUTINE(release_block),
        US_ROUTINE(for_each_task_block),
        US_ROUTINE(for_each_block_of_task),
        US_ROUTINE(for_each_task_block_after_first),
        US_ROUTINE(for_each_block_of_task_after_first),
        US_ROUTINE(for_each_task_block_indexed),
        US_ROUTINE(for_each_block_of_task_indexed),
        US_ROUTINE(for_each_task_block_after_first_indexed),
        US_ROUTINE(for_each_block_of_task_after_first_indexed),
        US_ROUTINE(get_task_block),
        US_ROUTINE(get_chain_block),
        US_ROUTINE(get_sprite_record),
        US_ROUTINE(alloc_block_chain),
        US_ROUTINE(free_block_chain),
    };
    return {front_end_kernel_section, table};
}

} // namespace us::frontend
