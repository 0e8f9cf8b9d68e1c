#pragma once
// Mod events and hooks: the tables that the mod loader sizes and orders and the linker fills,
// and the entries that translated code runs them through. The tables are written only while
// no mod code runs and read without locks afterwards.
#include <cstddef>
#include <cstdint>

#include "librecomp/context.hpp"

namespace recomp::mods {

class ModContext;

// One registered function; mod_index is the registering mod's index among the opened mods.
struct ModCallback {
    size_t mod_index;
    recomp_func_t* function;
};

// Run by translated code. Each callback starts from the caller's registers, and the caller
// finds its registers unchanged afterwards. A number outside its table ends the program.
void recomp_trigger_event(uint8_t* rdram, recomp_context* ctx, uint32_t event_index);
void run_hook(uint8_t* rdram, recomp_context* ctx, uint64_t hook_slot);

// Loader and linker side. Numbers must be below the table's size.
void resize_event_table(size_t count);
void add_event_callback(size_t event_index, size_t mod_index, recomp_func_t* function);
// Callbacks of mods earlier in the user's order run first.
void order_event_callbacks(const ModContext& context);
void clear_event_callbacks();

void resize_hook_table(size_t count);
void add_hook_callback(size_t hook_slot, size_t mod_index, recomp_func_t* function);
void mark_hook_slot_at_return(size_t hook_slot, bool at_return);
// Entry hooks of earlier mods run first, return hooks of later mods first, so they nest.
void order_hook_callbacks(const ModContext& context);
void clear_hook_callbacks();

// The getters of a hooked function's result ("recomphook_get_return_s32" and the others), as
// base exports for mod code.
void register_hook_return_exports();

} // namespace recomp::mods
