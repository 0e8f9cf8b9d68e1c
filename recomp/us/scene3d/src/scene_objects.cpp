// The scene tree: two fixed pools of records (152-byte objects, 96-byte nodes) with stacks of
// free records, the tree links, and the word that tells the per-frame code the tree changed.
#include "us_scene3d/routines.hpp"

#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "stack_top.hpp"
#include "tree_nesting.hpp"

namespace us::scene3d {
namespace {

// Both pools together: no walk over intact tree links reaches more records than this.
constexpr uint32_t all_records = ram::object_pool_count + ram::node_pool_count;
// ORed into the change word, so its other bits survive.
constexpr uint32_t tree_changed = 1;

// A pool and its stack of free record addresses, four bytes each. The top is the address of the
// next empty slot: it equals stack when nothing is free and stack_end() when full, and with three
// entries it is stack + 12.
struct pool_layout {
    uint32_t first;
    uint32_t count;
    uint32_t record_bytes;
    uint32_t stack;
    global<uint32_t> top;

    constexpr uint32_t stack_end() const { return stack + 4 * count; }
};

constexpr pool_layout object_pool{ram::object_pool, ram::object_pool_count, scene_object::size, ram::object_free_stack,
                                  ram::object_free_top};
constexpr pool_layout node_pool{ram::node_pool, ram::node_pool_count, scene_node::size, ram::node_free_stack,
                                ram::node_free_top};
// The pools must lie back to back at fixed guest addresses. A changed record size or count stops
// the build here instead of silently moving records.
static_assert(ram::object_pool + ram::object_pool_count * scene_object::size == us::scene3d::ram::node_pool);
static_assert(ram::node_pool + ram::node_pool_count * scene_node::size == 0x80167BBC);

void mark_tree_changed(uint8_t* rdram) { ram::scene_change_flags(rdram) |= tree_changed; }

uint32_t checked_top(const routine& r, const pool_layout& pool) {
    return checked_stack_top(r, pool.top, pool.stack, pool.count, "free stack");
}

// Throws away the old stack contents and scans the pool itself, so records missing from the stack
// are found again. Records are pushed in ascending order and popped from the end: with record 1 of
// 4 in use, 0, 2 and 3 are pushed and 3 is handed out first.
void rebuild_free_stack(const routine& r, const pool_layout& pool) {
    const mem_span<uint32_t> stack = r.span<uint32_t>(pool.stack, pool.count);
    uint32_t pushed = 0;
    for (uint32_t i = 0; i < pool.count; i++) {
        const uint32_t record = pool.first + pool.record_bytes * i;
        // Object records are viewed as nodes too; this relies on the flags being at the same
        // offset in both types.
        if ((r.view<scene_node>(record).flags() & scene_flags::in_use) == 0) {
            stack[pushed++] = record;
        }
    }
    pool.top(r.rdram()) = pool.stack + 4 * pushed;
}

// Entries whose record was taken since they were pushed are dropped on the way.
uint32_t pop_free(const routine& r, const pool_layout& pool) {
    uint32_t top = checked_top(r, pool);
    while (top != pool.stack) {
        top -= 4;
        // The lowered top is stored before the record is tested, so a stale entry is gone for good
        // and not met again.
        pool.top(r.rdram()) = top;
        const uint32_t record = r.span<uint32_t>(top, 1)[0];
        if ((r.view<scene_node>(record).flags() & scene_flags::in_use) == 0) {
            // The record is returned unmarked. Until its flags change, a rebuild would push it
            // again, so the caller has to initialise it straight away.
            return record;
        }
    }
    return 0;
}

void rebuild_object_free_stack(uint8_t* rdram, recomp_context* ctx) {
    rebuild_free_stack(routine(rdram, ctx, fn::rebuild_object_free_stack), object_pool);
}

void rebuild_node_free_stack(uint8_t* rdram, recomp_context* ctx) {
    rebuild_free_stack(routine(rdram, ctx, fn::rebuild_node_free_stack), node_pool);
}

void pop_free_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pop_free_object);
    r.ret(pop_free(r, object_pool));
}

