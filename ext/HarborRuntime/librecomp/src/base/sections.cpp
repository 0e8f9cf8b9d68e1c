/*
 * Keeps track of which code sections lie where in emulated memory and registers their native
 * functions at the matching addresses. The tables are registered first, init_overlays then builds
 * the lookup state from them, and load_overlays and unload_overlays add and remove functions as
 * sections come and go. Routines bound through tables in the ROM, or translated later, are kept
 * per section so that they come and go with it. Everything shares one process-wide state, which
 * takes no lock. The remaining functions answer lookups on sections, patches, exports and events.
 */
#include "librecomp/sections.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "librecomp/error.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"

namespace recomp {
namespace {

struct BoundRoutine {
    uint32_t offset; // from the section's ram
    recomp_func_t* function;
};

struct LoadedSection {
    uint32_t loaded_addr;
    const CodeSection* section;
    // Where the copy that brought the section in ends, as an address beside loaded_addr: data
    // after the code (a switch's table among it) came along.
    uint32_t copy_end;
};

// Process-wide because translated code and mods reach it through free functions; it is built
// before the game's threads run and then changed only by the thread holding the processor.
struct SectionState {
    // Copied by value, but the section rows stay where the caller has them and are pointed to from
    // here, so they must outlive this state.
    OverlayRegistration registration{};
    // A row is a position in this list, whereas a section's index is its own field. The lookups by
    // row use the former; bound, translated and the loaded addresses use the latter.
    std::vector<const CodeSection*> sorted; // by rom, ascending
    std::vector<LoadedSection> loaded;
    std::vector<uint32_t> loaded_section_addresses;
    // Maps a rom offset to a row of sorted, so the two must be rebuilt together.
    std::unordered_map<uint32_t, size_t> by_rom;
    std::vector<std::vector<BoundRoutine>> bound; // per section index
    // Routines translated from the ROM's bytes on a miss, per section index: registered while
    // their section is loaded, again whenever it is loaded anew.
    std::vector<std::vector<BoundRoutine>> translated;

    const char* patch_image = nullptr;
    size_t patch_image_size = 0;
    const CodeSection* patch_sections = nullptr;
    size_t patch_section_count = 0;

