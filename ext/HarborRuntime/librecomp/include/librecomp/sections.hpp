#pragma once
// The translated game as code sections: the main segment and the overlays that share memory
// slots. A release registers its static section table; boots and the game's overlay traffic
// load and unload sections in the function lookup. The same unit keeps what the runtime
// exports to mods by name.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "librecomp/context.hpp"

namespace recomp {

struct FunctionEntry {
    recomp_func_t* native_function;
    uint32_t offset;   // from the section's ram
    uint32_t rom_size; // size of the MIPS code; 0 marks a native replacement
};

struct RelocEntry {
    uint32_t offset;
    uint32_t target_section_offset;
    uint16_t target_section;
    uint8_t type;
};

struct CodeSection {
    uint32_t rom;
    uint32_t ram;
    uint32_t size;
    const FunctionEntry* functions;
    size_t function_count;
    const RelocEntry* relocations;
    size_t relocation_count;
    uint32_t index; // 0 .. total - 1
};

struct SectionTableData {
    const CodeSection* sections;
    size_t section_count;
    size_t total_section_count;
};

struct OverlayIndexTable {
    const uint32_t* indices;
    size_t length;
};

// A routine the game reaches only through a table in its own data, keyed by an id: besides its
// entry in its section (at a project address), it is registered while its section is loaded
// under the address that the table holds for its id, so the ROM's own table finds it.
struct TableBinding {
    uint32_t section;       // index of the routine's section
    uint32_t table_section; // index of the section whose data holds the table
    uint32_t table;         // game address of the table of 32-bit routine addresses
    uint32_t id;
    recomp_func_t* function;
};

struct OverlayRegistration {
    SectionTableData sections;
    OverlayIndexTable overlay_indices;
    std::span<const TableBinding> table_bindings{};
};

// Stores the release's tables; called by its registration function before a boot.
void register_overlays(const OverlayRegistration& registration);

// Prepares the lookups for a boot: empties the function lookup, sorts the table by ROM
// offset and installs the patch functions.
void init_overlays();

// Reads each table binding's address from the ROM image (big-endian words) for the boot that
// follows. A word that does not lie inside its routine's section binds nothing, and neither does
// one naming an address where another routine of the section is registered (a message on
// standard error names both).
void resolve_table_bindings(std::span<const uint8_t> rom);

// The registered section rows, in registration order.
std::span<const CodeSection> registered_sections();

// Makes every section lying wholly inside ROM [rom, rom + size) callable where the range was
// copied to ram.
void load_overlays(uint32_t rom, int32_t ram, uint32_t size);

// Removes every loaded section overlapping [ram, ram + size); ends the program when one lies
// only partly inside.
void unload_overlays(int32_t ram, uint32_t size);

// Code of a loaded section where no routine is registered: the section, the address of the next
// registered routine after the one asked for (or the section's end), and the end of the copy that
// loaded the section, which holds the data after its code.
struct UnregisteredCode {
    const CodeSection* section;
    uint32_t end;
    uint32_t copy_end;
};
// For a word-aligned address inside the section loaded last over it, when that section lies at
// its own ram (so memory holds the ROM's bytes unchanged); none otherwise.
std::optional<UnregisteredCode> unregistered_code_at(uint32_t vram);
// Registers a routine translated from the ROM's bytes at vram of `section`: now, and whenever the
// section is loaded again at its own address, until forget_translated_routines.
void add_translated_routine(const CodeSection& section, uint32_t vram, recomp_func_t* function);
// Takes every translated routine out of the lookup, before its code goes away.
void forget_translated_routines();

// Address a section (by its index) is loaded at, its own ram when not loaded; 0 for an
// unknown index.
uint32_t loaded_section_address(uint32_t index);
// The table of those addresses itself, one word per section index, which mod code reads as it
// runs. It stays in place from the overlays' initialisation on.
const uint32_t* loaded_section_address_table();

// Copies the patch image byte by byte into emulated memory at vram.
void copy_patch_image(uint8_t* rdram, int32_t vram);

// Patch builds may register a second section table and an image; this program has none.
void register_patches(const char* image, size_t image_size, const CodeSection* sections, size_t count);

// Section queries for the mod loader; rows count in the table sorted by ROM offset.
uint32_t section_ram(size_t row);
uint32_t section_size(size_t row);
struct RelocationList {
    const RelocEntry* entries;
    size_t count;
};
std::optional<RelocationList> section_relocations(size_t row);
std::optional<FunctionEntry> find_section_function(size_t row, uint32_t offset);
constexpr size_t manual_patch_symbol_row = 0xFFFE;
recomp_func_t* get_section_function(size_t row, uint32_t offset);
recomp_func_t* find_function_by_rom(uint32_t rom, int32_t vram);
const std::unordered_map<uint32_t, size_t>& sections_by_rom();

// Patch queries.
uint32_t patch_section_ram(size_t row);
uint32_t patch_section_size(size_t row);
int64_t patch_section_rom(size_t row);
std::optional<FunctionEntry> patch_function_entry(size_t row, size_t i);
std::optional<FunctionEntry> find_patch_function(size_t row, uint32_t offset);
std::optional<RelocationList> patch_section_relocations(size_t row);
struct PatchImage {
    const char* data;
    size_t size;
};
PatchImage patch_image();
struct PatchFunctionTags {
    size_t section;
    size_t function;
};
std::unordered_map<recomp_func_t*, PatchFunctionTags> get_patched_functions();

// Exports for mods. Context exports are bound per importing mod, which the mod linker passes.
using ContextExport = void (*)(uint8_t* rdram, recomp_context* ctx, size_t mod_index);
void add_base_export(const std::string& name, recomp_func_t* func);
recomp_func_t* find_base_export(const std::string& name);
void add_context_export(const std::string& name, ContextExport func);
ContextExport find_context_export(const std::string& name);
// Numbers the names from 0 in order; the list ends with a null.
void add_base_events(const char* const* names);
int64_t find_base_event(const std::string& name);
size_t base_event_count();

// Native symbols that patch builds place at 0x8F000000..0x8FFFFFFF.
struct ManualPatchSymbol {
    uint32_t vram;
    recomp_func_t* func;
};
// The list ends with an entry whose function is null.
void register_manual_patch_symbols(const ManualPatchSymbol* symbols);
// Forgets every registered symbol, so that the build's list can be registered again.
void unregister_manual_patch_symbols();
constexpr bool is_manual_patch_symbol(uint32_t vram) { return vram >= 0x8F000000u && vram <= 0x8FFFFFFFu; }

} // namespace recomp
