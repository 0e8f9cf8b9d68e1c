/*
 * Maps emulated addresses to native functions in two places: a table that takes every
 * registration, and a flat array mirroring those addresses for which flat_index gives a slot.
 * Adding, removing and clearing update both, so they hold the same functions. When a lookup ends
 * in missing_function, the installed source may still supply the routine before the program is
 * ended.
 */
#include "librecomp/functions.hpp"

#include <atomic>

#include "librecomp/error.hpp"
#include "librecomp/function_table.hpp"

namespace recomp {
namespace detail {
recomp_func_t* flat_functions[flat_entries];
} // namespace detail

namespace {

using detail::flat_entries;
using detail::flat_functions;
using detail::flat_index;

detail::FunctionTable& function_table() {
    static detail::FunctionTable table;
    return table;
}

std::atomic<MissingFunctionSource> g_missing_source{nullptr};

} // namespace

recomp_func_t* detail::find_unmirrored_function(uint32_t vram) {
    return function_table().find(vram);
}

recomp_func_t* detail::sourced_function(uint32_t vram) {
    // Loaded once, so the pointer tested is the one called even if another thread replaces the
    // source in between.
    const MissingFunctionSource source = g_missing_source.load();
    return source != nullptr ? source(vram) : nullptr;
}

recomp_func_t* detail::missing_function(uint32_t vram, const CallSite* from) {
    if (recomp_func_t* f = sourced_function(vram)) {
        return f;
    }
    if (from != nullptr) {
        terminate_printf(1, FatalStream::standard_error, "Failed to find function at 0x%08X (called from %s 0x%08X)\n",
                         vram, from->name, from->vram);
    }
    terminate_printf(1, FatalStream::standard_error, "Failed to find function at 0x%08X\n", vram);
}

void set_missing_function_source(MissingFunctionSource source) { g_missing_source.store(source); }

void add_function(int32_t vram, recomp_func_t* func) {
    const uint32_t addr = static_cast<uint32_t>(vram);
    // Registering null counts as removal, so the table never stores a null function.
    if (func == nullptr) {
        remove_function(vram);
        return;
    }
    function_table().set(addr, func);
    const uint32_t i = flat_index(addr);
    // An address without a flat slot lives in the table alone.
    if (i < flat_entries) {
        flat_functions[i] = func;
    }
}

void remove_function(int32_t vram) {
    const uint32_t addr = static_cast<uint32_t>(vram);
    function_table().erase(addr);
    const uint32_t i = flat_index(addr);
    if (i < flat_entries) {
        flat_functions[i] = nullptr;
    }
}

void clear_functions() {
    detail::FunctionTable& table = function_table();
    // Clearing entry by entry touches only the pages of the flat table that hold functions.
    table.for_each([](uint32_t addr, recomp_func_t*) {
        const uint32_t i = flat_index(addr);
        if (i < flat_entries) {
            flat_functions[i] = nullptr;
        }
    });
    // Emptied last, because its entries are what tells the loop which flat slots to reset.
    table.clear();
}

} // namespace recomp
