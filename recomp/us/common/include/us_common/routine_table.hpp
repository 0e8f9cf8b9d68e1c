#pragma once
// How translated routines become callable: every file ends with a table of its routines that
// names their section, and the release's section registration gathers the tables.
#include <cstdint>
#include <span>
#include <vector>

#include "librecomp/context.hpp"
#include "us_common/routine.hpp"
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

// One line of a file's table: the routine `name` at the address `fn::name` of the area the
// file belongs to. Routines have internal linkage and translated code builds with
// -Werror=unused-function, so a routine left out of its file's table does not compile.
#define US_ROUTINE(routine_name) \
    ::us::routine_entry{fn::routine_name.addr.vram, &routine_name, fn::routine_name.name}

// Makes every routine of the list callable at its address in the function lookup.
void install_routines(routine_list routines);

} // namespace us
