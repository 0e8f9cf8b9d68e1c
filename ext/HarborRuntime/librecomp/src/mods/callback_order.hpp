#pragma once
// Sorting of callback lists by the registering mods' places in the user's mod order.
#include <algorithm>
#include <vector>

#include "librecomp/mods/mod_context.hpp"
#include "librecomp/mods/mod_hooks.hpp"

namespace recomp::mods {

inline void order_callbacks(std::vector<ModCallback>& callbacks, const ModContext& context, bool later_first) {
    std::stable_sort(callbacks.begin(), callbacks.end(), [&](const ModCallback& a, const ModCallback& b) {
        const size_t pa = context.get_mod_order_position(a.mod_index);
        const size_t pb = context.get_mod_order_position(b.mod_index);
        return later_first ? pa > pb : pa < pb;
    });
}

} // namespace recomp::mods