void pop_free_node(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pop_free_node);
    r.ret(pop_free(r, node_pool));
}

// A free record, rebuilding the stack once when it runs dry; 0 when the pool is exhausted.
uint32_t take_free(const routine& r, fn_addr pop, fn_addr rebuild) {
    // A first 0 only means the stack ran dry; free records may still exist outside it. After the
    // rebuild, 0 means that every record is in use.
    uint32_t record = r.call(pop);
    if (record == 0) {
        r.call(rebuild);
        record = r.call(pop);
    }
    return record;
}

// The fields an object and a node both get at creation.
template <typename Record>
void init_shared_fields(const Record& o, uint32_t created_flags) {
    o.kind() = 0;
    o.display_list() = 0;
    o.link_0() = 0;
    o.link_1() = 0;
    o.next() = 0;
    o.first_child() = 0;
    o.parent() = 0;
    o.previous() = 0;
    o.object_data() = 0;
    o.matrix_0() = 0;
    o.matrix_1() = 0;
    o.x() = 0.0f;
    o.y() = 0.0f;
    o.z() = 0.0f;
    // The defaults give an unscaled record facing +z with +y up, placed at the origin.
    o.scale_x() = 1.0f;
    o.scale_y() = 1.0f;
    o.scale_z() = 1.0f;
    o.forward_x() = 0.0f;
    o.forward_y() = 0.0f;
    o.forward_z() = 1.0f;
    o.up_x() = 0.0f;
    o.up_y() = 1.0f;
    o.up_z() = 0.0f;
    // ORed, not assigned. free_scene_object zeroes the flags, so a record recycled through it ends
    // up with just the creation flags, but any bits already present would stay.
    o.flags() |= created_flags;
}

void create_scene_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_scene_object);
    const uint32_t record = take_free(r, fn::pop_free_object, fn::rebuild_object_free_stack);
    if (record == 0) {
        r.ret(0);
        return;
    }
    const auto o = r.view<scene_object>(record);
    // Creating an object marks the tree changed even before it is attached. create_scene_object_b
    // does not do this for nodes.
    mark_tree_changed(rdram);
    init_shared_fields(o, scene_flags::created_object);
    o.hook() = 0;
    o.word_90() = 0;
    o.segment_6() = 0;
    o.segment_15() = 0;
    o.segment_11() = 0;
    o.object_block() = 0;
    o.second_display_list() = 0;
    // These are cleared as integers, but emit_fade_state reads word_60 and word_68 as floats; all
    // zero bits are also 0.0f.
    o.word_60() = 0;
    o.word_64() = 0;
    o.word_68() = 0;
    for (uint32_t axis = 0; axis < 3; axis++) {
        o.box_min(axis) = 0;
        o.box_max(axis) = 0;
    }
    o.alpha() = 255;
    o.grey() = 0;
    r.ret(record);
}

void create_scene_object_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_scene_object_b);
    const uint32_t record = take_free(r, fn::pop_free_node, fn::rebuild_node_free_stack);
    // When the node pool is exhausted nothing is initialised and 0 is returned. A node has none of
    // the object-only fields, so the shared set is all it gets.
    if (record != 0) {
        init_shared_fields(r.view<scene_node>(record), scene_flags::created_node);
    }
    r.ret(record);
}

// Frees nest once per tree level.
thread_local uint32_t free_depth = 0;

