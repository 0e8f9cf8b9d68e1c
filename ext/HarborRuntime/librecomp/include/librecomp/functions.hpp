#pragma once
// Native functions by console virtual address: the lookup that every indirect call of the
// translated game, every overlay slot and every mod replacement goes through.
#include <cstdint>

#include "librecomp/context.hpp"

namespace recomp {

namespace detail {
// The first 8 MiB of address space (the main segment and the overlay slots of the console's
// standard memory) are mirrored in a flat table indexed by word, so the common lookup is one
// bounds test and one load, inlined into every caller; the hash map behind it stays the
// authority and serves everything else.
inline constexpr uint32_t flat_first = 0x80000000u;
inline constexpr uint32_t flat_span = 0x00800000u;
inline constexpr uint32_t flat_entries = flat_span / 4;
extern recomp_func_t* flat_functions[flat_entries];

// Index into the flat table, or flat_entries when the address is not mirrored there.
inline uint32_t flat_index(uint32_t vram) {
    const uint32_t rel = vram - flat_first;
    return rel < flat_span && (rel & 3) == 0 ? rel / 4 : flat_entries;
}

recomp_func_t* find_unmirrored_function(uint32_t vram);
} // namespace detail

// The routine that makes a call, named in the message of a miss.
struct CallSite {
    const char* name;
    uint32_t vram;
};

namespace detail {
// A miss: the function the installed source finds for vram, or the end of the program.
[[gnu::cold]] recomp_func_t* missing_function(uint32_t vram, const CallSite* from);
// A miss: the function the installed source finds for vram, or null.
[[gnu::cold]] recomp_func_t* sourced_function(uint32_t vram);
#if defined(VELMORA_REACH_CENSUS)
// Test builds count which routines ran: every call that goes through the lookup passes here.
void note_reached(uint32_t vram, recomp_func_t* func);
#endif
} // namespace detail

// The native function at vram, or null.
inline recomp_func_t* find_function(int32_t vram) {
    const uint32_t i = detail::flat_index(static_cast<uint32_t>(vram));
    if (i < detail::flat_entries) [[likely]] {
        return detail::flat_functions[i];
    }
    return detail::find_unmirrored_function(static_cast<uint32_t>(vram));
}

// The native function at vram. A miss asks the installed source of missing functions; when it
// has none either, the program ends with status 1 and "Failed to find function at 0x%08X",
// followed by " (called from <name> 0x%08X)" when the caller is given.
inline recomp_func_t* get_function(int32_t vram, const CallSite* from = nullptr) {
    recomp_func_t* f = find_function(vram);
    if (f == nullptr) [[unlikely]] {
        f = detail::missing_function(static_cast<uint32_t>(vram), from);
    }
#if defined(VELMORA_REACH_CENSUS)
    detail::note_reached(static_cast<uint32_t>(vram), f);
#endif
    return f;
}

// The native function at vram for a call whose address the game read from its data (a table's
// entry, an address passed in): a miss asks the installed source of missing functions, as
// get_function does, and null comes back when it has none either, so that the dispatch ends the
// program with a message naming its table and entry.
inline recomp_func_t* try_get_function(int32_t vram) {
    recomp_func_t* f = find_function(vram);
    if (f == nullptr) [[unlikely]] {
        f = detail::sourced_function(static_cast<uint32_t>(vram));
        if (f == nullptr) {
            return nullptr;
        }
    }
#if defined(VELMORA_REACH_CENSUS)
    detail::note_reached(static_cast<uint32_t>(vram), f);
#endif
    return f;
}

// Finds a function for an address the lookup misses (and registers it), or returns null. One
// source at a time; null removes it.
using MissingFunctionSource = recomp_func_t* (*)(uint32_t vram);
void set_missing_function_source(MissingFunctionSource source);

// Inserts or replaces one entry.
void add_function(int32_t vram, recomp_func_t* func);

// Removes one entry (no effect when absent).
void remove_function(int32_t vram);

// Empties the whole lookup.
void clear_functions();

} // namespace recomp
