#pragma once
// How translated routines become callable: every file ends with a table of its routines,
// each area gathers its files' tables, and the release's main segment gathers the areas.
#include <cstdint>
#include <span>
#include <vector>

#include "librecomp/context.hpp"

namespace us {

struct routine_entry {
    uint32_t vram;
    recomp_func_t* func;
    const char* name;
};

using routine_list = std::span<const routine_entry>;

// One line of a file's table: the routine `us::name` at the address `us::fn::name`.
#define US_ROUTINE(name) ::us::routine_entry{::us::fn::name, &::us::name, #name}

// Appends the entries of several lists into one.
std::vector<routine_entry> join_routine_lists(std::initializer_list<routine_list> lists);

// Makes every routine of the list callable at its address in the function lookup.
void install_routines(routine_list routines);

} // namespace us