// Frees a record with its whole subtree: children go first, then it is unlinked, gives back its
// block and is pushed on its pool's stack. A record that is not in use skips all that, so freeing
// twice pushes no duplicate.
void free_scene_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::free_scene_object);
    const auto o = r.arg<scene_node>();
    const tree_nesting nesting(r, free_depth, o.addr(), "frees");
    const uint32_t flags = o.flags();
    if (flags & scene_flags::in_use) {
        const bool node = (flags & scene_flags::node) != 0;
        if (!node) {
            mark_tree_changed(rdram);
        }
        // Each free unlinks its child, so the next child becomes the first.
        for (uint32_t freed = 0; o.first_child() != 0; freed++) {
            if (freed == all_records) {
                r.fatal("0x%08X keeps a first child after %u frees (its children's links are broken)\n", o.addr(),
                        freed);
            }
            r.call(fn::free_scene_object, o.first_child().get());
        }
        const uint32_t previous = o.previous();
        const uint32_t next = o.next();
        // With a previous sibling the record is spliced out of the chain. Without one it heads the
        // chain, so the next sibling takes over as head and the parent's first_child must move to
        // it, becoming 0 for an only child.
        if (previous != 0) {
            r.view<scene_node>(previous).next() = next;
            if (next != 0) {
                r.view<scene_node>(next).previous() = previous;
            }
        } else {
            if (next != 0) {
                r.view<scene_node>(next).previous() = 0;
            }
            if (o.parent() != 0) {
                r.view<scene_node>(o.parent()).first_child() = next;
            }
        }
        // Only objects have a block field. The block is handed back here because
        // create_scene_object zeroes the field on reuse, which would lose the last reference to
        // it.
        if (!node) {
            const uint32_t block = r.view<scene_object>(o.addr()).object_block();
            if (block != 0) {
                r.call(fn::return_object_block, block);
            }
        }
        // A full stack leaves the record out; the next rebuild finds it.
        const pool_layout& pool = node ? node_pool : object_pool;
        const uint32_t top = checked_top(r, pool);
        if (top != pool.stack_end()) {
            r.span<uint32_t>(top, 1)[0] = o.addr();
            pool.top(rdram) = top + 4;
        }
    }
    // Comes last because the steps above need the record intact. The entry just pushed counts as
    // free only from here on, since pop_free drops entries still marked in use. The old links stay
    // until init_shared_fields clears them.
    o.flags() = 0;
    o.kind() = 0;
}

// Puts q at the end of the chain that s belongs to; s may be any member of it. q.next is not
// written, so anything already linked behind q comes along. The tree is not marked changed here;
// attach_child_object does that itself.
void append_sibling_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::append_sibling_object);
    const auto [s, q] = r.args<scene_node, scene_node>();
    q.parent() = s.parent().get();
    uint32_t last = s.addr();
    // An intact chain cannot take more steps than there are records, so reaching that count proves
    // a cycle that would otherwise loop forever.
    for (uint32_t steps = 0;; steps++) {
        const uint32_t next = r.view<scene_node>(last).next();
        if (next == 0) {
            break;
        }
        if (steps == all_records) {
            r.fatal("the sibling chain from 0x%08X runs past every record (its links form a cycle)\n", s.addr());
        }
        last = next;
    }
    r.view<scene_node>(last).next() = q.addr();
    q.previous() = last;
}

void attach_child_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::attach_child_object);
    const auto [p, q] = r.args<scene_node, scene_node>();
    // A record that already has a parent is silently left where it is; to move it, call
    // detach_scene_object first.
    if (q.parent() != 0) {
        return;
    }
    q.parent() = p.addr();
    mark_tree_changed(rdram);
    if (p.first_child() == 0) {
        // q.previous is not written in this case. It has to be 0 already, as it is after creation,
        // because the unlinking code takes a zero previous to mean the head of a chain.
        p.first_child() = q.addr();
    } else {
        r.call(fn::append_sibling_object, p.first_child().get(), q.addr());
    }
}

