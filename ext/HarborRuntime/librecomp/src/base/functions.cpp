#include "librecomp/functions.hpp"

#include <unordered_map>

#include "librecomp/error.hpp"

namespace recomp {
namespace {

// Every call of the game resolves its target here. The first 8 MiB of address space (the
// main segment and the overlay slots of the console's standard memory) are mirrored in a flat
// table indexed by word, so the common lookup is one bounds test and one load; the hash map
// stays the authority and serves everything else.
constexpr uint32_t flat_first = 0x80000000u;
constexpr uint32_t flat_span = 0x00800000u;
constexpr uint32_t flat_entries = flat_span / 4;

recomp_func_t* g_flat[flat_entries];

std::unordered_map<uint32_t, recomp_func_t*>& function_map() {
    static std::unordered_map<uint32_t, recomp_func_t*> map = [] {
        std::unordered_map<uint32_t, recomp_func_t*> m;
        m.max_load_factor(1.0f);
        return m;
    }();
    return map;
}

// Index into the flat table, or flat_entries when the address is not mirrored there.
inline uint32_t flat_index(uint32_t vram) {
    const uint32_t rel = vram - flat_first;
    return rel < flat_span && (rel & 3) == 0 ? rel / 4 : flat_entries;
}

} // namespace

recomp_func_t* find_function(int32_t vram) {
    const uint32_t addr = static_cast<uint32_t>(vram);
    const uint32_t i = flat_index(addr);
    if (i < flat_entries) {
        return g_flat[i];
    }
    const auto& map = function_map();
    auto it = map.find(addr);
    return it == map.end() ? nullptr : it->second;
}

recomp_func_t* get_function(int32_t vram) {
    recomp_func_t* f = find_function(vram);
    if (__builtin_expect(f == nullptr, 0)) {
        terminate_printf(1, FatalStream::standard_error, "Failed to find function at 0x%08X\n",
                         static_cast<uint32_t>(vram));
    }
    return f;
}

void add_function(int32_t vram, recomp_func_t* func) {
    const uint32_t addr = static_cast<uint32_t>(vram);
    if (func == nullptr) {
        remove_function(vram);
        return;
    }
    function_map()[addr] = func;
    const uint32_t i = flat_index(addr);
    if (i < flat_entries) {
        g_flat[i] = func;
    }
}

void remove_function(int32_t vram) {
    const uint32_t addr = static_cast<uint32_t>(vram);
    function_map().erase(addr);
    const uint32_t i = flat_index(addr);
    if (i < flat_entries) {
        g_flat[i] = nullptr;
    }
}

void clear_functions() {
    auto& map = function_map();
    // Clearing entry by entry touches only the pages of the flat table that hold functions.
    for (const auto& [addr, func] : map) {
        const uint32_t i = flat_index(addr);
        if (i < flat_entries) {
            g_flat[i] = nullptr;
        }
    }
    map.clear();
}

} // namespace recomp
