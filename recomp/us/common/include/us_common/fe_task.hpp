#pragma once
// `fe_task`: one task of the front end's cooperative task tree, and the pool of 220 they come
// from. Record 0 is the root; the run list is the tree in pre-order, newest child first.
#include <cstdint>

#include "us_common/record.hpp"

namespace us {

// "No block" in a task's chain words, and the end of every block chain.
constexpr uint32_t no_block = 0xFFFFFFFFu;

struct fe_task : record_view<fe_task> {
    static constexpr uint32_t size = 116;
    static constexpr uint32_t local_count = 20;
    static constexpr uint32_t locals_offset = 0x24;
    using record_view::record_view;

    // Next in run order (0 ends); in the free list, the next free record.
    mem_ref<uint32_t> next() const { return field<uint32_t, 0x00>(); }
    // Previous in run order; the root's names the last task, a killed record's is 0.
    mem_ref<uint32_t> prev() const { return field<uint32_t, 0x04>(); }
    mem_ref<uint32_t> parent() const { return field<uint32_t, 0x08>(); }
    mem_ref<fn_addr> step() const { return field<fn_addr, 0x0C>(); }
    mem_ref<fn_addr> saved_step() const { return field<fn_addr, 0x10>(); }
    // The step's second argument; for tasks with work blocks the first block of their chain.
    mem_ref<uint32_t> object() const { return field<uint32_t, 0x14>(); }
    mem_ref<uint32_t> last_block() const { return field<uint32_t, 0x18>(); }
    mem_ref<uint16_t> depth() const { return field<uint16_t, 0x1C>(); }
    mem_ref<uint16_t> used() const { return field<uint16_t, 0x1E>(); }
    // Frames still to wait, or the controller a button wait watches.
    mem_ref<int16_t> wait() const { return field<int16_t, 0x20>(); }
    mem_ref<uint32_t> local(uint32_t i) const { return element<uint32_t, locals_offset, local_count>(i); }
};

namespace ram {
constexpr record_pool<fe_task, 220> fe_task_pool{0x801E9620};
}
static_assert(ram::fe_task_pool.end() == 0x801EF9D0);

} // namespace us
