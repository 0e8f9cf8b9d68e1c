// The commentary task list: up to twenty watcher routines of the commentary triggers, each
// with a node of its own state, run once per unpaused frame before the speech queue is served;
// and the hold, which gives one watcher the commentary to itself.
#include "cue_block.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace commentary;

// The timer gives way once its count passes this value, so it lasts 150 full runs and ends on the
// 151st.
constexpr uint16_t hold_runs = 150;

// Hands out the first free slot of the pool, already linked at the tail of the list, or 0 in modes
// 4 and 9, with commentary off, or with all slots taken. A slot counts as free while its routine
// is 0, so the caller has to fill in the routine before anything allocates again; otherwise the
// same slot would be linked twice.
uint32_t alloc_node(const routine& r) {
    const uint8_t mode = kernel::ram::match_mode(r.rdram());
    if (mode == 4 || mode == 9 || ram::commentary_off(r.rdram()) != 0) {
        return 0;
    }
    for (uint32_t i = 0; i < task_count; i++) {
        const task_node n = r.view<task_node>(task_pool + i * task_node_size);
        if (n.routine() != 0) {
            continue;
        }
        // A reused slot still carries the last watcher's state, so age, links and words are
        // cleared before it is linked.
        n.age() = 0;
        n.next() = 0;
        for (uint32_t w = 0; w < 4; w++) {
            n.word(w) = 0;
        }
        const cue_block b = block(r);
        if (b.first_task() == 0) {
            n.prev() = 0;
            b.first_task() = n.addr();
        } else {
            node_at(r, b.last_task()).next() = n.addr();
            n.prev() = b.last_task().get();
        }
        b.last_task() = n.addr();
        return n.addr();
    }
    return 0;
}

// Joins the neighbours of a node, or moves the end of the list where it has no neighbour. The node
// keeps its own next value, which run_cue_tasks still reads after a watcher was unlinked during
// its own call. Setting the routine to 0 is what gives the slot back to alloc_node.
void unlink(const routine& r, uint32_t addr) {
    const task_node n = node_at(r, addr);
    const cue_block b = block(r);
    const uint32_t next = n.next(), prev = n.prev();
    if (next != 0) {
        node_at(r, next).prev() = prev;
    } else {
        b.last_task() = prev;
    }
    if (prev != 0) {
        node_at(r, prev).next() = next;
    } else {
        b.first_task() = next;
    }
    n.routine() = 0;
}

// May be called with no hold taken: the bit is then already clear, and a timer of 0 skips the
// unlinking.
void release_hold(const routine& r) {
    const cue_block b = block(r);
    b.flags() &= static_cast<uint16_t>(~held);
    if (b.hold_timer() != 0) {
        r.call(fn::unlink_list_node, b.hold_timer().get());
        b.hold_timer() = 0;
    }
}

void alloc_cue_task_node(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::alloc_cue_task_node);
    r.ret(alloc_node(r));
}

void append_to_cue_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::append_to_cue_list);
    const uint32_t task = r.arg<uint32_t>();
    const uint32_t n = r.call(fn::alloc_cue_task_node);
    // With no node there is nowhere to store the routine; the caller gets the 0 and must test for
    // it.
    if (n != 0) {
        node_at(r, n).routine() = task;
    }
    r.ret(n);
}

void unlink_list_node(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::unlink_list_node);
    unlink(r, r.arg<uint32_t>());
}

void run_cue_tasks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_cue_tasks);
    uint32_t addr = block(r).first_task();
    while (addr != 0) {
        const task_node n = node_at(r, addr);
        r.call(recomp::fn_addr{n.routine()}, addr);
        // Age rises after the call, so a watcher sees 0 on its first run. The next link is also
        // read afterwards, so a watcher appended during the call still gets its first run in this
        // pass.
        ++n.age();
        addr = n.next();
    }
}

// Answers 1 when the hold was taken, 0 when somebody has it already or no node is left for the
// timer.
void take_cue_hold(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_cue_hold);
    const cue_block b = block(r);
    if ((b.flags() & held) != 0) {
        r.ret(0);
        return;
    }
    if (b.hold_timer() == 0) {
        b.hold_timer() = r.call(fn::append_to_cue_list, fn::step_hold_timer.addr.vram);
        // The held bit is set only further down, so a failed timer leaves the commentary free.
        if (b.hold_timer() == 0) {
            r.ret(0);
            return;
        }
    } else {
        // A timer still in the list is restarted from 0 instead of being joined by a second one.
        node_at(r, b.hold_timer()).half(0) = 0;
    }
    b.flags() |= held;
    r.ret(1);
}

void step_hold_timer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_hold_timer);
    const task_node n = node_at(r, r.arg<uint32_t>());
    ++n.half(0);
    if (n.half(0) > hold_runs) {
        r.call(fn::unlink_list_node, n.addr());
        // Without this, a later release_hold would unlink a slot that may by then belong to
        // another watcher. The held bit is left as it is; release_hold clears it.
        block(r).hold_timer() = 0;
    }
}

void release_current_list_node(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_current_list_node);
    release_hold(r);
}

void clear_cue_tasks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_cue_tasks);
    // The hold goes first, while the links its timer is unlinked through are still valid. Filling
    // the pool with zeros then sets every routine to 0, which makes all the slots free.
    r.call(fn::release_current_list_node);
    block(r).first_task() = 0;
    block(r).last_task() = 0;
    recomp::fill_rdram(rdram, task_pool, 0, task_count * task_node_size, r.who());
}

} // namespace

routine_table cue_task_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(alloc_cue_task_node),
        US_ROUTINE(append_to_cue_list),
        US_ROUTINE(unlink_list_node),
        US_ROUTINE(run_cue_tasks),
        US_ROUTINE(take_cue_hold),
        US_ROUTINE(step_hold_timer),
        US_ROUTINE(release_current_list_node),
        US_ROUTINE(clear_cue_tasks),
    };
    return {match_player_section, table};
}

} // namespace us::match
