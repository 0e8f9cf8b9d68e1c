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

// A table line for a routine at an overlay slot that another section shares, whose constant
// lives in its section's namespace: `US_SECTION_ROUTINE(s21, place_left_of_screen)`.
#define US_SECTION_ROUTINE(section_namespace, routine_name) \
    ::us::routine_entry{section_namespace::fn::routine_name.addr.vram, &routine_name, section_namespace::fn::routine_name.name}

// A table line for a routine made from a template on its address: one body the game has at
// several addresses keeps one native entry per address, which mods patch one by one.
#define US_TEMPLATE_ROUTINE(routine_name, ...) \
    ::us::routine_entry { fn::routine_name.addr.vram, &__VA_ARGS__, fn::routine_name.name }

// The body of a routine that does nothing, for each address the game has one at.
template <const routine_id& Id>
void no_effect(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, Id);
}

// Makes every routine of the list callable at its address in the function lookup.
void install_routines(routine_list routines);

} // namespace us
