#pragma once
// Routines that walk the scene tree call themselves once per level or sibling; a cycle in the
// links would nest without end. A walk nests at most once per record of both pools.
#include <cstdint>

#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"

namespace us::scene3d {

class tree_nesting {
public:
    // `depth` counts the nesting of one kind of walk on this thread.
    tree_nesting(const routine& r, uint32_t& depth, uint32_t record, const char* walk) : depth_(depth) {
        if (++depth_ > max_depth) {
            depth_ = 0;
            r.fatal("%s nest deeper than the pools hold records at 0x%08X (the tree's links form a cycle)\n", walk,
                    record);
        }
    }
    ~tree_nesting() {
        if (depth_ > 0) {
            depth_--;
        }
    }
    tree_nesting(const tree_nesting&) = delete;
    tree_nesting& operator=(const tree_nesting&) = delete;

    static constexpr uint32_t max_depth = ram::object_pool_count + ram::node_pool_count;

private:
    uint32_t& depth_;
};

} // namespace us::scene3d
