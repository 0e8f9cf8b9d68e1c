#pragma once
// How translated routines become callable: every file ends with a table of its routines that
// names their section, and the release's section registration gathers the tables.
#include <cstdint>
#include <span>
#include <vector>

#include "librecomp/context.hpp"
#include "us_common/sections.hpp"

namespace us {

struct routine_entry {
    uint32_t vram;
    recomp_func_t* func;
    const char* name;
};

using routine_list = std::span<const routine_entry>;

// A file's table: its routines and the section (number) they belong to.
struct routine_table {
    uint32_t section;
    routine_list routines;
};

// One line of a file's table: the routine `us::name` at the address `us::fn::name`.
#define US_ROUTINE(name) ::us::routine_entry{::us::fn::name, &::us::name, #name}

// Makes every routine of the list callable at its address in the function lookup.
void install_routines(routine_list routines);

} // namespace us
