// Hooked game functions: the game was translated without calls to mod hooks, so each hooked
// function is translated again from its MIPS code with its hook slots built in, and its native
// entry jumps to the new copy. Functions the base patches replaced are translated from the patch
// image the same way.
#include <algorithm>
#include <array>
#include <tuple>
#include <cstdio>
#include <cstring>

#include <Transmute/context.hpp>

#include "librecomp/mods/code_handle.hpp"
#include "librecomp/mods/mod_context.hpp"

namespace recomp::mods {
namespace {

// One game or patch section with hooked functions. Its functions and relocations are stretches of
// the shared lists in RegenerationInput: they begin at the two first_ values and end where the
// next section's begin, or at the end of the list.
struct RegenerationSection {
    uint32_t rom;
    uint32_t ram;
    uint32_t size;
    // Row in the source table, which differs from the section's position in the list being built.
    uint16_t index;
    size_t first_function;
    size_t first_relocation;
    bool relocatable;
};

// What collect gathers for build_regenerated_code. One function number ties the lists together:
// functions[i] and native_entries[i] are the same function, and i is also its key in both hook
// maps, whose values are hook slots.
struct RegenerationInput {
    std::vector<RegenerationSection> sections;
    // A function at offset 0x40 with 0x120 bytes is stored as 0x0000012000000040.
    std::vector<uint64_t> functions; // offset | size << 32
    std::vector<RelocEntry> relocations;
    std::vector<recomp_func_t*> native_entries;
    std::unordered_map<size_t, size_t> entry_hooks;
    std::unordered_map<size_t, size_t> return_hooks;
    std::vector<HookedFunction> on_base_patched; // section_rom/vram of the patch function
};

// Where a walk finds its sections: the game's table or the base patches'.
struct SectionSource {
    uint32_t (*ram)(size_t row);
    uint32_t (*size)(size_t row);
    std::optional<RelocationList> (*relocations)(size_t row);
    std::optional<FunctionEntry> (*find)(size_t row, uint32_t offset);
    bool relocatable;
};

std::string location_text(uint32_t section_rom, uint32_t vram) {
    char text[64];
    std::snprintf(text, sizeof text, "section: 0x%x func: 0x%08x", section_rom, vram);
    return text;
}

// The mod id is left empty, because a hooked function can be shared by several mods.
ModLoadFailure regeneration_failure(CodeLoadFailure code, const std::string& detail) {
    return {{}, LoadFailure::CodeLoadFailed, code_load_failure_detail(code, detail)};
}

// One pass over the sorted list; the first failure ends it.
std::optional<ModLoadFailure> collect(const std::vector<HookedFunction>& hooked,
                                      const std::unordered_map<uint32_t, uint16_t>& section_map,
                                      const std::unordered_map<recomp_func_t*, PatchFunctionTags>* base_patched,
                                      const SectionSource& source, RegenerationInput& out) {
    // Points into out.sections, which can move its elements when it grows, so it is set anew after
    // every push.
    const RegenerationSection* section = nullptr;
    std::optional<uint32_t> function_vram;
    const PatchFunctionTags* patched = nullptr; // the current function's base patch
    std::span<const RelocEntry> relocations;
    size_t cursor = 0;
    for (const HookedFunction& h : hooked) {
        // This relies on the sorting: hooks of one section, and within it of one function, stand
        // next to each other. In an unsorted list a section would be opened twice and its
        // functions translated twice.
        if (section == nullptr || section->rom != h.section_rom) {
            auto it = section_map.find(h.section_rom);
            if (it == section_map.end()) {
                return regeneration_failure(CodeLoadFailure::HookedFunctionMissing, location_text(h.section_rom, h.vram));
            }
            const std::optional<RelocationList> list = source.relocations(it->second);
            relocations = list ? std::span<const RelocEntry>(list->entries, list->count) : std::span<const RelocEntry>();
            // The current list sizes are stored before anything of this section is added, which
            // makes them its starting points.
            out.sections.push_back({h.section_rom, source.ram(it->second), source.size(it->second), it->second,
                                    out.functions.size(),
                                    out.relocations.size(), source.relocatable && !relocations.empty()});
            section = &out.sections.back();
            // Sections can share addresses, so the same VRAM in a new section has to count as a
            // new function.
            function_vram.reset();
            cursor = 0;
        }
        // An entry hook and a return hook on one function pass here once and share one copy.
        if (function_vram != h.vram) {
            function_vram = h.vram;
            const std::optional<FunctionEntry> entry = source.find(section->index, h.vram - section->ram);
            if (!entry) {
                return regeneration_failure(CodeLoadFailure::HookedFunctionMissing, location_text(h.section_rom, h.vram));
            }
            // Without a size in the ROM there is no MIPS code to translate again.
            if (entry->rom_size == 0) {
                return regeneration_failure(CodeLoadFailure::FunctionNotHookable, location_text(h.section_rom, h.vram));
            }
            patched = nullptr;
            // The walk over the patch functions passes null: these are already the replacements
            // and must not be looked up a second time.
            if (base_patched != nullptr) {
                if (auto it = base_patched->find(entry->native_function); it != base_patched->end()) {
                    patched = &it->second;
                }
            }
            if (patched == nullptr) {
                out.functions.push_back(uint64_t{entry->offset} | uint64_t{entry->rom_size} << 32);
                out.native_entries.push_back(entry->native_function);
                // The cursor only moves forward, which works because both functions and
                // relocations come in rising offsets. It first skips relocations of functions that
                // are not hooked. For a function at 0x100 with 0x40 bytes it then takes offsets
                // 0x100 up to, but not including, 0x140.
                while (cursor < relocations.size() && relocations[cursor].offset < entry->offset) {
                    ++cursor;
                }
                while (cursor < relocations.size() &&
                       uint64_t{relocations[cursor].offset} < uint64_t{entry->offset} + entry->rom_size) {
                    out.relocations.push_back(relocations[cursor++]);
                }
            }
        }
        // Done for each hook and not just for each function, so that a second hook on a patched
        // function is passed on too.
        if (patched != nullptr) {
            // Found again in the patch sections by their own ROM address and VRAM.
            const int64_t rom = patch_section_rom(patched->section);
            const std::optional<FunctionEntry> function = patch_function_entry(patched->section, patched->function);
            if (rom < 0 || !function) {
                return regeneration_failure(CodeLoadFailure::HookedFunctionMissing, location_text(h.section_rom, h.vram));
            }
            out.on_base_patched.push_back({static_cast<uint32_t>(rom),
                                           patch_section_ram(patched->section) + function->offset, h.at_return,
                                           h.slot});
        } else {
            // The current function is the last one added. Hook slots are unique per place and
            // kind, so a game function has at most one entry slot and one return slot.
            const size_t f = out.functions.size() - 1;
            (h.at_return ? out.return_hooks : out.entry_hooks).try_emplace(f, h.slot);
        }
    }
    return std::nullopt;
}

// The translated copy, or a failure; nothing is redirected here.
std::unique_ptr<ModCodeHandle> build_regenerated_code(const RegenerationInput& input, std::span<const uint8_t> code,
                                                      std::optional<ModLoadFailure>& failure) {
    Transmute::Context context;
    context.binary.assign(code.begin(), code.end());
    // A hooked routine calls whatever the lookup holds when it runs: native routines, other
    // hooked ones, and routines that are only translated when first called.
    context.lookup_every_call = true;
    // Takes a section's number in this context back to its row in the source table.
    std::vector<size_t> section_indices;
    for (size_t s = 0; s < input.sections.size(); ++s) {
        const RegenerationSection& in = input.sections[s];
        Transmute::Section section;
        section.rom_addr = in.rom;
        section.ram_addr = in.ram;
        section.size = in.size;
        section.relocatable = in.relocatable;
        section.name = "patch_section_" + std::to_string(s);
        // With sections starting at functions 0 and 2 out of three in all, the first has functions
        // 0 and 1 and the second has function 2.
        const size_t function_end = s + 1 < input.sections.size() ? input.sections[s + 1].first_function
                                                                  : input.functions.size();
        const size_t reloc_end = s + 1 < input.sections.size() ? input.sections[s + 1].first_relocation
                                                               : input.relocations.size();
        for (size_t r = in.first_relocation; r < reloc_end; ++r) {
            const RelocEntry& reloc = input.relocations[r];
            // The table stores offsets within the section, while the context wants full addresses.
            section.relocs.push_back({in.ram + reloc.offset, reloc.target_section_offset,
                                      reloc.target_section == Transmute::section_index_event
                                          ? reloc.target_section_offset
                                          : 0u,
                                      reloc.target_section, reloc.type, true});
        }
        context.section_functions.emplace_back();
        for (size_t f = in.first_function; f < function_end; ++f) {
            // The cast keeps the low half, the offset; the shift brings down the size.
            const uint32_t offset = static_cast<uint32_t>(input.functions[f]);
            const uint32_t size = static_cast<uint32_t>(input.functions[f] >> 32);
            const uint64_t rom = uint64_t{in.rom} + offset;
            // The section table is the program's own, but the image may be shorter than it says.
            if (rom + size > code.size()) {
                failure = regeneration_failure(CodeLoadFailure::FunctionNotHookable, location_text(in.rom, in.ram + offset));
                return nullptr;
            }
            Transmute::Function function;
            function.vram = in.ram + offset;
            function.rom = static_cast<uint32_t>(rom);
            function.name = "patch_function_" + std::to_string(f);
            function.section_index = static_cast<uint16_t>(s);
            // Words keep the image's byte order, as the symbol-file reader leaves them.
            function.words.resize(size / 4);
            std::memcpy(function.words.data(), code.data() + rom, function.words.size() * 4);
            // The index must be taken before the function is added below. Each address has a list,
            // as functions of different sections may share a VRAM.
            context.functions_by_vram[function.vram].push_back(context.functions.size());
            context.section_functions.back().push_back(context.functions.size());
            context.functions.push_back(std::move(function));
        }
        context.sections.push_back(std::move(section));
        section_indices.push_back(in.index);
    }
    // Functions were added in input order, so the keys of the hook maps fit the context's own
    // numbering.
    auto handle = std::make_unique<LiveRecompilerCodeHandle>(context, runtime_services(0), input.entry_hooks,
                                                             input.return_hooks, std::move(section_indices), true);
    std::string detail;
    // The symbols are filled in only for a handle that was created well. The detail is dropped,
    // and either failure is reported as an internal error.
    if (!handle->good() || handle->populate_reference_symbols(context, detail) != CodeLoadFailure::Good) {
        failure = regeneration_failure(CodeLoadFailure::InternalError, {});
        return nullptr;
    }
    return handle;
}

// Hooks that differ only in at_return may come out in either order; collect files them in separate
// maps, so this changes nothing.
void sort_hooked(std::vector<HookedFunction>& hooked) {
    std::sort(hooked.begin(), hooked.end(), [](const HookedFunction& a, const HookedFunction& b) {
        return std::tie(a.section_rom, a.vram) < std::tie(b.section_rom, b.vram);
    });
}

} // namespace

void sort_hooked_functions(std::vector<HookedFunction>& hooked) { sort_hooked(hooked); }

// Works in two halves: first every copy is translated, then the game is changed. Until the second
// half the copies belong to local variables, so an early return frees them and leaves the native
// code as it was. An empty result means success.
std::vector<ModLoadFailure> ModContext::regenerate_hooked_functions(
    std::vector<HookedFunction> hooked, const std::unordered_map<uint32_t, uint16_t>& section_map,
    const std::unordered_map<recomp_func_t*, PatchFunctionTags>& base_patched, std::span<const uint8_t> rom_bytes) {
    static const SectionSource game_source{section_ram, section_size, section_relocations, find_section_function, true};
    static const SectionSource patch_source{patch_section_ram, patch_section_size, patch_section_relocations,
                                            find_patch_function, false};

    sort_hooked(hooked);
    RegenerationInput game;
    if (std::optional<ModLoadFailure> failure = collect(hooked, section_map, &base_patched, game_source, game)) {
        return {*failure};
    }
    std::optional<ModLoadFailure> failure;
    std::unique_ptr<ModCodeHandle> game_code;
    // Empty when the base patches replaced every hooked function; then only the patch code is
    // built.
    if (!game.functions.empty()) {
        game_code = build_regenerated_code(game, rom_bytes, failure);
        if (!game_code) {
            return {*failure};
        }
    }
    RegenerationInput patches;
    std::unique_ptr<ModCodeHandle> patch_code;
    if (!game.on_base_patched.empty()) {
        std::unordered_map<uint32_t, uint16_t> patch_map;
        // The patch table has no length here: its rows end at the first negative ROM address.
        for (size_t row = 0; patch_section_rom(row) >= 0; ++row) {
            patch_map.emplace(static_cast<uint32_t>(patch_section_rom(row)), static_cast<uint16_t>(row));
        }
        // Sorted again, because the entries now carry the patch's ROM address and VRAM, whose
        // order need not follow that of the game functions they came from.
        sort_hooked(game.on_base_patched);
        if (std::optional<ModLoadFailure> patch_failure =
                collect(game.on_base_patched, patch_map, nullptr, patch_source, patches)) {
            return {*patch_failure};
        }
        // ROM addresses of patch sections count from the start of this image, as those of game
        // sections do from the start of the ROM.
        const PatchImage image = patch_image();
        patch_code = build_regenerated_code(
            patches, std::span(reinterpret_cast<const uint8_t*>(image.data), image.size), failure);
        if (!patch_code) {
            return {*failure};
        }
    }

    // Every copy is good: only now do game functions jump into them, each keeping its old start
    // so an unload can give it back.
    auto redirect = [&](const RegenerationInput& input, ModCodeHandle& handle) {
        for (size_t i = 0; i < input.native_entries.size(); ++i) {
            recomp_func_t* native = input.native_entries[i];
            std::array<uint8_t, saved_code_size> saved;
            // The start must be saved before the jump is written over it.
            std::memcpy(saved.data(), reinterpret_cast<const void*>(native), saved.size());
            // The first saved bytes are kept if an entry is already there, as a later save could
            // hold a jump and not the original code.
            regenerated_entries.try_emplace(native, saved);
            patch_native_function(native, handle.get_function_handle(i));
        }
    };
    if (game_code) {
        redirect(game, *game_code);
    }
    if (patch_code) {
        redirect(patches, *patch_code);
    }
    // The members take over the handles and keep the translated code alive for as long as game
    // functions jump to it. Only ownership moves; the code stays at its address.
    regenerated_game_code = std::move(game_code);
    regenerated_patch_code = std::move(patch_code);
    return {};
}

// The jumps are taken out before the copies are freed, or a game function would run into freed
// memory. With nothing regenerated, this does nothing, so unload_mods can call it after any
// failure.
void ModContext::release_regenerated_code() {
    for (const auto& [function, saved] : regenerated_entries) {
        restore_native_code(function, saved);
    }
    regenerated_entries.clear();
    regenerated_game_code.reset();
    regenerated_patch_code.reset();
}

} // namespace recomp::mods
