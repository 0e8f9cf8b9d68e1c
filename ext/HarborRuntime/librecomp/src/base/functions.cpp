#include "librecomp/functions.hpp"

#include <unordered_map>

#include "librecomp/error.hpp"

namespace recomp {
namespace detail {
recomp_func_t* flat_functions[flat_entries];
} // namespace detail

namespace {

using detail::flat_entries;
using detail::flat_functions;
using detail::flat_index;

std::unordered_map<uint32_t, recomp_func_t*>& function_map() {
    static std::unordered_map<uint32_t, recomp_func_t*> map = [] {
        std::unordered_map<uint32_t, recomp_func_t*> m;
        m.max_load_factor(1.0f);
        return m;
    }();
    return map;
}

} // namespace

recomp_func_t* detail::find_unmirrored_function(uint32_t vram) {
    const auto& map = function_map();
    auto it = map.find(vram);
    return it == map.end() ? nullptr : it->second;
}

void detail::missing_function(uint32_t vram) {
    terminate_printf(1, FatalStream::standard_error, "Failed to find function at 0x%08X\n", vram);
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
        flat_functions[i] = func;
    }
}

void remove_function(int32_t vram) {
    const uint32_t addr = static_cast<uint32_t>(vram);
    function_map().erase(addr);
    const uint32_t i = flat_index(addr);
    if (i < flat_entries) {
        flat_functions[i] = nullptr;
    }
}

void clear_functions() {
    auto& map = function_map();
    // Clearing entry by entry touches only the pages of the flat table that hold functions.
    for (const auto& [addr, func] : map) {
        const uint32_t i = flat_index(addr);
        if (i < flat_entries) {
            flat_functions[i] = nullptr;
        }
    }
    map.clear();
}

} // namespace recomp