    std::unordered_map<uint32_t, recomp_func_t*> manual_patch_symbols;
    std::unordered_map<std::string, recomp_func_t*> base_exports;
    std::unordered_map<std::string, ContextExport> context_exports;
    std::unordered_map<std::string, size_t> base_events;
};

// Built on first use, so a registration that runs during static initialisation already finds it
// ready.
SectionState& state() {
    static SectionState s;
    return s;
}

const CodeSection* sorted_row(size_t row) {
    const auto& s = state();
    return row < s.sorted.size() ? s.sorted[row] : nullptr;
}

const CodeSection* patch_row(size_t row) {
    const auto& s = state();
    return row < s.patch_section_count ? &s.patch_sections[row] : nullptr;
}

// Matches only the exact start of a function; an offset inside a body finds nothing.
std::optional<FunctionEntry> function_at_offset(const CodeSection* section, uint32_t offset) {
    if (section == nullptr) {
        return std::nullopt;
    }
    for (size_t i = 0; i < section->function_count; i++) {
        if (section->functions[i].offset == offset) {
            return section->functions[i];
        }
    }
    return std::nullopt;
}

std::optional<RelocationList> relocations_of(const CodeSection* section) {
    if (section == nullptr) {
        return std::nullopt;
    }
    return RelocationList{section->relocations, section->relocation_count};
}

// The index need not match the position in the table, hence the search.
const CodeSection* section_with_index(uint32_t index) {
    const SectionTableData& table = state().registration.sections;
    for (size_t i = 0; i < table.section_count; i++) {
        if (table.sections[i].index == index) {
            return &table.sections[i];
        }
    }
    return nullptr;
}

// The ROM is big-endian whatever the host is: bytes 80 12 34 56 give 0x80123456. A word that would
// run past the end gives none.
std::optional<uint32_t> rom_word(std::span<const uint8_t> rom, uint64_t offset) {
    if (offset + 4 > rom.size()) {
        return std::nullopt;
    }
    return uint32_t{rom[offset]} << 24 | uint32_t{rom[offset + 1]} << 16 | uint32_t{rom[offset + 2]} << 8 |
           uint32_t{rom[offset + 3]};
}

// The functions a section brings along, bound ones included, placed at the loaded address.
// Routines translated from the ROM's bytes come only where the section lies at its own address:
// those bytes hold its own addresses, and elsewhere its relocations would have changed them.
template <typename Visit>
void for_each_function_of(const CodeSection& section, uint32_t loaded_addr, Visit visit) {
    for (size_t f = 0; f < section.function_count; f++) {
        visit(loaded_addr + section.functions[f].offset, section.functions[f].native_function);
    }
    for (const auto* extra : {&state().bound, &state().translated}) {
        if (extra == &state().translated && loaded_addr != section.ram) {
            continue;
        }
        // A section whose index lies beyond the per-section lists simply has no extra routines.
        if (section.index < extra->size()) {
            for (const BoundRoutine& b : (*extra)[section.index]) {
                visit(loaded_addr + b.offset, b.function);
            }
        }
    }
}

// The section's address of the routine `function` registers, for messages; its own native
// entry when it has one there, else none.
std::optional<uint32_t> own_address(const CodeSection& section, recomp_func_t* function) {
    for (size_t i = 0; i < section.function_count; i++) {
        if (section.functions[i].native_function == function) {
            return section.ram + section.functions[i].offset;
        }
    }
    return std::nullopt;
}

// What another routine of the section registers at the offset, besides `function`: one of the
// section's own, or one bound before.
std::optional<recomp_func_t*> other_routine_at(const CodeSection& section, uint32_t offset, recomp_func_t* function) {
    if (std::optional<FunctionEntry> own = function_at_offset(&section, offset); own && own->native_function != function) {
        return own->native_function;
    }
    // Indexes without a check, so the caller must have compared the section's index with the size
    // of bound.
    for (const BoundRoutine& b : state().bound[section.index]) {
        if (b.offset == offset && b.function != function) {
            return b.function;
        }
    }
    return std::nullopt;
}

void set_loaded_address(const CodeSection& section, uint32_t addr) {
    auto& addrs = state().loaded_section_addresses;
    if (section.index < addrs.size()) {
        addrs[section.index] = addr;
    }
}

} // namespace

// Only stores the tables; nothing can be looked up by row or loaded until init_overlays has run.
void register_overlays(const OverlayRegistration& registration) {
    state().registration = registration;
}

// Starts afresh: registered functions, loaded sections, bound and translated routines are all
// dropped. Manual patch symbols, exports and events are kept. Bindings must therefore be resolved
// after this, and patches registered before it if their functions are to be added here.
void init_overlays() {
    auto& s = state();
    const SectionTableData& table = s.registration.sections;
    clear_functions();
    s.loaded.clear();
    s.by_rom.clear();
    s.loaded_section_addresses.assign(table.total_section_count, 0);
    s.bound.assign(table.total_section_count, {});
    s.translated.assign(table.total_section_count, {});

    s.sorted.clear();
    for (size_t i = 0; i < table.section_count; i++) {
        s.sorted.push_back(&table.sections[i]);
    }
    // A stable sort keeps sections with equal rom offsets in table order, which decides the entry
    // in by_rom below: the last of them wins.
    std::stable_sort(s.sorted.begin(), s.sorted.end(),
                     [](const CodeSection* a, const CodeSection* b) { return a->rom < b->rom; });
    for (size_t row = 0; row < s.sorted.size(); row++) {
        // A section that is not loaded reports its own ram address, not zero.
        set_loaded_address(*s.sorted[row], s.sorted[row]->ram);
        s.by_rom[s.sorted[row]->rom] = row;
    }

    // Patch sections are never loaded or unloaded as overlays, so their functions go in here, at
    // their own addresses.
    for (size_t p = 0; p < s.patch_section_count; p++) {
        const CodeSection& section = s.patch_sections[p];
        for (size_t f = 0; f < section.function_count; f++) {
            add_function(static_cast<int32_t>(section.ram + section.functions[f].offset),
                         section.functions[f].native_function);
        }
    }
}

// Registers every section in the run of rows that the copied ROM range covers. Only the function
// tables change here; the bytes themselves are not copied.
void load_overlays(uint32_t rom, int32_t ram, uint32_t size) {
    auto& s = state();
    const uint64_t range_start = rom;
    // Computed in 64 bits so that a range reaching the top of the address space does not wrap to a
    // small end.
    const uint64_t range_end = range_start + size;
    auto lower = std::lower_bound(s.sorted.begin(), s.sorted.end(), range_start,
                                  [](const CodeSection* c, uint64_t v) { return c->rom < v; });
    // The table is sorted by start only; the first row ending beyond the range bounds the run
    // of rows that lie wholly inside it.
    auto upper = std::find_if(lower, s.sorted.end(),
                              [&](const CodeSection* c) { return uint64_t{c->rom} + c->size > range_end; });
    for (auto it = lower; it < upper; ++it) {
        const CodeSection& section = **it;
        // The section keeps its distance from the start of the copy: with rom 0x1000 copied to
        // 0x80200000, a section at rom 0x1400 lands at 0x80200400.
        const uint32_t loaded_addr = static_cast<uint32_t>(ram) + (section.rom - rom);
        for_each_function_of(section, loaded_addr, [](uint32_t vram, recomp_func_t* func) {
            add_function(static_cast<int32_t>(vram), func);
        });
        // Loads are appended in order, and unregistered_code_at relies on that to find the latest
        // one. An earlier load that overlaps stays listed until it is unloaded.
        s.loaded.push_back({loaded_addr, &section, static_cast<uint32_t>(ram) + size});
        set_loaded_address(section, loaded_addr);
    }
}

void unload_overlays(int32_t ram, uint32_t size) {
    auto& s = state();
    const uint64_t start = static_cast<uint32_t>(ram);
    const uint64_t end = start + size;
    for (auto it = s.loaded.begin(); it != s.loaded.end();) {
        const uint64_t a = it->loaded_addr;
        const CodeSection& section = *it->section;
        const uint64_t a_end = a + section.size;
        // Both ranges exclude their end, so a section that merely touches the unloaded range
        // stays. With a section at 0x80100000 of size 0x1000, unloading from 0x80101000 leaves it
        // alone.
        if (!(a < end && start < a_end)) {
            ++it;
            continue;
        }
        // Functions are registered for a section as a whole, so one that sticks out of the range
        // on either side ends the process.
        if (a < start || a_end > end) {
            terminate_printf(1, FatalStream::standard_error,
                             "Cannot partially unload section\n  rom: 0x%08X size: 0x%08X loaded_addr: 0x%08X\n"
                             "  unloaded_ram: 0x%08X unloaded_size : 0x%08X\n",
                             section.rom, section.size, it->loaded_addr, static_cast<uint32_t>(ram), size);
        }
        // Visits the same list that loading used, at the address recorded then, so bound and
        // translated routines are removed along with the section's own.
        for_each_function_of(section, it->loaded_addr,
                             [](uint32_t vram, recomp_func_t*) { remove_function(static_cast<int32_t>(vram)); });
        set_loaded_address(section, section.ram);
        it = s.loaded.erase(it);
    }
}

// Reads the routine addresses out of tables in the ROM and turns them into offsets within their
// sections. Nothing is registered here: a binding takes effect when its section is next loaded, so
// this belongs between init_overlays and the first load.
void resolve_table_bindings(std::span<const uint8_t> rom) {
    auto& s = state();
    // Emptied first, so resolving again does not pile up duplicates.
    s.bound.assign(s.registration.sections.total_section_count, {});
    for (const TableBinding& b : s.registration.table_bindings) {
        const CodeSection* table_row = section_with_index(b.table_section);
        const CodeSection* row = section_with_index(b.section);
        if (table_row == nullptr || row == nullptr || b.section >= s.bound.size()) {
            continue;
        }
        // The table's address becomes a ROM offset through its section, with four bytes per id.
        // For rom 0x1000, ram 0x80000400, table 0x80000440 and id 3 this gives 0x1000 + 0x40 + 0xC
        // = 0x104C.
        const uint64_t offset = uint64_t{table_row->rom} + (b.table - table_row->ram) + uint64_t{4} * b.id;
        const std::optional<uint32_t> address = rom_word(rom, offset);
        // The subtraction is unsigned, so an address below the section wraps to a large value and
        // fails the same comparison as one beyond its end. Such a binding is reported and skipped;
        // the others still go through.
        if (!address || *address - row->ram >= row->size) {
            std::fprintf(stderr, "Table 0x%08X names no routine of section %u for id %u\n", b.table, b.section, b.id);
            continue;
        }
        const uint32_t routine_offset = *address - row->ram;
        // A binding by a guessed id must not take another routine's place: the section's own
        // routine there is what the game's code calls.
        if (const std::optional<recomp_func_t*> other = other_routine_at(*row, routine_offset, b.function)) {
            const std::optional<uint32_t> bound_at = own_address(*row, b.function);
            const std::optional<uint32_t> other_at = own_address(*row, *other);
            std::fprintf(stderr,
                         "Table 0x%08X names 0x%08X for id %u, where section %u registers the routine at 0x%08X: "
                         "the binding of the routine at 0x%08X is refused\n",
                         b.table, *address, b.id, b.section, other_at.value_or(*address), bound_at.value_or(0));
            continue;
        }
        // Stored as an offset, since the section may be loaded somewhere other than its own
        // address. From here on other_routine_at sees it, so the first of two competing bindings
        // wins.
        s.bound[b.section].push_back({routine_offset, b.function});
    }
}

// Finds the loaded section that holds vram and how far code may run from there before the next
// registered routine begins. It does not check whether vram itself is registered; that is for the
// caller to know.
std::optional<UnregisteredCode> unregistered_code_at(uint32_t vram) {
    const auto& s = state();
    // Instructions are four bytes long and aligned, so any other address cannot start one.
    if ((vram & 3) != 0) {
        return std::nullopt;
    }
    // The latest load of a range is what memory holds there.
    for (auto it = s.loaded.rbegin(); it != s.loaded.rend(); ++it) {
        const CodeSection& section = *it->section;
        // One unsigned comparison covers both sides, because an address below the section wraps to
        // a large value.
        if (vram - it->loaded_addr >= section.size) {
            continue;
        }
        // Elsewhere the code's own addresses would need its relocations applied.
        if (it->loaded_addr != section.ram) {
            return std::nullopt;
        }
        uint32_t end = section.ram + section.size;
        for_each_function_of(section, section.ram, [&](uint32_t at, recomp_func_t*) {
            // Keeps the nearest start above vram. In a section at 0x80100000 of size 0x400 with
            // routines at offsets 0, 0x80 and 0x200, asking for 0x80100090 gives an end of
            // 0x80100200; past the last routine the section's end remains.
            if (at > vram && at < end) {
                end = at;
            }
        });
        return UnregisteredCode{&section, end, it->copy_end};
    }
    return std::nullopt;
}

// Registers the routine at once and notes it for later loads of the section. vram must be an
// address within the section at its own ram, as the offset is taken from there.
void add_translated_routine(const CodeSection& section, uint32_t vram, recomp_func_t* function) {
    auto& translated = state().translated;
    if (section.index < translated.size()) {
        translated[section.index].push_back({vram - section.ram, function});
    }
    add_function(static_cast<int32_t>(vram), function);
}

// Drops the routines translated so far, while the section's own and bound ones stay registered.
void forget_translated_routines() {
    auto& s = state();
    for (const LoadedSection& loaded : s.loaded) {
        // The same condition as in for_each_function_of: at another address the translated
        // routines were never registered, and removing there could hit something else.
        if (loaded.loaded_addr == loaded.section->ram && loaded.section->index < s.translated.size()) {
            for (const BoundRoutine& t : s.translated[loaded.section->index]) {
                remove_function(static_cast<int32_t>(loaded.loaded_addr + t.offset));
            }
        }
    }
    // Cleared only after the loop above, which needs the offsets to know what to remove. Sections
    // not loaded at the moment lose theirs here too, so a later load does not bring them back.
    for (auto& list : s.translated) {
        list.clear();
    }
}

std::span<const CodeSection> registered_sections() {
    const SectionTableData& table = state().registration.sections;
    return {table.sections, table.sections != nullptr ? table.section_count : 0};
}

// Loading and unloading write into this table in place, so the pointer stays good across them.
// init_overlays may move it, after which it has to be fetched again.
const uint32_t* loaded_section_address_table() { return state().loaded_section_addresses.data(); }

uint32_t loaded_section_address(uint32_t index) {
    const auto& addrs = state().loaded_section_addresses;
    return index < addrs.size() ? addrs[index] : 0;
}

// Keeps the pointers without copying, so image and sections must stay valid. A null pointer forces
// its size or count to zero, which lets the readers loop without a null check.
void register_patches(const char* image, size_t image_size, const CodeSection* sections, size_t count) {
    auto& s = state();
    s.patch_image = image;
    s.patch_image_size = image != nullptr ? image_size : 0;
    s.patch_sections = sections;
    s.patch_section_count = sections != nullptr ? count : 0;
}

// Goes through store_u8 byte by byte, as emulated memory does not keep bytes in the image's order.
void copy_patch_image(uint8_t* rdram, int32_t vram) {
    const auto& s = state();
    for (size_t i = 0; i < s.patch_image_size; i++) {
        store_u8(rdram, static_cast<uint32_t>(vram) + static_cast<uint32_t>(i), static_cast<uint8_t>(s.patch_image[i]));
    }
}

uint32_t section_ram(size_t row) {
    const CodeSection* section = sorted_row(row);
    return section != nullptr ? section->ram : 0;
}

uint32_t section_size(size_t row) {
    const CodeSection* section = sorted_row(row);
    return section != nullptr ? section->size : 0;
}

std::optional<RelocationList> section_relocations(size_t row) { return relocations_of(sorted_row(row)); }

std::optional<FunctionEntry> find_section_function(size_t row, uint32_t offset) {
    return function_at_offset(sorted_row(row), offset);
}

recomp_func_t* get_section_function(size_t row, uint32_t offset) {
    // This special row stands for the manual patch symbols, and the offset is then a full address
    // rather than a distance from a section's start.
    if (row == manual_patch_symbol_row) {
        if (!is_manual_patch_symbol(offset)) {
            return nullptr;
        }
        const auto& syms = state().manual_patch_symbols;
        auto it = syms.find(offset);
        return it == syms.end() ? nullptr : it->second;
    }
    auto entry = find_section_function(row, offset);
    return entry ? entry->native_function : nullptr;
}

// vram is the address at the section's own ram, not where the section is currently loaded. Both
// the rom offset and the function's start must match exactly.
recomp_func_t* find_function_by_rom(uint32_t rom, int32_t vram) {
    const auto& s = state();
    auto it = s.by_rom.find(rom);
    if (it == s.by_rom.end()) {
        return nullptr;
    }
    const CodeSection* section = s.sorted[it->second];
    auto entry = function_at_offset(section, static_cast<uint32_t>(vram) - section->ram);
    return entry ? entry->native_function : nullptr;
}

const std::unordered_map<uint32_t, size_t>& sections_by_rom() { return state().by_rom; }

uint32_t patch_section_ram(size_t row) {
    const CodeSection* section = patch_row(row);
    return section != nullptr ? section->ram : 0;
}

uint32_t patch_section_size(size_t row) {
    const CodeSection* section = patch_row(row);
    return section != nullptr ? section->size : 0;
}

// Widened to 64 bits so that -1 for a missing row cannot be confused with a real 32-bit offset,
// zero included.
int64_t patch_section_rom(size_t row) {
    const CodeSection* section = patch_row(row);
    return section != nullptr ? int64_t{section->rom} : -1;
}

std::optional<FunctionEntry> patch_function_entry(size_t row, size_t i) {
    const CodeSection* section = patch_row(row);
    if (section == nullptr || i >= section->function_count) {
        return std::nullopt;
    }
    return section->functions[i];
}

std::optional<FunctionEntry> find_patch_function(size_t row, uint32_t offset) {
    return function_at_offset(patch_row(row), offset);
}

std::optional<RelocationList> patch_section_relocations(size_t row) { return relocations_of(patch_row(row)); }

PatchImage patch_image() {
    const auto& s = state();
    return {s.patch_image, s.patch_image_size};
}

// Finds the functions of the base sections whose native function is also one of a patch section,
// matching by pointer and not by address. The result gives the patch section and the function's
// place in it.
std::unordered_map<recomp_func_t*, PatchFunctionTags> get_patched_functions() {
    const auto& s = state();
    std::unordered_map<recomp_func_t*, PatchFunctionTags> patch_natives;
    for (size_t p = 0; p < s.patch_section_count; p++) {
        for (size_t f = 0; f < s.patch_sections[p].function_count; f++) {
            // emplace keeps the first entry, so a function listed by several patch sections is
            // tagged with the earliest.
            patch_natives.emplace(s.patch_sections[p].functions[f].native_function, PatchFunctionTags{p, f});
        }
    }
    std::unordered_map<recomp_func_t*, PatchFunctionTags> patched;
    const SectionTableData& table = s.registration.sections;
    for (size_t i = 0; i < table.section_count; i++) {
        for (size_t f = 0; f < table.sections[i].function_count; f++) {
            auto it = patch_natives.find(table.sections[i].functions[f].native_function);
            if (it != patch_natives.end()) {
                patched.insert(*it);
            }
        }
    }
    return patched;
}

// A name keeps its first function, so a later registration cannot take over a mod's import.
void add_base_export(const std::string& name, recomp_func_t* func) { state().base_exports.try_emplace(name, func); }

recomp_func_t* find_base_export(const std::string& name) {
    const auto& exports = state().base_exports;
    auto it = exports.find(name);
    return it == exports.end() ? nullptr : it->second;
}

// As with base exports, the first registration of a name stays.
void add_context_export(const std::string& name, ContextExport func) { state().context_exports.try_emplace(name, func); }

ContextExport find_context_export(const std::string& name) {
    const auto& exports = state().context_exports;
    auto it = exports.find(name);
    return it == exports.end() ? nullptr : it->second;
}

// An event's number is its position in the list, which ends at a null pointer; a null list adds
// nothing. A repeated name keeps the number it got first.
void add_base_events(const char* const* names) {
    auto& events = state().base_events;
    for (size_t i = 0; names != nullptr && names[i] != nullptr; i++) {
        events.emplace(names[i], i);
    }
}

// Returns -1 for an unknown name, since 0 is the number of the first event.
int64_t find_base_event(const std::string& name) {
    const auto& events = state().base_events;
    auto it = events.find(name);
    return it == events.end() ? -1 : static_cast<int64_t>(it->second);
}

size_t base_event_count() { return state().base_events.size(); }

// Reads up to the first entry without a function. Two entries at one address end the process, as a
// lookup by address could return only one of them.
void register_manual_patch_symbols(const ManualPatchSymbol* symbols) {
    auto& syms = state().manual_patch_symbols;
    for (size_t i = 0; symbols != nullptr && symbols[i].func != nullptr; i++) {
        if (!syms.emplace(symbols[i].vram, symbols[i].func).second) {
            std::printf("Duplicate manual patch symbol address: %08X\n", symbols[i].vram);
            // Flushed before the error is shown and the process ends, so the address is not lost
            // in the buffer.
            std::fflush(stdout);
            show_error("Duplicate manual patch symbol address (syms.ld)!");
            fatal_exit("librecomp/src/base/sections.cpp", 323, "register_manual_patch_symbols", 1);
        }
    }
}

// Empties the whole map, after which the same addresses can be registered again without counting
// as duplicates.
void unregister_manual_patch_symbols() { state().manual_patch_symbols.clear(); }

} // namespace recomp
