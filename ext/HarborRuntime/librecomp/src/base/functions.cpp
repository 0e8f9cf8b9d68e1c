#include "librecomp/functions.hpp"

#include <unordered_map>

#include "librecomp/error.hpp"

namespace recomp {
namespace {

std::unordered_map<uint32_t, recomp_func_t*>& function_map() {
    static std::unordered_map<uint32_t, recomp_func_t*> map = [] {
        std::unordered_map<uint32_t, recomp_func_t*> m;
        m.max_load_factor(1.0f);
        return m;
    }();
    return map;
}

} // namespace

recomp_func_t* find_function(int32_t vram) {
    auto& map = function_map();
    auto it = map.find(static_cast<uint32_t>(vram));
    return it == map.end() ? nullptr : it->second;
}

recomp_func_t* get_function(int32_t vram) {
    recomp_func_t* f = find_function(vram);
    if (f == nullptr) {
        terminate_printf(1, FatalStream::standard_error, "Failed to find function at 0x%08X\n",
                         static_cast<uint32_t>(vram));
    }
    return f;
}

void add_function(int32_t vram, recomp_func_t* func) { function_map()[static_cast<uint32_t>(vram)] = func; }

void remove_function(int32_t vram) { function_map().erase(static_cast<uint32_t>(vram)); }

void clear_functions() { function_map().clear(); }

} // namespace recomp
