#pragma once
// Chains of 8-byte nodes {u32 item, u32 next} (grid lists, draw lists, the root sort list),
// followed with a bound: a chain longer than the nodes that can exist has a cycle.
#include <cstdint>

#include "us_common/routine.hpp"

namespace us::scene3d {

// Calls `each` with every node from `head`; the next link is read before `each` runs, so it
// may relink the node.
template <typename Each>
void walk_node_chain(const routine& r, uint32_t head, uint32_t limit, const char* what, Each each) {
    uint32_t steps = 0;
    for (uint32_t node = head; node != 0;) {
        if (++steps > limit) {
            r.fatal("the %s from 0x%08X runs past %u nodes (its links form a cycle)\n", what, head, limit);
        }
        const uint32_t next = r.span<uint32_t>(node, 2)[1];
        each(node);
        node = next;
    }
}

} // namespace us::scene3d