// Unlinks a record without freeing it. first_child is not touched, so its subtree stays with it
// and can be attached elsewhere.
void detach_scene_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::detach_scene_object);
    const uint32_t addr = r.arg<uint32_t>();
    if (addr == 0) {
        return;
    }
    const auto o = r.view<scene_node>(addr);
    const uint32_t parent = o.parent();
    const uint32_t previous = o.previous();
    const uint32_t next = o.next();
    // With neither a parent nor a previous sibling there is nothing to unlink, and the tree is not
    // marked changed. A null address is also ignored, above.
    if (parent == 0 && previous == 0) {
        return;
    }
    mark_tree_changed(rdram);
    // The first child is recognised through the parent, whose first_child moves to the next
    // sibling. Any other record is spliced out through previous, which intact links guarantee to
    // be non-zero there.
    if (parent != 0 && r.view<scene_node>(parent).first_child() == addr) {
        r.view<scene_node>(parent).first_child() = next;
        if (next != 0) {
            r.view<scene_node>(next).previous() = 0;
        }
    } else {
        r.view<scene_node>(previous).next() = next;
        if (next != 0) {
            r.view<scene_node>(next).previous() = previous;
        }
        o.previous() = 0;
    }
    o.next() = 0;
    if (parent != 0) {
        o.parent() = 0;
    }
}

void attach_object_block(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::attach_object_block);
    const auto o = r.arg<scene_object>();
    // Returning 0 here means the object already had a block, which it keeps; the result is not the
    // existing block's address. An object thus never holds two blocks, and free_scene_object has
    // only one to return.
    if (o.object_block() != 0) {
        r.ret(0);
        return;
    }
    const uint32_t block = r.call(fn::take_object_block);
    o.object_block() = block;
    r.ret(block);
}

void clear_object_matrices(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_object_matrices);
    const auto o = r.arg<scene_node>();
    o.matrix_0() = 0;
    o.matrix_1() = 0;
}

void create_drifting_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_drifting_object);
    const uint32_t record = r.call(fn::create_scene_object);
    const auto o = r.view<scene_object>(record);
    o.display_list() = ram::drifting_object_list;
    // The hook is a word in guest memory, so it holds the routine's guest address, not a host
    // function pointer.
    o.hook() = fn::drift_object_z.addr.vram;
    o.flags() |= scene_flags::drifting;
    o.x() = 0.0f;
    o.y() = 1.0f;
    o.z() = 0.0f;
    r.ret(record);
}

void drift_object_z(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::drift_object_z);
    const auto o = r.arg<scene_object>();
    const double step = ram::drift_step(rdram);
    const int16_t count = game_state::current(r).half_40();
    // Computed in double and narrowed once. A positive count lowers z: with a step of 0.5 and a
    // count of 4, z = 10 becomes 8.
    const float z = static_cast<float>(static_cast<double>(o.z()) - step * static_cast<double>(count));
    // z stops at the limits instead of wrapping round: a result of -511 is stored as -510.
    o.z() = z < -510.0f ? -510.0f : (z > 510.0f ? 510.0f : z);
}

// Writes the highest bit first, always 32 digits plus a terminator, so 5 becomes 29 zeros followed
// by 101. The text lives in one fixed guest buffer, and the next call overwrites it.
void format_bits32(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::format_bits32);
    const uint32_t value = r.arg<uint32_t>();
    const mem_span<uint8_t> text = r.span<uint8_t>(ram::bits_text, 33);
    for (uint32_t i = 0; i < 32; i++) {
        text[i] = (value >> (31 - i)) & 1 ? '1' : '0';
    }
    text[32] = 0;
    r.ret(ram::bits_text);
}

} // namespace

routine_table scene_object_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(rebuild_object_free_stack), US_ROUTINE(rebuild_node_free_stack),
        US_ROUTINE(pop_free_object),           US_ROUTINE(pop_free_node),
        US_ROUTINE(clear_object_matrices),     US_ROUTINE(attach_object_block),
        US_ROUTINE(create_scene_object),       US_ROUTINE(free_scene_object),
        US_ROUTINE(create_scene_object_b),     US_ROUTINE(append_sibling_object),
        US_ROUTINE(attach_child_object),       US_ROUTINE(detach_scene_object),
        US_ROUTINE(format_bits32),             US_ROUTINE(drift_object_z),
        US_ROUTINE(create_drifting_object),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
