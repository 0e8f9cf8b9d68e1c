#pragma once
// Stand-ins in the function lookup: a built routine whose entry is none of the functions the
// routine tables give its address (a test's stub or recorder put there in its place). Overlays
// that share a slot give one address several functions; any of them is the routine itself. The
// console OS's routines are the runtime's library and lie outside these tables.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "librecomp/functions.hpp"
#include "recomp_us/main_segment.hpp"

namespace us_test {

// The names of the built routines the lookup now serves through something else.
inline std::vector<std::string> stood_in_routines() {
    std::map<uint32_t, std::set<recomp_func_t*>> own;
    std::map<uint32_t, const char*> names;
    for (const us::routine_table& table : us::routine_tables()) {
        for (const us::routine_entry& r : table.routines) {
            own[r.vram].insert(r.func);
            names.emplace(r.vram, r.name);
        }
    }
    std::vector<std::string> out;
    for (const auto& [vram, funcs] : own) {
        recomp_func_t* const f = recomp::find_function(static_cast<int32_t>(vram));
        if (f != nullptr && funcs.count(f) == 0) {
            out.emplace_back(names[vram]);
        }
    }
    return out;
}

} // namespace us_test
